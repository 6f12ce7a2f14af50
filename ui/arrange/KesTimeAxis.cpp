/*
 * Converts between bars and pixels for a visible range given by firstBar and visibleBars, and
 * derives tick bars, time labels and zoomed ranges from it. xForBar and barForX are inverses apart
 * from pixel rounding, and tickBars uses xForBar to space section ticks. Nothing here changes an
 * axis; a drag yields a new range for the caller to limit and apply.
 */
#include "ui/arrange/KesTimeAxis.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int kMinTickSpacingPx = 50;
constexpr int kSectionTicksFromBars = 65; // from this many visible bars, ticks follow section starts
} // namespace

bool KesTimeAxis::approximatelyEqual (double a, double b)
{
    const double diff = std::abs (a - b);
    // Covers values at or next to zero, where the relative bound below shrinks to almost nothing.
    if (diff <= std::numeric_limits<double>::min())
        return true;
    return diff <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}

int KesTimeAxis::roundPixel (double x)
{
    return static_cast<int> (std::lround (static_cast<float> (x)));
}

bool KesTimeAxis::sameAs (const KesTimeAxis& other) const
{
    return approximatelyEqual (firstBar, other.firstBar) && approximatelyEqual (secondsPerBar, other.secondsPerBar)
           && visibleBars == other.visibleBars;
}

int KesTimeAxis::xForBar (double bar, int widthPx) const
{
    if (visibleBars <= 0)
        return 0;
    // With firstBar 1, 128 visible bars and 1280 px, bar 65 lies at 64 / 128 * 1280 = 640.
    return roundPixel ((bar - firstBar) / visibleBars * widthPx);
}

double KesTimeAxis::barForX (double x, int widthPx) const
{
    if (widthPx <= 0)
        return firstBar;
    return firstBar + visibleBars * x / widthPx;
}

std::vector<int> KesTimeAxis::tickBars (int widthPx, const std::vector<int>& sectionStarts) const
{
    int step = visibleBars <= 32 ? 4 : (visibleBars <= 64 ? 8 : 16);
    // Doubles the step until ticks are 50 px apart or the step exceeds half the view. 128 bars in
    // 300 px start at 16 bars (37.5 px) and end at 32 (75 px).
    if (widthPx > 0 && visibleBars > 0)
        while (step <= visibleBars / 2 && static_cast<double> (step) / visibleBars * widthPx < kMinTickSpacingPx)
            step *= 2;

    // Exclusive end: a range from 1 over 128 bars stops before 129, which would sit on the right
    // edge.
    const double end = std::ceil (firstBar + visibleBars);

    if (visibleBars >= kSectionTicksFromBars && widthPx > 0 && ! sectionStarts.empty())
    {
        std::vector<int> kept;
        int lastX = 0;
        for (const int s : sectionStarts)
        {
            if (s < firstBar || s >= firstBar + visibleBars)
                continue;
            const int x = xForBar (s, widthPx);
            // The gap is measured from the last kept start only, which is why the starts must
            // ascend. With no start in view, the regular ticks below are used.
            if (kept.empty() || x - lastX >= kMinTickSpacingPx)
            {
                kept.push_back (s);
                lastX = x;
            }
        }
        if (! kept.empty())
            return kept;
    }

    std::vector<int> ticks;
    const double from = std::ceil (firstBar);
    // smallest k * step + 1 (k >= 0) not below ceil (firstBar)
    int bar = 1;
    // For firstBar 10.5 and step 4, from is 11 and the first tick is ceil (10 / 4) * 4 + 1 = 13.
    if (from > 1.0)
        bar = static_cast<int> (std::ceil ((from - 1.0) / step)) * step + 1;
    for (; bar < end; bar += step)
        ticks.push_back (bar);
    return ticks;
}

juce::String KesTimeAxis::timeLabelForBar (double bar) const
{
    // At 1.92 seconds per bar, bar 33 starts at 61.44 s and reads "1:01".
    const auto seconds = std::max (0L, std::lround ((bar - 1.0) * secondsPerBar));
    return juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

KesZoomRange KesZoomRange::dragged (const KesTimeAxis& atPress, int widthPx, double anchorX, int dx, int dy, double pixelsPerDoubling)
{
    KesZoomRange range;
    range.visibleBars = static_cast<int> (std::lround (std::pow (2.0, dy / pixelsPerDoubling) * atPress.visibleBars));
    const double anchorBar = widthPx > 0 ? atPress.firstBar + static_cast<double> (static_cast<float> (anchorX)) / widthPx * atPress.visibleBars
                                         : atPress.firstBar;
    const double fraction = widthPx > 0 ? juce::jlimit (0.0, 1.0, anchorX / widthPx) : 0.0;
    const double shift = widthPx > 0 ? static_cast<double> (dx) * range.visibleBars / widthPx : 0.0;
    // Puts the pressed bar back under the same fraction of the width, then pans by dx. With 64
    // bars from bar 1, a press at 250 of 1000 px holds bar 17; dragging down by one
    // pixelsPerDoubling gives 128 bars and firstBar 17 - 32 = -15, which the caller must limit.
    range.firstBar = anchorBar - fraction * range.visibleBars - shift;
    return range;
}
