// The list's rows as the core shows them: titles filled in from the tag-reading thread, a row's
// text replaced in place, its full path as the tooltip, and its right-click menu.
#include "player_window.hpp"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "context_menu.hpp"
#include "win32/list_box.hpp"
#include "win32/wide.hpp"

namespace orvel::player::win32 {
namespace {

// Past this many rows changed at once the list is filled afresh: replacing each row moves every
// row after it.
constexpr std::size_t kMostRowsReplaced = 256;

}  // namespace

HWND PlayerWindow::listWindow() const { return window_ ? GetDlgItem(window_, kPlaylist) : nullptr; }

void PlayerWindow::updateChangedRows(bool reset) {
    const std::vector<int> rows = player_.takeChangedRows();
    if (reset || rows.empty()) return;
    const orvel::win32::ListBox list(listWindow());
    const Controls& k = player_.controls;
    const int top = list.topIndex();
    SendMessageW(list.window(), WM_SETREDRAW, FALSE, 0);
    if (rows.size() > kMostRowsReplaced) {
        list.clear();
        std::size_t bytes = 0;
        for (const std::string& row : k.rows) bytes += (row.size() + 1) * sizeof(wchar_t);
        list.reserve(k.rows.size(), bytes);
        for (shownRows_ = 0; shownRows_ < k.rows.size(); ++shownRows_) list.add(k.rows[shownRows_]);
        showSelection();
    } else {
        for (const int row : rows) {
            if (row < 0 || static_cast<std::size_t>(row) >= shownRows_) continue;
            const bool selected = list.isSelected(row);
            list.remove(row);
            list.insert(row, k.rows[static_cast<std::size_t>(row)]);
            if (selected) selectShown(row);
        }
    }
    list.setTopIndex(top);
    SendMessageW(list.window(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list.window(), nullptr, TRUE);
}

void PlayerWindow::showSelection() { orvel::win32::ListBox(listWindow()).select(player_.controls.selectedRow); }

void PlayerWindow::selectShown(int row) { orvel::win32::ListBox(listWindow()).select(row); }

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
LRESULT CALLBACK PlayerWindow::listSubclass(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<PlayerWindow*>(data);
    if (msg == WM_MOUSEMOVE && self->tooltip_) {
        const LRESULT hit = SendMessageW(w, LB_ITEMFROMPOINT, 0, lp);
        const int row = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
        if (row != self->tipRow_) {
            self->tipRow_ = row;
            SendMessageW(self->tooltip_, TTM_POP, 0, 0);
        }
    } else if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(w, listSubclass, 1);
    }
    return DefSubclassProc(w, msg, wp, lp);
}

void PlayerWindow::attachListTip() {
    HWND list = listWindow();
    if (!list) return;
    addTooltip(list, LPSTR_TEXTCALLBACKW);
    SetWindowSubclass(list, listSubclass, 1, reinterpret_cast<DWORD_PTR>(this));
    if (tooltip_) SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);  // long paths wrap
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
        if (row < 0 || SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) ==
                           LB_ERR)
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
    const int chosen =
        showListMenu(window_, screen, {player_.controls.selectedRow >= 0, player_.showsFileNames()});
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
