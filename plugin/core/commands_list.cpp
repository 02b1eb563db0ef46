// filelist: one folder's files into numbered script variables.
#include "core/command_support.hpp"

namespace orvel::plugin {
namespace {

// Authors write a filter as wildcards and file dialogs do: "*.txt" and ".txt" mean "txt", and
// "*" or "*.*" every file.
std::string filterExtension(std::string_view filter) {
    if (filter == "*" || filter == "*.*") return {};
    if (filter.starts_with("*.")) filter.remove_prefix(2);
    else if (filter.starts_with(".")) filter.remove_prefix(1);
    return std::string(filter);
}

}  // namespace

// Every step is continue-on-error: the command never fails towards the engine.
void commandFileList(const Ports& ports, const std::string& commandLine, CommandReturn& result) {
    auto tell = [&](const std::string& message) { detail::tryStep([&] { debugMessage(ports.callbacks, message); }); };

    FileSystem* fs = nullptr;
    detail::tryStep([&] { fs = &detail::fileSystemOf(ports); });

    CommandArguments args;
    args.count = 0;
    detail::tryStep([&] { args = parseCommandArguments(ports.callbacks, commandLine); });
    if (args.count > 3 || args.count < 2) {
        tell("FileList() requires two or three data elements-- " + commandLine);
        return;
    }
    for (std::int32_t i = 0; i < args.count; ++i) {
        if (args.elements[static_cast<std::size_t>(i)].dataType != dtLiteral) {
            tell("FileList() requires a literal data element-- " + commandLine);
            return;
        }
    }
    const std::string& stem = args.elements[0].lit;
    const std::string& folderText = args.elements[1].lit;
    const std::string filter = args.count == 3 ? filterExtension(args.elements[2].lit) : std::string();

    // A 32-bit counter: a folder of more than 32,767 files is numbered in full.
    std::int32_t counter = 0;
    const std::string path = scriptPath(gameFolder(ports.pluginFolder), folderText);

    bool exists = true;
    if (fs) detail::tryStep([&] { exists = fs->folderExists(path); });
    if (!exists) {
        tell("Directory: " + path + " does not exist! Program ending");
        return;
    }

    std::vector<std::string> names;
    if (fs) detail::tryStep([&] { names = folderListing(*fs, path); });
    for (const std::string& name : names) {
        if (!filter.empty()) {
            bool matches = false;
            // The file system ignores case, so "TXT" picks readme.txt too. A name whose extension
            // cannot be read is skipped.
            detail::tryStep([&] { matches = sameNameIgnoringCase(fs->extensionName(name), filter); });
            if (!matches) continue;
        }
        ++counter;
        detail::tryStep([&] { setStringVariable(ports.callbacks, detail::numberedVariable(stem, counter), name); });
    }
    result.dataType = dtNumeric;
    result.num = static_cast<double>(counter);
}

}  // namespace orvel::plugin
