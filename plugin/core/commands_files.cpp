// The four file query commands: getfilename, fileexist, direxist and gamepath.
#include "core/command_support.hpp"

namespace orvel::plugin {
namespace {

// Answers script queries about files and folders, with relative texts resolved under the game
// folder. The two existence commands share one routine and differ only in their message and the
// FileSystem method passed in. A wrong argument count or type is reported through debugMessage and
// leaves the result as it came in. ScriptErrors escape to the dispatcher, except in gamepath,
// which absorbs those from the parse and the message.
void existenceTest(const Ports& ports, const std::string& commandLine, CommandReturn& result, const char* message,
                   bool (FileSystem::*exists)(const std::string&)) {
    const std::string game = gameFolder(ports.pluginFolder);
    FileSystem& fs = detail::fileSystemOf(ports);
    const CommandArguments args = parseCommandArguments(ports.callbacks, commandLine);
    // A number names no file: taken as its empty text it would test the game folder itself.
    if (args.count != 1 || args.elements[0].dataType != dtLiteral) {
        debugMessage(ports.callbacks, message + commandLine);
        return;
    }
    const std::string path = scriptPath(game, args.elements[0].lit);
    result.dataType = dtNumeric;
    // The member pointer picks fileExists or folderExists; the script receives 1 or 0 as a number.
    result.num = (fs.*exists)(path) ? 1.0 : 0.0;
}

}  // namespace

void commandGetFilename(const Ports& ports, const std::string& commandLine, CommandReturn& result) {
    const std::string game = gameFolder(ports.pluginFolder);
    // Fetched before the parse, so a missing file system raises its error whatever the arguments
    // are.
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
    // With the game in C:\Game, "data/a.txt" becomes C:\Game\data\a.txt and the result is a.txt.
    // Resolving first means a text ending in ".." yields the name of the folder it leads to.
    const std::string normalised = fs.absolutePathName(scriptPath(game, e.lit));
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
    // Set before the parse because a throw there skips the assignment to args; the count then
    // stays 0 and the folder is still returned.
    args.count = 0;
    detail::tryStep([&] { args = parseCommandArguments(ports.callbacks, commandLine); });
    if (args.count != 0) {
        detail::tryStep(
            [&] { debugMessage(ports.callbacks, "GamePath() requires no data elements-- " + commandLine); });
        return;
    }
    result.dataType = dtLiteral;
    result.lit = gameFolder(ports.pluginFolder);
}

}  // namespace orvel::plugin
