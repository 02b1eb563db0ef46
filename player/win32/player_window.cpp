// The player window: controls at their places, painting from memory, and every real event
// forwarded to the core, whose changes are drawn afterwards.
#include "player_window.hpp"

#include <commctrl.h>
#include <mmsystem.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "button_face.hpp"
#include "dpi.hpp"
#include "kept_state_path.hpp"
#include "styled_controls.hpp"
#include "win32/list_box.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 1000;
constexpr UINT_PTR kFeederTimer = 2;
constexpr UINT_PTR kStartTimer = 3;  // once, after the first paint: the rest of start-up
constexpr UINT kFeederMs = 50;       // about 20 level updates a second
// The engine library's notices (wParam the handle, lParam an EngineNotice), and the player's own
// request to queue the next row, posted behind whatever notices are already on their way.
constexpr UINT kEngineNoticeMessage = WM_APP + 2;
constexpr UINT kQueueNextMessage = WM_APP + 3;
constexpr int kSkinWidth = 290, kSkinHeight = 185;

// The buttons whose click is one core event.
struct ButtonAction {
    int id;
    void (Player::*action)();
};
constexpr ButtonAction kButtonActions[] = {
    {kPlay, &Player::play},
    {kCommand5, &Player::pause},
    {kCommand2, &Player::stop},
    {kCommand4, &Player::back},
    {kCommand6, &Player::forward},
    {kCommand1, &Player::open},
    {kCommand7, &Player::newPlaylist},
    {kCommand8, &Player::savePlaylist},
    {kCommand3, &Player::closeButton},
};

// Turns a control id into the index shared by kControls, controls_, icons_ and iconSizes_:
// kPlaylist gives 0, kCheck1 gives 1. An unknown id gives the table's size, one past the end, so
// an id that comes from a message must be checked before it is used as an index.
std::size_t indexOf(int id) {
    for (std::size_t i = 0; i < std::size(kControls); ++i)
        if (kControls[i].id == id) return i;
    return std::size(kControls);
}

}  // namespace

// dialogs_ starts without an owner because no window exists yet; create sets it. The core also
// receives this object as one of its ports.
PlayerWindow::PlayerWindow(HINSTANCE instance)
    : instance_(instance),
      dialogs_(nullptr, instance),
      player_(Ports{mci_, engine_, dialogs_, kernel_, files_, *this}) {}

// Rounds position and size separately, so controls of equal twip size get equal pixel size
// wherever they stand. With 15 twips a pixel, the play button at 240, 1200 and 255 square becomes
// left 16, top 80, right 33, bottom 97.
RECT PlayerWindow::pixels(int left, int top, int width, int height) const {
    const int x = static_cast<int>(std::lround(left / tppX_)), y = static_cast<int>(std::lround(top / tppY_));
    return RECT{x, y, x + static_cast<int>(std::lround(width / tppX_)),
                y + static_cast<int>(std::lround(height / tppY_))};
}

