// The thin strip under the section ruler that shows, while differences are shown, how many
// additions (green, up) and removals (red, down) the shown version makes per bar. Message thread.
// This part holds the strip's column and bar-height arithmetic.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_graphics/juce_graphics.h>

class KesDeltaStrip
{
public:
    /** The columns [x0, x1) of bar index i (bar i + 1) in a well from h0 to width; empty when out of view. */
    [[nodiscard]] static juce::Range<int> columnOf (const KesTimeAxis& axis, int h0, int width, int index);
    /** The height of a count's bar: count / scaleMax of half the strip, at least 1 px; 0 for no count. */
    [[nodiscard]] static int barHeightFor (int count, int scaleMax, int halfHeight);
};
