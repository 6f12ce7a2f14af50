// The audio formats every reader of outside audio files registers: the framework's FLAC and Ogg
// Vorbis readers, and for WAV, AIFF and MP3 the library-backed readers that replace the
// framework's (theirs fail on damaged files). Any thread, once per format manager.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace KesAudioFormats
{
/** Registers WAV (the default format), AIFF, FLAC, Ogg Vorbis and MP3 readers in formatManager, which must be empty. */
void registerAll (juce::AudioFormatManager& formatManager);
} // namespace KesAudioFormats
