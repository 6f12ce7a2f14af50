#include "core/GridProbes.h"

#include "core/Measure.h"
#include "core/Track.h"
#include "core/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace kestro::tempo;

// 120 bpm with offset 0: a beat is 43.06640625 frames.
constexpr double kBeat = 60.0 / 120.0 * kestro::kTempoFramesPerSecond;

std::vector<float> curveWithHits (std::size_t frames, const std::vector<std::pair<std::size_t, float>>& hits)
{
    std::vector<float> c (frames, 0.0f);
    for (const auto& [at, v] : hits)
        c[at] = v;
    return c;
}

TEST (GridProbes, PeakInBeatAndItsPlace)
{
    // Beat 1 covers frames ceil(43.07) = 44 .. ceil(86.13) = 87, end excluded.
    const auto c = curveWithHits (400, { { 43, 9.0f }, { 44, 0.5f }, { 50, 2.0f }, { 60, 2.0f }, { 87, 7.0f } });
    EXPECT_EQ (peakInBeat (c, 0.0, 120.0, 1), 2.0f);
    const auto p = peakWithPlaceInBeat (c, 0.0, 120.0, 1);
    EXPECT_EQ (p.peak, 2.0f);
    EXPECT_EQ (p.place, 50.0 / kBeat); // the first of equal maxima
    EXPECT_EQ (peakInBeat (c, 0.0, 120.0, 0), 9.0f);

    // An offset moves the windows: 0.5 s is 43.07 frames, so beat 0 now starts at frame 44.
    EXPECT_EQ (peakWithPlaceInBeat (c, 0.5, 120.0, 0).place, (50.0 - 0.5 * kestro::kTempoFramesPerSecond) / kBeat);

    // A window past the end of the curve, or a silent one, keeps the beat index as its place.
    EXPECT_EQ (peakWithPlaceInBeat (c, 0.0, 120.0, 20).peak, 0.0f);
    EXPECT_EQ (peakWithPlaceInBeat (c, 0.0, 120.0, 20).place, 20.0);
    EXPECT_EQ (peakWithPlaceInBeat (c, 0.0, 120.0, 5).place, 5.0);

    // Unusable input.
    EXPECT_EQ (peakInBeat (c, 0.0, 120.0, -1), 0.0f);
    EXPECT_EQ (peakInBeat (c, 0.0, 0.0, 1), 0.0f);
    EXPECT_EQ (peakInBeat ({}, 0.0, 120.0, 1), 0.0f);
    EXPECT_EQ (peakWithPlaceInBeat (c, 0.0, -5.0, 3).place, 3.0);
    EXPECT_EQ (peakWithPlaceInBeat (c, 0.0, 120.0, -2).place, -2.0);

    // A negative offset clamps the window start to the first frame.
    EXPECT_EQ (peakInBeat (c, -10.0, 120.0, 0), 0.0f);
}

TEST (GridProbes, FirstBarWithHitsNeedsASecondHitWithinABar)
{
    // 120 bpm: bar k starts at frame 172.27 k. A lone crash in bar 1, then two hits in bar 5.
    const auto bar = [] (int k, double beat)
    { return static_cast<std::size_t> (kBeat * (4.0 * (k - 1) + beat)) + 2; };
    const auto song = curveWithHits (2000, { { bar (1, 0), 1.0f }, { bar (5, 0), 0.8f }, { bar (5, 2), 0.5f } });
    EXPECT_EQ (firstBarWithHits (song, 0.0, 120.0, 10, 4), 5);

    // Only a lone hit: its bar is the answer.
    EXPECT_EQ (firstBarWithHits (curveWithHits (2000, { { bar (3, 1), 1.0f } }), 0.0, 120.0, 10, 4), 3);

    // A second hit in the next bar within four beats counts for the first bar.
    EXPECT_EQ (firstBarWithHits (curveWithHits (2000, { { bar (2, 3), 1.0f }, { bar (3, 2), 1.0f } }), 0.0, 120.0, 10, 4), 2);

    // Hits below a tenth of the largest value are no hits.
    EXPECT_EQ (firstBarWithHits (curveWithHits (2000, { { bar (1, 0), 0.05f }, { bar (1, 1), 0.05f }, { bar (4, 0), 1.0f }, { bar (4, 1), 1.0f } }),
                                 0.0, 120.0, 10, 4),
               4);

    // The beat after the last bar's last beat is not tested.
    EXPECT_EQ (firstBarWithHits (curveWithHits (2000, { { bar (2, 3), 1.0f }, { bar (3, 0), 1.0f } }), 0.0, 120.0, 2, 4), 2);

    EXPECT_EQ (firstBarWithHits (std::vector<float> (2000, 0.0f), 0.0, 120.0, 10, 4), 1);
    EXPECT_EQ (firstBarWithHits (song, 0.0, 0.0, 10, 4), 1);
    EXPECT_EQ (firstBarWithHits (song, 0.0, 120.0, 0, 4), 1);
    EXPECT_EQ (firstBarWithHits (song, 0.0, 120.0, 10, 0), 1);
    EXPECT_EQ (firstBarWithHits ({}, 0.0, 120.0, 10, 4), 1);
}

