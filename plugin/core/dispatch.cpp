// Command names and the dispatcher with its write-back.
#include <array>

#include "core/commands.hpp"

namespace orvel::plugin {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

using Handler = void (*)(const Ports&, const std::string&, CommandReturn&);

struct Command {
    std::string_view name;
    Handler handler;
};

// Compared in this order; the first equal name wins.
constexpr std::array<Command, 6> kCommands{{
    {"pathfinch", commandPathfinch},
    {"filelist", commandFileList},
    {"fileexist", commandFileExist},
    {"direxist", commandDirExist},
    {"gamepath", commandGamePath},
    {"getfilename", commandGetFilename},
}};

const Command* findCommand(std::string_view name) {
    const std::string lower = lowerCase(name);
    for (const Command& c : kCommands) {
        if (c.name == lower) return &c;
    }
    return nullptr;
}

}  // namespace

bool isPluginCommand(std::string_view commandName) { return findCommand(commandName) != nullptr; }

void executeCommand(const Ports& ports, const std::string& commandLine, std::int32_t& retValDT, std::string& retValLit,
                    double& retValNum, bool usingReturnData) {
    CommandReturn result;
    result.usingReturnData = usingReturnData;
    if (const Command* c = findCommand(getCommandName(ports.callbacks, commandLine))) {
        c->handler(ports, commandLine, result);
    }
    // Reached only when nothing escaped: an error leaves the engine's variables as they were.
    retValDT = result.dataType;
    retValLit = result.lit;
    retValNum = result.num;
}

}  // namespace orvel::plugin
