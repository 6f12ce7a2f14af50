// The demo song of the README's main job: a synthetic electronic track at 124 bpm with ten stems
// named as producers name them, in the form intro, build-up, drop, breakdown, build-up, drop, outro,
// at 44.1 kHz. Deterministic (fixed seeds, no clock, no threads); any thread; the song is a value
// the caller owns.
#pragma once

#include "tests/support/SongStems.h"

#include <string>
#include <vector>

namespace kestro::demo
{
inline constexpr double kDemoBpm = 124.0;
inline constexpr double kDemoSampleRate = 44100.0;
inline constexpr int kFullPhraseBars = 8; // the full song: 120 bars, 3:52

struct DemoStem
{
    std::string fileName; // such as "Snare Clap.wav"
    std::vector<float> samples; // mono at kDemoSampleRate, every stem exactly the song long
};

struct DemoSong
{
    double bpm = kDemoBpm;
    double sampleRate = kDemoSampleRate;
    int bars = 0; // bar 1 starts at 0 seconds
    std::vector<test::SongSection> form; // in bar order, tiling bars 1 … bars
    std::vector<DemoStem> stems;
};

/** The form on phrases of phraseBars (at least 1): intro 2, build-up 1, drop 3, breakdown 2, build-up 1, drop 4 and outro 2 phrases. */
[[nodiscard]] std::vector<test::SongSection> demoForm (int phraseBars = kFullPhraseBars);

/** The whole song on that form; phraseBars 8 gives 120 bars (3:52), smaller values a shorter song of the same shape. */
[[nodiscard]] DemoSong demoSong (int phraseBars = kFullPhraseBars);

/** Doubles the rate of a signal: the even samples are the input, the odd ones a windowed-sinc half-band interpolation. */
[[nodiscard]] std::vector<float> upsampleTwice (const std::vector<float>& signal);
} // namespace kestro::demo
