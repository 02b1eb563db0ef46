// The playlist: navigation, the random switch, and filling, loading and saving it.
#include "player.hpp"

#include "encoding.hpp"
#include "m3u.hpp"
#include "media.hpp"
#include "paths.hpp"

#include <algorithm>

namespace orvel::player {
namespace {


constexpr const char* kSoundFilter =
    "Sound Files|*.m3u;*.m3u8;*.mid;*.midi;*.wav;*.mod;*.s3m;*.it;*.xm;*.mp3;*.mp1;*.mp2;*.669;*.amf;*.ams;*.dbm;"
    "*.dsm;*.far;*.med;*.mdl;*.mtm;*.nst;*.okt;*.ptm;*.stm;*.ult;*.umx;*.wow;*.ogg;*.oga;*.opus;*.flac|Winamp Playlist (*.m3u, "
    "*.m3u8)|*.m3u;*.m3u8|"
    "MIDI Sequence (*.mid)|*.mid;*.midi|MPEG (*.mp3, *.mp2, *.mp1)|*.mp1;*.mp2;*.mp3|WAV Waveform Audio(*.wav)|"
    "*.wav|ProTracker Module (*.mod)|*.mod|UNIS 669 Composer (*.669)|*.669|Asylum/DSMI (*.amf)|*.amf|"
    "Velvet Studio (*.ams)|*.ams|DigiBooster Pro (*.dbm)|*.dbm|DSIK Internal (*.dsm)|*.dsm|"
    "Farandole Composer (*.far)|*.far|Impulse Tracker (*.it)|*.it|OctaMed (*.med)|*.med|"
    "DigiTracker 1.x (*.mdl)|*.mdl|MultiTracker (*.mtm)|*.mtm|NoiseTracker (*.nst)|*.nst|"
    "OktaLyser (*.okt)|*.okt|PolyTracker (*.ptm)|*.ptm|ScreamTracker III (*.s3m)|*.s3m|"
    "ScreamTracker II (*.stm)|*.stm|UltraTracker (*.ult)|*.ult|Unreal Music (*.umx)|*.umx|"
    "Grave Composer (*.wow)|*.wow|FastTracker (*.xm)|*.xm|Ogg Vorbis (*.ogg, *.oga)|*.ogg;*.oga|"
    "Opus (*.opus)|*.opus|FLAC (*.flac)|*.flac|All files(*.*)|*.*";
constexpr const char* kPlaylistFilter = "Winamp Playlist (*.m3u, *.m3u8)|*.m3u;*.m3u8|All files(*.*)|*.*";

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay intact. Extensions, sort
// order and the path comparison on saving all rely on it.
std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

}  // namespace

bool isPlaylistFile(const std::string& path) {
    const std::string ext = upper(pathExtension(path));
    return ext == "M3U" || ext == "M3U8";
}

// The extension list is built once, on the first call, and held in upper case to match the
// upper-cased extension of the path.
bool isSoundFile(const std::string& path) {
    // The patterns of the sound filter's first entry, "*.m3u;*.mid;...", between its first two bars.
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> out;
        const std::string filter = kSoundFilter;
        const std::size_t from = filter.find('|') + 1, to = filter.find('|', from);
        for (std::size_t at = from; at < to;) {
            // For "*.mid;" the semicolon is 5 past `at`, so 3 characters after "*." are taken:
            // "mid". The last pattern ends at the bar; the next semicolon belongs to a later
            // filter entry, so `end` is pulled back to `to`.
            std::size_t end = filter.find(';', at);
            if (end == std::string::npos || end > to) end = to;
            const std::string ext = filter.substr(at + 2, end - at - 2);  // after "*."
            if (ext != "m3u" && ext != "m3u8") out.push_back(upper(ext));
            at = end + 1;
        }
        return out;
    }();
    const std::string ext = upper(pathExtension(path));
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

void Player::selectRow(int row) {
    if (row < -1 || row >= static_cast<int>(controls.rows.size())) return;
    controls.selectedRow = row;
    list_.select(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
    advanceFromPlaying_ = false;
    raise(kSelection | kQueueNext);  // Forward goes on from the selected row
}

void Player::setCurrentRow(int row) {
    setCurrent(state.playlistPaths[static_cast<std::size_t>(row)]);
    list_.setPlaying(row);
}

// A playing entry whose row was removed goes on to the entry that followed it; after an edit that
// kept it, from its row; otherwise the advance goes on from `row`, the selected row.
std::optional<int> Player::rowAfter(int row) {
    const int n = static_cast<int>(controls.rows.size());
    if (n > 0 && list_.playingRemoved()) {
        if (state.shuffle) return randomRow(n, random_.next());
        const int next = list_.nextRow();
        if (next >= 0) return next;
        return std::nullopt;
    }
    if (advanceFromPlaying_) {
        const int playing = list_.playingRow();
        if (playing >= 0 && state.playlistPaths[static_cast<std::size_t>(playing)] == currentFile()) row = playing;
    }
    if (row < 0 || row >= n) return std::nullopt;
    if (row + 1 >= n) return 0;
    if (state.shuffle) return randomRow(n, random_.next());
    return row + 1;
}

// From a pause too: the next row starts afresh, and with no row selected the pause just ends.
void Player::forward() {
    if (playState_ == PlayState::Paused) playState_ = PlayState::Stopped;
    const int from = controls.selectedRow;
    if (const std::optional<int> next = rowAfter(from)) playStepping(*next, from);
}

void Player::startList(int row) {
    if (row < 0 || row >= static_cast<int>(controls.rows.size())) return;
    playStepping(row, row);
}

// Entries that cannot play are stepped over, in order from the one tried. A walk that comes
// back to `home` has found nothing else to play: it stops there rather than go round again.
void Player::playStepping(int row, int home) {
    const int n = static_cast<int>(controls.rows.size());
    for (int tries = 0; tries < n; ++tries) {
        if (tries > 0 && row == home) break;
        selectRow(row);
        setCurrentRow(row);
        if (playCurrent()) return;
        row = row + 1 >= n ? 0 : row + 1;
    }
    stop();
    selectRow(home);
    setCurrentRow(home);
}

void Player::back() {
    if (playState_ == PlayState::Paused) playState_ = PlayState::Stopped;
    const int i = controls.selectedRow;
    if (i == -1) return;
    playRow(i - 1 < 0 ? 0 : i - 1);
}

void Player::playRow(int row) {
    selectRow(row);
    setCurrentRow(row);
    playCurrent();
}

// The selected row afresh, even the current one. Unlike Back and Forward it keeps a pause: the
// paused file goes on, whichever row was clicked.
void Player::listDoubleClick() {
    const int i = controls.selectedRow;
    if (playState_ != PlayState::Paused && i >= 0 && static_cast<std::size_t>(i) < state.playlistPaths.size() &&
        state.playlistPaths[static_cast<std::size_t>(i)] != currentFile())
        setCurrentRow(i);
    playCurrent();
}

void Player::randomSwitch(bool checked) {
    controls.randomChecked = checked;
    state.shuffle = checked;
    raise(kRandomCheck | kQueueNext);
}

void Player::clearRows() {
    controls.rows.clear();
    controls.selectedRow = -1;
    state.playlistPaths.clear();
    list_.replace({});
    list_.setPlaying(-1);  // a list replaced has nothing to go on to from what plays
    changedRows_.clear();
    tagAsks_.clear();
    tagsForget_ = true;
    raise(kRowsReset | kSelection | kQueueNext);
}

bool Player::addEntry(std::string path, std::string info) {
    if (controls.rows.size() >= kMaxPlaylistEntries) return false;
    ListEntry entry{std::move(path), std::move(info), {}, {}, -1};
    controls.rows.push_back(rowText(entry, fileNames_));
    state.playlistPaths.push_back(entry.path);
    tagAsks_.push_back({list_.append(std::move(entry)), state.playlistPaths.back()});
    raise(kRowsAdded | kQueueNext);
    return true;
}

void Player::replaceList(std::vector<ListEntry> entries) {
    clearRows();
    if (entries.size() > kMaxPlaylistEntries) entries.resize(kMaxPlaylistEntries);
    controls.rows.reserve(entries.size());
    state.playlistPaths.reserve(entries.size());
    for (const ListEntry& e : entries) {
        controls.rows.push_back(rowText(e, fileNames_));
        state.playlistPaths.push_back(e.path);
    }
    list_.replace(std::move(entries));
    tagAsks_.reserve(state.playlistPaths.size());
    for (int i = 0; i < list_.size(); ++i) tagAsks_.push_back({list_.idAt(i), state.playlistPaths[static_cast<std::size_t>(i)]});
    if (!controls.rows.empty()) raise(kRowsAdded);
}

// Relative paths would mean something else once the current folder changes, and a saved list
// would no longer read back the same.
std::string Player::absolute(const std::string& path) {
    if (path.empty()) return path;
    // A path the kernel cannot resolve is kept as given.
    return ports_.kernel.fullPathName(path).value_or(path);
}

// Undoable: the entries are kept for Ctrl+Z, and what plays goes on.
void Player::newPlaylist() {
    if (list_.newPlaylist()) mirrorList();
    else clearRows();
    shortenedSource_.clear();
    clearMeters();
}

std::optional<std::string_view> Player::readPlaylistText(const std::string& file, std::string& bytes,
                                                         std::string& converted) {
    std::optional<std::string> read = ports_.files.readFile(file, kMaxPlaylistFileBytes);
    if (!read) {
        std::string reason = ports_.files.readError();
        if (reason.empty()) reason = "The file cannot be read.";
        ports_.dialogs.tell("The playlist cannot be opened:\n" + file + "\n\n" + reason);
        return std::nullopt;
    }
    // Moved into the caller's string before the conversion, because the returned view may point
    // into it; a local string would be gone on return.
    bytes = std::move(*read);
    return playlistText(bytes, file, ports_.kernel, converted);
}

// The folder question comes first, so a folder whose name ends in ".m3u" is listed rather than
// read as a playlist. Within a folder only names with a sound extension count, so playlists in it
// are passed over.
void Player::appendExpanded(const std::string& given, std::vector<M3uEntry>& out) {
    if (given.empty()) return;
    const std::string path = absolute(given);
    if (std::optional<std::vector<std::string>> names = ports_.files.listFolder(path)) {
        // Ignoring ASCII case puts "b.mp3" before "C.mp3", where a plain byte comparison would
        // reverse them.
        std::sort(names->begin(), names->end(),
                  [](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
        // The root "C:\" already ends in a separator, while "C:\music" needs one before the name.
        const bool separated = path.back() == '\\' || path.back() == '/';
        for (const std::string& name : *names)
            if (isSoundFile(name)) out.push_back({path + (separated ? "" : "\\") + name, name, {}});
    } else if (isPlaylistFile(path)) {
        std::string bytes, converted;
        // A playlist that cannot be read adds nothing; readPlaylistText has told the user, and the
        // caller goes on with its other paths.
        if (const std::optional<std::string_view> text = readPlaylistText(path, bytes, converted))
            for (M3uEntry& entry : readM3u(*text, path, kMaxPlaylistEntries)) out.push_back(std::move(entry));
    } else {
        out.push_back({path, pathFileName(path), {}});
    }
}

// Appends what fits and tells how many did not; with `start`, selects and plays the first.
void Player::addEntries(std::vector<M3uEntry> entries, bool start) {
    int first = -1;
    std::size_t added = 0;
    for (M3uEntry& entry : entries) {
        if (!addEntry(std::move(entry.path), std::move(entry.info))) break;
        if (first == -1) first = static_cast<int>(controls.rows.size()) - 1;
        ++added;
    }
    if (added < entries.size())
        ports_.dialogs.tell("The list is full (" + std::to_string(kMaxPlaylistEntries) +
                            " entries): " + std::to_string(entries.size() - added) + " of the files were not added.");
    if (start) startList(first);
}

void Player::open() {
    const std::vector<std::string> chosen = ports_.dialogs.chooseFilesToOpen({"Select Filename", kSoundFilter, "mp3", true});
    if (chosen.empty()) return;
    if (chosen.size() == 1 && isPlaylistFile(chosen[0])) {
        openWinampPlaylist(chosen[0]);
        return;
    }
    std::vector<M3uEntry> entries;
    for (const std::string& path : chosen) appendExpanded(path, entries);
    if (entries.empty()) return;
    const std::size_t firstRow = controls.rows.size();
    const std::string first = entries.front().path;
    addEntries(std::move(entries), false);
    if (firstRow < controls.rows.size()) selectRow(static_cast<int>(firstRow));
    startOpened(first);
    if (firstRow < controls.rows.size()) list_.setPlaying(static_cast<int>(firstRow));
}

// Open starts the file itself, on its own back-end, and ends any pause: the tick, a seek and
// Play then act on what now plays. An engine file starts beside whatever MCI plays.
void Player::startOpened(const std::string& path) {
    if (isMciFormat(path)) stopMci();
    dropQueue();
    setCurrent(path);
    if (messageTicks_ == 0) setTimeText(kInitialTime);
    const bool started = playback_->start();
    playState_ = started ? PlayState::Playing : PlayState::Stopped;
    if (started) {
        endMessage();
        raise(kQueueNext);
    } else {
        cannotPlay();
    }
}

void Player::addFiles(const std::vector<std::string>& paths) {
    std::vector<M3uEntry> entries;
    // Nothing is expanded here: a folder or playlist given to this method would become a single
    // row. The row shows the file name from the path as given.
    for (const std::string& path : paths)
        if (!path.empty()) entries.push_back({absolute(path), pathFileName(path), {}});
    addEntries(std::move(entries), true);
}

void Player::openFromCommandLine(const std::string& file) {
    if (file.empty()) return;
    if (isPlaylistFile(file)) {
        openWinampPlaylist(file);
        // Does nothing when the playlist held no entries.
        startList(0);
    } else {
        addFiles({file});
    }
}

void Player::openHandedOver(const std::string& file) {
    if (file.empty()) return;
    if (isPlaylistFile(file)) openWinampPlaylist(file);
    else addFiles({file});
}

void Player::dropFiles(const std::vector<std::string>& paths) {
    std::vector<M3uEntry> entries;
    // Everything is gathered before anything is added, so a full list brings one message with the
    // total.
    for (const std::string& path : paths) appendExpanded(path, entries);
    addEntries(std::move(entries), true);
}

void Player::savePlaylist() {
    const std::optional<std::string> target =
        ports_.dialogs.chooseFileToSave({"Select Filename", kPlaylistFilter, "m3u", false});
    if (!target || target->empty()) return;
    saveWinampPlaylist(*target);
}

bool Player::saveWinampPlaylist(const std::string& given) {
    const std::string path = absolute(given);
    if (!shortenedSource_.empty() && upper(path) == upper(shortenedSource_) &&
        !ports_.dialogs.ask(path + "\n\nThis list holds only part of that playlist: " + std::to_string(shortenedBy_) +
                            " of its entries were left out when it was opened, and saving over it loses them.\n\n"
                            "Replace it with the shorter list?"))
        return false;
    std::vector<std::string> infos;
    infos.reserve(list_.entries().size());
    for (const ListEntry& e : list_.entries()) infos.push_back(extinfLine(e));
    const std::string bytes = playlistBytes(writeM3u(state.playlistPaths, infos), path, ports_.kernel);
    // Written beside the target and put in its place in one step, so a failure never leaves
    // the old playlist half overwritten.
    const std::optional<std::string> temp = ports_.files.writeTempBeside(path, bytes);
    if (!temp) return false;
    if (!ports_.files.replaceWith(*temp, path)) {
        ports_.files.remove(*temp);
        return false;
    }
    return true;
}

void Player::openWinampPlaylist(const std::string& given) {
    const std::string file = absolute(given);
    std::string bytes, converted;
    const std::optional<std::string_view> text = readPlaylistText(file, bytes, converted);
    if (!text) return;
    // Room made first so the list grows once, then read straight into it: a list of paths then
    // costs little more than its lines. The old list goes only once the new one stands.
    std::vector<ListEntry> entries;
    entries.reserve(std::min(m3uEntriesGuess(*text), kMaxPlaylistEntries));
    const std::size_t taken = eachM3uEntry(*text, file, kMaxPlaylistEntries,
                                           [&](std::string&& path, std::string&&, std::string_view info) {
                                               entries.push_back({std::move(path), std::string(info), {}, {}, -1});
                                               return true;
                                           });
    replaceList(std::move(entries));
    const std::size_t leftOut = taken == kMaxPlaylistEntries ? countM3uEntries(*text) - taken : 0;
    shortenedSource_ = leftOut > 0 ? file : std::string();
    shortenedBy_ = leftOut;
    if (leftOut > 0)
        ports_.dialogs.tell(file + "\n\nThe playlist holds " + std::to_string(taken + leftOut) +
                            " entries; the list takes " + std::to_string(kMaxPlaylistEntries) + ", so " +
                            std::to_string(leftOut) + " were left out.");
}

}  // namespace orvel::player
