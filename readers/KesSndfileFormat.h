// WAV and AIFF reading through libsndfile, wrapped as framework audio formats with the names
// and extensions of the framework's own, so a format manager can take them in their place.
// libsndfile has been fuzzed for years; the framework's WAV reader fails on damaged headers.
// Reading only. A reader belongs to one thread at a time and owns its stream.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

class KesSndfileFormat : public juce::AudioFormat
{
public:
    enum class Container
    {
        wav,
        aiff
    };

    explicit KesSndfileFormat (Container container);

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    /** A reader for a WAV (or RF64) or AIFF (or AIFC) stream of this container, or null (the stream deleted when asked) when libsndfile cannot open it. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    /** Always null: this format only reads. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override { return nullptr; }

private:
    Container container;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSndfileFormat)
};
