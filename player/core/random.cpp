// The player's pseudo-random series: the same from every start of the program.
#include "random.hpp"

#include <cmath>

namespace orvel::player {

float RandomSeries::next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
}

int randomRow(int rows, float r) {
    // Single precision as the row rule is written; near r = 1 the product can round up to
    // `rows`, so the result is held inside the list.
    const float scaled = static_cast<float>(rows) * r - 1.0f;
    int row = static_cast<int>(std::floor(scaled)) + 1;
    if (row < 0) row = 0;
    if (row > rows - 1) row = rows - 1;
    return row;
}

}  // namespace orvel::player
