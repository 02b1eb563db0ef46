// The skinned scroll bar: the system bars' messages and codes over the core's thumb arithmetic.
#include "skin_scroll_bar.hpp"

#include <windowsx.h>

#include <algorithm>
#include <climits>

#include "button_face.hpp"
#include "skin_palette.hpp"
#include "win32/gdi_scope.hpp"
#include "win32/unique_handle.hpp"

namespace orvel::player::win32 {
namespace {

// A press on the track pages once, then again and again while held, until the thumb reaches the
// pointer: the system's bars wait about as long before repeating.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 250, kRepeatMs = 50;

// The vertical names serve both directions, since SB_LINEUP and SB_LINELEFT, SB_TOP and SB_LEFT
// and so on share their values.
int codeOf(ScrollStep step) {
    switch (step) {
    case ScrollStep::LineBack:
        return SB_LINEUP;
    case ScrollStep::LineForward:
        return SB_LINEDOWN;
    case ScrollStep::PageBack:
        return SB_PAGEUP;
    case ScrollStep::PageForward:
        return SB_PAGEDOWN;
    case ScrollStep::ToStart:
        return SB_TOP;
    case ScrollStep::ToEnd:
        return SB_BOTTOM;
    case ScrollStep::None:
        break;
    }
    // Not 0, which is SB_LINEUP: callers test for a negative code to learn that the key scrolls
    // nothing.
    return -1;
}

// The thumb in the skin: a face a shade lighter than the buttons', so it stands out on the dark
// track, lit from above; its rim takes the accent while the pointer is over it or drags it.
void drawSkinThumb(HDC dc, const RECT& r, bool lit) {
    // Halfway from kFaceTop (62, 72, 96) to kEdgeLight (120, 134, 160) gives a top colour of (91,
    // 103, 128).
    drawSkinFace(dc, r, skin::mix(skin::kFaceTop, skin::kEdgeLight, 1, 2), skin::kFaceTop,
                 lit ? skin::kAccent : skin::kEdgeLight, lit ? skin::kAccent : skin::kEdgeDark);
}

}  // namespace

bool SkinScrollBar::registerClass(HINSTANCE instance) {
    return registerControlClass(instance, kClassName, CS_HREDRAW | CS_VREDRAW);
}

void SkinScrollBar::setSystemColours(bool system) {
    if (system == systemColours_) return;
    systemColours_ = system;
    // The test matters before the window exists: InvalidateRect with a null window would repaint
    // every window on the desktop.
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void SkinScrollBar::unbound() {
    window_ = nullptr;
    pressed_ = ScrollPart::None;
}

bool SkinScrollBar::vertical() const { return (GetWindowLongPtrW(window_, GWL_STYLE) & SBS_VERT) != 0; }

int SkinScrollBar::track() const {
    RECT c{};
    GetClientRect(window_, &c);
    return vertical() ? c.bottom : c.right;
}

int SkinScrollBar::thickness() const {
    RECT c{};
    GetClientRect(window_, &c);
    return vertical() ? c.right : c.bottom;
}

// The macros keep the sign. With the capture held, the pointer can be above or left of the bar,
// and -5 must not turn into 65531.
int SkinScrollBar::along(LPARAM point) const { return vertical() ? GET_Y_LPARAM(point) : GET_X_LPARAM(point); }

// range_.pos stays the owner's position during a drag, and trackPos_ only overlays it here. The
// thumb so follows the pointer even if the parent does not move the position until the drop.
ScrollRange SkinScrollBar::shown() const {
    ScrollRange r = range_;
    if (pressed_ == ScrollPart::Thumb) r.pos = trackPos_;
    return r;
}

// The parent runs before this returns and may call back into the bar, changing the range or ending
// the press, so callers must not rely on state they read earlier. The message holds only 16 bits
// of position: 70000 arrives as 4464. A parent with a longer range asks for SIF_TRACKPOS instead.
void SkinScrollBar::notify(int code, int pos) {
    if (HWND parent = GetParent(window_))
        SendMessageW(parent, vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                     reinterpret_cast<LPARAM>(window_));
}

// Takes only the fields named in fMask and keeps the others, then normalises the whole, so the
// position returned may differ from the one asked for. The parent is not notified: it hears only
// what the user does.
int SkinScrollBar::setInfo(const SCROLLINFO& info, bool redraw) {
    ScrollRange r = range_;
    if (info.fMask & SIF_RANGE) {
        r.min = info.nMin;
        r.max = info.nMax;
    }
    // nPage is unsigned. Without the limit a huge page would become a negative int.
    if (info.fMask & SIF_PAGE) r.page = static_cast<int>(std::min<UINT>(info.nPage, INT_MAX));
    if (info.fMask & SIF_POS) r.pos = info.nPos;
    r = normalised(r);
    // Compared after normalising, so a request that ends at the same values causes no repaint.
    const bool changed = r != range_;
    range_ = r;
    if (changed && redraw && window_) InvalidateRect(window_, nullptr, FALSE);
    return range_.pos;
}

// Fills only the fields asked for and fails when the mask names none of them. Outside a drag
// SIF_TRACKPOS gives the plain position.
bool SkinScrollBar::getInfo(SCROLLINFO& info) const {
    if (info.fMask & SIF_RANGE) {
        info.nMin = range_.min;
        info.nMax = range_.max;
    }
    if (info.fMask & SIF_PAGE) info.nPage = static_cast<UINT>(range_.page);
    if (info.fMask & SIF_POS) info.nPos = range_.pos;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = shown().pos;
    return (info.fMask & SIF_ALL) != 0;
}

void SkinScrollBar::onButtonDown(LPARAM point) {
    // A press already under way keeps its part and its capture; another button-down does not
    // restart it.
    if (!IsWindowEnabled(window_) || pressed_ != ScrollPart::None) return;
    if (GetWindowLongPtrW(window_, GWL_STYLE) & WS_TABSTOP) SetFocus(window_);
    pointer_ = along(point);
    const ScrollPart part = partAt(range_, track(), thickness(), pointer_);
    if (part == ScrollPart::None) return;
    pressed_ = part;
    SetCapture(window_);
    if (part == ScrollPart::Thumb) {
        // Keeps the thumb from jumping under the pointer. Pressed at 57 on a thumb that starts at
        // 40, grab_ is 17; with the pointer at 80, onMouseMove asks for the position of a thumb
        // starting at 63.
        grab_ = pointer_ - thumbOf(range_, track(), thickness()).start;
        trackPos_ = range_.pos;
        InvalidateRect(window_, nullptr, FALSE);
        return;
    }
    // The first page goes out at once and the timer brings the rest. If the parent's answer takes
    // the capture away, endPress has already run when the timer is set, and onRepeat then stops
    // it.
    notify(part == ScrollPart::Before ? SB_PAGEUP : SB_PAGEDOWN);
    SetTimer(window_, kRepeatTimer, kFirstRepeatMs, nullptr);
}

void SkinScrollBar::onMouseMove(LPARAM point) {
    pointer_ = along(point);
    if (pressed_ == ScrollPart::Thumb) {
        const int pos = positionAt(range_, track(), thickness(), pointer_ - grab_);
        // Several pixels can map to one position; the parent hears only of a change.
        if (pos == trackPos_) return;
        trackPos_ = pos;
        InvalidateRect(window_, nullptr, FALSE);
        notify(SB_THUMBTRACK, pos);
        return;
    }
    // While the track is held, only pointer_ needs to be current, for onRepeat to compare. The
    // highlight waits until the press ends.
    if (pressed_ != ScrollPart::None) return;
    const bool hot = partAt(range_, track(), thickness(), pointer_) == ScrollPart::Thumb;
    if (hot != hot_) {
        hot_ = hot;
        InvalidateRect(window_, nullptr, FALSE);
    }
    if (!tracking_) {
        // The request is used up by one WM_MOUSELEAVE, which clears tracking_, so the next move
        // over the bar asks again.
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, window_, 0};
        tracking_ = TrackMouseEvent(&leave) != FALSE;
    }
}

void SkinScrollBar::onButtonUp() {
    if (pressed_ == ScrollPart::None) return;
    KillTimer(window_, kRepeatTimer);
    // Told while the drag still lasts, so that SIF_TRACKPOS reads where the thumb was let go.
    if (pressed_ == ScrollPart::Thumb) {
        notify(SB_THUMBPOSITION, trackPos_);
        if (pressed_ == ScrollPart::None) return;  // the capture went meanwhile: that ended it
    }
    // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // endPress would send a second SB_ENDSCROLL if it still found a press.
    pressed_ = ScrollPart::None;
    if (GetCapture() == window_) ReleaseCapture();  // its WM_CAPTURECHANGED finds no press left
    notify(SB_ENDSCROLL);
    InvalidateRect(window_, nullptr, FALSE);
}

void SkinScrollBar::onRepeat() {
    if (pressed_ != ScrollPart::Before && pressed_ != ScrollPart::After) {
        KillTimer(window_, kRepeatTimer);
        return;
    }
    // Setting the same timer id replaces the first, longer wait: pages follow at about 250 ms,
    // then every 50 ms.
    SetTimer(window_, kRepeatTimer, kRepeatMs, nullptr);
    // Once the thumb lies under the pointer or has passed it, the part no longer matches and
    // paging pauses instead of turning back. The timer runs on, so paging resumes if the pointer
    // moves further the same way.
    if (partAt(range_, track(), thickness(), pointer_) == pressed_)
        notify(pressed_ == ScrollPart::Before ? SB_PAGEUP : SB_PAGEDOWN);
}

// The capture went elsewhere (a menu, a dialog): the press ends without a drop, the thumb back
// where the position is.
void SkinScrollBar::endPress() {
    if (pressed_ == ScrollPart::None) return;
    pressed_ = ScrollPart::None;
    KillTimer(window_, kRepeatTimer);
    notify(SB_ENDSCROLL);
    InvalidateRect(window_, nullptr, FALSE);
}

void SkinScrollBar::paint(HDC dc, const RECT& client) const {
    if (systemColours_) FillRect(dc, &client, GetSysColorBrush(COLOR_SCROLLBAR));
    else skin::fill(dc, client, skin::kTrough);
    if (!IsWindowEnabled(window_)) return;
    // From shown(), not range_, so that a dragged thumb is drawn where the drag has it.
    const Thumb t = thumbOf(shown(), track(), thickness());
    if (t.length == 0) return;  // nothing to scroll: the track alone, as a disabled system bar
    RECT r = vertical() ? RECT{0, t.start, client.right, t.start + t.length}
                        : RECT{t.start, 0, t.start + t.length, client.bottom};
    if (systemColours_) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        return;
    }
    drawSkinThumb(dc, r, hot_ || pressed_ == ScrollPart::Thumb);
}

