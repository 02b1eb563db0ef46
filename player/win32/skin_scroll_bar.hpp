// A scroll bar drawn in the skin's colours, or in the system's under high contrast: a flat track
// and a thumb, no arrows. It answers the system bars' SBM_ messages and tells its parent what the
// user does with WM_HSCROLL or WM_VSCROLL and the standard codes, lParam the bar, so code written
// for a system bar control drives it unchanged.
#pragma once

#include <windows.h>

#include "front_proc.hpp"
#include "scroll_geometry.hpp"
#include "win32/window.hpp"

namespace orvel::player::win32 {

class SkinScrollBar : orvel::win32::Window<SkinScrollBar> {
public:
    static bool registerClass(HINSTANCE instance);
    static constexpr const wchar_t* kClassName = L"OrvelScrollBar";

    // Made with CreateWindowEx(kClassName) and this object as its last argument; it must outlive
    // the window. Styles: SBS_HORZ or SBS_VERT; WS_TABSTOP for a bar the keyboard reaches, which
    // also takes the focus when clicked.
    HWND window() const { return window_; }
    // The system's colours instead of the skin's.
    void setSystemColours(bool system);
    // Where the wheel turned over the bar goes (the list the bar scrolls); none: to the parent.
    void setWheelTarget(HWND target) { wheelTarget_ = target; }
    // Its owner's procedure, asked first about every message (the accessible answers).
    void setFront(FrontProc front) { front_ = front; }

private:
    friend Window;
    void bound(HWND w) { window_ = w; }
    void unbound();
    LRESULT windowMessage(UINT msg, WPARAM wp, LPARAM lp);

    bool vertical() const;
    int track() const;      // pixels along
    int thickness() const;  // pixels across
    int along(LPARAM point) const;
    ScrollRange shown() const;  // with the dragged thumb's position while a drag lasts
    void notify(int code, int pos = 0);
    int setInfo(const SCROLLINFO& info, bool redraw);
    bool getInfo(SCROLLINFO& info) const;
    void onButtonDown(LPARAM point);
    void onMouseMove(LPARAM point);
    void onButtonUp();
    void onRepeat();
    void endPress();
    void paint(HDC dc, const RECT& client) const;

    HWND window_ = nullptr;
    FrontProc front_;
    HWND wheelTarget_ = nullptr;
    ScrollRange range_;
    bool systemColours_ = false;
    ScrollPart pressed_ = ScrollPart::None;  // what the held button went down on
    int grab_ = 0;                           // pixels from the thumb's start to the pointer, in a drag
    int trackPos_ = 0;                       // the dragged thumb's position
    int pointer_ = 0;                        // where along the track the pointer was last seen
    bool hot_ = false;                       // the pointer is over the thumb
    bool tracking_ = false;                  // asked to be told when the pointer leaves
    int keyCode_ = -1;                       // the code the held key sent, ended when it comes up
};

}  // namespace orvel::player::win32
