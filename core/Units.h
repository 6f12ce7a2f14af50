// The units every part of the core shares: the analysis sample rate, tempo frames and bars.
// Plain constants and free functions; any thread.
#pragma once

namespace kestro
{
/** All analysis works on mono signals at this rate (Hz). */
inline constexpr double kSampleRate = 22050.0;

/** Tempo and onset curves advance in frames of this many samples. */
inline constexpr int kTempoFrameSamples = 256;

/** Tempo frames per second (86.1328125). */
inline constexpr double kTempoFramesPerSecond = kSampleRate / kTempoFrameSamples;

/** A bar is four beats. */
inline constexpr int kBeatsPerBar = 4;

/** Seconds of one four-beat bar at bpm: 60 / bpm * 4 (bpm > 0). */
[[nodiscard]] double barSeconds (double bpm);

/** Samples at 22050 Hz of one four-beat bar at bpm, not rounded: 60 / bpm * 4 * 22050. */
[[nodiscard]] double barSamples (double bpm);
} // namespace kestro
