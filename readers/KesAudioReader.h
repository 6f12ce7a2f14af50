// Opens audio files for reading through a format manager the caller set up (with the formats of
// KesAudioFormats registered). Any thread, as long as the manager is not shared between threads; the caller
// owns the returned reader and releases it after use.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace KesAudioReader
{
/** The reader the manager creates for file, or null when no registered format accepts it (no trimming, no resampling). */
[[nodiscard]] std::unique_ptr<juce::AudioFormatReader> open (juce::AudioFormatManager& formatManager, const juce::File& file);
} // namespace KesAudioReader
