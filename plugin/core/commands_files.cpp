// The four file query commands: getfilename, fileexist, direxist and gamepath.
#include "core/command_support.hpp"

namespace orvel::plugin {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A drive-absolute or server path: joined under the game folder it would carry a second root.
bool isRootedElsewhere(std::string_view text) {
    if (text.size() >= 3 && text[1] == ':' && isSeparator(text[2])) return true;
    return text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1]);
}

// Only ":\" anywhere marks a path as complete; "\\srv\share" and "C:x" go under the game folder.
std::string existencePath(const std::string& game, const std::string& text) {
    if (text.find(":\\") != std::string::npos) return text;
    return game + "\\" + text;
}

void existenceTest(const Ports& ports, const std::string& commandLine, CommandReturn& result, const char* message,
                   bool (FileSystem::*exists)(const std::string&)) {
    const std::string game = gameFolder(ports.pluginFolder);
    FileSystem& fs = detail::fileSystemOf(ports);
    const CommandArguments args = parseCommandArguments(ports.callbacks, commandLine);
    if (args.count != 1) {
        debugMessage(ports.callbacks, message + commandLine);
        return;
    }
    // Either type: a numeric element has an empty `lit`, which tests the game folder + "\".
    const std::string path = existencePath(game, args.elements[0].lit);
    result.dataType = dtNumeric;
    result.num = (fs.*exists)(path) ? 1.0 : 0.0;
}

}  // namespace

void commandGetFilename(const Ports& ports, const std::string& commandLine, CommandReturn& result) {
    const std::string game = gameFolder(ports.pluginFolder);
    FileSystem& fs = detail::fileSystemOf(ports);
    const CommandArguments args = parseCommandArguments(ports.callbacks, commandLine);
    if (args.count != 1) {
        debugMessage(ports.callbacks, "GetFilename() requires ONE data element-- " + commandLine);
        return;
    }
    const DataElement& e = args.elements[0];
    if (e.dataType != dtLiteral) {
        debugMessage(ports.callbacks, "GetFilename() requires a literal data element-- " + commandLine);
        return;
    }
    const std::string path = isRootedElsewhere(e.lit) ? e.lit : game + "\\" + e.lit;
    const std::string normalised = fs.absolutePathName(path);
    result.dataType = dtLiteral;
    result.lit = fs.fileName(normalised);
}

void commandFileExist(const Ports& ports, const std::string& commandLine, CommandReturn& result) {
    existenceTest(ports, commandLine, result, "FileExist() requires ONE data element-- ", &FileSystem::fileExists);
}

void commandDirExist(const Ports& ports, const std::string& commandLine, CommandReturn& result) {
    existenceTest(ports, commandLine, result, "DirExist() requires ONE data element-- ", &FileSystem::folderExists);
}

void commandGamePath(const Ports& ports, const std::string& commandLine, CommandReturn& result) {
    // Continue-on-error: an engine failure while parsing leaves no elements, which is what we need.
    CommandArguments args;
    args.count = 0;
    detail::tryStep([&] { args = parseCommandArguments(ports.callbacks, commandLine); });
    if (args.count != 0) {
        detail::tryStep([&] { debugMessage(ports.callbacks, "GamePath() requires no data elements-- " + commandLine); });
        return;
    }
    result.dataType = dtLiteral;
    result.lit = gameFolder(ports.pluginFolder);
}

}  // namespace orvel::plugin
