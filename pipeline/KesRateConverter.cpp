#include "pipeline/KesRateConverter.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int kBlockFrames = 8192;
constexpr int kGainProbe = 2048; // output samples of the unity-gain probe
constexpr int kGainProbeExtra = 400;
constexpr double kLatencyInputFrames = 100.0; // half the interpolator's points, in input frames
constexpr double kGainLow = 0.5; // a probe outside these bounds is not trusted
constexpr double kGainHigh = 1.5;

using Interpolator = juce::Interpolators::WindowedSinc; // 200 points

// The interpolator does not keep a constant signal at its level; this gain brings it back to 1.
double unityGain (double ratio)
{
    Interpolator probe;
    std::vector<float> ones (static_cast<std::size_t> (std::ceil (kGainProbe * ratio)) + kGainProbeExtra, 1.0f);
    std::vector<float> out (kGainProbe);
    probe.process (ratio, ones.data(), out.data(), kGainProbe);
    const double d = out[kGainProbe / 2];
    return d > kGainLow && d < kGainHigh ? 1.0 / d : 1.0;
}
} // namespace

namespace KesRateConverter
{
juce::int64 convertedLength (juce::int64 inputFrames, double sourceRate, double targetRate)
{
    if (! (sourceRate > 0.0) || ! (targetRate > 0.0) || inputFrames <= 0)
        return 0;
    return static_cast<juce::int64> (std::llround (targetRate * static_cast<double> (inputFrames) / sourceRate));
}

bool convert (int channels, juce::int64 inputFrames, double sourceRate, double targetRate, const ReadBlock& read, const WriteBlock& write,
              const Stop& stop)
{
    if (channels < 1 || ! (sourceRate > 0.0) || ! (targetRate > 0.0))
        return false;
    const double ratio = sourceRate / targetRate;
    const auto outputLength = convertedLength (inputFrames, sourceRate, targetRate);
    if (outputLength <= 0)
        return true;
    auto latency = static_cast<juce::int64> (std::llround (kLatencyInputFrames / ratio));
    const double gain = unityGain (ratio);

    std::vector<Interpolator> interpolators (static_cast<std::size_t> (channels));
    std::vector<std::vector<float>> queues (static_cast<std::size_t> (channels));
    const auto needed = static_cast<std::size_t> (std::ceil (kBlockFrames * ratio)) + 2;
    juce::AudioBuffer<float> input (channels, kBlockFrames);
    juce::AudioBuffer<float> output (channels, kBlockFrames);
    juce::int64 readPosition = 0;
    juce::int64 written = 0;
    while (written < outputLength)
    {
        if (stop && stop())
            return false;
        while (queues[0].size() < needed)
        {
            input.clear();
            if (readPosition < inputFrames)
            {
                const int frames = static_cast<int> (std::min<juce::int64> (kBlockFrames, inputFrames - readPosition));
                if (! read (input, readPosition, frames))
                    return false;
            }
            readPosition += kBlockFrames; // silence past the end
            for (int c = 0; c < channels; ++c)
                queues[static_cast<std::size_t> (c)].insert (queues[static_cast<std::size_t> (c)].end(), input.getReadPointer (c),
                                                             input.getReadPointer (c) + kBlockFrames);
        }
        for (int c = 0; c < channels; ++c)
        {
            auto& queue = queues[static_cast<std::size_t> (c)];
            const int used = interpolators[static_cast<std::size_t> (c)].process (ratio, queue.data(), output.getWritePointer (c), kBlockFrames);
            queue.erase (queue.begin(), queue.begin() + used);
        }
        const int skip = static_cast<int> (std::min<juce::int64> (latency, kBlockFrames));
        latency -= skip;
        const int count = static_cast<int> (std::min<juce::int64> (kBlockFrames - skip, outputLength - written));
        if (count <= 0)
            continue;
        output.applyGain (skip, count, static_cast<float> (gain));
        if (! write (output, skip, count))
            return false;
        written += count;
    }
    return true;
}

bool convertBuffer (const juce::AudioBuffer<float>& input, double sourceRate, double targetRate, juce::AudioBuffer<float>& output, const Stop& stop)
{
    const int channels = input.getNumChannels();
    const auto length = convertedLength (input.getNumSamples(), sourceRate, targetRate);
    if (channels < 1 || length <= 0 || length > std::numeric_limits<int>::max())
    {
        output.setSize (0, 0);
        return false;
    }
    output.setSize (channels, static_cast<int> (length));
    const auto read = [&input, channels] (juce::AudioBuffer<float>& block, juce::int64 start, int frames)
    {
        for (int c = 0; c < channels; ++c)
            block.copyFrom (c, 0, input, c, static_cast<int> (start), frames);
        return true;
    };
    int at = 0;
    const auto write = [&output, &at, channels] (const juce::AudioBuffer<float>& block, int first, int count)
    {
        for (int c = 0; c < channels; ++c)
            output.copyFrom (c, at, block, c, first, count);
        at += count;
        return true;
    };
    if (! convert (channels, input.getNumSamples(), sourceRate, targetRate, read, write, stop))
    {
        output.setSize (0, 0);
        return false;
    }
    return true;
}
} // namespace KesRateConverter
