// The player: its state record, the state of its controls, and one member per event the window
// forwards. Single-threaded: every call runs on the window's thread, one after the other.
#pragma once

#include "dialogs.hpp"
#include "drawing.hpp"
#include "kept_state.hpp"
#include "list_edit.hpp"
#include "m3u.hpp"
#include "media.hpp"
#include "playback.hpp"
#include "ports.hpp"
#include "random.hpp"

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace orvel::player {

// Rows a playlist may hold: far beyond any list a person keeps, yet a bound on what a file of
// short lines can make the list box hold. Entries past it are counted and the user told.
inline constexpr std::size_t kMaxPlaylistEntries = 200000;
// A playlist file larger than this is treated as one that cannot be opened.
inline constexpr std::size_t kMaxPlaylistFileBytes = 64u * 1024 * 1024;

inline constexpr const char* kInitialTime = "00:00:00";
// Shown in the time display for a moment when an entry cannot be played.
inline constexpr const char* kCannotPlayText = "Can't play";
inline constexpr int kMessageTicks = 3;

// Elapsed time as the time display shows it: hours, minutes, seconds, two digits each at least.
std::string formatPlayTime(std::int64_t milliseconds);

// Whether a file's extension is one the open dialog's sound filter offers (playlists aside):
// what a dropped folder contributes.
bool isSoundFile(const std::string& path);
// ".m3u" or ".m3u8", in any case.
bool isPlaylistFile(const std::string& path);

struct PlayerState {
    bool shuffle = false;           // the random switch: Forward picks a row at random
    std::int32_t engineHandle = 0;  // the engine library's one handle, 0 until it is made
    // One path per row, always as many as rows.
    std::vector<std::string> playlistPaths;
    // The level meter's ring of recent levels and where the next one goes.
    std::array<std::int32_t, 101> levels{};
    std::int16_t levelsPosition = 0;
    // Where a drag of the window's body took hold, in twips; 0 when no drag is under way.
    std::int16_t dragX = 0;
    std::int16_t dragY = 0;
    std::intptr_t parentWindow = 0;  // the window's parent when it was last activated
};

// What the window shows; the shell draws it as it stands.
struct Controls {
    std::vector<std::string> rows;  // `playlist` list box, in order
    int selectedRow = -1;           // -1: none
    int seekValue = 0;              // `pos`, 0 to 100
    std::string timeText = kInitialTime;
    bool randomChecked = false;  // `Check1`
    PixelBuffer analyser;
    PixelBuffer out;
};

// What changed since the shell last asked (see Player::takeChanges).
enum Change : unsigned {
    kRowsReset = 1u << 0,  // the list was emptied (rows may have been added after)
    kRowsAdded = 1u << 1,  // rows were appended after those the shell holds
    kSelection = 1u << 2,
    kSeekBar = 1u << 3,
    kTimeText = 1u << 4,
    kMeters = 1u << 5,
    kRandomCheck = 1u << 6,
    // What should follow the current track has changed: the shell calls queueNext soon, after the
    // notices already on their way (see queueNext).
    kQueueNext = 1u << 7,
    // Rows kept their places but some show other text now (Player::takeChangedRows names them).
    kRowsChanged = 1u << 8,
};

// How an MCI notice ended the command that asked for it.
enum class MciNotice { Successful, Superseded, Aborted, Failure };
// What the engine library tells of the handle: a track heard to its end with nothing after it,
// or the queued track taking over without a gap.
enum class EngineNotice { Ended = 1, NextStarted = 2 };

// Buttons held during a mouse event, as a bit set.
enum MouseButton : unsigned { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

class Player {
public:
    explicit Player(const Ports& ports);

    PlayerState state;
    Controls controls;

    // The Change bits raised since the last call; clears them.
    unsigned takeChanges();

    // Window life.
    void load();
    // The two halves of load: the shell may show the window between them, since readying the
    // engine library is the slow part of start-up and nothing needs it before the first event.
    void loadWindow();
    void loadEngine();
    void activate();
    void unload();       // closed by the system: stop MCI, shut the engine down, end
    void closeButton();  // `Command3`: Stop, then end (the engine is not shut down)

    // Keys and dragging. Mouse positions are in pixels within the window.
    void keyDown(int keyCode);
    void mouseDown(unsigned buttons, int x, int y);  // a press on the body anchors the drag there
    void mouseMove(unsigned buttons, int x, int y);
    void mouseUp(unsigned buttons);

    // Buttons and controls.
    void play();                      // `play`: the selected row when it is not the current file
    void playPause();                 // the media keys' play/pause: pauses what sounds, else resumes or plays
    void pause();                     // `Command5`
    void stop();                      // `Command2`
    void back();                      // `Command4`
    void forward();                   // `Command6`
    void open();                      // `Command1`
    void newPlaylist();               // `Command7`
    void savePlaylist();              // `Command8`
    void randomSwitch(bool checked);  // `Check1`
    void selectRow(int row);          // a click in the list selects without playing
    void listDoubleClick();
    void listEnter();  // Enter on the list plays the selected row
    // Selects and plays the row, or the first after it that can play; stops after one pass.
    void startList(int row);
    void userSeek(int value);  // the user moved `pos`
    void tick();               // every 1000 ms: the clock, the seek bar, and an end nobody told
    // The end of an MCI play that asked for a notice; `device` is the id it carries.
    void mciNotice(MciNotice notice, std::uint32_t device);
    void engineNotice(EngineNotice notice);
    // Hands the engine the row Forward would take, so that it follows without a gap; clears the
    // engine's queue where nothing can follow so. The shell runs it after the kQueueNext change,
    // behind any notice already posted, so that a notice about the old queue never meets the new.
    void queueNext();
    // Feeds the level meter from the engine; the shell may call it as often as it likes.
    void meterTick();
    // Whether meterTick is worth calling often now: while an engine-format file is started or the
    // engine sounds, and the library can tell its level. Stopped, the player stays idle.
    bool wantsLevelFeed();

    PlayState playState() const { return playState_; }
    // The file Play, Pause and the tick act on; empty before anything was current.
    const std::string& currentFile() const;

    // Replaces the list by the file's entries; a file that cannot be read leaves the list as it
    // was and says so in a box.
    void openWinampPlaylist(const std::string& file);
    // Appends the files in order (each made absolute), then selects and plays the first of them.
    void addFiles(const std::vector<std::string>& paths);
    // `orvel3.exe file`: a playlist is loaded and the list started from its first row; any other
    // file becomes a row like any other: selected, played, and saved with the list.
    void openFromCommandLine(const std::string& file);
    // The file a second start handed over: a playlist replaces the list without playing; any
    // other file is added and played.
    void openHandedOver(const std::string& file);
    // What was dropped on the window: files as they are, a folder's sound files in name order, a
    // playlist's entries; all appended, the first played.
    void dropFiles(const std::vector<std::string>& paths);
    // False when the file could not be written, or the user would not replace the file a
    // shortened list came from; the old file is then untouched.
    bool saveWinampPlaylist(const std::string& path);
    void showLevel(std::int32_t level);

    // Titles (titles.cpp). The entries whose tags are still to be read, in list order, since the
    // last call; `forget` is set when the list was replaced since, so earlier asks name no entry.
    struct TagAsk {
        ListEdit::Id id;
        std::string path;
    };
    std::vector<TagAsk> takeTagAsks(bool& forget);
    // What was read of an entry's file; an entry gone since is no matter. Raises kRowsChanged
    // when its row now shows other text.
    void tagsRead(ListEdit::Id id, std::string title, std::string artist, std::int32_t lengthMs);
    // The rows raised with kRowsChanged since the last call, each once.
    std::vector<int> takeChangedRows();
    // The list shows file names instead of titles; every row changes.
    void showFileNames(bool names);
    bool showsFileNames() const { return fileNames_; }
    // What plays, as its row shows it; the file name where its row has gone; empty when nothing
    // is current.
    std::string nowPlaying() const;
    const ListEdit& list() const { return list_; }
    // The row of what plays or is paused; -1 when nothing does or its row has gone.
    int playingRow() const;

    // Editing (editing.cpp). The rows chosen in a list that takes several; `focus` is the row the
    // keys and Play act on (the selected row), -1 for the first chosen.
    void selectRows(std::vector<int> rows, int focus);
    // Each answers false, and changes nothing, when there is nothing to do. What plays goes on
    // through every edit; a removed one advances to the entry that followed it.
    bool removeSelected();
    bool moveSelected(int step);     // -1 up, +1 down, the chosen rows as a block
    bool moveSelectedTo(int place);  // before the row at `place` as the list stands (size: the end)
    bool undo();                     // the last removal, move or New playlist
    // Delete, Ctrl+Up, Ctrl+Down and Ctrl+Z; false, nothing done, for any other key.
    bool editKey(int keyCode, bool ctrl);

    // Finding (titles.cpp): selects the first row whose shown text holds `typed`, ignoring case;
    // with `next` (F3), the first after the row found last, going round. The row, or -1 (the
    // selection is then left as it is).
    int findRow(const std::string& typed, bool next);

    // A click on the time display: it switches between the time played and the time left.
    void timeClick();
    bool showsRemaining() const { return remaining_; }
    // The notification area's tip: what plays, or the file that could not be played while the
    // time display says so.
    std::string trayText() const;

    // Coming back (coming_back.cpp). With a path set, every way out (the close button, unload)
    // first keeps the state there; an empty path keeps nothing.
    void setKeptStatePath(std::string path) { keptPath_ = std::move(path); }
    // The list, its current row paused at its place, shuffle and the window's place as they stand.
    KeptState keptState();
    // Writes keptState() to the path; false when there is none or it could not be written.
    bool keepState();
    // A start without a file: the kept state back, if the path holds one this player wrote; a
    // missing, foreign or damaged file leaves the player as it is (the next keepState replaces it).
    bool restoreKeptState();
    // The list replaced by the kept one, its current row selected and paused at its place: Play
    // goes on from there. Files that are gone stay rows.
    void restore(const KeptState& kept);

private:
    void setSeekBar(std::int64_t value);
    void seekChanged();
    // Makes `file` current, on its back-end, not started: a pause ends with it.
    void setCurrent(const std::string& file);
    Playback& current();
    // The Play action on the current file; false when the file could not be started.
    bool playCurrent();
    bool resume();
    // Both back-ends fall silent, whichever played; a file opened ahead that is now current stays.
    void silenceBoth();
    // Every MCI device falls silent and closes, the one opened ahead too.
    void stopMci();
    void dropPrepared();
    const std::string& spareAlias() const;
    void trackEnded();
    // The row Forward takes after `row`, std::nullopt when there is none.
    std::optional<int> rowAfter(int row);
    void dropQueue();
    void playRow(int row);
    void playStepping(int row, int home);
    void cannotPlay();
    void showElapsed();
    // The time display's text for a place in the current file: elapsed, or what is left.
    std::string timeText(std::int64_t elapsedMs);
    void endMessage();
    void clearMeters();
    void setTimeText(const std::string& text);
    bool soundsNow();
    void playPath(const std::string& path);
    void clearRows();
    bool addEntry(std::string path, std::string info = {});
    // The list replaced by `entries` (at most kMaxPlaylistEntries of them), nothing selected.
    void replaceList(std::vector<ListEntry> entries);
    // The rows, paths and selection made again from the list after an edit.
    void mirrorList();
    // Makes the row's file current as setCurrent does, and its entry the one that plays.
    void setCurrentRow(int row);
    std::string absolute(const std::string& path);
    // The playlist file's text in UTF-8, a view into `bytes` or `converted`; std::nullopt (and
    // the user told why) when it cannot be read.
    std::optional<std::string_view> readPlaylistText(const std::string& file, std::string& bytes,
                                                     std::string& converted);
    // The files to add for what was chosen or dropped: a playlist's entries in its place.
    void appendExpanded(const std::string& path, std::vector<M3uEntry>& out);
    void addEntries(std::vector<M3uEntry> entries, bool start);
    void startOpened(const std::string& path);
    void raise(unsigned change) { changes_ |= change; }

    Ports ports_;
    RandomSeries random_;
    unsigned changes_ = 0;
    std::unique_ptr<Playback> playback_;  // the current file; null before anything was current
    PlayState playState_ = PlayState::Stopped;
    bool programMovedBar_ = false;  // the next change of the bar is the program's, not the user's
    int messageTicks_ = 0;          // ticks the cannot-play text stays
    std::string failedFile_;        // the file it is about
    bool remaining_ = false;        // the time display shows the time left
    std::int64_t knownLengthMs_ = -1;  // the current file's length as last told (a pause closes MCI's device)
    // What the engine holds to follow the current track, as it was handed over; empty: nothing.
    std::string queuedFile_;
    int queuedRow_ = -1;
    // The next MCI file opened ahead under the spare alias while the current one plays, and its row.
    std::unique_ptr<Playback> prepared_;
    int preparedRow_ = -1;
    std::string mciAlias_{kDeviceAlias};  // where the current MCI file plays or a fresh one opens
    bool spareOpen_ = false;              // the spare alias may hold a device
    bool adopted_ = false;                // the current file is the one opened ahead, not started yet
    // The entries behind the rows, each with its identity: `controls.rows` and
    // `state.playlistPaths` follow it row for row.
    ListEdit list_;
    bool fileNames_ = false;
    // An edit moved the selection, not the user: the advance goes on from what plays.
    bool advanceFromPlaying_ = false;
    int foundRow_ = -1;  // the row the last find selected
    std::vector<int> changedRows_;
    std::vector<TagAsk> tagAsks_;
    bool tagsForget_ = false;
    // The playlist file the list came from without all of its entries: Save asks before
    // writing the shorter list over it.
    std::string shortenedSource_;
    std::size_t shortenedBy_ = 0;
    std::string keptPath_;
    // Where a restored current file was left, for the engine's playback made once the library is
    // ready (the handle is not known before).
    bool held_ = false;
    std::int32_t heldMs_ = 0;
    int heldPercent_ = 0;
};

}  // namespace orvel::player
