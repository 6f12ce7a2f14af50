/*
 * Checks the fixed filter bank that splits a mono signal at 22050 Hz into bass, harm and perc. The
 * helpers work out the response and centre of a band from its sections and edges, independently of
 * the filtering code. Further tests run samples through filterBand, splitIntoBands and bandTracks,
 * which should agree with one another sample for sample. The order of kBands matters, because the
 * split results and the numbered track ids follow it.
 */
#include "core/Bands.h"

#include "tests/support/FilterResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using kestro::bands::kBands;

double bandMagnitude (const kestro::bands::Band& band, double frequency)
{
    return kestro::test::cascadeMagnitude (band.sections, frequency, 22050.0);
}

// The bilinear transform bends the frequency axis, so the peak is not at the plain geometric mean
// of the edges. The edges are warped with tan, averaged geometrically and mapped back with atan.
// For 180 to 3000 Hz the plain mean would be about 734.8 Hz, but the result is about 755.8 Hz.
double prewarpedCentre (const kestro::bands::Band& band)
{
    const double pi = 3.141592653589793;
    const double wl = 2.0 * 22050.0 * std::tan (pi * band.lowHz / 22050.0);
    const double wh = 2.0 * 22050.0 * std::tan (pi * band.highHz / 22050.0);
    return std::atan (std::sqrt (wl * wh) / (2.0 * 22050.0)) * 22050.0 / pi;
}

TEST (Bands, TableHoldsBassHarmPercInOrder)
{
    EXPECT_EQ (kBands[0].name, "bass");
    EXPECT_EQ (kBands[1].name, "harm");
    EXPECT_EQ (kBands[2].name, "perc");
    EXPECT_EQ (kBands[1].lowHz, 180.0);
    EXPECT_EQ (kBands[1].highHz, 3000.0);
}

TEST (Bands, EachBandPassesItsCentreAndIsThreeDecibelsDownAtItsEdges)
{
    const double centres[] = { 60.005, 755.753, 7398.128 };
    for (std::size_t b = 0; b < kBands.size(); ++b)
    {
        const auto& band = kBands[b];
        SCOPED_TRACE (band.name);
        EXPECT_NEAR (prewarpedCentre (band), centres[b], 1e-3);
        EXPECT_NEAR (bandMagnitude (band, prewarpedCentre (band)), 1.0, 1e-6);
        // Both edges are half-power points: 1/sqrt(2) is about 0.707, or 3 decibels down.
        EXPECT_NEAR (bandMagnitude (band, band.lowHz), 1.0 / std::sqrt (2.0), 1e-6);
        EXPECT_NEAR (bandMagnitude (band, band.highHz), 1.0 / std::sqrt (2.0), 1e-6);
        // Eight poles: an octave outside either edge is far down.
        EXPECT_LT (bandMagnitude (band, band.lowHz / 2.0), 0.1);
        // Above 11025 Hz, half the sample rate, the response only mirrors itself, so an octave up
        // can't be measured there. This skips the perc band: its centre is near 7398 Hz, so its
        // doubled upper edge lies well beyond that limit.
        if (band.highHz * 2.0 < 11025.0)
        {
            EXPECT_LT (bandMagnitude (band, band.highHz * 2.0), 0.1);
        }
    }
}

TEST (Bands, ImpulseStartsWithTheFirstSectionGain)
{
    const auto out = kestro::bands::filterBand (kBands[1], { 1.0f, 0.0f, 0.0f });
    ASSERT_EQ (out.size(), 3u);
    // With the filter at rest, the first output for a unit impulse is the product of the leading
    // coefficients of its sections, so one sample is enough to pin the overall gain.
    EXPECT_EQ (out[0], static_cast<float> (0.011012209584353068));
}

TEST (Bands, SplitKeepsLengthAndEmptyInputGivesEmptyBands)
{
    const auto empty = kestro::bands::splitIntoBands ({});
    for (const auto& band : empty)
        EXPECT_TRUE (band.empty());

    const std::vector<float> input (1000, 0.25f);
    for (const auto& band : kestro::bands::splitIntoBands (input))
        EXPECT_EQ (band.size(), input.size());
}

// A recursive filter feeds its output back, so a single NaN let in would spoil the samples after
// it. Equality with the zeroed copy shows that bad values become 0 before they reach the filter
// state, infinities included, and are not clamped to some large level.
TEST (Bands, NonFiniteSamplesAreTakenAsSilence)
{
    std::vector<float> clean (400, 0.0f);
    for (std::size_t i = 0; i < clean.size(); ++i)
        clean[i] = static_cast<float> (std::sin (0.3 * static_cast<double> (i)));
    auto dirty = clean;
    dirty[10] = std::numeric_limits<float>::quiet_NaN();
    dirty[20] = std::numeric_limits<float>::infinity();
    dirty[30] = -std::numeric_limits<float>::infinity();
    auto zeroed = clean;
    zeroed[10] = zeroed[20] = zeroed[30] = 0.0f;

    for (const auto& band : kBands)
    {
        SCOPED_TRACE (band.name);
        const auto out = kestro::bands::filterBand (band, dirty);
        EXPECT_EQ (out, kestro::bands::filterBand (band, zeroed));
        for (const float y : out)
            ASSERT_TRUE (std::isfinite (y));
    }
}
} // namespace

TEST (Bands, BandTracksAreNamedNumberedAndCarryTheirOwnPeak)
{
    std::vector<float> mix (22050, 0.0f);
    // One second of an 80 Hz sine at half amplitude.
    for (std::size_t i = 0; i < mix.size(); ++i)
        mix[i] = static_cast<float> (0.5 * std::sin (2.0 * 3.141592653589793 * 80.0 * static_cast<double> (i) / 22050.0));
    const auto tracks = kestro::bands::bandTracks (mix);
    ASSERT_EQ (tracks.size(), 3u);
    const auto split = kestro::bands::splitIntoBands (mix);
    const char* names[] = { "bass", "harm", "perc" };
    const char* ids[] = { "bass#1", "harm#2", "perc#3" };
    for (std::size_t a = 0; a < 3; ++a)
    {
        SCOPED_TRACE (names[a]);
        EXPECT_EQ (tracks[a].name, names[a]);
        EXPECT_EQ (tracks[a].id, ids[a]);
        EXPECT_EQ (tracks[a].samples, split[a]);
        float peak = 0.0f;
        for (const float x : split[a])
            peak = std::max (peak, std::abs (x));
        // The peak is found in float and only then widened to double, which is why an exact
        // comparison holds.
        EXPECT_EQ (tracks[a].peak, static_cast<double> (peak));
    }
    // An 80 Hz tone lives in the bass band; the perc band carries only the onset's leak.
    EXPECT_GT (tracks[0].peak, 0.3);
    EXPECT_LT (tracks[2].peak, 0.1 * tracks[0].peak);
}
