// A count with its noun in the interface language ("1 section", "3 sections"). Message thread.
#pragma once

#include <juce_core/juce_core.h>

/** n, a blank, then the translated singular word when n is exactly 1, else the translated plural word. */
[[nodiscard]] juce::String kesCount (int n, const juce::String& singular, const juce::String& plural);
