#include "core/Tempo.h"

#include "core/LoopProbe.h"
#include "core/NameTempo.h"
#include "core/StemCurves.h"
#include "core/Track.h"
#include "core/Units.h"
#include "tests/support/Signals.h"
#include "tests/support/SongStems.h"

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
    const std::vector<float> c{ 1, 5, 0, 2, 0, 0, 7, 0, 0, 3 };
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
    for (double e = 0.0; e < 3.0; e += 0.5)
    {
        if (e < best.offset)
            EXPECT_LT (combAt (c, 3.0, e), best.quality);
        else
            EXPECT_LE (combAt (c, 3.0, e), best.quality);
    }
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
    EXPECT_EQ (tempoBases (pulses (43.0, 5.0, 2000), 26, 86), std::vector<int>{ 43 });
    // Every 30 frames: peaks at 30 and 60, about as strong.
    auto thirty = tempoBases (pulses (30.0, 5.0, 2000), 26, 86);
    std::sort (thirty.begin(), thirty.end());
    EXPECT_EQ (thirty, (std::vector<int>{ 30, 60 }));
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
    EXPECT_EQ (tempoBases (groups, 26, 86), (std::vector<int>{ 30, 62 }));
    // The end lags are never peaks: only interior lags count.
    EXPECT_EQ (tempoBases (groups, 30, 86), (std::vector<int>{ 62, 32 }));
    // A flat curve has no peak; fewer than three lags have no interior lag.
    EXPECT_TRUE (tempoBases (std::vector<float> (500, 1.0f), 26, 86).empty());
    EXPECT_TRUE (tempoBases (pulses (43.0, 5.0, 2000), 43, 44).empty());
}

