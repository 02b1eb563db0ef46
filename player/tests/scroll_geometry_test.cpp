// The skinned scroll bars' arithmetic: the thumb for a range on a track and back, hits, keys.
#include "scroll_geometry.hpp"

#include <gtest/gtest.h>

namespace orvel::player {
namespace {

// The two bars of the window at 96 DPI: the seek bar (257 x 9, 0 to 100, no page) and the list's
// (60 pixels high, 17 wide, a page of rows).
constexpr int kSeekTrack = 257, kSeekThick = 9, kListTrack = 60, kListThick = 17;

// Position has its end at max when page is 0, and at max - page + 1 otherwise: with 0 to 99 and a
// page of 10, position 95 comes back as 90. A page is cut to the number of values in the range, so
// 0 to 4 turns a page of 10 into 5 and leaves only position 0. A max below min is taken as min.
TEST(ScrollGeometry, RangesAreMadeSoundAsTheSystemMakesThem) {
    const struct {
        const char* what;
        ScrollRange in;
        ScrollRange want;
    } cases[] = {
        {"a bar of values", {0, 100, 0, 40}, {0, 100, 0, 40}},
        {"past the end", {0, 100, 0, 140}, {0, 100, 0, 100}},
        {"before the start", {0, 100, 0, -3}, {0, 100, 0, 0}},
        {"a page stops the position a page short", {0, 99, 10, 95}, {0, 99, 10, 90}},
        {"a page larger than the range", {0, 4, 10, 2}, {0, 4, 5, 0}},
        {"max below min", {5, 2, 0, 9}, {5, 5, 0, 5}},
        {"a negative page", {0, 10, -4, 3}, {0, 10, 0, 3}},
    };
    for (const auto& c : cases) {
        const ScrollRange got = normalised(c.in);
        EXPECT_EQ(got.min, c.want.min) << c.what;
        EXPECT_EQ(got.max, c.want.max) << c.what;
        EXPECT_EQ(got.page, c.want.page) << c.what;
        EXPECT_EQ(got.pos, c.want.pos) << c.what;
    }
}

// With a page the thumb's length is its share of the track: 10 of 20 rows on 60 pixels gives 30.
// It is never shorter than the bar is thick, so 10 of 100 rows gives 17 and not 6. Without a page
// it is twice the thickness, 18 for the seek bar. The start is the share of the pixels left over:
// 257 - 18 = 239, and half of that, 119.5, rounds to 120. A thumb that could not move is {0, 0}.
TEST(ScrollGeometry, ThumbForARangeOnATrack) {
    const struct {
        const char* what;
        ScrollRange range;
        int track, thickness;
        Thumb want;
    } cases[] = {
        {"seek bar at the start", {0, 100, 0, 0}, kSeekTrack, kSeekThick, {0, 18}},
        {"seek bar at the end", {0, 100, 0, 100}, kSeekTrack, kSeekThick, {239, 18}},
        {"seek bar in the middle, rounded", {0, 100, 0, 50}, kSeekTrack, kSeekThick, {120, 18}},
        {"a range not from 0", {-50, 50, 0, 0}, kSeekTrack, kSeekThick, {120, 18}},
        {"list, thumb as long as its page", {0, 19, 10, 0}, kListTrack, kListThick, {0, 30}},
        {"list scrolled to its end", {0, 19, 10, 10}, kListTrack, kListThick, {30, 30}},
        {"a long list: the thumb no shorter than the bar is wide", {0, 99, 10, 90}, kListTrack, kListThick, {43, 17}},
        {"10,000 rows, the last page", {0, 9999, 6, 9994}, kListTrack, kListThick, {43, 17}},
        {"10,000 rows, one row down", {0, 9999, 6, 1}, kListTrack, kListThick, {0, 17}},
        {"all rows fit: no thumb", {0, 4, 10, 0}, kListTrack, kListThick, {0, 0}},
        {"exactly one page: no thumb", {0, 9, 10, 0}, kListTrack, kListThick, {0, 0}},
        {"an empty list: no thumb", {0, 0, 10, 0}, kListTrack, kListThick, {0, 0}},
        {"no room for the thumb", {0, 100, 0, 0}, 18, kSeekThick, {0, 0}},
        {"no track at all", {0, 100, 0, 0}, 0, kSeekThick, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(thumbOf(c.range, c.track, c.thickness), c.want) << c.what;
}

// A thumb put where a position draws it gives that position back, wherever there are at least as
// many pixels to move in as positions; where there are fewer, the position drawn nearest.
TEST(ScrollGeometry, DraggingTheThumbToWhereAPositionDrawsItGivesThatPosition) {
    // The bar at 144 DPI is the 96 DPI one times 1.5, rounded up: 257 by 9 becomes 386 by 14.
    const struct {
        const char* what;
        ScrollRange range;
        int track, thickness;
    } cases[] = {
        {"seek bar", {0, 100, 0, 0}, kSeekTrack, kSeekThick},
        {"seek bar at 144 DPI", {0, 100, 0, 0}, 386, 14},
        {"a short list", {0, 29, 10, 0}, kListTrack, kListThick},
        {"a range not from 0", {-20, 20, 0, 0}, kSeekTrack, kSeekThick},
        {"more positions than pixels", {0, 999, 6, 0}, kListTrack, kListThick},
    };
    for (const auto& c : cases) {
        ScrollRange r = c.range;
        // The loop ends at lastPosition and not at max, since a page shortens the way: 0 to 29
        // with a page of 10 ends at 20.
        for (r.pos = r.min; r.pos <= lastPosition(r); ++r.pos) {
            const Thumb t = thumbOf(r, c.track, c.thickness);
            const int back = positionAt(r, c.track, c.thickness, t.start);
            ScrollRange there = r;
            there.pos = back;
            // Holds even where positions share a pixel: 0 to 999 with a page of 6 has 995
            // positions for 44 thumb places, so back may differ from r.pos, but it must be drawn
            // at the same pixel or the thumb would jump.
            EXPECT_EQ(thumbOf(there, c.track, c.thickness).start, t.start) << c.what << " at " << r.pos;
            // Pixels to move in against steps to make: 239 for 100 on the seek bar, so the exact
            // position is due; 43 for 994 on the long list, so it is not.
            if (c.track - t.length >= lastPosition(r) - r.min) {
                EXPECT_EQ(back, r.pos) << c.what;
            }
        }
    }
}

// The thumb start handed in may lie off the track, as the mouse can during a drag; it is held to 0
// and 239 here, not refused.
TEST(ScrollGeometry, ADragPastTheEndsStopsAtTheEnds) {
    const ScrollRange seek{0, 100, 0, 50};
    EXPECT_EQ(positionAt(seek, kSeekTrack, kSeekThick, -40), 0);
    EXPECT_EQ(positionAt(seek, kSeekTrack, kSeekThick, 1000), 100);
    const ScrollRange fits{0, 4, 10, 0};
    EXPECT_EQ(positionAt(fits, kListTrack, kListThick, 30), 0) << "no thumb: the position stays";
}

// The parts are half open: a thumb at 120 of length 18 owns 120 to 137, and 138 is already After.
// Offsets run from 0 to 256 on this track, so 257 and -1 hit nothing. Where all rows fit there is
// no thumb and no part either, and at position 0 the thumb begins at offset 0 with no Before.
TEST(ScrollGeometry, WhatAPointOfTheTrackHits) {
    const ScrollRange middle{0, 100, 0, 50};  // thumb 120..137
    const ScrollRange fits{0, 4, 10, 0};
    const struct {
        ScrollRange range;
        int offset;
        ScrollPart want;
    } cases[] = {
        {middle, 0, ScrollPart::Before},        {middle, 119, ScrollPart::Before}, {middle, 120, ScrollPart::Thumb},
        {middle, 137, ScrollPart::Thumb},       {middle, 138, ScrollPart::After},  {middle, 256, ScrollPart::After},
        {middle, 257, ScrollPart::None},        {middle, -1, ScrollPart::None},    {fits, 3, ScrollPart::None},
        {{0, 100, 0, 0}, 0, ScrollPart::Thumb},
    };
    for (const auto& c : cases)
        EXPECT_EQ(partAt(c.range, kSeekTrack, kSeekThick, c.offset), c.want) << "at " << c.offset;
}

// A key the bar has no use for must give None, so that it can be told from a step. Two codes share
// each line step; the page and end steps have one each.
TEST(ScrollGeometry, KeysOnAFocusedBar) {
    const struct {
        int key;
        ScrollStep want;
    } cases[] = {
        {0x25, ScrollStep::LineBack},    {0x26, ScrollStep::LineBack}, {0x27, ScrollStep::LineForward},
        {0x28, ScrollStep::LineForward}, {0x21, ScrollStep::PageBack}, {0x22, ScrollStep::PageForward},
        {0x24, ScrollStep::ToStart},     {0x23, ScrollStep::ToEnd},    {0x20, ScrollStep::None},
        {0x09, ScrollStep::None},        {'Z', ScrollStep::None},
    };
    // The key is an int, so a failure names it in decimal: 0x25 reads as 37.
    for (const auto& c : cases) EXPECT_EQ(scrollKey(c.key), c.want) << "key " << c.key;
}

}  // namespace
}  // namespace orvel::player
