// The fixed random series and the row it picks.
#include "random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace orvel::player {
namespace {

TEST(Random, SeriesIsTheSameInEveryRunAndStaysBelowOne) {
    RandomSeries a, b;
    std::set<float> distinct;
    for (int i = 0; i < 10000; ++i) {
        const float r = a.next();
        ASSERT_EQ(r, b.next());
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        distinct.insert(r);
    }
    EXPECT_GT(distinct.size(), 9900u);
}

// The series itself, from its fixed start: a changed seed or step gives other numbers in every
// run, which a comparison of the series with itself cannot see.
TEST(Random, SeriesStartsWithTheseNumbers) {
    RandomSeries series;
    for (const std::uint32_t steps : {14849828u, 9247416u, 1796857u, 10014896u, 6133445u, 6163229u}) {
        EXPECT_EQ(series.next(), static_cast<float>(steps) / 16777216.0f);
    }
    for (int i = 6; i < 1000; ++i) series.next();
    EXPECT_EQ(series.next(), static_cast<float>(9622321u) / 16777216.0f) << "the 1001st number";
}

TEST(Random, RowIsNeverOutsideTheList) {
    const float largest = std::nextafter(1.0f, 0.0f);
    for (int rows = 1; rows <= 40000; ++rows) {
        for (const float r : {0.0f, 0.5f, 0.999f, largest}) {
            const int row = randomRow(rows, r);
            ASSERT_GE(row, 0) << rows << " " << r;
            ASSERT_LT(row, rows) << rows << " " << r;
        }
    }
    EXPECT_EQ(randomRow(10, 0.0f), 0);
    EXPECT_EQ(randomRow(10, 0.35f), 3);
    EXPECT_EQ(randomRow(10, largest), 9);
}

TEST(Random, EveryRowCanBePicked) {
    RandomSeries series;
    std::set<int> picked;
    for (int i = 0; i < 2000; ++i) picked.insert(randomRow(7, series.next()));
    EXPECT_EQ(picked.size(), 7u);
}

}  // namespace
}  // namespace orvel::player
