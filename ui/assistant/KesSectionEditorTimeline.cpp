/*
 * Converts between bars and pixels and controls which bars are visible. Every conversion rests on
 * the same three values: the picture area, the first visible bar, which may be fractional, and the
 * number of visible bars. Painting and hit tests both use these functions, so a change to one
 * direction needs the matching change in the other. The two zoom functions keep the range inside
 * the song, then refresh ruler, label and picture.
 */
#include "ui/assistant/KesSectionEditor.h"

#include <cmath>

namespace
{
// The single-precision value taken to the nearest integer, halves to even.
int nearest (double v)
{
    return static_cast<int> (std::nearbyint (static_cast<float> (v)));
}
} // namespace

int KesSectionEditor::xOfBar (int bar) const
{
    const auto p = pictureArea();
    if (totalBars < 1 || axis.visibleBars < 1)
        return p.getX();
    // With 800 pixels, a first bar of 1 and 16 visible bars, bar 5 lies 200 pixels in, and barAtX
    // turns 200 back into 5. The result is not clipped, so a bar outside the view gives an x
    // outside the picture.
    return p.getX() + nearest (p.getWidth() * (bar - axis.firstBar) / axis.visibleBars);
}

int KesSectionEditor::xOfFractionalBar (double bar) const
{
    const auto p = pictureArea();
    if (totalBars <= 0 || p.getWidth() <= 0 || axis.visibleBars < 1)
        return p.getX();
    const double b = juce::jlimit (1.0, totalBars + 1.0, bar);
    // The end of the song falls exactly on the right edge, one pixel outside the picture, so x is
    // held at the last pixel inside.
    return std::min (p.getX() + nearest (p.getWidth() * (b - axis.firstBar) / axis.visibleBars), p.getRight() - 1);
}

int KesSectionEditor::barAtX (int x) const
{
    const auto p = pictureArea();
    if (totalBars < 1 || p.getWidth() < 1)
        return 1;
    return juce::jlimit (1, totalBars, static_cast<int> (std::floor (axis.visibleBars * static_cast<double> (x - p.getX()) / p.getWidth() + axis.firstBar)));
}

double KesSectionEditor::fractionalBarAtX (int x) const
{
    const auto p = pictureArea();
    if (totalBars <= 0 || p.getWidth() <= 0)
        return 1.0;
    return juce::jlimit (1.0, totalBars + 1.0, axis.visibleBars * static_cast<double> (x - p.getX()) / p.getWidth() + axis.firstBar);
}

juce::Rectangle<int> KesSectionEditor::columnArea (int column) const
{
    const auto p = pictureArea();
    const int n = static_cast<int> (columns.size());
    if (n <= 0 || column < 0 || column >= n || totalBars <= 0 || axis.visibleBars < 1 || p.isEmpty())
        return {};
    const double w = p.getWidth();
    // A column's right edge uses the same formula as the left edge of the next, so rounding leaves
    // no gaps between them.
    const int left = nearest ((column * static_cast<double> (totalBars) / n + 1.0 - axis.firstBar) / axis.visibleBars * w);
    const int right = nearest (((column + 1) * static_cast<double> (totalBars) / n + 1.0 - axis.firstBar) / axis.visibleBars * w);
    if (right <= 0 || left >= p.getWidth())
        return {};
    const int l = std::max (left, 0);
    const int r = std::min (right, p.getWidth());
    // A column narrower than a pixel can round to no width; it still gets one pixel so that it
    // does not vanish.
    if (r - l < 1)
        return { p.getX() + std::min (left, p.getWidth() - 1), p.getY(), 1, p.getHeight() };
    return { p.getX() + l, p.getY(), r - l, p.getHeight() };
}

int KesSectionEditor::sectionAt (int x) const
{
    return KesSectionRows::sectionOfBar (sections, barAtX (x));
}

int KesSectionEditor::boundaryAt (int x) const
{
    for (int i = 1; i < static_cast<int> (sections.size()); ++i)
        if (std::abs (x - xOfBar (sections[static_cast<size_t> (i)].startBar)) <= kBoundaryGrabPx)
            return i;
    return -1;
}

void KesSectionEditor::setViewRange (double visibleBars, double firstBar)
{
    const int maxVisible = std::max (2, totalBars);
    const int v = juce::jlimit (2, maxVisible, static_cast<int> (std::lround (visibleBars)));
    // The last possible start still fills the view: 100 bars with 20 visible allow 81 at most.
    const double first = juce::jlimit (1.0, std::max (1.0, static_cast<double> (totalBars - v + 1)), firstBar);
    axis.visibleBars = v;
    axis.firstBar = first;
    updateRuler();
    updateZoomLabel();
    repaint();
}

void KesSectionEditor::setVisibleBars (int visibleBars)
{
    const int v = juce::jlimit (2, std::max (2, totalBars), visibleBars);
    const int old = axis.visibleBars;
    if (v == old)
        return;
    const double first = axis.firstBar;
    const bool playheadShown = first <= playheadBar && playheadBar < first + old;
    // Zooms around the playhead if it is in view, otherwise around the middle, and keeps that
    // point at the same fraction of the width. Going from 40 to 20 visible bars at first bar 1
    // gives anchor 21, fraction 0.5 and a new start of 11.
    const double anchor = playheadShown ? playheadBar : first + old / 2.0;
    const double frac = juce::jlimit (0.0, 1.0, (anchor - first) / old);
    const long long start = std::lround (anchor - v * frac);
    axis.visibleBars = v;
    axis.firstBar = start <= 0 ? 1.0 : static_cast<double> (std::min<long long> (start, std::max (totalBars + 1 - v, 1)));
    updateRuler();
    updateZoomLabel();
    repaint();
}