TEST (Tempo, CandidatesAreMultiplesWithinRangeAndApart)
{
    EXPECT_EQ (tempoCandidates ({ 64.0, 128.0 }), (std::vector<double>{ 64.0, 128.0 }));
    const double base = kFramesPerMinute / 43.0;
    EXPECT_EQ (tempoCandidates ({ base }), (std::vector<double>{ base, base / 2.0 }));
    // 100.3 lies within 0.5 of 100; its double 200.6 lies above 200.
    EXPECT_EQ (tempoCandidates ({ 100.0, 100.3, 70.0 }), (std::vector<double>{ 100.0, 200.0, 70.0, 140.0 }));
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

struct SongRecipe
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

std::vector<Track> makeSong (const SongRecipe& recipe)
{
    const double seconds = recipe.offset + recipe.bars * 240.0 / recipe.bpm;
    std::vector<Track> tracks;
    std::size_t index = 1;
    if (recipe.groove == Groove::drumsBus)
    {
        auto drums = sig::kickPattern (recipe.bpm, recipe.offset, seconds, { 0 }, 0.9f);
        sig::mixInto (drums, sig::kickPattern (recipe.bpm, recipe.offset, seconds, { 2 }, 0.5f));
        sig::mixInto (drums, sig::hatNoise (recipe.bpm, recipe.offset + 60.0 / recipe.bpm, seconds, 1, false, 0.6f, 7), 0, 0.5f);
        drums.resize (sig::samplesFor (seconds));
        tracks.push_back (kestro::buildTrack ("Drums.wav", index++, std::move (drums), 0.9));
    }
    else
    {
        const std::vector<int> others = recipe.groove == Groove::halfTime ? std::vector<int>{ 1, 3 } : std::vector<int>{ 1, 2, 3 };
        auto kick = sig::kickPattern (recipe.bpm, recipe.offset, seconds, { 0 }, 0.9f);
        sig::mixInto (kick, sig::kickPattern (recipe.bpm, recipe.offset, seconds, others, 0.5f));
        tracks.push_back (kestro::buildTrack ("Kick.wav", index++, std::move (kick), 0.9));
    }
    // Syncopated hats on the off-sixteenths and an off-beat bass.
    tracks.push_back (kestro::buildTrack ("Hats.wav", index++, sig::hatNoise (recipe.bpm, recipe.offset, seconds, 2, true, 0.3f, 3), 0.5));
    tracks.push_back (kestro::buildTrack ("Bass.wav", index++, offBeatBass (recipe.bpm, recipe.offset, seconds), 0.5));
    if (recipe.pads)
        tracks.push_back (kestro::buildTrack ("Pad.wav", index++, barPads (recipe.bpm, recipe.offset, seconds), 0.5));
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
        SongRecipe song;
        double ratio; // found tempo / true tempo
    };
    // A tempo whose double still lies within 60..200 bpm is found doubled: the doubled grid's bar
    // starts also take the kick on beat 3, and the hats on the off-sixteenths sound between the
    // doubled beats, so nothing shows those beats to be eighths. Its first bar is then right
    // modulo the doubled bar.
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
        // Exported stems usually start on the first downbeat.
        { { 120.0, 0.0, 10, Groove::fourOnTheFloor }, 1.0 },
        { { 128.0, 0.0, 10, Groove::drumsBus }, 1.0 },
        { { 140.0, 0.0, 12, Groove::halfTime }, 1.0 },
        { { 174.0, 0.0, 12, Groove::fourOnTheFloor, false }, 1.0 },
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

// A kick that hits its beats alike, on every beat or on 1 and 3, tells the tempo but not which of
// those beats starts the bar: the snare on 2 and 4, the bass notes on 1 and 3 and the chord changes
// at bar starts do.
TEST (Tempo, AKickHittingBeatsAlikeLeavesBarOneToTheOtherStems)
{
    struct Case
    {
        std::vector<int> kickBeats;
        double bpm;
        double offset; // seconds to the first bar
    };
    const Case cases[] = {
        { { 0, 1, 2, 3 }, 105.0, 0.41 },
        { { 0, 1, 2, 3 }, 124.0, 1.3 },
        { { 0, 1, 2, 3 }, 150.0, 0.0 },
        { { 0, 1, 2, 3 }, 172.0, 0.77 },
        { { 0, 2 }, 105.0, 0.41 },
        { { 0, 2 }, 150.0, 0.0 },
        { { 0, 2 }, 172.0, 0.77 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.kickBeats.size()) + " kicks a bar at " + std::to_string (c.bpm) + " bpm, first bar at "
                      + std::to_string (c.offset) + " s");
        const double beat = 60.0 / c.bpm;
        const double seconds = c.offset + 32 * 4 * beat;
        sig::LooseHits snareHits;
        snareHits.sound = sig::HitSound::hat;
        snareHits.beatsInBar = { 1.0, 3.0 };
        snareHits.gain = 0.5f;
        snareHits.attackSeconds = 0.001;
        snareHits.jitterSeconds = 0.0;
        sig::Signal bass = sig::silence (seconds);
        for (int k = 0; c.offset + k * 2 * beat < seconds; ++k)
            sig::mixInto (bass, sig::tone (k % 2 == 0 ? 55.0 : 82.5, 1.8 * beat, 0.4f), sig::samplesFor (c.offset + k * 2 * beat));
        bass.resize (sig::samplesFor (seconds));
        std::vector<Track> tracks;
        tracks.push_back (kestro::buildTrack ("Kick.wav", 1, sig::kickPattern (c.bpm, c.offset, seconds, c.kickBeats, 0.9f), 0.9));
        tracks.push_back (kestro::buildTrack ("Snare.wav", 2, sig::looseHits (c.bpm, c.offset, seconds, snareHits), 0.5));
        tracks.push_back (kestro::buildTrack ("Hats.wav", 3, sig::hatNoise (c.bpm, c.offset, seconds, 2, false, 0.3f, 3), 0.3));
        tracks.push_back (kestro::buildTrack ("Bass.wav", 4, std::move (bass), 0.4));
        tracks.push_back (kestro::buildTrack ("Pad.wav", 5, barPads (c.bpm, c.offset, seconds), 0.3));
        std::vector<float> curve;
        const auto hs = detectTempo (tracks, curve);
        ASSERT_FALSE (hs.empty());
        const auto chosen = kestro::chooseTempo (hs, {});
        // Which octave is read is not at stake here: at half the tempo a bar spans two of the song's
        // bars, whose starts are bar starts all the same.
        const double ratio = chosen.bpm / c.bpm;
        ASSERT_TRUE (std::abs (ratio - 1.0) < 1e-3 || std::abs (ratio - 0.5) < 1e-3) << chosen.bpm << " bpm";
        // Bar one on a true downbeat, not one or two beats beside it (up to two frames early, as the comb lands).
        const double error = offsetErrorFrames (c.bpm, chosen.offsetSeconds, c.offset);
        EXPECT_LE (error, 0.5);
        EXPECT_GE (error, -2.0);
    }
}

