// Songs at the edges of what a proposal is built from: a loop the core recognises, a song of one
// track, a song of only a kick, and the shortest target a user can ask for.
#include "core/BuildProposal.h"

#include "core/LoopProbe.h"
#include "core/Templates.h"
#include "tests/support/SongFixtures.h"
#include "tests/support/SongInput.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;
using kestro::test::repeatBars;
using kestro::test::TrackBench;

using Titles = std::vector<std::string>;

Titles titlesOf (const Result& result)
{
    Titles titles;
    for (const auto& change : result.changes)
        titles.push_back (change.title);
    return titles;
}

TEST (BuildProposalEdges, ALoopTheCoreRecognisesIsRepeatedToTheTemplatesLength)
{
    // The core's loop probe decides that the material is a loop; the song is then analysed as one.
    const auto song = kestro::test::steadyLoop (8);
    const auto loop = kestro::sections::loopRecommendation (kestro::test::songTracks (song.stems), true, song.bpm, true,
                                                            kestro::sections::GapRule::RepeatingGaps);
    ASSERT_TRUE (loop.recommended);
    const auto analysed = kestro::test::analysedSong (song.stems, song.bpm, loop.recommended);
    ASSERT_EQ (analysed->analysis.measurement.bars, 8);
    const Input& input = analysed->input;
    ASSERT_EQ (input.tracks.size(), 3u);

    // 126 BPM finds Techno; a loop without a target takes its plan's length, held to 5.5 minutes.
    const Template& techno = templateWithId ("techno");
    std::int32_t planBars = 0;
    for (const auto& section : templatePlan (techno, techno.barsTotal, true))
        planBars += section.bars;
    const auto limit = static_cast<std::int32_t> (330.0 / input.barSeconds);
    const std::int32_t target = std::max (std::min (limit, planBars), 4 * static_cast<std::int32_t> (techno.sections.size()));

    const Result result = buildProposal (input, Settings{});
    ASSERT_TRUE (result.built);
    ASSERT_EQ (result.endBar, target);
    ASSERT_GE (result.changes.size(), 3u);
    EXPECT_EQ (result.changes[0].title, "Template Techno, inferred from tempo");
    EXPECT_EQ (result.changes[1], (Change{ "good", "Built " + std::to_string (target) + " bars from 8 bars of material, repeated " + std::to_string (target / 8) + " times.", "" }));
    EXPECT_EQ (result.changes.back().title, "Stems per section");
    EXPECT_EQ (result.note.modeText, "Loop, guessed from the material");

    // The stems-per-section line counts, per plan section, the lanes that play somewhere in it.
    std::string counts;
    for (const auto& section : result.planSections)
    {
        std::size_t playing = 0;
        for (const auto& lane : result.lanes)
            for (int b = section.from; b <= section.to; ++b)
                if (lane.gains[static_cast<std::size_t> (b - 1)] > 0.0f)
                {
                    ++playing;
                    break;
                }
        counts += (counts.empty() ? "" : ", ") + section.name + " " + std::to_string (playing) + " of 3";
    }
    EXPECT_EQ (result.changes.back().text, counts + ".");

    // Material is never moved in a loop: every lane plays the loop's bars in order, and the steps
    // that need moving or a song (runner breaks, kick removal, thinning, announcements) stay silent.
    for (const auto& lane : result.lanes)
        for (int b = 1; b <= target; ++b)
            ASSERT_EQ (lane.sourceBars[static_cast<std::size_t> (b - 1)], (b - 1) % 8 + 1) << b;
    for (const auto& clip : result.clips)
        EXPECT_FALSE (clip.moved);
    EXPECT_TRUE (result.note.movedClipList.empty());
    for (const auto& change : result.changes)
    {
        EXPECT_EQ (change.title.find ("takes a breath"), std::string::npos) << change.title;
        EXPECT_EQ (change.title.find ("Kick removed"), std::string::npos) << change.title;
        EXPECT_NE (change.title, "Breakdowns thinned out");
        EXPECT_NE (change.title, "Section changes announced");
    }
    EXPECT_TRUE (result.announcementTargetBars.empty());

    // The loop's kick never pauses, so a breakdown is built; without pads or vocals the hats carry it at half gain.
    ASSERT_TRUE (input.diagnosis.kickNeverPauses);
    ASSERT_NE (result.summary.breakdownStart, 0);
    EXPECT_EQ (result.changes[2].title, "Hats barely carries the breakdown");
    EXPECT_EQ (result.note.breakdownCarrierNames, (Titles{ "Hats" }));
    for (int b = result.summary.breakdownStart; b <= result.summary.breakdownEnd; ++b)
    {
        EXPECT_EQ (result.lanes[1].gains[static_cast<std::size_t> (b - 1)], 0.5f) << b;
        EXPECT_EQ (result.lanes[2].gains[static_cast<std::size_t> (b - 1)], 0.0f) << b;
    }
}

// A 128-bar song at 2 s per bar over a hand-drawn plan with a breakdown at 65..80 and an outro at
// 113..128, rebuilt fully so that both are built.
struct LoneSong
{
    TrackBench bench;
    Input input;

