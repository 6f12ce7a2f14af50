#include "readers/KesAudioReader.h"

#include <atomic>
#include <cmath>

namespace
{
// The loudest sample kept: 2^16, about 96 dB over full scale. A float file may hold overs (a mix bus
// run hot, +24 dB or so) and even integer-scaled samples (up to 32768, as some converters write);
// nothing a recording or a mix holds comes near 2^16, while damaged data or bytes of another kind
// read as floats land far beyond it (1e30 and up), where the analysis's squares and sums overflow.
constexpr float kSaneLimit = 65536.0f;

// Passes every read on to the format's reader and turns the samples of a floating-point format that
// are not finite or lie beyond any sane level into zeros: one such sample would otherwise be a
// full-scale click in every mix and move the sections the analysis finds.
class FiniteSamplesReader final : public juce::AudioFormatReader
{
public:
    explicit FiniteSamplesReader (std::unique_ptr<juce::AudioFormatReader> r)
        : juce::AudioFormatReader (nullptr, r->getFormatName())
        , source (std::move (r))
    {
        sampleRate = source->sampleRate;
        bitsPerSample = source->bitsPerSample;
        lengthInSamples = source->lengthInSamples;
        numChannels = source->numChannels;
        usesFloatingPointData = source->usesFloatingPointData;
        metadataValues = source->metadataValues;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                      int numSamples) override
    {
        if (! source->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples))
            return false;
        if (! usesFloatingPointData)
            return true;
        std::int64_t found = 0;
        for (int c = 0; c < numDestChannels; ++c)
        {
            if (destChannels[c] == nullptr)
                continue;
            auto* samples = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;
            for (int i = 0; i < numSamples; ++i)
                if (! (std::abs (samples[i]) <= kSaneLimit)) // NaN compares false too
                {
                    samples[i] = 0.0f;
                    ++found;
                }
        }
        if (found > 0)
            silenced.fetch_add (found, std::memory_order_relaxed);
        return true;
    }

    juce::AudioChannelSet getChannelLayout() override { return source->getChannelLayout(); }

    std::atomic<std::int64_t> silenced{ 0 };

private:
    std::unique_ptr<juce::AudioFormatReader> source;
};
} // namespace

namespace KesAudioReader
{
std::unique_ptr<juce::AudioFormatReader> open (juce::AudioFormatManager& formatManager, const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr)
        return nullptr;
    return std::make_unique<FiniteSamplesReader> (std::move (reader));
}

std::int64_t silencedSamples (const juce::AudioFormatReader& reader)
{
    const auto* finite = dynamic_cast<const FiniteSamplesReader*> (&reader);
    return finite != nullptr ? finite->silenced.load (std::memory_order_relaxed) : 0;
}
} // namespace KesAudioReader
