// The player core driven by any sequence of events: buttons, keys, list clicks, seek values,
// ticks, dialog answers, dropped and handed-over files, and what MCI and the engine do meanwhile.
// After every event the window's state agrees with itself, and no file changed but the one a
// Save dialog chose.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "check.hpp"
#include "event_driver.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace orvel::player;

void consistent(const Player& p) {
    if (const char* broken = testing::brokenInvariant(p)) {
        std::fprintf(stderr, "invariant broken: %s\n", broken);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvel::fuzz::FuzzInput in(data, size);
    testing::Rig rig;
    testing::stageEvents(rig);
    consistent(rig.player);

    for (int step = 0; step < 400 && !in.empty() && !rig.window.ended; ++step) {
        const std::map<std::string, std::string> filesBefore = rig.files.files;
        const std::string saveTarget = testing::runOneEvent(rig, in);
        consistent(rig.player);
        FUZZ_CHECK(testing::onlySaveTargetChanged(filesBefore, rig.files.files, saveTarget));
    }
    return 0;
}
