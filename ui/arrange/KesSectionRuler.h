// The section ruler of the arrange screen: the song's sections as boxes over the shared time axis,
// the tick ruler, one finding dot per section that needs a look, and the boundary drag.
// Message thread. The records are built by the presentation bridge and the arrange view.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class KesSectionRuler
{
public:
    struct Section
    {
        juce::String label;
        int startBar = 1; // 1-based
        int endBar = 1; // exclusive
    };

    struct FindingMarker
    {
        juce::String text; // tooltip
        int startBar = 1;
        int endBar = 2; // exclusive
        int findingIndex = -1; // in the arrange view's finding list
        int level = 1; // 0 bad, 1 warn, 2 good
    };

    struct FindingDot
    {
        juce::Rectangle<int> area;
        juce::String text;
        juce::Colour colour;
        int level = 1;
        int findingIndex = -1;
        int sectionIndex = -1;
        bool selected = false;
    };

    /** Where the ruler's pure geometry is computed: its size, head width and axis. */
    struct Frame
    {
        int width = 0;
        int height = 0;
        int headWidth = 340;
        KesTimeAxis axis;

        [[nodiscard]] int contentWidth() const { return std::max (width - headWidth, 0); }
        [[nodiscard]] int xOf (double bar) const { return axis.xForBar (bar, contentWidth()); }
        /** Local bounds without the head and the bottom pixel row. */
        [[nodiscard]] juce::Rectangle<int> contentArea() const { return { headWidth, 0, contentWidth(), std::max (height - 1, 0) }; }
    };

    static constexpr int kBoxBandHeight = 26; // boxes end, and boundaries are grabbed, above this
    static constexpr int kDragThresholdPx = 3;

    /** Start bars sorted ascending, duplicates removed. */
    [[nodiscard]] static std::vector<int> startsOf (const std::vector<Section>& sections);
    /** First section holding a bar, -1 when none. */
    [[nodiscard]] static int sectionIndexIn (const std::vector<Section>& sections, double bar);
    /** A section's box (one pixel short of the next section), empty when it has no room. */
    [[nodiscard]] static juce::Rectangle<int> boxAreaIn (const Frame& frame, const Section& section);
    /** One dot per section overlapped by a warning or a problem shorter than the view. */
    [[nodiscard]] static std::vector<FindingDot> dotsFor (const Frame& frame, const std::vector<Section>& sections,
                                                          const std::vector<FindingMarker>& markers, int selectedFinding);
    /** The grabbable boundary (section index >= 1) nearest to a point in the box band, -1 when none. */
    [[nodiscard]] static int boundaryUnderIn (const Frame& frame, const std::vector<Section>& sections, juce::Point<int> p);

    struct BoundaryLimits
    {
        int previousStart = 1; // start of the section before the boundary
        int sectionEnd = 1; // end of the section after it
    };
    /** The start bar a boundary drag proposes at pointer x: rounded, snapped to the 4-bar grid from bar 1
        unless free, clamped so each neighbour keeps 4 bars; the current proposal when no bar fits. */
    [[nodiscard]] static int boundaryBarAt (const Frame& frame, int x, bool free, BoundaryLimits limits, int proposed);
    /** "LEFT | RIGHT": the bars left to the previous and the dragged section. */
    [[nodiscard]] static juce::String boundaryDragTextFor (BoundaryLimits limits, int proposed);
    /** The bar a click seeks to: the fractional bar under x, or the start of the section whose box was hit. */
    [[nodiscard]] static double seekBarAt (const Frame& frame, const std::vector<Section>& sections, juce::Point<int> p);
};
