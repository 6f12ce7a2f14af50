/*
 * Runs soloWithoutVocals and removeKickBeforeDrop on small made-up songs and compares the lanes
 * and change messages they leave in a Build. Each stage struct keeps a TrackBench and a Build side
 * by side, with lane k belonging to track k, so a test sets the stage up, calls run() once and
 * then reads gains, changes and, for solos, the recorded ranges. The wording of the messages is
 * compared in full, so a changed text fails here as well as a changed lane. A short first test
 * covers the counting, name-list and lower-case helpers.
 */
#include "core/KickAndSolo.h"

#include "core/TrackNames.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;
using namespace kestro::test;

// A 48-bar song whose plan has a solo at bars 17..32; every lane plays its own bars at gain 1.
struct SoloStage
{
    TrackBench bench;
    std::vector<PlanSection> plan { planSection ("verse", 1, 16, 50), planSection ("solo", 17, 32, 80), planSection ("chorus", 33, 48, 90) };
    Build build;

    // Adds the track and its lane together, which keeps build.lanes parallel to bench.views. The
    // levels hold one digit per bar, '0' being a silent bar, and should cover the 48 bars of the
    // lane.
    std::size_t add (const char* name, const char* role, const std::string& levels)
    {
        const auto k = bench.add (name, role, levels);
        build.lanes.push_back (laneOf (repeatBars ('1', 48)));
        return k;
    }

    // Works on build in place, so gains, changes and soloRanges are to be read after this call.
    void run() { soloWithoutVocals (bench.views, plan, build); }
};

TEST (TrackNames, CountsAndNameLists)
{
    // Only a count of exactly one takes the singular, so zero gets the plural wording.
    EXPECT_EQ (zaehlwort (0, "vocal track is silent", "vocal tracks are silent"), "0 vocal tracks are silent");
    EXPECT_EQ (zaehlwort (1, "vocal track is silent", "vocal tracks are silent"), "1 vocal track is silent");
    EXPECT_EQ (zaehlwort (2, "vocal track is silent", "vocal tracks are silent"), "2 vocal tracks are silent");

    TrackBench bench;
    bench.add ("Kick", "kick", "3");
    bench.add ("Bass", "bass", "3");
    // The names follow the order of the indices handed in, not the order on the bench.
    EXPECT_EQ (namesOf (bench.views, { 1, 0 }), "Bass, Kick");
    EXPECT_EQ (namesOf (bench.views, {}), "");
    EXPECT_EQ (lowerAscii ("HH Loop \xC3\x84"), "hh loop \xC3\x84"); // only A to Z are lowered
}

TEST (SoloWithoutVocals, MutesTheVocalsWhenSomethingElseSounds)
{
    SoloStage s;
    s.add ("Vox", "vocal", repeatBars ('2', 48));
    s.add ("Guitar", "harm", withBars (repeatBars ('0', 48), 30, 30, '2')); // one sounding bar in the solo is enough
    s.run();
    // Both ends of the section belong to the solo: bars 17 and 32 go silent while 16 and 33 keep
    // their gain.
    EXPECT_EQ (gainsText (s.build.lanes[0]), withBars (repeatBars ('1', 48), 17, 32, '0'));
    EXPECT_EQ (gainsText (s.build.lanes[1]), repeatBars ('1', 48));
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0], (Change { "good", "1 vocal track is silent in the solo from bar 17", "Bars 17 to 32. Muted: Vox." }));
    EXPECT_EQ (s.build.soloRanges, (std::vector<BarRange> { { 17, 32 } }));
}

// Two names are joined by "and" alone; from three on, commas separate all but the last pair.
TEST (SoloWithoutVocals, NamesSeveralMutedVocalsWithAnd)
{
    struct Case
    {
        std::vector<const char*> vocals;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        { { "A", "B" }, "2 vocal tracks are silent in the solo from bar 17", "Bars 17 to 32. Muted: A and B." },
        { { "A", "B", "C" }, "3 vocal tracks are silent in the solo from bar 17", "Bars 17 to 32. Muted: A, B and C." },
    };
    for (const auto& c : cases)
    {
        SoloStage s;
        // A non-vocal track that sounds in the solo is needed here, or the vocals would stay and
        // the change would be a warning.
        s.add ("Keys", "harm", repeatBars ('2', 48));
        for (const auto* name : c.vocals)
            s.add (name, "vocal", repeatBars ('2', 48));
        s.run();
        ASSERT_EQ (s.build.changes.size(), 1u);
        EXPECT_EQ (s.build.changes[0], (Change { "good", c.title, c.text }));
    }
}