bool PlayerWindow::create(int showCommand, bool deferEngine, bool comeBack) {
    setDpi(windowDpi(nullptr));  // the screen's until the window exists on its monitor

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance_;
    wc.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_ORVEL3), IMAGE_ICON, 32, 32, 0));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_ORVEL3), IMAGE_ICON, 16, 16, 0));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc) || !PictureArea::registerClass(instance_) || !SkinScrollBar::registerClass(instance_))
        return false;

    const RECT size = pixels(0, 0, kFormWidthTwips, kFormHeightTwips);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - size.right) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - size.bottom) / 2;
    leftTwips_ = x * tppX_;
    topTwips_ = y * tppY_;
    // Borderless, so the window is all client area; a taskbar button while shown, so it can be minimised.
    window_ = CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, kCaption,
                              WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, x, y, size.right, size.bottom,
                              nullptr, nullptr, instance_, this);
    if (!window_) return false;
    if (const UINT dpi = windowDpi(window_); dpi != dpi_) setDpi(dpi);
    dialogs_.setOwner(window_);
    mci_.notifyTo(window_);
    engine_.notifyTo(window_, kEngineNoticeMessage);
    RECT client{};
    GetClientRect(window_, &client);
    client_ = SIZE{client.right, client.bottom};
    readHighContrast();
    composeBackBuffer();
    if (!createControls()) return false;
    prepareAccess();
    attachListTip();

    runEvent([&] { player_.loadWindow(); });
    if (const auto kept = keptStatePath()) player_.setKeptStatePath(*kept);
    if (comeBack) runEvent([&] { player_.restoreKeptState(); });
    // Readying the engine library is the slow part of start-up: without a file to play it waits
    // until the window has been painted, or until the first event that may need it.
    if (deferEngine) enginePending_ = true;
    else runEvent([&] { player_.loadEngine(); });
    // Start-up sizes both picture areas to 80 x 30 pixels (at 96 DPI), whatever the layout gave them.
    const SIZE picture = pictureSize();
    for (HWND area : {analyser_.window(), out_.window()})
        SetWindowPos(area, nullptr, 0, 0, picture.cx, picture.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetTimer(window_, kTickTimer, kTickMs, nullptr);
    registerMediaKeys();

    ShowWindow(window_, showCommand == SW_HIDE ? SW_SHOW : showCommand);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    // A timer comes after every pending paint: what the first sight of the window does not show
    // (tooltips, the notification icon, the engine library without a file to play) waits for it.
    SetTimer(window_, kStartTimer, USER_TIMER_MINIMUM, nullptr);
    return !ending_;
}

void PlayerWindow::finishStartUp() {
    if (window_) KillTimer(window_, kStartTimer);
    if (started_ || !window_) return;
    started_ = true;
    addTooltips();
    addListTip();
    // Esc hides the window: the notification area is where the player is found again.
    tray_.add(window_, reinterpret_cast<HICON>(GetClassLongPtrW(window_, GCLP_HICONSM)), L"Zorvak MP3");
    trayFile_.clear();  // a file opened from the command line meanwhile names the icon now
    syncTray();
    loadEnginePending();
}

