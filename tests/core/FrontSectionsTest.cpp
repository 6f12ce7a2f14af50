/*
 * Builds small songs from digit strings, one digit per bar, and checks how staggerEntries and
 * fillFrontSections rewrite lanes in place. Lanes, thresholds and fill flags are parallel lists in
 * the order the tracks were added to the bench, while plans count bars from 1 with both ends
 * included. fillFrontSections also reports through a list of changes, so its tests compare lanes
 * and wording together. The last test pins how names are joined into a sentence.
 */
#include "core/FrontSections.h"

#include "core/Lanes.h"
#include "core/ProposalText.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using kestro::proposal::Change;
using kestro::proposal::Lane;
using kestro::proposal::PlanSection;
using kestro::test::contextOf;
using kestro::test::gainsTexts;
using kestro::test::laneOf;
using kestro::test::planSection;
using kestro::test::TrackBench;
using Bars = std::vector<std::int32_t>;
using Texts = std::vector<std::string>;

// Reduces each change to status and title, such as "good: 3 tracks join the verse", and drops the
// longer explanation, so tests using it do not depend on that wording.
Texts titles (const std::vector<Change>& changes)
{
    Texts texts;
    for (const auto& change : changes)
        texts.push_back (change.status + ": " + change.title);
    return texts;
}

