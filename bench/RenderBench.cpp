// Full-mix render benchmark: four synthetic stereo stems of the given length (10 minutes unless
// asked) rendered into one mix, once with every stem at 44.1 kHz and once with the stems at 44.1,
// 48, 96 and 48 kHz, so that three of them are converted to the mix's rate; three runs of each in
// turn. Prints both medians and their ratio, and the converter's outputs per second on one
// channel beside the framework's interpolator on the same samples.
//
// Usage: kes_render_bench [minutes]
#include "pipeline/KesAudioRender.h"
#include "pipeline/KesRateConverter.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
constexpr double kSecondsPerBar = 2.0;
constexpr int kRuns = 3;
constexpr double kMixedRates[] = { 44100.0, 48000.0, 96000.0, 48000.0 };
constexpr double kSingleRate = 44100.0;
constexpr double kProbeSeconds = 20.0;

using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

// Four stems of tones and pulses, each over the whole song, and the version that plays them all.
class Song
{
public:
    Song (double minutes, const double* rates)
    {
        const double seconds = minutes * 60.0;
        const int bars = static_cast<int> (seconds / kSecondsPerBar);
        analysis.measurement.barSeconds = kSecondsPerBar;
        analysis.measurement.offsetSeconds = 0.0;
        proposal.built = true;
        proposal.endBar = bars;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const double rate = rates[k];
            const auto total = static_cast<std::size_t> (seconds * rate);
            std::vector<kestro::test::Signal> signal (2, kestro::test::Signal (total));
            const double hz = 110.0 * static_cast<double> (k + 1);
            for (std::size_t i = 0; i < total; ++i)
            {
                const double t = static_cast<double> (i) / rate;
                const double pulse = std::fmod (t, 0.5) < 0.05 ? 1.0 : 0.3;
                signal[0][i] = static_cast<float> (0.2 * pulse * std::sin (2.0 * juce::MathConstants<double>::pi * hz * t));
                signal[1][i] = static_cast<float> (0.2 * pulse * std::cos (2.0 * juce::MathConstants<double>::pi * hz * 1.5 * t));
            }
            const auto file = temp.file ("stem" + juce::String (static_cast<int> (k)) + ".wav");
            ok = ok && kestro::test::writeAudioFile (file, signal, { kestro::test::AudioFileKind::wav, rate, 24 });
            tracks.push_back (kestro::buildTrack (("Stem " + juce::String (static_cast<int> (k)) + ".wav").toStdString(), k + 1, { 0.5f }, 0.5));
            sources.push_back ({ file.getFullPathName(), rate, 2, seconds });
            kestro::proposal::Clip clip;
            clip.track = k;
            clip.bar = 1;
            clip.lastBar = bars;
            clip.sourceBar = 1;
            clip.gain = 1.0f;
            proposal.clips.push_back (clip);
        }
    }

    [[nodiscard]] KesAudioRender::Input input() const { return { &tracks, &sources, &analysis, &proposal, nullptr, nullptr }; }

    bool ok = true;
    kestro::test::TempFolder temp;
    std::vector<kestro::Track> tracks;
    std::vector<KesAudioLoader::Source> sources;
    KesAnalysis::Result analysis;
    kestro::proposal::Result proposal;
};

double renderSeconds (const Song& song)
{
    juce::AudioBuffer<float> mix;
    double rate = 0.0;
    const auto start = Clock::now();
    const auto report = KesAudioRender::renderFullMix (song.input(), mix, rate);
    const double seconds = secondsSince (start);
    return report.ok && report.exportedTracks == 4 ? seconds : -1.0;
}

// One channel of 48 kHz noise to 44.1 kHz through the converter and through the framework's
// interpolator output by output; outputs per second of each.
void converterRate()
{
    const auto frames = static_cast<int> (kProbeSeconds * 48000.0);
    juce::AudioBuffer<float> input (1, frames);
    juce::Random random (1);
    for (int i = 0; i < frames; ++i)
        input.setSample (0, i, random.nextFloat() - 0.5f);
    juce::AudioBuffer<float> out;
    auto start = Clock::now();
    if (! KesRateConverter::convertBuffer (input, 48000.0, 44100.0, out, {}))
        return;
    const double ours = secondsSince (start);
    std::vector<float> interpolated (static_cast<std::size_t> (out.getNumSamples()));
    std::vector<float> padded (static_cast<std::size_t> (frames) + 1000, 0.0f);
    std::copy (input.getReadPointer (0), input.getReadPointer (0) + frames, padded.begin());
    juce::Interpolators::WindowedSinc interpolator;
    start = Clock::now();
    interpolator.process (48000.0 / 44100.0, padded.data(), interpolated.data(), out.getNumSamples());
    const double theirs = secondsSince (start);
    std::printf ("  one channel 48 to 44.1 kHz: converter %.1f M outputs/s, interpolator output by output %.1f M outputs/s (%.1f times)\n",
                 out.getNumSamples() / ours / 1e6, out.getNumSamples() / theirs / 1e6, theirs / ours);
}
} // namespace

int main (int argc, char* argv[])
{
    const double minutes = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 10.0;
    std::printf ("%g minutes, 4 stereo stems; %u processors\n", minutes, std::thread::hardware_concurrency());
    const double singleRates[] = { kSingleRate, kSingleRate, kSingleRate, kSingleRate };
    const Song single (minutes, singleRates);
    const Song mixed (minutes, kMixedRates);
    if (! single.ok || ! mixed.ok)
    {
        std::printf ("  could not write the stems\n");
        return 1;
    }
    std::vector<double> one;
    std::vector<double> several;
    for (int run = 0; run < kRuns; ++run)
    {
        one.push_back (renderSeconds (single));
        several.push_back (renderSeconds (mixed));
        if (one.back() < 0.0 || several.back() < 0.0)
        {
            std::printf ("  a render failed\n");
            return 1;
        }
        std::printf ("  run %d: one rate %.3f s, mixed rates %.3f s\n", run + 1, one.back(), several.back());
    }
    std::printf ("  median: one rate %.3f s, mixed rates (44.1, 48, 96, 48 kHz) %.3f s, ratio %.2f\n", median (one), median (several),
                 median (several) / median (one));
    converterRate();
    return 0;
}