void PlayerWindow::composeBackBuffer() {
    {
        const orvel::win32::UniqueScreenDc screen(GetDC(nullptr));
        backDc_.reset(CreateCompatibleDC(screen.get()));
        backBitmap_.reset(CreateCompatibleBitmap(screen.get(), client_.cx, client_.cy));
    }
    if (!backDc_ || !backBitmap_) return;
    SelectObject(backDc_.get(), backBitmap_.get());  // stays selected for the window's life
    RECT all{0, 0, client_.cx, client_.cy};
    FillRect(backDc_.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (highContrast_) {  // the user's colours instead of the skin
        FillRect(backDc_.get(), &all, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    // Drawn straight from the resource: the system decodes its run-length coding as it draws.
    HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(IDB_SKIN), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    HGLOBAL loaded = found ? LoadResource(instance_, found) : nullptr;
    const auto* info = static_cast<const BITMAPINFO*>(loaded ? LockResource(loaded) : nullptr);
    if (!info || SizeofResource(instance_, found) < sizeof(BITMAPINFOHEADER)) return;
    const DWORD colours = info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : 256;
    const void* bits = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize + colours * sizeof(RGBQUAD);
    const int w = scaled(kSkinWidth, dpi_), h = scaled(kSkinHeight, dpi_);
    if (w != kSkinWidth || h != kSkinHeight) {
        SetStretchBltMode(backDc_.get(), HALFTONE);
        SetBrushOrgEx(backDc_.get(), 0, 0, nullptr);
    }
    StretchDIBits(backDc_.get(), 0, 0, w, h, 0, 0, kSkinWidth, kSkinHeight, bits, info, DIB_RGB_COLORS, SRCCOPY);
}

bool PlayerWindow::createControls() {
    const std::wstring initialTime = orvel::win32::widen(kInitialTime);
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlSpec& c = kControls[i];
        if (drawnButton(c.kind)) continue;
        const RECT r = pixels(c.left, c.top, c.width, c.height);
        const wchar_t* cls = nullptr;  // named by every kind that has a window
        const wchar_t* text = L"";
        DWORD style = WS_CHILD | WS_VISIBLE, ex = 0;
        void* object = nullptr;  // the window's object, for those of our own classes that take one at creation
        switch (c.kind) {
        case Kind::ListBox:
            cls = L"LISTBOX";
            // Drawn by the window: what plays is marked apart from the selection. Its scroll bar is
            // ours beside it, in the skin: the system's own would be white on it.
            style |=
                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
            break;
        case Kind::ScrollBar:
            cls = SkinScrollBar::kClassName;
            style |= SBS_HORZ | WS_TABSTOP;
            object = &seekBar_;
            break;
        case Kind::Label:
            cls = L"STATIC";
            text = initialTime.c_str();
            style |= SS_OWNERDRAW | SS_NOTIFY;  // drawn over the skin: a transparent label; a click switches the time
            break;
        case Kind::PictureArea:
            cls = PictureArea::kClassName;
            ex = WS_EX_CLIENTEDGE;  // the standard sunken border, 2 pixels a side
            break;
        default:
            break;
        }
        HWND w = CreateWindowExW(ex, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance_, object);
        if (!w) return false;
        controls_[i] = w;
        if (font_) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        if (c.kind == Kind::ScrollBar) {
            SendMessageW(w, SBM_SETRANGE, 0, 100);
            SendMessageW(w, SBM_SETPOS, 0, TRUE);
        }
        if (c.kind == Kind::ListBox) {
            if (!CreateWindowExW(0, SkinScrollBar::kClassName, L"", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0,
                                 window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPlaylistBar)), instance_,
                                 &listBar_))
                return false;
            listBar_.setWheelTarget(w);
            placeList(r);
        }
        if (c.id == kAnalyser) analyser_.attach(w);
        if (c.id == kOut) out_.attach(w);
    }
    for (SkinScrollBar* bar : {&seekBar_, &listBar_}) bar->setSystemColours(highContrast_);
    placeButtons();
    return true;
}

void PlayerWindow::addTooltips() {
    const StyledControls styled;
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
    sendButtonTips(TTM_ADDTOOLW);  // only the buttons carry tooltips
}

// Needs no loadEnginePending: WinMain defers the engine only when there is no file, so with a file
// the engine step has already run in create.
void PlayerWindow::openFromCommandLine(const std::string& file) {
    runEvent([&] { player_.openFromCommandLine(file); });
}

bool PlayerWindow::previewKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !window_) return false;
    if (msg.hwnd != window_ && !IsChild(window_, msg.hwnd)) return false;
    loadEnginePending();
    // The edit's or the find box's (Esc there closes the box, it does not hide the window): no
    // other key acts. It still goes on to its control, whose own procedure keeps an edit key from
    // the list box and takes the find box's keys.
    if (previewEditKey(msg)) {
        finishIfEnding();
        return false;
    }
    if (onFocusKey(msg)) {
        finishIfEnding();
        return true;
    }
    runEvent([&] { player_.keyDown(static_cast<int>(msg.wParam)); });
    if (msg.wParam == VK_RETURN && msg.hwnd == controls_[indexOf(kPlaylist)]) runEvent([&] { player_.listEnter(); });
    finishIfEnding();
    return false;
}

void PlayerWindow::loadEnginePending() {
    if (!enginePending_) return;
    enginePending_ = false;
    player_.loadEngine();
    askTags();
}

void PlayerWindow::finishIfEnding() {
    // The core asked to end (close button, unload): the window goes once the event is done.
    if (!ending_ || destroying_ || !window_) return;
    // DestroyWindow sends messages that come back through proc to this method; the flag stops a
    // second destroy.
    destroying_ = true;
    DestroyWindow(window_);
}

