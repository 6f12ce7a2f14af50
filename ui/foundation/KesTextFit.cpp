/*
 * Draws single-line and fitted text, shortening it with an ellipsis where asked, and can tell an
 * observer what became visible. The integer overloads funnel into one drawing routine for each
 * kind. Each routine lays out glyphs, draws them, and only then, if an observer is installed,
 * measures the same arrangement and reports it. The observer is one pointer shared by all callers,
 * so without one the drawing skips the extra measuring.
 */
#include "ui/foundation/KesTextFit.h"

namespace
{
// Not owned: whoever installs an observer must remove it before it is destroyed.
KesTextFit::Observer* installed = nullptr;

int countInk (const juce::String& text)
{
    int n = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (! juce::CharacterFunctions::isWhitespace (*p))
            ++n;
    return n;
}

// What the arrangement shows of the text: whether glyphs were dropped and whether it ends in "...".
void describe (juce::GlyphArrangement& arr, const juce::String& text, KesTextFit::Drawn& drawn)
{
    int inkGlyphs = 0;
    juce::String tail;
    for (int i = 0; i < arr.getNumGlyphs(); ++i)
    {
        const auto& glyph = arr.getGlyph (i);
        // Whitespace is left out here as in countInk, so the two counts can be compared.
        if (glyph.isWhitespace())
            continue;
        ++inkGlyphs;
        tail = (tail + juce::String::charToString (glyph.getCharacter())).getLastCharacters (3);
    }
    drawn.inked = arr.getNumGlyphs() > 0 ? arr.getBoundingBox (0, -1, true) : juce::Rectangle<float>();
    // A text that itself ends in "..." does not count as cut by an ellipsis.
    drawn.ellipsis = tail == "..." && ! text.trimEnd().endsWith ("...");
    // Both tests are needed: "Settings" shown as "Setti..." has 8 ink glyphs for 8 ink characters,
    // so only the ellipsis gives it away, while a text cut without one is found by the lower
    // count.
    drawn.shortened = drawn.ellipsis || inkGlyphs < countInk (text);
}

void report (juce::Graphics& g, const KesTextFit::Drawn& drawn)
{
    if (installed != nullptr)
        installed->textDrawn (g, drawn);
}
} // namespace

KesTextFit::Observer* KesTextFit::setObserver (Observer* observer) noexcept
{
    // The previous observer is returned so that the caller can put it back; null turns reporting
    // off.
    auto* previous = installed;
    installed = observer;
    return previous;
}

KesTextFit::Observer* KesTextFit::observer() noexcept
{
    return installed;
}

void KesTextFit::reportDrawn (juce::Graphics& g, const Drawn& drawn)
{
    report (g, drawn);
}

bool KesTextFit::overflows (const juce::Font& font, const juce::String& text, float width)
{
    return font.getStringWidthFloat (text) > width;
}

float KesTextFit::stringWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

juce::String KesTextFit::shortenedTo (const juce::Font& font, const juce::String& text, float width, Measure measure)
{
    // A text exactly as wide as the box is kept whole.
    if (! (measure (font, text) > width))
        return text;
    // The longest start of the text that fits with the ellipsis after it (widths grow with length);
    // none when not even one character does, so a box too small shows nothing rather than a stray letter.
    const auto candidate = [&text] (int keep)
    { return text.substring (0, keep).trimEnd() + "..."; };
    // The full length is known not to fit, so the search ends one short of it. For 8 characters of
    // which 5 fit, it tries 4 (fits), 6 (too wide), 5 (fits) and stops at 5.
    int lo = 0, hi = text.length() - 1;
    while (lo < hi)
    {
        // Rounding up is needed: with hi = lo + 1, rounding down would give mid = lo and the loop
        // would never end.
        const int mid = (lo + hi + 1) / 2;
        if (measure (font, candidate (mid)) > width)
            hi = mid - 1;
        else
            lo = mid;
    }
    // A start of nothing but whitespace also yields an empty string, not a lone ellipsis.
    return lo > 0 && text.substring (0, lo).trim().isNotEmpty() ? candidate (lo) : juce::String();
}

void kesDrawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification, bool useEllipsis)
{
    // Text outside the clip region is neither drawn nor reported.
    if (text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;
    const auto font = g.getCurrentFont();
    juce::GlyphArrangement arr;
    if (useEllipsis)
        arr.addLineOfText (font, KesTextFit::shortenedTo (font, text, area.getWidth()), 0.0f, 0.0f);
    else
        arr.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
    // The line was laid out at the origin; this moves it into the area, and must come before
    // describe so that the inked box is in the same coordinates as the area.
    arr.justifyGlyphs (0, arr.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
    arr.draw (g);
    if (installed == nullptr)
        return;
    KesTextFit::Drawn drawn;
    drawn.text = text;
    drawn.box = area;
    drawn.fullWidth = font.getStringWidthFloat (text);
    drawn.allowedToOverflow = ! useEllipsis;
    describe (arr, text, drawn);
    report (g, drawn);
}

void kesDrawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification, bool useEllipsis)
{
    kesDrawText (g, text, area.toFloat(), justification, useEllipsis);
}

void kesDrawText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height, juce::Justification justification, bool useEllipsis)
{
    kesDrawText (g, text, juce::Rectangle<int> (x, y, width, height), justification, useEllipsis);
}

void kesDrawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification, int maxLines,
                        float minimumHorizontalScale)
{
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    const auto font = g.getCurrentFont();
    juce::GlyphArrangement arr;
    // The fitted layout places the glyphs in the area itself, so no justify step follows.
    arr.addFittedText (font, text, static_cast<float> (area.getX()), static_cast<float> (area.getY()), static_cast<float> (area.getWidth()),
                       static_cast<float> (area.getHeight()), justification, maxLines, minimumHorizontalScale);
    arr.draw (g);
    if (installed == nullptr)
        return;
    KesTextFit::Drawn drawn;
    drawn.text = text;
    drawn.box = area.toFloat();
    // This is the width on a single unscaled line, so it can exceed the box even when the wrapped
    // text fits.
    drawn.fullWidth = font.getStringWidthFloat (text);
    describe (arr, text, drawn);
    report (g, drawn);
}

void kesDrawFittedText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height, juce::Justification justification, int maxLines,
                        float minimumHorizontalScale)
{
    kesDrawFittedText (g, text, juce::Rectangle<int> (x, y, width, height), justification, maxLines, minimumHorizontalScale);
}