TEST (StaggerEntries, TracksEnteringTogetherComeInOneStepApart)
{
    struct Case
    {
        const char* what;
        std::int32_t length;
        // Expected return value: the tracks moved back, not the ones entering. Of three entering
        // on 16 bars the first is on time, so 2.
        std::int32_t delayed;
        Texts gains; // bars of the entering section only
    };
    const Case cases[] = {
        // Thresholds 50, 30, 40: track 1 enters on time, track 2 four bars late, track 0 eight bars late.
        { "16 bars", 16, 2, { "0000000011111111", "1111111111111111", "0000111111111111" } },
        // On 8 bars the third waits no longer than length - step = 4 bars.
        { "8 bars", 8, 2, { "00001111", "11111111", "00001111" } },
        { "6 bars is shorter than two steps", 6, 0, { "111111", "111111", "111111" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bars = static_cast<std::size_t> (4 + c.length);
        TrackBench bench;
        for (const auto* name : { "A", "B", "C" })
            bench.add (name, "harm", std::string (bars, '1'));
        std::vector<Lane> lanes (3, laneOf ("0000" + std::string (static_cast<std::size_t> (c.length), '1')));
        const std::vector<PlanSection> plan{ planSection ("intro", 1, 4, 30), planSection ("drop", 5, 4 + c.length, 95) };

        // Section index 1 is the drop, counted from 0, and 4 is the step in bars. Sorted by
        // threshold the tracks come as 30, 40, 50 and wait 0, 4 and 8 bars if the section is long
        // enough.
        EXPECT_EQ (kestro::proposal::staggerEntries (bench.views, plan, 1, { 50, 30, 40 }, 4, lanes), c.delayed);
        Texts gains;
        for (const auto& text : gainsTexts (lanes))
        {
            // A delay may silence bars of the entering section but must leave the intro as it was.
            EXPECT_EQ (text.substr (0, 4), "0000");
            gains.push_back (text.substr (4));
        }
        EXPECT_EQ (gains, c.gains);
    }
}

TEST (StaggerEntries, OnlyTracksThatStartTogetherAtTheSectionStartAreDelayed)
{
    TrackBench bench;
    for (const auto* name : { "Playing", "Later", "New 1", "New 2", "Silent" })
        bench.add (name, "harm", std::string (16, '1'));
    // The opposite of Silent, which has material but no gain: this one gets gain over silent
    // material. Neither counts as entering.
    bench.add ("Never", "harm", std::string (16, '0'));
    const std::vector<PlanSection> plan{ planSection ("intro", 1, 4, 30), planSection ("drop", 5, 12, 95), planSection ("outro", 13, 16, 30) };
    const std::vector<Lane> original{
        laneOf ("1111 11111111 1111"), // already audible before: not entering
        laneOf ("0000 01111111 1111"), // comes in after the first bar
        laneOf ("0000 11111111 1111"),
        laneOf ("0000 11111111 1111"),
        laneOf ("0000 00000000 0000"),
        laneOf ("0000 11111111 1111"), // gain but no material: not audible
    };
    auto lanes = original;
    // Never has the lowest threshold, 5. Were it counted as entering, it would take the on-time
    // place, New 2 would be pushed back as well and the result would be 2.
    EXPECT_EQ (kestro::proposal::staggerEntries (bench.views, plan, 1, { 10, 20, 40, 30, 50, 5 }, 4, lanes), 1);
    // New 2 (30) enters before New 1 (40), which waits four bars.
    EXPECT_EQ (gainsTexts (lanes)[2], "0000000011111111");
    for (const std::size_t k : { 0u, 1u, 3u, 4u, 5u })
        EXPECT_EQ (lanes[k], original[k]) << k;

    struct Refused
    {
        const char* what;
        std::size_t section;
        std::int32_t step;
    };
    // Section 3 equals the plan's size, the first index past its end. Refused calls return 0 and
    // leave the lanes unchanged.
    for (const auto& r : { Refused{ "first section", 0, 4 }, Refused{ "no step", 1, 0 }, Refused{ "past the plan", 3, 4 } })
    {
        SCOPED_TRACE (r.what);
        auto untouched = original;
        EXPECT_EQ (kestro::proposal::staggerEntries (bench.views, plan, r.section, { 10, 20, 40, 30, 50, 5 }, r.step, untouched), 0);
        EXPECT_EQ (untouched, original);
    }
}

// Kick, bass, pad, vocal and a fill-flagged perc over 12 bars; plan intro 1..4 (energy 50), drop 5..12.
struct ThinIntro
{
    ThinIntro()
    {
        bench.add ("Kick", "kick", "0000 1111 1111");
        bench.add ("Bass", "bass", "1100 1111 1111");
        bench.add ("Pad", "harm", "1000 1111 1111");
        bench.add ("Vox", "vocal", "0000 1111 1111");
        bench.add ("Roll", "perc", "0000 1111 0000");
        // Must follow the adds, since it reads the bench's views. The lanes start out like the
        // material: Bass plays bars 1 and 2, is silent in 3 and 4, and each sounding bar is its
        // own source.
        lanes = kestro::proposal::layDown (bench.views, contextOf (12, false, 12, true));
    }
    TrackBench bench;
    std::vector<PlanSection> plan{ planSection ("intro", 1, 4, 50), planSection ("drop", 5, 12, 95) };
    // Against the intro's energy of 50, the 55 of Vox is the one threshold too high. Roll would
    // pass with 30, so its fill flag is what keeps it out.
    std::vector<double> thresholds{ 25, 45, 40, 55, 30 };
    std::vector<bool> fillFlags{ false, false, false, false, true };
    std::vector<Lane> lanes;
};

TEST (FillFrontSections, SilentTracksBorrowTheirStrongestWindowAndAreNamed)
{
    ThinIntro song;
    std::vector<Change> changes;
    kestro::proposal::fillFrontSections (song.bench.views, song.plan, song.thresholds, song.fillFlags, contextOf (12, false, 12, true), song.lanes, changes);

    // The kick was silent throughout and takes source bars 5..8; the bass was partly silent and takes
    // 7, 8 for bars 3, 4; the partly silent pad is no kick, drums or bass; the vocal is above the
    // energy; the fill track never borrows.
    EXPECT_EQ (gainsTexts (song.lanes), (Texts{ "111111111111", "111111111111", "100011111111", "000011111111", "000011110000" }));
    // Bars 5..8 and 9..12 of the kick are equally strong, and the earlier window is taken. The
    // bass keeps its position within the window, so bar 3 takes bar 7 and bar 4 takes bar 8.
    EXPECT_EQ (song.lanes[0].sourceBars, (Bars{ 5, 6, 7, 8, 5, 6, 7, 8, 9, 10, 11, 12 }));
    EXPECT_EQ (song.lanes[1].sourceBars, (Bars{ 1, 2, 7, 8, 5, 6, 7, 8, 9, 10, 11, 12 }));
    ASSERT_EQ (changes.size(), 1u);
    EXPECT_EQ (changes[0], (Change{ "good", "2 tracks join the intro", "The section from bar 1 was thinner than the template intends. Added: Kick and Bass, each with material from a place where it really sounds." }));
}

TEST (FillFrontSections, WithoutMovingOnlyTheWarningsAreWritten)
{
    ThinIntro song;
    // The verse energy of 60 is above the thresholds of the four unflagged tracks, so it is the
    // disabled moving that keeps the verse silent.
    song.plan = { planSection ("intro", 1, 4, 50), planSection ("drop", 5, 8, 95), planSection ("verse", 9, 12, 60) };
    // Nothing sounds in the verse any more.
    for (auto& lane : song.lanes)
        for (std::size_t j = 8; j < 12; ++j)
            lane.gains[j] = 0.0f;
    const auto before = song.lanes;
    std::vector<Change> changes;
    kestro::proposal::fillFrontSections (song.bench.views, song.plan, song.thresholds, song.fillFlags, contextOf (12, false, 12, false), song.lanes, changes);

    EXPECT_EQ (song.lanes, before);
    // The intro gets no silence warning because Bass and Pad sound in it. The section's warning
    // comes before the closing one.
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[0], (Change{ "warn", "Section stays silent", "verse from bar 9 has no track that sounds there or could borrow material." }));
    EXPECT_EQ (changes[1], (Change{ "warn", "The front part stays as it was", "No track could be switched on: either everything already sounds full enough, or moving material is turned off." }));
}

TEST (FillFrontSections, SpecialSectionsAreOnlyRescuedMelodicFirst)
{
    struct Case
    {
        const char* what;
        const char* key;
        Texts gains;
        Texts titles;
    };
    const Case cases[] = {
        // The kick has the lowest threshold, but the pad is tried first and ends the rescue; no line of its own.
        { "breakdown", "breakdown", { "00001111", "11111111", "00001111" }, {} },
        { "outro", "outro", { "00001111", "11111111", "00001111" }, {} },
        // An ordinary section fills every track whose threshold it reaches and names them.
        { "verse", "verse", { "11111111", "11111111", "11111111" }, { "good: 3 tracks join the verse" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        bench.add ("Kick", "kick", "0000 1111");
        bench.add ("Pad", "harm", "0000 1111");
        bench.add ("Vox", "vocal", "0000 1111");
        auto lanes = kestro::proposal::layDown (bench.views, contextOf (8, false, 8, true));
        std::vector<Change> changes;
        // Empty fill flags are accepted and hold no track back. The three thresholds lie below the
        // energy of 50, so the section key decides how many tracks join.
        kestro::proposal::fillFrontSections (bench.views, { planSection (c.key, 1, 4, 50), planSection ("drop", 5, 8, 95) }, { 25, 40, 45 }, {}, contextOf (8, false, 8, true), lanes, changes);
        EXPECT_EQ (gainsTexts (lanes), c.gains);
        // A rescue adds no line, yet it counts as switching a track on, so the closing warning is
        // absent too.
        EXPECT_EQ (titles (changes), c.titles);
    }
}

TEST (FillFrontSections, LoopsAreLeftAloneAndAnEmptyPlanOnlyWarns)
{
    ThinIntro song;
    const auto before = song.lanes;
    std::vector<Change> changes;
    // The second context argument marks a loop. Apart from it the call matches the one that fills
    // the intro, yet not even the closing warning is written.
    kestro::proposal::fillFrontSections (song.bench.views, song.plan, song.thresholds, song.fillFlags, contextOf (12, true, 12, true), song.lanes, changes);
    EXPECT_EQ (song.lanes, before);
    EXPECT_TRUE (changes.empty());

    // Lanes and changes carry over from the loop call, which left both untouched.
    kestro::proposal::fillFrontSections (song.bench.views, {}, song.thresholds, song.fillFlags, contextOf (12, false, 12, true), song.lanes, changes);
    EXPECT_EQ (song.lanes, before);
    EXPECT_EQ (titles (changes), (Texts{ "warn: The front part stays as it was" }));
}

TEST (ProposalText, NamesJoinWithCommasAndAFinalAnd)
{
    // No names give an empty text, and there is no comma before the final "and".
    EXPECT_EQ (kestro::proposal::joinNamesWithAnd ({}), "");
    EXPECT_EQ (kestro::proposal::joinNamesWithAnd ({ "A" }), "A");
    EXPECT_EQ (kestro::proposal::joinNamesWithAnd ({ "A", "B" }), "A and B");
    EXPECT_EQ (kestro::proposal::joinNamesWithAnd ({ "A", "B", "C" }), "A, B and C");
    EXPECT_EQ (kestro::proposal::joinNamesWithAnd ({ "A", "B", "C", "D" }), "A, B, C and D");
}
} // namespace
