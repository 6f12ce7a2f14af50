/*
 * Draws a thumb for the visible bars and turns presses and drags into requests through onScroll.
 * It does not move firstBar itself: the thumb follows only when setRange is called with the new
 * value.
 */
#include "ui/arrange/KesTimelineScrollBar.h"

namespace
{
const juce::Colour kTrack{ 0xff121417 };
const juce::Colour kThumb{ 0xffff8c00 };
} // namespace

KesTimelineScrollBar::KesTimelineScrollBar() = default;

void KesTimelineScrollBar::setRange (int total, int visible, double first)
{
    // A total of at least 1 and visible within 1 .. total are what the painting and mouse code
    // rely on; first is stored as given.
    totalBars = total >= 2 ? total : 1;
    visibleBars = visible <= 0 ? 1 : std::min (totalBars, visible);
    firstBar = first;
    repaint();
}

juce::Rectangle<float> KesTimelineScrollBar::thumbFor (float width, float height, int total, int visible, double first)
{
    const auto bars = static_cast<double> (std::max (total, 1));
    const auto left = static_cast<float> (width * (first - 1.0) / bars);
    const auto right = static_cast<float> (width * (visible + first - 1.0) / bars);
    // For 800 px, 128 bars and 32 visible from bar 33, the thumb spans 200 to 400. Widening a
    // short thumb to the bar's height can push it past the right end, so it is moved back inside.
    return juce::Rectangle<float> (left, 0.0f, std::max (right - left, height), height)
        .constrainedWithin ({ 0.0f, 0.0f, width, height });
}

juce::Rectangle<float> KesTimelineScrollBar::thumbBounds() const
{
    return thumbFor (static_cast<float> (getWidth()), static_cast<float> (getHeight()), totalBars, visibleBars, firstBar);
}

void KesTimelineScrollBar::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const float radius = area.getHeight() * 0.5f;
    g.setColour (kTrack);
    g.fillRoundedRectangle (area, radius);
    if (visibleBars < totalBars)
    {
        g.setColour (kThumb);
        g.fillRoundedRectangle (thumbBounds(), radius);
    }
}

void KesTimelineScrollBar::mouseDown (const juce::MouseEvent& e)
{
    // Everything is visible, so no thumb is drawn and there is nothing to scroll.
    if (visibleBars >= totalBars)
        return;
    const auto thumb = thumbBounds();
    if (thumb.contains (e.position))
    {
        dragging = true;
        dragStartX = e.x;
        dragStartFirstBar = firstBar;
        return;
    }
    dragging = false;
    if (onScroll)
        onScroll (e.position.x < thumb.getX() ? firstBar - visibleBars : firstBar + visibleBars);
}

void KesTimelineScrollBar::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || getWidth() < 1 || ! onScroll)
        return;
    // Measured from the values at the press, not from the current firstBar, so setRange calls
    // during the drag do not add up. 50 px on an 800 px bar over 128 bars moves by 8 bars.
    onScroll (dragStartFirstBar + static_cast<double> (totalBars) * (e.x - dragStartX) / getWidth());
}
