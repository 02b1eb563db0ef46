// The keyboard's way through the window and what a screen reader is told of each control: the
// ring Tab walks, the focus mark on the skin, names and answers, and hiding to the notification
// area. The order and the keys' meaning are the core's (access.hpp).
#include "player_window.hpp"

#include <oleacc.h>

#include <algorithm>

#include "access.hpp"
#include "button_face.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {


// The names of the controls that have no tooltip to lend theirs.
struct ExtraName {
    ControlId id;
    const wchar_t* name;
};
constexpr ExtraName kExtraNames[] = {
    {kCommand3, L"Close"}, {kPlaylist, L"Playlist"}, {kPos, L"Position"}, {kAnalyser, L"Analyser"}, {kOut, L"Level"},
};

// The list's scroll bar is no stop of the ring, as the system's bar of a list is none.
constexpr const wchar_t* kListBarName = L"Playlist scroll bar";

const wchar_t* nameOf(const ControlSpec& c) {
    if (c.tooltip) return c.tooltip;
    for (const ExtraName& e : kExtraNames)
        if (e.id == c.id) return e.name;
    return nullptr;
}

ControlRole roleOf(Kind kind) {
    switch (kind) {
    case Kind::PictureButton:
    case Kind::CloseButton:
        return ControlRole::Button;
    case Kind::CheckButton:
        return ControlRole::Check;
    case Kind::ListBox:
        return ControlRole::List;
    case Kind::ScrollBar:
        return ControlRole::SeekBar;
    default:
        return ControlRole::Other;
    }
}

// Marked on the body around it: the list and the bar draw themselves to their edges.
bool framedOnBody(Kind kind) { return kind == Kind::ListBox || kind == Kind::ScrollBar; }

}  // namespace

// The list's front procedure is its own (playlist_view.cpp), which asks this one in turn.
void PlayerWindow::prepareAccess() {
    const FrontProc access{accessFront, this};
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        if (!controls_[i]) continue;  // a button: a part of the body, described with it
        // Owner drawing ignores the text; readers take it as the name. The time display's text
        // is its time already.
        if (const wchar_t* name = nameOf(kControls[i])) SetWindowTextW(controls_[i], name);
        if (kControls[i].kind == Kind::Label) putInFront(controls_[i], access);
    }
    for (PictureArea* area : {&analyser_, &out_}) area->setFront(access);
    for (SkinScrollBar* bar : {&seekBar_, &listBar_}) bar->setFront(access);
    SetWindowTextW(listBar_.window(), kListBarName);
}

bool PlayerWindow::accessFront(void* data, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer) {
    auto* self = static_cast<PlayerWindow*>(data);
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        self->invalidateFocusFrame(w);
        return false;
    case WM_GETOBJECT: {
        // COM is entered at the first question a reader asks, not at start-up.
        self->com_.enter();
        AccessibleFacts facts;
        if (!self->describe(w, facts)) return false;
        answer = answerGetObject(w, wp, lp);
        return answer != 0;
    }
    default:
        if (msg != describeMessage() || !lp) return false;
        answer = self->describe(w, *reinterpret_cast<AccessibleFacts*>(lp)) ? TRUE : FALSE;
        return true;
    }
}

// Every control but the time display, which the system names by its text as it should; the
// body for its buttons.
bool PlayerWindow::describe(HWND control, AccessibleFacts& facts) const {
    if (control && control == window_) {
        for (std::size_t i = 0; i < std::size(kControls); ++i) {
            const ControlSpec& c = kControls[i];
            if (!drawnButton(c.kind)) continue;
            const bool focused = buttonFocused() && focusedButton_ == i;
            if (focused) facts.focusedPart = static_cast<int>(facts.parts.size());
            AccessibleFacts::Part part;
            part.commandId = c.id;
            part.name = nameOf(c) ? nameOf(c) : L"";
            const bool check = c.kind == Kind::CheckButton;
            part.role = check ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_PUSHBUTTON;
            part.state = STATE_SYSTEM_FOCUSABLE;
            if (focused) part.state |= STATE_SYSTEM_FOCUSED;
            if (check && player_.controls.randomChecked) part.state |= STATE_SYSTEM_CHECKED;
            if (press_.shownDown() == static_cast<int>(i)) part.state |= STATE_SYSTEM_PRESSED;
            if (!IsWindowEnabled(window_)) part.state |= STATE_SYSTEM_UNAVAILABLE;
            part.place = buttonRect(i);
            facts.parts.push_back(std::move(part));
        }
        return true;
    }
    if (control && control == listBar_.window()) {
        facts.name = kListBarName;
        facts.role = ROLE_SYSTEM_SCROLLBAR;
        return true;
    }
    const std::size_t at = controlOf(control);
    if (at >= std::size(kControls)) return false;
    const ControlSpec& c = kControls[at];
    facts.name = nameOf(c) ? nameOf(c) : L"";
    switch (c.kind) {
    case Kind::PictureButton:
    case Kind::CloseButton:
        facts.role = ROLE_SYSTEM_PUSHBUTTON;
        return true;
    case Kind::CheckButton:
        facts.role = ROLE_SYSTEM_CHECKBUTTON;
        facts.state = player_.controls.randomChecked ? STATE_SYSTEM_CHECKED : 0;
        return true;
    case Kind::ListBox:
        facts.role = ROLE_SYSTEM_LIST;
        facts.listRows = true;
        return true;
    case Kind::ScrollBar:
        facts.role = ROLE_SYSTEM_SLIDER;
        facts.hasValue = true;
        facts.value = orvel::win32::widen(seekValueText(player_.controls));
        return true;
    case Kind::PictureArea:
        facts.role = ROLE_SYSTEM_GRAPHIC;
        return true;
    default:
        return false;
    }
}

