/*
 * Checks a table of letter ranges and the lookup that answers from it. The first test walks the
 * table and holds each range against the one before it; the second asks the lookup about sample
 * characters. These come from many scripts, along with separators, controls and invisible format
 * characters that must be turned down.
 */
#include "pipeline/UnicodeLetters.h"

#include "pipeline/UnicodeLettersData.h"

#include <gtest/gtest.h>

TEST (UnicodeLetters, RangesAreSortedWithGapsBetweenThemAndStayInTheCodeSpace)
{
    for (std::size_t i = 0; i < unicodeLetters::kLetterRanges.size(); ++i)
    {
        const auto& r = unicodeLetters::kLetterRanges[i];
        SCOPED_TRACE (i);
        // A range may hold a single code point, so first and last can be equal.
        EXPECT_LE (r.first, r.last);
        EXPECT_LE (r.last, char32_t{ 0x10ffff });
        if (i > 0)
        {
            // Strictly more than last + 1 rules out overlap, wrong order and ranges that merely
            // touch: after a range ending at 0x5a, one starting at 0x5b fails and should have been
            // merged, while 0x5c passes.
            EXPECT_GT (r.first, unicodeLetters::kLetterRanges[i - 1].last + 1);
        }
    }
}

TEST (UnicodeLetters, LettersMarksAndNumbersOfEveryScriptAndNothingElse)
{
    struct Case
    {
        char32_t c;
        bool kept;
        const char* what;
    };
    // A char32_t can also hold values that are no character, such as the surrogate 0xd800 or
    // 0x110000, one past the last code point; the lookup must answer false for them too.
    const Case cases[] = {
        { U'a', true, "Latin" },
        { U'Z', true, "Latin capital" },
        { U'0', true, "digit" },
        { U'9', true, "digit" },
        { 0x00e9, true, "e acute" },
        { 0x00df, true, "sharp s" },
        { 0x0416, true, "Cyrillic Zhe" },
        { 0x03a9, true, "Greek Omega" },
        { 0x6f22, true, "CJK ideograph" },
        { 0x30eb, true, "katakana" },
        { 0xac00, true, "Hangul syllable" },
        { 0x0639, true, "Arabic Ain" },
        { 0x0661, true, "Arabic-Indic digit one" },
        { 0x05d0, true, "Hebrew Alef" },
        { 0x0915, true, "Devanagari Ka" },
        { 0x093f, true, "Devanagari vowel sign I (spacing mark)" },
        { 0x0301, true, "combining acute accent" },
        { 0x00b9, true, "superscript one" },
        { 0x2163, true, "Roman numeral four" },
        { 0x1d400, true, "mathematical bold A, beyond the first plane" },
        { 0x20000, true, "CJK extension B" },
        { U' ', false, "space" },
        { U'/', false, "solidus" },
        { U'\\', false, "reverse solidus" },
        { U'.', false, "full stop" },
        { U'_', false, "low line (kept by the caller, not here)" },
        { 0x0000, false, "nul" },
        { 0x001f, false, "control" },
        { 0x007f, false, "delete" },
        { 0x00a0, false, "no-break space" },
        { 0x200b, false, "zero-width space" },
        { 0x200f, false, "right-to-left mark" },
        { 0x202e, false, "right-to-left override" },
        { 0x2066, false, "left-to-right isolate" },
        { 0x2215, false, "division slash" },
        { 0xff0f, false, "fullwidth solidus" },
        { 0x3002, false, "ideographic full stop" },
        { 0x1f941, false, "drum emoji" },
        { 0xfffd, false, "replacement character" },
        { 0xd800, false, "surrogate" },
        { 0x0378, false, "unassigned" },
        { 0x10ffff, false, "last code point" },
        { 0x110000, false, "beyond the code space" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (unicodeLetters::isLetterMarkOrNumber (c.c), c.kept);
    }
}
