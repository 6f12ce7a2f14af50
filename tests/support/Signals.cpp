/*
 * Computes test signals sample by sample, turning times in seconds into indexes through
 * samplesFor. The regular patterns share pattern(), which works out the hit times and hands each
 * start index to a lambda that renders the hit; looseHits runs its own loop over bars because its
 * times are drawn at random. Hits are added to the buffer, so overlapping ones sum, and they are
 * cut off at its end. Nothing limits the result to -1..1.
 */
#include "tests/support/Signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestro::test
{
namespace
{
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFadeSeconds = 0.005;

// Scales both ends linearly, so the first and last samples become exactly 0. At kRate 5 ms is 110
// samples; shorter signals use half their length, so the two ramps never overlap. With fewer than
// two samples the fade is 0 and the loop, with its division, does not run.
void fadeEdges (Signal& s)
{
    const auto fade = std::min (samplesFor (kFadeSeconds), s.size() / 2);
    for (std::size_t i = 0; i < fade; ++i)
    {
        const auto g = static_cast<float> (static_cast<double> (i) / static_cast<double> (fade));
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Places one hit at every step time of a regular pattern.
template <typename MakeHit>
Signal pattern (double offsetSeconds, double seconds, double stepSeconds, double phaseSeconds, MakeHit&& hitAt)
{
    Signal out (samplesFor (seconds), 0.0f);
    // Each time is computed from k instead of by repeated addition, so rounding errors do not
    // build up over a long pattern. stepSeconds must be positive, or t would never reach the end.
    for (int k = 0;; ++k)
    {
        const double t = offsetSeconds + phaseSeconds + k * stepSeconds;
        if (t >= seconds)
            break;
        // Hits before the start are skipped but still counted, which keeps k % 4 in kickPattern on
        // the right beat. At 120 bpm with an offset of -0.5 s, k = 0 is dropped and k = 1 sounds
        // at 0 s as beat 1.
        if (t < 0.0)
            continue;
        hitAt (out, samplesFor (t), k);
    }
    return out;
}
} // namespace

std::size_t samplesFor (double seconds)
{
    // The guard matters because converting a negative count to an unsigned type can be undefined.
    // Fractions are cut: 0.25 s is 5512.5 samples and gives 5512.
    return seconds <= 0.0 ? 0 : static_cast<std::size_t> (seconds * kRate);
}

double barStartSeconds (double bpm, double offsetSeconds, int bar)
{
    // A bar is four beats of 60 / bpm seconds. At 120 bpm with an offset of 0.25 s, bar 3 starts
    // at 0.25 + 2 * 2 = 4.25 s.
    return offsetSeconds + (bar - 1) * 240.0 / bpm;
}

Signal silence (double seconds)
{
    return Signal (samplesFor (seconds), 0.0f);
}

Signal tone (double frequency, double seconds, float gain)
{
    Signal s (samplesFor (seconds));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = gain * static_cast<float> (std::sin (kTwoPi * frequency * static_cast<double> (i) / kRate));
    fadeEdges (s);
    return s;
}

Signal pad (double frequency, double seconds, float gain)
{
    Signal s (samplesFor (seconds));
    const double detune[] = { 1.0, 1.003, 0.997 };
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        double v = 0.0;
        for (double d : detune)
            v += std::sin (kTwoPi * frequency * d * static_cast<double> (i) / kRate);
        // Dividing by the number of sines keeps the sum within gain even when all three peak
        // together.
        s[i] = gain * static_cast<float> (v / 3.0);
    }
    fadeEdges (s);
    return s;
}

Signal sweep (double f0, double f1, double seconds, float gain)
{
    Signal s (samplesFor (seconds));
    const double k = std::log (f1 / f0) / seconds;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const double t = static_cast<double> (i) / kRate;
        // This is the integral of the frequency f0 * exp(k * t), so the pitch rises by equal
        // ratios in equal times: 100 to 400 Hz over 2 s passes 200 Hz at 1 s. f0 and f1 must be
        // positive and differ, since k = 0 would divide zero by zero.
        const double phase = kTwoPi * f0 * (std::exp (k * t) - 1.0) / k;
        s[i] = gain * static_cast<float> (std::sin (phase));
    }
    fadeEdges (s);
    return s;
}

Signal levelRamp (double frequency, double seconds, float fromGain, float toGain)
{
    Signal s (samplesFor (seconds));
    const double n = static_cast<double> (std::max<std::size_t> (s.size(), 1));
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        // i / n stays below 1, so the last sample falls one step short of toGain. The edges are
        // not faded here, which would bend the ramp at its ends.
        const double g = fromGain + (toGain - fromGain) * static_cast<double> (i) / n;
        s[i] = static_cast<float> (g * std::sin (kTwoPi * frequency * static_cast<double> (i) / kRate));
    }
    return s;
}

Signal kickPattern (double bpm, double offsetSeconds, double seconds, const std::vector<int>& beatsInBar, float gain)
{
    const double beat = 60.0 / bpm;
    const auto hitLength = samplesFor (0.15);
    return pattern (offsetSeconds, seconds, beat, 0.0, [&] (Signal& out, std::size_t at, int k)
                    {
        if (std::find (beatsInBar.begin(), beatsInBar.end(), k % 4) == beatsInBar.end())
            return;
        double phase = 0.0;
        for (std::size_t i = 0; i < hitLength && at + i < out.size(); ++i)
        {
            const double t = static_cast<double> (i) / kRate;
            const double f = 50.0 + 100.0 * std::exp (-t * 30.0);
            // The frequency falls from 150 Hz towards 50 Hz, so the phase is summed step by step;
            // multiplying the current frequency by t would give a different pitch curve.
            phase += kTwoPi * f / kRate;
            out[at + i] += gain * static_cast<float> (std::exp (-t * 18.0) * std::sin (phase));
        } });
}

