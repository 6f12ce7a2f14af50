/*
 * Checks the generators by where sound begins and how loud stretches of it are. firstAbove gives
 * an onset as a sample index, which is compared with samplesFor of the expected time, and rms is
 * taken over sub-ranges copied into signals of their own. Repeatability is checked by comparing
 * whole signals exactly.
 */
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestro::test
{
namespace
{
// Index of the first sample whose magnitude passes threshold at or after from.
std::size_t firstAbove (const Signal& s, std::size_t from, float threshold)
{
    for (std::size_t i = from; i < s.size(); ++i)
        if (std::abs (s[i]) > threshold)
            return i;
    // The size stands for "not found", so a silent signal fails the upper bounds set on an onset.
    return s.size();
}

TEST (Signals, KicksLandOnTheBeatsAfterTheOffset)
{
    const double bpm = 120.0, offset = 0.25;
    const auto kick = kickPattern (bpm, offset, 4.0);
    ASSERT_EQ (kick.size(), samplesFor (4.0));
    const auto first = firstAbove (kick, 0, 0.01f);
    EXPECT_GE (first, samplesFor (offset));
    // The kick advances its phase before taking the sine, so its first sample, about 0.9 *
    // sin(0.043) = 0.038, already passes the threshold.
    EXPECT_LE (first, samplesFor (offset) + 2);
    const auto secondBeat = samplesFor (offset + 0.5);
    // The first kick ends 0.15 s after it starts, so the 100 samples before the second beat are
    // silent.
    EXPECT_LE (firstAbove (kick, secondBeat - 100, 0.01f), secondBeat + 2);
}

TEST (Signals, LooseHitsSwellInNearTheirBeats)
{
    const double bpm = 120.0, offset = 0.5;
    const LooseHits kicks { HitSound::kick, { 0.0, 2.0 }, 0.8f, 0.05, 0.004, 9 };
    const auto s = looseHits (bpm, offset, 4.0, kicks);
    ASSERT_EQ (s.size(), samplesFor (4.0));
    EXPECT_EQ (s, looseHits (bpm, offset, 4.0, kicks));
    // Hits at 0.5, 1.5, 2.5 and 3.5 s, each within the jitter; nothing sounds in between.
    for (double at : { 0.5, 1.5, 2.5, 3.5 })
    {
        SCOPED_TRACE (at);
        const auto from = samplesFor (at - 0.2);
        const auto first = firstAbove (s, from, 0.01f);
        EXPECT_GE (first, samplesFor (at - 0.004));
        EXPECT_LE (first, samplesFor (at + 0.004 + 0.003)); // the sine needs a moment to pass 0.01
        // The swell: quiet over the first 10 ms, near full gain from 40 to 70 ms in.
        EXPECT_LT (rms (Signal (s.begin() + static_cast<long> (first), s.begin() + static_cast<long> (first + samplesFor (0.01)))), 0.15);
        EXPECT_GT (rms (Signal (s.begin() + static_cast<long> (first + samplesFor (0.04)), s.begin() + static_cast<long> (first + samplesFor (0.07)))), 0.3);
    }
    // A hit lasts 0.05 + 0.15 = 0.2 s, so the one at 0.5 s is over before 0.8 s. Both searches
    // then find the hit near 1.5 s, which shows the gap is silent.
    EXPECT_EQ (firstAbove (s, samplesFor (0.8), 0.01f), firstAbove (s, samplesFor (1.3), 0.01f));

    const auto hats = looseHits (bpm, 0.0, 2.0, { HitSound::hat, { 0.5 }, 0.3f, 0.03, 0.0, 3 });
    const auto hat = firstAbove (hats, 0, 0.005f);
    EXPECT_GE (hat, samplesFor (0.25));
    // Without jitter the hit starts at beat 0.5, which is 0.25 s; the noise may pass the threshold
    // at any point of its 30 ms swell.
    EXPECT_LE (hat, samplesFor (0.25 + 0.03));
}

TEST (Signals, KeepBarsSilencesEverythingElse)
{
    const double bpm = 120.0;
    const auto bass = keepBars (tone (55.0, 16.0), bpm, 0.0, 3, 4); // bars of 2 s: 4 s .. 8 s
    // Exactly 0 can be expected because keepBars copies into a zeroed buffer instead of scaling
    // the signal.
    EXPECT_EQ (rms (Signal (bass.begin(), bass.begin() + static_cast<long> (samplesFor (4.0)))), 0.0);
    EXPECT_GT (rms (Signal (bass.begin() + static_cast<long> (samplesFor (4.0)), bass.begin() + static_cast<long> (samplesFor (8.0)))), 0.3);
    EXPECT_EQ (rms (Signal (bass.begin() + static_cast<long> (samplesFor (8.0)), bass.end())), 0.0);
}

TEST (Signals, NoiseIsRepeatableForItsSeed)
{
    EXPECT_EQ (hatNoise (128.0, 0.0, 2.0, 2, false, 0.3f, 7), hatNoise (128.0, 0.0, 2.0, 2, false, 0.3f, 7));
    EXPECT_NE (hatNoise (128.0, 0.0, 2.0, 2, false, 0.3f, 7), hatNoise (128.0, 0.0, 2.0, 2, false, 0.3f, 8));
}

TEST (Signals, RampAndToneLevels)
{
    // A full-scale sine has an rms of sqrt(0.5); the tolerance leaves room for the short fades.
    EXPECT_NEAR (rms (tone (1000.0, 1.0, 1.0f)), std::sqrt (0.5), 0.01);
    const auto ramp = levelRamp (1000.0, 1.0, 0.0f, 1.0f);
    // 2205 samples are 0.1 s. The gain there runs from 0 to 0.1, an rms of about 0.04; over the
    // last 0.1 s it averages 0.95, about 0.67.
    EXPECT_LT (rms (Signal (ramp.begin(), ramp.begin() + 2205)), 0.05);
    EXPECT_GT (rms (Signal (ramp.end() - 2205, ramp.end())), 0.6);
}
} // namespace
} // namespace kestro::test
