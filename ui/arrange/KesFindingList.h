// The scrolling list inside the finding bar: one row per finding with its level marker, title,
// bars, a play button and a Hide/Show button. Message thread. This part holds the list's records
// and its scroll rule.
#pragma once

#include <juce_core/juce_core.h>

class KesFindingList
{
public:
    struct Entry
    {
        juce::String title;
        juce::String bars; // "bars FROM-TO" or "whole piece"
        int level = 1; // 0 bad, 1 warn, 2 good, other neutral
        bool done = false; // set aside
    };

    static constexpr int kRowHeight = 26;
    static constexpr int kShownRows = 4;

    /** The vertical scroll position after the selection moved to `selected` (a valid row), from `view`. */
    [[nodiscard]] static int scrollFor (int selected, int entries, int view);
};
