/*
 * Runs whole proposals on hand-built songs and checks target length, template choice, note fields
 * and the change lines with their order. A Song gathers tracks in a bench and settings in an
 * input; build() joins the two just before calling buildProposal, so tracks may be added and
 * edited up to that point. The smaller tests keep most steps quiet to look at one rule, while
 * FullSong sets up facts that make the steps meet in the same lanes. Bars count from 1 and lane
 * vectors from 0, so bar 64 is found at index 63.
 */
#include "core/BuildProposal.h"

#include "core/Templates.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using namespace kestro::proposal;
using kestro::test::repeatBars;
using kestro::test::TrackBench;
using kestro::test::withBars;

using Titles = std::vector<std::string>;

// A hand-built song: its tracks and the input that points into them.
struct Song
{
    TrackBench bench;
    // Its tracks stay empty until build() fills them, so a test that changes a track has to do it
    // through bench.
    Input input;

    Song (int bars, double barSeconds, bool loop = false)
    {
        input.bars = static_cast<std::uint64_t> (bars);
        // The tempo follows from the bar length: 2 s for a bar of four beats is 120 BPM, and 1 s
        // is 240 BPM. Tests choose the guessed template this way.
        input.barSeconds = barSeconds;
        input.loop = loop;
        input.modeSource = "auto";
    }

    std::size_t add (const char* name, const char* role, const std::string& levels, double meanRun = 0.0)
    {
        const auto k = bench.add (name, role, levels);
        // Set on the view in the bench, which build() later hands to the input. The mean run is
        // given by the caller and not worked out from the levels, so the two have to be kept in
        // agreement by hand.
        bench.views[k].meanRun = meanRun;
        return k;
    }

    /** Chooses a template with these sections (key, bars) by hand, energy 95 unless given. */
    void useTemplate (const std::vector<std::pair<const char*, int>>& sections, std::vector<double> energies = {})
    {
        // Filling in a complete template makes the build use it in place of one looked up by
        // templateId.
        Template& tmpl = input.template_;
        tmpl.id = "user:1";
        tmpl.name = "Mine";
        tmpl.bpm = 120.0;
        tmpl.barsTotal = 0;
        tmpl.sections.clear();
        for (std::size_t i = 0; i < sections.size(); ++i)
        {
            // Energies may be fewer than sections: the missing ones at the end become 95, so a
            // test lists them just when it needs a quieter section.
            tmpl.sections.push_back ({ sections[i].first, sections[i].second, i < energies.size() ? energies[i] : 95.0 });
            // The total is summed from the sections, so a plan of 16, 32 and 16 gives 64 and
            // cannot disagree with its parts.
            tmpl.barsTotal += sections[i].second;
        }
        // This suppresses the tempo guess and its line. A test that wants the guess has to set the
        // flag back to false after this call, not before it.
        input.templateChosenByHand = true;
    }

    [[nodiscard]] Result build (const Settings& settings = {})
    {
        input.tracks = bench.views;
        // Zero means that the test did not set a count. A larger number given beforehand survives
        // and stands for tracks that were left out of the proposal.
        if (input.trackCount == 0)
            input.trackCount = input.tracks.size();
        return buildProposal (input, settings);
    }
};

Titles titlesOf (const Result& result)
{
    Titles titles;
    for (const auto& change : result.changes)
        titles.push_back (change.title);
    return titles;
}

// The pointer leads into the result's own changes. When the argument is a temporary, it may be
// used just within the same expression, as in the comparisons with nullptr.
const Change* findChange (const Result& result, const std::string& title)
{
    for (const auto& change : result.changes)
        if (change.title == title)
            return &change;
    return nullptr;
}

TEST (BuildProposal, NoTracksOrNoBarsBuildNothing)
{
    Song none (64, 2.0);
    // Comparing with a default Result shows that no field at all is touched, not even in the note.
    EXPECT_EQ (none.build(), Result{});

    // Here the track has material but the input says 0 bars, so the bar count alone is enough to
    // stop the build.
    Song empty (0, 2.0);
    empty.add ("Kick", "kick", repeatBars ('3', 8));
    const Result result = empty.build();
    EXPECT_FALSE (result.built);
    EXPECT_EQ (result.endBar, 0);
    EXPECT_TRUE (result.lanes.empty());
    EXPECT_TRUE (result.changes.empty());
}

