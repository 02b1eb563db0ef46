// The playlist: navigation, the random switch, and filling, loading and saving it.
#include "player.hpp"

#include "m3u.hpp"
#include "media.hpp"
#include "paths.hpp"

#include <algorithm>

namespace orvel::player {
namespace {

const std::string kAlias(kDeviceAlias);

constexpr const char* kSoundFilter =
    "Sound Files|*.m3u;*.mid;*.midi;*.wav;*.mod;*.s3m;*.it;*.xm;*.mp3;*.mp1;*.mp2;*.669;*.amf;*.ams;*.dbm;"
    "*.dsm;*.far;*.med;*.mdl;*.mtm;*.nst;*.okt;*.ptm;*.stm;*.ult;*.umx;*.wow|Winamp Playlist (*.m3u)|*.m3u|"
    "MIDI Sequence (*.mid)|*.mid;*.midi|MPEG (*.mp3, *.mp2, *.mp1)|*.mp1;*.mp2;*.mp3|WAV Waveform Audio(*.wav)|"
    "*.wav|ProTracker Module (*.mod)|*.mod|UNIS 669 Composer (*.669)|*.669|Asylum/DSMI (*.amf)|*.amf|"
    "Velvet Studio (*.ams)|*.ams|DigiBooster Pro (*.dbm)|*.dbm|DSIK Internal (*.dsm)|*.dsm|"
    "Farandole Composer (*.far)|*.far|Impulse Tracker (*.it)|*.it|OctaMed (*.med)|*.med|"
    "DigiTracker 1.x (*.mdl)|*.mdl|MultiTracker (*.mtm)|*.mtm|NoiseTracker (*.nst)|*.nst|"
    "OktaLyser (*.okt)|*.okt|PolyTracker (*.ptm)|*.ptm|ScreamTracker III (*.s3m)|*.s3m|"
    "ScreamTracker II (*.stm)|*.stm|UltraTracker (*.ult)|*.ult|Unreal Music (*.umx)|*.umx|"
    "Grave Composer (*.wow)|*.wow|FastTracker (*.xm)|*.xm|All files(*.*)|*.*";
constexpr const char* kPlaylistFilter = "Winamp Playlist (*.m3u)|*.m3u|All files(*.*)|*.*";

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

}  // namespace

bool isSoundFile(const std::string& path) {
    // The patterns of the sound filter's first entry, "*.m3u;*.mid;...", between its first two bars.
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> out;
        const std::string filter = kSoundFilter;
        const std::size_t from = filter.find('|') + 1, to = filter.find('|', from);
        for (std::size_t at = from; at < to;) {
            std::size_t end = filter.find(';', at);
            if (end == std::string::npos || end > to) end = to;
            const std::string ext = filter.substr(at + 2, end - at - 2);  // after "*."
            if (ext != "m3u") out.push_back(upper(ext));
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
    raise(kSelection);
}

void Player::forward() {
    state.orvelIsPaused = false;
    int i = controls.selectedRow;
    if (i == -1) return;
    const int n = static_cast<int>(controls.rows.size());
    if (i + 1 >= n) i = 0;
    else if (state.bRandom) i = randomRow(n, random_.next());
    else ++i;
    playStepping(i, controls.selectedRow);
}

void Player::startList(int row) {
    if (row < 0 || row >= static_cast<int>(controls.rows.size())) return;
    state.orvelIsPaused = false;
    state.modTime = 0;
    playStepping(row, row);
}

// Entries that cannot play are stepped over, in order from the one tried. A walk that comes
// back to `home` has found nothing else to play: it stops there rather than go round again.
void Player::playStepping(int row, int home) {
    const int n = static_cast<int>(controls.rows.size());
    for (int tries = 0; tries < n; ++tries) {
        if (tries > 0 && row == home) break;
        selectRow(row);
        state.currentMp3 = state.playlistPaths[static_cast<std::size_t>(row)];
        if (playCurrent()) return;
        row = row + 1 >= n ? 0 : row + 1;
    }
    stop();
    selectRow(home);
    state.currentMp3 = state.playlistPaths[static_cast<std::size_t>(home)];
}

void Player::back() {
    state.orvelIsPaused = false;
    int i = controls.selectedRow;
    if (i == -1) return;
    i = i - 1 < 0 ? 0 : i - 1;
    playRow(i);
}

void Player::playRow(int row) {
    selectRow(row);
    state.currentMp3 = state.playlistPaths[static_cast<std::size_t>(row)];
    playCurrent();
}

void Player::listDoubleClick() {
    state.modTime = 0;
    const int i = controls.selectedRow;
    if (i >= 0 && static_cast<std::size_t>(i) < state.playlistPaths.size())
        state.currentMp3 = state.playlistPaths[static_cast<std::size_t>(i)];
    else
        handleError();
    playCurrent();
}

void Player::randomSwitch(bool checked) {
    controls.randomChecked = checked;
    state.bRandom = checked;
    raise(kRandomCheck);
}

void Player::clearRows() {
    controls.rows.clear();
    controls.selectedRow = -1;
    state.playlistPaths.clear();
    state.clist = 0;
    raise(kRowsReset | kSelection);
}

bool Player::addEntry(std::string path, std::string row) {
    if (controls.rows.size() >= kMaxPlaylistEntries) return false;
    controls.rows.push_back(std::move(row));
    state.playlistPaths.push_back(std::move(path));
    state.clist = static_cast<std::int16_t>(controls.rows.size());
    raise(kRowsAdded);
    return true;
}

void Player::newPlaylist() { clearRows(); }

void Player::open() {
    FileDialogRequest request{"Select Filename", kSoundFilter, "mp3", "", "", ""};
    if (!openFileDialog(ports_.dialogs, request)) return;
    const std::string path = request.fileName;
    if (upper(pathExtension(request.fileTitle)) == "M3U") {
        openWinampPlaylist(path);
        return;
    }
    if (addEntry(path, pathFileName(path))) selectRow(static_cast<int>(controls.rows.size()) - 1);
    // Started here, not through Play: the other back-end and the flags are left as they are.
    bool started = false;
    if (isMciFormat(path)) {
        mediaStop(ports_.mci, kAlias);
        started = mediaPlayFile(ports_.mci, ports_.kernel, path, kAlias);
        mciArmed_ = started;
    } else {
        started = ports_.engine.play(state.bkgDevice, path, 1, 0).value_or(false);
    }
    state.currentMp3 = path;
    engineSeconds_ = 0;
    if (messageTicks_ == 0) setTimeText(kInitialTime);
    if (!started) cannotPlay();
}

void Player::addFiles(const std::vector<std::string>& paths) {
    int first = -1;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        if (!addEntry(path, pathFileName(path))) break;
        if (first == -1) first = static_cast<int>(controls.rows.size()) - 1;
    }
    startList(first);
}

void Player::dropFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (std::optional<std::vector<std::string>> names = ports_.files.listFolder(path)) {
            std::sort(names->begin(), names->end(),
                      [](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
            const bool separated = !path.empty() && (path.back() == '\\' || path.back() == '/');
            for (const std::string& name : *names)
                if (isSoundFile(name)) files.push_back(path + (separated ? "" : "\\") + name);
        } else if (upper(pathExtension(path)) == "M3U") {
            const std::optional<std::string> content = ports_.files.readFile(path, kMaxPlaylistFileBytes);
            if (!content) continue;
            for (M3uEntry& entry : readM3u(*content, path, kMaxPlaylistEntries)) files.push_back(std::move(entry.path));
        } else {
            files.push_back(path);
        }
    }
    addFiles(files);
}

void Player::savePlaylist() {
    FileDialogRequest request{"Select Filename", kPlaylistFilter, "m3u", "", "", ""};
    if (!openFileDialog(ports_.dialogs, request)) return;
    saveWinampPlaylist(request.fileName);
}

bool Player::saveWinampPlaylist(const std::string& path) {
    // Written beside the target and put in its place in one step, so a failure never leaves
    // the old playlist half overwritten.
    const std::optional<std::string> temp = ports_.files.writeTempBeside(path, writeM3u(state.playlistPaths));
    if (!temp) return false;
    if (!ports_.files.replaceWith(*temp, path)) {
        ports_.files.remove(*temp);
        return false;
    }
    return true;
}

void Player::openWinampPlaylist(const std::string& file) {
    clearRows();
    const std::optional<std::string> content = ports_.files.readFile(file, kMaxPlaylistFileBytes);
    if (!content) return;
    std::vector<M3uEntry> entries = readM3u(*content, file, kMaxPlaylistEntries);
    controls.rows.reserve(entries.size());
    state.playlistPaths.reserve(entries.size());
    for (M3uEntry& entry : entries) addEntry(std::move(entry.path), std::move(entry.row));
}

}  // namespace orvel::player
