// The colour of a finding level in every view: 0 bad, 1 warn, 2 good, anything else neutral.
#pragma once

#include <juce_graphics/juce_graphics.h>

[[nodiscard]] inline juce::Colour kesFindingLevelColour (int level)
{
    switch (level)
    {
        case 0:
            return juce::Colour (0xffe04040);
        case 1:
            return juce::Colour (0xffecd23c);
        case 2:
            return juce::Colour (0xff4caf50);
        default:
            return juce::Colour (0xff8b9099);
    }
}
