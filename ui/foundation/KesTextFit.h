// One-line and fitted text drawing that never cuts a text mid-letter: a text wider than its box is
// shortened with an ellipsis (or squashed and broken into lines by the fitted form). Every drawn text
// can be reported to one observer, so a check can see each text with its box. Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

struct KesTextFit
{
    /** One drawn text: its box and the bounds of the glyphs actually drawn, in the graphics context's
        own coordinates at the time of drawing. */
    struct Drawn
    {
        juce::String text;
        juce::Rectangle<float> box;
        juce::Rectangle<float> inked;
        float fullWidth = 0.0f; // the text's width on one line in the font, unshortened
        bool shortened = false; // fewer glyphs were drawn than the text has
        bool ellipsis = false; // the drawn glyphs end in the ellipsis
        bool allowedToOverflow = false; // drawn with the ellipsis switched off
    };

    /** Hears every text drawn through these helpers while installed. */
    struct Observer
    {
        virtual ~Observer() = default;
        virtual void textDrawn (juce::Graphics& g, const Drawn& drawn) = 0;
    };

    /** Installs the one observer (nullptr removes it); returns the one it replaces. */
    static Observer* setObserver (Observer* observer) noexcept;
    [[nodiscard]] static Observer* observer() noexcept;
    /** Passes a text drawn by another helper (equal-width digits) on to the observer, when one is installed. */
    static void reportDrawn (juce::Graphics& g, const Drawn& drawn);

    /** How wide a text is on one line in the font, in px; widths must grow with the text's length. */
    using Measure = float (*) (const juce::Font& font, const juce::String& text);
    /** The font's own width of the text on one line. */
    [[nodiscard]] static float stringWidth (const juce::Font& font, const juce::String& text);

    /** The text as drawn on one line into width px in the font: itself when it fits, else shortened
        with an ellipsis; empty for a width of 0 or less. Widths are taken by the given measure. */
    [[nodiscard]] static juce::String shortenedTo (const juce::Font& font, const juce::String& text, float width, Measure measure = stringWidth);
    /** True when the text is wider than width px on one line in the font. */
    [[nodiscard]] static bool overflows (const juce::Font& font, const juce::String& text, float width);
};

/** Draws the text on one line in the area with the current font and colour; a text wider than the
    area ends in an ellipsis. With useEllipsis off the caller says it fits (an overflowing text is
    then curtailed and reported as such). */
void kesDrawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification, bool useEllipsis = true);
void kesDrawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification, bool useEllipsis = true);
void kesDrawText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height, juce::Justification justification, bool useEllipsis = true);

/** Draws the text fitted into the area as the framework's fitted text does (squashed down to the
    minimum horizontal scale, broken into at most maxLines lines, then ended with an ellipsis). */
void kesDrawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification, int maxLines,
                        float minimumHorizontalScale = 0.0f);
void kesDrawFittedText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height, juce::Justification justification, int maxLines,
                        float minimumHorizontalScale = 0.0f);
