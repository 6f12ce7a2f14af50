// The arrangement screen; so far only the record of one shown finding.
#pragma once

#include <juce_core/juce_core.h>

class KesArrangeView
{
public:
    struct Finding
    {
        juce::String title;
        juce::String headline;
        juce::String text;
        juce::String actionLabel;
        int firstBar = 1; // 1-based
        int endBar = 2; // exclusive
        int level = 1; // 0 bad, 1 neutral, 2 good
    };
};
