// Synthesised mono test signals at 22050 Hz: kicks and clicks at a tempo and first-bar offset,
// hi-hat noise, bass and pad tones, sweeps, ramps and silence. Deterministic (noise takes a seed).
// Plain C++; any thread; every function returns a new signal the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestro::test
{
using Signal = std::vector<float>;

inline constexpr double kRate = 22050.0;

/** Samples in the given number of seconds at 22050 Hz (rounded down, never negative). */
[[nodiscard]] std::size_t samplesFor (double seconds);

/** Seconds to the start of a 1-based bar at bpm after offsetSeconds. */
[[nodiscard]] double barStartSeconds (double bpm, double offsetSeconds, int bar);

/** All-zero signal of the given length. */
[[nodiscard]] Signal silence (double seconds);

/** Sine tone at frequency Hz with constant gain (a short fade in and out avoids clicks). */
[[nodiscard]] Signal tone (double frequency, double seconds, float gain = 0.5f);

/** Pad: three slightly detuned sines around frequency, summed to the given peak gain. */
[[nodiscard]] Signal pad (double frequency, double seconds, float gain = 0.4f);

/** Logarithmic sine sweep from f0 to f1 Hz. */
[[nodiscard]] Signal sweep (double f0, double f1, double seconds, float gain = 0.5f);

/** Sine tone whose gain moves linearly from fromGain to toGain. */
[[nodiscard]] Signal levelRamp (double frequency, double seconds, float fromGain, float toGain);

/** Kick drum hits (pitch-dropping sine, about 150 ms) on the listed beats (0..3) of every bar. */
[[nodiscard]] Signal kickPattern (double bpm, double offsetSeconds, double seconds,
                                  const std::vector<int>& beatsInBar = { 0, 1, 2, 3 }, float gain = 0.9f);

/** Short clicks (2 ms decaying bursts) every 1/subdivision of a beat. */
[[nodiscard]] Signal clickPattern (double bpm, double offsetSeconds, double seconds, int subdivision = 1, float gain = 0.8f);

/** Hi-hat: high-passed noise bursts (about 40 ms) perBeat times a beat; offbeat shifts them by half a step. */
[[nodiscard]] Signal hatNoise (double bpm, double offsetSeconds, double seconds, int perBeat = 2,
                               bool offbeat = false, float gain = 0.3f, std::uint32_t seed = 1);

/** The sound of one loosely played hit. */
enum class HitSound
{
    kick, // the kick of kickPattern
    hat, // the noise burst of hatNoise
};

/** A pattern played by hand: each hit swells in over attackSeconds (then decays as the sound does) and lands up to
    jitterSeconds early or late, drawn from seed. */
struct LooseHits
{
    HitSound sound = HitSound::kick;
    std::vector<double> beatsInBar{ 0.0, 1.0, 2.0, 3.0 }; // hit positions within the bar, in beats (0 .. 4)
    float gain = 0.9f;
    double attackSeconds = 0.05;
    double jitterSeconds = 0.003;
    std::uint32_t seed = 1;
};

/** The loose pattern's hits on every bar from offsetSeconds on (hits before 0 are dropped). */
[[nodiscard]] Signal looseHits (double bpm, double offsetSeconds, double seconds, const LooseHits& how);

/** Adds src into dst from startSample on, scaled by gain; dst grows if needed. */
void mixInto (Signal& dst, const Signal& src, std::size_t startSample = 0, float gain = 1.0f);

/** Keeps only the 1-based bars firstBar..lastBar (inclusive) of signal, silencing the rest. */
[[nodiscard]] Signal keepBars (const Signal& signal, double bpm, double offsetSeconds, int firstBar, int lastBar);

/** Root-mean-square level of a signal (0 for an empty one). */
[[nodiscard]] double rms (const Signal& signal);
} // namespace kestro::test
