/*
 * Checks the mix that buildMix renders from a MixInput, sample by sample, for plain track sets and
 * for proposals with lanes, tails, pieces, sweeps and swells. Tracks are filled with values that
 * reveal which source bar a sample came from, turned into an input by mixInputForTracks or
 * mixInputForProposal, and the rendered samples, peaks, counters and log lines are compared with
 * values worked out by hand. The input points at the samples of the caller's tracks, so the tracks
 * must outlive it. Lanes, gains, mutes and solos count used tracks, skipping those with the role
 * "off", while trackPeaks counts all tracks.
 */
#include "pipeline/KesMixBuilder.h"

#include "core/Fills.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
using kestro::gestures::Gestures;
using kestro::proposal::Lane;
using kestro::proposal::Result;
using kestro::proposal::Tail;

// The rate the expected sample counts rest on: a 2 s bar has to come out as 44100 samples. The
// grid is passed to the builder in seconds, so a different rate on either side would shift each
// bar.
constexpr double kRate = 22050.0;

// Bars of 100 samples from offset 10: F = 25.
constexpr std::int64_t kP = 100;
constexpr std::int64_t kO = 10;
// The builder's fade length is min(P / 4, 110), here min(25, 110) = 25. It is written out by hand,
// so it has to be changed together with kP.
constexpr std::int64_t kF = 25;
constexpr double kSecondsPerBar = kP / kRate;
constexpr double kOffsetSeconds = kO / kRate;

// The role decides whether a track takes part: "off" keeps it out of the used order, so the lane
// and gain positions of the tracks after it move down by one.
kestro::Track trackOf (std::string name, std::string role, std::vector<float> samples)
{
    kestro::Track t;
    t.name = std::move (name);
    t.role = std::move (role);
    t.samples = std::move (samples);
    return t;
}

/** Every sample of source bar b (1-based) holds b, the samples before bar 1 hold 0.5. */
std::vector<float> barCoded (int bars, std::int64_t tailSamples = 0)
{
    // The filler of 0.5 before bar 1 is there to be noticed: a proposal mix has to be silent in
    // those samples, so a copied lead-in would show up.
    std::vector<float> x (static_cast<std::size_t> (kO + kP * bars + tailSamples), 0.5f);
    // Starts at kO so that the division never sees a negative value. With barCoded (2, 40) there
    // are 250 samples: 10 to 109 hold 1, 110 to 209 hold 2 and 210 to 249 hold 3.
    for (std::size_t i = kO; i < x.size(); ++i)
        x[i] = static_cast<float> ((static_cast<std::int64_t> (i) - kO) / kP + 1);
    return x;
}

// Sets no tails; a test that needs them assigns proposal.tails afterwards. endBar sets the length
// of the mix and may be larger than the lanes' gain lists.
Result proposalOf (std::vector<Lane> lanes, std::int32_t endBar)
{
    Result r;
    r.built = true;
    r.endBar = endBar;
    r.lanes = std::move (lanes);
    return r;
}

// Without gestures, clips, mutes or solos. The gains are row gains per used track, applied on top
// of the lane's gain per bar; an empty list leaves the lanes at their own level.
MixInput proposalInput (const std::vector<kestro::Track>& tracks, Result proposal, std::vector<float> gains = {})
{
    return mixInputForProposal (tracks, proposal, kSecondsPerBar, kOffsetSeconds, {}, {}, nullptr, nullptr, std::move (gains));
}

// For builds that must give a result. On a missing one it records a failure but does not stop the
// test, and hands back a default BuiltMix, so callers that read samples should assert on mix
// first.
BuiltMix build (const MixInput& input)
{
    auto built = buildMix (input);
    EXPECT_TRUE (built.has_value());
    return built ? std::move (*built) : BuiltMix{};
}

/** Sample i of target bar b (1-based) in a mix with the test's bar grid. */
float at (const BuiltMix& built, int bar, std::int64_t i)
{
    // A negative i reaches back into the bar before: bar 6 with i = -1 is sample 10 + 500 - 1 =
    // 509, the last of bar 5. The checked at() throws when the mix is shorter than expected,
    // instead of reading past its end.
    return built.mix->samples.at (static_cast<std::size_t> (kO + (bar - 1) * kP + i));
}

// Starts at one step, not at zero: i = 0 gives 1/25, and i = 24 is the first sample at full level.
float fadeIn (std::int64_t i)
{
    return std::min (static_cast<float> (i + 1) / static_cast<float> (kF), 1.0f);
}

