// The player window: draws the core's state and forwards the real events to it; it holds no
// rule of its own. It is also the core's window port (twips, moving, parent, ending).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <array>
#include <memory>
#include <string>

#include "accessibility.hpp"
#include "front_proc.hpp"
#include "drawn_buttons.hpp"
#include "layout.hpp"
#include "picture_area.hpp"
#include "skin_scroll_bar.hpp"
#include "player.hpp"
#include "system_ports.hpp"
#include "tag_reader.hpp"
#include "tray_icon.hpp"
#include "win32/unique_handle.hpp"
#include "win32/window.hpp"

namespace orvel::player::win32 {

class PlayerWindow final : public WindowPort, orvel::win32::Window<PlayerWindow> {
public:
    explicit PlayerWindow(HINSTANCE instance);
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    // Creates the window and its controls, runs start-up, and shows it centred. With
    // `deferEngine` the engine library is readied just after the first paint. With `comeBack`
    // the state kept at the last end is brought back before the window shows.
    bool create(int showCommand, bool deferEngine = false, bool comeBack = false);
    // `orvel3.exe file`: an m3u file is loaded and its first entry played, any other file played.
    void openFromCommandLine(const std::string& file);
    // Key preview: called for every key press meant for the window or one of its controls,
    // before the control gets it. True when the window used the key up: it goes no further.
    bool previewKey(const MSG& msg);
    HWND handle() const { return window_; }

    // WindowPort
    double twipsPerPixelX() override { return tppX_; }
    double twipsPerPixelY() override { return tppY_; }
    void moveByTwips(double dxTwips, double dyTwips) override;
    std::optional<std::intptr_t> getParent() override;
    bool setParent(std::intptr_t parent) override;
    void endProgram() override { ending_ = true; }
    std::optional<std::pair<int, int>> windowPlace() override;
    void placeWindow(int x, int y) override;

    // What the media keys, the hot keys and the tray menu ask for.
    enum class Media { PlayPause, Play, Pause, Stop, Next, Previous };

private:
    friend Window;
    void bound(HWND w) { window_ = w; }
    void unbound() { window_ = nullptr; }
    LRESULT windowMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

    bool createControls();
    void addTooltips();
    void finishStartUp();
    RECT pixels(int left, int top, int width, int height) const;
    void composeBackBuffer();

    void onCommand(int id, int code);
    void onHScroll(int code, int trackPos);
    void onDrawItem(const DRAWITEMSTRUCT& d);
    void onPaint();
    POINT pointerNow() const;
    void onMouseMove(WPARAM keys);

    // The buttons, drawn on the body (body_buttons.cpp).
    void placeButtons();
    RECT buttonRect(std::size_t i) const;
    void drawButtons(HDC dc, const RECT& area) const;
    void invalidateButton(std::size_t i) const;
    bool buttonFocused() const;  // one of them has the keyboard focus
    long partNumber(std::size_t i) const;
    void focusButton(std::size_t i);
    void onBodyFocus(bool gained);
    bool onButtonMouse(UINT msg, LPARAM lp);  // true when a button's press took the message
    void onCaptureLost();
    // Each button's tooltip tool added (TTM_ADDTOOLW), or moved to its place (TTM_NEWTOOLRECTW).
    void sendButtonTips(UINT message);

    // DPI (player_window_dpi.cpp).
    void setDpi(UINT dpi);
    SIZE pictureSize() const;
    void loadIcon(std::size_t i, const RECT& r);
    void onDpiChanged(UINT dpi, const RECT& suggested);

    // From outside the controls (player_window_events.cpp).
    void media(Media action);
    bool onAppCommand(int command);
    void registerMediaKeys();
    void unregisterMediaKeys();
    void onHotKey(int id);
    void onDropFiles(HDROP drop);
    bool onCopyData(const COPYDATASTRUCT& data);
    void onTrayNotify(UINT mouseMessage);
    void bringToFront();
    void syncTray();

