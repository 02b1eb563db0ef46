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

namespace {

// COM for one command of the driver's, and the client object of a window.
struct Com {
    HRESULT entered = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~Com() {
        if (SUCCEEDED(entered)) CoUninitialize();
    }
};

AccessiblePtr clientObject(HWND w, HRESULT* result = nullptr) {
    IAccessible* raw = nullptr;
    const HRESULT hr =
        AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&raw));
    if (result) *result = hr;
    return AccessiblePtr(SUCCEEDED(hr) ? raw : nullptr);
}

std::string nameOf(IAccessible* a, long child) {
    return text([&](BSTR* b) { return a->get_accName(childVariant(child), b); });
}

long numberOf(IAccessible* a, long child, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
    VARIANT v;
    VariantInit(&v);
    const long n = SUCCEEDED((a->*get)(childVariant(child), &v)) && v.vt == VT_I4 ? v.lVal : -1L;
    VariantClear(&v);
    return n;
}

// An element of the object with no object of its own (a list's row, a drawn button), by name.
long childNamed(IAccessible* a, const std::string& name) {
    long children = 0;
    if (FAILED(a->get_accChildCount(&children))) return 0;
    for (long i = 1; i <= children && i <= 500; ++i) {
        IDispatch* own = nullptr;
        const HRESULT hr = a->get_accChild(childVariant(i), &own);
        if (own) own->Release();
        if (hr == S_FALSE && nameOf(a, i) == name) return i;
    }
    return 0;
}

}  // namespace

bool findPart(HWND w, const std::string& name, long& child, RECT& place) {
    const Com com;
    const AccessiblePtr object = clientObject(w);
    if (!object) return false;
    child = childNamed(object.get(), name);
    long x = 0, y = 0, width = 0, height = 0;
    if (child <= 0 || FAILED(object.get()->accLocation(&x, &y, &width, &height, childVariant(child)))) return false;
    POINT at{x, y};
    ScreenToClient(w, &at);
    place = RECT{at.x, at.y, at.x + width, at.y + height};
    return true;
}

int printAccessible(HWND w, long child) {
    const Com com;
    HRESULT hr = S_OK;
    const AccessiblePtr object = clientObject(w, &hr);
    if (!object) {
        std::printf("no accessible object (0x%08lx)\n", static_cast<unsigned long>(hr));
        return 2;
    }
    IAccessible* a = object.get();
    const VARIANT self = childVariant(child);
    std::printf("name=%s\n", nameOf(a, child).c_str());
    std::printf("value=%s\n", text([&](BSTR* b) { return a->get_accValue(self, b); }).c_str());
    std::printf("role=%ld\n", numberOf(a, child, &IAccessible::get_accRole));
    const long state = numberOf(a, child, &IAccessible::get_accState);
    std::printf("state=0x%lx\n", static_cast<unsigned long>(state < 0 ? 0 : state));
    std::printf("action=%s\n", text([&](BSTR* b) { return a->get_accDefaultAction(self, b); }).c_str());
    long x = 0, y = 0, width = 0, height = 0;
    if (SUCCEEDED(a->accLocation(&x, &y, &width, &height, self))) {
        // A control's place in its parent's client area, an element's in its own window's.
        HWND frame = child == CHILDID_SELF && GetParent(w) ? GetParent(w) : w;
        POINT at{x, y};
        ScreenToClient(frame, &at);
        std::printf("place=%ld,%ld,%ld,%ld\n", at.x, at.y, width, height);
        if (child != CHILDID_SELF) {
            // What a reader finds under the pointer at the element's middle, and the element after it.
            VARIANT hit;
            VariantInit(&hit);
            if (SUCCEEDED(a->accHitTest(x + width / 2, y + height / 2, &hit)) && hit.vt == VT_I4)
                std::printf("hit=%s\n", nameOf(a, hit.lVal).c_str());
            VariantClear(&hit);
            VARIANT next;
            VariantInit(&next);
            if (a->accNavigate(NAVDIR_NEXT, self, &next) == S_OK && next.vt == VT_I4)
                std::printf("next=%s\n", nameOf(a, next.lVal).c_str());
            VariantClear(&next);
        }
    }
    if (child != CHILDID_SELF) return 0;
    long children = 0;
    if (FAILED(a->get_accChildCount(&children))) children = 0;
    std::printf("children=%ld\n", children);
    // Children without objects of their own (a list's rows, drawn buttons) are numbered from 1.
    for (long i = 1; i <= children && i <= 200; ++i) std::printf("child %ld %s\n", i, nameOf(a, i).c_str());
    return 0;
}

int doDefaultAction(HWND w, long child) {
    const Com com;
    const AccessiblePtr object = clientObject(w);
    return object && SUCCEEDED(object.get()->accDoDefaultAction(childVariant(child))) ? 0 : 2;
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
    std::printf("focus=%d class=%s", GetDlgCtrlID(info.hwndFocus), name);
    // A window that draws parts of its own says which of them has the focus.
    const Com com;
    if (const AccessiblePtr object = clientObject(info.hwndFocus)) {
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(object.get()->get_accFocus(&v)) && v.vt == VT_I4 && v.lVal > 0)
            std::printf(" part=%s", nameOf(object.get(), v.lVal).c_str());
        VariantClear(&v);
    }
    std::printf("\n");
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
