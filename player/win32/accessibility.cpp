// An accessible object over the system's own: the facts the window knows (a check's state, the
// seek bar's time, a picture's role) replace what the system would guess; all else is its answer.
#include "accessibility.hpp"

#include <oleacc.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "win32/late_bound.hpp"
#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {
namespace {

// The accessibility and automation libraries are bound at the first question a screen reader
// asks, not at start-up: loading them costs a start a good part of what the window itself does,
// and most runs never ask. Never freed: the objects handed out live in them.
struct AccessLibraries {
    decltype(&::CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&::LresultFromObject) lresultFromObject = nullptr;
    decltype(&::SysAllocStringLen) sysAllocStringLen = nullptr;
    decltype(&::VariantClear) variantClear = nullptr;
    decltype(&::CoInitializeEx) coInitializeEx = nullptr;
    decltype(&::CoUninitialize) coUninitialize = nullptr;
    bool complete() const { return createStdAccessibleObject && lresultFromObject && sysAllocStringLen && variantClear; }
};

const AccessLibraries& accessLibraries() {
    static const AccessLibraries bound = [] {
        AccessLibraries a;
        using orvel::win32::bindExport;
        using orvel::win32::systemLibrary;
        const HMODULE oleacc = systemLibrary(L"oleacc.dll"), oleaut = systemLibrary(L"oleaut32.dll"),
                      ole = systemLibrary(L"ole32.dll");
        bindExport(ole, "CoInitializeEx", a.coInitializeEx);
        bindExport(ole, "CoUninitialize", a.coUninitialize);
        bindExport(oleacc, "CreateStdAccessibleObject", a.createStdAccessibleObject);
        bindExport(oleacc, "LresultFromObject", a.lresultFromObject);
        bindExport(oleaut, "SysAllocStringLen", a.sysAllocStringLen);
        bindExport(oleaut, "VariantClear", a.variantClear);
        return a;
    }();
    return bound;
}

void releaseAccessible(IAccessible* p) noexcept { p->Release(); }
using AccessiblePtr = orvel::win32::UniqueNullable<IAccessible*, releaseAccessible>;

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// A list row's number from 0, or -1 when `child` names none of the list's rows (rows count from 1).
int rowOf(HWND list, const VARIANT& child) {
    if (child.vt != VT_I4 || child.lVal <= 0) return -1;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    return child.lVal <= count ? static_cast<int>(child.lVal - 1) : -1;
}

// Reference counted as COM asks; the control it speaks of is asked again on each read, so the
// object stays harmless once the control (or the whole window) is gone.
class Described final : public IAccessible, public IOleWindow {
public:
    Described(HWND control, AccessiblePtr inner) : control_(control), inner_(std::move(inner)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible))
            *out = static_cast<IAccessible*>(this);
        else if (iid == IID_IOleWindow)
            *out = static_cast<IOleWindow*>(this);
        // No other interface of the system's object is lent: COM's rules of identity would break.
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IOleWindow: how a reader finds the window an object stands for.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = control_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch: not served; clients of this interface call it directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible: what the facts say for the control itself and its drawn parts, the system's
    // answer otherwise (its children numbered after the parts).
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        AccessibleFacts f;
        facts(f);
        if (!name) return E_POINTER;
        if (const auto* part = partOf(child, f)) return text(part->name, name);
        if (const int row = f.listRows ? rowOf(control_, child) : -1; row >= 0) {
            const auto n = SendMessageW(control_, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
            std::wstring words(static_cast<std::size_t>(n > 0 ? n : 0) + 1, L'\0');
            const auto got = SendMessageW(control_, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(words.data()));
            words.resize(static_cast<std::size_t>(got > 0 ? got : 0));
            return text(words, name);
        }
        if (!isSelf(child) || f.name.empty()) return inner()->get_accName(systemChild(child, f), name);
        return text(f.name, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        AccessibleFacts f;
        facts(f);
        if (!value) return E_POINTER;
        if (partOf(child, f)) {
            *value = nullptr;
            return S_FALSE;  // a button has no value
        }
        if (!isSelf(child) || !f.hasValue) return inner()->get_accValue(systemChild(child, f), value);
        return text(f.value, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        AccessibleFacts f;
        facts(f);
        if (!role) return E_POINTER;
        if (const auto* part = partOf(child, f)) return number(part->role, role);
        if (f.listRows && rowOf(control_, child) >= 0) return number(ROLE_SYSTEM_LISTITEM, role);
        if (!isSelf(child) || f.role == 0) return inner()->get_accRole(systemChild(child, f), role);
        return number(f.role, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        AccessibleFacts f;
        const bool known = facts(f);
        if (!state) return E_POINTER;
        if (const auto* part = partOf(child, f)) return number(part->state, state);
        if (const int row = f.listRows ? rowOf(control_, child) : -1; row >= 0) {
            const bool selected = SendMessageW(control_, LB_GETCURSEL, 0, 0) == row;
            return number(STATE_SYSTEM_SELECTABLE | (selected ? STATE_SYSTEM_SELECTED : 0), state);
        }
        const HRESULT hr = inner()->get_accState(systemChild(child, f), state);
        if (FAILED(hr) || !isSelf(child) || !known) return hr;
        if (state->vt != VT_I4) {
            accessLibraries().variantClear(state);
            state->vt = VT_I4;
            state->lVal = 0;
        }
        state->lVal |= f.state;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return inner()->get_accParent(p); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override {
        AccessibleFacts f;
        facts(f);
        if (!n) return E_POINTER;
        if (f.listRows) {
            *n = static_cast<long>(std::max<LRESULT>(SendMessageW(control_, LB_GETCOUNT, 0, 0), 0));
            return S_OK;
        }
        const HRESULT hr = inner()->get_accChildCount(n);
        if (SUCCEEDED(hr)) *n += partCount(f);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** p) override {
        AccessibleFacts f;
        facts(f);
        if (!p) return E_POINTER;
        if (partOf(c, f) || (f.listRows && rowOf(control_, c) >= 0)) {
            *p = nullptr;  // a part or a row is an element of its parent, with no object of its own
            return S_FALSE;
        }
        return inner()->get_accChild(systemChild(c, f), p);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT c, BSTR* s) override {
        return forSystem(c, s, [&](VARIANT sc) { return inner()->get_accDescription(sc, s); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* s) override {
        return forSystem(c, s, [&](VARIANT sc) { return inner()->get_accHelp(sc, s); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT c, long* t) override {
        return forSystem(c, file, [&](VARIANT sc) { return inner()->get_accHelpTopic(file, sc, t); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* s) override {
        return forSystem(c, s, [&](VARIANT sc) { return inner()->get_accKeyboardShortcut(sc, s); });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* v) override {
        AccessibleFacts f;
        if (!v) return E_POINTER;
        if (facts(f) && f.focusedPart >= 0 && f.focusedPart < partCount(f)) return number(f.focusedPart + 1, v);
        return ourChild(inner()->get_accFocus(v), v, f);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* v) override {
        AccessibleFacts f;
        facts(f);
        return ourChild(inner()->get_accSelection(v), v, f);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* s) override {
        AccessibleFacts f;
        facts(f);
        if (!s) return E_POINTER;
        if (const auto* part = partOf(c, f)) {
            const bool check = part->role == ROLE_SYSTEM_CHECKBUTTON;
            return text(!check ? L"Press" : (part->state & STATE_SYSTEM_CHECKED) ? L"Uncheck" : L"Check", s);
        }
        return inner()->get_accDefaultAction(systemChild(c, f), s);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT c) override {
        AccessibleFacts f;
        facts(f);
        if (partOf(c, f)) return S_FALSE;
        return inner()->accSelect(flags, systemChild(c, f));
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT c) override {
        AccessibleFacts f;
        facts(f);
        if (const auto* part = partOf(c, f)) {
            if (!x || !y || !w || !h) return E_POINTER;
            POINT at{part->place.left, part->place.top};
            ClientToScreen(control_, &at);
            *x = at.x;
            *y = at.y;
            *w = part->place.right - part->place.left;
            *h = part->place.bottom - part->place.top;
            return S_OK;
        }
        return inner()->accLocation(x, y, w, h, systemChild(c, f));
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override {
        AccessibleFacts f;
        facts(f);
        if (!end) return E_POINTER;
        if (const auto* part = partOf(start, f)) {
            // From one part to the next or the one before, in the order they are numbered.
            const long at = static_cast<long>(part - f.parts.data()) + 1;
            const long to = dir == NAVDIR_NEXT ? at + 1 : dir == NAVDIR_PREVIOUS ? at - 1 : 0;
            if (to < 1 || to > partCount(f)) {
                end->vt = VT_EMPTY;
                return S_FALSE;
            }
            return number(to, end);
        }
        if (isSelf(start) && partCount(f) > 0 && dir == NAVDIR_FIRSTCHILD) return number(1, end);
        return ourChild(inner()->accNavigate(dir, systemChild(start, f), end), end, f);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* c) override {
        AccessibleFacts f;
        if (!c) return E_POINTER;
        if (facts(f)) {
            POINT at{x, y};
            ScreenToClient(control_, &at);
            for (std::size_t i = 0; i < f.parts.size(); ++i)
                if (PtInRect(&f.parts[i].place, at)) return number(static_cast<long>(i) + 1, c);
        }
        return ourChild(inner()->accHitTest(x, y, c), c, f);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override {
        AccessibleFacts f;
        facts(f);
        if (const auto* part = partOf(c, f)) {
            // Posted: a button may open a dialog, and the reader must not wait for it to close.
            return PostMessageW(control_, WM_COMMAND, MAKEWPARAM(part->commandId, BN_CLICKED), 0) ? S_OK : E_FAIL;
        }
        return inner()->accDoDefaultAction(systemChild(c, f));
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR s) override {
        AccessibleFacts f;
        facts(f);
        return inner()->put_accName(systemChild(c, f), s);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR s) override {
        AccessibleFacts f;
        facts(f);
        return inner()->put_accValue(systemChild(c, f), s);
    }

private:
    ~Described() = default;
    IAccessible* inner() const { return inner_.get(); }
    bool facts(AccessibleFacts& f) const {
        return IsWindow(control_) &&
               SendMessageW(control_, describeMessage(), 0, reinterpret_cast<LPARAM>(&f)) == TRUE;
    }
    static long partCount(const AccessibleFacts& f) { return static_cast<long>(f.parts.size()); }
    // The drawn part `child` names, nullptr when it names none.
    static const AccessibleFacts::Part* partOf(const VARIANT& child, const AccessibleFacts& f) {
        if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > partCount(f)) return nullptr;
        return &f.parts[static_cast<std::size_t>(child.lVal - 1)];
    }
    // The system's number for one of its children: ours come after the parts.
    static VARIANT systemChild(VARIANT child, const AccessibleFacts& f) {
        if (child.vt == VT_I4 && child.lVal > 0) child.lVal -= partCount(f);
        return child;
    }
    // A child the system answered with, in our numbering.
    static HRESULT ourChild(HRESULT hr, VARIANT* v, const AccessibleFacts& f) {
        if (SUCCEEDED(hr) && v && v->vt == VT_I4 && v->lVal > 0) v->lVal += partCount(f);
        return hr;
    }
    // A question a part has no answer to (a description, help, a shortcut), else the system's.
    template <typename Out, typename Ask>
    HRESULT forSystem(const VARIANT& child, Out* out, Ask ask) const {
        AccessibleFacts f;
        facts(f);
        if (partOf(child, f)) {
            if (out) *out = Out{};
            return S_FALSE;
        }
        return ask(systemChild(child, f));
    }
    static HRESULT number(long n, VARIANT* out) {
        out->vt = VT_I4;
        out->lVal = n;
        return S_OK;
    }
    static HRESULT text(const std::wstring& s, BSTR* out) {
        *out = accessLibraries().sysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    LONG refs_ = 1;
    HWND control_;
    AccessiblePtr inner_;
};

}  // namespace

ComApartment::~ComApartment() {
    if (SUCCEEDED(entered_) && accessLibraries().coUninitialize) accessLibraries().coUninitialize();
}

void ComApartment::enter() {
    if (SUCCEEDED(entered_) || !accessLibraries().coInitializeEx) return;
    entered_ = accessLibraries().coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

UINT describeMessage() {
    static const UINT message = RegisterWindowMessageW(L"OrvelDescribeControl");
    return message;
}

LRESULT answerGetObject(HWND control, WPARAM wp, LPARAM lp) {
    if (static_cast<LONG>(lp) != OBJID_CLIENT) return 0;
    const AccessLibraries& libraries = accessLibraries();
    if (!libraries.complete()) return 0;
    IAccessible* raw = nullptr;
    if (FAILED(libraries.createStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&raw))) ||
        !raw)
        return 0;
    auto* object = new (std::nothrow) Described(control, AccessiblePtr(raw));
    if (!object) {
        raw->Release();
        return 0;
    }
    const LRESULT result = libraries.lresultFromObject(__uuidof(IAccessible), wp, static_cast<IAccessible*>(object));
    object->Release();  // the result holds its own reference
    return result < 0 ? 0 : result;
}

}  // namespace orvel::player::win32
