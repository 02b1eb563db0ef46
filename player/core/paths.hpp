// CommonPaths: splitting path texts, and the few kernel folder and file questions.
#pragma once

#include "ports.hpp"

#include <string>
#include <string_view>

namespace orvel::player {

// Both "\" and "/" separate; ":" does not. No function changes case or trims.
std::string pathExtension(std::string_view path);
std::string pathFolder(std::string_view path);
std::string pathFolderTrimmed(std::string_view path);
std::string pathFileName(std::string_view path);

// Upper-cased extension "MP3", "WAV" or "MID": played through MCI; every other file through
// the audio engine.
bool isMciFormat(std::string_view path);

// True when the path names a drive ("C:...") or starts at a root ("\..." or "\\server\...").
bool isRooted(std::string_view path);

}  // namespace orvel::player
