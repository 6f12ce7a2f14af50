// Which cards of a rebuilt version shelf differ from the shelf before, so only those are redrawn.
// A free function without state; any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct KesVersionSignature
{
    /** One card of a shelf as the window sees it. */
    struct Card
    {
        bool original = false; // not compared
        juce::String kind;
        juce::String key;      // the card's recipe as text
    };

    /** One flag per card of after: false when before has a card at the same index with equal kind
        and key, true otherwise. */
    [[nodiscard]] static std::vector<bool> changed (const std::vector<Card>& before, const std::vector<Card>& after);
};
