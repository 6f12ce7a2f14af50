// Word-wrapped text of one or more paragraphs, and the measures callers use to reserve room for it.
// Message thread; stateless.
#pragma once

#include <juce_graphics/juce_graphics.h>

struct KesTextDetail
{
    /** The text split at LF, CR and CRLF; a text ending in LF gets one more empty paragraph; never empty. */
    [[nodiscard]] static juce::StringArray paragraphs (const juce::String& text);

    /** The number of lines one paragraph wraps to at the width; 1 for an empty text or a width of 0 or less. */
    [[nodiscard]] static int linesIn (const juce::Font& font, const juce::String& text, int width);
};

/** Draws the paragraphs word-wrapped from the area's top in the current colour; each advances the pen by
    font height times its lines (an empty one by one line). The area's height does not clip. */
void kesDrawWrapped (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Rectangle<int> area);

/** The text in upper case for headings: the framework's case mapping, plus the accented Latin-1 small
    letters it may leave; invalid UTF-8 reads as U+FFFD. */
[[nodiscard]] juce::String kesUpper (const juce::String& text);
