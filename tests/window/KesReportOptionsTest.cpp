// Reading the scripted-action options: the boundary drag's form with its card and endings, its
// numbers checked for overflow, and the gesture override's keys with their defaults.
#include "window/KesReportOptions.h"

#include <gtest/gtest.h>

namespace
{
using Drag = KesReportOptions::BoundaryDrag;
using Ending = Drag::Ending;
} // namespace

TEST (KesReportOptions, BoundaryDragsAreReadWithTheirCardAndEnding)
{
    // The text reads as boundary, colon, signed bar count, then an optional "@card" and an
    // optional "/ending".
    struct Case
    {
        const char* text;
        int boundary, bars, card;
        Ending ending;
    };
    // A left-out card becomes 1 and a left-out ending Ending::none, so "2:+8/guard" gives card 1
    // with the guard ending. The plus sign is optional. 2147483647 is the largest value an int
    // holds and must still be read.
    for (const auto& c : { Case{ "3:+8@4", 3, 8, 4, Ending::none }, Case{ "3:8", 3, 8, 1, Ending::none }, Case{ "2:-4@2/guard", 2, -4, 2, Ending::guard },
                           Case{ "1:+12@3/save", 1, 12, 3, Ending::save }, Case{ "0:+4", 0, 4, 1, Ending::none },
                           Case{ "2:+8/guard", 2, 8, 1, Ending::guard }, Case{ "1:2147483647@9", 1, 2147483647, 9, Ending::none } })
    {
        SCOPED_TRACE (c.text);
        const auto drag = KesReportOptions::boundaryDrag (c.text);
        // An assertion that stops the test, because the lines below dereference the optional.
        ASSERT_TRUE (drag.has_value());
        EXPECT_EQ (drag->boundary, c.boundary);
        EXPECT_EQ (drag->bars, c.bars);
        EXPECT_EQ (drag->card, c.card);
        EXPECT_EQ (drag->ending, c.ending);
    }
}

TEST (KesReportOptions, UnreadableBoundaryDragsAreRefused)
{
    // A drag by zero bars is refused with or without a sign, and so are inner spaces, a negative
    // boundary and an empty, unknown or second ending. 2147483648 is one past the int range, tried
    // for both boundary and bars; the twenty-digit card overflows 64 bits too.
    for (const char* text : { "", "3", "3:", ":8", "3:0", "3:+0", "3:+8@", "3:+8@x", "a:+8", "3:+8.5", "3:++8", "3: 8", "-3:+8", "3:+8/move",
                              "3:+8@4/", "3:+8@4/guard/save", "2147483648:+8", "3:+2147483648", "3:+8@99999999999999999999" })
        EXPECT_FALSE (KesReportOptions::boundaryDrag (text).has_value()) << text;
}

TEST (KesReportOptions, GestureOverrideKeysAndDefaults)
{
    const auto plain = KesReportOptions::gestureOverride ("");
    EXPECT_EQ (plain.kind, "filter");
    EXPECT_TRUE (plain.on);
    EXPECT_DOUBLE_EQ (plain.peak, 0.25);
    EXPECT_FALSE (plain.peakGiven);
    EXPECT_DOUBLE_EQ (plain.depth, 1.0);
    EXPECT_EQ (plain.drop, 0);

    // Spaces around keys and values are trimmed, and the unknown key "colour" does not disturb the
    // keys after it.
    const auto roll = KesReportOptions::gestureOverride (" track = Bass.wav , kind=roll, on=off, colour=red, sort=role, drop=33");
    EXPECT_EQ (roll.track, "Bass.wav");
    EXPECT_EQ (roll.kind, "roll");
    EXPECT_FALSE (roll.on);
    EXPECT_EQ (roll.sort, "role");
    EXPECT_EQ (roll.drop, 33);
    EXPECT_FALSE (roll.peakGiven);

    // The value is everything after the first "="; "0" and "off" switch off, anything else on.
    const auto sweep = KesReportOptions::gestureOverride ("track=a=b.wav,on=0,peak=0.6,depth=0.5");
    EXPECT_EQ (sweep.track, "a=b.wav");
    EXPECT_FALSE (sweep.on);
    // peakGiven tells a written peak from the default 0.25.
    EXPECT_TRUE (sweep.peakGiven);
    EXPECT_DOUBLE_EQ (sweep.peak, 0.6);
    EXPECT_DOUBLE_EQ (sweep.depth, 0.5);
    EXPECT_TRUE (KesReportOptions::gestureOverride ("on=no").on);
}
