// pathfinch: the player picks files in a browser window; folder and names go to variables.
#include "core/command_support.hpp"

namespace orvel::plugin {
namespace {

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// Every step is continue-on-error: the command never fails towards the engine.
void commandPathfinch(const Ports& ports, const std::string& commandLine, CommandReturn& result) {
    auto tell = [&](const std::string& message) { detail::tryStep([&] { debugMessage(ports.callbacks, message); }); };

    CommandArguments args;
    args.count = 0;
    detail::tryStep([&] { args = parseCommandArguments(ports.callbacks, commandLine); });
    if (args.count != 2) {
        tell("Pathfinch() requires two data elements-- " + commandLine);
        return;
    }
    if (args.elements[0].dataType != dtLiteral || args.elements[1].dataType != dtLiteral) {
        tell("Pathfinch() requires a literal data element-- " + commandLine);
        return;
    }
    const std::string& stem = args.elements[0].lit;
    // No blanks trimmed: " true" is not a Boolean.
    const std::string mode = lowerAscii(args.elements[1].lit);
    if (mode != "true" && mode != "false") {
        tell("Pathfinch() requires a Boolean data element-- " + commandLine);
        return;
    }

    std::int32_t counter = 0;
    std::string game = gameFolder(ports.pluginFolder);
    // "X:" alone would open drive X's current folder, not the game at its root.
    if (game.size() == 2 && game[1] == ':') game += '\\';
    BrowserOutcome outcome;
    bool shown = detail::tryStep([&] { outcome = detail::browserOf(ports).browse(mode == "true", game); });
    if (shown) {
        // After a title-bar close the window's lists are gone; it started in the game folder.
        const std::string& folder = outcome.closedByTitleBar ? game : outcome.folder;
        detail::tryStep([&] { setStringVariable(ports.callbacks, detail::numberedVariable(stem, 0), folder); });
        if (!outcome.closedByTitleBar) {
            for (const std::string& name : outcome.chosen) {
                ++counter;
                detail::tryStep(
                    [&] { setStringVariable(ports.callbacks, detail::numberedVariable(stem, counter), name); });
            }
        }
    }
    result.dataType = dtNumeric;
    result.num = static_cast<double>(counter);
}

}  // namespace orvel::plugin