// Adds to the twip position and rounds only for the window, so fractions of a pixel are not lost.
// At 15 twips a pixel, two moves of 7.5 from 12225 show 816 both times, one pixel in total from
// 815.
void PlayerWindow::moveByTwips(double dxTwips, double dyTwips) {
    topTwips_ += dyTwips;
    leftTwips_ += dxTwips;
    SetWindowPos(window_, nullptr, static_cast<int>(std::lround(leftTwips_ / tppX_)),
                 static_cast<int>(std::lround(topTwips_ / tppY_)), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<std::intptr_t> PlayerWindow::getParent() {
    // GetParent returns null both for no parent and for failure. Clearing the error code first
    // tells them apart: no parent gives 0, failure an empty optional.
    SetLastError(0);
    HWND parent = GetParent(window_);
    if (!parent && GetLastError() != 0) return std::nullopt;
    return reinterpret_cast<std::intptr_t>(parent);
}

bool PlayerWindow::setParent(std::intptr_t parent) {
    // SetParent returns the previous parent, which may rightly be null, so null counts as failure
    // only when an error code was set.
    SetLastError(0);
    HWND previous = SetParent(window_, reinterpret_cast<HWND>(parent));
    return previous || GetLastError() == 0;
}

void PlayerWindow::sync(bool checkFeeder) {
    const unsigned changes = player_.takeChanges();
    const Controls& k = player_.controls;
    const orvel::win32::ListBox list(controls_[indexOf(kPlaylist)]);
    if (changes & (kRowsReset | kRowsAdded)) {
        SendMessageW(list.window(), WM_SETREDRAW, FALSE, 0);
        if (changes & kRowsReset) {
            list.clear();
            shownRows_ = 0;
        }
        const bool many = k.rows.size() > shownRows_ + 64;
        if (many) {
            std::size_t bytes = 0;
            for (std::size_t i = shownRows_; i < k.rows.size(); ++i) bytes += (k.rows[i].size() + 1) * sizeof(wchar_t);
            list.reserve(k.rows.size() - shownRows_, bytes);
            bareList(true);
        }
        for (; shownRows_ < k.rows.size(); ++shownRows_) list.add(k.rows[shownRows_]);
        if (many) bareList(false);
        SendMessageW(list.window(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list.window(), nullptr, TRUE);
    }
    if (changes & kRowsChanged) updateChangedRows((changes & kRowsReset) != 0);
    if (changes & kSelection) showSelection();
    markPlaying();
    if (changes & kSeekBar) SendMessageW(seekBar_.window(), SBM_SETPOS, static_cast<WPARAM>(k.seekValue), TRUE);
    if (changes & kTimeText) {
        HWND label = controls_[indexOf(kPlaytime)];
        SetWindowTextW(label, orvel::win32::widen(k.timeText).c_str());
        InvalidateRect(label, nullptr, FALSE);
    }
    if (changes & kMeters) {
        analyser_.show(k.analyser);
        out_.show(k.out);
    }
    if (changes & kRandomCheck) invalidateButton(indexOf(kCheck1));
    if (checkFeeder) updateFeeder();
    if ((changes & kQueueNext) && !queuePosted_ && window_)
        queuePosted_ = PostMessageW(window_, kQueueNextMessage, 0, 0) != FALSE;
    // Rows in or out, or a selection the list scrolled to: once, after many rows went in. The
    // level meter's 20 updates a second leave it alone.
    if (changes & (kRowsReset | kRowsAdded | kSelection)) syncListBar();
    syncTray();
    askTags();
}

// Runs the 50 ms timer only while the core wants level updates. Nothing happens when the state is
// unchanged, as setting a running timer again would restart its interval.
void PlayerWindow::updateFeeder() {
    const bool want = player_.wantsLevelFeed();
    if (want == feeding_ || !window_) return;
    feeding_ = want;
    if (want) SetTimer(window_, kFeederTimer, kFeederMs, nullptr);
    else KillTimer(window_, kFeederTimer);
}

void PlayerWindow::onCommand(int id, int code) {
    // Not for the list's focus notes, which come with the window's first showing, before its paint.
    const bool real =
        id == kPlaylist ? code == LBN_SELCHANGE || code == LBN_DBLCLK : code == BN_CLICKED || code == BN_DOUBLECLICKED;
    if (real) loadEnginePending();
    if (id == kPlaylist) {
        if (code == LBN_SELCHANGE) {
            onListSelChange();
        } else if (code == LBN_DBLCLK) {
            runEvent([&] { player_.listDoubleClick(); });
        }
        return;
    }
    if (id == kFindBox) {
        onFindCommand(code);
        return;
    }
    if (id == kPlaytime) {
        if (code == STN_CLICKED || code == STN_DBLCLK) runEvent([&] { player_.timeClick(); });
        return;
    }
    // An owner-drawn button reports a quick second click as a double-click: it is a click too.
    if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return;
    if (id == kCheck1) {
        runEvent([&] { player_.randomSwitch(!player_.controls.randomChecked); });
        return;
    }
    for (const ButtonAction& b : kButtonActions)
        if (b.id == id) runEvent([&] { (player_.*b.action)(); });
}

void PlayerWindow::onHScroll(int code, int trackPos) {
    loadEnginePending();
    HWND bar = seekBar_.window();
    const int shown = player_.controls.seekValue;
    int value = static_cast<int>(SendMessageW(bar, SBM_GETPOS, 0, 0));
    switch (code) {
    case SB_LINELEFT:
        value -= 1;
        break;
    case SB_LINERIGHT:
        value += 1;
        break;
    case SB_PAGELEFT:
        value -= 10;
        break;
    case SB_PAGERIGHT:
        value += 10;
        break;
    case SB_LEFT:
        value = 0;
        break;
    case SB_RIGHT:
        value = 100;
        break;
    case SB_THUMBTRACK:  // the thumb follows the pointer; the value changes when it is let go
        SendMessageW(bar, SBM_SETPOS, static_cast<WPARAM>(trackPos), TRUE);
        return;
    case SB_THUMBPOSITION:
        value = trackPos;
        break;
    default:
        return;
    }
    value = std::clamp(value, 0, 100);
    SendMessageW(bar, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
    if (value == shown) return;  // no change, no change event
    runEvent([&] { player_.userSeek(value); });
}

void PlayerWindow::onDrawItem(const DRAWITEMSTRUCT& d) {
    const std::size_t i = indexOf(static_cast<int>(d.CtlID));
    if (i >= std::size(kControls)) return;
    const ControlSpec& c = kControls[i];
    if (c.kind == Kind::ListBox) {
        drawListRow(d);
        return;
    }
    if (c.kind == Kind::Label) {
        // Transparent: the body under the label, then the text.
        POINT at{d.rcItem.left, d.rcItem.top};
        MapWindowPoints(d.hwndItem, window_, &at, 1);
        BitBlt(d.hDC, d.rcItem.left, d.rcItem.top, d.rcItem.right - d.rcItem.left, d.rcItem.bottom - d.rcItem.top,
               backDc_.get(), at.x, at.y, SRCCOPY);
        wchar_t text[64] = {};
        GetWindowTextW(d.hwndItem, text, static_cast<int>(std::size(text)));
        SetBkMode(d.hDC, TRANSPARENT);
        SetTextColor(d.hDC, textColour());
        HGDIOBJ old = font_ ? SelectObject(d.hDC, font_.get()) : nullptr;
        drawFittingText(d.hDC, d.rcItem, text);
        if (old) SelectObject(d.hDC, old);
    }
}

void PlayerWindow::onPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    const RECT& r = ps.rcPaint;
    // The buttons go onto the body's copy, which they cover where they are: one copy to the screen.
    if (backDc_) {
        drawButtons(backDc_.get(), r);
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backDc_.get(), r.left, r.top, SRCCOPY);
    } else {
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        drawButtons(dc, r);
    }
    drawFocusFrame(dc);
    EndPaint(window_, &ps);
}

namespace {

unsigned buttonsOf(WPARAM keys) {
    unsigned buttons = 0;
    if (keys & MK_LBUTTON) buttons |= kLeftButton;
    if (keys & MK_RBUTTON) buttons |= kRightButton;
    if (keys & MK_MBUTTON) buttons |= kMiddleButton;
    return buttons;
}

}  // namespace

// The pointer where the message was made, relative to where the window is now: moves queued
// behind a move of the window then give the offset still to go, and the drag stays one to one.
POINT PlayerWindow::pointerNow() const {
    const DWORD at = GetMessagePos();
    RECT r{};
    GetWindowRect(window_, &r);
    // With the window at 100, a pointer at 160 gives 60; once the window has moved to 110, a
    // queued move at 170 gives 60 again. The macros keep the sign, so screens left of or above the
    // main one work.
    return POINT{GET_X_LPARAM(at) - r.left, GET_Y_LPARAM(at) - r.top};
}

void PlayerWindow::onMouseMove(WPARAM keys) {
    const POINT p = pointerNow();
    runEvent([&] { player_.mouseMove(buttonsOf(keys), p.x, p.y); }, false);
}

LRESULT PlayerWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_COMMAND:
        onCommand(LOWORD(wp), HIWORD(wp));
        return 0;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lp) == seekBar_.window()) onHScroll(LOWORD(wp), static_cast<short>(HIWORD(wp)));
        return 0;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lp) == listBar_.window()) onListScroll(LOWORD(wp));
        return 0;
    case WM_DRAWITEM:
        onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_MEASUREITEM:
        measureListRow(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        return TRUE;
    case WM_CTLCOLORLISTBOX: {
        if (highContrast_) return DefWindowProcW(window_, msg, wp, lp);
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    }
    case WM_MOUSEMOVE:
        if (!onButtonMouse(msg, lp)) onMouseMove(wp);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != window_) onCaptureLost();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        onBodyFocus(msg == WM_SETFOCUS);
        return 0;
    case WM_GETOBJECT:
        // The buttons are parts of the body: the system's object for it knows nothing of them.
        if (static_cast<LONG>(lp) == OBJID_CLIENT) {
            com_.enter();
            if (const LRESULT answer = answerGetObject(window_, wp, lp)) return answer;
        }
        return DefWindowProcW(window_, msg, wp, lp);
    case WM_LBUTTONDOWN: {
        if (onButtonMouse(msg, lp)) return 0;
        SetCapture(window_);  // the body keeps getting moves while the button is held
        const POINT p = pointerNow();
        runEvent([&] { player_.mouseDown(buttonsOf(wp), p.x, p.y); }, false);
        return 0;
    }
    case WM_APPCOMMAND:
        if (onAppCommand(GET_APPCOMMAND_LPARAM(lp))) return TRUE;
        return DefWindowProcW(window_, msg, wp, lp);
    case WM_HOTKEY:
        onHotKey(static_cast<int>(wp));
        return 0;
    case WM_DROPFILES:
        onDropFiles(reinterpret_cast<HDROP>(wp));
        return 0;
    case WM_COPYDATA:
        return onCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lp)) ? TRUE : FALSE;
    case TrayIcon::kCallbackMessage:
        onTrayNotify(LOWORD(lp));
        return 0;
    // Track ends arrive as messages, also while a dialog, a menu or a drag runs its own loop:
    // the list plays on under them.
    case MM_MCINOTIFY: {
        const MciNotice notice = wp == MCI_NOTIFY_SUCCESSFUL   ? MciNotice::Successful
                                 : wp == MCI_NOTIFY_SUPERSEDED ? MciNotice::Superseded
                                 : wp == MCI_NOTIFY_ABORTED    ? MciNotice::Aborted
                                                               : MciNotice::Failure;
        runEvent([&] { player_.mciNotice(notice, static_cast<std::uint32_t>(lp)); });
        return 0;
    }
    case kEngineNoticeMessage:
        if (static_cast<std::int32_t>(wp) == player_.state.engineHandle && (lp == 1 || lp == 2))
            runEvent([&] { player_.engineNotice(static_cast<EngineNotice>(lp)); });
        return 0;
    case kReplaceRowsMessage:
        replacePosted_ = false;
        replaceSomeRows();
        return 0;
    case kCloseFindMessage:
        if (findBox_ && GetFocus() != findBox_) closeFind();
        return 0;
    case kTagsMessage:
        onTagsWaiting();
        return 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wp) != listWindow()) return DefWindowProcW(window_, msg, wp, lp);
        onListContextMenu(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return 0;
    case WM_NOTIFY:
        return onListTipText(*reinterpret_cast<NMHDR*>(lp)) ? TRUE : DefWindowProcW(window_, msg, wp, lp);
    case kQueueNextMessage:
        queuePosted_ = false;
        runEvent([&] { player_.queueNext(); });
        return 0;
    case WM_SETTINGCHANGE:
        if (wp == SPI_SETHIGHCONTRAST) onColoursChanged();
        return DefWindowProcW(window_, msg, wp, lp);
    case WM_SYSCOLORCHANGE:
        onColoursChanged();
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The session ends: the same unload steps as a close by the system.
        if (wp) runEvent([&] { player_.unload(); }, false);
        return 0;
    case WM_LBUTTONUP:
        if (onButtonMouse(msg, lp)) return 0;
        if (GetCapture() == window_) ReleaseCapture();
        runEvent([&] { player_.mouseUp(kLeftButton); }, false);
        return 0;
    case WM_TIMER:
        if (wp == kStartTimer) {
            finishStartUp();
            return 0;
        }
        // Also inside an action's dialog: the clock and the bar go on under it.
        if (wp == kTickTimer) {
            loadEnginePending();
            runEvent([&] { player_.tick(); });
        } else if (wp == kFeederTimer) runEvent([&] { player_.meterTick(); }, false);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            // Give the focus back where it was when the window comes back, as dialogs do.
            HWND f = GetFocus();
            if (f && (f == window_ || IsChild(window_, f))) focus_ = f;  // the window itself: a button
        } else {
            runEvent([&] { player_.activate(); }, false);
            SetFocus(focus_ && IsWindow(focus_) ? focus_ : controls_[indexOf(kPlaylist)]);
        }
        return 0;
    case WM_MOVE: {
        // Moved by someone else: take the new place as ours.
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        if (x != std::lround(leftTwips_ / tppX_)) leftTwips_ = x * tppX_;
        if (y != std::lround(topTwips_ / tppY_)) topTwips_ = y * tppY_;
        return 0;
    }
    case WM_CLOSE:
        // Closed by the system: never cancelled.
        runEvent([&] { player_.unload(); }, false);
        ending_ = true;
        return 0;
    case WM_DESTROY:
        tray_.remove();
        unregisterMediaKeys();
        KillTimer(window_, kTickTimer);
        KillTimer(window_, kFeederTimer);
        PostQuitMessage(0);
        return 0;
    default:
        if (msg == TrayIcon::taskbarCreated()) tray_.readd();
        if (msg == describeMessage() && lp) return describe(window_, *reinterpret_cast<AccessibleFacts*>(lp)) ? TRUE : FALSE;
        return DefWindowProcW(window_, msg, wp, lp);
    }
}

// Reached through the shared window procedure (win32/window.hpp).
LRESULT PlayerWindow::windowMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT result = handle(msg, wp, lp);
    finishIfEnding();
    return result;
}

}  // namespace orvel::player::win32
