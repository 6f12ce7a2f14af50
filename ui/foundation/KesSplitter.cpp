/*
 * Turns pointer movement into a panel width and hands it to the owner's callbacks; it never
 * changes currentWidth itself. mouseDown records the start, mouseDrag derives each width from it,
 * and mouseUp commits the last one.
 */
#include "ui/foundation/KesSplitter.h"

#include "ui/foundation/KestrovaLookAndFeel.h"

KesSplitter::KesSplitter()
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    setRepaintsOnMouseActivity (true); // the hover line comes and goes with the pointer
}

KesSplitter::~KesSplitter() = default;

int KesSplitter::limitedWidth (int w) const
{
    return clampWidth ? clampWidth (w) : w;
}

void KesSplitter::mouseDown (const juce::MouseEvent& e)
{
    // Screen coordinates stay valid when the handle itself moves along with the panel during the
    // drag.
    dragStartScreenX = e.getScreenX();
    dragStartWidth = currentWidth;
    lastWidth = currentWidth;
    repaint();
}

void KesSplitter::mouseDrag (const juce::MouseEvent& e)
{
    const auto moved = e.getScreenX() - dragStartScreenX;
    // From a width of 300, moving 20 to the left gives 280, or 320 when reversed, before the
    // limit.
    lastWidth = limitedWidth (dragStartWidth + (dragReversed ? -moved : moved));
    if (onDrag)
        onDrag (lastWidth);
}

void KesSplitter::mouseUp (const juce::MouseEvent& e)
{
    repaint();
    // The second release of a double-click is skipped, so it cannot compete with the default
    // width.
    if (e.getNumberOfClicks() == 1 && onCommit)
        onCommit (lastWidth > 0 ? lastWidth : currentWidth);
}

void KesSplitter::mouseDoubleClick (const juce::MouseEvent&)
{
    if (defaultWidth && onCommit)
        onCommit (limitedWidth (defaultWidth()));
}

void KesSplitter::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheelTarget != nullptr)
        wheelTarget->useMouseWheelMoveIfNeeded (e.getEventRelativeTo (wheelTarget), wheel);
    else if (onWheel)
        onWheel (e, wheel);
}

void KesSplitter::paint (juce::Graphics& g)
{
    if (! isMouseOverOrDragging())
        return;
    g.setColour (juce::Colour (kesPalette::line).withAlpha (0.8f));
    g.fillRect (3, 0, 1, getHeight());
}