// w is the number of samples really copied, which is less than a bar when the source runs out. For
// w = 100 the factor is still 25/25 at i = 75 and ends at 1/25 for i = 99, so no sample is fully
// silenced.
float fadeOut (std::int64_t w, std::int64_t i)
{
    return w - i <= kF ? static_cast<float> (w - i) / static_cast<float> (kF) : 1.0f;
}
} // namespace

TEST (KesMixBuilder, TrackSetAppliesGainsMuteAndSoloPerUsedTrack)
{
    const std::vector<kestro::Track> tracks = {
        trackOf ("Kick", "kick", std::vector<float> (600, 0.5f)),
        trackOf ("Off", "off", std::vector<float> (5000, 1.0f)),
        trackOf ("Bass", "bass", std::vector<float> (1000, -0.25f)),
        trackOf ("Pad", "harm", std::vector<float> (300, 0.125f)),
    };
    // Used order: Kick 0, Bass 1, Pad 2. Kick plays at 1.0 for 1.7, Bass is silent for -1, Pad has no gain entry.
    const auto built = build (mixInputForTracks (tracks, {}, {}, { 1.7f, -1.0f }));
    // A fatal check, because the lines below dereference mix.
    ASSERT_TRUE (built.mix);
    EXPECT_FALSE (built.empty);
    EXPECT_FALSE (built.fromProposal);
    // Counts the "off" track too, unlike the used order.
    EXPECT_EQ (built.tracks, 4);
    EXPECT_TRUE (built.logLines.empty());
    const auto& mix = *built.mix;
    ASSERT_EQ (mix.samples.size(), 1000u); // the longest used track; the off track is left out
    // Kick and Pad sound here. At sample 400 Pad has ended after its 300 samples, and at 700 Kick
    // has ended after 600, which leaves the silenced Bass alone.
    EXPECT_FLOAT_EQ (mix.samples[0], 0.5f + 0.125f);
    EXPECT_FLOAT_EQ (mix.samples[400], 0.5f);
    EXPECT_FLOAT_EQ (mix.samples[700], 0.0f);
    // One list per track, with one peak per started block of 512 samples of that track's own
    // length: Kick's 600 samples give 2 entries, Pad's 300 give 1. The "off" track keeps its place
    // with an empty list, so the indices still match the tracks.
    ASSERT_EQ (mix.trackPeaks.size(), 4u);
    EXPECT_EQ (mix.trackPeaks[0], std::vector<float> (2, 0.5f));
    EXPECT_TRUE (mix.trackPeaks[1].empty());
    EXPECT_EQ (mix.trackPeaks[2], std::vector<float> (2, 0.0f)); // inaudible still gets its zeros
    EXPECT_EQ (mix.trackPeaks[3], std::vector<float> (1, 0.125f));

    struct Case
    {
        const char* what;
        std::vector<bool> muted, soloed;
        float expected; // sample 0: kick 0.5 + bass -0.25 + pad 0.125
    };
    // The positions are in used order. The last case tells the two ways of counting apart:
    // position 3 is past the three used tracks, so nothing is soloed that could sound and the sum
    // is 0.0. Counted by track index it would be Pad, giving 0.125.
    const Case cases[] = {
        { "nothing set", {}, {}, 0.375f },
        { "solo of bass", {}, { false, true }, -0.25f },
        { "bass muted and soloed, the rest not soloed", { false, true }, { false, true }, 0.0f },
        { "mute of kick", { true }, {}, -0.125f },
        { "solo list beyond the tracks still counts", {}, { false, false, false, true }, 0.0f },
    };
    for (const auto& c : cases)
    {
        // The empty gain list plays each track at 1.0, so the expected sums can be read straight
        // from the track values.
        const auto b = build (mixInputForTracks (tracks, c.muted, c.soloed, {}));
        EXPECT_FLOAT_EQ (b.mix->samples[0], c.expected) << c.what;
    }
}

// There is a mix object here, only without samples, and each track still has its empty peak list.
// An unbuilt proposal differs in that it gives no mix at all.
TEST (KesMixBuilder, TrackSetWithEveryTrackOffIsAnEmptyMix)
{
    const std::vector<kestro::Track> tracks = { trackOf ("A", "off", { 1.0f, 1.0f }), trackOf ("B", "off", { 1.0f }) };
    const auto built = build (mixInputForTracks (tracks, {}, {}, {}));
    ASSERT_TRUE (built.mix);
    EXPECT_TRUE (built.mix->samples.empty());
    EXPECT_EQ (built.mix->trackPeaks, std::vector<std::vector<float>> (2));
}

