/*
 * Checks the step from tracks, a measurement and an optional proposal to the difference rows, and
 * the copying of those rows into display rows. The calculation leaves out tracks that are "off",
 * compares over the longer of the two lengths, and reports whether any bar differs. Measured rows
 * belong to the full track list, whereas lanes are numbered over the used tracks only, so the
 * fixtures place an "off" track in between to expose a shift. Cells read 0 for silence, 1 for
 * both, 2 for measured only and 3 for proposed only.
 */
#include "pipeline/KesDifferenceRows.h"

#include "tests/pipeline/DiffFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace kestro::test;
using Strings = std::vector<std::string>;

// The used tracks of most tests: kick, bass, an "off" pad, hats.
std::vector<kestro::Track> fourTracks()
{
    return { diffTrack ("kick", "kick"), diffTrack ("bass", "bass"), diffTrack ("pad", "off"), diffTrack ("hats", "perc") };
}

TEST (KesDifferenceRows, AProposalEightBarsShorterDropsEverythingInTheLastEightBars)
{
    // Four measured rows meet three lanes: the third row belongs to the "off" pad, so the last
    // lane has to be paired with the fourth row, the hats.
    const auto measurement = measurementOf (16, { "3333333333333333", "0000111100001111", "1111111111111111", "1010101010101010" });
    // The lanes carry gains past the end bar; they must not count.
    const auto proposal = proposalOf (8, { "xxxxxxxxxxxxxxxx", "xxxx....xxxxxxxx", "x.x.x.x.x.x.x.x." });
    const auto result = KesDifferenceRows::calculate (fourTracks(), measurement, &proposal);

    EXPECT_EQ (result.bars, 16);
    EXPECT_EQ (cellTexts (result.diff), (Strings{ "1111111122222222", "3333222200002222", "1010101020202020" }));
    EXPECT_EQ (result.diff.onlyProposed, (std::vector{ 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    // At index 12 kick, bass and hats all play in the measurement only, which gives 3; at index 8
    // the bass rests in the measurement, which leaves 2.
    EXPECT_EQ (result.diff.onlyMeasured, (std::vector{ 0, 0, 0, 0, 1, 1, 1, 1, 2, 1, 2, 1, 3, 2, 3, 2 }));
    EXPECT_EQ (result.diff.maxCount, 3);
    EXPECT_TRUE (result.anyChange);
}

TEST (KesDifferenceRows, ALoopLaidOutLongerThanTheSongAddsPastItsEnd)
{
    // An eight-bar loop repeated to 24 bars: past bar 8 only the proposal plays.
    const std::vector tracks{ diffTrack ("loop", "drums"), diffTrack ("bass", "bass") };
    const auto measurement = measurementOf (8, { "11111111", "00001111" });
    // Spaces in the lane text only group the bars and take up no bar themselves, so each lane is
    // 24 bars long.
    const auto proposal = proposalOf (24, { "xxxxxxxx xxxxxxxx xxxxxxxx", "....xxxx ....xxxx ....xxxx" });
    const auto result = KesDifferenceRows::calculate (tracks, measurement, &proposal);

    EXPECT_EQ (result.bars, 24);
    // Adjacent literals join into one string, so these six pieces are two rows of 24 cells, one
    // piece per eight bars.
    EXPECT_EQ (cellTexts (result.diff), (Strings{ "11111111"
                                                  "33333333"
                                                  "33333333",
                                                  "00001111"
                                                  "00003333"
                                                  "00003333" }));
    EXPECT_EQ (result.diff.onlyMeasured, std::vector (24, 0));
    // At index 8 only the loop has come back; from index 12 the bass plays as well, so the count
    // rises to 2.
    EXPECT_EQ (result.diff.onlyProposed[8], 1);
    EXPECT_EQ (result.diff.onlyProposed[12], 2);
    EXPECT_EQ (result.diff.maxCount, 2);
    EXPECT_TRUE (result.anyChange);
}

TEST (KesDifferenceRows, AMeasurementWithoutPerBarLevelsCountsAsSilent)
{
    // A four-bar loop is too short for a valid measurement: the bar count is there, the levels are not.
    const std::vector tracks{ diffTrack ("loop", "drums") };
    auto measurement = measurementOf (4, { "" });
    // The bar count is set by hand so that it disagrees with the empty list of levels; reading
    // levels up to that count would run past the end of the list.
    measurement.measurements[0].bars = 4;
    const auto proposal = proposalOf (8, { "xxxxxxxx" });
    const auto result = KesDifferenceRows::calculate (tracks, measurement, &proposal);

    EXPECT_EQ (result.bars, 8);
    EXPECT_EQ (cellTexts (result.diff), (Strings{ "33333333" }));
}

TEST (KesDifferenceRows, TheSamePlaysChangeNothing)
{
    const auto measurement = measurementOf (8, { "11110000", "00001123", "33333333", "10000001" });
    // Different gains and source bars, the same bars playing.
    auto proposal = proposalOf (8, { "xxxx....", "....xxxx", "x......x" });
    // A quieter gain is still a playing bar, and source bars take no part in the comparison: a
    // lane that plays other material in the same bars counts as unchanged.
    proposal.lanes[1].gains[4] = 0.25f;
    proposal.lanes[0].sourceBars = { 5, 6, 7, 8, 1, 2, 3, 4 };
    const auto result = KesDifferenceRows::calculate (fourTracks(), measurement, &proposal);

    EXPECT_EQ (result.bars, 8);
    EXPECT_EQ (cellTexts (result.diff), (Strings{ "11110000", "00001111", "10000001" }));
    EXPECT_EQ (result.diff.onlyProposed, std::vector (8, 0));
    EXPECT_EQ (result.diff.onlyMeasured, std::vector (8, 0));
    EXPECT_EQ (result.diff.maxCount, 1);
    EXPECT_FALSE (result.anyChange);
}

TEST (KesDifferenceRows, MoreUsedTracksThanLanesCompareTheRestAgainstSilence)
{
    // The pad's "9999" must appear nowhere in the result, since the pad is "off".
    const auto measurement = measurementOf (4, { "1111", "0110", "9999", "1001" });
    const auto proposal = proposalOf (4, { "xxxx" });
    const auto result = KesDifferenceRows::calculate (fourTracks(), measurement, &proposal);

    // Only the kick has a lane. Bass and hats keep their rows and are compared with silence, so
    // every bar they play becomes a 2.
    EXPECT_EQ (cellTexts (result.diff), (Strings{ "1111", "0220", "2002" }));
    EXPECT_EQ (result.diff.onlyMeasured, (std::vector{ 1, 1, 1, 1 }));
    EXPECT_TRUE (result.anyChange);
}

TEST (KesDifferenceRows, NothingToCompare)
{
    const auto measurement = measurementOf (8, { "11111111" });
    const auto proposal = proposalOf (8, { "xxxxxxxx" });
    const auto lengthless = proposalOf (0, {});
    struct Case
    {
        // Names the case in the failure trace.
        const char* what;
        std::vector<kestro::Track> tracks;
        kestro::measure::Result measurement;
        // Points at a proposal owned by the test body, which has to outlive the table; null stands
        // for no proposal.
        const kestro::proposal::Result* proposal;
        int bars;
    };
    // An empty track list or a missing proposal gives 0 bars although the measurement has 8.
    // Tracks that are all "off" still give the measured 8 bars, only without rows.
    const Case cases[]{
        { "no proposal", { diffTrack ("kick", "kick") }, measurement, nullptr, 0 },
        { "no tracks (a full mix)", {}, measurement, &proposal, 0 },
        { "both lengths 0", { diffTrack ("kick", "kick") }, kestro::measure::Result{}, &lengthless, 0 },
        { "every track off", { diffTrack ("kick", "off") }, measurement, &lengthless, 8 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = KesDifferenceRows::calculate (c.tracks, c.measurement, c.proposal);
        EXPECT_EQ (result.bars, c.bars);
        EXPECT_TRUE (result.diff.cells.empty());
        EXPECT_EQ (result.diff.maxCount, 1);
        EXPECT_FALSE (result.anyChange);
    }
}

// A minimal row type of the test's own: apply needs nothing from a row but a member named changes
// that takes the cell values.
struct Row
{
    std::vector<std::uint8_t> changes;
};

TEST (KesDifferenceRowsApply, RowIGetsTheCellsOfTrackIForTheShorterList)
{
    const auto measurement = measurementOf (4, { "1100", "0011", "1111" });
    const auto proposal = proposalOf (4, { "x.x.", "..xx" });
    const std::vector tracks{ diffTrack ("a", "kick"), diffTrack ("b", "bass"), diffTrack ("c", "harm") };
    const auto diff = KesDifferenceRows::calculate (tracks, measurement, &proposal).diff;
    // Stops here if the cells are wrong, because the checks below assume them. Row 0 passes
    // through all four codes: both, measured only, proposed only, silence.
    ASSERT_EQ (cellTexts (diff), (Strings{ "1230", "0011", "2222" }));

    // With two rows for three tracks the third track's cells are simply not copied.
    std::vector<Row> fewer (2);
    KesDifferenceRows::apply (fewer, diff);
    EXPECT_EQ (fewer[0].changes, (std::vector<std::uint8_t>{ 1, 2, 3, 0 }));
    EXPECT_EQ (fewer[1].changes, (std::vector<std::uint8_t>{ 0, 0, 1, 1 }));

    // The fourth row has no track, so its changes stay as they were, here empty.
    std::vector<Row> more (4);
    KesDifferenceRows::apply (more, diff);
    EXPECT_EQ (more[2].changes, (std::vector<std::uint8_t>{ 2, 2, 2, 2 }));
    EXPECT_TRUE (more[3].changes.empty());

    std::vector<Row> none;
    KesDifferenceRows::apply (none, diff);
    EXPECT_TRUE (none.empty());
}
} // namespace
