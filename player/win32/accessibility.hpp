// What a screen reader is told about a control the system's own accessible object describes
// poorly: its name, role, state and value, asked of the control each time they are read.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

namespace orvel::player::win32 {

struct AccessibleFacts {
    std::wstring name;
    long role = 0;   // ROLE_SYSTEM_*
    long state = 0;  // STATE_SYSTEM_* bits added to the system's own
    bool hasValue = false;
    std::wstring value;
    bool listRows = false;  // a list box: its rows are its children, named by their text
    // Parts the window draws on itself, without a window each (its buttons): its first children,
    // numbered from 1, before those the system finds. `place` is in the window's client pixels.
    struct Part {
        int commandId = 0;  // what its default action sends the window, as a click of a button would
        std::wstring name;
        long role = 0;
        long state = 0;
        RECT place{};
    };
    std::vector<Part> parts;
    int focusedPart = -1;  // the part that has the keyboard focus, -1: none
};

// Sent to the control (wParam 0, lParam an AccessibleFacts*) whenever a client reads it; a
// control answers TRUE after filling the facts. A control that is gone answers nothing, and the
// system's own description is given instead.
UINT describeMessage();

// COM on the window's thread, entered once the window hands out objects of its own and left
// with the window: the system marshals them to the reader's process.
class ComApartment {
public:
    ComApartment() = default;
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();
    void enter();

private:
    HRESULT entered_ = E_FAIL;
};

// The answer to WM_GETOBJECT for the control's client object: the system's object for the control
// with the facts laid over it. 0 (let the system answer) for any other object or on failure.
LRESULT answerGetObject(HWND control, WPARAM wp, LPARAM lp);

}  // namespace orvel::player::win32