LRESULT SkinScrollBar::windowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (LRESULT answer = 0; front_.answers(window_, msg, wp, lp, answer)) return answer;
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // painted whole in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        RECT c{};
        GetClientRect(window_, &c);
        // Through memory, so a moving thumb never shows the track over it for a moment.
        const orvel::win32::UniqueDc memory(CreateCompatibleDC(dc));
        // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible
        // with it would lose the colours.
        const orvel::win32::UniqueGdiObject bitmap(CreateCompatibleBitmap(dc, c.right, c.bottom));
        if (memory && bitmap) {
            const orvel::win32::SelectedObject selected(memory.get(), bitmap.get());
            paint(memory.get(), c);
            BitBlt(dc, 0, 0, c.right, c.bottom, memory.get(), 0, 0, SRCCOPY);
        } else {
            paint(dc, c);
        }
        EndPaint(window_, &ps);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    // Without this a dialog would use the arrow keys to move the focus between controls.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks may arrive as a double click; it must page like any other
    // press.
    case WM_LBUTTONDBLCLK:
        onButtonDown(lp);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(lp);
        return 0;
    case WM_LBUTTONUP:
        onButtonUp();
        return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        if (hot_) {
            hot_ = false;
            InvalidateRect(window_, nullptr, FALSE);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture, so taking it again ourselves ends nothing.
        if (reinterpret_cast<HWND>(lp) != window_) endPress();
        return 0;
    case WM_TIMER:
        if (wp == kRepeatTimer) onRepeat();
        return 0;
    case WM_KEYDOWN: {
        const int code = codeOf(scrollKey(static_cast<int>(wp)));
        if (code < 0) return DefWindowProcW(window_, msg, wp, lp);
        // Remembered so that WM_KEYUP sends SB_ENDSCROLL only after a code went out. A key pressed
        // before the bar had the focus comes up here with -1 and ends nothing.
        keyCode_ = code;
        notify(code);
        return 0;
    }
    case WM_KEYUP:
        if (keyCode_ < 0 || codeOf(scrollKey(static_cast<int>(wp))) < 0) return DefWindowProcW(window_, msg, wp, lp);
        keyCode_ = -1;
        notify(SB_ENDSCROLL);
        return 0;
    case WM_MOUSEWHEEL:
        if (wheelTarget_) return SendMessageW(wheelTarget_, msg, wp, lp);
        return DefWindowProcW(window_, msg, wp, lp);
    case SBM_SETPOS: {
        // These older messages answer with the previous position, while setInfo returns the new
        // one.
        const int before = range_.pos;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        info.nPos = static_cast<int>(wp);
        setInfo(info, lp != 0);
        return before;
    }
    case SBM_GETPOS:
        return range_.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int before = range_.pos;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE;
        info.nMin = static_cast<int>(wp);
        info.nMax = static_cast<int>(lp);
        setInfo(info, msg == SBM_SETRANGEREDRAW);
        return before;
    }
    case SBM_GETRANGE:
        if (wp) *reinterpret_cast<int*>(wp) = range_.min;
        if (lp) *reinterpret_cast<int*>(lp) = range_.max;
        return 0;
    case SBM_SETSCROLLINFO:
        // Without a structure nothing changes and the answer is the current position.
        return lp ? setInfo(*reinterpret_cast<const SCROLLINFO*>(lp), wp != 0) : range_.pos;
    case SBM_GETSCROLLINFO:
        return lp && getInfo(*reinterpret_cast<SCROLLINFO*>(lp)) ? TRUE : FALSE;
    case SBM_ENABLE_ARROWS:
        return TRUE;  // no arrows to enable
    default:
        return DefWindowProcW(window_, msg, wp, lp);
    }
}

}  // namespace orvel::player::win32
