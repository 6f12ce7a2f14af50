// The thin strip under the section ruler that shows, while differences are shown, how many
// additions (green, up) and removals (red, down) the shown version makes per bar, all bars on one
// scale. Message thread; owned by the arrange view, which feeds the window's counts.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KesDeltaStrip : public juce::Component
{
public:
    KesDeltaStrip();
    ~KesDeltaStrip() override;

    void setAxis (const KesTimeAxis& axis);
    /** Counts per bar (index 0 is bar 1); a maximum below 2 scales by 1. */
    void setCounts (std::vector<int> added, std::vector<int> removed, int maximum);
    /** The head's width, clamped to 0..640. */
    void setHeadWidth (int width);

    [[nodiscard]] bool hasCounts() const { return ! addedCounts.empty() || ! removedCounts.empty(); }
    [[nodiscard]] int getHeadWidth() const { return headWidth; }
    [[nodiscard]] int getScaleMax() const { return scaleMax; }
    [[nodiscard]] const std::vector<int>& getAddedCounts() const noexcept { return addedCounts; }
    [[nodiscard]] const std::vector<int>& getRemovedCounts() const noexcept { return removedCounts; }

    /** The columns [x0, x1) of bar index i (bar i + 1) in a well from h0 to width; empty when out of view. */
    [[nodiscard]] static juce::Range<int> columnOf (const KesTimeAxis& axis, int h0, int width, int index);
    /** The height of a count's bar: count / scaleMax of half the strip, at least 1 px; 0 for no count. */
    [[nodiscard]] static int barHeightFor (int count, int scaleMax, int halfHeight);

    void paint (juce::Graphics& g) override;

private:
    KesTimeAxis axis;
    std::vector<int> addedCounts;
    std::vector<int> removedCounts;
    int scaleMax = 1;
    int headWidth = 340;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesDeltaStrip)
};