// Another vocal does not count as something else that sounds: Vox and Choir both play in bars 17
// to 32, yet both stay because the guitar rests there.
TEST (SoloWithoutVocals, VocalsStayWhenTheSoloWouldFallSilent)
{
    SoloStage s;
    s.add ("Vox", "vocal", repeatBars ('2', 48));
    s.add ("Guitar", "harm", withBars (repeatBars ('2', 48), 17, 32, '0')); // plays, but not in the solo
    s.add ("Choir", "vocal", repeatBars ('2', 48));
    s.run();
    EXPECT_EQ (gainsText (s.build.lanes[0]), repeatBars ('1', 48));
    EXPECT_EQ (gainsText (s.build.lanes[2]), repeatBars ('1', 48));
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0], (Change { "warn", "Vocals stay in the solo from bar 17",
                                             "Without them nothing would be audible between bar 17 and 32. 2 vocal tracks stay as they were." }));
    // soloRanges lists just the solos whose vocals were muted, so a solo left as it was adds no
    // range.
    EXPECT_TRUE (s.build.soloRanges.empty());

    // The same warning with one vocal, where noun, verb and pronoun all turn singular.
    SoloStage one;
    one.add ("Vox", "vocal", repeatBars ('2', 48));
    one.run();
    EXPECT_EQ (one.build.changes.at (0).text, "Without them nothing would be audible between bar 17 and 32. 1 vocal track stays as it was.");
}

TEST (SoloWithoutVocals, LeavesOtherSectionsAndSilentVocalsAlone)
{
    struct Case
    {
        const char* what;
        PlanSection solo;
        std::string vocalGains;
    };
    // The section key is compared with its case, and a section that starts below bar 1 or ends
    // before its first bar is skipped. A vocal with no gain left in the solo gives nothing to mute
    // and so nothing to report.
    const Case cases[] = {
        { "key Solo", planSection ("Solo", 17, 32, 80), repeatBars ('1', 48) },
        { "bars before bar 1", planSection ("solo", 0, 8, 80), repeatBars ('1', 48) },
        { "last before first", planSection ("solo", 20, 19, 80), repeatBars ('1', 48) },
        { "vocal already silent", planSection ("solo", 17, 32, 80), withBars (repeatBars ('1', 48), 17, 32, '0') },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SoloStage s;
        s.plan = { c.solo };
        s.add ("Vox", "vocal", repeatBars ('2', 48));
        s.add ("Keys", "harm", repeatBars ('2', 48));
        // Replaces the lane that add() made for Vox, so it has to come after the add calls; Vox
        // was added first and owns lane 0.
        s.build.lanes[0] = laneOf (c.vocalGains);
        s.run();
        EXPECT_EQ (gainsText (s.build.lanes[0]), c.vocalGains);
        EXPECT_TRUE (s.build.changes.empty());
        EXPECT_TRUE (s.build.soloRanges.empty());
    }
}

// Kick, a second kick and a bass over 96 bars, every lane at gain 1; 2 seconds per bar.
struct KickStage
{
    TrackBench bench;
    DiagnosisView diagnosis;
    // 96 source bars, no loop, 96 target bars, moving allowed.
    Context ctx = contextOf (96, false, 96, true);
    Build build;

    KickStage()
    {
        bench.add ("Kick", "kick", repeatBars ('3', 96));
        bench.add ("Sub Kick", "kick", repeatBars ('3', 96));
        bench.add ("Bass", "bass", repeatBars ('3', 96));
        for (int k = 0; k < 3; ++k)
            build.lanes.push_back (laneOf (repeatBars ('1', 96)));
        // Fixes the times in the messages: bar 64 starts after 63 bars of 2 seconds, at 126
        // seconds or 2:06.
        ctx.barSeconds = 2.0;
    }

    // Gives the bar the kicks were taken out of, or 0 when nothing was removed.
    std::int32_t run() { return removeKickBeforeDrop (bench.views, rolesOf (bench.views), diagnosis, ctx, build); }
};