TEST (GridProbes, PictureStartsAtTheFirstHitButShowsAFullPicture)
{
    EXPECT_EQ (pictureStartBar (30, 32, 8), 25);
    EXPECT_EQ (pictureStartBar (3, 32, 8), 3);
    EXPECT_EQ (pictureStartBar (2, 4, 8), 1);
    EXPECT_EQ (pictureStartBar (0, 32, 8), 1);
    EXPECT_EQ (pictureStartBar (25, 32, 8), 25);
}
} // namespace

TEST (GridProbes, APickedBarOneIsTakenBackIntoTheFirstBar)
{
    // 120 bpm (half a second a beat), the song's first bar at 0.3 s, detected one beat late at 0.8 s.
    constexpr double bpm = 120.0, trueOffset = 0.3, detected = 0.8;
    constexpr int bars = 12;
    std::vector<float> samples (static_cast<std::size_t> ((trueOffset + bars * 2.0 + 0.1) * 22050.0), 0.1f);
    std::vector<kestro::Track> tracks;
    tracks.push_back (kestro::buildTrack ("Kick.wav", 1, std::move (samples), 0.1));

    // Beat 4 of the picture is the true downbeat before bar 2 of the detected grid; picked, it is bar one.
    EXPECT_NEAR (kestro::tempo::pickedBarOne (detected, bpm, 3), trueOffset, 1e-12);
    EXPECT_EQ (kestro::measure::barsAtGrid (tracks, bpm, kestro::tempo::pickedBarOne (detected, bpm, 3)), bars);
    EXPECT_EQ (kestro::measure::barsAtGrid (tracks, bpm, detected + 3 * 0.5), bars - 1); // the pick added to the offset
    EXPECT_EQ (kestro::measure::barsAtGrid (tracks, bpm, detected), bars - 1);

    // Picks within the first bar stay where they are, also just before its end; the next bar's start is 0.
    EXPECT_NEAR (kestro::tempo::pickedBarOne (detected, bpm, 1), 1.3, 1e-12);
    EXPECT_NEAR (kestro::tempo::pickedBarOne (0.0, bpm, 0), 0.0, 1e-12);
    EXPECT_EQ (kestro::tempo::pickedBarOne (0.5, bpm, 3), 0.0);
    EXPECT_NEAR (kestro::tempo::pickedBarOne (0.49, bpm, 3), 1.99, 1e-12);
    EXPECT_EQ (kestro::tempo::pickedBarOne (0.8, 0.0, 3), 0.8); // no tempo, no move
}

TEST (GridProbes, ABarWhereTheKickIsSilentShowsNoHits)
{
    // 120 bpm from 0: the kick is digital silence in bar 1 and sets in on every beat of bar 2.
    std::vector<std::pair<std::size_t, float>> kicks;
    for (int b = 4; b < 8; ++b)
        kicks.push_back ({ static_cast<std::size_t> (kBeat * b) + 2, b == 4 ? 2.0f : 1.0f });
    const auto curve = curveWithHits (400, kicks);
    const auto hits = pictureHits (curve, 0.0, 120.0, 0, 8);
    ASSERT_EQ (hits.places.size(), 4u);
    ASSERT_EQ (hits.strengths.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_GE (hits.places[i], 4.0f + static_cast<float> (i)); // none in bar 1
        EXPECT_EQ (hits.strengths[i], i == 0 ? 1.0f : 0.5f);
    }
    EXPECT_EQ (firstBarWithHits (curve, 0.0, 120.0, 2, 4), 2);

    // A picture of silence has no hits; places count from the picture's first beat.
    EXPECT_TRUE (pictureHits (curve, 0.0, 120.0, 0, 4).places.empty());
    EXPECT_NEAR (pictureHits (curve, 0.0, 120.0, 4, 4).places.front(), (std::floor (kBeat * 4) + 2) / kBeat - 4.0, 1e-6);
    EXPECT_TRUE (pictureHits ({}, 0.0, 120.0, 0, 8).places.empty());
}
