// The section editor's records and the rules that keep its section list valid, as plain functions:
// every section spans at least four bars, the first starts at bar 1, splits land on a four-bar grid.
// Any thread; values only.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct KesSectionRows
{
    struct Section
    {
        int startBar = 1; // 1-based first bar
        juce::String name; // display word
        juce::String key; // core section word, may be empty
        bool picked = false; // the user chose the name from the name menu
    };

    struct WaveColumn
    {
        float low = 0.0f, mid = 0.0f, high = 0.0f; // band levels 0..1
    };

    /** The fewest bars a section spans. */
    static constexpr int kMinBars = 4;

    /** Sorts, clamps and thins the list so every section spans at least four bars in a song of totalBars. */
    static void makeValid (std::vector<Section>& sections, int totalBars);
    /** The nearest bar of the form 4k + 1, halves away from zero (3 gives 5, 2 gives 1). */
    [[nodiscard]] static int snapToFourBars (double bar);
    /** The exclusive end bar of section i: the next start, or totalBars + 1; 0 out of range. */
    [[nodiscard]] static int sectionEndBar (const std::vector<Section>& sections, int totalBars, int i);
    /** The bar at which section i splits for a click on bar, on the grid of the snapped click; 0 when none fits. */
    [[nodiscard]] static int splitBarFor (const std::vector<Section>& sections, int totalBars, int i, double bar);
    /** The last section starting at or before bar; 0 when none does, -1 for an empty list. */
    [[nodiscard]] static int sectionOfBar (const std::vector<Section>& sections, int bar);
    /** The start a dragged boundary i takes for a target bar: snapped unless free, kept 4 bars from its neighbours. */
    [[nodiscard]] static int boundaryTarget (const std::vector<Section>& sections, int totalBars, int i, int bar, bool free);
};