Signal clickPattern (double bpm, double offsetSeconds, double seconds, int subdivision, float gain)
{
    const double step = 60.0 / bpm / std::max (subdivision, 1);
    const auto length = samplesFor (0.002);
    return pattern (offsetSeconds, seconds, step, 0.0, [&] (Signal& out, std::size_t at, int)
                    {
        // The sign flips on every sample, which puts the energy near half the sample rate, and the
        // level falls to 1/e in ten samples. The burst is 44 samples long.
        for (std::size_t i = 0; i < length && at + i < out.size(); ++i)
            out[at + i] += gain * static_cast<float> (std::exp (-static_cast<double> (i) / 10.0)) * ((i % 2) == 0 ? 1.0f : -1.0f); });
}

Signal hatNoise (double bpm, double offsetSeconds, double seconds, int perBeat, bool offbeat, float gain, std::uint32_t seed)
{
    const double step = 60.0 / bpm / std::max (perBeat, 1);
    const auto length = samplesFor (0.04);
    // One generator runs through all the hits, so the bursts differ from each other while the seed
    // fixes the whole sequence.
    Noise noise (seed);
    return pattern (offsetSeconds, seconds, step, offbeat ? step / 2.0 : 0.0, [&] (Signal& out, std::size_t at, int)
                    {
        double previous = 0.0;
        for (std::size_t i = 0; i < length && at + i < out.size(); ++i)
        {
            const double white = noise.next();
            const double high = white - previous; // first difference: a simple high-pass
            previous = white;
            out[at + i] += gain * static_cast<float> (0.5 * high * std::exp (-static_cast<double> (i) / kRate * 80.0));
        } });
}

Signal looseHits (double bpm, double offsetSeconds, double seconds, const LooseHits& how)
{
    Signal out (samplesFor (seconds), 0.0f);
    const double bar = 240.0 / bpm;
    const double attack = std::max (how.attackSeconds, 0.0);
    // Decay and ring repeat the values in kickPattern and hatNoise; change them together to keep
    // the sounds alike.
    const double decay = how.sound == HitSound::kick ? 18.0 : 80.0;
    const double ring = how.sound == HitSound::kick ? 0.15 : 0.04;
    const auto length = samplesFor (attack + ring);
    Noise noise (how.seed);
    for (int k = 0;; ++k)
    {
        const double barStart = offsetSeconds + k * bar;
        if (barStart >= seconds)
            break;
        for (double beat : how.beatsInBar)
        {
            // The generator that draws the jitter also supplies the hat noise, so the order of
            // draws decides every later hit for a given seed. A dropped hit uses up its jitter
            // draw only. Without jitter, beat 2 of a bar starting at 2.5 s lands at 3.5 s at 120
            // bpm.
            const double t = barStart + beat * 60.0 / bpm + noise.next() * how.jitterSeconds;
            if (t < 0.0 || t >= seconds)
                continue;
            const auto at = samplesFor (t);
            double phase = 0.0, previous = 0.0;
            for (std::size_t i = 0; i < length && at + i < out.size(); ++i)
            {
                const double u = static_cast<double> (i) / kRate;
                // With an attack of 0 the first branch is never taken, so nothing is divided by
                // zero. With 0.05 s the envelope is 0.5 at 25 ms and reaches 1 at 50 ms, where the
                // decay begins.
                const double envelope = u < attack ? u / attack : std::exp (-(u - attack) * decay);
                double v = 0.0;
                if (how.sound == HitSound::kick)
                {
                    phase += kTwoPi * (50.0 + 100.0 * std::exp (-u * 30.0)) / kRate;
                    v = std::sin (phase);
                }
                else
                {
                    const double white = noise.next();
                    v = 0.5 * (white - previous); // first difference: a simple high-pass
                    previous = white;
                }
                out[at + i] += how.gain * static_cast<float> (envelope * v);
            }
        }
    }
    return out;
}

void mixInto (Signal& dst, const Signal& src, std::size_t startSample, float gain)
{
    // New samples start at zero, so the addition below also works past the old end.
    if (dst.size() < startSample + src.size())
        dst.resize (startSample + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[startSample + i] += gain * src[i];
}

Signal keepBars (const Signal& signal, double bpm, double offsetSeconds, int firstBar, int lastBar)
{
    Signal out (signal.size(), 0.0f);
    const auto from = std::min (samplesFor (barStartSeconds (bpm, offsetSeconds, firstBar)), signal.size());
    // The start of the bar after lastBar is the exclusive end. At 120 bpm with no offset, bars 3
    // to 4 are samples 88200 up to 176400. lastBar must not lie so far below firstBar that the
    // copied range runs backwards.
    const auto to = std::min (samplesFor (barStartSeconds (bpm, offsetSeconds, lastBar + 1)), signal.size());
    std::copy (signal.begin() + static_cast<std::ptrdiff_t> (from), signal.begin() + static_cast<std::ptrdiff_t> (to),
               out.begin() + static_cast<std::ptrdiff_t> (from));
    return out;
}

double rms (const Signal& signal)
{
    if (signal.empty())
        return 0.0;
    double sum = 0.0;
    for (float v : signal)
        sum += static_cast<double> (v) * v;
    return std::sqrt (sum / static_cast<double> (signal.size()));
}
} // namespace kestro::test
