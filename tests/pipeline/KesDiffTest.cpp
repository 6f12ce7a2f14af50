/*
 * Checks how measured and proposed arrangements become rows of playing bars, and how two such sets
 * of rows are compared. The tests write rows as text with one character per bar, turn them into
 * plays, and read the result back as text. In a compared cell 0 means neither side plays, 1 both,
 * 2 only the measured side and 3 only the proposed side. The same cells, summed down each bar,
 * give the two count lists and their maximum.
 */
#include "pipeline/KesDiff.h"

#include "tests/pipeline/DiffFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace kestro::test;
using Strings = std::vector<std::string>;

// Only '1' plays, and rows keep their own lengths, so a test can pass ragged rows to the
// comparison.
KesDiff::Plays playsOf (const Strings& rows)
{
    KesDiff::Plays plays;
    for (const auto& row : rows)
    {
        auto& flags = plays.emplace_back();
        for (const char c : row)
            flags.push_back (c == '1');
    }
    return plays;
}

TEST (KesDiffPlaysMeasured, OneRowPerUsedTrackReadAtTheTracksOwnPosition)
{
    // The "off" pad sits between kick and bass; its measurement must not shift the rows. The vocal
    // has no measurement at all (the list is shorter than the tracks).
    const std::vector tracks{ diffTrack ("kick", "kick"), diffTrack ("pad", "off"), diffTrack ("bass", "bass"), diffTrack ("vox", "vocal") };
    // Measured rows are looked up by position in the full track list: bass is track 2 and reads
    // "0231", although it becomes output row 1. Any digit above 0 plays, which gives 0111, and
    // bars past the measured four are silent.
    const auto measurement = measurementOf (4, { "1100", "3333", "0231" });

    EXPECT_EQ (playTexts (KesDiff::playsMeasured (tracks, measurement, 6)), (Strings{ "110000", "011100", "000000" }));
    EXPECT_EQ (playTexts (KesDiff::playsMeasured (tracks, measurement, 2)), (Strings{ "11", "01", "00" }));
    EXPECT_TRUE (KesDiff::playsMeasured (tracks, measurement, 0).empty());
    EXPECT_TRUE (KesDiff::playsMeasured (tracks, measurement, -3).empty());
    EXPECT_TRUE (KesDiff::playsMeasured ({ diffTrack ("pad", "off") }, measurement, 4).empty());
    EXPECT_TRUE (KesDiff::playsMeasured ({}, measurement, 4).empty());
}

TEST (KesDiffPlaysProposed, AnyPositiveGainPlaysAndNothingElse)
{
    auto proposal = proposalOf (7, {});
    // The gains are pushed as exact floats because the test is strictly "greater than zero": the
    // smallest denormal plays, while negative zero, negative values and NaN do not.
    proposal.lanes.push_back ({ { 0.0f, 1e-30f, std::numeric_limits<float>::denorm_min(), -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f }, {} });
    EXPECT_EQ (playTexts (KesDiff::playsProposed (proposal, 7)), (Strings{ "0110001" }));
}

TEST (KesDiffPlaysProposed, RowsEndAtTheEndBarAndAtBars)
{
    // Gains past the end bar are ignored; a lane shorter than the end bar is silent after it.
    const auto proposal = proposalOf (5, { "xxxxxxxx", "xx", "" });
    // The end bar 5 cuts the first lane to five playing bars, yet each row is still filled up to
    // the 8 bars asked for.
    EXPECT_EQ (playTexts (KesDiff::playsProposed (proposal, 8)), (Strings{ "11111000", "11000000", "00000000" }));
    EXPECT_EQ (playTexts (KesDiff::playsProposed (proposal, 3)), (Strings{ "111", "110", "000" }));
    EXPECT_TRUE (KesDiff::playsProposed (proposal, 0).empty());
    EXPECT_TRUE (KesDiff::playsProposed (proposal, -1).empty());

    // A proposal not marked as built gives no rows, even though its lanes are filled.
    auto unbuilt = proposal;
    unbuilt.built = false;
    EXPECT_TRUE (KesDiff::playsProposed (unbuilt, 8).empty());
    EXPECT_TRUE (KesDiff::playsProposed (kestro::proposal::Result{}, 8).empty());
}

