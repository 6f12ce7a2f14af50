// The track rows of the arrange screen; so far only the record of one row.
#pragma once

#include "ui/foundation/KestrovaLookAndFeel.h"

#include <juce_core/juce_core.h>

#include <vector>

class KesTrackArea
{
public:
    struct Track
    {
        juce::String name;
        KestrovaLookAndFeel::Role role = KestrovaLookAndFeel::Role::FX;
        std::vector<float> barLevels; // one per bar, 0..1
        std::vector<float> envelope; // envelopeColumns per bar, bar after bar
        int envelopeColumns = 0;
        float envelopePeak = 0.0f;
        juce::String note;
        juce::String sourceFile;
    };
};
