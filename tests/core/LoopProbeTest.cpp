#include "core/LoopProbe.h"

#include "core/Track.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using kestro::sections::GapRule;
using kestro::sections::grooveRunsThrough;
using kestro::sections::LevelProbe;
using kestro::sections::levelProbe;
using kestro::sections::loopRecommendation;
using kestro::sections::loopSeconds;

constexpr std::size_t kBar120 = 44100; // one bar at 120 bpm

// A track whose bars (at 120 bpm from sample 0) hold constant values.
kestro::Track barTrack (const std::string& name, std::size_t index, const std::vector<float>& barValues)
{
    std::vector<float> samples;
    for (float v : barValues)
        samples.insert (samples.end(), kBar120, v);
    return kestro::buildTrack (name, index, std::move (samples), 0.9);
}

std::vector<float> repeated (float v, std::size_t bars)
{
    return std::vector<float> (bars, v);
}

TEST (LoopProbe, LoopSecondsIsTheLongestTrackIncludingTracksSetOff)
{
    EXPECT_EQ (loopSeconds ({}), 0.0);
    std::vector<kestro::Track> tracks;
    tracks.push_back (kestro::buildTrack ("Kick.wav", 1, std::vector<float> (22050, 0.5f), 0.9));
    tracks.push_back (kestro::buildTrack ("Silent.wav", 2, std::vector<float> (3 * 22050, 0.0f), 0.0));
    ASSERT_EQ (tracks[1].role, "off");
    EXPECT_EQ (loopSeconds (tracks), 3.0);
}

TEST (LoopProbe, LevelProbeClassesEachBarByItsThirdOfTheLevelRange)
{
    std::vector<kestro::Track> tracks;
    tracks.push_back (barTrack ("Bass.wav", 1, { 0.1f, 0.1f, 0.5f, 0.5f, 0.9f, 0.9f, 0.0001f, 0.9f }));
    tracks.push_back (kestro::buildTrack ("Quiet.wav", 2, std::vector<float> (8 * kBar120, 0.0f), 0.0)); // off: left out
    tracks.push_back (barTrack ("Kick.wav", 3, repeated (0.0f, 8)));
    tracks.back().samples.resize (8 * kBar120 - 100); // the last bar is incomplete

    const auto probes = levelProbe (tracks, 120.0, 0.0);
    ASSERT_EQ (probes.size(), 2u);
    EXPECT_EQ (probes[0].role, "bass");
    EXPECT_EQ (probes[0].levelClasses, (std::vector<std::uint8_t> { 1, 1, 2, 2, 3, 3, 0, 3 }));
    // A bar that ends at most 2 % of a bar before the track's end still counts; an all-silent track has class 0 everywhere.
    EXPECT_EQ (probes[1].role, "kick");
    EXPECT_EQ (probes[1].levelClasses, std::vector<std::uint8_t> (8, 0));

    // The grid may start later: half a bar in, seven complete bars remain.
    const auto shifted = levelProbe (tracks, 120.0, 1.0);
    EXPECT_EQ (shifted[0].levelClasses.size(), 7u);

    // A track shorter than a bar has no bars.
    std::vector<kestro::Track> shortTrack;
    shortTrack.push_back (kestro::buildTrack ("Kick.wav", 1, std::vector<float> (1000, 0.5f), 0.9));
    EXPECT_TRUE (levelProbe (shortTrack, 120.0, 0.0)[0].levelClasses.empty());
}

TEST (LoopProbe, GrooveRunsThroughWithRepeatingGaps)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> classes;
        bool passesRepeating;
        bool passesNoGaps;
    };
    const Case cases[] = {
        { "every bar sounds", { 1, 2, 3, 1, 2, 3, 1, 2 }, true, true },
        { "every second bar", { 2, 0, 2, 0, 2, 0, 2, 0 }, true, false },
        { "silent then three, twice", { 0, 1, 1, 1, 0, 1, 1, 1 }, true, false },
        { "first three bars only", { 1, 1, 1, 0, 0, 0, 0, 0 }, false, false },
        { "a gap that does not repeat", { 1, 1, 1, 1, 1, 0, 1, 1 }, false, false },
        { "all silent", { 0, 0, 0, 0 }, false, false },
        { "period must divide the bars", { 1, 0, 1, 0, 1 }, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const std::vector<LevelProbe> probes { { "kick", c.classes } };
        EXPECT_EQ (grooveRunsThrough (probes, GapRule::RepeatingGaps).runsThrough, c.passesRepeating);
        EXPECT_EQ (grooveRunsThrough (probes, GapRule::NoGaps).runsThrough, c.passesNoGaps);
    }
}

