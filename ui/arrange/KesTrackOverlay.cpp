/*
 * Paints a transparent layer in a fixed order: faint grid, brighter ticks, hatched bands for
 * changed bars and last the marked band with its two edges. Bars become pixels through the current
 * axis and the component width, so both must be set before anything shows. The setters compare new
 * data with what is stored and ask for a repaint when it differs, and painting reads that stored
 * state.
 */
#include "ui/arrange/KesTrackOverlay.h"

#include <cmath>

namespace
{
constexpr int kGridUntilBars = 65; // from this many visible bars: no grid, only ticks
constexpr int kBeatsUntilBars = 17; // below this, one line per beat
constexpr float kTickAlpha = 0.1f;
constexpr float kGridAlpha = 0.1f * 0.45f;
constexpr int kHatchStep = 7;
const juce::Colour kChanged{ 0xffff8c00 };
const juce::Colour kMark{ 0xffecd23c };
} // namespace

KesTrackOverlay::KesTrackOverlay()
{
    setInterceptsMouseClicks (false, false);
}

KesTrackOverlay::~KesTrackOverlay() = default;

int KesTrackOverlay::xOf (double bar) const
{
    // With no visible bars every position is 0, so bands collapse to zero width and are skipped.
    return axis.visibleBars < 1 ? 0 : axis.xForBar (bar, getWidth());
}

void KesTrackOverlay::setAxis (const KesTimeAxis& next)
{
    if (axis.sameAs (next))
        return;
    axis = next;
    repaint();
}

juce::Rectangle<int> KesTrackOverlay::markArea() const
{
    // Equal or reversed bounds mean no mark, which is also the initial state 0, 0.
    if (markStart >= markEnd)
        return {};
    // Clamping both edges makes a range that is wholly out of view end with x0 == x1, hence empty.
    const int x0 = juce::jlimit (0, getWidth(), xOf (markStart));
    const int x1 = juce::jlimit (0, getWidth(), xOf (markEnd));
    if (x1 <= x0)
        return {};
    return { x0, 0, x1 - x0, getHeight() };
}

void KesTrackOverlay::setMarkedRange (int startBar, int endBar)
{
    if (startBar == markStart && endBar == markEnd)
        return;
    // The old band must be measured before the fields change, or its pixels would stay on screen.
    const auto before = markArea();
    markStart = startBar;
    markEnd = endBar;
    const auto after = markArea();
    if (! before.isEmpty() || ! after.isEmpty())
        repaint (before.isEmpty() ? after : (after.isEmpty() ? before : before.getUnion (after)));
}

void KesTrackOverlay::setChangedBars (std::vector<juce::Range<int>> ranges)
{
    if (ranges == changed)
        return;
    changed = std::move (ranges);
    repaint();
}

void KesTrackOverlay::setSectionStarts (std::vector<int> starts)
{
    if (starts == sectionStarts)
        return;
    sectionStarts = std::move (starts);
    repaint();
}

void KesTrackOverlay::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const double first = axis.firstBar;
    const double end = std::ceil (first + axis.visibleBars);

    if (axis.visibleBars < kGridUntilBars && axis.visibleBars > 0)
    {
        const double step = axis.visibleBars < kBeatsUntilBars ? 0.25 : 1.0;
        g.setColour (juce::Colours::white.withAlpha (kGridAlpha));
        // Starts at the first multiple of step at or after the left edge: first 2.1 with step 0.25
        // gives 2.25. Both steps are exact in binary, so repeated adding does not drift.
        for (double grid = std::ceil (first / step) * step; grid < end; grid += step)
        {
            if (grid <= first)
                continue;
            if (const int x = xOf (grid); x > 0 && x < w)
                g.fillRect (x, 0, 1, h);
        }
    }

    g.setColour (juce::Colours::white.withAlpha (kTickAlpha));
    for (const int bar : axis.tickBars (w, sectionStarts))
        if (bar > first)
            if (const int x = xOf (bar); x > 0 && x < w)
                g.fillRect (x, 0, 1, h);

    for (const auto& range : changed)
    {
        const int x0 = juce::jlimit (0, w, xOf (range.getStart()));
        const int x1 = juce::jlimit (0, w, xOf (range.getEnd()));
        if (x0 >= x1)
            continue;
        // Restores the clip after each range; otherwise the next band would be cut down to this
        // one.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (x0, 0, x1 - x0, h);
        g.setColour (kChanged.withAlpha (0.22f));
        // the area is as tall as all rows: draw each hatch line only where it crosses the band and
        // the viewport shows it (the line runs from (x, h) to (x + h, 0): at height y it lies at x + h - y)
        const auto clip = g.getClipBounds();
        // Starts h to the left because a line leans right by h on its way up. With x0 100, x1 150
        // and h 60, the line at x 96 is drawn from (99, 57) to (151, 5), one pixel past each side.
        for (int x = x0 - h; x < x1; x += kHatchStep)
        {
            const int top = std::max ({ 0, clip.getY() - 1, x + h - x1 - 1 });
            const int bottom = std::min ({ h, clip.getBottom() + 1, x + h - x0 + 1 });
            if (top >= bottom)
                continue;
            g.drawLine (static_cast<float> (x + h - bottom), static_cast<float> (bottom), static_cast<float> (x + h - top), static_cast<float> (top), 1.0f);
        }
    }

    if (const auto mark = markArea(); ! mark.isEmpty())
    {
        g.setColour (kMark.withAlpha (0.11f));
        g.fillRect (mark);
        g.setColour (kMark);
        g.fillRect (mark.getX(), 0, 1, h);
        // The right edge is the last pixel inside the band, so it stays within the area
        // setMarkedRange repaints.
        g.fillRect (mark.getRight() - 1, 0, 1, h);
    }
}