TEST (KesMixBuilder, SnapshotHelpersMapUsedTracks)
{
    // Track C has no samples but still counts as used: the role decides, not the length.
    const std::vector<kestro::Track> tracks = { trackOf ("A", "off", {}), trackOf ("B", "bass", { 1.0f }), trackOf ("C", "fx", {}) };
    const std::vector<KesSwellRender::FinishedClip> clips (1);
    const Gestures gestures;
    const auto input = mixInputForProposal (tracks, proposalOf ({}, 2), 2.0, 0.5, { true }, { false }, &gestures, &clips, { 0.5f });
    EXPECT_TRUE (input.fromProposal);
    // Comparing addresses shows that the view points at the track's own samples. Resizing or
    // destroying the track while the input is in use would leave the view dangling.
    EXPECT_EQ (input.views[1].samples, &tracks[1].samples);
    EXPECT_EQ (input.views[2].index, 2u);
    EXPECT_EQ (input.views[0].role, "off");
    EXPECT_EQ (input.swellClips.get(), &clips); // referenced, not copied
    EXPECT_TRUE (input.gestures.has_value());
    EXPECT_EQ (usedViewIndices (input), (std::vector<std::size_t>{ 1, 2 }));
    EXPECT_FALSE (mixInputForTracks (tracks, {}, {}, {}).gestures.has_value());
}

