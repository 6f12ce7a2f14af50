// A strip that shows the findings as flags over the timeline, packed into two rows, with a head
// holding a fold toggle, the count of problems and a next button. Message thread. This part holds
// the rail's records and its packing.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class KesFindingRail
{
public:
    struct Finding
    {
        juce::String text; // the flag's text
        int firstBar = 1;
        int endBar = 2; // exclusive
        int level = 1; // 0 bad, 1 warn, 2 good, other neutral
    };

    struct Placed
    {
        int index = -1;
        juce::Rectangle<int> bounds;
    };

    struct Packing
    {
        std::vector<Placed> placed;
        int overflow = 0;
    };

    /** Flags for the findings in a rail at `bounds` (component position and size) with a head of headWidth. */
    [[nodiscard]] static Packing pack (const std::vector<Finding>& findings, const KesTimeAxis& axis, juce::Rectangle<int> bounds, int headWidth,
                                       bool collapsed);
};
