/*
 * Checks the two-section low-pass and high-pass designs in two ways: by evaluating their frequency
 * response directly, and by running sines through the per-sample filter. Cutoffs are fractions of
 * the Nyquist frequency, so no sample rate is involved. The other tests pin down the coefficient
 * layout, the range a cutoff is held to, and what NaN or infinity does to a design and to the
 * running state.
 */
#include "core/SweepFilter.h"

#include "tests/support/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using kestro::bands::SweepDesign;

// Response at a fraction of the Nyquist frequency (sample rate 2 makes Nyquist 1).
double magnitude (const SweepDesign& d, double fraction)
{
    return kestro::test::cascadeMagnitude (d.sections, fraction, 2.0);
}

// Compares exactly, without tolerance. A NaN coefficient makes the designs differ even from
// themselves, since NaN != NaN is true.
bool sameDesign (const SweepDesign& a, const SweepDesign& b)
{
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto& x = a.sections[i];
        const auto& y = b.sections[i];
        if (x.b0 != y.b0 || x.b1 != y.b1 || x.b2 != y.b2 || x.a1 != y.a1 || x.a2 != y.a2)
            return false;
    }
    return true;
}

TEST (SweepFilter, DesignsAreThreeDecibelsDownAtTheCutoffAndMonotone)
{
    for (const double cutoff : { 0.001, 0.01, 0.1, 0.25, 0.5, 0.75, 0.95 })
    {
        SCOPED_TRACE (cutoff);
        const auto low = kestro::bands::designLowPass (cutoff);
        const auto high = kestro::bands::designHighPass (cutoff);
        // -3.0103 dB is 20 log10(sqrt(0.5)), the half-power point of the whole cascade, not of one
        // section.
        EXPECT_NEAR (20.0 * std::log10 (magnitude (low, cutoff)), -3.0103, 1e-3);
        EXPECT_NEAR (20.0 * std::log10 (magnitude (high, cutoff)), -3.0103, 1e-3);
        EXPECT_NEAR (magnitude (low, 0.0), 1.0, 1e-9);
        EXPECT_NEAR (magnitude (high, 1.0), 1.0, 1e-9);

        double lastLow = magnitude (low, 0.0);
        double lastHigh = magnitude (high, 0.0);
        for (int i = 1; i <= 2000; ++i)
        {
            const double f = i / 2000.0;
            const double ml = magnitude (low, f);
            const double mh = magnitude (high, f);
            // The relative slack absorbs rounding at normal gains. The tiny absolute part is
            // needed where the gain approaches 0, as a relative margin vanishes there.
            ASSERT_LE (ml, lastLow * (1.0 + 1e-9) + 1e-12) << f;
            ASSERT_GE (mh, lastHigh * (1.0 - 1e-9) - 1e-12) << f;
            lastLow = ml;
            lastHigh = mh;
        }
    }
}

TEST (SweepFilter, SectionsCarryTheGainFirstAndTheRightZeros)
{
    const auto low = kestro::bands::designLowPass (0.5);
    const auto high = kestro::bands::designHighPass (0.5);
    // Numerator 1, 2, 1 is (1 + z^-1) squared, a double zero at Nyquist; 1, -2, 1 puts it at
    // frequency 0 for the high-pass. The overall gain sits in the first section, whose numerator
    // is the same pattern times its b0. Doubling is exact in binary, so EXPECT_EQ holds.
    EXPECT_EQ (low.sections[1].b0, 1.0);
    EXPECT_EQ (low.sections[1].b1, 2.0);
    EXPECT_EQ (low.sections[1].b2, 1.0);
    EXPECT_EQ (high.sections[1].b1, -2.0);
    EXPECT_EQ (low.sections[0].b1, 2.0 * low.sections[0].b0);
    EXPECT_EQ (high.sections[0].b1, -2.0 * high.sections[0].b0);
    // The first section holds the pole nearer the origin.
    for (const auto& d : { low, high })
        EXPECT_LT (d.sections[0].a2, d.sections[1].a2);
}

