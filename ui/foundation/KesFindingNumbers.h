// Shortens long decimals in finding texts. Any thread.
#pragma once

#include <juce_core/juce_core.h>

struct KesFindingNumbers
{
    /** The text with every number of three or more decimals rounded to two (half away from zero). */
    [[nodiscard]] static juce::String twoDecimals (const juce::String& text);
};
