/*
 * Builds synthetic tracks with known bar levels and checks what measureTracks derives from them:
 * bar count, RMS per bar, envelope points, level classes, runs and sound roles. The helpers
 * produce a 40-bar song, or a shorter one, on a 120 bpm grid that starts half a second in; signals
 * run at 22050 samples per second, so a bar is 44100 samples. Other tests call barBoundaries,
 * robustRange, longestRun and barFeatures directly, so that the steps behind a measurement are
 * pinned down with hand-computed numbers. Exact equality is used where the arithmetic is
 * reproducible, and tolerances or inequalities where a spectrum is involved.
 */
#include "core/Measure.h"

#include "core/Track.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
namespace ks = kestro::test;
using kestro::measure::measureTracks;

// At this tempo a bar of four beats lasts 240 / 120 = 2 seconds. The literal 44100 further down is
// that length in samples, so changing the tempo means changing those literals too.
constexpr double kBpm = 120.0;
constexpr double kOffset = 0.5; // bar 0 starts at sample 11025
constexpr int kSongBars = 40;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Largest absolute sample value, 0 for an empty signal. A NaN would be passed over, because
// std::max keeps its first argument when the comparison is false.
double peakOf (const ks::Signal& s)
{
    double peak = 0.0;
    for (const float v : s)
        peak = std::max (peak, std::abs (static_cast<double> (v)));
    return peak;
}

kestro::Track makeTrack (const std::string& file, std::size_t index, ks::Signal samples)
{
    // The peak has to be taken before the call below, which moves the samples away.
    const double peak = peakOf (samples);
    return kestro::buildTrack (file, index, std::move (samples), peak);
}

// Bars count from 1 here: bar 1 starts at the offset, sample 11025, and bar 9 at 0.5 + 8 * 2 =
// 16.5 seconds.
std::size_t barStart (int bar)
{
    return ks::samplesFor (ks::barStartSeconds (kBpm, kOffset, bar));
}

// Bar lengths are two seconds: kick on every beat in bars 1-32; bass quiet in bars 9-16 and loud
// in 17-32; a pad at three levels in bars 17-20, 21-28 and 29-32; silence in bars 33-40.
std::vector<kestro::Track> makeSong (int bars = kSongBars)
{
    // The start of the bar after the last one is the end of the song, so 40 bars give 0.5 + 80 =
    // 80.5 seconds and the final bar is complete.
    const double seconds = ks::barStartSeconds (kBpm, kOffset, bars + 1);
    const auto length = ks::samplesFor (seconds);

    auto kick = ks::keepBars (ks::kickPattern (kBpm, kOffset, seconds), kBpm, kOffset, 1, 32);

    ks::Signal bass (length, 0.0f);
    // The seconds are twice the bar count: 16 seconds fill bars 9-16, and the 32 seconds of the
    // next line fill bars 17-32.
    ks::mixInto (bass, ks::tone (55.0, 16.0, 0.1f), barStart (9));
    ks::mixInto (bass, ks::tone (55.0, 32.0, 0.5f), barStart (17));

    ks::Signal pad (length, 0.0f);
    // With equal waveforms the RMS follows the amplitudes 0.1, 0.25 and 0.4. The thirds of that
    // range meet at 0.2 and 0.3, which puts the three passages in classes 1, 2 and 3.
    ks::mixInto (pad, ks::pad (660.0, 8.0, 0.1f), barStart (17));
    ks::mixInto (pad, ks::pad (660.0, 16.0, 0.25f), barStart (21));
    ks::mixInto (pad, ks::pad (660.0, 8.0, 0.4f), barStart (29));

    // All tracks must end at the same sample. For a song of 7 or 8 bars this also cuts off the
    // bass and pad, which begin at bar 9 or later, so the kick is the one track that sounds.
    for (auto* s : { &kick, &bass, &pad })
        s->resize (length, 0.0f);

    std::vector<kestro::Track> tracks;
    // The order matters: the first test matches its expected values to the tracks by position and
    // reads the bass at index 1 and the pad at index 2.
    tracks.push_back (makeTrack ("Kick.wav", 1, std::move (kick)));
    tracks.push_back (makeTrack ("Bass.wav", 2, std::move (bass)));
    tracks.push_back (makeTrack ("Pad.wav", 3, std::move (pad)));
    return tracks;
}

