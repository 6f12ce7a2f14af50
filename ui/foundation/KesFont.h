// The one maker of fonts for the interface: the default sans-serif typeface at a size in points.
// Message thread (fonts are cheap values; the typeface is the framework's cached default).
#pragma once

#include <juce_graphics/juce_graphics.h>

/** The default sans-serif font at `points` points (not the framework's ascent-plus-descent height),
    with the framework's style flags (0 plain, 1 bold). */
[[nodiscard]] juce::Font kesFont (float points, int styleFlags);
