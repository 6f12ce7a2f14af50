// One track of the arrange screen: a head with role, name, badges and mix controls, and a lane
// that draws the track's bars, wave, version changes and transition effects over the time axis.
// Message thread. This part holds the row's records and its geometry.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class KesTrackRow
{
public:
    struct Span
    {
        int startBar = 1;
        int endBar = 2; // exclusive
        float level = 0.0f; // 0..1
    };

    /** One stretch of the track touched by a transition effect of the shown version. */
    struct Touch
    {
        double startBar = 1.0;
        double endBar = 2.0;
        bool isRoll = false;
        float level = 0.0f; // roll strength 0..1
        bool isSwell = false;
        bool on = false;
        int sweepNumber = 0;
        double position = 0.25; // where along the sweep its peak lies, 0..1
        double peak = 1.0; // 0..1
        std::vector<float> envelope; // the sweep's display curve, 0..1
        double envelopeStart = 1.0;
        double envelopeEnd = 2.0;
    };

    struct BadgeBox
    {
        juce::String key; // "roll", "swell" or "filter"
        juce::String label;
        bool on = false;
        juce::Rectangle<int> bounds;
    };

    struct SweepHandle
    {
        bool valid = false;
        float x = 0.0f;
        float y = 0.0f;
        bool clamped = false; // the peak lies outside the touched stretch and was moved into it
        int envelopeWidthPx = 0;
    };

    static constexpr double kSweepPositionMin = 0.1;
    static constexpr double kSweepPositionMax = 0.85;

    /** Pixel of a bar in a lane starting at laneX, laneWidth px wide. */
    [[nodiscard]] static int pixelOf (const KesTimeAxis& axis, int laneX, int laneWidth, double bar);
    /** Where a filter sweep's handle sits in a lane rectangle; invalid when it cannot be drawn or hit. */
    [[nodiscard]] static SweepHandle sweepHandleFor (const Touch& touch, juce::Rectangle<int> lane, const KesTimeAxis& axis);
    /** The sweep's peak position after a sideways drag of dx px over an envelope envelopeWidthPx wide. */
    [[nodiscard]] static double sweepPeakAfterDrag (double startPosition, int dx, int envelopeWidthPx);
    /** The sweep's peak height after a vertical drag of dy px in a row rowHeight px high. */
    [[nodiscard]] static double sweepHeightAfterDrag (double startPeak, int dy, int rowHeight);
    /** Recomputes a sweep's envelope from its position and peak: a rise to the peak, then a cubic fall. */
    static void reshapeSweep (Touch& touch, double ratio);

    /** The badge kinds in order ROLL, SWELL, FILTER with whether any of each is on (no bounds). */
    [[nodiscard]] static std::vector<BadgeBox> badgeKindsFor (const std::vector<Touch>& touches);
    /** "ROLL + SWELL + FILTER" and its shorter forms for the kinds present; empty without touches. */
    [[nodiscard]] static juce::String touchedBadgeTextFor (const std::vector<Touch>& touches);
    /** The badges as "key:on|key:off"; "-" when there are none. */
    [[nodiscard]] static juce::String touchedKindsTextFor (const std::vector<BadgeBox>& badges);
    /** Whether there are touches and none is on. */
    [[nodiscard]] static bool touchedBadgeMutedFor (const std::vector<Touch>& touches);
};
