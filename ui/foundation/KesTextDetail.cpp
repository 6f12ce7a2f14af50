/*
 * Splits text into paragraphs, wraps each to a width, and counts or draws the resulting lines.
 * Counting and drawing share one layout routine, so room reserved from linesIn matches what
 * kesDrawWrapped paints at the same font and width. The upper-case helper is separate: it decodes
 * the UTF-8 bytes itself, maps one code point at a time and builds a new string.
 */
#include "ui/foundation/KesTextDetail.h"

namespace
{
void layOutParagraph (const juce::Font& font, const juce::String& text, int width, juce::GlyphArrangement& glyphs)
{
    // The first baseline sits one ascent down, so the top of the text is at y = 0; linesIn relies
    // on this starting value.
    glyphs.addJustifiedText (font, text, 0.0f, font.getAscent(), static_cast<float> (width), juce::Justification::topLeft, 0.0f);
}

constexpr juce::juce_wchar kReplacement = 0xfffd;

// Reads one code point from p (bytes left: n) and returns it with the bytes it occupies; invalid or truncated
// sequences read as U+FFFD.
std::pair<juce::juce_wchar, int> decodeOne (const unsigned char* p, size_t n)
{
    // Needs n of at least 1, which the loop in kesUpper ensures.
    const auto lead = p[0];
    if (lead < 0x80)
        return { lead, 1 };

    int length = 0;
    juce::juce_wchar c = 0;
    juce::juce_wchar smallest = 0;
    // The smallest value for each length lets the check below reject overlong forms. Example: E2
    // 82 AC gives 0x02, then 0x82, then 0x20AC, which is above 0x800 and valid.
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2, c = lead & 0x1f, smallest = 0x80;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3, c = lead & 0x0f, smallest = 0x800;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4, c = lead & 0x07, smallest = 0x10000;
    else
        return { kReplacement, 1 };

    for (int i = 1; i < length; ++i)
    {
        // Only the bytes before the bad one are consumed, so that byte is read again as a lead: E2
        // 41 gives U+FFFD and then "A".
        if (static_cast<size_t> (i) >= n || (p[i] & 0xc0) != 0x80)
            return { kReplacement, i };
        c = (c << 6) | (p[i] & 0x3f);
    }
    if (c < smallest || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return { kReplacement, length };
    return { c, length };
}

juce::juce_wchar latinUpper (juce::juce_wchar c)
{
    // Capitals lie 0x20 below their small letters here, as 0xe9 to 0xc9; 0xf7 is the division sign
    // and stays.
    if (c >= 0xe0 && c <= 0xef)
        return c - 0x20;
    if ((c >= 0xf1 && c <= 0xf6) || (c >= 0xf8 && c <= 0xfd))
        return c - 0x20;
    // The capital of this letter lies outside Latin-1.
    if (c == 0xff)
        return 0x178;
    return c;
}
} // namespace

juce::StringArray KesTextDetail::paragraphs (const juce::String& text)
{
    juce::StringArray result;
    result.addLines (text);
    if (text.endsWithChar ('\n'))
        result.add ({});
    if (result.isEmpty())
        result.add (text);
    return result;
}

int KesTextDetail::linesIn (const juce::Font& font, const juce::String& text, int width)
{
    if (width <= 0 || text.isEmpty())
        return 1;
    juce::GlyphArrangement glyphs;
    layOutParagraph (font, text, width, glyphs);
    int lines = 1;
    float lowest = font.getAscent();
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto baseline = glyphs.getGlyph (i).getBaselineY();
        // Glyphs come line by line, so a baseline clearly below the lowest so far starts a new
        // line; half a pixel absorbs rounding. Baselines 10, 10, 24, 24 count as 2.
        if (baseline > lowest + 0.5f)
        {
            ++lines;
            lowest = baseline;
        }
    }
    return lines;
}

void kesDrawWrapped (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Rectangle<int> area)
{
    if (text.isEmpty() || area.getWidth() <= 0)
        return;
    auto y = static_cast<float> (area.getY());
    for (const auto& paragraph : KesTextDetail::paragraphs (text))
    {
        const auto lines = KesTextDetail::linesIn (font, paragraph, area.getWidth());
        if (paragraph.isNotEmpty())
        {
            juce::GlyphArrangement glyphs;
            layOutParagraph (font, paragraph, area.getWidth(), glyphs);
            glyphs.draw (g, juce::AffineTransform::translation (static_cast<float> (area.getX()), y));
        }
        // With a font height of 14, paragraphs of 2, 1 and 1 lines start at 0, 28 and 42 below the
        // top.
        y += font.getHeight() * static_cast<float> (lines);
    }
}

juce::String kesUpper (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto size = text.getNumBytesAsUTF8();
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is enough room.
    out.reserve (size);
    for (size_t i = 0; i < size;)
    {
        const auto [c, used] = decodeOne (bytes + i, size - i);
        i += static_cast<size_t> (used);
        auto upper = juce::CharacterFunctions::toUpperCase (c);
        if (upper == c)
            upper = latinUpper (c);
        out.push_back (static_cast<char32_t> (upper));
    }
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (out.c_str())));
}
