// windriver's finding: top-level windows by caption and class, controls by id or class, the
// box a window owns, and the menu that is open; the waits poll until the options' time runs out.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "monkey.hpp"
#include "win32/wide.hpp"
#include "windriver.hpp"

namespace orvel::driver {
using orvel::win32::narrow;

std::string windowText(HWND w) {
    const int n = GetWindowTextLengthW(w);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    s.resize(static_cast<size_t>(GetWindowTextW(w, s.data(), n + 1)));
    return narrow(s);
}

std::string classOf(HWND w) {
    char name[256] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

namespace {

// A search of the top-level windows for the one the options name.
struct Search {
    const Options* o;
    HWND found = nullptr;
};

// The caption and class the options ask for (either may be left out).
bool named(HWND w, const Options& o) {
    return (o.caption.empty() || windowText(w) == o.caption) && (o.className.empty() || classOf(w) == o.className);
}

BOOL CALLBACK matchTop(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<Search*>(p);
    if (!named(w, *f->o)) return TRUE;
    if (!f->o->hidden && !IsWindowVisible(w)) return TRUE;  // still being built: its children may not exist yet
    f->found = w;
    return FALSE;
}

}  // namespace

HWND findTop(const Options& o) {
    Search f{&o};
    EnumWindows(matchTop, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

namespace {

// `find` asked again every 50 ms until it answers or the options' time is up.
template <typename Find>
HWND waitFor(const Options& o, Find find) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND w = find()) return w;
        if (GetTickCount() - start >= o.timeoutMs) return nullptr;
        Sleep(50);
    }
}

}  // namespace

HWND waitTop(const Options& o) {
    return waitFor(o, [&] { return findTop(o); });
}

namespace {

struct FindChild {
    const Options* o;
    int seen = 0;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindChild*>(p);
    if (_stricmp(classOf(w).c_str(), f->o->controlClass.c_str()) != 0) return TRUE;
    if (f->seen++ != f->o->index) return TRUE;
    f->found = w;
    return FALSE;
}

}  // namespace

HWND target(HWND top, const Options& o) {
    if (o.controlId >= 0) return GetDlgItem(top, o.controlId);
    if (!o.controlClass.empty()) {
        FindChild f{&o};
        EnumChildWindows(top, matchChild, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }
    return top;
}

bool waitPart(Found& f, const Options& o) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (findPart(f.w, o.part, f.part, f.partPlace)) return true;
        if (GetTickCount() - start >= o.timeoutMs) return false;
        Sleep(50);
    }
}

namespace {

BOOL CALLBACK matchOwned(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<Search*>(p);
    if (!IsWindowVisible(w) || classOf(w) != "#32770") return TRUE;
    HWND owner = GetWindow(w, GW_OWNER);
    if (!owner || windowText(owner) != f->o->caption) return TRUE;
    f->found = w;
    return FALSE;
}

}  // namespace

HWND waitOwnedBox(const Options& o) {
    return waitFor(o, [&] {
        Search f{&o};
        EnumWindows(matchOwned, reinterpret_cast<LPARAM>(&f));
        return f.found;
    });
}

namespace {

struct CountTop {
    const Options* o;
    int n = 0;
};

BOOL CALLBACK countTop(HWND w, LPARAM p) {
    auto* c = reinterpret_cast<CountTop*>(p);
    if (named(w, *c->o) && IsWindowVisible(w)) ++c->n;
    return TRUE;
}

BOOL CALLBACK findMenu(HWND w, LPARAM p) {
    if (classOf(w) == "#32768" && IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(p) = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND visibleMenu() {
    HWND menu = nullptr;
    EnumWindows(findMenu, reinterpret_cast<LPARAM>(&menu));
    return menu;
}

int goneCommand(const Options& o, const Found&) {
    const DWORD start = GetTickCount();
    while (findTop(o)) {
        if (GetTickCount() - start >= o.timeoutMs) return kTimedOut;
        Sleep(50);
    }
    return kDone;
}

int countCommand(const Options& o, const Found&) {
    CountTop c{&o};
    EnumWindows(countTop, reinterpret_cast<LPARAM>(&c));
    std::printf("%d\n", c.n);
    return kDone;
}

}  // namespace orvel::driver
