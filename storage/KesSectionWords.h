// The words shown for the analysis core's section words. A user's own genre lays its words over a
// vocabulary; until such words are installed every core word is shown as it is.
// Message thread (the active words are process-wide); returned texts are values the caller owns.
#pragma once

#include <juce_core/juce_core.h>

#include <string>

struct KesSectionWords
{
    /** The display word of a UTF-8 core section word under the active custom words: the word itself when none replaces it. */
    [[nodiscard]] static juce::String display (const std::string& coreWord);
};
