/*
 * Pins the tempo conversions with exact comparisons.
 */
#include "core/Units.h"

#include <gtest/gtest.h>

namespace
{
TEST (Units, BarLengthFollowsTempo)
{
    struct Case
    {
        double bpm, seconds, samples;
    };
    // At 120 bpm a beat lasts 0.5 s, so four make 2 s, and 2 * 22050 = 44100 samples.
    const Case cases[] = {
        { 120.0, 2.0, 44100.0 },
        { 125.0, 1.92, 42336.0 },
        { 60.0, 4.0, 88200.0 },
        { 87.5, 60.0 / 87.5 * 4.0, 60.0 / 87.5 * 4.0 * 22050.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        EXPECT_EQ (kestro::barSeconds (c.bpm), c.seconds);
        EXPECT_EQ (kestro::barSamples (c.bpm), c.samples);
    }
}

TEST (Units, TempoFramesPerSecond)
{
    // Exact in binary, so EXPECT_EQ needs no tolerance.
    EXPECT_EQ (kestro::kTempoFramesPerSecond, 86.1328125);
}
} // namespace
