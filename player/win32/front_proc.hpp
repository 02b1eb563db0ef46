// A procedure of ours in front of a control's own, as a subclass is, without the common
// controls library: loading it costs a start under Wine more than the window's own work, and
// its subclass chain asks the server for its link at every message. A control of a system class
// (the list box, the time display, the find box) keeps the link in its GWLP_USERDATA, which
// those classes leave to the program; one of the player's own classes holds the procedure itself.
#pragma once

#include <windows.h>

namespace orvel::player::win32 {

// True when it answered the message (in `answer`); false passes it on to the control's own
// procedure. It may call that itself through `callBehind` and answer with its result.
struct FrontProc {
    bool (*handle)(void* data, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer) = nullptr;
    void* data = nullptr;

    bool answers(HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer) const {
        return handle && handle(data, w, msg, wp, lp, answer);
    }
};

// Puts `front` before the procedure of `w`, a control of a system class; until the control is
// destroyed. False when it could not (the window gone, or taken already).
bool putInFront(HWND w, FrontProc front);
// The control's own procedure, for what the front procedure passes on itself.
LRESULT callBehind(HWND w, UINT msg, WPARAM wp, LPARAM lp);
// While stepped aside, every message goes straight to the control's own procedure: many rows
// going into the list pay for no procedure of ours.
void stepAside(HWND w, bool aside);

}  // namespace orvel::player::win32
