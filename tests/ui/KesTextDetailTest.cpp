/*
 * Checks text measuring, number drawing, paragraph splitting, wrapped drawing and upper-casing
 * with GoogleTest. Layout expectations are derived from the font's own string widths and heights,
 * with a few pixels of tolerance where glyph shapes matter, so they follow the font in use.
 * Drawing tests render white text into a transparent ARGB image and then read back alpha or
 * compare whole pixels. The tests share no state beyond three small helpers, so they can run in
 * any order.
 */
#include "ui/foundation/KesTextDetail.h"
#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"

#include <gtest/gtest.h>

namespace
{
// The length passed is in bytes, not characters, and stops at the first zero byte, so a literal
// with an embedded null would be cut short.
juce::String utf8 (const char* bytes)
{
    return juce::String::fromUTF8 (bytes, static_cast<int> (std::strlen (bytes)));
}

TEST (KesNumber, DigitsTakeEqualCells)
{
    for (const auto& font : { kesFont (10.0f, juce::Font::plain), kesFont (13.0f, juce::Font::bold), kesFont (21.08f, juce::Font::plain) })
    {
        const auto cell = KesNumber::digitCellWidth (font);
        EXPECT_GE (cell, font.getStringWidthFloat ("1"));
        EXPECT_FLOAT_EQ (KesNumber::measure (font, "10"), KesNumber::measure (font, "88"));
        EXPECT_FLOAT_EQ (KesNumber::measure (font, "10"), 2.0f * cell);
        EXPECT_FLOAT_EQ (KesNumber::measure (font, "bpm %"), font.getStringWidthFloat ("bpm %"));
        // Only the digit takes a cell; the text on either side is measured as runs, so ":y" is one
        // string and not two separate widths.
        EXPECT_FLOAT_EQ (KesNumber::measure (font, "x1:y"), font.getStringWidthFloat ("x") + cell + font.getStringWidthFloat (":y"));
        EXPECT_EQ (KesNumber::measure (font, {}), 0.0f);
    }
}

TEST (KesNumber, EmptyTextDrawsNothingAndRightJustifiedEndsAtTheRight)
{
    juce::Image image (juce::Image::ARGB, 120, 30, true);
    {
        // The inner scope destroys the Graphics before the pixels are read, so the context has
        // finished with the image by then.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        KesNumber::draw (g, kesFont (13.0f, 0), {}, image.getBounds(), juce::Justification::centred);
    }
    // ASSERT stops at the first inked pixel instead of reporting up to 3600 of them, and the
    // second half of the test relies on this image still being blank.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        KesNumber::draw (g, kesFont (13.0f, 0), "888", { 0, 0, 100, 30 }, juce::Justification::centredRight);
    }
    int rightmost = -1, leftmost = -1;
    // Columns are scanned left to right, so the first hit fixes leftmost and the last hit leaves
    // rightmost. The alpha threshold of 64 ignores faint antialiased edges.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                rightmost = x;
                leftmost = leftmost < 0 ? x : leftmost;
            }
    // The area ends at x = 100, so 99 is the last column inside it; down to 96 leaves room for the
    // blank margin beside the last digit.
    EXPECT_GE (rightmost, 96);
    EXPECT_LE (rightmost, 99);
    EXPECT_NEAR (leftmost, 100 - KesNumber::measure (kesFont (13.0f, 0), "888"), 2.0f);
}

TEST (KesNumber, DrawAtBaselineStartsAtXWithTheBaselineAtY)
{
    juce::Image image (juce::Image::ARGB, 100, 40, true);
    const auto font = kesFont (13.0f, 0);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        KesNumber::drawAtBaseline (g, font, "8 x", 20.0f, 30.0f);
    }
    int left = -1, bottom = -1, top = 100;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 40; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                left = left < 0 ? x : left;
                bottom = std::max (bottom, y);
                top = std::min (top, y);
            }
    // A digit is centred in its cell: with a cell of 8 and a glyph width of 7, it would start half
    // a pixel right of x = 20.
    EXPECT_NEAR (left, 20 + (KesNumber::digitCellWidth (font) - font.getStringWidthFloat ("8")) / 2, 2.0);
    // Row 29 is the last one above a baseline at y = 30.
    EXPECT_NEAR (bottom, 29, 1) << "digits sit on the baseline";
    EXPECT_NEAR (top, 30 - font.getAscent() * 0.75f, 3.0f);
}

TEST (KesTextDetail, ParagraphsSplitAtEveryLineEnd)
{
    const struct
    {
        const char* text;
        std::vector<const char*> expected;
    } cases[] = {
        { "", { "" } },
        { "one line", { "one line" } },
        { "a\nb", { "a", "b" } },
        { "a\n", { "a", "", "" } },
        { "a\r", { "a", "" } },
        { "a\r\nb", { "a", "b" } },
        { "a\rb\n\nc", { "a", "b", "", "c" } },
        { "\n", { "", "", "" } },
    };
    for (const auto& c : cases)
    {
        const auto got = KesTextDetail::paragraphs (c.text);
        SCOPED_TRACE (juce::String (c.text).replace ("\n", "\\n").replace ("\r", "\\r").toStdString());
        // Must be an ASSERT, because the loop below indexes the expected list by the size of the
        // actual result.
        ASSERT_EQ (got.size(), static_cast<int> (c.expected.size()));
        for (int i = 0; i < got.size(); ++i)
            EXPECT_EQ (got[i], juce::String (c.expected[static_cast<size_t> (i)])) << i;
    }
}

