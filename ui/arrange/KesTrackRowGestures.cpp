// The track row's pointer handling: badges, sweep handles, seeking, the reorder drag and the
// external drag of the track's file.
#include "ui/arrange/KesTrackRow.h"

#include <cmath>

namespace
{
constexpr int kSweepThresholdPx = 3;
constexpr int kReorderThresholdPx = 4;
constexpr int kExternalThresholdPx = 5;
constexpr int kDelayedSeekMs = 250;
constexpr double kResetPosition = 0.25;
constexpr double kResetPeak = 1.0;
} // namespace

// The first match wins: badge, reorder grip, file grip, then sweep handle. With no match, the
// empty tip and normal cursor clear what an earlier position set.
void KesTrackRow::updateTooltipAt (juce::Point<int> p)
{
    juce::String tip;
    auto pointer = juce::MouseCursor::NormalCursor;
    bool onBadge = false;
    for (const auto& box : touchedBadgeBoxes())
        if (box.bounds.contains (p))
        {
            tip = box.on ? juce::translate ("Switch this effect off") : juce::translate ("Switch this effect on");
            pointer = juce::MouseCursor::PointingHandCursor;
            onBadge = true;
            break;
        }
    if (! onBadge)
    {
        if (orderGripArea().contains (p))
            tip = juce::translate ("Drag to reorder");
        else if (handleArea().contains (p))
            tip = dragFileExists() ? juce::translate ("Drag: put this track into your DAW")
                                   : juce::translate ("This grip needs a source audio file before it can be dragged");
        else if (sweepHandleAt (p) >= 0)
            pointer = juce::MouseCursor::DraggingHandCursor;
    }
    setTooltip (tip);
    setMouseCursor (pointer);
    repaint (handleArea());
    repaint (orderGripArea());
}

void KesTrackRow::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    updateTooltipAt (e.getPosition());
}

void KesTrackRow::mouseMove (const juce::MouseEvent& e)
{
    updateTooltipAt (e.getPosition());
}

void KesTrackRow::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint (handleArea());
    repaint (orderGripArea());
}

void KesTrackRow::mouseDown (const juce::MouseEvent& e)
{
    // A press with any button makes a delayed seek from an earlier click stale, since the callback
    // in mouseUp compares this counter.
    ++clickCounter;
    reorderArmed = false;
    reorderStarted = false;
    gripArmed = e.mods.isLeftButtonDown() && handleArea().contains (e.getPosition());
    externalDragStarted = false;
    externalGesture = false;
    renderRequested = false;
    sweepTouch = -1;
    sweepMoved = false;
    if (! e.mods.isLeftButtonDown())
        return;

    const auto p = e.getPosition();
    // Tested in order of priority: the grips, badges and sweep handles take the press, and only
    // what is left over seeks.
    if (orderGripArea().contains (p))
    {
        reorderArmed = true;
        return;
    }
    if (handleArea().contains (p))
        return;

    const auto boxes = touchedBadgeBoxes();
    for (const auto& box : boxes)
        if (box.bounds.contains (p))
        {
            // Passes the state wanted, the opposite of the badge's; the row's own touches stay
            // unchanged here.
            if (onEffectToggled)
                onEffectToggled (box.key, name, ! box.on);
            return;
        }

    if (const int touch = sweepHandleAt (p); touch >= 0)
    {
        const auto& t = touches[static_cast<std::size_t> (touch)];
        sweepTouch = touch;
        // The press values are kept because mouseDrag computes each step from them and not from
        // the previous step, so clamping at a limit does not shift the rest of the drag.
        sweepPress = p;
        sweepStartPosition = t.position;
        sweepStartPeak = t.peak;
        const float largest = t.envelope.empty() ? 0.0f : std::max (0.0f, *std::max_element (t.envelope.begin(), t.envelope.end()));
        // Keeps the envelope's proportion to the peak for reshapeSweep: a largest value of 0.6 at
        // peak 0.8 gives 0.75. A peak of 0 cannot be divided by and takes 1.
        sweepRatio = t.peak > 0.0 ? largest / t.peak : 1.0;
        const auto handle = sweepHandleFor (t, { headWidth, 0, std::max (getWidth() - headWidth, 0), getHeight() }, axis);
        sweepEnvelopeWidth = handle.valid ? handle.envelopeWidthPx : 0;
        return;
    }

    const auto lane = laneArea();
    // For 8 visible bars from bar 1 in a 400 px lane, a press 100 px into it seeks to 1 + 8 * 100
    // / 400, which is bar 3.
    if (p.x >= headWidth && lane.getWidth() > 0 && onSeekToBar)
        onSeekToBar (axis.firstBar + axis.visibleBars * static_cast<double> (p.x - headWidth) / lane.getWidth());
}

