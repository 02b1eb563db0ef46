// windriver's reading of a window as a screen reader and a keyboard user meet it: the system's
// accessible object, the keyboard focus, and the high-contrast switch.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

#include "monkey.hpp"
#include "win32/unique_handle.hpp"
#include "win32/wide.hpp"

namespace orvel::driver {
namespace {

void releaseAccessible(IAccessible* p) noexcept { p->Release(); }
using AccessiblePtr = orvel::win32::UniqueNullable<IAccessible*, releaseAccessible>;

// One of the object's texts, read through `get` (which fills a BSTR); empty when it has none.
template <typename Get>
std::string text(Get get) {
    BSTR b = nullptr;
    const HRESULT hr = get(&b);
    std::string s = SUCCEEDED(hr) && b ? orvel::win32::narrow(std::wstring_view(b, SysStringLen(b))) : std::string();
    SysFreeString(b);
    return s;
}

VARIANT childVariant(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

}  // namespace

int printAccessible(HWND w) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int code = 2;
    {
        IAccessible* raw = nullptr;
        const HRESULT hr =
            AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&raw));
        const AccessiblePtr object(raw);
        if (SUCCEEDED(hr) && object) {
            code = 0;
            IAccessible* a = object.get();
            const VARIANT self = childVariant(CHILDID_SELF);
            std::printf("name=%s\n", text([&](BSTR* b) { return a->get_accName(self, b); }).c_str());
            std::printf("value=%s\n", text([&](BSTR* b) { return a->get_accValue(self, b); }).c_str());
            VARIANT v;
            VariantInit(&v);
            a->get_accRole(self, &v);
            std::printf("role=%ld\n", v.vt == VT_I4 ? v.lVal : -1L);
            VariantClear(&v);
            a->get_accState(self, &v);
            std::printf("state=0x%lx\n", v.vt == VT_I4 ? static_cast<unsigned long>(v.lVal) : 0ul);
            VariantClear(&v);
            long children = 0;
            if (FAILED(a->get_accChildCount(&children))) children = 0;
            std::printf("children=%ld\n", children);
            // Children without objects of their own (a list's rows) are numbered from 1.
            for (long i = 1; i <= children && i <= 200; ++i) {
                std::printf("child %ld %s\n", i, text([&](BSTR* b) { return a->get_accName(childVariant(i), b); }).c_str());
            }
        } else {
            std::printf("no accessible object (0x%08lx)\n", static_cast<unsigned long>(hr));
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}

int printFocus(HWND top) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus) {
        std::printf("focus=none\n");
        return 2;
    }
    char name[64] = {};
    GetClassNameA(info.hwndFocus, name, sizeof name);
    std::printf("focus=%d class=%s\n", GetDlgCtrlID(info.hwndFocus), name);
    return 0;
}

int setHighContrast(HWND w, bool on) {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0);
    hc.dwFlags = on ? (hc.dwFlags | HCF_HIGHCONTRASTON) : (hc.dwFlags & ~static_cast<DWORD>(HCF_HIGHCONTRASTON));
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof hc, &hc, SPIF_SENDCHANGE);
    HIGHCONTRASTW now{};
    now.cbSize = sizeof now;
    SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof now, &now, 0);
    const bool system = (now.dwFlags & HCF_HIGHCONTRASTON) != 0;
    std::printf("system=%s\n", system ? "on" : "off");
    // A system that keeps the mode as it was (Wine): the helper gives the window's program the
    // answer instead, and the window is told of the change as the system would tell it. Turned
    // off, the helper's answer goes too, whatever the system says.
    if (system == on && on) return 0;
    const LONG wanted = on ? 1 : 0;
    if (runHelper(w, "setHighContrast", &wanted, sizeof wanted) != 0) return 2;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(w, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, reinterpret_cast<LPARAM>(L""), SMTO_NORMAL, 10000,
                        &ignored);
    std::printf("stand-in=%s\n", on ? "on" : "off");
    return 0;
}

}  // namespace orvel::driver
