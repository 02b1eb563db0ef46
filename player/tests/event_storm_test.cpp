// Long seeded runs of the events the fuzz target drives: the list, its paths and the controls
// never disagree, nothing indexes outside the list, and only Save writes, whatever order the
// events come in.
#include "event_driver.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace orvel::player {
namespace {

// The driver's choices from a seeded series. Numbers fall mostly near the controls' 0 to 100,
// where seeking and positions act, and now and then anywhere.
class SeededChoices {
public:
    explicit SeededChoices(unsigned seed) : gen_(seed) {}
    std::uint32_t below(std::uint32_t n) { return gen_() % n; }
    bool flag() { return (gen_() & 1) != 0; }
    std::int32_t int32() {
        if (gen_() % 8 == 0) return static_cast<std::int32_t>(gen_());
        return static_cast<std::int32_t>(gen_() % 140) - 20;
    }
    template <typename T>
    const T& pick(const std::vector<T>& choices) {
        return choices[below(static_cast<std::uint32_t>(choices.size()))];
    }

private:
    std::mt19937 gen_;
};

TEST(EventStorm, StateStaysConsistentAndOnlySaveWrites) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        SeededChoices in(seed);
        testing::Rig rig;
        testing::stageEvents(rig);
        for (int step = 0; step < 5000; ++step) {
            const auto before = rig.files.files;
            const std::string saveTarget = testing::runOneEvent(rig, in, false);
            const char* broken = testing::brokenInvariant(rig.player);
            ASSERT_EQ(broken, nullptr) << broken << " after step " << step;
            ASSERT_TRUE(testing::onlySaveTargetChanged(before, rig.files.files, saveTarget)) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace orvel::player
