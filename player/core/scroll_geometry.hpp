// A scroll bar's arithmetic, as the system's bars do it: a range with a page and a position, the
// thumb that shows them on a track of so many pixels and back, what a point of the track hits,
// and what a key does on a focused bar.
#pragma once

namespace orvel::player {

// As the system keeps it: positions run from `min` to `max - page + 1` (to `max` when `page` is 0).
struct ScrollRange {
    int min = 0, max = 100;
    int page = 0;  // what one screenful shows; 0: a bar of values rather than of a view
    int pos = 0;
    friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};

// The largest position the range allows.
int lastPosition(const ScrollRange& r);
// The range made sound as the system makes it: max not below min, page at most the whole range,
// the position inside its bounds.
ScrollRange normalised(ScrollRange r);
// False when every position is the first (all rows fit): the bar shows no thumb.
bool scrollable(const ScrollRange& r);

// Along the track, in pixels from its start.
struct Thumb {
    int start = 0, length = 0;
    friend bool operator==(const Thumb&, const Thumb&) = default;
};

// `track` pixels long and `thickness` across: a page-less bar has a thumb twice as long as the bar
// is thick, a paged one a thumb as long as the page's share of the range, at least `thickness`.
// None (length 0) where the range cannot scroll or the track has no room for one.
Thumb thumbOf(const ScrollRange& r, int track, int thickness);
// The position whose thumb starts nearest `start`, for a thumb dragged there.
int positionAt(const ScrollRange& r, int track, int thickness, int start);

enum class ScrollPart { None, Before, Thumb, After };
// What a point `offset` pixels along the track hits: the track before or after the thumb pages.
ScrollPart partAt(const ScrollRange& r, int track, int thickness, int offset);

// What the system's bars do with a key while they have the focus: both arrows of either pair step a
// line, Page Up and Page Down a page, Home and End go to the ends. Keys are virtual-key codes.
enum class ScrollStep { None, LineBack, LineForward, PageBack, PageForward, ToStart, ToEnd };
ScrollStep scrollKey(int virtualKey);

}  // namespace orvel::player
