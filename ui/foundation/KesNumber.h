// Text with equal-width digit cells, so numbers never shift sideways when they change.
// Message thread; stateless.
#pragma once

#include <juce_graphics/juce_graphics.h>

struct KesNumber
{
    /** The widest of the ten ASCII digits, each measured alone in the font (never below 0). */
    [[nodiscard]] static float digitCellWidth (const juce::Font& font);

    /** The width of the text laid out with every digit in one cell; 0 for an empty text. */
    [[nodiscard]] static float measure (const juce::Font& font, const juce::String& text);

    /** Draws the laid-out text in the area in the current colour; honours the horizontal centred/right and
        vertical top/bottom flags of the justification (vertically centred otherwise). */
    static void draw (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification);

    /** The text itself when it measures at most width px, else as many of its first characters as fit
        followed by an ellipsis; empty when not even the ellipsis fits. */
    [[nodiscard]] static juce::String shortenedTo (const juce::Font& font, const juce::String& text, float width);

    /** As draw, with the text shortened to the area's width first. */
    static void drawShortened (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification);

    /** Draws the laid-out text with its left end at x and its baseline at baselineY. */
    static void drawAtBaseline (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baselineY);
};
