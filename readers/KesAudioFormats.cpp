/*
 * Fills a format manager with five formats, each made with new and handed to the manager, which
 * owns and deletes it; only the WAV entry carries the default flag.
 */
#include "readers/KesAudioFormats.h"

#include "readers/KesMpg123Format.h"
#include "readers/KesSndfileFormat.h"

namespace KesAudioFormats
{
void registerAll (juce::AudioFormatManager& formatManager)
{
    formatManager.registerFormat (new KesSndfileFormat (KesSndfileFormat::Container::wav), true);
    formatManager.registerFormat (new KesSndfileFormat (KesSndfileFormat::Container::aiff), false);
    formatManager.registerFormat (new juce::FlacAudioFormat(), false);
    formatManager.registerFormat (new juce::OggVorbisAudioFormat(), false);
    formatManager.registerFormat (new KesMpg123Format(), false);
}
} // namespace KesAudioFormats
