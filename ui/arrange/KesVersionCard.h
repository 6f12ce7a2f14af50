// One card on the version shelf: a thumbnail of the version's energy (or of how it differs from
// the reference), the changed bars, three lines of text and, on deletable cards, a delete cross.
// Message thread. This part holds the card's record and the shared 48-cell difference curve.
#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

class KesVersionCard
{
public:
    struct Data
    {
        juce::String title; // "Original" for the user's own arrangement
        juce::String subtitle;
        juce::String resultLine;
        std::vector<float> energyCurve; // 0..1 per step of the song
        std::vector<std::pair<float, float>> changedFractions; // start, end as fractions of the song
        juce::String tooltip;
        bool original = false;
        std::vector<float> curve; // this version's density curve, may be empty
        std::vector<float> reference; // the reference curve, may be empty
        float differenceScale = 0.0f; // set by scaleDifferences
    };

    static constexpr int kCells = 48;

    /** A curve's value at one of the 48 cells (truncating; 0 for an empty curve). */
    [[nodiscard]] static float cellValue (const std::vector<float>& curve, int cell);
    /** This version's curve minus the reference at a cell; 0 for the original or a missing curve. */
    [[nodiscard]] static float cellDifference (const Data& data, int cell);
    /** Whether a card draws the difference chart: not the original, both curves present. */
    [[nodiscard]] static bool isDifferenceMode (const Data& data);
    /** Gives every card in difference mode the largest |difference| of all of them; others 0. */
    static void scaleDifferences (std::vector<Data>& cards);
};
