// The plan strip of the assistant screen; so far only the records it shows.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class KesPlanStrip
{
public:
    struct Section
    {
        juce::String name;
        int bars = 0;
    };

    struct Plan
    {
        juce::String title;
        int changes = 0;
        std::vector<Section> sections;
    };
};