    // Keyboard and screen readers (focus_ring.cpp): names and answers for every control, the
    // ring Tab walks, the focus mark, and hiding to the notification area.
    void prepareAccess();
    bool onFocusKey(const MSG& msg);
    std::size_t controlOf(HWND w) const;  // std::size(kControls): none of the layout's
    void moveFocus(bool backward);
    void drawFocusFrame(HDC dc) const;
    void invalidateFocusFrame(HWND control) const;
    RECT framePlace(HWND control) const;
    bool describe(HWND control, AccessibleFacts& facts) const;
    // In front of every control's own procedure (front_proc.hpp): focus marks and readers' answers.
    static bool accessFront(void* self, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer);
    void onTrayClick();
    bool inFront() const;
    // High contrast (high_contrast.cpp): the skin, or the user's system colours.
    void readHighContrast();
    void onColoursChanged();
    COLORREF textColour() const;
    // The list's rows, titles, tooltip and menu (playlist_view.cpp).
    HWND listWindow() const;
    // The list's own scroll bar, a skinned one beside it where the system's would be: set from the
    // list (rows, rows shown, top row) after whatever may move it, and moving it.
    int listBarWidth() const;
    void placeList(const RECT& both);  // the list and its bar in the layout's place for the list
    void syncListBar();
    void onListScroll(int code);
    void scrollListTo(int top);  // the list's top row, kept within its rows, and the bar with it
    void updateChangedRows(bool reset);
    void replaceSomeRows();
    static constexpr UINT kReplaceRowsMessage = WM_APP + 6;
    void showSelection();
    void selectShown(int row);
    void askTags();
    void onTagsWaiting();
    static bool listFront(void* self, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer);
    void attachListTip();  // the list's keys, drag and tip rows
    // Sets the procedures in front of the list (its keys and tip, its accessible answers) and the
    // tooltip's watch on it aside while many rows go in, and back: under Wine every message through
    // a subclass chain costs it, and 10,000 rows sent one by one took 2 s through it against 0.3 s.
    void bareList(bool bare);
    void addListTip();
    bool onListTipText(NMHDR& header);
    void onListContextMenu(POINT screen);
    void openContainingFolder();
    void onListSelChange();
    // Rows drawn by the window (list_rows.cpp): the selection highlighted, what plays marked.
    int listRowHeight() const;
    void measureListRow(MEASUREITEMSTRUCT& m) const;
    void drawListRow(const DRAWITEMSTRUCT& d);
    void markPlaying();
    // Centred in `r` in the window's font, made smaller where the text would not fit (time_label.cpp).
    void drawFittingText(HDC dc, const RECT& r, const wchar_t* text);
    // Delete, Ctrl+Up, Ctrl+Down, Ctrl+Z on the list: the edit's, and the list box never sees them.
    bool previewEditKey(const MSG& msg);
    bool isEditKey(WPARAM key) const;
    // A drag of the chosen rows to a new place (from the list's own mouse messages).
    bool onListMouse(HWND list, UINT msg, WPARAM wp, LPARAM lp);
    // The list's find box (find_box.cpp).
    static constexpr int kFindBox = 120;
    static constexpr UINT kCloseFindMessage = WM_APP + 5;
    void openFind();
    void closeFind();
    std::string findText() const;
    void onFindCommand(int code);
    void findNext();
    static bool findFront(void* self, HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& answer);
    // The tag reader's answers are waiting (posted by its thread).
    static constexpr UINT kTagsMessage = WM_APP + 4;

    // Runs one core event, then draws what it changed and ends the program if it asked to.
    template <typename Event>
    void runEvent(Event&& event, bool checkFeeder = true) {
        event();
        sync(checkFeeder);
    }
    void sync(bool checkFeeder);
    void loadEnginePending();
    void finishIfEnding();
    void updateFeeder();

    HINSTANCE instance_;
    HWND window_ = nullptr;
    UINT dpi_ = 96;
    double tppX_ = 15.0, tppY_ = 15.0;
    double leftTwips_ = 0, topTwips_ = 0;  // kept with fractions, so slow drags add up
    bool ending_ = false;
    bool destroying_ = false;
    bool feeding_ = false;
    bool enginePending_ = false;
    bool queuePosted_ = false;  // a request to queue the next row is on its way
    // The rest of start-up, after the first paint, has run.
    bool started_ = false;
    std::size_t shownRows_ = 0;

    SystemMci mci_;
    DralvexEngine engine_;
    SystemDialogs dialogs_;
    SystemKernel kernel_;
    SystemFiles files_;
    Player player_;

    std::array<HWND, std::size(kControls)> controls_{};  // none for the buttons, drawn on the body
    std::array<ButtonPlace, std::size(kControls)> buttonPlaces_{};  // empty for the controls with windows
    ButtonPress press_;
    std::size_t focusedButton_ = std::size(kControls);  // the button that has the focus while the body has it
    std::array<orvel::win32::UniqueIcon, std::size(kControls)> icons_{};
    std::array<int, std::size(kControls)> iconSizes_{};
    PictureArea analyser_, out_;
    SkinScrollBar seekBar_, listBar_;
    struct ListBarShown {
        int rows = -1, page = -1, top = -1;
        bool operator==(const ListBarShown&) const = default;
    } listBarShown_;  // what the list's bar was last given
    HWND tooltip_ = nullptr;
    HWND focus_ = nullptr;  // the control that had the focus when the window was last deactivated
    orvel::win32::UniqueGdiObject font_;
    orvel::win32::UniqueGdiObject backBitmap_;
    orvel::win32::UniqueDc backDc_;              // black, with the skin over it: what the body shows
    SIZE client_{};

    TrayIcon tray_;
    std::string trayFile_;  // what the tray's tooltip shows
    std::array<bool, 4> hotKeys_{};
    bool focusCues_ = false;     // the keyboard has moved the focus: the focused control shows a mark
    bool highContrast_ = false;  // drawn in system colours, without the skin
    ComApartment com_;           // for the accessible objects the window hands out
    std::unique_ptr<TagReader> tags_;  // made when the first entries want their tags read
    int tipRow_ = -1;                  // the row the list's tooltip names
    std::wstring tipText_;             // the tooltip's text while it shows
    // A press on a chosen row waits to see whether it becomes a drag; `dragging_` once it moved.
    bool pressPending_ = false, dragging_ = false;
    POINT pressAt_{};
    POINT dragAt_{};  // where the drag was last seen: above or below the list, it scrolls there
    int markedRow_ = -1;  // the row drawn as what plays
    HWND findBox_ = nullptr;
    std::vector<int> rowsToReplace_;  // rows whose list box copy still shows the old text
    bool replacePosted_ = false;
};

}  // namespace orvel::player::win32