// Level classes expected of the song: the class of each listed bar range (1-based, inclusive), 0 elsewhere.
std::vector<std::uint8_t> classes (std::initializer_list<std::array<int, 3>> ranges)
{
    // The size is fixed at 40 bars, so the ranges must stay within 1 to 40 and the result fits the
    // full-length song alone.
    std::vector<std::uint8_t> out (kSongBars, 0);
    for (const auto& [from, to, cls] : ranges)
        for (int bar = from; bar <= to; ++bar)
            out[static_cast<std::size_t> (bar - 1)] = static_cast<std::uint8_t> (cls);
    return out;
}

TEST (Measure, SongAtItsTempoGivesBarsClassesAndRunsPerTrack)
{
    const auto tracks = makeSong();
    const auto result = measureTracks (tracks, kBpm, kOffset);

    EXPECT_EQ (result.bars, kSongBars);
    EXPECT_EQ (result.valid, 1);
    // The bar length is reported in seconds, unrounded by the sample grid: 4 beats * 60 / 120.
    EXPECT_EQ (result.barSeconds, 2.0);
    EXPECT_EQ (result.offsetSeconds, kOffset);
    ASSERT_EQ (result.measurements.size(), 3u);

    struct Expected
    {
        int firstSounding; // 1-based
        int lastSounding;
        std::vector<std::uint8_t> levelClass;
    };
    // The kick's bars are sample-identical, so its range collapses to the 3e-4 floor and every
    // sounding bar lies in the lowest third.
    const Expected expected[] = {
        { 1, 32, classes ({ { 1, 32, 1 } }) },
        { 9, 32, classes ({ { 9, 16, 1 }, { 17, 32, 3 } }) },
        { 17, 32, classes ({ { 17, 20, 1 }, { 21, 28, 2 }, { 29, 32, 3 } }) },
    };
    for (std::size_t t = 0; t < tracks.size(); ++t)
    {
        SCOPED_TRACE (tracks[t].name);
        const auto& m = result.measurements[t];
        const auto& e = expected[t];
        EXPECT_EQ (m.bars, kSongBars);
        EXPECT_EQ (m.pointsPerBar, 8); // 320 points over 40 bars
        ASSERT_EQ (m.barRms.size(), 40u);
        EXPECT_EQ (m.envelope.size(), 40u * 8u);
        for (int bar = 1; bar <= kSongBars; ++bar)
        {
            const bool sounding = bar >= e.firstSounding && bar <= e.lastSounding;
            // 3e-4 is the RMS from which a bar counts as sounding. Checking both sides of each
            // track's first and last bar shows that nothing leaks into a neighbouring bar.
            EXPECT_EQ (m.barRms[static_cast<std::size_t> (bar - 1)] >= 3e-4f, sounding) << "bar " << bar;
        }
        EXPECT_EQ (m.levelClass, e.levelClass);
        // Both ends are inclusive, hence the + 1: the bass sounds in bars 9 to 32, which is 24
        // bars. With a single unbroken passage, active bars, longest run and bars per entry must
        // all agree.
        const int active = e.lastSounding - e.firstSounding + 1;
        EXPECT_EQ (m.activeBars, active);
        EXPECT_EQ (m.longestRun, active);
        EXPECT_EQ (m.barsPerEntry, static_cast<double> (active)); // one entry each
        EXPECT_GT (m.levelHigh, 0.0);
        // The spectrum frames sit at 1/8, 3/8, 5/8 and 7/8 of a bar: between the kick's beats.
        if (t == 0)
        {
            EXPECT_EQ (m.meanCentroid, 0.0);
        }
        else
        {
            EXPECT_GT (m.meanCentroid, 0.0);
        }
        ASSERT_NE (m.soundRole, nullptr);
        EXPECT_EQ (m.level.size(), 40u);
        EXPECT_EQ (m.sustainedLevel.size(), 40u);
        EXPECT_EQ (m.fallingLevel.size(), 40u);
    }

    // The bass sits low in the spectrum, the pad around 660 Hz.
    EXPECT_GT (result.measurements[1].lowShare[20], 0.9f);
    // The centroid is a fraction of half the sample rate, so 660 Hz is about 0.06 and the
    // tolerance of 0.01 is roughly 110 Hz. Index 20 is bar 21, where bass and pad both sound.
    EXPECT_NEAR (result.measurements[2].centroid[20], 660.0 / 11025.0, 0.01);
}

