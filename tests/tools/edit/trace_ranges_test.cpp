/*
 * Checks two functions. ParseTraceRanges turns text such as "10-12,1-2" into first/last pairs kept
 * in their written order and direction. TracesOfRange lists the traces a pair walks in a file of a
 * given trace count.
 */
#include "tools/edit/trace_ranges.h"

#include <gtest/gtest.h>

namespace {

TEST(TraceRanges, ValidAndInvalidPieces) {
    // A valid case expects the parsed pairs; an invalid one expects the piece of text named in the
    // error. Empty text and misplaced commas name no piece, so their expected piece is empty.
    struct Case {
        const char* text;
        bool valid;
        std::vector<std::pair<int, int>> ranges;
        const char* invalidPiece;
    } cases[] = {
        {"5", true, {{5, 5}}, ""},
        {"10-12,1-2", true, {{10, 12}, {1, 2}}, ""},
        {"300-100", true, {{300, 100}}, ""},
        {"5--3", true, {{5, -3}}, ""},
        {"1-4,", true, {{1, 4}}, ""},  // one comma at the end is ignored
        {"", false, {}, ""},
        {",5", false, {}, ""},
        {"1,,2", false, {}, ""},
        {"1-4,,", false, {}, ""},
        {"-5", false, {}, "-5"},
        {"3-", false, {}, "3-"},
        {"1-2-3", false, {}, "1-2-3"},
        {"99999999999", false, {}, "99999999999"},
    };
    for (const Case& c : cases) {
        const TraceRangeList list = ParseTraceRanges(c.text);
        EXPECT_EQ(list.valid, c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(list.invalidPiece, c.invalidPiece) << c.text;
            continue;
        }
        ASSERT_EQ(list.ranges.size(), c.ranges.size()) << c.text;
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(list.ranges[i].first, c.ranges[i].first) << c.text;
            EXPECT_EQ(list.ranges[i].last, c.ranges[i].second) << c.text;
        }
    }
}

TEST(TraceRanges, WalkIsClampedToTheFile) {
    using V = std::vector<int>;
    // A walk is clamped to traces 1 up to the trace count in either direction, as {3, 0} and {5,
    // -3} stop at trace 1. A first trace past the count selects nothing, even when the range runs
    // back down into the file, as {12, 3} shows.
    EXPECT_EQ(TracesOfRange({3, 0}, 10), (V{3, 2, 1}));
    EXPECT_EQ(TracesOfRange({0, 0}, 10), (V{1}));
    EXPECT_EQ(TracesOfRange({8, 20}, 10), (V{8, 9, 10}));
    EXPECT_EQ(TracesOfRange({12, 15}, 10), V{}) << "a range beyond the last trace writes nothing";
    EXPECT_EQ(TracesOfRange({12, 3}, 10), V{});
    EXPECT_EQ(TracesOfRange({5, -3}, 10), (V{5, 4, 3, 2, 1}));
}

}  // namespace
