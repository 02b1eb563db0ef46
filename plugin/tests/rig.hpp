// One engine, file system and browser wired to the core, and a way to run a command line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "core/commands.hpp"
#include "fakes/fake_browser.hpp"
#include "fakes/fake_engine.hpp"
#include "fakes/memory_file_system.hpp"

namespace orvel::plugin::testing {

// What the engine's three variables hold after Kavlen_Execute.
struct Returned {
    std::int32_t dataType;
    std::string lit;
    double num;
    bool operator==(const Returned&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Returned& r) {
        return os << "{dt " << r.dataType << ", lit \"" << r.lit << "\", num " << r.num << "}";
    }
};

// Engine variables before a call, chosen so that any write-back shows.
inline const Returned kUntouched{7, "previous", -5.5};
inline const Returned kNumericZero{dtNumeric, "", 0.0};
inline Returned numeric(double n) { return {dtNumeric, "", n}; }
inline Returned literal(std::string s) { return {dtLiteral, std::move(s), 0.0}; }

struct Rig {
    static constexpr const char* kPluginFolder = "C:\\Games\\Quest\\plugin";
    static constexpr const char* kGame = "C:\\Games\\Quest";

    FakeEngine engine;
    MemoryFileSystem fs;
    FakeBrowser browser;
    Ports ports{&engine, &fs, &browser, kPluginFolder};

    Rig() { fs.addFolder(kPluginFolder); }

    Returned run(const std::string& commandLine, bool usingReturnData = true) {
        Returned r = kUntouched;
        executeCommand(ports, commandLine, r.dataType, r.lit, r.num, usingReturnData);
        return r;
    }
};

}  // namespace orvel::plugin::testing
