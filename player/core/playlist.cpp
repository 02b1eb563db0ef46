// The playlist: navigation, the random switch, and filling, loading and saving it.
#include "player.hpp"

#include "m3u.hpp"
#include "media.hpp"
#include "paths.hpp"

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
    selectRow(i);
    state.currentMp3 = state.playlistPaths[static_cast<std::size_t>(i)];
    play();
}

void Player::back() {
    state.orvelIsPaused = false;
    int i = controls.selectedRow;
    if (i == -1) return;
    i = i - 1 < 0 ? 0 : i - 1;
    selectRow(i);
    state.currentMp3 = state.playlistPaths[static_cast<std::size_t>(i)];
    play();
}

void Player::listDoubleClick() {
    state.modTime = 0;
    const int i = controls.selectedRow;
    if (i >= 0 && static_cast<std::size_t>(i) < state.playlistPaths.size())
        state.currentMp3 = state.playlistPaths[static_cast<std::size_t>(i)];
    else
        handleError();
    play();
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
    addEntry(path, pathFileName(path));
    // Started here, not through Play: the other back-end and the flags are left as they are.
    if (isMciFormat(path)) {
        mediaStop(ports_.mci, kAlias);
        mediaPlayFile(ports_.mci, ports_.kernel, path, kAlias);
    } else {
        ports_.engine.play(state.bkgDevice, path, 1, 0);
    }
    state.currentMp3 = path;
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
