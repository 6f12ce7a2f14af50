// The layer over the track lanes: beat and bar grid, bar ticks, the bars a version changed and the
// marked finding range. Message thread; owned by the track area, it lets every click through.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KesTrackOverlay : public juce::Component
{
public:
    KesTrackOverlay();
    ~KesTrackOverlay() override;

    void setAxis (const KesTimeAxis& axis);
    /** The bars [start, end) to mark; repaints only the old and the new band. */
    void setMarkedRange (int startBar, int endBar);
    void setChangedBars (std::vector<juce::Range<int>> ranges);
    void setSectionStarts (std::vector<int> starts);

    [[nodiscard]] const KesTimeAxis& getAxis() const { return axis; }
    /** The bar ranges hatched as changed (start, end exclusive). */
    [[nodiscard]] const std::vector<juce::Range<int>>& getChangedBars() const { return changed; }
    /** The marked band in local pixels, empty when nothing is marked or it is out of view. */
    [[nodiscard]] juce::Rectangle<int> markArea() const;

    void paint (juce::Graphics& g) override;

private:
    [[nodiscard]] int xOf (double bar) const;

    KesTimeAxis axis;
    int markStart = 0;
    int markEnd = 0;
    std::vector<juce::Range<int>> changed;
    std::vector<int> sectionStarts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTrackOverlay)
};