TEST (KesTextDetail, LinesInCountsWrappedLines)
{
    const auto font = kesFont (12.0f, juce::Font::plain);
    const juce::String words ("one two three four five six seven eight nine ten");
    // Rounding up and adding 4 leaves slack, so the full text surely fits on one line at this
    // width.
    const auto whole = static_cast<int> (std::ceil (font.getStringWidthFloat (words))) + 4;
    EXPECT_EQ (KesTextDetail::linesIn (font, words, 0), 1);
    EXPECT_EQ (KesTextDetail::linesIn (font, words, -5), 1);
    EXPECT_EQ (KesTextDetail::linesIn (font, {}, 100), 1);
    EXPECT_EQ (KesTextDetail::linesIn (font, words, whole), 1);
    // Half the width needs at least two lines, and uneven breaks between words can push the rest
    // onto a third.
    const auto half = KesTextDetail::linesIn (font, words, whole / 2);
    EXPECT_GE (half, 2);
    EXPECT_LE (half, 3);
    EXPECT_EQ (KesTextDetail::linesIn (font, "one two", static_cast<int> (font.getStringWidthFloat ("one two")) - 2), 2);
}

// The area is only 10 px high inside a 200 px image, so lines drawn past the area remain visible
// to the caller.
juce::Image wrapped (const juce::String& text, int width)
{
    juce::Image image (juce::Image::ARGB, width, 200, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    kesDrawWrapped (g, kesFont (12.0f, 0), text, { 0, 0, width, 10 });
    return image;
}

// Rows from y down whose pixels all agree between two images.
bool sameBelow (const juce::Image& a, const juce::Image& b, int y)
{
    // Bounds come from the first image, so both should be the same size. A y at or past the height
    // compares nothing and returns true.
    for (; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

TEST (KesDrawWrapped, EmptyParagraphAdvancesOneLineAndHeightDoesNotClip)
{
    const auto font = kesFont (12.0f, 0);
    const auto lineHeight = static_cast<int> (std::ceil (font.getHeight()));
    // The third paragraph lands where it would after a one-line middle paragraph.
    const auto withEmpty = wrapped ("first\n\nthird", 200);
    const auto withLine = wrapped ("first\n_\nthird", 200);
    // Starting below the second line leaves out the underscore itself. With a line height of 12,
    // the third paragraph begins at row 24 and the comparison at row 25.
    EXPECT_TRUE (sameBelow (withEmpty, withLine, 2 * lineHeight + 1));
    // A first paragraph of two lines pushes the rest down by one more line.
    const auto twoLines = wrapped ("first first first\n\nthird", static_cast<int> (font.getStringWidthFloat ("first first")) + 2);
    const auto threeParas = wrapped ("first first\nfirst\n\nthird", static_cast<int> (font.getStringWidthFloat ("first first")) + 2);
    EXPECT_TRUE (sameBelow (twoLines, threeParas, 3 * lineHeight + 1));
    // Ink below the 10 px area: its height does not clip.
    bool inkBelow = false;
    // This also shows that the first comparison above was not merely between two blank regions.
    for (int x = 0; x < 200 && ! inkBelow; ++x)
        inkBelow = withEmpty.getPixelAt (x, 2 * lineHeight + 4).getAlpha() > 0 || withEmpty.getPixelAt (x, 2 * lineHeight + 8).getAlpha() > 0;
    EXPECT_TRUE (inkBelow);

    juce::Image none (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (none);
        g.setColour (juce::Colours::white);
        kesDrawWrapped (g, font, "x", { 0, 0, 0, 40 });
    }
    EXPECT_TRUE (sameBelow (none, juce::Image (juce::Image::ARGB, 40, 40, true), 0)) << "a width of 0 draws nothing";
}

TEST (KesUpper, MapsAccentedLettersAndReplacesInvalidBytes)
{
    // Upper-casing of these letters can differ by platform, so the expected value is taken from
    // the same JUCE function instead of being fixed.
    const auto sysUpper = [] (juce::juce_wchar c)
    { return juce::String::charToString (juce::CharacterFunctions::toUpperCase (c)); };
    // A hex escape swallows any hex digits that follow it, so a new case must not put a letter
    // from a to f directly after one; y and z are fine.
    const struct
    {
        juce::String in;
        juce::String out;
    } cases[] = {
        { "abc Mix 1", "ABC MIX 1" },
        { utf8 ("\xc3\xb9"), utf8 ("\xc3\x99") }, // ù -> Ù
        { utf8 ("\xc3\xa7"), utf8 ("\xc3\x87") }, // ç -> Ç
        { utf8 ("\xc3\xbf"), utf8 ("\xc5\xb8") }, // ÿ -> Ÿ
        { utf8 ("\xc3\x9f"), utf8 ("\xc3\x9f") }, // ß stays
        { utf8 ("\xc3\xb0"), sysUpper (0xf0) }, // ð only as the system maps it
        { utf8 ("\xc3\xbe"), sysUpper (0xfe) }, // þ likewise
        { utf8 ("x\xffy"), utf8 ("X\xef\xbf\xbdY") },
        { utf8 ("a\xe2\x82"), utf8 ("A\xef\xbf\xbd") }, // truncated three-byte sequence: one replacement
        { utf8 ("\xc3"), utf8 ("\xef\xbf\xbd") },
        { utf8 ("\xed\xa0\x80z"), utf8 ("\xef\xbf\xbdZ") }, // a surrogate is not a character
        { {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kesUpper (c.in), c.out) << c.in;
}
} // namespace
