// A scroll bar's range, thumb, hits and keys.
#include "scroll_geometry.hpp"

#include <algorithm>
#include <cstdint>

namespace orvel::player {
namespace {

constexpr int kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27,
              kDown = 0x28;

// a * b / c rounded to nearest, without overflow for any int operands the bars see.
int scale(int a, int b, int c) {
    // A zero divisor, from a range or track with no travel, answers 0 instead of dividing by zero.
    if (c == 0) return 0;
    const std::int64_t n = static_cast<std::int64_t>(a) * b;
    // Integer division drops the fraction, so half of `c` is added away from zero first: 5 * 1 / 2
    // becomes (5 + 1) / 2 = 3. This expects a positive `c`.
    return static_cast<int>((n + (n >= 0 ? c / 2 : -c / 2)) / c);
}

std::int64_t span(const ScrollRange& r) { return static_cast<std::int64_t>(r.max) - r.min + 1; }

}  // namespace

int lastPosition(const ScrollRange& r) {
    // Pages of 0 and 1 both leave `max` as the last position; 0 to 100 with a page of 10 ends at
    // 91.
    const std::int64_t last = static_cast<std::int64_t>(r.max) - std::max(r.page - 1, 0);
    return static_cast<int>(std::max<std::int64_t>(last, r.min));
}

ScrollRange normalised(ScrollRange r) {
    // The order matters: the page's clamp needs `max` not below `min`, and the position's bound
    // depends on the corrected page.
    r.max = std::max(r.max, r.min);
    r.page = static_cast<int>(std::clamp<std::int64_t>(r.page, 0, span(r)));
    r.pos = std::clamp(r.pos, r.min, lastPosition(r));
    return r;
}

bool scrollable(const ScrollRange& r) { return lastPosition(r) > r.min; }

Thumb thumbOf(const ScrollRange& range, int track, int thickness) {
    const ScrollRange r = normalised(range);
    if (!scrollable(r) || track <= 0) return {};
    // A track of 200 with a range of 0 to 99 and a page of 25 gives 200 * 25 / 100 = 50 pixels.
    int length = r.page > 0 ? static_cast<int>(static_cast<std::int64_t>(track) * r.page / span(r)) : 2 * thickness;
    length = std::max(length, thickness);
    if (length >= track) return {};  // no room to move: the system shows none either
    const int free = track - length;
    // With that 50-pixel thumb 150 pixels are free and the last position is 75, so position 30
    // starts the thumb at 30 * 150 / 75 = 60.
    return Thumb{scale(r.pos - r.min, free, lastPosition(r) - r.min), length};
}

int positionAt(const ScrollRange& range, int track, int thickness, int start) {
    const ScrollRange r = normalised(range);
    const Thumb t = thumbOf(r, track, thickness);
    if (t.length == 0) return r.pos;
    const int free = track - t.length;
    // The reverse of thumbOf's start: pixel 60 of 150 free gives 60 * 75 / 150 = position 30. A
    // thumb exists only when shorter than the track, so `free` is above zero here.
    return r.min + scale(std::clamp(start, 0, free), lastPosition(r) - r.min, free);
}

ScrollPart partAt(const ScrollRange& r, int track, int thickness, int offset) {
    const Thumb t = thumbOf(r, track, thickness);
    if (t.length == 0 || offset < 0 || offset >= track) return ScrollPart::None;
    if (offset < t.start) return ScrollPart::Before;
    // The thumb's end is exclusive: one starting at 60 and 50 long covers offsets 60 to 109, and
    // 110 is already After.
    return offset < t.start + t.length ? ScrollPart::Thumb : ScrollPart::After;
}

ScrollStep scrollKey(int virtualKey) {
    switch (virtualKey) {
    case kLeft:
    case kUp:
        return ScrollStep::LineBack;
    case kRight:
    case kDown:
        return ScrollStep::LineForward;
    case kPrior:
        return ScrollStep::PageBack;
    case kNext:
        return ScrollStep::PageForward;
    case kHome:
        return ScrollStep::ToStart;
    case kEnd:
        return ScrollStep::ToEnd;
    default:
        return ScrollStep::None;
    }
}

}  // namespace orvel::player