TEST (BuildProposal, TargetLength)
{
    struct Case
    {
        const char* what;
        int bars;
        double barSeconds;
        bool loop;
        std::int32_t targetBars;
        std::vector<std::pair<const char*, int>> sections; // empty: the built-in Techno, 10 sections
        std::int32_t endBar;
    };
    const std::vector<std::pair<const char*, int>> sixtyFour{ { "intro", 16 }, { "drop", 32 }, { "outro", 16 } };
    // At 2 s per bar, 5.5 minutes are 330 / 2 = 165 bars. A song may exceed that by 16, so 181
    // stays, while 182 is cut to 164, the multiple of four below the limit. Loops are cut to the
    // limit without that rounding: 330 / 6 gives 55, and a target of 500 at 2 s gives 165. The
    // minimum of 4 bars per section lifts both a target of 8 and a song of 30 bars to 40 with
    // Techno's ten sections.
    const Case cases[] = {
        { "a song up to 16 bars over 5.5 minutes keeps its length", 181, 2.0, false, 0, {}, 181 },
        { "a longer song is cut to the grid below the limit", 182, 2.0, false, 0, {}, 164 },
        { "200 bars at 2 s", 200, 2.0, false, 0, {}, 164 },
        { "a target above the song keeps the song's length", 100, 2.0, false, 150, {}, 100 },
        { "a target inside the song", 100, 2.0, false, 64, {}, 64 },
        { "a target under 4 bars per section is raised", 100, 2.0, false, 8, {}, 40 },
        { "a short song is raised to 4 bars per section", 30, 2.0, false, 0, {}, 40 },
        { "a loop takes its template plan's length", 8, 2.0, true, 0, sixtyFour, 64 },
        { "a loop's plan is held to 5.5 minutes", 8, 4.0, true, 0, sixtyFour, 64 },
        { "a loop's plan over 5.5 minutes", 8, 6.0, true, 0, sixtyFour, 55 },
        { "a loop target is held to 5.5 minutes", 8, 2.0, true, 500, sixtyFour, 165 },
        { "a loop plan of no bars takes 128 bars on the grid", 8, 2.0, true, 0, { { "intro", 0 }, { "drop", 0 } }, 129 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Song song (c.bars, c.barSeconds, c.loop);
        song.add ("Kick", "kick", repeatBars ('3', c.bars));
        if (c.sections.empty())
        {
            song.input.templateId = "techno";
            // Without this the 120 BPM of a 2 s bar would lead to another template, and the
            // expected minimum of 40 rests on Techno's ten sections.
            song.input.templateChosenByHand = true;
        }
        else
        {
            song.useTemplate (c.sections);
        }
        Settings settings;
        settings.targetBars = c.targetBars;
        const Result result = song.build (settings);
        EXPECT_EQ (result.endBar, c.endBar);
        EXPECT_EQ (result.note.targetBars, c.endBar);
        ASSERT_EQ (result.lanes.size(), 1u);
        // Each lane must have one gain and one source bar per target bar, also where the target is
        // longer than the material, as with 30 bars raised to 40.
        EXPECT_EQ (result.lanes[0].gains.size(), static_cast<std::size_t> (c.endBar));
        EXPECT_EQ (result.lanes[0].sourceBars.size(), static_cast<std::size_t> (c.endBar));
    }
}

TEST (BuildProposal, ShortenedTrackIsTheLastLine)
{
    struct Case
    {
        int bars;
        double barSeconds;
        std::int32_t targetBars;
        const char* text;
    };
    // Both songs last 400 s, or 6:40. The first ends at 164 × 2 = 328 s, or 5:28, the second at
    // 128 × 2.5 = 320 s, or 5:20.
    const Case cases[] = {
        { 200, 2.0, 0, "From 200 to 164 bars, so from 6:40 to 5:28." },
        { 160, 2.5, 128, "From 160 to 128 bars, so from 6:40 to 5:20." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        Song song (c.bars, c.barSeconds);
        song.add ("Kick", "kick", repeatBars ('3', c.bars));
        song.input.templateChosenByHand = true;
        Settings settings;
        settings.targetBars = c.targetBars;
        const Result result = song.build (settings);
        ASSERT_FALSE (result.changes.empty());
        EXPECT_EQ (result.changes.back(), (Change{ "warn", "Track shortened", c.text }));
        // The line has the status "warn", so its title must also turn up last in the note's list
        // of problems.
        EXPECT_EQ (result.note.problemTitles.back(), "Track shortened");
    }

    Song same (128, 2.0);
    same.add ("Kick", "kick", repeatBars ('3', 128));
    same.input.templateChosenByHand = true;
    // A song that keeps its length gets no such line, since there is nothing to compare.
    EXPECT_EQ (findChange (same.build(), "Track shortened"), nullptr);
}

TEST (BuildProposal, LoopLinesAndWrappedSourceBars)
{
    Song song (8, 2.0, true);
    song.add ("Kick", "kick", repeatBars ('3', 8));
    song.add ("Pad", "harm", repeatBars ('3', 8));
    song.useTemplate ({ { "intro", 16 }, { "drop", 32 }, { "outro", 16 } });
    const Result result = song.build();

    ASSERT_EQ (result.endBar, 64);
    ASSERT_GE (result.changes.size(), 2u);
    // The template is chosen by hand, so no template line comes first and the loop line opens the
    // list.
    EXPECT_EQ (result.changes.front(), (Change{ "good", "Built 64 bars from 8 bars of material, repeated 8 times.", "" }));
    EXPECT_EQ (result.changes.back(), (Change{ "good", "Stems per section", "intro 2 of 2, drop 2 of 2, outro 2 of 2." }));
    for (const auto& lane : result.lanes)
        for (int b = 1; b <= 64; ++b)
            EXPECT_EQ (lane.sourceBars[static_cast<std::size_t> (b - 1)], (b - 1) % 8 + 1) << b;
    for (const auto& clip : result.clips)
        EXPECT_FALSE (clip.moved);
    EXPECT_EQ (result.note.modeText, "Loop, guessed from the material");

    // Integer division in the loop line; no loop line when the loop already fills the target.
    Song short12 (8, 2.0, true);
    short12.add ("Kick", "kick", repeatBars ('3', 8));
    short12.useTemplate ({ { "intro", 4 }, { "drop", 4 }, { "outro", 4 } });
    // 12 / 8 is 1 in whole numbers. The four remaining bars still play the start of the loop but
    // are not counted as a repetition.
    EXPECT_EQ (short12.build().changes.front().title, "Built 12 bars from 8 bars of material, repeated 1 times.");

    Song full (64, 2.0, true);
    full.add ("Kick", "kick", repeatBars ('3', 64));
    full.useTemplate ({ { "intro", 16 }, { "drop", 32 }, { "outro", 16 } });
    const Result fullResult = full.build();
    EXPECT_EQ (fullResult.endBar, 64);
    // The 64 bars of material fill the 64-bar target, so the first line is already the one about
    // stems per section.
    EXPECT_EQ (fullResult.changes.front().title, "Stems per section");
    EXPECT_EQ (fullResult.changes.front().text, "intro 1 of 1, drop 1 of 1, outro 1 of 1.");
}

TEST (BuildProposal, TemplateLines)
{
    const TemplateGuess guess = guessTemplate (120.0, kestro::Vocabulary::electronic);
    ASSERT_TRUE (guess.found);
    // The titles expected further down spell out this name, so a change in the tempo table stops
    // the test here first. The explanations are taken from the guess itself and follow its
    // wording.
    ASSERT_EQ (guess.name, "Tech House");
    {
        // Guessed: the first line names the template; the note carries the guess.
        Song song (64, 2.0);
        song.add ("Kick", "kick", repeatBars ('3', 64));
        // The id in hand disagrees with the guess on purpose: the tempo wins, and the note has to
        // say "techhouse".
        song.input.templateId = "trance";
        const Result result = song.build();
        EXPECT_EQ (result.changes.front(), (Change{ "good", "Template Tech House, inferred from tempo", guess.explanation }));
        EXPECT_EQ (result.note.templateId, "techhouse");
        EXPECT_EQ (result.note.templateName, "Tech House");
        EXPECT_EQ (result.note.templateGuessText, guess.explanation);
        EXPECT_FALSE (result.note.templateChosenByHand);
    }
    {
        // Chosen by hand: no line, no guess text.
        Song song (64, 2.0);
        song.add ("Kick", "kick", repeatBars ('3', 64));
        song.input.templateId = "trance";
        // Same song and id as above, and this flag is the one difference. It keeps "trance"
        // although 120 BPM points elsewhere.
        song.input.templateChosenByHand = true;
        const Result result = song.build();
        EXPECT_EQ (findChange (result, "Template Tech House, inferred from tempo"), nullptr);
        EXPECT_EQ (result.note.templateId, "trance");
        EXPECT_EQ (result.note.templateName, "Trance");
        EXPECT_EQ (result.note.templateGuessText, "");
        EXPECT_TRUE (result.note.templateChosenByHand);
    }
    {
        // No template near 240 BPM: the line says so and the id in hand ("techno" when empty) stays.
        Song song (64, 1.0);
        song.add ("Kick", "kick", repeatBars ('3', 64));
        song.input.templateId = "";
        const TemplateGuess none = guessTemplate (240.0, kestro::Vocabulary::electronic);
        ASSERT_FALSE (none.found);
        const Result result = song.build();
        EXPECT_EQ (result.changes.front(), (Change{ "good", "No template matches the tempo", none.explanation }));
        EXPECT_EQ (result.note.templateId, "techno");
        EXPECT_EQ (result.note.templateGuessText, none.explanation);
    }
    {
        // A complete template in the input is used even when the tempo suggested another.
        Song song (64, 2.0);
        song.add ("Kick", "kick", repeatBars ('3', 64));
        song.useTemplate ({ { "intro", 16 }, { "drop", 48 } });
        // Has to follow useTemplate, which sets the flag to true. The guess may then write its
        // line, while the sections still come from the template in the input.
        song.input.templateChosenByHand = false;
        const Result result = song.build();
        EXPECT_EQ (result.changes.front().title, "Template Tech House, inferred from tempo");
        EXPECT_EQ (result.note.templateId, "user:1");
        EXPECT_EQ (result.note.templateName, "Mine");
        ASSERT_EQ (result.planSections.size(), 2u);
        EXPECT_EQ (result.planSections[1].name, "drop");
    }
}

TEST (BuildProposal, NoteFields)
{
    struct Case
    {
        bool loop;
        const char* modeSource;
        std::int64_t seed;
        bool rebuildFully;
        const char* modeText;
        const char* versionText;
        const char* workMode;
    };
    // Just "auto" reads as guessed; "song" and an empty source both read as set by hand. Seed 0 is
    // the default version, and other seeds appear by number.
    const Case cases[] = {
        { false, "auto", 0, false, "Diagnosis, guessed from the material", "Default, not randomized", "Fix problems only" },
        { false, "song", 42, true, "Diagnosis, set by hand", "Version 42", "Rebuild, rules run regardless of findings" },
        { true, "auto", 7, false, "Loop, guessed from the material", "Version 7", "Fix problems only" },
        { true, "", 0, false, "Loop, set by hand", "Default, not randomized", "Fix problems only" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.modeText);
        Song song (64, 2.0, c.loop);
        song.add ("Kick", "kick", repeatBars ('3', 64));
        // The pad is silent exactly in the intro, bars 1 to 16, so the intro's count shows whether
        // material was borrowed.
        song.add ("Pad", "harm", withBars (repeatBars ('3', 64), 1, 16, '0'));
        song.input.modeSource = c.modeSource;
        song.input.trackCount = 5; // three more tracks were left out
        song.input.offsetSeconds = 0.25;
        song.useTemplate ({ { "intro", 16 }, { "drop", 48 } }, { 95.0, 95.0 });
        Settings settings;
        settings.seed = c.seed;
        settings.rebuildFully = c.rebuildFully;
        const Result result = song.build (settings);
        const Note& note = result.note;
        EXPECT_EQ (note.modeText, c.modeText);
        EXPECT_EQ (note.versionText, c.versionText);
        EXPECT_EQ (note.workMode, c.workMode);
        EXPECT_EQ (note.bpm, 120.0);
        EXPECT_EQ (note.offsetSeconds, 0.25);
        EXPECT_EQ (note.sourceBars, 64);
        EXPECT_EQ (note.usedTracks, 2u);
        EXPECT_EQ (note.allTracks, 5u);
        // The 5 tracks stated in the input less the 2 handed over.
        EXPECT_EQ (note.offTracks, 3u);
        EXPECT_EQ (note.targetBars, 64);
        EXPECT_EQ (note.sectionCount, 2u);
        // The pad has no material in the intro. A song's first section must hold 3 stems, so the pad's material is
        // borrowed into it; a loop skips that pass and may not move material.
        EXPECT_EQ (note.sectionCounts, (std::vector<SectionCount>{ { "intro", c.loop ? 1u : 2u }, { "drop", 2 } }));
        // The expectation is gathered from the result's own changes, so it holds whichever steps
        // write a line. It fixes the rule that warnings and bad findings are listed in the order
        // in which they were written.
        Titles problems;
        for (const auto& change : result.changes)
            if (change.status == "warn" || change.status == "bad")
                problems.push_back (change.title);
        EXPECT_EQ (note.problemTitles, problems);
    }
}

// A 136-bar song at 2 s per bar with a solo, a breakdown and an outro in a hand-drawn plan over 128
// target bars, and diagnosis facts that switch every later step on.
struct FullSong : Song
{
    FullSong()
        : Song (136, 2.0)
    {
        std::string clap;
        // The clap rests on even bars. Bars 64 and 80, where announcements are later expected,
        // therefore have no clap of their own, and a sound there must have been copied.
        for (int b = 1; b <= 136; ++b)
            clap += b % 2 == 1 ? '2' : '0';
        clap[4] = '3'; // bar 5 is its loudest
        add ("Kick", "kick", repeatBars ('3', 136));
        // Resting from 65 to 80 splits the bass into runs of 64 and 56 bars, so the first is the
        // longest. It also keeps the bass out of the list of stems that drop out in the new
        // breakdown.
        add ("Bass", "bass", withBars (repeatBars ('3', 136), 65, 80, '0')); // longest run 1..64
        add ("Pad", "harm", repeatBars ('3', 136));
        add ("Vox", "vocal", repeatBars ('3', 136));
        // The mean run of 1.0 fits the pattern above, where each hit stands alone for one bar.
        add ("Clap", "perc", clap, 1.0);
        // With the starts worked out, the solo begins at 17, the drops at 33 and 81, the breakdown
        // at 65 and the outro at 97. The expected lines name these bars.
        useTemplate ({ { "intro", 16 }, { "solo", 16 }, { "drop", 32 }, { "breakdown", 16 }, { "drop", 16 }, { "outro", 32 } },
                     { 95.0, 95.0, 95.0, 40.0, 95.0, 95.0 });
        // Repeats the template's section lengths and adds up to 128, the target in settings(). If
        // one of the three is changed alone, the plan no longer fits exactly.
        input.handPlan = { 16, 16, 32, 16, 16, 32 };
        input.templateChosenByHand = false; // the tempo guess writes its line; the template above is used
        DiagnosisView& d = input.diagnosis;
        d.kickNeverPauses = true;
        d.endingStaysFull = true;
        // Index 1 is the bass, in the order of the add calls. Moving a track above it would make
        // another stem take the breath.
        d.runners = { 1 };
        d.seams = { { 17, "Solo", true, 2.0 }, { 33, "Drop", false, 0.2 }, { 65, "Breakdown", false, 0.3 }, { 81, "Drop", false, 0.5 } };
        // The song's own breakdown at 41 to 48 is kept apart from the planned one at 65 to 80, so
        // the thinning can be told from the newly built breakdown.
        d.sections = { { "Intro", 1, 40 }, { "Breakdown", 41, 48 }, { "Drop", 49, 136 } };
    }

    static Settings settings()
    {
        Settings s;
        // Eight bars fewer than the song, which makes the closing line about the shortened track
        // appear.
        s.targetBars = 128;
        s.breakdownThinning = BreakdownThinning::Drums;
        return s;
    }
};

TEST (BuildProposal, StepsWriteTheirLinesInBuildOrder)
{
    FullSong song;
    const Result result = song.build (FullSong::settings());
    ASSERT_TRUE (result.built);
    ASSERT_EQ (result.endBar, 128);
    EXPECT_EQ (result.handPlanUse, HandPlanUse::exact);

    // The plain build does not thin sections, so everything still plays at the breakdown's first bar:
    // both melodic stems hold it and sound there, the vocal sorts first, and kick and clap drop out.
    EXPECT_EQ (titlesOf (result), (Titles{ "Template Tech House, inferred from tempo", "The front part stays as it was",
                                           "1 vocal track is silent in the solo from bar 17", "Vox carries the breakdown",
                                           "Pad carries the breakdown", "New breakdown from bar 65", "Bass takes a breath from bar 33",
                                           "Outro from bar 97", "Kick removed before drop at bar 32", "Breakdowns thinned out",
                                           "Section changes announced", "Track shortened" }));
    const auto& c = result.changes;
    EXPECT_EQ (c[2], (Change{ "good", "1 vocal track is silent in the solo from bar 17", "Bars 17 to 32. Muted: Vox." }));
    EXPECT_EQ (c[3], (Change{ "good", "Vox carries the breakdown", "The stem is already at this point and stays there." }));
    EXPECT_EQ (c[4], (Change{ "good", "Pad carries the breakdown", "The stem is already at this point and stays there." }));
    // The bar before 65 ends after 64 × 2 s, hence 2:08. Bass is missing from the list because it
    // has no material there, and Vox and Pad because they carry.
    EXPECT_EQ (c[5], (Change{ "bad", "New breakdown from bar 65", "At 2:08, Kick, Clap for 16 bars drop out. The last drop then feels twice as strong." }));
    // Bar 33 is also the middle of the bass run from 1 to 64, and begins at 32 × 2 = 64 s, or
    // 1:04.
    EXPECT_EQ (c[6], (Change{ "warn", "Bass takes a breath from bar 33", "Eight-bar pause at 1:04. When it returns, the stem sounds fresh again." }));
    EXPECT_EQ (c[7], (Change{ "bad", "Outro from bar 97",
                              "From 3:12, the track thins out in stages. Bar 97: Pad, Vox drop out. Bar 113: Bass drop out. Ends at bar 128 (4:16)." }));
    // The silent bar is 32, at 31 × 2 = 62 s or 1:02; the drop itself starts one bar later.
    EXPECT_EQ (c[8], (Change{ "good", "Kick removed before drop at bar 32", "At 1:02, Kick drop out for one bar before the drop at bar 33." }));
    EXPECT_EQ (c[9], (Change{ "good", "Breakdowns thinned out", "Kick and drums drop out in 1 breakdown: bars 41 to 48. Percussion keeps the pulse." }));
    // Bar 5 is the one clap bar at level 3, so the copy is taken from there.
    EXPECT_EQ (c[10], (Change{ "good", "Section changes announced", "Clap now plays one bar before bars 65, 81, copied from bar 5." }));
    EXPECT_EQ (c[11], (Change{ "warn", "Track shortened", "From 136 to 128 bars, so from 4:32 to 4:16." }));
    // The line above names the sections being announced, 65 and 81, while these are the bars that
    // sound, each one earlier.
    EXPECT_EQ (result.announcementTargetBars, (std::vector<std::int32_t>{ 64, 80 }));

    const Note& note = result.note;
    EXPECT_EQ (note.breakdownStart, 65);
    EXPECT_EQ (note.outroStart, 97);
    EXPECT_EQ (note.breakdownCarrierNames, (Titles{ "Vox", "Pad" }));
    // Out of the twelve lines, the five with status "warn" or "bad" remain, in unchanged order.
    EXPECT_EQ (note.problemTitles, (Titles{ "The front part stays as it was", "New breakdown from bar 65", "Bass takes a breath from bar 33", "Outro from bar 97", "Track shortened" }));
    EXPECT_EQ (result.summary, (Built{ 65, 80, 97 }));

    // The lanes where the steps met: the kick rests at bar 32 and over the song's own breakdown 41..48,
    // the bass pauses at 33..40, the clap announces at bars 64 and 80 from its bar 5.
    const auto kick = kestro::test::gainsText (result.lanes[0]);
    EXPECT_EQ (kick.substr (31, 1), "0");
    EXPECT_EQ (kick.substr (40, 8), "00000000");
    EXPECT_EQ (kick.substr (96, 32), repeatBars ('1', 32)); // the kick plays the outro to the end
    EXPECT_EQ (kestro::test::gainsText (result.lanes[1]).substr (32, 8), "00000000");
    EXPECT_EQ (result.lanes[4].gains[63], 1.0f);
    EXPECT_EQ (result.lanes[4].sourceBars[63], 5);
    // Bar 80 is the last bar of the new breakdown, from which the clap had dropped out. The
    // announcement has to come after the breakdown is built, or the copied bar would be silenced
    // again.
    EXPECT_EQ (result.lanes[4].sourceBars[79], 5);
}

TEST (BuildProposal, SwitchedOffStepsWriteNothing)
{
    FullSong song;
    Settings settings = FullSong::settings();
    settings.announce = false;
    settings.breakdownThinning = BreakdownThinning::Off;
    const Result result = song.build (settings);
    EXPECT_EQ (findChange (result, "Section changes announced"), nullptr);
    EXPECT_EQ (findChange (result, "Breakdowns thinned out"), nullptr);
    EXPECT_TRUE (result.announcementTargetBars.empty());
    // The outro line shows that the two switches take out just their own steps and the build runs
    // on to the end.
    EXPECT_NE (findChange (result, "Outro from bar 97"), nullptr);

    // Depth WithoutKick names no carriers, but the summary still holds the breakdown.
    FullSong deep;
    // Starts over from the full settings, so that announcements and thinning are on again and the
    // depth is the one difference from the main test.
    settings = FullSong::settings();
    settings.breakdownDepth = BreakdownDepth::WithoutKick;
    const Result withoutKick = deep.build (settings);
    // With no carriers named, the list of names cannot tell whether a breakdown was built. The
    // summary has to hold its bars, here 65 to 80, with the outro at 97.
    EXPECT_EQ (withoutKick.summary, (Built{ 65, 80, 97 }));
    EXPECT_TRUE (withoutKick.note.breakdownCarrierNames.empty());
}

TEST (BuildProposal, SameSeedSameResult)
{
    // 0 is the undiced default, the other two take the randomized path. Both kinds have to be
    // repeatable.
    for (const std::int64_t seed : { 0, 3, 99 })
    {
        SCOPED_TRACE (seed);
        Settings settings = FullSong::settings();
        settings.seed = seed;
        FullSong a;
        FullSong b;
        // Two separate songs are used because build() writes to the input of its Song. The
        // comparison covers the whole Result, lanes and note included, so a stray random choice in
        // one step shows up here.
        EXPECT_EQ (a.build (settings), b.build (settings));
    }
}
} // namespace
