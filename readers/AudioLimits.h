// Limits an audio file must meet before a reader is asked for samples, so that
// a damaged or hostile header can neither make a reader allocate or loop on its declared sizes
// nor make the loader hold more than the file can really contain. Any thread; no state.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

namespace audioLimits
{
// The largest channel layouts in use are broadcast WAV masters of immersive mixes: 128 channels.
inline constexpr int maxChannels = 128;
// From 1 kHz (far below any music rate; the resampler then makes 22 output samples per input
// sample) to 768 kHz (the highest rate current converters and the formats' encoders offer).
inline constexpr double minSampleRate = 1000.0;
inline constexpr double maxSampleRate = 768000.0;
// Digital silence, the case that compresses best, came out of the reference FLAC and Vorbis
// encoders at 50 to 800 decoded samples (all channels) per file byte; this leaves five times
// the most seen. The densest MP3 frame holds 576 samples a channel in 24 bytes (MPEG-2 at
// 8 kbit/s and 24 kHz): 48 samples per byte in stereo, doubled for readers that count 1152
// samples in every frame.
inline constexpr std::int64_t maxSamplesPerByteCompressed = 4096;
inline constexpr std::int64_t maxSamplesPerByteMp3 = 96;
// Real files carry a handful of chunks; thousands can only come from damage.
inline constexpr int maxChunks = 4096;

/** What the walk over a file's chunk headers found. */
struct HeaderCheck
{
    juce::String refusal; // empty when a reader may open the file, else the message (ending in the file name)
    // The sample data chunk runs past the end of the file (an interrupted render): the readers
    // read what it holds, heldBytes bytes from the start of the samples to the end of the file.
    bool cutShort = false;
    std::int64_t heldBytes = 0;
};

/** Walks the chunk headers of a RIFF, RF64 or AIFF file: a refusal when a declared size other than the sample data's overruns the file or a limit. Files of other kinds pass. */
[[nodiscard]] HeaderCheck checkHeaders (const juce::File& file);

/** The same walk over file contents already in memory; fileName only goes into the message. */
[[nodiscard]] HeaderCheck checkHeaders (const void* data, std::size_t size, const juce::String& fileName);

/** For a file whose sample data is cut short: empty when the reader declares no more frames than heldBytes can carry at one bit a sample, else the message. */
[[nodiscard]] juce::String checkCutShort (const juce::AudioFormatReader& reader, std::int64_t heldBytes, const juce::String& fileName);

/** The frames the reader declares, at most as many as the file's bytes can hold: for WAV and AIFF
    one bit a sample of the sample bytes it holds (all of fileSize unless headers found them cut
    short), for compressed streams the bound of checkReader. Never negative. */
[[nodiscard]] std::int64_t heldFrames (const juce::AudioFormatReader& reader, std::int64_t fileSize, const HeaderCheck& headers);

/** Checks what an opened reader declares (rate, channels, length) against the limits and the file's size in bytes, before any sample is read: empty when it fits, else the message. */
[[nodiscard]] juce::String checkReader (const juce::AudioFormatReader& reader, std::int64_t fileSize, const juce::String& fileName);
} // namespace audioLimits
