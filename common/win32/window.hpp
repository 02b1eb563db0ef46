// One window procedure for the shells' window classes: the object behind a window, found one way,
// and what happens when handling a message throws.
#pragma once

#include <windows.h>

#include <cstddef>
#include <exception>
#include <iterator>

namespace orvel::win32 {

// `Derived` names its class's procedure `proc` (inherited), answers `windowMessage(msg, wp, lp)`
// and may hide `bound(HWND)`, `unbound()` and the static `unboundMessage`. The object is the
// window's GWLP_USERDATA: set on WM_NCCREATE from CreateWindowEx's last argument, or by `bind`
// for a window made without it (a control its parent creates), and cleared on WM_NCDESTROY,
// after which the object may go.
//
// Exceptions: nothing thrown leaves a window procedure (it would unwind through the system's
// frames). A message whose handling throws is logged with OutputDebugStringW and gets the
// default answer, DefWindowProcW's.
template <typename Derived>
class Window {
protected:
    static LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        try {
            if (msg == WM_NCCREATE) {
                if (auto* created = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams))
                    bind(w, *created);
            }
            Derived* self = of(w);
            if (!self) return Derived::unboundMessage(w, msg, wp, lp);
            if (msg == WM_NCDESTROY) {
                SetWindowLongPtrW(w, GWLP_USERDATA, 0);
                self->unbound();
                return DefWindowProcW(w, msg, wp, lp);
            }
            return self->windowMessage(msg, wp, lp);
        } catch (const std::exception& e) {
            logFailure(msg, e.what());
        } catch (...) {
            logFailure(msg, "unknown exception");
        }
        return DefWindowProcW(w, msg, wp, lp);
    }

    static void bind(HWND w, Derived& object) {
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object));
        object.bound(w);
    }
    static Derived* of(HWND w) { return reinterpret_cast<Derived*>(GetWindowLongPtrW(w, GWLP_USERDATA)); }

    // A plain control class on this procedure: the arrow cursor, no background (it paints all).
    static bool registerControlClass(HINSTANCE instance, const wchar_t* name, UINT style = 0) {
        WNDCLASSW wc{};
        wc.style = style;
        wc.lpfnWndProc = proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = name;
        return RegisterClassW(&wc) != 0;
    }

    // Defaults for what Derived does not hide.
    void bound(HWND) {}
    void unbound() {}
    static LRESULT unboundMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, msg, wp, lp); }

private:
    // Without allocating: the failure may be that memory ran out.
    static void logFailure(UINT msg, const char* what) noexcept {
        wchar_t text[320] = L"window message 0x";
        std::size_t n = 17;
        for (int shift = 12; shift >= 0; shift -= 4) text[n++] = L"0123456789ABCDEF"[(msg >> shift) & 0xF];
        for (const wchar_t* s = L" failed: "; *s;) text[n++] = *s++;
        const int room = static_cast<int>(std::size(text) - n - 2);
        const int got = MultiByteToWideChar(CP_UTF8, 0, what, -1, text + n, room);
        n += got > 0 ? static_cast<std::size_t>(got - 1) : 0;
        text[n++] = L'\n';
        text[n] = L'\0';
        OutputDebugStringW(text);
    }
};

}  // namespace orvel::win32
