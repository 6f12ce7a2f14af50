#include "core/Tempo.h"

#include "core/LoopProbe.h"
#include "core/NameTempo.h"
#include "core/StemCurves.h"
#include "core/Track.h"
#include "core/Units.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace kestro::tempo;
using kestro::Track;
namespace sig = kestro::test;

constexpr double kFrames = kestro::kTempoFramesPerSecond;

// ---------------------------------------------------------------------------------------------
// Building blocks

std::vector<float> pulses (double periodFrames, double firstFrame, std::size_t frames, float value = 1.0f)
{
    std::vector<float> c (frames, 0.0f);
    for (double t = firstFrame; t < static_cast<double> (frames); t += periodFrames)
        c[static_cast<std::size_t> (std::lround (t))] = value;
    return c;
}

TEST (Tempo, CombAtAveragesTheLargestNeighbourOfEachCombPoint)
{
    const std::vector<float> c { 1, 5, 0, 2, 0, 0, 7, 0, 0, 3 };
    // t = 0, 3, 6 (below N - 1 = 9): max(1, 5), max(0, 2, 0), max(0, 7, 0).
    EXPECT_EQ (combAt (c, 3.0, 0.0), (5.0 + 2.0 + 7.0) / 3.0);
    // t = 1.5, 4.5, 7.5 round half up to 2, 5, 8.
    EXPECT_EQ (combAt (c, 3.0, 1.5), (5.0 + 7.0 + 3.0) / 3.0);
    EXPECT_EQ (combAt (c, 3.0, 9.0), 0.0);
    EXPECT_EQ (combAt ({}, 3.0, 0.0), 0.0);

    EXPECT_EQ (combScore (c, 0.0, 0.0).quality, -1.0);
    EXPECT_EQ (combScore ({}, 3.0, 2.0).quality, 0.0);
    EXPECT_EQ (combScore ({}, 3.0, 2.0).offset, 2.0);
    // Phases 0, 0.5, ..., 2.5: the first best wins.
    const auto best = combScore (c, 3.0, 0.0);
    EXPECT_EQ (best.quality, combAt (c, 3.0, best.offset));
    for (double e = 0.0; e < best.offset; e += 0.5)
        EXPECT_LT (combAt (c, 3.0, e), best.quality);
}

TEST (Tempo, GridQualityMeasuresOnsetsAtBarStarts)
{
    // Pulses every bar (4 x 10 frames) at frame 3: all onset energy at bar starts.
    const auto onBars = pulses (40.0, 3.0, 400);
    EXPECT_EQ (gridQuality (onBars, 10.0, 3.0), 20.0);
    EXPECT_EQ (gridQuality (onBars, 10.0, 10.0), 0.0);
    // Window = bar / 20 = 2 frames: an offset 1.5 frames before the pulses still holds them.
    EXPECT_EQ (gridQuality (onBars, 10.0, 1.5), 20.0);
    EXPECT_EQ (gridQuality (onBars, 10.0, 1.0), 0.0);
    // An even spread gives 1; a silent curve 0.
    EXPECT_EQ (gridQuality (std::vector<float> (400, 1.0f), 10.0, 0.0), 1.0);
    EXPECT_EQ (gridQuality (std::vector<float> (400, 0.0f), 10.0, 0.0), 0.0);
    // Negative offsets wrap like positive ones.
    EXPECT_EQ (gridQuality (onBars, 10.0, -37.0), 20.0);

    // The first best offset on the half-frame raster: 1.5 is the earliest that holds frame 3.
    const auto fit = bestGridFit (onBars, 10.0);
    EXPECT_EQ (fit.quality, 20.0);
    EXPECT_EQ (fit.offset, 1.5);
    EXPECT_EQ (bestGridFit (onBars, 0.0).quality, -1.0);
    EXPECT_EQ (bestGridFit ({}, 10.0).quality, 0.0);
    EXPECT_EQ (bestGridFit ({}, 10.0).offset, 0.0);

    EXPECT_EQ (barOneToZero (0.985 * 172.0, 172.0), 0.0);
    EXPECT_EQ (barOneToZero (0.97 * 172.0, 172.0), 0.97 * 172.0);
    EXPECT_EQ (barOneToZero (5.0, 172.0), 5.0);
}

