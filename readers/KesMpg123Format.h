// MP3 reading through libmpg123 (fuzzed for years), wrapped as a framework audio format with
// the framework's MP3 name and extension, so a format manager can take it in place of the
// framework's decoder, which indexes out of bounds on damaged frames. The decoded stream starts
// at the same sample as the framework's (no gapless trimming), so beat grids and the MP3 start
// lag written into projects stay as they were. Reading only; a reader belongs to one thread.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

class KesMpg123Format : public juce::AudioFormat
{
public:
    KesMpg123Format();

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** A reader for an MPEG audio stream, or null (the stream deleted when asked) when no frame can be decoded from it. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    /** Always null: this format only reads. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override { return nullptr; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesMpg123Format)
};