    LoneSong (const char* name, const char* role)
    {
        bench.add (name, role, repeatBars ('3', 128));
        input.tracks = bench.views;
        input.trackCount = 1;
        input.bars = 128;
        input.barSeconds = 2.0;
        input.modeSource = "auto";
        input.templateChosenByHand = true;
        input.template_ = { "user:1", "Mine", 120.0, 0, 128, { { "intro", 16, 30.0 }, { "drop", 48, 95.0 }, { "breakdown", 16, 25.0 }, { "drop", 32, 95.0 }, { "outro", 16, 30.0 } } };
        input.handPlan = { 16, 48, 16, 32, 16 };
        input.diagnosis.kickNeverPauses = true;
    }

    [[nodiscard]] Result build() const
    {
        Settings settings;
        settings.rebuildFully = true;
        return buildProposal (input, settings);
    }
};

TEST (BuildProposalEdges, ASongOfOneTrack)
{
    const LoneSong song ("Pad", "harm");
    const Result result = song.build();
    ASSERT_TRUE (result.built);
    ASSERT_EQ (result.endBar, 128);

    // The pad alone carries the breakdown; the guard can find no second stem and says so.
    EXPECT_EQ (titlesOf (result), (Titles{ "The front part stays as it was", "Pad carries the breakdown", "Breakdown from bar 65", "Outro from bar 113",
                                           "Bars 65\xE2\x80\x93"
                                           "80 carry only one track." }));
    EXPECT_EQ (result.changes[1].text, "The stem is already at this point and stays there.");
    EXPECT_EQ (result.changes[2], (Change{ "bad", "Breakdown from bar 65", "At 2:08, Pad play for 16 bars." }));
    EXPECT_EQ (result.changes[3], (Change{ "good", "Outro from bar 113",
                                           "From 3:44, the track thins out in stages. Bar 113: Pad drop out. Ends at bar 128 (4:16)."
                                           " The ending already thinned out. This outro was added because you asked for a rebuild." }));
    EXPECT_EQ (result.changes[4].text, "Fewer than two audible source tracks are available for this breakdown passage.");
    EXPECT_EQ (kestro::test::gainsText (result.lanes[0]), repeatBars ('1', 112) + repeatBars ('0', 16));
    EXPECT_EQ (result.summary, (Built{ 65, 80, 113 }));
    EXPECT_EQ (result.note.breakdownCarrierNames, (Titles{ "Pad" }));
}

TEST (BuildProposalEdges, ASongOfOnlyAKick)
{
    const LoneSong song ("Kick", "kick");
    const Result result = song.build();
    ASSERT_TRUE (result.built);
    ASSERT_EQ (result.endBar, 128);

    // Nothing can carry a breakdown; the outro keeps the kick to the end and has no stage to name.
    EXPECT_EQ (titlesOf (result), (Titles{ "The front part stays as it was", "Breakdown not built", "Outro from bar 113",
                                           "Bars 65\xE2\x80\x93"
                                           "80 carry only one track." }));
    EXPECT_EQ (result.changes[1].text, "There is no stem that could carry a breakdown. Without pads, vocals or hi-hats, it would be 16 bars of silence.");
    EXPECT_EQ (result.changes[2].text, "From 3:44, the track thins out in stages. Ends at bar 128 (4:16)."
                                       " The ending already thinned out. This outro was added because you asked for a rebuild.");
    EXPECT_EQ (kestro::test::gainsText (result.lanes[0]), repeatBars ('1', 128));
    EXPECT_EQ (result.summary, (Built{ 0, 0, 113 }));
    EXPECT_TRUE (result.note.breakdownCarrierNames.empty());
    ASSERT_EQ (result.clips.size(), 1u);
    EXPECT_EQ (result.clips[0].bar, 1);
    EXPECT_EQ (result.clips[0].lastBar, 128);
}

TEST (BuildProposalEdges, TheShortestTargetGivesFourBarsPerSection)
{
    // The interface holds a target to at least 8 bars; the build raises it to 4 bars for each of
    // Techno's 10 sections, too short for a breakdown (96) or an outro (64) even when rebuilding.
    TrackBench bench;
    bench.add ("Kick", "kick", repeatBars ('3', 128));
    bench.add ("Pad", "harm", repeatBars ('3', 128));
    Input input;
    input.tracks = bench.views;
    input.trackCount = 2;
    input.bars = 128;
    input.barSeconds = 2.0;
    input.templateId = "techno";
    input.templateChosenByHand = true;
    input.diagnosis.kickNeverPauses = true;
    input.diagnosis.endingStaysFull = true;
    Settings settings;
    settings.targetBars = 8;
    settings.rebuildFully = true;
    const Result result = buildProposal (input, settings);

    ASSERT_TRUE (result.built);
    ASSERT_EQ (result.endBar, 40);
    ASSERT_EQ (result.planSections.size(), 10u);
    std::int32_t next = 1;
    for (const auto& section : result.planSections)
    {
        EXPECT_EQ (section.from, next);
        EXPECT_EQ (section.bars, section.to - section.from + 1);
        next = section.to + 1;
    }
    EXPECT_EQ (next, 41);
    for (const auto& lane : result.lanes)
        EXPECT_EQ (lane.gains.size(), 40u);
    EXPECT_EQ (result.summary, (Built{ 0, 0, 0 }));
    ASSERT_FALSE (result.changes.empty());
    EXPECT_EQ (result.changes.back(), (Change{ "warn", "Track shortened", "From 128 to 40 bars, so from 4:16 to 1:20." }));
    for (const auto& change : result.changes)
    {
        EXPECT_EQ (change.title.find ("reakdown"), std::string::npos) << change.title;
        EXPECT_EQ (change.title.find ("Outro"), std::string::npos) << change.title;
    }
}
} // namespace
