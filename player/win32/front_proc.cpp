#include "front_proc.hpp"

#include <new>

namespace orvel::player::win32 {
namespace {

struct Link {
    WNDPROC behind = nullptr;
    FrontProc front;
    bool aside = false;
};

Link* linkOf(HWND w) { return reinterpret_cast<Link*>(GetWindowLongPtrW(w, GWLP_USERDATA)); }

LRESULT CALLBACK inFront(HWND w, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    Link* link = linkOf(w);
    if (!link) return DefWindowProcW(w, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // The last message: the control's own procedure ends it, and the link goes with it.
        const WNDPROC behind = link->behind;
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC)) == inFront)
            SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(behind));
        SetWindowLongPtrW(w, GWLP_USERDATA, 0);
        LRESULT answer = 0;
        if (!link->aside) link->front.answers(w, msg, wp, lp, answer);
        delete link;
        return CallWindowProcW(behind, w, msg, wp, lp);
    }
    LRESULT answer = 0;
    if (!link->aside && link->front.answers(w, msg, wp, lp, answer)) return answer;
    return CallWindowProcW(link->behind, w, msg, wp, lp);
}

}  // namespace

bool putInFront(HWND w, FrontProc front) {
    if (!IsWindow(w) || linkOf(w)) return false;
    auto* link = new (std::nothrow) Link{nullptr, front, false};
    if (!link) return false;
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(link));
    link->behind = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inFront)));
    if (link->behind) return true;
    SetWindowLongPtrW(w, GWLP_USERDATA, 0);
    delete link;
    return false;
}

LRESULT callBehind(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    const Link* link = linkOf(w);
    return link ? CallWindowProcW(link->behind, w, msg, wp, lp) : DefWindowProcW(w, msg, wp, lp);
}

void stepAside(HWND w, bool aside) {
    if (Link* link = linkOf(w)) link->aside = aside;
}

}  // namespace orvel::player::win32
