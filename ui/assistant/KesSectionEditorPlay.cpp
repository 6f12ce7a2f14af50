/*
 * Moves the playhead and delays seeks. A seek is armed, waits on the timer, then moves the
 * playhead and calls the callback once; arming again replaces the bar and restarts the wait.
 */
#include "ui/assistant/KesSectionEditor.h"

void KesSectionEditor::setPlayheadBar (double bar)
{
    // Zero hides the playhead; the upper limit is the end of the last bar.
    const double p = juce::jlimit (0.0, static_cast<double> (std::max (2, totalBars + 1)), bar);
    const int oldX = xOfFractionalBar (playheadBar);
    const bool oldShown = playheadBar > 0.0;
    playheadBar = p;
    ruler.setPlayheadBar (p);
    const int newX = xOfFractionalBar (p);
    if (oldX == newX && oldShown == (p > 0.0))
        return;
    // Only the strip between the old and the new line, over the ruler and the picture.
    const auto picture = pictureArea();
    const int top = rulerArea().getY();
    const int bottom = picture.getHeight() > 0 ? picture.getBottom() : rulerArea().getBottom();
    // The margins cover the playhead's head, which reaches 4 pixels to either side.
    repaint (std::min (oldX, newX) - 5, top, std::abs (newX - oldX) + 11, bottom - top);
}

void KesSectionEditor::armSeek (double bar)
{
    pendingSeekBar = bar;
    seekWaitedMs = 0;
    startTimer (kSeekTickMs);
}

void KesSectionEditor::forgetSeek()
{
    pendingSeekBar = -1.0;
    seekWaitedMs = 0;
    stopTimer();
}

void KesSectionEditor::timerCallback()
{
    if (pendingSeekBar < 0.0)
    {
        stopTimer();
        return;
    }
    const bool due = seekWaitedMs >= kSeekFireAfterMs;
    seekWaitedMs += kSeekTickMs;
    if (! due)
        return;
    // Copied first, because forgetSeek resets the pending bar to -1.
    const double bar = pendingSeekBar;
    forgetSeek();
    setPlayheadBar (bar);
    if (onSeekToBar)
        onSeekToBar (bar);
}
