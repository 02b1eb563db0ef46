// The window's layout: every control with its place and size in twips, its tooltip and picture.
#pragma once

#include "control_ids.h"
#include "resource.h"

namespace orvel::player::win32 {

enum ControlId : int {
    kPlay = IDC_PLAY,
    kCommand1 = IDC_COMMAND1,  // Open
    kCommand2 = IDC_COMMAND2,  // Stop
    kCommand3 = IDC_COMMAND3,  // close
    kCommand4 = IDC_COMMAND4,  // Back
    kCommand5 = IDC_COMMAND5,  // Pause
    kCommand6 = IDC_COMMAND6,  // Forward
    kCommand7 = IDC_COMMAND7,  // New playlist
    kCommand8 = IDC_COMMAND8,  // Save playlist
    kCheck1 = IDC_CHECK1,      // Randomize playlist
    kPlaylist = IDC_PLAYLIST,
    kPos = IDC_POS,
    kPlaytime = IDC_PLAYTIME,
    kAnalyser = IDC_ANALYSER,
    kOut = IDC_OUT,
    kPlaylistBar = IDC_PLAYLIST_BAR,  // not in the table: made with the list, at its right edge
};

enum class Kind { PictureButton, CheckButton, CloseButton, ListBox, ScrollBar, Label, PictureArea };

// Buttons have no window of their own: the window draws them on its body.
constexpr bool drawnButton(Kind k) { return k == Kind::PictureButton || k == Kind::CheckButton || k == Kind::CloseButton; }

struct ControlSpec {
    ControlId id;
    const char* name;
    Kind kind;
    int left, top, width, height;  // twips
    const wchar_t* tooltip;        // nullptr: none
    int icon;                      // resource id, 0: none
};

inline constexpr int kFormWidthTwips = 4335;
inline constexpr int kFormHeightTwips = 2865;
inline constexpr const wchar_t* kCaption = L"Zorvak MP3";
inline constexpr const wchar_t* kWindowClass = L"mp3player";
// The picture areas after start-up, outside their sunken border, in pixels.
inline constexpr int kPictureWidth = 80;
inline constexpr int kPictureHeight = 30;

// Creation order is tab order; the icons are resource numbers.
inline constexpr ControlSpec kControls[] = {
    {kPlaylist, "playlist", Kind::ListBox, 120, 1800, 4095, 900, nullptr, 0},
    {kCheck1, "Check1", Kind::CheckButton, 3960, 1560, 255, 255, L"Randomize playlist", IDI_RANDOM},
    {kCommand8, "Command8", Kind::PictureButton, 3720, 1560, 255, 255, L"Save playlist", IDI_SAVE},
    {kCommand7, "Command7", Kind::PictureButton, 3480, 1560, 255, 255, L"New playlist", IDI_NEW},
    {kCommand6, "Command6", Kind::PictureButton, 1320, 1200, 255, 255, L"Forward", IDI_FORWARD},
    {kCommand4, "Command4", Kind::PictureButton, 1080, 1200, 255, 255, L"Back", IDI_BACK},
    {kPos, "pos", Kind::ScrollBar, 240, 960, 3855, 135, nullptr, 0},
    {kCommand2, "Command2", Kind::PictureButton, 720, 1200, 255, 255, L"Stop", IDI_STOP},
    {kCommand5, "Command5", Kind::PictureButton, 480, 1200, 255, 255, L"Pause", IDI_PAUSE},
    {kPlay, "play", Kind::PictureButton, 240, 1200, 255, 255, L"Play", IDI_PLAY},
    {kCommand3, "Command3", Kind::CloseButton, 4200, 0, 135, 135, nullptr, 0},
    {kAnalyser, "analyser", Kind::PictureArea, 120, 120, 1335, 495, nullptr, 0},
    {kOut, "out", Kind::PictureArea, 1560, 120, 1335, 495, nullptr, 0},
    {kCommand1, "Command1", Kind::PictureButton, 1680, 1200, 495, 255, L"Open", IDI_OPEN},
    {kPlaytime, "playtime", Kind::Label, 3000, 360, 735, 255, nullptr, 0},
};

}  // namespace orvel::player::win32
