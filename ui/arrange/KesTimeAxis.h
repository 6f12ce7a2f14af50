// The shared horizontal scale of every timeline strip and of the section editor: bar-to-pixel
// mapping, the tick bars a ruler draws and the time labels under them. Plain value, any thread;
// KesZoomRange is the result of a zoom-and-pan drag over such a scale.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct KesTimeAxis
{
    double firstBar = 1.0; // bar at the left edge, 1-based and fractional
    int visibleBars = 128; // bars spanned by the timeline area's width
    double secondsPerBar = 1.92; // 0 or less: unknown, no time labels

    /** Bars at which a ruler draws ticks for an area of widthPx pixels; sectionStarts ascending. */
    [[nodiscard]] std::vector<int> tickBars (int widthPx, const std::vector<int>& sectionStarts) const;
    /** Start time of a bar as "M:SS" (0:00 for bars before bar 1). */
    [[nodiscard]] juce::String timeLabelForBar (double bar) const;
    /** Pixel offset of a bar from the area's left edge, rounded (0 when no bars are visible). */
    [[nodiscard]] int xForBar (double bar, int widthPx) const;
    /** Fractional bar at a pixel offset from the area's left edge (firstBar for an empty area). */
    [[nodiscard]] double barForX (double x, int widthPx) const;
    /** Whether another axis shows the same range (approximately equal doubles, identical visible bars). */
    [[nodiscard]] bool sameAs (const KesTimeAxis& other) const;

    /** Doubles count as equal within the smallest normal double or one epsilon of the larger magnitude. */
    [[nodiscard]] static bool approximatelyEqual (double a, double b);
    /** Rounds a pixel position computed in single precision, halves away from zero. */
    [[nodiscard]] static int roundPixel (double x);
};

struct KesZoomRange
{
    int visibleBars = 0;
    double firstBar = 1.0;

    /** The range after a drag of (dx, dy) from a press anchorX px into an area of widthPx px; unclamped. */
    [[nodiscard]] static KesZoomRange dragged (const KesTimeAxis& atPress, int widthPx, double anchorX, int dx, int dy, double pixelsPerDoubling);
};
