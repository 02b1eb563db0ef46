// The list's rows as the core shows them: titles filled in from the tag-reading thread, a row's
// text replaced in place, its full path as the tooltip, and its right-click menu.
#include "player_window.hpp"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "context_menu.hpp"
#include "win32/list_box.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

// The row at a point of the list's client area; -1 past its rows.
int rowAt(HWND list, LPARAM lp) {
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, lp);
    return HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
}

// The list's own timers (its drag-select scrolling) have small ids; the drag of chosen rows has
// its own, far from them.
constexpr UINT_PTR kDragScrollTimer = 0x4F52;
constexpr UINT kDragScrollMs = 60;

// Rows whose list box copy is replaced in one step: each replacement moves every row after it.
constexpr std::size_t kRowsPerStep = 64;

// What the user does to the list that may move its top row: keys, the wheel, a press or a drag
// of the selection past its edge (the list's own timer scrolls it then), a new size.
bool movesTop(UINT msg, WPARAM wp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_TIMER:
    case WM_SIZE:
    case WM_VSCROLL:
        return true;
    case WM_MOUSEMOVE:
        return (wp & MK_LBUTTON) != 0;
    default:
        return false;
    }
}

}  // namespace

HWND PlayerWindow::listWindow() const { return window_ ? GetDlgItem(window_, kPlaylist) : nullptr; }

// The rows draw from the core's texts at once; the list box's own copies (what LB_GETTEXT and
// the list's type-ahead read) are replaced a few at a time, each step behind the messages already
// waiting, so a list filling in with thousands of titles never keeps a sent message waiting.
void PlayerWindow::updateChangedRows(bool reset) {
    std::vector<int> rows = player_.takeChangedRows();
    if (reset) {
        rowsToReplace_.clear();  // every row was added afresh
        return;
    }
    if (rows.empty()) return;
    rowsToReplace_.insert(rowsToReplace_.end(), rows.begin(), rows.end());
    std::sort(rowsToReplace_.begin(), rowsToReplace_.end());
    rowsToReplace_.erase(std::unique(rowsToReplace_.begin(), rowsToReplace_.end()), rowsToReplace_.end());
    InvalidateRect(listWindow(), nullptr, FALSE);
    replaceSomeRows();
}

void PlayerWindow::replaceSomeRows() {
    if (rowsToReplace_.empty()) return;
    const orvel::win32::ListBox list(listWindow());
    const Controls& k = player_.controls;
    const int top = list.topIndex();
    const std::size_t n = std::min(rowsToReplace_.size(), kRowsPerStep);
    SendMessageW(list.window(), WM_SETREDRAW, FALSE, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const int row = rowsToReplace_[i];
        if (row < 0 || static_cast<std::size_t>(row) >= shownRows_ || static_cast<std::size_t>(row) >= k.rows.size())
            continue;
        const bool selected = list.isSelected(row);
        list.remove(row);
        list.insert(row, k.rows[static_cast<std::size_t>(row)]);
        if (selected) SendMessageW(list.window(), LB_SETSEL, TRUE, static_cast<LPARAM>(row));
    }
    rowsToReplace_.erase(rowsToReplace_.begin(), rowsToReplace_.begin() + static_cast<std::ptrdiff_t>(n));
    if (k.selectedRow >= 0) SendMessageW(list.window(), LB_SETCARETINDEX, static_cast<WPARAM>(k.selectedRow), TRUE);
    list.setTopIndex(top);
    SendMessageW(list.window(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list.window(), nullptr, FALSE);
    syncListBar();
    if (!rowsToReplace_.empty() && !replacePosted_ && window_)
        replacePosted_ = PostMessageW(window_, kReplaceRowsMessage, 0, 0) != FALSE;
}

// The chosen rows, the selected one holding the caret (what the keys and Play act on).
void PlayerWindow::showSelection() {
    HWND list = listWindow();
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    for (const int row : player_.list().selection()) SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(row));
    const int focus = player_.controls.selectedRow;
    if (focus >= 0) SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(focus), FALSE);
}

void PlayerWindow::selectShown(int row) {
    HWND list = listWindow();
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(row));
    SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
}

void PlayerWindow::onListSelChange() {
    HWND list = listWindow();
    const LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> rows(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (!rows.empty())
        rows.resize(static_cast<std::size_t>(std::max<LRESULT>(
            0, SendMessageW(list, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data())))));
    const int caret = static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
    runEvent([&] { player_.selectRows(std::move(rows), caret); }, false);
}

bool PlayerWindow::isEditKey(WPARAM key) const {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    return (key == VK_DELETE && !ctrl) || (ctrl && (key == VK_UP || key == VK_DOWN || key == 'Z'));
}

