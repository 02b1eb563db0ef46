// The plug-in's dispatcher, argument parser and six commands over an engine, a file system and a
// browser that all answer from the fuzz input. Any engine answer may be an error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "core/commands.hpp"
#include "fakes/memory_file_system.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace orvel::plugin;
using orvel::fuzz::FuzzInput;
using orvel::fuzz::kPathPieces;

// The literal is above the largest int32, so it is written as unsigned and then cast, which gives
// a negative code.
constexpr std::int32_t kEngineError = static_cast<std::int32_t>(0x800A0005u);

// Folds only A to Z, so the result does not depend on the locale and bytes of non-ASCII text pass
// through unchanged.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The engine side of a run. It holds the input by reference and shares it with the browser, so the
// order in which a command makes its calls decides which bytes each answer is made from.
struct InputEngine : HostCallbacks {
    explicit InputEngine(FuzzInput& input) : in(input) {}
    FuzzInput& in;
    std::vector<std::string> commandNames;  // answers given
    std::vector<std::string> variables;     // names asked to be set, failed ones too
    int messages = 0;

    // One in sixteen answers is the engine's error, and so is every answer past the input.
    void answer(const char* member) {
        // Testing for spent input first means that a command which keeps asking the engine is
        // stopped by an error instead of running on.
        if (in.empty() || in.below(16) == 0) throw ScriptError(kEngineError, std::string(member) + " failed");
    }

    std::string CBGetCommandName(const std::string&) override {
        answer("CBGetCommandName");
        static const std::vector<std::string> names = {"pathfinch", "filelist",    "fileexist", "direxist",
                                                       "gamepath",  "getfilename", "PathFinch", "FILELIST"};
        // Seven names in eight come from the list, two of them in another letter case, so most
        // runs get past the dispatcher. The rest are made-up text. The name is recorded only once
        // the answer has succeeded.
        std::string name = in.below(8) ? in.pick(names) : in.text(kPathPieces, 3);
        commandNames.push_back(name);
        return name;
    }
    std::string CBGetBrackets(const std::string&) override {
        answer("CBGetBrackets");
        return in.text(kPathPieces, 6);
    }
    std::int32_t CBCountBracketElements(const std::string&) override {
        answer("CBCountBracketElements");
        // Mostly a count from 0 to 4. One answer in eight is any int32, so a command also meets
        // negative and very large counts.
        return in.below(8) ? static_cast<std::int32_t>(in.below(5)) : in.int32();
    }
    std::string CBGetBracketElement(const std::string&, std::int32_t) override {
        answer("CBGetBracketElement");
        return in.text(kPathPieces, 4);
    }
    std::int32_t CBGetElementType(const std::string&) override {
        answer("CBGetElementType");
        const std::uint32_t k = in.below(8);
        // Of the eight draws, 0 to 2 answer numeric, 3 to 5 literal, 6 the plain value 2, and 7
        // any int32 at all.
        return k < 3 ? dtNumeric : k < 6 ? dtLiteral : k == 6 ? 2 : in.int32();
    }
    double CBGetNumElementValue(const std::string&) override {
        answer("CBGetNumElementValue");
        return in.number();
    }
    std::string CBGetStringElementValue(const std::string&) override {
        answer("CBGetStringElementValue");
        // Mode words in mixed case, with a stray space before or after, and an empty one; one
        // string answer in four is taken from here.
        static const std::vector<std::string> modes = {"true", "FALSE", "True", " true", "false ", ""};
        return in.below(4) ? in.text(kPathPieces, 8) : in.pick(modes);
    }
    void CBDebugMessage(const std::string&) override {
        // Counted before the answer may throw, so a message the engine refuses still counts.
        ++messages;
        answer("CBDebugMessage");
    }
    void CBSetString(const std::string& name, const std::string&) override {
        // Recorded before the answer may throw. The numbering check after the run compares this
        // list with the returned count, so a refused name has to be in it.
        variables.push_back(name);
        answer("CBSetString");
    }
};

