// The player's pseudo-random series: the same from every start of the program.
#pragma once

#include <cstdint>

namespace orvel::player {

class RandomSeries {
public:
    // Uniform in [0, 1), in steps of 2^-24.
    float next();

private:
    std::uint32_t state_ = 0x2545F491u;
};

// The row for a random step in a list of `rows` rows (rows >= 1): the whole part of rows x r,
// never outside 0 .. rows - 1.
int randomRow(int rows, float r);

}  // namespace orvel::player