bool PlayerWindow::previewEditKey(const MSG& msg) {
    if (findBox_ && msg.hwnd == findBox_) return true;  // typed into the find box: no letter acts
    if (msg.wParam == 'F' && GetKeyState(VK_CONTROL) < 0) {
        openFind();
        return true;
    }
    if (msg.wParam == VK_F3 && msg.hwnd == listWindow()) {
        findNext();
        return true;
    }
    if (msg.hwnd != listWindow() || !isEditKey(msg.wParam)) return false;
    runEvent([&] { player_.editKey(static_cast<int>(msg.wParam), GetKeyState(VK_CONTROL) < 0); });
    return true;
}

// A press on a chosen row without Shift or Ctrl is held back: moved far enough it drags the
// chosen rows, let go where it was it is the click the list box would have had.
bool PlayerWindow::onListMouse(HWND list, UINT msg, WPARAM wp, LPARAM lp) {
    const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_LBUTTONDOWN: {
        if (wp & (MK_SHIFT | MK_CONTROL)) return false;
        const int row = rowAt(list, lp);
        if (row < 0 || !orvel::win32::ListBox(list).isSelected(row)) return false;
        pressPending_ = true;
        dragging_ = false;
        pressAt_ = at;
        SetFocus(list);
        SetCapture(list);
        return true;
    }
    case WM_MOUSEMOVE:
        if (!pressPending_) return false;
        if (!dragging_ && (std::abs(at.x - pressAt_.x) > GetSystemMetrics(SM_CXDRAG) ||
                           std::abs(at.y - pressAt_.y) > GetSystemMetrics(SM_CYDRAG))) {
            dragging_ = true;
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZENS)));
        }
        if (dragging_) {
            // Held above or below the rows, the list scrolls that way, a row a step, to reach a
            // place out of sight.
            dragAt_ = at;
            RECT client{};
            GetClientRect(list, &client);
            if (at.y < 0 || at.y >= client.bottom) SetTimer(list, kDragScrollTimer, kDragScrollMs, nullptr);
            else KillTimer(list, kDragScrollTimer);
        }
        return true;
    case WM_TIMER: {
        if (wp != kDragScrollTimer) return false;
        if (!dragging_) {
            KillTimer(list, kDragScrollTimer);
            return true;
        }
        scrollListTo(orvel::win32::ListBox(list).topIndex() + (dragAt_.y < 0 ? -1 : 1));
        return true;
    }
    case WM_LBUTTONUP: {
        if (!pressPending_) return false;
        const bool dragged = dragging_;
        pressPending_ = dragging_ = false;
        KillTimer(list, kDragScrollTimer);
        if (GetCapture() == list) ReleaseCapture();  // its WM_CAPTURECHANGED comes before this returns
        if (!dragged) {
            callBehind(list, WM_LBUTTONDOWN, wp | MK_LBUTTON, MAKELPARAM(pressAt_.x, pressAt_.y));
            callBehind(list, WM_LBUTTONUP, wp, lp);
            return true;
        }
        // Before the row under the pointer; below the last row, to the end.
        RECT client{};
        GetClientRect(list, &client);
        int place = rowAt(list, lp);
        if (place < 0 || at.y >= client.bottom) place = player_.list().size();
        if (at.y < 0) place = std::max(0, static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)) - 1);
        RECT r{};
        if (place < player_.list().size() &&
            SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(place), reinterpret_cast<LPARAM>(&r)) != LB_ERR &&
            at.y > (r.top + r.bottom) / 2)
            ++place;  // the lower half of a row: after it
        runEvent([&] { player_.moveSelectedTo(place); });
        return true;
    }
    case WM_CAPTURECHANGED:
        pressPending_ = dragging_ = false;
        KillTimer(list, kDragScrollTimer);
        return false;
    default:
        return false;
    }
}

// Not before the engine library is bound: binding it is the slow part of start-up, and the rows
// show their names until the titles come.
void PlayerWindow::askTags() {
    if (enginePending_ || !window_) return;
    bool forget = false;
    std::vector<Player::TagAsk> asks = player_.takeTagAsks(forget);
    if (!tags_) {
        if (asks.empty()) return;
        tags_ = std::make_unique<TagReader>(window_, kTagsMessage, DralvexEngine::readTagsExport());
    }
    if (forget) tags_->clear();
    if (asks.empty()) return;
    std::vector<TagReader::Request> requests;
    requests.reserve(asks.size());
    for (Player::TagAsk& a : asks) requests.push_back({a.id, std::move(a.path)});
    tags_->request(std::move(requests));
}

void PlayerWindow::onTagsWaiting() {
    if (!tags_) return;
    std::vector<TagReader::Answer> answers = tags_->takeAnswers();
    runEvent(
        [&] {
            for (TagReader::Answer& a : answers)
                if (a.read) player_.tagsRead(a.id, std::move(a.title), std::move(a.artist), a.lengthMs);
        },
        false);
}