TEST (LoopProbe, GrooveCheckCountsOnlyGrooveRolesAndNeedsTheFullLength)
{
    const std::vector<std::uint8_t> full (8, 2);
    const std::vector<std::uint8_t> shorter (7, 2);

    const auto check = grooveRunsThrough ({ { "kick", full }, { "harm", {} }, { "bass", shorter }, { "drums", full } },
                                          GapRule::RepeatingGaps);
    EXPECT_EQ (check.grooveTracks, 3u);
    EXPECT_EQ (check.passing, 2u); // the bass ends a bar early
    EXPECT_FALSE (check.runsThrough);

    const auto none = grooveRunsThrough ({ { "harm", full }, { "vocal", full }, { "Kick", full } }, GapRule::RepeatingGaps);
    EXPECT_EQ (none.grooveTracks, 0u);
    EXPECT_FALSE (none.runsThrough);

    // Groove tracks without any bars all pass.
    const auto empty = grooveRunsThrough ({ { "perc", {} }, { "kick", {} } }, GapRule::NoGaps);
    EXPECT_EQ (empty.passing, 2u);
    EXPECT_TRUE (empty.runsThrough);
}

TEST (LoopProbe, RecommendsALoopOnlyForStemsWithARunningGroove)
{
    std::vector<kestro::Track> tracks;
    tracks.push_back (barTrack ("Kick.wav", 1, repeated (0.5f, 8)));
    tracks.push_back (barTrack ("Bass.wav", 2, { 0.3f, 0.0f, 0.3f, 0.0f, 0.3f, 0.0f, 0.3f, 0.0f }));
    tracks.push_back (barTrack ("Pad.wav", 3, { 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }));

    // 16 seconds at a detected 118.7 bpm: eight bars at 120.
    const auto loop = loopRecommendation (tracks, true, 118.7, true, GapRule::RepeatingGaps);
    EXPECT_TRUE (loop.recommended);
    EXPECT_TRUE (loop.tempoFound);
    EXPECT_EQ (loop.bpm, 120.0);
    EXPECT_EQ (loop.bars, 8);
    EXPECT_EQ (loop.referenceBpm, 118.7);
    EXPECT_EQ (loop.percent, (120.0 - 118.7) / 118.7 * 100.0);
    EXPECT_EQ (loop.grooveTracks, 2u);
    EXPECT_EQ (loop.grooveTracksPassing, 2u);
    EXPECT_TRUE (loop.grooveRunsThrough);

    // One mixed file through band tracks: tempo found, never recommended.
    const auto mixed = loopRecommendation (tracks, true, 118.7, false, GapRule::RepeatingGaps);
    EXPECT_TRUE (mixed.tempoFound);
    EXPECT_TRUE (mixed.grooveRunsThrough);
    EXPECT_FALSE (mixed.recommended);

    // Without the repeating-gap exception the bass's gaps break the groove.
    EXPECT_FALSE (loopRecommendation (tracks, true, 118.7, true, GapRule::NoGaps).recommended);

    // No hypotheses: all zero.
    const auto none = loopRecommendation (tracks, false, 118.7, true, GapRule::RepeatingGaps);
    EXPECT_FALSE (none.tempoFound);
    EXPECT_EQ (none.bpm, 0.0);
    EXPECT_EQ (none.grooveTracks, 0u);

    // Harmony and vocals only: no groove probe, no loop.
    std::vector<kestro::Track> harmony;
    harmony.push_back (barTrack ("Pad.wav", 1, repeated (0.3f, 8)));
    harmony.push_back (barTrack ("Lead Vocal.wav", 2, repeated (0.3f, 8)));
    const auto h = loopRecommendation (harmony, true, 120.0, true, GapRule::RepeatingGaps);
    EXPECT_TRUE (h.tempoFound);
    EXPECT_EQ (h.grooveTracks, 0u);
    EXPECT_FALSE (h.recommended);

    // Three seconds hold no four bars at 200 bpm or below: all zero.
    std::vector<kestro::Track> shortTracks;
    shortTracks.push_back (kestro::buildTrack ("Kick.wav", 1, std::vector<float> (3 * 22050, 0.5f), 0.9));
    EXPECT_FALSE (loopRecommendation (shortTracks, true, 120.0, true, GapRule::RepeatingGaps).tempoFound);
}
TEST (LoopProbe, ARecordingOfMoreThan32BarsIsNeverALoop)
{
    struct Case
    {
        std::size_t bars; // at 120 bpm, the loop tempo of every length here
        bool recommended;
    };
    for (const auto& c : { Case { 16, true }, Case { 32, true }, Case { 36, false }, Case { 64, false }, Case { 96, false } })
    {
        SCOPED_TRACE (std::to_string (c.bars) + " bars");
        std::vector<kestro::Track> tracks;
        tracks.push_back (barTrack ("Kick.wav", 1, repeated (0.5f, c.bars)));
        tracks.push_back (barTrack ("Bass.wav", 2, repeated (0.3f, c.bars)));
        const auto loop = loopRecommendation (tracks, true, 120.0, true, GapRule::RepeatingGaps);
        // The loop tempo and the groove check are reported as before; only the recommendation is withheld.
        EXPECT_TRUE (loop.tempoFound);
        EXPECT_EQ (loop.bpm, 120.0);
        EXPECT_EQ (loop.bars, static_cast<std::int64_t> (c.bars));
        EXPECT_TRUE (loop.grooveRunsThrough);
        EXPECT_EQ (loop.recommended, c.recommended);
    }
}
} // namespace
