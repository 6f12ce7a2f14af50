/*
 * Turns a bar position and a time axis into a pixel rectangle and limits repaints to the pixels a
 * change affects. The setters compare the rectangles from before and after a change, and paint
 * derives the current one again from the stored axis and position. All of them go through lineFor,
 * so drawing and repainting agree on where the line is.
 */
#include "ui/arrange/KesPlayhead.h"

namespace
{
const juce::Colour kPlayback{ 0xffff8c00 };
constexpr int kLineWidth = 2;
} // namespace

KesPlayhead::KesPlayhead()
{
    // Clicks pass through to what lies under the line.
    setInterceptsMouseClicks (false, false);
}

juce::Rectangle<int> KesPlayhead::lineFor (const KesTimeAxis& axis, int width, int height, double bar)
{
    if (width < 1 || height < 1 || ! (axis.firstBar <= bar && bar < axis.firstBar + axis.visibleBars))
        return {};
    int x = axis.visibleBars < 1 ? 0 : KesTimeAxis::roundPixel (width * (bar - axis.firstBar) / axis.visibleBars);
    // With 8 bars in view from bar 1 over 800 px, bar 3 gives x 200; the clamp stops at 798, so
    // both pixels of the line stay inside.
    x = width < 3 ? 0 : juce::jlimit (0, width - kLineWidth, x);
    return { x, 0, kLineWidth, height };
}

juce::RectangleList<int> KesPlayhead::regionFor (juce::Rectangle<int> oldLine, juce::Rectangle<int> newLine)
{
    juce::RectangleList<int> region;
    if (! oldLine.isEmpty() && ! newLine.isEmpty())
    {
        // Adjacent lines count as touching: with the old line at x 100, a new one at 98 to 102
        // merges, while 97 or 103 stays separate.
        const bool touching = newLine.getX() <= oldLine.getRight() && newLine.getRight() > oldLine.getX() - 1;
        if (touching)
        {
            region.add (oldLine.getUnion (newLine));
            return region;
        }
    }
    if (! oldLine.isEmpty())
        region.add (oldLine);
    if (! newLine.isEmpty())
        region.add (newLine);
    return region;
}

juce::Rectangle<int> KesPlayhead::lineBoundsFor (double bar) const
{
    return lineFor (axis, getWidth(), getHeight(), bar);
}

juce::Rectangle<int> KesPlayhead::lineBounds() const
{
    return lineBoundsFor (positionBar);
}

juce::RectangleList<int> KesPlayhead::repaintRegionFor (double oldBar, double newBar) const
{
    return regionFor (lineBoundsFor (oldBar), lineBoundsFor (newBar));
}

void KesPlayhead::setPositionBar (double bar)
{
    if (KesTimeAxis::approximatelyEqual (bar, positionBar))
        return;
    const auto region = repaintRegionFor (positionBar, bar);
    positionBar = bar;
    for (const auto& r : region)
        repaint (r);
}

void KesPlayhead::setAxis (const KesTimeAxis& next)
{
    if (axis.sameAs (next))
        return;
    if (getWidth() < 1 || getHeight() < 1)
    {
        axis = next;
        repaint();
        return;
    }
    // Read before the axis changes, since the old line cannot be worked out afterwards.
    const auto before = lineBounds();
    axis = next;
    const auto after = lineBounds();
    if (! before.isEmpty() && ! after.isEmpty())
        repaint (before.getUnion (after));
    else if (! before.isEmpty())
        repaint (before);
    else if (! after.isEmpty())
        repaint (after);
}

void KesPlayhead::paint (juce::Graphics& g)
{
    const auto line = lineBounds();
    if (line.isEmpty())
        return;
    g.setColour (kPlayback);
    g.fillRect (line);
}
