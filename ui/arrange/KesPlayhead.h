// The two-pixel playback line laid over a timeline strip; moving it repaints only the old and the
// new line. Message thread; its owner gives it exactly the bounds of its timeline area.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KesPlayhead : public juce::Component
{
public:
    KesPlayhead();

    void setAxis (const KesTimeAxis& axis);
    /** Moves the line to a fractional 1-based bar; repaints only the two line rectangles. */
    void setPositionBar (double bar);
    [[nodiscard]] double getPositionBar() const { return positionBar; }

    [[nodiscard]] juce::Rectangle<int> lineBounds() const;
    [[nodiscard]] juce::Rectangle<int> lineBoundsFor (double bar) const;
    /** What a move from oldBar to newBar repaints: their union when they touch, else each that exists. */
    [[nodiscard]] juce::RectangleList<int> repaintRegionFor (double oldBar, double newBar) const;

    /** The line of a bar in an area of width x height under an axis; empty when not in view. */
    [[nodiscard]] static juce::Rectangle<int> lineFor (const KesTimeAxis& axis, int width, int height, double bar);
    /** The rectangles to repaint when a line moves from one rectangle to another. */
    [[nodiscard]] static juce::RectangleList<int> regionFor (juce::Rectangle<int> oldLine, juce::Rectangle<int> newLine);

    void paint (juce::Graphics& g) override;

private:
    KesTimeAxis axis;
    double positionBar = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesPlayhead)
};