// Eight bars are the minimum for a valid result. Below that the bar RMS values are still
// delivered, but the class, level and sound role fields stay at their empty defaults, so callers
// must check valid before using them.
TEST (Measure, SevenBarsAreTooFewEightAreEnough)
{
    for (const int bars : { 7, 8 })
    {
        SCOPED_TRACE (bars);
        const auto tracks = makeSong (bars);
        const auto result = measureTracks (tracks, kBpm, kOffset);
        EXPECT_EQ (result.bars, bars);
        EXPECT_EQ (result.valid, bars == 8 ? 1 : 0);
        // barsAtGrid has to report the same count as the full measurement, including when that
        // count is too low to be valid.
        EXPECT_EQ (kestro::measure::barsAtGrid (tracks, kBpm, kOffset), bars);
        for (const auto& m : result.measurements)
        {
            EXPECT_EQ (m.barRms.size(), static_cast<std::size_t> (bars)); // the first pass runs either way
            if (bars == 7)
            {
                EXPECT_TRUE (m.levelClass.empty());
                EXPECT_TRUE (m.level.empty());
                EXPECT_EQ (m.activeBars, 0);
                EXPECT_EQ (m.soundRole, nullptr);
                EXPECT_FALSE (m.soundRoleFlag);
            }
            else
            {
                EXPECT_EQ (m.levelClass.size(), 8u);
                EXPECT_NE (m.soundRole, nullptr);
            }
        }
    }
}

