// Writers of test audio files (WAV, AIFF, FLAC) through the framework's formats, and a reader
// that decodes a file back into float channels. Test thread; results are owned by the caller.
#pragma once

#include "tests/support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace kestro::test
{
enum class AudioFileKind
{
    wav,
    aiff,
    flac
};

struct AudioFileFormat
{
    AudioFileKind kind = AudioFileKind::wav;
    double sampleRate = kRate;
    int bitsPerSample = 16; // 32 with wav writes float samples
};

/** Writes the channels (all of one length) to file; false when the format refuses the fileFormat. */
[[nodiscard]] bool writeAudioFile (const juce::File& file, const std::vector<Signal>& channels, const AudioFileFormat& fileFormat = {});

/** Writes one mono signal to file. */
[[nodiscard]] bool writeMonoFile (const juce::File& file, const Signal& signal, const AudioFileFormat& fileFormat = {});

struct DecodedFile
{
    bool ok = false;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    std::vector<Signal> channels;
};

/** Decodes a file with the formats a load registers (WAV, AIFF, FLAC, Ogg, MP3); ok false when it cannot be read. */
[[nodiscard]] DecodedFile readAudioFile (const juce::File& file);

/** Runs an outside encoder (lame, sox, ...) to its end, within a minute; true when it exited with 0. */
[[nodiscard]] bool runTool (const juce::StringArray& command);
} // namespace kestro::test
