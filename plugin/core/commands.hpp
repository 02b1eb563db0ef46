// The dispatcher, the argument parser and the six command handlers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/browser.hpp"
#include "core/file_system.hpp"
#include "core/host_callbacks.hpp"
#include "core/records.hpp"
#include "core/script_error.hpp"

namespace orvel::plugin {

// What a command reaches outside itself, lent for one call. A null port fails where it is
// needed as the engine's error would: callbacks with kErrObjectNotSet, the file system and the
// browser with kErrCannotCreateObject.
struct Ports {
    HostCallbacks* callbacks = nullptr;  // the per-thread reference set by setCallbacks
    FileSystem* fileSystem = nullptr;
    Browser* browser = nullptr;
    std::string pluginFolder;  // the folder holding the library file, full path, no trailing "\"
};

// The game's folder for a library in `pluginFolder`: the folder above a last component named
// "plugin" (any case), otherwise the library's own folder. "\" and "/" both separate; the
// result never ends in a separator (a game at a drive's root is "X:").
std::string gameFolder(std::string_view pluginFolder);

// True for a path that names its own root: a drive letter followed by "\" or "/", or a path
// starting with two separators (server shares in either form, "\\?\" and "\\.\" paths).
bool isRootedPath(std::string_view text);

// The path a script's text names: a rooted text on its own, anything else under `game`
// (joined with one "\"). Every "/" becomes "\", so both forms reach the system alike.
std::string scriptPath(const std::string& game, std::string_view text);

// True when `commandName`, with A-Z lower-cased, is exactly one of the six names.
bool isPluginCommand(std::string_view commandName);

// Asks the engine through the wrappers; an engine error propagates as ScriptError.
CommandArguments parseCommandArguments(HostCallbacks* callbacks, const std::string& commandLine);

// Runs the command named by the engine for `commandLine` and always writes its result back
// through the three references. When a ScriptError escapes (from the engine or from a handler
// that does not absorb it) it propagates and the references are left untouched.
void executeCommand(const Ports& ports, const std::string& commandLine, std::int32_t& retValDT, std::string& retValLit,
                    double& retValNum, bool usingReturnData);

// The handlers, as the dispatcher calls them.
void commandPathfinch(const Ports& ports, const std::string& commandLine, CommandReturn& result);
void commandFileList(const Ports& ports, const std::string& commandLine, CommandReturn& result);
void commandFileExist(const Ports& ports, const std::string& commandLine, CommandReturn& result);
void commandDirExist(const Ports& ports, const std::string& commandLine, CommandReturn& result);
void commandGamePath(const Ports& ports, const std::string& commandLine, CommandReturn& result);
void commandGetFilename(const Ports& ports, const std::string& commandLine, CommandReturn& result);

}  // namespace orvel::plugin