TEST (KesMixBuilder, BarsPlayTheirSourceBarAtTheirGainWithFadesAtSeams)
{
    // Target bars 1..5 play source bars 3, 4, 1, 2, 2 at gains 1, 1, 1, 0.5, 0.5.
    const std::vector<kestro::Track> tracks = { trackOf ("Loop", "harm", barCoded (4)) };
    // The first list holds the gain per target bar, the second the 1-based source bar. A seam
    // arises where the gain changes or the source bar is not the one after the last, so only 1 to
    // 2 runs through without a fade.
    const Lane lane{ { 1.0f, 1.0f, 1.0f, 0.5f, 0.5f }, { 3, 4, 1, 2, 2 } };
    const auto built = build (proposalInput (tracks, proposalOf ({ lane }, 5)));
    ASSERT_TRUE (built.mix);
    const auto& mix = *built.mix;
    // The length follows from the offset and endBar, 10 + 5 * 100 = 510, not from the source,
    // which holds 410 samples.
    ASSERT_EQ (mix.samples.size(), static_cast<std::size_t> (kO + 5 * kP));
    for (std::int64_t i = 0; i < kO; ++i)
        EXPECT_EQ (mix.samples[static_cast<std::size_t> (i)], 0.0f);

    for (std::int64_t i = 0; i < kP; ++i)
    {
        // Bar 1 never fades in; 1 -> 2 joins (same gain, source 3 -> 4).
        EXPECT_FLOAT_EQ (at (built, 1, i), 3.0f) << i;
        // Bar 2 -> 3 jumps in the source: fade-out, then fade-in.
        EXPECT_FLOAT_EQ (at (built, 2, i), 4.0f * fadeOut (kP, i)) << i;
        // Bars 3 to 5 all have the level 1.0: source bar 1 at gain 1, then source bar 2 at gain
        // 0.5 twice. The fades of 25 samples do not overlap in a bar of 100, so min picks
        // whichever one is running.
        EXPECT_FLOAT_EQ (at (built, 3, i), 1.0f * std::min (fadeIn (i), fadeOut (kP, i))) << i; // 3 -> 4 changes gain
        // Bar 4 -> 5 repeats source bar 2: a seam although the gain is the same; bar 5 is the last and fades out.
        EXPECT_FLOAT_EQ (at (built, 4, i), 1.0f * std::min (fadeIn (i), fadeOut (kP, i))) << i;
        EXPECT_FLOAT_EQ (at (built, 5, i), 1.0f * std::min (fadeIn (i), fadeOut (kP, i))) << i;
    }
    EXPECT_EQ (built.logLines.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The part
    // between prefix and unit is left unchecked.
    EXPECT_EQ (built.logLines[0].rfind ("Mix | proposal built | ", 0), 0u);
    EXPECT_EQ (built.logLines[0].substr (built.logLines[0].size() - 3), " ms");
    EXPECT_EQ (mix.trackPeaks[0], std::vector<float> (1, 4.0f)); // ceil(510 / 512) entries, the loudest bar
}

TEST (KesMixBuilder, MissingAndShortSourcesAreClipped)
{
    // The track holds source bars 1..2 and 40 samples of bar 3.
    const std::vector<kestro::Track> tracks = { trackOf ("Pad", "harm", barCoded (2, 40)) };
    // Bar 1: source 9 (beyond the end). Bar 2: source 3 (runs out after 40). Bar 3: no source bar given, gain 0.
    // Bar 4: missing gain entry, skipped.
    const Lane lane{ { 1.0f, 1.0f, 0.0f }, { 9, 3 } };
    // The proposal runs to bar 4 while the lane has three gains and two source bars, so both lists
    // are read past their ends. The row gain of 0.5 halves what bar 2 plays.
    const auto built = build (proposalInput (tracks, proposalOf ({ lane }, 4), { 0.5f }));
    for (std::int64_t i = 0; i < kP; ++i)
    {
        EXPECT_EQ (at (built, 1, i), 0.0f) << i;
        // With 40 samples left, the fade-out starts at i = 15, before the fade-in ends at i = 24.
        // Taking the smaller factor lets them cross at 20/25 for i = 19 and 20, so the loudest
        // sample is 3 * 0.5 * 0.8 = 1.2.
        const float expected = i < 40 ? 3.0f * 0.5f * std::min (fadeIn (i), fadeOut (40, i)) : 0.0f;
        EXPECT_FLOAT_EQ (at (built, 2, i), expected) << i;
        EXPECT_EQ (at (built, 3, i), 0.0f);
        EXPECT_EQ (at (built, 4, i), 0.0f);
    }
    EXPECT_FLOAT_EQ (at (built, 2, 39), 3.0f * 0.5f / kF); // the last copied sample is the fade's last step
}

// Covers the upper limit of the fade length; the 100-sample bars of the other tests stay below it.
TEST (KesMixBuilder, FadeLengthAtOneHundredTwentyBeatsPerMinute)
{
    // 2 s bars: P = 44100, F = min(P / 4, 110) = 110. Bar 1 -> 2 changes gain.
    const std::int64_t P = 44100;
    std::vector<float> x (static_cast<std::size_t> (2 * P), 1.0f);
    const std::vector<kestro::Track> tracks = { trackOf ("Tone", "harm", x) };
    // An empty source list lets each target bar play the source bar of the same number. The offset
    // of 0 puts bar 1 at sample 0, so the seam lies exactly at sample P.
    auto input = mixInputForProposal (tracks, proposalOf ({ Lane{ { 1.0f, 0.5f }, {} } }, 2), 2.0, 0.0, {}, {}, nullptr, nullptr, {});
    const auto built = build (input);
    const auto& s = built.mix->samples;
    ASSERT_EQ (s.size(), static_cast<std::size_t> (2 * P));
    EXPECT_FLOAT_EQ (s[static_cast<std::size_t> (P - 111)], 1.0f);
    EXPECT_FLOAT_EQ (s[static_cast<std::size_t> (P - 110)], 1.0f); // w - i = 110: factor 110 / 110
    EXPECT_FLOAT_EQ (s[static_cast<std::size_t> (P - 109)], 109.0f / 110.0f);
    EXPECT_FLOAT_EQ (s[static_cast<std::size_t> (P - 1)], 1.0f / 110.0f);
    // The new bar's first sample takes one step of its fade at its own gain: 0.5 * 1/110. It is at
    // full level from P + 109 on.
    EXPECT_FLOAT_EQ (s[static_cast<std::size_t> (P)], 0.5f / 110.0f);
    EXPECT_FLOAT_EQ (s[static_cast<std::size_t> (P + 109)], 0.5f);
    EXPECT_FLOAT_EQ (s[static_cast<std::size_t> (P + 1000)], 0.5f);
}

TEST (KesMixBuilder, TailsDecayAtTheirOwnLevelUnlessARollPieceCoversThem)
{
    // With the first track off, Pad is used track 0, so lane 0 and tail track 0 both mean Pad,
    // while its peaks are found at index 1.
    const std::vector<kestro::Track> tracks = { trackOf ("Off", "off", {}), trackOf ("Pad", "harm", barCoded (4)) };
    // Bar 1 plays source 1 at gain 0.8; the tail in bar 2 plays source bar 2 decaying from 0.8. A row gain of 0 silences only the bar.
    auto proposal = proposalOf ({ Lane{ { 0.8f, 0.0f, 0.0f }, {} } }, 3);
    // Only the first tail may sound. The other two name a used track that does not exist and a bar
    // before the first.
    proposal.tails = { Tail{ 0, 2, 2, 0.8f }, Tail{ 1, 3, 3, 1.0f }, Tail{ 0, 0, 2, 1.0f } }; // other track; bar 0
    // The row gain of 0 silences bar 1 but must not reach the tail, which carries its own level.
    const auto built = build (proposalInput (tracks, proposal, { 0.0f }));
    for (std::int64_t i = 0; i < kP; ++i)
    {
        EXPECT_EQ (at (built, 1, i), 0.0f);
        // The tail starts without a fade-in: at i = 0 it is 0.8 times source value 2, or 1.6, and
        // this is also the peak of the whole track.
        EXPECT_FLOAT_EQ (at (built, 2, i), kestro::proposal::tailGain (0.8f, static_cast<double> (i) / kP) * 2.0f) << i;
        EXPECT_EQ (at (built, 3, i), 0.0f);
    }
    EXPECT_FLOAT_EQ (at (built, 2, 0), 1.6f);
    EXPECT_EQ (built.mix->trackPeaks[0], std::vector<float> (1, 0.0f));
    EXPECT_FLOAT_EQ (built.mix->trackPeaks[1][0], 1.6f); // peaks go by track index

    Gestures gestures;
    // The position 2.5 is halfway through bar 2, sample 50 of that bar.
    gestures.pieces.push_back ({ 0, 2.5, 1.0, 0.25, 1.0f });
    auto covered = mixInputForProposal (tracks, proposal, kSecondsPerBar, kOffsetSeconds, {}, {}, &gestures, nullptr, { 0.0f });
    const auto withPiece = build (covered);
    EXPECT_EQ (withPiece.piecesAdded, 1);
    // Sample 10 lies before the piece and had tail sound in the first build, so the tail is
    // dropped as a whole and not just cut where the piece begins.
    EXPECT_EQ (at (withPiece, 2, 10), 0.0f); // the tail is gone
    // The piece is heard although the row gain is 0, so that gain does not apply to pieces either.
    EXPECT_GT (at (withPiece, 2, 60), 0.5f); // the piece, cut from source bar 1, lands at 2.5
}

TEST (KesMixBuilder, SweepLogLinesRoundHalvesUp)
{
    const std::vector<kestro::Track> tracks = { trackOf ("Kick", "kick", barCoded (8)), trackOf ("Pad", "harm", barCoded (8)) };
    const Lane full{ std::vector<float> (8, 1.0f), {} };
    const auto proposal = proposalOf ({ full, full }, 8);

    // Halves exact in binary, which printf rounds to even: 0.0625 to 0.062, 0.8125 to 0.812.
    struct Case
    {
        double at, length, peak, depth;
        const char* line;
    };
    // The drop bar is at + length, rounded the same way: 2.0 + 2.5 = 4.5 reads as bar 5, 1.0 + 1.5
    // = 2.5 as bar 3, and 4.0 stays 4. The peak 0.0004 is below half of the last digit and prints
    // as 0.000.
    const Case cases[] = {
        { 2.0, 2.5, 0.0625, 0.8125, "Gesture | sweep | drop bar 5 | track Pad | peak 0.063 depth 0.813" },
        { 1.0, 1.5, 0.3125, 0.5625, "Gesture | sweep | drop bar 3 | track Pad | peak 0.313 depth 0.563" },
        { 2.0, 2.0, 0.0004, 1.0, "Gesture | sweep | drop bar 4 | track Pad | peak 0.000 depth 1.000" },
    };
    for (const auto& c : cases)
    {
        // The case's line is added to failures inside this pass, including those raised in build,
        // which would otherwise all point to the same place.
        SCOPED_TRACE (c.line);
        Gestures gestures;
        kestro::gestures::Sweep sweep;
        sweep.at = c.at;
        sweep.length = c.length;
        sweep.kind = kestro::gestures::SweepKind::LowPass;
        sweep.startHz = 100.0;
        // The entry names lane 1, Pad in the used order, followed by its peak and depth as the log
        // line shows them.
        sweep.lanes = { { 1, c.peak, c.depth, true } };
        gestures.sweeps.push_back (sweep);
        const auto built = build (mixInputForProposal (tracks, proposal, kSecondsPerBar, kOffsetSeconds, { true }, {}, &gestures, nullptr, {}));
        ASSERT_FALSE (built.logLines.empty());
        // Sweep lines come before the summary of the build, so the first line is the sweep's.
        EXPECT_EQ (built.logLines[0], c.line);
    }
}

TEST (KesMixBuilder, SweepsAndSwellsLandOnTheirLane)
{
    const std::vector<kestro::Track> tracks = { trackOf ("Kick", "kick", barCoded (8)), trackOf ("Pad", "harm", barCoded (8)) };
    const Lane full{ std::vector<float> (8, 1.0f), {} };
    const auto proposal = proposalOf ({ full, full }, 8);

    Gestures gestures;
    kestro::gestures::Sweep sweep;
    sweep.at = 2.0;
    sweep.length = 3.0;
    sweep.kind = kestro::gestures::SweepKind::LowPass;
    sweep.startHz = 100.0;
    // Two entries, of which one is applied: Kick's has its flag at false, and Kick is muted in the
    // builds below as well.
    sweep.lanes = { { 1, 0.45, 0.8, true }, { 0, 0.5, 1.0, false } };
    gestures.sweeps.push_back (sweep);
    gestures.swells.push_back ({ 1, 6, 5.0, 0.25, 6.0, 1.0 });

    // A swell of 30 samples of 0.25 ending at bar 6 on track 1; one for track 0 and one with a swell index beyond the list are not placed.
    const auto clipOf = [] (std::size_t track, std::size_t index)
    {
        // The index points into gestures.swells, which holds one swell, so index 1 is already
        // beyond the list.
        KesSwellRender::FinishedClip clip{ track, index, {} };
        clip.result.ok = true;
        clip.result.sampleRate = kRate;
        // Position 6.0 is the first sample of bar 6, number 510. The clip is laid backwards from
        // there and fills samples 480 to 509.
        clip.result.endAt = 6.0;
        clip.result.audio.setSize (1, 30);
        for (int i = 0; i < 30; ++i)
            clip.result.audio.setSample (0, i, 0.25f);
        return clip;
    };
    std::vector<KesSwellRender::FinishedClip> clips;
    clips.push_back (clipOf (1, 0));
    clips.push_back (clipOf (0, 0));
    clips.push_back (clipOf (1, 1));

    const auto withAll = build (mixInputForProposal (tracks, proposal, kSecondsPerBar, kOffsetSeconds, { true }, {}, &gestures, &clips, {}));
    EXPECT_EQ (withAll.sweepsApplied, 1);
    EXPECT_EQ (withAll.swellsPlaced, 1);
    // One sweep line and the summary; the placed swell adds no line of its own.
    ASSERT_EQ (withAll.logLines.size(), 2u);
    EXPECT_EQ (withAll.logLines[0], "Gesture | sweep | drop bar 5 | track Pad | peak 0.450 depth 0.800");
    {
        // The same lines from a process left in a decimal-comma locale.
        const kestro::test::ScopedLocale german ("de_DE.UTF-8");
        // Fatal, because without the locale the comparison below would pass without testing
        // anything. With a decimal comma in force, a locale-bound format would write 0,450.
        ASSERT_TRUE (german.isEntered()) << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
        const auto again = build (mixInputForProposal (tracks, proposal, kSecondsPerBar, kOffsetSeconds, { true }, {}, &gestures, &clips, {}));
        // Only the sweep line is compared. The summary ends in a time in ms, which can differ
        // between two builds.
        EXPECT_EQ (again.logLines[0], withAll.logLines[0]);
    }

    // The clips are still passed and only the gestures are missing, so this build serves both as a
    // reference and as proof that clips alone place nothing.
    const auto plain = build (mixInputForProposal (tracks, proposal, kSecondsPerBar, kOffsetSeconds, { true }, {}, nullptr, &clips, {}));
    EXPECT_EQ (plain.swellsPlaced, 0); // swells go with gestures only
    EXPECT_EQ (plain.sweepsApplied, 0);
    // Outside the sweep (bars 2..4) and the swell (before bar 6) the two mixes agree; inside, the sweep changes bars 2..4.
    EXPECT_FLOAT_EQ (at (withAll, 1, 50), at (plain, 1, 50));
    // The sweep runs from 2.0 for 3 bars and ends where bar 5 starts, so bar 7 has to be back to
    // the plain signal.
    EXPECT_FLOAT_EQ (at (withAll, 7, 50), at (plain, 7, 50));
    double sweepDifference = 0.0;
    for (int bar = 2; bar <= 4; ++bar)
        for (std::int64_t i = 0; i < kP; ++i)
            sweepDifference += std::abs (at (withAll, bar, i) - at (plain, bar, i));
    EXPECT_GT (sweepDifference, 1.0);
    // The negative positions are the last 30 samples of bar 5. The swell is added to the lane
    // there, so the difference between the mixes is its 0.25.
    for (std::int64_t i = 1; i <= 30; ++i)
        EXPECT_NEAR (at (withAll, 6, -i) - at (plain, 6, -i), 0.25f, 0.02f) << i;
    // The end is exclusive: the first sample of bar 6 no longer holds any of the swell.
    EXPECT_FLOAT_EQ (at (withAll, 6, 0), at (plain, 6, 0));
}

TEST (KesMixBuilder, UnbuiltOrTimelessProposalsAreEmptyAndEndBarZeroIsSilence)
{
    const std::vector<kestro::Track> tracks = { trackOf ("Pad", "harm", barCoded (2)) };
    Result unbuilt = proposalOf ({ Lane{ { 1.0f }, {} } }, 1);
    unbuilt.built = false;
    // Two ways to have nothing to render: a proposal that was not built, and a bar length of 0 s,
    // which gives no grid. Both return a value marked empty without a mix, and still report where
    // it came from and the track count.
    for (const auto& input : { proposalInput (tracks, unbuilt),
                               mixInputForProposal (tracks, proposalOf ({ Lane{ { 1.0f }, {} } }, 1), 0.0, 0.0, {}, {}, nullptr, nullptr, {}) })
    {
        auto built = buildMix (input);
        ASSERT_TRUE (built.has_value());
        EXPECT_TRUE (built->empty);
        EXPECT_FALSE (built->mix);
        EXPECT_TRUE (built->fromProposal);
        EXPECT_EQ (built->tracks, 1);
    }

    // An end bar of 0 on a valid grid is a real mix: it holds just the 10 samples before bar 1,
    // all zero.
    const auto silent = build (proposalInput (tracks, proposalOf ({ Lane{ { 1.0f }, {} } }, 0)));
    ASSERT_TRUE (silent.mix);
    EXPECT_EQ (silent.mix->samples, std::vector<float> (static_cast<std::size_t> (kO), 0.0f));
}

TEST (KesMixBuilder, SoloAndMuteRemoveWholeLanes)
{
    const std::vector<kestro::Track> tracks = { trackOf ("A", "kick", barCoded (1)), trackOf ("B", "bass", barCoded (1)) };
    auto proposal = proposalOf ({ Lane{ { 1.0f }, {} }, Lane{ { 0.0f }, {} } }, 1);
    // B's bar has gain 0, so anything heard from B comes from this tail. That shows whether mute
    // and solo also reach the tails.
    proposal.tails = { Tail{ 1, 1, 1, 1.0f } };
    auto input = proposalInput (tracks, proposal);
    input.soloed = { false, true };
    input.muted = { false, true };
    // B is muted and soloed at once. Mute wins, and the solo still silences A, so nothing is left.
    const auto none = build (input);
    EXPECT_EQ (at (none, 1, 50), 0.0f);
    input.muted = {};
    const auto second = build (input);
    // If A still played, its own 1.0 would bring this sample to 2.0.
    EXPECT_FLOAT_EQ (at (second, 1, 0), 1.0f); // B's tail at its own level, A not soloed
    EXPECT_FLOAT_EQ (second.mix->trackPeaks[0][0], 0.0f);
}

// No value means cancelled, which callers must keep apart from a result marked empty.
TEST (KesMixBuilder, CancelYieldsNoResult)
{
    const std::vector<kestro::Track> small = { trackOf ("A", "kick", barCoded (2)) };
    std::atomic<bool> cancel{ true };
    EXPECT_FALSE (buildMix (mixInputForTracks (small, {}, {}, {}), &cancel).has_value());
    EXPECT_FALSE (buildMix (proposalInput (small, proposalOf ({ Lane{ { 1.0f, 1.0f }, {} } }, 2)), &cancel).has_value());
    // An unbuilt proposal is a result, not a cancel.
    Result unbuilt;
    // The flag is still set, yet a value comes back: for an unbuilt proposal the result does not
    // depend on the cancel flag.
    EXPECT_TRUE (buildMix (proposalInput (small, unbuilt), &cancel).has_value());

    // A cancel during a long build ends it at its next test: 16 lanes over one shared 5M-sample track.
    const int bars = 50000;
    const std::vector<kestro::Track> one = { trackOf ("T", "harm", barCoded (bars)) };
    // The proposal has 16 lanes but there is one track, so the loop below adds 15 more views of
    // the same samples. This makes the work long without holding 16 copies of 5 million floats.
    auto input = proposalInput (one, proposalOf (std::vector<Lane> (16, Lane{ std::vector<float> (bars, 1.0f), {} }), bars));
    for (std::size_t v = 1; v < 16; ++v)
        input.views.push_back ({ "harm", "T", &one[0].samples, v });
    std::atomic<bool> late{ false };
    // std::launch::async forces a thread of its own. A deferred call would start only in get(),
    // after the flag is set, and would not test a cancel in mid-build. Input and flag are captured
    // by reference and must live until get() returns.
    auto running = std::async (std::launch::async, [&]
                               { return buildMix (input, &late); });
    // The build has to take longer than this pause, or it finishes with a value and the check
    // fails. Keep that in mind when reducing bars or lanes.
    std::this_thread::sleep_for (std::chrono::milliseconds (2));
    late = true;
    EXPECT_FALSE (running.get().has_value());
}

TEST (KesMixBuilder, ManyLanesSumInTrackOrderAsEachLaneAlone)
{
    // More lanes than render side by side, with odd gains, seams and an uneven length, so that any
    // other order of summing or a lost or doubled lane changes some sample's bits.
    constexpr int kTracks = 9;
    constexpr int kBars = 40;
    std::vector<kestro::Track> tracks;
    std::vector<Lane> lanes;
    for (int t = 0; t < kTracks; ++t)
    {
        auto samples = barCoded (kBars, 37);
        // Each track gets its own scale and a ripple of 0 to 0.010 that repeats after 11 samples,
        // so neither two tracks nor neighbouring samples are interchangeable.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = samples[i] * (0.1f + 0.013f * static_cast<float> (t)) + 1.0e-3f * static_cast<float> ((i * 7 + static_cast<std::size_t> (t)) % 11);
        tracks.push_back (trackOf ("T" + std::to_string (t), "harm", std::move (samples)));
        std::vector<float> gains (kBars);
        std::vector<std::int32_t> sources (kBars);
        for (int b = 0; b < kBars; ++b)
        {
            // One bar in five is silent, at a different place from track to track; the others have
            // gains from 0.3 to 0.86.
            gains[static_cast<std::size_t> (b)] = (b + t) % 5 == 0 ? 0.0f : 0.3f + 0.07f * static_cast<float> ((b * 3 + t) % 9);
            // Stays within 1 to 40. Track 0 plays straight through, track 1 takes 1, 3, 5 and so
            // on, and track 7 cycles through 1, 9, 17, 25 and 33, so most tracks have a seam at
            // each bar.
            sources[static_cast<std::size_t> (b)] = 1 + (b * (t + 1)) % kBars;
        }
        lanes.push_back (Lane{ gains, sources });
    }
    const auto proposal = proposalOf (lanes, kBars);
    std::vector<float> rowGains;
    for (int t = 0; t < kTracks; ++t)
        rowGains.push_back (t % 3 == 0 ? 1.0f : 0.55f + 0.05f * static_cast<float> (t));
    const auto all = build (proposalInput (tracks, proposal, rowGains));
    ASSERT_NE (all.mix, nullptr);

    // Float addition depends on its order, so the lanes are added one by one in track order,
    // starting from zero, just as the full mix has to do it.
    std::vector<float> summed (all.mix->samples.size(), 0.0f);
    for (int t = 0; t < kTracks; ++t)
    {
        auto input = proposalInput (tracks, proposal, rowGains);
        input.soloed.assign (kTracks, false);
        // No track is off here, so the used position equals the track index t.
        input.soloed[static_cast<std::size_t> (t)] = true;
        const auto alone = build (input);
        ASSERT_EQ (alone.mix->samples.size(), summed.size());
        for (std::size_t i = 0; i < summed.size(); ++i)
            summed[i] += alone.mix->samples[i];
        // A track's peaks are the same alone and in the full mix, so they must be taken from its
        // own signal and not from the running sum.
        EXPECT_EQ (all.mix->trackPeaks[static_cast<std::size_t> (t)], alone.mix->trackPeaks[static_cast<std::size_t> (t)]) << "track " << t;
    }
    // The comparison is exact on purpose, as a tolerance would hide a changed order of summing.
    // ASSERT stops at the first differing sample instead of reporting thousands.
    for (std::size_t i = 0; i < summed.size(); ++i)
        ASSERT_EQ (all.mix->samples[i], summed[i]) << "sample " << i;
}