// The control a window stands for: its own, or for the body the button that has the focus.
std::size_t PlayerWindow::controlOf(HWND w) const {
    if (!w) return std::size(kControls);
    if (w == window_) return buttonFocused() ? focusedButton_ : std::size(kControls);
    return static_cast<std::size_t>(std::find(controls_.begin(), controls_.end(), w) - controls_.begin());
}

bool PlayerWindow::onFocusKey(const MSG& msg) {
    const std::size_t i = controlOf(msg.hwnd);
    const ControlRole role = i >= std::size(kControls) ? ControlRole::Other : roleOf(kControls[i].kind);
    switch (focusKeyAction(role, static_cast<int>(msg.wParam), GetKeyState(VK_SHIFT) < 0)) {
    case FocusKey::Next:
    case FocusKey::Previous:
        moveFocus(GetKeyState(VK_SHIFT) < 0);
        return true;
    case FocusKey::Press:
        onCommand(kControls[i].id, BN_CLICKED);
        return true;
    case FocusKey::PlayPause:
        media(Media::PlayPause);
        return true;
    case FocusKey::Hide:
        if (!tray_.present()) return false;  // nowhere to find it again
        ShowWindow(window_, SW_HIDE);
        return true;
    case FocusKey::None:
        break;
    }
    return false;
}

void PlayerWindow::moveFocus(bool backward) {
    if (!focusCues_) {
        focusCues_ = true;
        invalidateFocusFrame(GetFocus());
        if (buttonFocused()) invalidateButton(focusedButton_);
    }
    const std::size_t at = controlOf(GetFocus());
    const std::string_view from = at >= std::size(kControls) ? std::string_view() : kControls[at].name;
    const std::string_view to = nextInRing(from, backward);
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        if (kControls[i].name != to) continue;
        if (drawnButton(kControls[i].kind)) focusButton(i);
        else SetFocus(controls_[i]);
    }
}

// Where the mark goes round a control on the body: the list's with its bar, as it went round the
// list when the bar was the system's, inside it.
RECT PlayerWindow::framePlace(HWND control) const {
    RECT r{};
    GetWindowRect(control, &r);
    if (control == listWindow() && listBar_.window()) {
        RECT bar{};
        GetWindowRect(listBar_.window(), &bar);
        UnionRect(&r, &r, &bar);
    }
    MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&r), 2);
    InflateRect(&r, 2, 2);
    return r;
}

void PlayerWindow::invalidateFocusFrame(HWND control) const {
    const std::size_t at = controlOf(control);
    if (at >= std::size(kControls) || !framedOnBody(kControls[at].kind)) return;
    const RECT r = framePlace(control);
    InvalidateRect(window_, &r, FALSE);
}

void PlayerWindow::drawFocusFrame(HDC dc) const {
    if (!focusCues_) return;
    HWND focused = GetFocus();
    const std::size_t at = controlOf(focused);
    if (at >= std::size(kControls) || !framedOnBody(kControls[at].kind)) return;
    drawFocusMark(dc, framePlace(focused), highContrast_);
}

// The icon's click shows the window, or hides it when nothing covers it.
void PlayerWindow::onTrayClick() {
    if (inFront()) ShowWindow(window_, SW_HIDE);
    else bringToFront();
}

bool PlayerWindow::inFront() const {
    if (!IsWindowVisible(window_) || IsIconic(window_)) return false;
    RECT mine{};
    GetWindowRect(window_, &mine);
    for (HWND w = GetWindow(window_, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        // Windows kept over all others (the taskbar, tooltips) do not count as covering it.
        if (!IsWindowVisible(w) || IsIconic(w) || (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) continue;
        RECT theirs{}, both{};
        GetWindowRect(w, &theirs);
        if (IntersectRect(&both, &mine, &theirs)) return false;
    }
    return true;
}

}  // namespace orvel::player::win32