// The list's tooltip names the row under the pointer by its full path; moving to another row
// takes the old tip down, so the next one asks again.
bool PlayerWindow::listFront(void* data, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer) {
    auto* self = static_cast<PlayerWindow*>(data);
    answer = 0;
    if ((msg == WM_KEYDOWN && self->isEditKey(wp)) || (msg == WM_CHAR && wp == 0x1A)) return true;  // the edit's
    if (self->onListMouse(w, msg, wp, lp)) return true;
    if (msg == WM_MOUSEMOVE && self->tooltip_) {
        const LRESULT hit = SendMessageW(w, LB_ITEMFROMPOINT, 0, lp);
        const int row = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
        if (row != self->tipRow_) {
            self->tipRow_ = row;
            SendMessageW(self->tooltip_, TTM_POP, 0, 0);
        }
    }
    // Then what a reader is told of the list, then the list box itself.
    if (accessFront(data, w, msg, wp, lp, answer)) return true;
    answer = callBehind(w, msg, wp, lp);
    if (movesTop(msg, wp)) self->syncListBar();
    return true;
}

void PlayerWindow::attachListTip() {
    if (HWND list = listWindow()) putInFront(list, FrontProc{listFront, this});
}

void PlayerWindow::bareList(bool bare) {
    HWND list = listWindow();
    if (!list) return;
    // The tooltip watches the list through a subclass of its own.
    const bool tipped = started_ && tooltip_;
    if (bare) {
        if (tipped) {
            TTTOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.hwnd = window_;
            ti.uId = reinterpret_cast<UINT_PTR>(list);
            SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        }
        stepAside(list, true);
        return;
    }
    stepAside(list, false);
    if (tipped) addListTip();
}

// With the other tooltips, after the first paint.
void PlayerWindow::addListTip() {
    HWND list = listWindow();
    if (!list || !tooltip_) return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = window_;
    ti.uId = reinterpret_cast<UINT_PTR>(list);
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);  // long paths wrap
}

bool PlayerWindow::onListTipText(NMHDR& header) {
    if (header.code != TTN_GETDISPINFOW || header.idFrom != reinterpret_cast<UINT_PTR>(listWindow())) return false;
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    const auto& paths = player_.state.playlistPaths;
    tipText_.clear();
    if (tipRow_ >= 0 && static_cast<std::size_t>(tipRow_) < paths.size())
        tipText_ = orvel::win32::widen(paths[static_cast<std::size_t>(tipRow_)]);
    info.lpszText = tipText_.data();
    return true;
}

void PlayerWindow::onListContextMenu(POINT screen) {
    HWND list = listWindow();
    if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the selected row
        RECT r{};
        const int row = player_.controls.selectedRow;
        if (row < 0 ||
            SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            GetClientRect(list, &r);
        screen = POINT{r.left + 8, r.bottom};
        ClientToScreen(list, &screen);
    } else {
        // A right-click on a row outside the selection selects it first, as a left click would.
        POINT at = screen;
        ScreenToClient(list, &at);
        const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
        const int row = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
        if (row >= 0 && !orvel::win32::ListBox(list).isSelected(row)) {
            selectShown(row);
            runEvent([&] { player_.selectRow(row); }, false);
        }
    }
    const int chosen = showListMenu(window_, screen, {player_.controls.selectedRow >= 0, player_.showsFileNames()});
    loadEnginePending();
    switch (chosen) {
    case kMenuPlay:
        runEvent([&] { player_.play(); });
        break;
    case kMenuNames:
        runEvent([&] { player_.showFileNames(!player_.showsFileNames()); });
        break;
    case kMenuFolder:
        openContainingFolder();
        break;
    case kMenuRemove:
        runEvent([&] { player_.removeSelected(); });
        break;
    case kMenuMoveUp:
        runEvent([&] { player_.moveSelected(-1); });
        break;
    case kMenuMoveDown:
        runEvent([&] { player_.moveSelected(1); });
        break;
    default:
        break;
    }
}

// The folder shown with the file chosen in it. The path goes to the folder window as one quoted
// argument: a name with spaces or commas stays one name (no path holds a quote).
void PlayerWindow::openContainingFolder() {
    const int row = player_.controls.selectedRow;
    const auto& paths = player_.state.playlistPaths;
    if (row < 0 || static_cast<std::size_t>(row) >= paths.size()) return;
    const std::wstring path = orvel::win32::widen(paths[static_cast<std::size_t>(row)]);
    if (path.empty() || path.find(L'"') != std::wstring::npos) return;
    const std::wstring arguments = L"/select,\"" + path + L"\"";
    ShellExecuteW(window_, nullptr, L"explorer.exe", arguments.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace orvel::player::win32
