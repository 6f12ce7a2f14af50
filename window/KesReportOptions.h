// The texts of the report's scripted-action options read into values: the hand override of one
// gesture (--gesture-override) and the section-boundary drag (--drag-boundary). Plain functions,
// any thread; numbers are read with overflow checks, so an over-long number is a reading failure.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

struct KesReportOptions
{
    /** --gesture-override: comma-separated key=value tokens; unknown keys are ignored. */
    struct GestureOverride
    {
        juce::String track; // the track's override key
        juce::String kind = "filter";
        bool on = true;
        double peak = 0.25;
        bool peakGiven = false; // a peak turns the override into a sweep edit
        double depth = 1.0;
        int drop = 0;
        juce::String sort; // "role" for role order, any other non-empty text for name order
    };

    [[nodiscard]] static GestureOverride gestureOverride (const juce::String& text);

    /** --drag-boundary: boundary:bars[@card][/guard|/save], for example 3:+8@4/guard. */
    struct BoundaryDrag
    {
        enum class Ending
        {
            none,
            guard,
            save
        };

        int boundary = 0;
        int bars = 0; // signed, never 0
        int card = 1; // 1 when the text names none
        Ending ending = Ending::none;
    };

    /** Empty when the text is not of that form: a part empty or not digits, a bar count of 0, a number that does not fit an int. */
    [[nodiscard]] static std::optional<BoundaryDrag> boundaryDrag (const juce::String& text);

    /** A non-negative whole number of digits only that fits an int; empty otherwise. */
    [[nodiscard]] static std::optional<int> digits (const juce::String& text);
};
