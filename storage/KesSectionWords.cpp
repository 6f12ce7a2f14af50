#include "storage/KesSectionWords.h"

juce::String KesSectionWords::display (const std::string& coreWord)
{
    // No custom genre words can be active yet, so no word is replaced.
    return juce::String::fromUTF8 (coreWord.data(), static_cast<int> (coreWord.size()));
}