TEST (Tempo, TempoBasesAreSpacedAutocorrelationPeaks)
{
    // A pulse every 43 frames: the only interior peak between lags 26 and 86 is at 43.
    EXPECT_EQ (tempoBases (pulses (43.0, 5.0, 2000), 26, 86), std::vector<int> { 43 });
    // Every 30 frames: peaks at 30 and 60, about as strong.
    auto thirty = tempoBases (pulses (30.0, 5.0, 2000), 26, 86);
    std::sort (thirty.begin(), thirty.end());
    EXPECT_EQ (thirty, (std::vector<int> { 30, 60 }));
    // Groups of onsets far apart, each at frames 0 (1.0), 30 (1.0), 62 (0.9) and 110 (0.2): the
    // autocorrelation peaks at 30, 62, 32, 80 and 48, in that order of value. 32 lies within 3 of
    // 30, and 80 and 48 reach under a quarter of the first peak.
    std::vector<float> groups (5000, 0.0f);
    for (std::size_t g = 0; g + 110 < groups.size(); g += 500)
    {
        groups[g] = 1.0f;
        groups[g + 30] = 1.0f;
        groups[g + 62] = 0.9f;
        groups[g + 110] = 0.2f;
    }
    EXPECT_EQ (tempoBases (groups, 26, 86), (std::vector<int> { 30, 62 }));
    // The end lags are never peaks: only interior lags count.
    EXPECT_EQ (tempoBases (groups, 30, 86), (std::vector<int> { 62, 32 }));
    // A flat curve has no peak; fewer than three lags have no interior lag.
    EXPECT_TRUE (tempoBases (std::vector<float> (500, 1.0f), 26, 86).empty());
    EXPECT_TRUE (tempoBases (pulses (43.0, 5.0, 2000), 43, 44).empty());
}

TEST (Tempo, CandidatesAreMultiplesWithinRangeAndApart)
{
    EXPECT_EQ (tempoCandidates ({ 64.0, 128.0 }), (std::vector<double> { 64.0, 128.0 }));
    const double base = kFramesPerMinute / 43.0;
    EXPECT_EQ (tempoCandidates ({ base }), (std::vector<double> { base, base / 2.0 }));
    // 100.3 lies within 0.5 of 100; its double 200.6 lies above 200.
    EXPECT_EQ (tempoCandidates ({ 100.0, 100.3, 70.0 }), (std::vector<double> { 100.0, 200.0, 70.0, 140.0 }));
    EXPECT_TRUE (tempoCandidates ({ 1000.0 }).empty());
    EXPECT_TRUE (tempoCandidates ({}).empty());
}

TEST (Tempo, RefineTriesTheIntegerTempoOnlyWhenClose)
{
    // Onsets every beat at exactly 120 bpm.
    const auto at120 = pulses (kFramesPerMinute / 120.0, 4.0, 3000);
    const auto c = refineTempo (at120, kFramesPerMinute / 43.0);
    EXPECT_TRUE (c.integerTried);
    EXPECT_TRUE (c.integerTaken);
    EXPECT_EQ (c.bpm, 120.0);
    EXPECT_EQ (c.period, kFramesPerMinute / 120.0);
    EXPECT_EQ (c.tempoRounded, 120.0);
    EXPECT_GE (c.fitInteger, c.fitRefined);
    EXPECT_NEAR (c.tempoRefined, 120.0, 0.35);
    EXPECT_FALSE (c.isBase);

    // 127.6 bpm: the comb lands near 127.6, 0.4 from 128, so no integer tempo is tried.
    const auto odd = refineTempo (pulses (kFramesPerMinute / 127.6, 4.0, 3000), 127.6);
    EXPECT_FALSE (odd.integerTried);
    EXPECT_FALSE (odd.integerTaken);
    EXPECT_EQ (odd.fitInteger, 0.0);
    EXPECT_EQ (odd.bpm, odd.tempoRefined);
    EXPECT_NEAR (odd.bpm, 127.6, 0.2);
}

// ---------------------------------------------------------------------------------------------
// Synthetic songs

enum class Groove
{
    fourOnTheFloor, // kick on every beat, the downbeat accented
    halfTime, // kick on beats 1, 2 and 4, the downbeat accented
    drumsBus, // no kick stem: one drums stem with the kick and snare inside
};

struct SongSpec
{
    double bpm = 120.0;
    double offset = 0.0; // seconds to the first bar
    int bars = 10;
    Groove groove = Groove::fourOnTheFloor;
    bool pads = true;
};

sig::Signal offBeatBass (double bpm, double offset, double seconds)
{
    sig::Signal s = sig::silence (seconds);
    const double beat = 60.0 / bpm;
    for (int k = 0;; ++k)
    {
        const double t = offset + (k + 0.5) * beat;
        if (t >= seconds)
            break;
        sig::mixInto (s, sig::tone (k / 4 % 2 == 0 ? 55.0 : 82.5, beat * 0.4, 0.5f), sig::samplesFor (t));
    }
    s.resize (sig::samplesFor (seconds));
    return s;
}

sig::Signal barPads (double bpm, double offset, double seconds)
{
    sig::Signal s = sig::silence (seconds);
    const double bar = 240.0 / bpm;
    const double notes[] = { 220.0, 174.6, 196.0, 261.6 };
    for (int k = 0;; ++k)
    {
        const double t = offset + k * bar;
        if (t >= seconds)
            break;
        sig::mixInto (s, sig::pad (notes[k % 4], bar * 0.95, 0.3f), sig::samplesFor (t));
    }
    s.resize (sig::samplesFor (seconds));
    return s;
}

