// The player: its state record, the state of its controls, and one member per event the window
// forwards. Single-threaded: every call runs on the window's thread, one after the other.
#pragma once

#include "dialogs.hpp"
#include "drawing.hpp"
#include "m3u.hpp"
#include "ports.hpp"
#include "random.hpp"

#include <array>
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
    std::int16_t levelsPosition = 0;
    bool bIgnore = false;
    bool bRandom = false;
    std::int32_t clist = 0;  // 32 bits: the list holds more than 32,767 entries
    std::string currentMp3;
    std::int16_t mp3x = 0;
    std::int16_t mp3y = 0;
    std::int16_t modTime = 0;
    bool modPlaying = false;
    bool orvelIsPaused = false;
    std::int32_t bkgDevice = 0;
    std::array<std::int32_t, 101> levels{};
    // One path per row, always as many as rows.
    std::vector<std::string> playlistPaths;
    std::int32_t pausedPosition = 0;
    std::string pausedFile;
    std::intptr_t parentHwnd = 0;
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
};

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
    void tick();               // `Timer1`, every 1000 ms
    // Feeds the level meter from the engine; the shell may call it as often as it likes.
    void meterTick();
    // Whether meterTick is worth calling often now: while an engine-format file is started or the
    // engine sounds, and the library can tell its level. Stopped, the player stays idle.
    bool wantsLevelFeed();

    // Operations of the window.
    void playSong(const std::string& file);
    void stopMusic();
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
    void showPosition(std::int32_t percent);
    void showPlayTime(std::int32_t ignored, const std::string& text);
    void showLevel(std::int32_t level);

    const ColorChooser& colors() const { return colors_; }

private:
    void handleError() {}
    void setSeekBar(std::int64_t value);
    void seekChanged();
    // The Play action on `currentMp3`; false when the file could not be started.
    bool playCurrent();
    bool resume();
    void playRow(int row);
    void playStepping(int row, int home);
    void cannotPlay();
    void showElapsed();
    void setTimeText(const std::string& text);
    bool soundsNow();
    void playPath(const std::string& path);
    void clearRows();
    bool addEntry(std::string path, std::string row, std::string info = {});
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
    ColorChooser colors_;
    unsigned changes_ = 0;
    bool mciArmed_ = false;               // an MCI file was started: its end advances the playlist
    int messageTicks_ = 0;                // ticks the cannot-play text stays
    std::int32_t engineSeconds_ = 0;      // the engine's time where the library cannot tell it
    std::vector<std::string> entryInfo_;  // each entry's "#EXTINF" line, beside `playlistPaths`
    // The playlist file the list came from without all of its entries: Save asks before
    // writing the shorter list over it.
    std::string shortenedSource_;
    std::size_t shortenedBy_ = 0;
};

}  // namespace orvel::player