TEST (SweepFilter, CutoffsAreHeldWithinRange)
{
    // Cutoffs below 1e-6 and above 0.999 must give the very same coefficients as these two limits.
    const auto floor = kestro::bands::designLowPass (1e-6);
    EXPECT_TRUE (sameDesign (kestro::bands::designLowPass (0.0), floor));
    EXPECT_TRUE (sameDesign (kestro::bands::designLowPass (1e-7), floor));
    EXPECT_TRUE (sameDesign (kestro::bands::designLowPass (-3.0), floor));
    EXPECT_TRUE (sameDesign (kestro::bands::designLowPass (1.5), kestro::bands::designLowPass (0.999)));
    EXPECT_TRUE (sameDesign (kestro::bands::designHighPass (7.0), kestro::bands::designHighPass (0.999)));
    for (const auto& d : { kestro::bands::designLowPass (std::numeric_limits<double>::infinity()), kestro::bands::designHighPass (0.0) })
        for (const auto& s : d.sections)
            EXPECT_TRUE (std::isfinite (s.b0) && std::isfinite (s.a1) && std::isfinite (s.a2));
}

// Holding the cutoff to its range must not turn NaN into a valid limit; it shows up in the
// coefficients instead.
TEST (SweepFilter, NanCutoffGivesNanCoefficients)
{
    for (const auto& d : { kestro::bands::designLowPass (std::nan ("")), kestro::bands::designHighPass (std::nan ("")) })
    {
        EXPECT_TRUE (std::isnan (d.sections[0].b0));
        EXPECT_TRUE (std::isnan (d.sections[0].a1));
        EXPECT_TRUE (std::isnan (d.sections[1].a1));
        EXPECT_TRUE (std::isnan (d.sections[1].a2));
    }
}

// Steady-state gain of a unit sine at the given fraction of Nyquist after the filter (RMS based).
double sineGain (const SweepDesign& d, double fraction)
{
    kestro::bands::SweepState state;
    const double w = 3.141592653589793 * fraction;
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < 40000; ++i)
    {
        const double y = kestro::bands::filterSweepSample (d, state, std::sin (w * i));
        // The first half lets the filter's starting transient die away. The remaining 20000
        // samples hold whole cycles of the tested sines, for example 200 cycles at fraction 0.02,
        // so the mean square is not skewed by a partial one.
        if (i >= 20000)
        {
            sum += y * y;
            ++count;
        }
    }
    // A unit sine has a mean square of 1/2; the factor 2 makes an unchanged sine come out as 1.
    return std::sqrt (2.0 * sum / count);
}

TEST (SweepFilter, PerSampleFilterFollowsTheDesign)
{
    const auto low = kestro::bands::designLowPass (0.2);
    const auto high = kestro::bands::designHighPass (0.2);
    EXPECT_NEAR (sineGain (low, 0.2), std::sqrt (0.5), 2e-3);
    EXPECT_NEAR (sineGain (high, 0.2), std::sqrt (0.5), 2e-3);
    EXPECT_NEAR (sineGain (low, 0.02), 1.0, 2e-3);
    EXPECT_LT (sineGain (low, 0.8), 0.01);
    EXPECT_LT (sineGain (high, 0.02), 0.01);
}

// The filter feeds back its own past, so one NaN in the state would spoil the outputs after it. A
// non-finite input has to act exactly like a 0 input, and comparing with a second state that
// really receives 0 also checks the samples that follow.
TEST (SweepFilter, NonFiniteSamplesDoNotPoisonTheState)
{
    const auto low = kestro::bands::designLowPass (0.3);
    kestro::bands::SweepState dirty, clean;
    for (int i = 0; i < 200; ++i)
    {
        const double x = std::sin (0.1 * i);
        const double in = i == 50 ? std::nan ("") : i == 60 ? std::numeric_limits<double>::infinity()
                                                            : x;
        const double ref = (i == 50 || i == 60) ? 0.0 : x;
        const double y = kestro::bands::filterSweepSample (low, dirty, in);
        ASSERT_EQ (y, kestro::bands::filterSweepSample (low, clean, ref)) << i;
        ASSERT_TRUE (std::isfinite (y));
    }
}
} // namespace