// Drums played by hand: a kick on every beat (the downbeat louder) and hats on the off-beats,
// every hit swelling in over attack seconds and landing up to jitter seconds early or late.
// Either one drums stem or separate kick and hat stems.
struct LooseDrums
{
    double bpm = 120.0;
    double offset = 0.0; // seconds to the first bar
    double attack = 0.05;
    double jitter = 0.003;
    bool oneStem = true;
};

std::vector<Track> makeLooseDrums (const LooseDrums& recipe)
{
    const double seconds = recipe.offset + 16 * 240.0 / recipe.bpm;
    auto hits = [&] (sig::HitSound sound, std::vector<double> beats, float gain, std::uint32_t seed)
    {
        return sig::looseHits (recipe.bpm, recipe.offset, seconds, { sound, std::move (beats), gain, recipe.attack, recipe.jitter, seed });
    };
    auto kick = hits (sig::HitSound::kick, { 0.0 }, 0.9f, 11);
    sig::mixInto (kick, hits (sig::HitSound::kick, { 1.0, 2.0, 3.0 }, 0.5f, 12));
    auto hats = hits (sig::HitSound::hat, { 0.5, 1.5, 2.5, 3.5 }, 0.3f, 13);
    std::vector<Track> tracks;
    if (recipe.oneStem)
    {
        sig::mixInto (kick, hats);
        tracks.push_back (kestro::buildTrack ("Drums.wav", 1, std::move (kick), 0.9));
    }
    else
    {
        tracks.push_back (kestro::buildTrack ("Kick.wav", 1, std::move (kick), 0.9));
        tracks.push_back (kestro::buildTrack ("Hats.wav", 2, std::move (hats), 0.3));
    }
    return tracks;
}

TEST (Tempo, SlowlyRisingDownbeatsKeepTheirTempo)
{
    // An onset that rises over several frames spreads over a plateau of comb responses, and the
    // comb's start may land a frame or more into the rise. Scored from there, the bar starts of
    // the right tempo lose the rise's first frame and fall below a tempo 4/3, 4/5 or 1/2 as
    // fast, whose bar starts sweep across kicks and hats alike.
    const LooseDrums cases[] = {
        { 102.0, 0.31, 0.03, 0.003 },
        { 113.0, 0.0, 0.03, 0.003 },
        { 131.0, 0.0, 0.03, 0.003 },
        { 137.0, 0.77, 0.03, 0.003 },
        { 148.0, 0.77, 0.03, 0.003 },
        { 118.0, 0.0, 0.05, 0.003 },
        { 163.0, 0.77, 0.05, 0.003 },
        { 123.0, 0.0, 0.08, 0.003 },
        { 142.0, 0.31, 0.08, 0.003 },
        { 171.0, 0.31, 0.08, 0.003 },
        { 148.0, 0.77, 0.08, 0.003, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.bpm) + " bpm, first bar at " + std::to_string (c.offset) + " s, attack "
                      + std::to_string (c.attack) + " s" + (c.oneStem ? ", one drums stem" : ", kick and hat stems"));
        std::vector<float> curve;
        const auto hs = detectTempo (makeLooseDrums (c), curve);
        ASSERT_FALSE (hs.empty());
        const auto chosen = kestro::chooseTempo (hs, {});
        EXPECT_NEAR (chosen.bpm, c.bpm, 0.1);
        // The reported bar start is still the comb's: somewhere on the rise of the first downbeat.
        const double error = offsetErrorFrames (chosen.bpm, chosen.offsetSeconds, c.offset);
        EXPECT_GE (error, -1.0);
        EXPECT_LE (error, c.attack * kFrames);
    }
}