std::vector<Track> makeSong (const SongSpec& spec)
{
    const double seconds = spec.offset + spec.bars * 240.0 / spec.bpm;
    std::vector<Track> tracks;
    std::size_t index = 1;
    if (spec.groove == Groove::drumsBus)
    {
        auto drums = sig::kickPattern (spec.bpm, spec.offset, seconds, { 0 }, 0.9f);
        sig::mixInto (drums, sig::kickPattern (spec.bpm, spec.offset, seconds, { 2 }, 0.5f));
        sig::mixInto (drums, sig::hatNoise (spec.bpm, spec.offset + 60.0 / spec.bpm, seconds, 1, false, 0.6f, 7), 0, 0.5f);
        drums.resize (sig::samplesFor (seconds));
        tracks.push_back (kestro::buildTrack ("Drums.wav", index++, std::move (drums), 0.9));
    }
    else
    {
        const std::vector<int> others = spec.groove == Groove::halfTime ? std::vector<int> { 1, 3 } : std::vector<int> { 1, 2, 3 };
        auto kick = sig::kickPattern (spec.bpm, spec.offset, seconds, { 0 }, 0.9f);
        sig::mixInto (kick, sig::kickPattern (spec.bpm, spec.offset, seconds, others, 0.5f));
        tracks.push_back (kestro::buildTrack ("Kick.wav", index++, std::move (kick), 0.9));
    }
    // Syncopated hats on the off-sixteenths and an off-beat bass.
    tracks.push_back (kestro::buildTrack ("Hats.wav", index++, sig::hatNoise (spec.bpm, spec.offset, seconds, 2, true, 0.3f, 3), 0.5));
    tracks.push_back (kestro::buildTrack ("Bass.wav", index++, offBeatBass (spec.bpm, spec.offset, seconds), 0.5));
    if (spec.pads)
        tracks.push_back (kestro::buildTrack ("Pad.wav", index++, barPads (spec.bpm, spec.offset, seconds), 0.5));
    return tracks;
}

// Offset error in frames of a found grid against the true first bar, both taken modulo the found bar.
double offsetErrorFrames (double foundBpm, double foundOffset, double trueOffset)
{
    const double bar = 240.0 / foundBpm;
    double e = std::fmod (foundOffset - trueOffset, bar);
    if (e > bar / 2.0)
        e -= bar;
    if (e < -bar / 2.0)
        e += bar;
    return e * kFrames;
}

TEST (Tempo, SyntheticSongsFindTempoAndFirstBar)
{
    struct Case
    {
        SongSpec song;
        double ratio; // found tempo / true tempo
    };
    // The hypotheses are ranked by grid quality alone. A tempo whose double still lies within
    // 60..200 bpm is found doubled: the doubled grid's bar starts also take the kick on beat 3,
    // so more onset energy gathers there. Its first bar is then right modulo the doubled bar.
    const Case cases[] = {
        { { 70.0, 0.37, 8, Groove::fourOnTheFloor }, 2.0 },
        { { 80.0, 1.2, 8, Groove::drumsBus }, 2.0 },
        { { 87.5, 0.05, 8, Groove::fourOnTheFloor }, 2.0 },
        { { 87.5, 1.2, 8, Groove::drumsBus, false }, 2.0 },
        { { 95.0, 0.37, 8, Groove::fourOnTheFloor, false }, 2.0 },
        { { 105.0, 0.9, 10, Groove::fourOnTheFloor }, 1.0 },
        { { 110.0, 1.2, 10, Groove::halfTime }, 1.0 },
        { { 120.0, 0.37, 10, Groove::fourOnTheFloor }, 1.0 },
        { { 122.5, 2.1, 10, Groove::drumsBus }, 1.0 },
        { { 124.0, 0.9, 10, Groove::halfTime }, 1.0 },
        { { 128.0, 0.05, 10, Groove::fourOnTheFloor, false }, 1.0 },
        { { 140.0, 0.9, 12, Groove::halfTime }, 1.0 },
        { { 150.0, 1.2, 12, Groove::drumsBus }, 1.0 },
        { { 160.0, 0.37, 12, Groove::fourOnTheFloor }, 1.0 },
        { { 174.0, 0.9, 12, Groove::fourOnTheFloor }, 1.0 },
        { { 174.0, 2.1, 12, Groove::drumsBus }, 1.0 },
        { { 180.0, 0.05, 12, Groove::halfTime }, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.song.bpm) + " bpm, first bar at " + std::to_string (c.song.offset) + " s, groove "
                      + std::to_string (static_cast<int> (c.song.groove)));
        const auto tracks = makeSong (c.song);
        std::vector<float> curve;
        const auto hs = detectTempo (tracks, curve);
        ASSERT_FALSE (hs.empty());
        EXPECT_FALSE (curve.empty());
        const auto chosen = kestro::chooseTempo (hs, {});
        EXPECT_NEAR (chosen.bpm, c.song.bpm * c.ratio, 0.1);
        // Onsets count in the frame where they begin, and the comb takes the first start whose
        // one-frame neighbourhood reaches them: the grid lands up to two frames early.
        const double error = offsetErrorFrames (chosen.bpm, chosen.offsetSeconds, c.song.offset);
        EXPECT_LE (error, 0.5);
        EXPECT_GE (error, -2.0);
    }
}
} // namespace