TEST (KesDiffCompare, CellsAndPerBarCountsOfAHandTable)
{
    const auto measured = playsOf ({ "11110000", "10101010", "00000000" });
    const auto proposed = playsOf ({ "11001100", "01010101", "11100000" });
    const auto diff = KesDiff::compare (measured, proposed, 8, 8);

    EXPECT_EQ (cellTexts (diff), (Strings{ "11223300", "23232323", "33300000" }));
    // Bar 2 (counting from 0) holds the cells 2, 2 and 3, so it counts 2 measured-only and 1
    // proposed-only.
    EXPECT_EQ (diff.onlyMeasured, (std::vector{ 1, 0, 2, 1, 1, 0, 1, 0 }));
    EXPECT_EQ (diff.onlyProposed, (std::vector{ 1, 2, 1, 1, 1, 2, 0, 1 }));
    // The maximum is taken over both lists separately; bar 2 would give 3 if they were added.
    EXPECT_EQ (diff.maxCount, 2);
}

TEST (KesDiffCompare, MissingRowsAndBarsCompareAgainstSilence)
{
    // Three measured rows, one proposed: the extra rows are dropped material; the short rows end early.
    const auto diff = KesDiff::compare (playsOf ({ "111", "1", "011" }), playsOf ({ "1" }), 4, 1);
    EXPECT_EQ (cellTexts (diff), (Strings{ "1220", "2000", "0220" }));
    // In bar 1 the first and third rows play without a counterpart, hence 2; the last bar lies
    // past every row and stays 0.
    EXPECT_EQ (diff.onlyMeasured, (std::vector{ 1, 2, 2, 0 }));
    EXPECT_EQ (diff.onlyProposed, (std::vector{ 0, 0, 0, 0 }));
    EXPECT_EQ (diff.maxCount, 2);

    // More proposed rows than measured ones: the extra rows are added material.
    const auto added = KesDiff::compare (playsOf ({ "10" }), playsOf ({ "10", "11", "01" }), 2, 2);
    EXPECT_EQ (cellTexts (added), (Strings{ "10", "33", "03" }));
    EXPECT_EQ (added.onlyProposed, (std::vector{ 1, 2 }));
    EXPECT_EQ (added.maxCount, 2);
}

// The floor of 1 keeps a division by the maximum defined when nothing differs.
TEST (KesDiffCompare, MaxCountIsAtLeastOne)
{
    const auto same = KesDiff::compare (playsOf ({ "1010" }), playsOf ({ "1010" }), 4, 4);
    EXPECT_EQ (cellTexts (same), (Strings{ "1010" }));
    EXPECT_EQ (same.maxCount, 1);

    for (const int bars : { 0, -4 })
    {
        SCOPED_TRACE (bars);
        const auto empty = KesDiff::compare (playsOf ({ "1010" }), playsOf ({ "0101" }), bars, 4);
        EXPECT_TRUE (empty.cells.empty());
        EXPECT_TRUE (empty.onlyMeasured.empty());
        EXPECT_TRUE (empty.onlyProposed.empty());
        EXPECT_EQ (empty.maxCount, 1);
    }

    // The count lists follow the number of bars and not the rows, so without rows they still hold
    // one zero per bar.
    const auto none = KesDiff::compare ({}, {}, 3, 3);
    EXPECT_TRUE (none.cells.empty());
    EXPECT_EQ (none.onlyMeasured, (std::vector{ 0, 0, 0 }));
    EXPECT_EQ (none.maxCount, 1);
}
} // namespace