// A groove of exact hits (no swell, no jitter) as stems: one stem per list of positions within the
// bar (in beats), each with its name and gain.
struct GrooveStem
{
    const char* name;
    kestro::test::HitSound sound;
    std::vector<double> beats;
    float gain;
};

std::vector<Track> makeGroove (double bpm, double offset, int bars, const std::vector<GrooveStem>& stems)
{
    const double seconds = offset + bars * 240.0 / bpm + 0.5;
    std::vector<Track> tracks;
    std::uint32_t seed = 21;
    for (const auto& s : stems)
        tracks.push_back (kestro::buildTrack (s.name, tracks.size() + 1,
                                              sig::looseHits (bpm, offset, seconds, { s.sound, s.beats, s.gain, 0.0, 0.0, seed++ }), s.gain));
    tracks.push_back (kestro::buildTrack ("Pad.wav", tracks.size() + 1, barPads (bpm, offset, seconds), 0.5));
    return tracks;
}

TEST (Tempo, AFasterReadingWithBareBeatsIsHalvedOnlyWhenItsBeatsDoNotHold)
{
    using kestro::test::HitSound;
    const std::vector<double> straight{ 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5 };
    const std::vector<double> swung{ 0, 2.0 / 3, 1, 5.0 / 3, 2, 8.0 / 3, 3, 11.0 / 3 };
    struct Case
    {
        const char* what;
        double bpm; // the tempo the groove is written at
        double heard; // the tempo its beats give
        std::vector<GrooveStem> stems;
    };
    // At twice a song's tempo nothing sounds between the beats; whether those beats are the song's
    // eighths shows in the beats themselves.
    const Case cases[] = {
        // Every beat struck alike and nothing between: an even pulse keeps its tempo.
        { "kick on every beat, nothing between", 128.0, 128.0, { { "Kick.wav", HitSound::kick, { 0, 1, 2, 3 }, 0.9f } } },
        { "kick and hats on every beat, nothing between", 150.0, 150.0, { { "Kick.wav", HitSound::kick, { 0, 1, 2, 3 }, 0.9f }, { "Hats.wav", HitSound::hat, { 0, 1, 2, 3 }, 0.3f } } },
        // Beats 2 and 4 empty: the kick's pulse is every second beat.
        { "kick on 1 and 3 alone", 140.0, 70.0, { { "Kick.wav", HitSound::kick, { 0 }, 0.9f }, { "Kick 2.wav", HitSound::kick, { 2 }, 0.6f } } },
        // Swung eighths at twice the tempo sound only after every second beat.
        { "swung eighths, snare on 2 and 4", 90.0, 90.0, { { "Kick.wav", HitSound::kick, { 0, 2 }, 0.9f }, { "Snare.wav", HitSound::hat, { 1, 3 }, 0.6f }, { "Hats.wav", HitSound::hat, swung, 0.25f } } },
        { "swung eighths at a fast tempo", 150.0, 150.0, { { "Kick.wav", HitSound::kick, { 0, 2 }, 0.9f }, { "Snare.wav", HitSound::hat, { 1, 3 }, 0.6f }, { "Hats.wav", HitSound::hat, swung, 0.25f } } },
        // A kick on the eighths that comes back only every bar of the song, not every half bar.
        { "syncopated kick", 90.0, 90.0, { { "Kick.wav", HitSound::kick, { 0, 1.5, 2.5 }, 0.9f }, { "Snare.wav", HitSound::hat, { 1, 3 }, 0.6f }, { "Hats.wav", HitSound::hat, straight, 0.25f } } },
        { "straight eighths at a fast tempo", 140.0, 140.0, { { "Kick.wav", HitSound::kick, { 0, 2 }, 0.9f }, { "Snare.wav", HitSound::hat, { 1, 3 }, 0.6f }, { "Hats.wav", HitSound::hat, straight, 0.25f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.what) + " at " + std::to_string (c.bpm) + " bpm");
        std::vector<float> curve;
        const auto hs = detectTempo (makeGroove (c.bpm, 0.43, 12, c.stems), curve);
        ASSERT_FALSE (hs.empty());
        EXPECT_NEAR (kestro::chooseTempo (hs, {}).bpm, c.heard, 0.02 * c.heard);
    }

    // Hats on the off-sixteenths and notes on the downbeats, whose weight makes every second beat
    // weak: the sixteenths show the beats to be beats.
    const auto song = kestro::test::electronicSongWithDownbeats (64, 4);
    std::vector<Track> tracks;
    for (const auto& stem : song.stems)
        tracks.push_back (kestro::buildTrack (std::string (stem.name) + ".wav", tracks.size() + 1, stem.samples, 0.9));
    std::vector<float> curve;
    const auto hs = detectTempo (tracks, curve);
    ASSERT_FALSE (hs.empty());
    EXPECT_NEAR (kestro::chooseTempo (hs, {}).bpm, song.bpm, 0.1);
}

TEST (Tempo, HypothesesCarryEightBarPhasesPerCandidateBestFirst)
{
    const auto tracks = makeSong ({ 128.0, 0.6, 10, Groove::fourOnTheFloor });
    std::vector<float> curve{ 1.0f, 2.0f }; // replaced
    const auto hs = detectTempo (tracks, curve);
    ASSERT_FALSE (hs.empty());
    ASSERT_EQ (hs.size() % 8, 0u); // four on the comb's grid, four on that grid half a beat later
    EXPECT_LE (hs.size(), 120u);

    // The curve is the kick stem's onset curve.
    const auto stems = buildStemCurves (kestro::usedTracks (tracks));
    EXPECT_EQ (curve, stems[0].onset);

    EXPECT_TRUE (hs[0].chosen);
    EXPECT_EQ (hs[0].confidence, std::max ((hs[0].value - hs[1].value) / std::max (std::abs (hs[0].value), 1e-9), 0.0));
    int bases = 0;
    for (std::size_t i = 0; i < hs.size(); ++i)
    {
        const auto& h = hs[i];
        SCOPED_TRACE (i);
        EXPECT_LE (h.value, h.grid_quality); // weighted by shares of at most 1
        EXPECT_GT (h.bar_comb, 0.0);
        EXPECT_LE (h.bar_comb, 1.0);
        if (i > 0)
        {
            EXPECT_FALSE (h.chosen);
            EXPECT_EQ (h.confidence, 0.0);
            EXPECT_GE (hs[i - 1].value, h.value);
        }
        bases += h.is_base ? 1 : 0;
        for (double score : { h.tempo_score, h.phase_score, h.simultaneous_score })
        {
            EXPECT_GE (score, 0.0);
            EXPECT_LE (score, 1.0);
        }
        // The bar starts bar_phase beats after the comb start, within the bar (or at 0 near its end).
        const double beat = 60.0 / h.bpm;
        const double bar = 4.0 * beat;
        const double expected = std::fmod (h.beat_offset + h.bar_phase * beat, bar);
        EXPECT_TRUE (std::abs (h.offset - expected) < 0.01 || (h.offset == 0.0 && bar - expected < 0.02 * bar + 0.01)) << h.offset;
        EXPECT_EQ (h.bpm, h.integer_taken ? h.tempo_rounded : std::round (h.tempo_refined * 100.0) / 100.0);
        ASSERT_EQ (h.evidence.size(), tracks.size());
        for (std::size_t t = 0; t < tracks.size(); ++t)
        {
            EXPECT_EQ (h.evidence[t].id, tracks[t].id);
            EXPECT_EQ (h.evidence[t].name, tracks[t].name);
            EXPECT_EQ (h.evidence[t].role, tracks[t].role);
            EXPECT_EQ (h.evidence[t].roleWeight, roleWeight (tracks[t]));
            EXPECT_EQ (h.evidence[t].weight, h.evidence[t].roleWeight * h.evidence[t].reliability);
        }
    }
    EXPECT_EQ (bases, 8); // the first candidate's bar phases

    // Hypotheses of one candidate share tempo and comb score; their grids start at the comb start
    // or half a beat later, and their offsets differ.
    for (const auto& a : hs)
        for (const auto& b : hs)
            if (&a != &b && a.tempo_raw == b.tempo_raw && a.tempo_refined == b.tempo_refined)
            {
                EXPECT_EQ (a.bpm, b.bpm);
                EXPECT_EQ (a.is_base, b.is_base);
                const double apart = std::abs (a.beat_offset - b.beat_offset);
                EXPECT_TRUE (apart == 0.0 || std::abs (apart - 30.0 / a.bpm) < 0.002) << apart;
                if (apart == 0.0 && a.bar_phase != b.bar_phase)
                {
                    EXPECT_NE (a.offset, b.offset);
                }
            }
}

TEST (Tempo, OneCandidateScoresEveryTempoAtOneHalf)
{
    // 110 bpm: its double and half lie outside 60..200, and the beat lag's double (94 frames) is out of reach.
    std::vector<Track> tracks;
    tracks.push_back (kestro::buildTrack ("Kick.wav", 1, sig::kickPattern (110.0, 0.3, 20.0, { 0, 1, 2, 3 }), 0.9));
    std::vector<float> curve;
    const auto hs = detectTempo (tracks, curve);
    ASSERT_EQ (hs.size(), 8u);
    for (const auto& h : hs)
    {
        EXPECT_EQ (h.tempo_score, 0.5);
        EXPECT_TRUE (h.is_base);
        EXPECT_NEAR (h.bpm, 110.0, 0.1);
    }
}

TEST (Tempo, MaterialWithoutABeatGivesNoOrFlaggedHypotheses)
{
    struct Case
    {
        std::string what;
        std::vector<Track> tracks;
    };
    std::vector<Case> cases;
    {
        std::vector<Track> t;
        t.push_back (kestro::buildTrack ("Kick.wav", 1, sig::silence (20.0), 0.0)); // silent: role "off"
        cases.push_back ({ "silence", std::move (t) });
    }
    {
        std::vector<Track> t;
        t.push_back (kestro::buildTrack ("Kick.wav", 1, sig::silence (20.0), 0.5)); // claims a peak, holds zeros
        cases.push_back ({ "zeros in a used track", std::move (t) });
    }
    {
        auto hit = sig::silence (20.0);
        sig::mixInto (hit, sig::kickPattern (120.0, 3.0, 3.4, { 0 }));
        hit.resize (sig::samplesFor (20.0));
        std::vector<Track> t;
        t.push_back (kestro::buildTrack ("Kick.wav", 1, std::move (hit), 0.9));
        cases.push_back ({ "a single hit", std::move (t) });
    }
    {
        auto song = makeSong ({ 120.0, 0.3, 1, Groove::fourOnTheFloor });
        for (auto& track : song)
            track.samples.resize (sig::samplesFor (2.0));
        cases.push_back ({ "a two-second song", std::move (song) });
    }
    cases.push_back ({ "no tracks", {} });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<float> curve{ 1.0f };
        const auto hs = detectTempo (c.tracks, curve);
        EXPECT_TRUE (hs.empty());
        EXPECT_TRUE (curve.empty());
        const auto choice = kestro::chooseTempo (hs, {});
        EXPECT_EQ (choice.bpm, 125.0);
        EXPECT_EQ (choice.offsetSeconds, 0.0);
    }

    // White noise has onsets but no bars: its hypotheses show an even spread (grid quality near 1)
    // and next to no confidence.
    auto noise = sig::silence (20.0);
    sig::Noise white (12345);
    for (auto& v : noise)
        v = static_cast<float> (white.next()) * 0.3f;
    std::vector<Track> noiseTracks;
    noiseTracks.push_back (kestro::buildTrack ("Noise.wav", 1, std::move (noise), 0.3));
    std::vector<float> curve;
    const auto hs = detectTempo (noiseTracks, curve);
    ASSERT_FALSE (hs.empty());
    EXPECT_LT (hs[0].grid_quality, 1.5);
    EXPECT_LT (hs[0].confidence, 0.1);
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

TEST (Tempo, SameTracksGiveTheSameHypothesesOnAnyThread)
{
    const auto tracks = makeSong ({ 133.5, 0.41, 10, Groove::halfTime });
    std::vector<float> curveHere;
    const auto here = detectTempo (tracks, curveHere);
    ASSERT_FALSE (here.empty());

    std::vector<Hypothesis> there[2];
    std::vector<float> curveThere[2];
    std::thread a ([&]
                   { there[0] = detectTempo (tracks, curveThere[0]); });
    std::thread b ([&]
                   { there[1] = detectTempo (tracks, curveThere[1]); });
    a.join();
    b.join();
    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (curveThere[k], curveHere);
        ASSERT_EQ (there[k].size(), here.size());
        for (std::size_t i = 0; i < here.size(); ++i)
        {
            const auto& x = here[i];
            const auto& y = there[k][i];
            for (auto field : { &Hypothesis::bpm, &Hypothesis::beat_offset, &Hypothesis::offset, &Hypothesis::value,
                                &Hypothesis::confidence, &Hypothesis::tempo_raw, &Hypothesis::phase_raw,
                                &Hypothesis::simultaneous_raw, &Hypothesis::grid_quality, &Hypothesis::tempo_refined,
                                &Hypothesis::tempo_rounded, &Hypothesis::fit_refined, &Hypothesis::fit_integer,
                                &Hypothesis::tempo_score, &Hypothesis::phase_score, &Hypothesis::simultaneous_score })
                EXPECT_TRUE (sameBits (x.*field, y.*field)) << i;
            EXPECT_EQ (x.bar_phase, y.bar_phase);
            ASSERT_EQ (x.evidence.size(), y.evidence.size());
            for (std::size_t e = 0; e < x.evidence.size(); ++e)
                EXPECT_TRUE (sameBits (x.evidence[e].weight, y.evidence[e].weight));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Loops and songs through the whole tempo choice

struct Choice
{
    std::vector<Hypothesis> hypotheses;
    kestro::sections::LoopRecommendation loop;
    kestro::TempoSnap snap;
    kestro::TempoChoice tempo;
};

Choice chooseFor (const std::vector<Track>& tracks, const std::string& folder)
{
    Choice c;
    std::vector<float> curve;
    c.hypotheses = detectTempo (tracks, curve);
    c.loop = kestro::sections::loopRecommendation (tracks, ! c.hypotheses.empty(), c.hypotheses.empty() ? 0.0 : c.hypotheses[0].bpm,
                                                   true, kestro::sections::GapRule::RepeatingGaps);
    kestro::NameCheck check;
    c.snap = kestro::chooseSnap (tracks, folder, c.hypotheses, curve, &c.loop, check);
    c.tempo = kestro::chooseTempo (c.hypotheses, c.snap);
    return c;
}

TEST (Tempo, LoopsAreRecognisedWithTheirTempoAndBars)
{
    struct Case
    {
        double bpm;
        int bars;
    };
    for (const auto& c : { Case{ 120.0, 8 }, Case{ 126.0, 4 }, Case{ 140.0, 8 } })
    {
        SCOPED_TRACE (std::to_string (c.bpm) + " bpm, " + std::to_string (c.bars) + " bars");
        auto tracks = makeSong ({ c.bpm, 0.0, c.bars, Groove::fourOnTheFloor });
        const auto exact = static_cast<std::size_t> (std::lround (c.bars * 240.0 / c.bpm * 22050.0));
        for (auto& t : tracks)
            t.samples.resize (exact, 0.0f);
        const auto choice = chooseFor (tracks, "Loops");
        ASSERT_FALSE (choice.hypotheses.empty());
        EXPECT_TRUE (choice.loop.recommended);
        EXPECT_EQ (choice.loop.bars, c.bars);
        EXPECT_NEAR (choice.loop.bpm, c.bpm, 1e-9);
        EXPECT_TRUE (choice.snap.active);
        EXPECT_FALSE (choice.snap.fromName);
        EXPECT_EQ (choice.tempo.bpm, c.bpm);
        EXPECT_EQ (choice.tempo.offsetSeconds, 0.0);
    }
}

TEST (Tempo, ALongSongWithASteadyGrooveIsNoLoop)
{
    // Three minutes at 120 bpm, a kick on every beat and one sustained bass note: the groove runs
    // through every bar, and 88 four-beat bars at 117.33 bpm fill the length, but 88 bars are no loop.
    const double seconds = 180.0;
    std::vector<Track> tracks;
    tracks.push_back (kestro::buildTrack ("Kick.wav", 1, sig::kickPattern (120.0, 0.0, seconds), 0.9));
    tracks.push_back (kestro::buildTrack ("Bass.wav", 2, sig::tone (55.0, seconds, 0.5f), 0.5));

    const auto choice = chooseFor (tracks, "My Song");
    ASSERT_FALSE (choice.hypotheses.empty());
    EXPECT_TRUE (choice.loop.tempoFound);
    EXPECT_EQ (choice.loop.bars, 88);
    EXPECT_TRUE (choice.loop.grooveRunsThrough);
    EXPECT_FALSE (choice.loop.recommended);
    EXPECT_FALSE (choice.snap.active);
    EXPECT_EQ (choice.tempo.bpm, 120.0);
}

TEST (Tempo, AThroughComposedSongIsNoLoop)
{
    // 24 bars at 124 bpm: the kick pauses in bars 9 to 12 and the bass enters in bar 5.
    const SongRecipe recipe{ 124.0, 0.45, 24, Groove::fourOnTheFloor };
    auto tracks = makeSong (recipe);
    tracks[0].samples = sig::keepBars (tracks[0].samples, recipe.bpm, recipe.offset, 1, 8);
    const auto rest = sig::keepBars (makeSong (recipe)[0].samples, recipe.bpm, recipe.offset, 13, 24);
    sig::mixInto (tracks[0].samples, rest);
    tracks[2].samples = sig::keepBars (tracks[2].samples, recipe.bpm, recipe.offset, 5, 24);

    const auto choice = chooseFor (tracks, "My Song");
    ASSERT_FALSE (choice.hypotheses.empty());
    EXPECT_TRUE (choice.loop.tempoFound);
    EXPECT_FALSE (choice.loop.grooveRunsThrough);
    EXPECT_FALSE (choice.loop.recommended);
    EXPECT_FALSE (choice.snap.active);
    EXPECT_NEAR (choice.tempo.bpm, 124.0, 0.1);
    const double error = offsetErrorFrames (choice.tempo.bpm, choice.tempo.offsetSeconds, recipe.offset);
    EXPECT_LE (error, 0.5);
    EXPECT_GE (error, -2.0);
}
} // namespace

TEST (Tempo, SureWithinComesFromTheHypothesesOrIsNotKnown)
{
    const auto h = [] (double bpm, double value)
    {
        Hypothesis x;
        x.bpm = bpm;
        x.value = value;
        return x;
    };
    // The spread of the hypotheses at the chosen tempo, at least one comb step (0.15 %).
    EXPECT_NEAR (kestro::tempo::tempoSureWithin ({ h (170.0, 3.0), h (169.7, 2.9), h (85.0, 1.0) }, 170.0), 0.3, 1e-9);
    EXPECT_NEAR (kestro::tempo::tempoSureWithin ({ h (120.0, 3.0), h (60.0, 1.0) }, 120.0), 0.18, 1e-9);
    // A rival at another tempo within a tenth of the best: not known.
    EXPECT_LT (kestro::tempo::tempoSureWithin ({ h (170.0, 3.0), h (85.0, 2.8) }, 170.0), 0.0);
    // A chosen tempo that no hypothesis backs (a name tempo), or none at all: not known.
    EXPECT_LT (kestro::tempo::tempoSureWithin ({ h (120.0, 3.0) }, 128.0), 0.0);
    EXPECT_LT (kestro::tempo::tempoSureWithin ({}, 128.0), 0.0);
}
