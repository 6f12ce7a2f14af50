#include "readers/KesAudioReader.h"

namespace KesAudioReader
{
std::unique_ptr<juce::AudioFormatReader> open (juce::AudioFormatManager& formatManager, const juce::File& file)
{
    return std::unique_ptr<juce::AudioFormatReader> (formatManager.createReaderFor (file));
}
} // namespace KesAudioReader