// Draws from the same input as the engine, and either fails as an object that cannot be created or
// fills in an outcome with up to five chosen names.
struct InputBrowser : Browser {
    explicit InputBrowser(FuzzInput& input) : in(input) {}
    FuzzInput& in;
    BrowserOutcome given;
    BrowserOutcome browse(bool, const std::string&) override {
        if (in.below(8) == 0) throw ScriptError(kErrCannotCreateObject, "Cannot create object");
        given.closedByTitleBar = in.below(4) == 0;
        given.folder = in.text(kPathPieces, 6);
        const std::size_t n = in.below(6);
        for (std::size_t i = 0; i < n; ++i) given.chosen.push_back(in.text(kPathPieces, 3));
        return given;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::string game = "C:\\Games\\Quest";
    testing::MemoryFileSystem fs;
    fs.addFolder(game + "\\plugin");
    // Both the count and the index are declared here, so the number of entries, 0 to 7, is drawn
    // once and not again on each pass.
    for (std::size_t n = in.below(8), i = 0; i < n; ++i) {
        const std::string path = game + "\\" + in.text(kPathPieces, 5);
        if (in.flag()) fs.addFolder(path, in.byte());
        else fs.addFile(path, in.byte());
    }
    static const std::vector<std::string> members = {
        "", "", "", "", "absolutePathName", "fileName", "extensionName", "fileExists", "folderExists", "listFolder"};
    fs.failing = in.pick(members);

    InputEngine engine(in);
    InputBrowser browser(in);
    // The library's folder as the system names it: any text, with "\" only.
    std::string pluginFolder = in.below(8) ? game + "\\plugin" : in.text(kPathPieces, 6);
    // The check on the file-system calls rejects every "/", and one that arrived with this folder
    // would trip it without any command being at fault.
    for (char& c : pluginFolder)
        if (c == '/') c = '\\';
    Ports ports{&engine, &fs, &browser, pluginFolder};
    // Each port is missing in about one run in sixteen, drawn separately, so several can be
    // missing at once. Without the engine no name or variable is ever recorded.
    if (in.below(16) == 0) ports.callbacks = nullptr;
    if (in.below(16) == 0) ports.fileSystem = nullptr;
    if (in.below(16) == 0) ports.browser = nullptr;
    const std::string commandLine = in.text(kPathPieces, 8);

    // Starting values the run can recognise later: after an error all three must still be exactly
    // these, which shows that no result was written halfway.
    std::int32_t dt = 7;
    std::string lit = "previous";
    double num = -5.5;
    bool failed = false;
    // Only ScriptError counts as a failed command. Any other exception leaves the target and ends
    // the run as a finding.
    try {
        executeCommand(ports, commandLine, dt, lit, num, in.flag());
    } catch (const ScriptError&) {
        failed = true;
    }

    // The list is empty when the engine is missing or when asking for the name failed. The command
    // is then an empty text, and the checks tied to a command name do not apply.
    const std::string command = engine.commandNames.empty() ? std::string() : lower(engine.commandNames[0]);
    // The dispatcher may ask for the command's name at most once per call.
    FUZZ_CHECK(engine.commandNames.size() <= 1);
    if (failed) {
        // An error leaves the engine's variables as they were; these three never fail.
        FUZZ_CHECK(dt == 7 && lit == "previous" && num == -5.5);
        FUZZ_CHECK(command != "filelist" && command != "pathfinch" && command != "gamepath");
        return 0;
    }
    FUZZ_CHECK(dt == dtNumeric || dt == dtLiteral);
    // The result that is not in use must be reset: a numeric answer leaves the text empty, a
    // literal one leaves the number 0.
    FUZZ_CHECK(dt == dtNumeric ? lit.empty() : num == 0);
    // A rejected command says so once and answers numeric 0.
    FUZZ_CHECK(engine.messages <= 1);
    if (engine.messages == 1) FUZZ_CHECK(dt == dtNumeric && num == 0);

    // Every path reaches the file system with "\" only.
    for (const std::string& call : fs.calls) {
        if (call.rfind("extensionName(", 0) == 0) continue;  // bare names, as listed
        FUZZ_CHECK(call.find('/') == std::string::npos);
    }

    if (command == "fileexist" || command == "direxist") FUZZ_CHECK(dt == dtNumeric && (num == 0 || num == 1));
    if (command == "filelist" || command == "pathfinch") {
        FUZZ_CHECK(dt == dtNumeric);
        // Numbered from 1 without gaps (pathfinch sets number 0 first), the count returned.
        std::size_t first = command == "pathfinch" && !engine.variables.empty() ? 1 : 0;
        // For pathfinch with variables ending in [0], [1] and [2], first is 1 and the returned
        // number must be 3 - 1 = 2. If it set nothing, first stays 0 and the number must be 0.
        FUZZ_CHECK(engine.variables.size() - first == static_cast<std::size_t>(num));
        for (std::size_t i = first; i < engine.variables.size(); ++i) {
            // The index restarts at 1 after the skipped entry: with first = 1, entry 1 must end in
            // "[1]" and entry 2 in "[2]". Only the ending is compared, as the name before it is
            // free text.
            const std::string tail = "[" + std::to_string(i - first + 1) + "]";
            const std::string& v = engine.variables[i];
            FUZZ_CHECK(v.size() >= tail.size() && v.compare(v.size() - tail.size(), tail.size(), tail) == 0);
        }
        // first is 1 only when at least one variable was recorded, so entry 0 exists here.
        if (first)
            FUZZ_CHECK(engine.variables[0].size() >= 3 &&
                       engine.variables[0].substr(engine.variables[0].size() - 3) == "[0]");
    }
    // A gamepath that was rejected with a message answers numeric 0 instead, so only silent runs
    // are held to the folder.
    if (command == "gamepath" && engine.messages == 0)
        FUZZ_CHECK(dt == dtLiteral && lit == gameFolder(ports.pluginFolder));
    return 0;
}