SeamView seam (std::int32_t bar, const char* section, bool marked, double strength)
{
    return { bar, section, marked, strength };
}

TEST (RemoveKickBeforeDrop, TakesTheKicksOutBeforeTheWeakestDrop)
{
    KickStage s;
    // Breakdown is no drop and the seam at 81 is marked, so their low strengths do not count. Of
    // the two left, 0.9 at bar 65 is weaker than 1.4 at bar 33, which makes bar 64 the one to
    // clear.
    s.diagnosis.seams = { seam (17, "Breakdown", false, 0.1), seam (33, "Drop", false, 1.4), seam (65, "Drop", false, 0.9), seam (81, "Drop", true, 0.2) };
    EXPECT_EQ (s.run(), 64);
    EXPECT_EQ (gainsText (s.build.lanes[0]), withBars (repeatBars ('1', 96), 64, 64, '0'));
    EXPECT_EQ (gainsText (s.build.lanes[1]), withBars (repeatBars ('1', 96), 64, 64, '0'));
    EXPECT_EQ (gainsText (s.build.lanes[2]), repeatBars ('1', 96));
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0], (Change { "good", "Kick removed before drop at bar 64",
                                             "At 2:06, Kick, Sub Kick drop out for one bar before the drop at bar 65." }));
}

TEST (RemoveKickBeforeDrop, CandidatesAndTies)
{
    struct Case
    {
        const char* what;
        std::vector<SeamView> seams;
        bool loop;
        std::int32_t result;
    };
    // A drop needs a bar before it and must lie within the 96 target bars: bar 2 gives 1 and bar
    // 96 gives 95, while bar 1 and bar 97 drop out of the choice.
    const Case cases[] = {
        { "no drop seam", { seam (33, "Breakdown", false, 0.1) }, false, 0 },
        { "key drop in lower case", { seam (33, "drop", false, 0.1) }, false, 0 },
        { "all drops marked", { seam (33, "Drop", true, 0.1), seam (65, "Drop", true, 0.1) }, false, 0 },
        { "drop at bar 1", { seam (1, "Drop", false, 0.1) }, false, 0 },
        { "drop past the target", { seam (97, "Drop", false, 0.1), seam (49, "Drop", false, 0.5) }, false, 48 },
        { "drop at the last bar", { seam (96, "Drop", false, 0.1) }, false, 95 },
        { "drop at bar 2", { seam (2, "Drop", false, 0.1) }, false, 1 },
        { "equal strengths keep the diagnosis order", { seam (65, "Drop", false, 0.5), seam (33, "Drop", false, 0.5) }, false, 64 },
        { "loop material", { seam (33, "Drop", false, 0.1) }, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KickStage s;
        s.ctx.grid.loop = c.loop;
        s.diagnosis.seams = c.seams;
        EXPECT_EQ (s.run(), c.result);
        // A change is recorded exactly when a bar is returned.
        EXPECT_EQ (s.build.changes.size(), c.result == 0 ? 0u : 1u);
    }
}

TEST (RemoveKickBeforeDrop, OnlyAudibleKicksAreRemoved)
{
    KickStage s;
    // Index 31 is bar 32, the bar before the drop at 33.
    s.build.lanes[0].gains[31] = 0.0f; // Kick already rests in bar 32
    s.diagnosis.seams = { seam (33, "Drop", false, 0.3) };
    EXPECT_EQ (s.run(), 32);
    EXPECT_EQ (s.build.changes.at (0).text, "At 1:02, Sub Kick drop out for one bar before the drop at bar 33.");

    // The weakest drop is taken even when no kick sounds before it: nothing is removed then.
    KickStage quiet;
    quiet.build.lanes[0].gains[31] = 0.0f;
    quiet.build.lanes[1].sourceBars[31] = 200; // plays a bar without material
    quiet.diagnosis.seams = { seam (33, "Drop", false, 0.3), seam (65, "Drop", false, 0.9) };
    EXPECT_EQ (quiet.run(), 0);
    EXPECT_TRUE (quiet.build.changes.empty());
    // Character 63 is bar 64. The kick still plays there, which shows that the search does not
    // move on to the stronger drop at 65.
    EXPECT_EQ (gainsText (quiet.build.lanes[0]).substr (63, 1), "1");
}
} // namespace
