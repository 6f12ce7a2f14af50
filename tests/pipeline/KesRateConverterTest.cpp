#include "pipeline/KesRateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The conversion as the framework's 200-point interpolator gives it sample by sample: the
// latency skipped, the outputs times the unity gain, silence after the input.
juce::AudioBuffer<float> stepByStep (const juce::AudioBuffer<float>& input, double sourceRate, double targetRate)
{
    const double ratio = sourceRate / targetRate;
    const auto length = static_cast<int> (KesRateConverter::convertedLength (input.getNumSamples(), sourceRate, targetRate));
    const auto latency = static_cast<int> (std::llround (100.0 / ratio));
    constexpr int kProbe = 2048;
    juce::Interpolators::WindowedSinc probe;
    std::vector<float> ones (static_cast<std::size_t> (std::ceil (kProbe * ratio)) + 400, 1.0f);
    std::vector<float> probed (kProbe);
    probe.process (ratio, ones.data(), probed.data(), kProbe);
    const double d = probed[kProbe / 2];
    const auto gain = static_cast<float> (d > 0.5 && d < 1.5 ? 1.0 / d : 1.0);

    juce::AudioBuffer<float> output (input.getNumChannels(), length);
    const auto total = static_cast<std::size_t> (latency + length);
    for (int c = 0; c < input.getNumChannels(); ++c)
    {
        std::vector<float> padded (static_cast<std::size_t> (std::ceil (static_cast<double> (total) * ratio)) + 400, 0.0f);
        std::copy (input.getReadPointer (c), input.getReadPointer (c) + input.getNumSamples(), padded.begin());
        std::vector<float> out (total);
        juce::Interpolators::WindowedSinc interpolator;
        interpolator.process (ratio, padded.data(), out.data(), static_cast<int> (total));
        for (int i = 0; i < length; ++i)
            output.setSample (c, i, out[static_cast<std::size_t> (latency + i)] * gain);
    }
    return output;
}

juce::AudioBuffer<float> noiseAndTones (int channels, int frames, unsigned seed)
{
    juce::AudioBuffer<float> b (channels, frames);
    std::mt19937 random (seed);
    std::normal_distribution<float> noise (0.0f, 0.2f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, (i % 3000 < 1500 ? std::sin (0.013f * static_cast<float> (i * (c + 1))) : 0.0f) + noise (random));
    return b;
}

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<std::size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

TEST (KesRateConverter, GivesTheInterpolatorsOutputToTheLastBit)
{
    // Down and up by common and odd ratios, ratios above 2 and 4, and one that meets a new offset
    // at nearly every output; long enough to cross several blocks.
    const double rates[][2] = { { 48000, 44100 }, { 96000, 44100 }, { 44100, 48000 }, { 44100, 96000 }, { 22050, 44100 }, { 88200, 44100 }, { 48000, 47999 }, { 8000, 44100 }, { 192000, 44100 }, { 44100, 44100 } };
    unsigned seed = 1;
    for (const auto& r : rates)
    {
        SCOPED_TRACE (juce::String (r[0]) + " to " + juce::String (r[1]));
        const auto input = noiseAndTones (2, static_cast<int> (0.6 * r[0]), seed++);
        juce::AudioBuffer<float> converted;
        ASSERT_TRUE (KesRateConverter::convertBuffer (input, r[0], r[1], converted, {}));
        EXPECT_TRUE (sameBits (converted, stepByStep (input, r[0], r[1])));
    }
}

TEST (KesRateConverter, LongBuffersOfAnyChannelCountGiveTheInterpolatorsOutputToTheLastBit)
{
    // Several seconds, so that the whole buffer is summed in many pieces at once, each starting
    // where the interpolator stands after the ones before; one, two and three channels (they
    // share their weights), down by less and more than 2 and up.
    struct Case
    {
        double from;
        double to;
        int channels;
        double seconds;
    };
    const Case cases[] = { { 48000, 44100, 2, 4.0 }, { 96000, 44100, 2, 3.5 }, { 44100, 48000, 1, 3.0 }, { 48000, 44100, 3, 3.2 }, { 88200, 44100, 1, 3.5 } };
    unsigned seed = 40;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " to " + juce::String (c.to) + ", channels " + juce::String (c.channels));
        const auto input = noiseAndTones (c.channels, static_cast<int> (c.seconds * c.from), seed++);
        juce::AudioBuffer<float> converted;
        ASSERT_TRUE (KesRateConverter::convertBuffer (input, c.from, c.to, converted, {}));
        EXPECT_TRUE (sameBits (converted, stepByStep (input, c.from, c.to)));
    }
}

TEST (KesRateConverter, SamplesThatAreNotFiniteSpreadAsTheInterpolatorSpreadsThem)
{
    // Where a term lies outside the interpolator's crossings it adds nothing at all, not 0 times
    // an infinity; the outputs whose offset rounds to 0 have such a term at their newest input.
    for (const double from : { 48000.0, 22050.0, 96000.0 })
    {
        SCOPED_TRACE (from);
        auto input = noiseAndTones (1, 30000, 7);
        input.setSample (0, 12000, std::numeric_limits<float>::infinity());
        input.setSample (0, 20000, std::numeric_limits<float>::quiet_NaN());
        juce::AudioBuffer<float> converted;
        ASSERT_TRUE (KesRateConverter::convertBuffer (input, from, 44100.0, converted, {}));
        EXPECT_TRUE (sameBits (converted, stepByStep (input, from, 44100.0)));
    }
}

TEST (KesRateConverter, StopsWhenAskedAndRefusesRatesNotAboveZero)
{
    const auto input = noiseAndTones (2, 50000, 3);
    juce::AudioBuffer<float> converted;
    EXPECT_FALSE (KesRateConverter::convertBuffer (input, 48000.0, 44100.0, converted, []
                                                   { return true; }));
    EXPECT_EQ (converted.getNumSamples(), 0);
    EXPECT_FALSE (KesRateConverter::convertBuffer (input, 0.0, 44100.0, converted, {}));
    EXPECT_EQ (KesRateConverter::convertedLength (48000, 48000.0, 44100.0), 44100);
}
} // namespace