void KesTrackRow::mouseDrag (const juce::MouseEvent& e)
{
    const int distance = std::max (std::abs (e.getDistanceFromDragStartX()), std::abs (e.getDistanceFromDragStartY()));
    // The index was taken at the press; the size check keeps it in range if touches has shrunk
    // during the gesture.
    if (sweepTouch >= 0 && static_cast<std::size_t> (sweepTouch) < touches.size())
    {
        if (! sweepMoved && distance < kSweepThresholdPx)
            return;
        // Once past the threshold the drag stays live, even back within 3 px, and mouseUp reports
        // an edit instead of scheduling a seek.
        sweepMoved = true;
        auto& t = touches[static_cast<std::size_t> (sweepTouch)];
        t.position = sweepPeakAfterDrag (sweepStartPosition, e.getPosition().x - sweepPress.x, sweepEnvelopeWidth);
        t.peak = sweepHeightAfterDrag (sweepStartPeak, e.getPosition().y - sweepPress.y, getHeight());
        reshapeSweep (t, sweepRatio);
        repaint();
        return;
    }

    if (gripArmed && ! reorderArmed)
    {
        if (static_cast<int> (std::ceil (e.getDistanceFromDragStart())) < kExternalThresholdPx)
            return;
        externalGesture = true;
        // Without a ready file the drag only asks for a render, once per press; the external drag
        // can begin on a later move of the same gesture if dragFileReady is set by then.
        if (renderRequired && ! dragFileReady)
        {
            if (! renderRequested)
            {
                renderRequested = true;
                if (onRenderRequested)
                    onRenderRequested();
            }
            return;
        }
        auto file = dragFile;
        if (! file.existsAsFile() && externalDragFileProvider)
            file = externalDragFileProvider();
        if (! file.existsAsFile() || externalDragStarted)
            return;
        // Set before the call, so that a drag event arriving while it runs cannot start a second
        // one. The false argument tells the receiver that it may not move the file.
        externalDragStarted = true;
        juce::Logger::writeToLog ("User | external track drag starting");
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
        return;
    }

    if (reorderArmed && onReorderMoved)
    {
        if (! reorderStarted)
        {
            if (distance < kReorderThresholdPx)
                return;
            reorderStarted = true;
            if (onReorderStarted)
                onReorderStarted();
        }
        // The event's y is relative to this row; adding getY() gives the position in the parent.
        onReorderMoved (e.getPosition().y + getY());
    }
}

void KesTrackRow::mouseUp (const juce::MouseEvent& e)
{
    if (sweepTouch >= 0)
    {
        const int touch = sweepTouch;
        sweepTouch = -1;
        if (static_cast<std::size_t> (touch) >= touches.size())
            return;
        if (sweepMoved)
        {
            sweepMoved = false;
            // The drag changed only the row's own touches; the final position and peak are
            // reported once, here.
            const auto& t = touches[static_cast<std::size_t> (touch)];
            if (onSweepEdited)
                onSweepEdited (t.sweepNumber, t.position, t.peak);
            return;
        }
        // a plain click on a handle seeks a little later, unless a second click follows
        const int laneWidth = getWidth() - headWidth;
        const double bar = laneWidth > 0 ? axis.firstBar + axis.visibleBars * static_cast<double> (e.getMouseDownX() - headWidth) / laneWidth : axis.firstBar;
        // The row may be deleted within the 250 ms, so the callback holds a weak reference and
        // does nothing if the row is gone.
        juce::WeakReference<KesTrackRow> safe (this);
        const int clicks = clickCounter;
        juce::Timer::callAfterDelay (kDelayedSeekMs, [safe, clicks, bar]
                                     {
            auto* row = safe.get();
            if (row != nullptr && row->clickCounter == clicks && row->onSeekToBar)
                row->onSeekToBar (bar); });
        return;
    }

    const bool wasGrip = gripArmed;
    gripArmed = false;
    // A click on the file grip without a drag also asks for the render, unless this press has
    // already done so.
    if (wasGrip && ! externalGesture && renderRequired && ! dragFileReady && ! renderRequested)
    {
        renderRequested = true;
        if (onRenderRequested)
            onRenderRequested();
    }
    externalGesture = false;
    externalDragStarted = false;
    if (reorderStarted && onReorderEnded)
        onReorderEnded();
    reorderStarted = false;
    reorderArmed = false;
}

void KesTrackRow::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Cancels the seek that the second release has just scheduled.
    ++clickCounter;
    // the framework sends the double click after the second release: the press that began it
    // found the handle again, so the touch is known from the second press
    const int touch = sweepTouch >= 0 ? sweepTouch : sweepHandleAt (e.getMouseDownPosition());
    sweepTouch = -1;
    sweepMoved = false;
    if (touch < 0 || static_cast<std::size_t> (touch) >= touches.size())
        return;
    if (onSweepEdited)
        onSweepEdited (touches[static_cast<std::size_t> (touch)].sweepNumber, kResetPosition, kResetPeak);
}
