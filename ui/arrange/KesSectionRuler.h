// The section ruler of the arrange screen; so far only the record of one shown section.
#pragma once

#include <juce_core/juce_core.h>

class KesSectionRuler
{
public:
    struct Section
    {
        juce::String label;
        int startBar = 1; // 1-based
        int endBar = 1; // exclusive
    };
};
