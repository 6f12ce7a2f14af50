/*
 * Lays out text so that each ASCII digit sits centred in a cell as wide as the widest digit, while
 * other characters keep their natural width; "111" and "888" therefore measure the same. Measuring
 * and drawing both go through layOut, so a measured width is the width that gets drawn. Shortening
 * uses the same measure.
 */
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextFit.h"

namespace
{
// Digits of other scripts don't count and are laid out with the surrounding text.
bool isAsciiDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// Fills the arrangement starting at x 0 on baseline 0 and returns the total width.
float layOut (const juce::Font& font, const juce::String& text, juce::GlyphArrangement& glyphs)
{
    const auto cell = KesNumber::digitCellWidth (font);
    float x = 0.0f;
    auto p = text.getCharPointer();
    while (! p.isEmpty())
    {
        if (isAsciiDigit (*p))
        {
            const auto digit = juce::String::charToString (p.getAndAdvance());
            const auto own = font.getStringWidthFloat (digit);
            // Centres the digit in its cell: with a cell of 8 and a digit of 5 at x 20 it is drawn
            // at 21.5, and the next character starts at 28.
            glyphs.addLineOfText (font, digit, x + (cell - own) / 2.0f, 0.0f);
            x += cell;
            continue;
        }
        const auto start = p;
        // Neighbouring non-digits are laid out as one run, so the font spaces them as usual.
        // "12:34" is four cells plus the colon's own width.
        while (! p.isEmpty() && ! isAsciiDigit (*p))
            ++p;
        const juce::String run (start, p);
        glyphs.addLineOfText (font, run, x, 0.0f);
        x += font.getStringWidthFloat (run);
    }
    return x;
}
} // namespace

float KesNumber::digitCellWidth (const juce::Font& font)
{
    float widest = 0.0f;
    for (char d = '0'; d <= '9'; ++d)
        widest = std::max (widest, font.getStringWidthFloat (juce::String::charToString (d)));
    return widest;
}

float KesNumber::measure (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    return layOut (font, text, glyphs);
}

void KesNumber::draw (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    const auto width = layOut (font, text, glyphs);
    if (glyphs.getNumGlyphs() == 0)
        return;

    // Left is the fallback, and centred wins if both flags are set. A 30 px text in an area from x
    // 10 with width 100 starts at 10, 45 or 80 for left, centred or right.
    float x = static_cast<float> (area.getX());
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = static_cast<float> (area.getX() + area.getWidth() / 2) - width / 2.0f;
    else if (justification.testFlags (juce::Justification::right))
        x = static_cast<float> (area.getRight()) - width;

    // The middle case centres the span from ascent to descent: with ascent 10, descent 3 and the
    // middle at y 20 the baseline is 23.5, so the text runs from 13.5 to 26.5.
    float baseline;
    if (justification.testFlags (juce::Justification::top))
        baseline = static_cast<float> (area.getY()) + font.getAscent();
    else if (justification.testFlags (juce::Justification::bottom))
        baseline = static_cast<float> (area.getBottom()) - font.getDescent();
    else
        baseline = static_cast<float> (area.getY() + area.getHeight() / 2) + (font.getAscent() - font.getDescent()) / 2.0f;

    glyphs.draw (g, juce::AffineTransform::translation (x, baseline));
    // Shortening happens before draw is called, so the report recognises it by the trailing dots.
    if (KesTextFit::observer() != nullptr)
    {
        KesTextFit::Drawn drawn;
        drawn.text = text;
        drawn.ellipsis = text.endsWith ("...");
        drawn.shortened = drawn.ellipsis;
        drawn.box = area.toFloat();
        drawn.inked = glyphs.getBoundingBox (0, -1, true).translated (x, baseline);
        drawn.fullWidth = width;
        KesTextFit::reportDrawn (g, drawn);
    }
}

juce::String KesNumber::shortenedTo (const juce::Font& font, const juce::String& text, float width)
{
    // Passing measure makes the fit count digit cells; the font's plain width could let a text
    // through that is too wide once laid out.
    const auto shortened = KesTextFit::shortenedTo (font, text, width, measure);
    if (shortened.isNotEmpty() || text.isEmpty())
        return shortened;
    // Where no character fits beside the ellipsis, the ellipsis alone still says something was there.
    return measure (font, "...") <= width ? juce::String ("...") : juce::String();
}

void KesNumber::drawShortened (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    draw (g, font, shortenedTo (font, text, static_cast<float> (area.getWidth())), area, justification);
}

// Unlike draw, this places the text without an area and reports nothing to the observer.
void KesNumber::drawAtBaseline (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baselineY)
{
    juce::GlyphArrangement glyphs;
    layOut (font, text, glyphs);
    glyphs.draw (g, juce::AffineTransform::translation (x, baselineY));
}
