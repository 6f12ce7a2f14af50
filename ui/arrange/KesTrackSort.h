// The order of the arrange screen's track rows: the names in display order for a sort mode, and
// the mapping of those names back to track indices. Pure functions, message thread or any.
#pragma once

#include "ui/foundation/KestrovaLookAndFeel.h"

#include <juce_core/juce_core.h>

#include <vector>

struct KesTrackSort
{
    enum Mode
    {
        byName = 0,
        byRole = 1,
        custom = 2
    };

    /** The segment labels of the sort selector, translated. */
    [[nodiscard]] static juce::StringArray labels();
    /** Track names in display order: custom returns the custom names; otherwise a stable sort of the
        tracks by natural case-insensitive name, or by role (tracks without a role entry last). */
    [[nodiscard]] static juce::StringArray namesFor (Mode mode, const juce::StringArray& names, const std::vector<KestrovaLookAndFeel::Role>& roles,
                                                     const juce::StringArray& customNames);
};

struct KesTrackOrder
{
    /** The track index shown in each row: the first unused track of each ordered name, then every
        unused track in ascending order; one entry per track. */
    [[nodiscard]] static std::vector<int> lanes (const juce::StringArray& orderNames, const juce::StringArray& names);
};
