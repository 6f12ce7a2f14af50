// Opens audio files for reading through a format manager the caller set up (with the formats of
// KesAudioFormats registered). Any thread, as long as the manager is not shared between threads; the caller
// owns the returned reader and releases it after use. Samples of a floating-point file that are not
// numbers, are infinite or lie beyond any sane level (more than 2^16, about 96 dB over full scale)
// come out as silence, and the reader counts them.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

namespace KesAudioReader
{
/** The reader the manager creates for file, or null when no registered format accepts it (no trimming, no resampling). */
[[nodiscard]] std::unique_ptr<juce::AudioFormatReader> open (juce::AudioFormatManager& formatManager, const juce::File& file);

/** Samples a reader made by open has read as silence so far, because they were not finite or beyond any sane level (0 for any other reader). */
[[nodiscard]] std::int64_t silencedSamples (const juce::AudioFormatReader& reader);
} // namespace KesAudioReader