// n bars need n + 1 boundaries. A refused tempo or offset gives an empty list, while a usable grid
// without a complete bar still gives its first boundary.
TEST (Measure, BarBoundariesFollowTheGridAndSnapANearlyCompleteLastBar)
{
    using V = std::vector<std::int64_t>;
    struct Case
    {
        const char* what;
        std::int64_t length;
        double bpm;
        double offset;
        V boundaries;
    };
    // 2 % of a 44100-sample bar is 882 samples, so a track 882 short keeps its last bar and one
    // 883 short loses it. At 130 bpm a bar is 40707.69 samples: two bars round to 81415, whereas
    // doubling the rounded 40708 would give 81416. At 1e6 bpm a bar would be about 5 samples.
    const Case cases[] = {
        { "whole bars", 88200, 120.0, 0.0, { 0, 44100, 88200 } },
        { "half-sample offset rounds up; last boundary snapped onto the end", 88200, 120.0, 0.5 / 22050.0, { 1, 44101, 88200 } },
        { "ends 2 % of a bar early: moved onto the end", 88200 - 882, 120.0, 0.0, { 0, 44100, 87318 } },
        { "ends more than 2 % early: last bar dropped", 88200 - 883, 120.0, 0.0, { 0, 44100 } },
        { "offset past the end keeps only the first boundary", 22050, 120.0, 10.0, { 220500 } },
        { "negative offset puts bars before the audio", 88200, 120.0, -1.0, { -22050, 22050, 66150 } },
        { "unrounded bar length", 100000, 130.0, 0.0, { 0, 40708, 81415 } },
        { "zero length", 0, 120.0, 0.0, { 0 } },
        { "bpm zero", 88200, 0.0, 0.0, {} },
        { "bpm negative", 88200, -120.0, 0.0, {} },
        { "bpm NaN", 88200, kNaN, 0.0, {} },
        { "bpm infinite", 88200, kInf, 0.0, {} },
        { "bars shorter than a spectrum frame", 88200, 1e6, 0.0, {} },
        { "offset NaN", 88200, 120.0, kNaN, {} },
        { "offset infinite", 88200, 120.0, -kInf, {} },
        { "offset beyond an hour", 88200, 120.0, -3601.0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (kestro::measure::barBoundaries (c.length, c.bpm, c.offset), c.boundaries);
    }
}

// The longest track sets one point count for all tracks, so their envelopes share a scale. 320 /
// 16 is 20; 320 / 100 would be 3, but the count does not go below 5; without any bars the full 320
// remain.
TEST (Measure, PointsPerBarSpreadThreeHundredTwentyPointsOverTheLongestTrack)
{
    struct Case
    {
        int bars;
        int points;
    };
    const Case cases[] = { { 0, 320 }, { 16, 20 }, { 100, 5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bars);
        std::vector<kestro::Track> tracks;
        // 1000 samples are far less than a bar, so this track has no bars of its own yet must
        // report the same points per bar as the long one.
        tracks.push_back (makeTrack ("Short.wav", 1, ks::Signal (1000, 0.0f)));
        tracks.push_back (makeTrack ("Long.wav", 2, ks::Signal (static_cast<std::size_t> (c.bars) * 44100u, 0.0f)));
        const auto result = measureTracks (tracks, kBpm, 0.0);
        EXPECT_EQ (result.bars, c.bars);
        for (const auto& m : result.measurements)
            EXPECT_EQ (m.pointsPerBar, c.points);
        EXPECT_EQ (result.measurements[1].envelope.size(), static_cast<std::size_t> (c.bars * c.points));
        EXPECT_EQ (result.measurements[0].bars, 0);
    }
}

TEST (Measure, EnvelopePointsAndBarRmsOfAKnownBar)
{
    // One bar of 44100 samples at 5 points: windows of 8820; a single spike lands in point 2.
    ks::Signal s (8u * 44100u, 0.0f);
    // Sample 17645 lies inside the third window, 17640 to 26459. The negative sign shows that an
    // envelope point holds the absolute peak.
    s[2u * 8820u + 5u] = -0.5f;
    std::vector<kestro::Track> tracks;
    tracks.push_back (makeTrack ("Spike.wav", 1, s));
    // This silent track is here for its length: 100 bars bring the resolution down to the 5 points
    // per bar that the window size above relies on.
    tracks.push_back (makeTrack ("Long.wav", 2, ks::Signal (100u * 44100u, 0.0f)));
    const auto result = measureTracks (tracks, kBpm, 0.0);
    const auto& m = result.measurements[0];
    ASSERT_EQ (m.pointsPerBar, 5);
    const std::vector<float> firstBar (m.envelope.begin(), m.envelope.begin() + 5);
    EXPECT_EQ (firstBar, (std::vector<float>{ 0.0f, 0.0f, 0.5f, 0.0f, 0.0f }));
    EXPECT_EQ (m.peakPoint, 0.5);
    // One sample of 0.5 spread over the bar: sqrt (0.25 / 44100) = 0.5 / 210, about 0.0024. The
    // other bars are silent, so it is also the track's maximum.
    EXPECT_EQ (m.barRms[0], static_cast<float> (std::sqrt (0.25 / 44100.0)));
    EXPECT_EQ (m.maxBarRms, static_cast<double> (m.barRms[0]));
}

TEST (Measure, BarsBelowTheAudibleLevelAreSilent)
{
    // Bar RMS of a sine is its amplitude / sqrt 2: bars 1-4 just below 3e-4, bars 5-8 just above.
    ks::Signal s;
    // Eight seconds are four bars. Equal start and end levels make the ramp a steady tone, and the
    // factor sqrt 2 turns the wanted RMS into an amplitude.
    ks::mixInto (s, ks::levelRamp (1000.0, 8.0, 2.9e-4f * std::sqrt (2.0f), 2.9e-4f * std::sqrt (2.0f)));
    ks::mixInto (s, ks::levelRamp (1000.0, 8.0, 3.1e-4f * std::sqrt (2.0f), 3.1e-4f * std::sqrt (2.0f)), 4u * 44100u);
    std::vector<kestro::Track> tracks;
    tracks.push_back (makeTrack ("Quiet.wav", 1, s));
    const auto result = measureTracks (tracks, kBpm, 0.0);
    ASSERT_EQ (result.valid, 1);
    const auto& m = result.measurements[0];
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ (m.levelClass[i] != 0, i >= 4) << "bar " << i + 1;
    // A bar under the threshold gets level 0 exactly, not a small remainder of its RMS.
    EXPECT_EQ (m.level[0], 0.0f);
    EXPECT_EQ (m.activeBars, 4);
    EXPECT_EQ (m.longestRun, 4);
    EXPECT_EQ (m.barsPerEntry, 4.0);
}

TEST (Measure, FallingBarsAndReturnPathsFillTheFallingLevel)
{
    // A tone that loses a third of its level every bar falls from bar 2 on (bar 1 is sustained);
    // the same sound on a return path (a delay bus) is falling throughout.
    ks::Signal s;
    float gain = 0.5f;
    // After seven steps the gain is still about 0.027, far above the audible threshold, so none of
    // the eight bars drops out as silent.
    for (int bar = 0; bar < 8; ++bar, gain *= 0.66f)
        ks::mixInto (s, ks::levelRamp (1000.0, 2.0, gain, gain), static_cast<std::size_t> (bar) * 44100u);
    std::vector<kestro::Track> tracks;
    tracks.push_back (makeTrack ("Lead.wav", 1, s));
    tracks.push_back (makeTrack ("Lead Delay.wav", 2, s));
    // The return path flag comes from building the track under this name, the samples being
    // identical; without it the comparison below would mean nothing.
    ASSERT_TRUE (tracks[1].returnPath);
    const auto result = measureTracks (tracks, kBpm, 0.0);
    ASSERT_EQ (result.valid, 1);

    const auto& plain = result.measurements[0];
    EXPECT_EQ (plain.sustainedLevel[0], plain.level[0]);
    EXPECT_EQ (plain.fallingLevel[0], 0.0f);
    // Sorted in a copy, since the loop below needs the values in bar order. With eight bars, index
    // 4 is the upper of the two middle values.
    auto sorted = plain.onsetRelative;
    std::stable_sort (sorted.begin(), sorted.end());
    const float median = sorted[4];
    for (std::size_t k = 1; k < 8; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (plain.fallingLevel[k], plain.level[k]);
        // A falling bar stays sustained only with an onset above the median.
        EXPECT_EQ (plain.sustainedLevel[k], median < plain.onsetRelative[k] ? plain.level[k] : 0.0f);
    }
    // On a return path the whole level moves to the falling side, while the level itself stays
    // equal to that of the plain track.
    const auto& delay = result.measurements[1];
    EXPECT_EQ (delay.fallingLevel, delay.level);
    EXPECT_EQ (delay.sustainedLevel, std::vector<float> (8, 0.0f));
    EXPECT_EQ (plain.level, delay.level);
}

TEST (Measure, RobustRangeTakesTheTenthAndNinetiethPercentileOfAudibleValues)
{
    struct Case
    {
        const char* what;
        std::vector<float> values;
        double low;
        double high;
    };
    // Percentiles are taken among the audible values. The last case has eleven of them, 0.05 to
    // 1.0 when sorted, so positions 1 and 9 give 0.1 and 0.9. Without audible values the range is
    // 0 to 1, and a constant input is widened by 3e-4 so that the range never has zero width. The
    // casts are needed because 0.1f and 0.1 differ as doubles.
    const Case cases[] = {
        { "empty", {}, 0.0, 1.0 },
        { "nothing audible", { 0.0f, 1e-4f, 2.9e-4f }, 0.0, 1.0 },
        { "constant", { 0.5f, 0.5f, 0.5f }, 0.5, 0.5 + 3e-4 },
        { "eleven audible values, unsorted, quiet ones ignored",
          { 0.9f, 0.1f, 0.0f, 0.5f, 0.2f, 1.0f, 0.3f, 0.4f, 0.6f, 0.7f, 0.8f, 1e-4f, 0.05f },
          static_cast<double> (0.1f),
          static_cast<double> (0.9f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto range = kestro::measure::robustRange (c.values);
        EXPECT_EQ (range.low, c.low);
        EXPECT_EQ (range.high, c.high);
    }
}

TEST (Measure, LongestRunCountsConsecutiveNonZeroBytes)
{
    using B = std::vector<std::uint8_t>;
    EXPECT_EQ (kestro::measure::longestRun (B{}), 0);
    EXPECT_EQ (kestro::measure::longestRun (B{ 0, 0 }), 0);
    // Differing non-zero values belong to one run: 3, 3, 1 counts as three bars, and the zeros on
    // either side end it.
    EXPECT_EQ (kestro::measure::longestRun (B{ 1, 2, 0, 3, 3, 1, 0, 2 }), 3);
    EXPECT_EQ (kestro::measure::longestRun (B{ 0, 1, 1 }), 2);
}

TEST (Measure, BarFeaturesOfTonesClicksAndSilence)
{
    const auto bass = ks::tone (55.0, 2.0);
    const auto high = ks::tone (5000.0, 2.0);
    const auto low = kestro::measure::barFeatures (bass, 0, 44100);
    EXPECT_GT (low.lowShare, 0.95);
    const auto bright = kestro::measure::barFeatures (high, 0, 44100);
    EXPECT_LT (bright.lowShare, 1e-3);
    EXPECT_NEAR (bright.centroid, 5000.0 / 11025.0, 0.01);
    // A burst filling onset window 64 of 128 (344 samples each) out of silence: one rise of its RMS.
    ks::Signal click (44100, 0.0f);
    // Each sample has magnitude 0.5, so the window's RMS is 0.5. The sum counts the rise from
    // silence and ignores the fall afterwards, otherwise it would be 0 or 1.
    for (std::size_t i = 64 * 344; i < 65 * 344; ++i)
        click[i] = (i % 2 == 0) ? 0.5f : -0.5f;
    const auto struck = kestro::measure::barFeatures (click, 0, 44100);
    EXPECT_DOUBLE_EQ (struck.onsetSum, 0.5);

    struct Case
    {
        const char* what;
        std::int64_t start;
        std::int64_t end;
    };
    const ks::Signal zeros (44100, 0.0f);
    const Case empty[] = { { "silence", 0, 44100 }, { "beyond the end", 50000, 94100 }, { "before the start", -94100, -50000 } };
    for (const auto& c : empty)
    {
        SCOPED_TRACE (c.what);
        // The comparison goes through std::string to compare text, not pointers. The two
        // out-of-range cases use the audible bass, so their zeros come from the position and not
        // from silent data.
        const auto f = kestro::measure::barFeatures (c.what == std::string ("silence") ? zeros : bass, c.start, c.end);
        EXPECT_EQ (f.lowShare, 0.0);
        EXPECT_EQ (f.centroid, 0.0);
        EXPECT_EQ (f.onsetSum, 0.0);
    }
}

TEST (Measure, NonFiniteSamplesMeasureAsSilence)
{
    // Both copies are altered after the tracks were built, so they share the same peak and differ
    // at the altered samples alone.
    auto clean = makeSong (8);
    auto dirty = clean;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    // Every 997th sample cycles through NaN, plus and minus infinity, about 44 per bar. The other
    // copy gets 0 at the same positions, so equal results mean a non-finite sample counts as 0.
    for (auto& track : dirty)
        for (std::size_t i = 0; i < track.samples.size(); i += 997)
            track.samples[i] = bad[(i / 997) % 3];
    for (auto& track : clean)
        for (std::size_t i = 0; i < track.samples.size(); i += 997)
            track.samples[i] = 0.0f;

    const auto a = measureTracks (clean, kBpm, kOffset);
    const auto b = measureTracks (dirty, kBpm, kOffset);
    ASSERT_EQ (b.valid, 1);
    for (std::size_t t = 0; t < clean.size(); ++t)
    {
        SCOPED_TRACE (t);
        const auto& x = a.measurements[t];
        const auto& y = b.measurements[t];
        EXPECT_EQ (x.barRms, y.barRms);
        EXPECT_EQ (x.envelope, y.envelope);
        EXPECT_EQ (x.lowShare, y.lowShare);
        EXPECT_EQ (x.centroid, y.centroid);
        EXPECT_EQ (x.onsetSum, y.onsetSum);
        EXPECT_EQ (x.levelClass, y.levelClass);
        EXPECT_EQ (x.level, y.level);
        // Guards the dereferences that follow, since a missing record would crash the test instead
        // of failing it.
        ASSERT_NE (y.soundRole, nullptr);
        EXPECT_EQ (x.soundRole->role, y.soundRole->role);
        EXPECT_EQ (x.soundRole->centroid, y.soundRole->centroid);
    }
}

// The two tracks differ in bars: an empty one has 0 and no RMS values, a silent one has 8 values
// of 0. Their class lists are equally long, because those follow the bar count of the song.
TEST (Measure, EmptyAndAllZeroTracksGetZeroStatistics)
{
    auto tracks = makeSong (8);
    tracks.push_back (makeTrack ("Empty.wav", 4, {}));
    tracks.push_back (makeTrack ("Zero.wav", 5, ks::Signal (tracks[0].samples.size(), 0.0f)));
    const auto result = measureTracks (tracks, kBpm, kOffset);
    ASSERT_EQ (result.valid, 1);

    const auto& empty = result.measurements[3];
    EXPECT_EQ (empty.bars, 0);
    EXPECT_TRUE (empty.barRms.empty());
    EXPECT_EQ (empty.maxBarRms, 0.0);
    EXPECT_EQ (empty.onsetReference, 1.0);
    EXPECT_EQ (empty.levelClass, std::vector<std::uint8_t> (8, 0)); // the song's bars, none sounding

    const auto& zero = result.measurements[4];
    EXPECT_EQ (zero.bars, 8);
    EXPECT_EQ (zero.barRms, std::vector<float> (8, 0.0f));
    // Stays 0, although robustRange alone returns 0 to 1 when nothing is audible.
    EXPECT_EQ (zero.levelHigh, 0.0);
    EXPECT_EQ (zero.onsetReference, 1.0);
    EXPECT_EQ (zero.activeBars, 0);
    EXPECT_EQ (zero.barsPerEntry, 0.0);
    EXPECT_EQ (zero.meanCentroid, 0.0);
    EXPECT_EQ (zero.onsetDensity, 0.0);
    for (const auto* m : { &empty, &zero })
    {
        // In a valid result a silent track still has a sound role record, marked as not found; a
        // null pointer is what an invalid result leaves.
        ASSERT_NE (m->soundRole, nullptr);
        EXPECT_FALSE (m->soundRole->found);
        EXPECT_FALSE (m->soundRoleFlag);
    }
}

TEST (Measure, UnusableGridGivesAnInvalidResultWithoutBars)
{
    const auto tracks = makeSong (8);
    struct Case
    {
        const char* what;
        double bpm;
        double offset;
        int points;
    };
    // When the tempo or offset is refused, the point count is the 320 of a song without bars. An
    // offset of 100 seconds is acceptable in itself but lies past the 16.5-second song, so the
    // count still follows from 8 bars: 320 / 8 = 40.
    const Case cases[] = {
        { "bpm zero", 0.0, 0.0, 320 },
        { "bpm negative", -120.0, 0.0, 320 },
        { "bpm NaN", kNaN, 0.0, 320 },
        { "bpm infinite", kInf, 0.0, 320 },
        { "bpm absurdly high", 1e9, 0.0, 320 },
        { "bpm tiny", 1e-300, 0.0, 320 },
        { "offset NaN", kBpm, kNaN, 320 },
        { "offset infinite", kBpm, kInf, 320 },
        { "offset far before", kBpm, -1e12, 320 },
        { "offset far after", kBpm, 1e12, 320 },
        { "offset past the end", kBpm, 100.0, 40 }, // the grid itself is fine: 8 bars' worth of points
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = measureTracks (tracks, c.bpm, c.offset);
        EXPECT_EQ (result.bars, 0);
        EXPECT_EQ (result.valid, 0);
        // There is still one entry per track, so callers can index the measurements by track even
        // when the grid is unusable.
        ASSERT_EQ (result.measurements.size(), tracks.size());
        for (const auto& m : result.measurements)
        {
            EXPECT_EQ (m.bars, 0);
            EXPECT_TRUE (m.barRms.empty());
            EXPECT_EQ (m.pointsPerBar, c.points);
            EXPECT_EQ (m.soundRole, nullptr);
        }
        EXPECT_EQ (kestro::measure::barsAtGrid (tracks, c.bpm, c.offset), 0);
    }
    EXPECT_EQ (measureTracks ({}, kBpm, kOffset).measurements.size(), 0u);
}

TEST (Measure, CopiesShareOneSoundRoleRecord)
{
    const auto result = measureTracks (makeSong (8), kBpm, kOffset);
    const auto copy = result;
    ASSERT_NE (result.measurements[0].soundRole, nullptr);
    // Equal addresses show that copying a result shares the record and does not duplicate it, so a
    // change made through one copy would be visible in the other.
    EXPECT_EQ (copy.measurements[0].soundRole.get(), result.measurements[0].soundRole.get());
}
} // namespace
