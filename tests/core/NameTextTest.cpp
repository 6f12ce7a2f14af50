/*
 * Checks the text rules that turn raw file names into a role form and a rank form, mostly with
 * tables of input and expected output. The tests build up from UTF-8 decoding through character
 * rules and single cleaning steps to the two complete cleaners, and end with the keyword matchers.
 * In between, text is UTF-32, so one element is one code point. The tests share no state, just the
 * helper that spells text out.
 */
#include "core/NameText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{
using kestro::text::toCodePoints;
using kestro::text::toUtf8;

/** Code points as "U+XXXX" words, so a failing comparison shows what came out. */
std::string spelled (std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text)
    {
        // The longest word is U+, eight hex digits, a space and the terminating zero: 12
        // characters, so 16 are enough.
        char word[16] = {};
        std::snprintf (word, sizeof (word), "U+%04X ", static_cast<unsigned> (c));
        out += word;
    }
    return out;
}

// Comparing the spelled forms keeps invisible and combining characters readable in a failure. The
// verdict is the same, because each code point becomes its own word closed by a space.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ (spelled (actual), spelled (expected))

// Decoding gives one U+FFFD per unusable byte, not per broken sequence, and goes on at the very
// next byte. So E2 82 at the end gives two replacements, while C3 28 gives one and then an
// ordinary '('.
TEST (NameText, ToCodePointsReplacesEveryBadByte)
{
    struct Case
    {
        std::string_view bytes;
        std::u32string_view expected;
    };
    const Case cases[] = {
        { "", U"" },
        { "Kick", U"Kick" },
        { std::string_view ("a\0b", 3), std::u32string_view (U"a\0b", 3) },
        { "\xC3\x84", U"\u00C4" },
        { "\xE2\x82\xAC", U"\u20AC" },
        { "\xF0\x9F\xA5\x81", U"\U0001F941" },
        { "\xF4\x8F\xBF\xBF", U"\U0010FFFF" },
        { "\xC3\x28", U"\uFFFD(" },
        { "\xE2\x82", U"\uFFFD\uFFFD" }, // truncated at the end
        { "a\xC3", U"a\uFFFD" },
        { "\xC0\xAF", U"\uFFFD\uFFFD" }, // overlong two bytes
        { "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD" }, // overlong three bytes
        { "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD" }, // overlong four bytes
        { "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD" }, // a surrogate
        { "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD" }, // above U+10FFFF
        { "\x80", U"\uFFFD" }, // stray continuation
        { "\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "\xFF\xFEK", U"\uFFFD\uFFFDK" },
        { "\xE2\x28\xA1", U"\uFFFD(\uFFFD" }, // the second byte breaks the sequence
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (spelled (c.expected));
        EXPECT_TEXT (toCodePoints (c.bytes), c.expected);
    }
}

TEST (NameText, Utf8RoundTripsValidText)
{
    // The literal with A4 is cut in two because a hex escape takes every hex digit that follows,
    // so the c of che would become part of it. The last row holds U+007F, U+0080, U+07FF, U+0800,
    // U+FFFF and U+10000, where the encoded length changes.
    const std::string_view names[] = {
        "Kick",
        "Fl\xC3\xA4"
        "che",
        "\xE9\xBC\x93 \xE3\x83\x99\xE3\x83\xBC\xE3\x82\xB9", // CJK
        "\xF0\x9F\xA5\x81\xF0\x9F\x8E\xB9", // emoji
        "Cafe\xCC\x81", // combining acute accent
        "\xEF\xBF\xBD", // U+FFFD itself
        "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80", // every length boundary
    };
    for (const auto name : names)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (toUtf8 (toCodePoints (name)), name);
    }
    // Broken input comes out as valid UTF-8 that reads back to the same code points.
    const auto repaired = toCodePoints ("\xC3\x28\xED\xA0\x80\xFF");
    EXPECT_EQ (toCodePoints (toUtf8 (repaired)), repaired);
}

// Capitals from U+00C0 to U+00DE move up by 0x20, but U+00D7 lies inside that range and is no
// letter, so it must stay. U+1E9E and U+0130 are mapped although they lie outside Latin-1. Since
// U+0130 becomes two code points, positions need not survive lowering.
TEST (NameText, ToLowerCaseCoversAsciiAndLatin1Only)
{
    struct Case
    {
        std::u32string_view input, expected;
    };
    const Case cases[] = {
        { U"KICK Drum", U"kick drum" },
        { U"\u00C4\u00D6\u00DC", U"\u00E4\u00F6\u00FC" },
        { U"\u00C0\u00DE", U"\u00E0\u00FE" },
        { U"\u00D7", U"\u00D7" }, // multiplication sign
        { U"\u00DF\u00FF", U"\u00DF\u00FF" },
        { U"\u1E9E", U"\u00DF" },
        { U"A\u0130B", U"ai\u0307b" }, // the string grows by one
        { U"\u0411\u03A9\u0178", U"\u0411\u03A9\u0178" }, // other scripts and Latin Extended stay
        { U"", U"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (spelled (c.input));
        EXPECT_TEXT (kestro::text::toLowerCase (c.input), c.expected);
    }
}

TEST (NameText, WhitespaceIsTheUnicodeSpaceSet)
{
    const char32_t spaces[] = { 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF };
    for (const char32_t c : spaces)
        EXPECT_TRUE (kestro::text::isWhitespace (c)) << spelled (std::u32string (1, c));
    // Several of these sit right beside a space: 0x08 and 0x0E enclose 0x09 to 0x0D, and U+1FFF
    // and U+200B enclose U+2000 to U+200A, so a range that is one too wide fails here.
    const char32_t others[] = { 0x08, 0x0E, 0x1F, 0x85, 0x180E, 0x200B, 0x1FFF, 0x2030, U'a', U'_', 0xFFFD };
    for (const char32_t c : others)
        EXPECT_FALSE (kestro::text::isWhitespace (c)) << spelled (std::u32string (1, c));
}

TEST (NameText, CollapseWhitespaceAndTrim)
{
    struct Case
    {
        std::u32string_view input, expected;
    };
    const Case cases[] = {
        { U"", U"" },
        { U" \t\u00A0\u3000 ", U"" },
        { U"a\t\u00A0b", U"a b" },
        { U"  a  b  ", U"a b" },
        { U"\uFEFFa\u2028\u2029b\r\n", U"a b" },
        { U"a\u200Bb", U"a\u200Bb" }, // zero-width space is not white space
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (spelled (c.input));
        EXPECT_TEXT (kestro::text::collapseWhitespaceAndTrim (c.input), c.expected);
    }
}

TEST (NameText, EndsWith)
{
    EXPECT_TRUE (kestro::text::endsWith (U"kick.wav", U".wav"));
    EXPECT_TRUE (kestro::text::endsWith (U"kick", U""));
    EXPECT_TRUE (kestro::text::endsWith (U"", U""));
    EXPECT_TRUE (kestro::text::endsWith (U"wav", U"wav"));
    EXPECT_FALSE (kestro::text::endsWith (U"av", U"wav"));
    EXPECT_FALSE (kestro::text::endsWith (U"kick.WAV", U".wav"));
}

// A space goes in before a capital that follows a small letter or a digit, so 808Bass becomes 808
// Bass. In EGtr the G follows another capital and nothing is split. The step needs the capitals,
// so it has to run before lowering.
TEST (NameText, SplitCamelCaseSplitsOnlyLowerBeforeCapital)
{
    struct Case
    {
        std::u32string_view input, expected;
    };
    const Case cases[] = {
        { U"KickDrumBus", U"Kick Drum Bus" },
        { U"808Bass", U"808 Bass" },
        { U"EGtr", U"EGtr" },
        { U"LeadVox_ST", U"Lead Vox_ST" },
        { U"aBC", U"a BC" },
        { U"\u00E4B", U"\u00E4 B" },
        { U"x\u00C4", U"x \u00C4" },
        { U"\u00E9B", U"\u00E9B" }, // only the umlauts count among the accented letters
        { U"aB", U"a B" },
        { U"a", U"a" },
        { U"", U"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (spelled (c.input));
        EXPECT_TEXT (kestro::cleaning::splitCamelCase (c.input), c.expected);
    }
}

TEST (NameText, StripExtensionRemovesOneKnownExtension)
{
    struct Case
    {
        std::u32string_view input, expected;
    };
    const Case cases[] = {
        { U"kick.wav", U"kick" },
        { U"kick.wave", U"kick" },
        { U"kick.aif", U"kick" },
        { U"kick.aiff", U"kick" },
        { U"kick.m4a", U"kick" },
        { U"kick.wav.wav", U"kick.wav" },
        { U".wav", U"" },
        { U"kick.WAV", U"kick.WAV" }, // the pipelines lower first
        { U"kick.txt", U"kick.txt" },
        { U"kickwav", U"kickwav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (spelled (c.input));
        EXPECT_TEXT (kestro::cleaning::stripExtension (c.input), c.expected);
    }
}

// A tail is a mark such as l, r, st or stereo, or a number, and it needs a separator before it:
// hall and kick01 stay whole. The whole run of separators goes with it, so pad - _r becomes pad.
// One call takes one tail, so kick_l_01 becomes kick_l.
TEST (NameText, StripOneTailRemovesOnlySeparateTails)
{
    struct Case
    {
        std::u32string_view input;
        bool removed;
        std::u32string_view expected;
    };
    const Case cases[] = {
        { U"l", false, U"l" },
        { U"hall", false, U"hall" },
        { U"2024", false, U"2024" },
        { U"_l", true, U"" },
        { U"kick_l", true, U"kick" },
        { U"kick_l_01", true, U"kick_l" },
        { U"pad stereo", true, U"pad" },
        { U"bass-st", true, U"bass" },
        { U"vox 03", true, U"vox" },
        { U"snare.2", true, U"snare" },
        { U"pad - _r", true, U"pad" },
        { U"vocal", false, U"vocal" },
        { U"kick01", false, U"kick01" },
        { U"808", false, U"808" },
        { U"kick_", false, U"kick_" },
        { U"___", false, U"___" },
        { U"", false, U"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (spelled (c.input));
        // The function cuts its argument in place, so each row needs a copy of its own. The text
        // is compared in the false rows too, since a refusal must leave it unchanged.
        std::u32string text (c.input);
        EXPECT_EQ (kestro::cleaning::stripOneTail (text), c.removed);
        EXPECT_TEXT (text, c.expected);
    }
}

// The flag decides whether a plus counts as a separator. A run of separators gives one space, but
// nothing is trimmed, so -a- keeps a space at both ends and a trimming step has to follow where
// clean ends are needed.
TEST (NameText, SeparatorsToSpacesCollapsesRuns)
{
    using kestro::cleaning::separatorsToSpaces;
    EXPECT_TEXT (separatorsToSpaces (U"a-_.b", false), U"a b");
    EXPECT_TEXT (separatorsToSpaces (U"-a-", false), U" a ");
    EXPECT_TEXT (separatorsToSpaces (U"a  b", false), U"a  b"); // spaces are copied as they are
    EXPECT_TEXT (separatorsToSpaces (U"a + b", false), U"a + b");
    EXPECT_TEXT (separatorsToSpaces (U"a+b", false), U"a+b");
    EXPECT_TEXT (separatorsToSpaces (U"a+_b", true), U"a b");
}

TEST (NameText, CleanRoleNameGivesTheRoleForm)
{
    struct Case
    {
        std::string_view name;
        std::u32string_view expected;
    };
    const Case cases[] = {
        { "01_KickDrum_L.wav", U"01 kick drum" },
        { "Piano+Strings", U"piano+strings" },
        { "LeadVox_ST.aiff", U"lead vox" },
        { "Bass Stereo 2.wav", U"bass" },
        { "KICK.WAV", U"kick" },
        { "Kick_L_01", U"kick" },
        { "Hall.wav", U"hall" },
        { "Pad - Kick.flac", U"pad kick" },
        // Hostile names: each gives a defined form.
        { "", U"" },
        { "....", U"" },
        { ".wav", U"" },
        { "_L_R.wav", U"" },
        { "01.wav", U"01" },
        { " \t\xC2\xA0 ", U"" },
        { "\xFF\xFE.wav", U"\uFFFD\uFFFD" },
        { "Kick\xC3(.wav", U"kick\uFFFD(" },
        { "\xE9\xBC\x93_L.wav", U"\u9F13" }, // CJK
        { "\xF0\x9F\xA5\x81 Kick.wav", U"\U0001F941 kick" }, // emoji
        { "Cafe\xCC\x81Pad.wav", U"cafe\u0301pad" }, // a combining mark is not a lower-case letter
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TEXT (kestro::cleanRoleName (c.name), c.expected);
    }
}

// Unlike the role form, this one turns a plus into a space and drops leading numbers with the
// separators after them. 01 - 02_Main Vox.wav loses both numbers, 01_02 loses just the first, and
// 01Vox keeps its digits because a letter follows them directly.
TEST (NameText, CleanRankNameCutsNumberingAndPlus)
{
    struct Case
    {
        std::string_view name;
        std::u32string_view expected;
    };
    const Case cases[] = {
        { "Piano+Strings", U"piano strings" },
        { "01 - 02_Main Vox.wav", U"main vox" },
        { "01_", U"" },
        { "808Main", U"808 main" },
        { "2024", U"2024" }, // digits that end the name stay
        { "01_02", U"02" },
        { "01Vox", U"01 vox" },
        { "", U"" },
        { "...wav", U"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TEXT (kestro::cleanRankName (c.name), c.expected);
    }
}

TEST (NameText, LongNamesAreCleanedWhole)
{
    constexpr std::size_t kLength = 10000;

    std::string kicks;
    while (kicks.size() < kLength)
        kicks += "Kick";
    std::u32string expected;
    for (std::size_t i = 0; i < kLength / 4; ++i)
        expected += i == 0 ? U"kick" : U" kick";
    EXPECT_TEXT (kestro::cleanRoleName (kicks), expected);

    std::string tails;
    while (tails.size() < kLength)
        tails += "_L";
    // The 5000 tails must come off one after another until nothing is left, so a limit on the
    // number of passes would show here.
    EXPECT_TRUE (kestro::cleanRoleName (tails).empty());

    const std::string bytes (kLength, '\xFF');
    EXPECT_EQ (kestro::cleanRoleName (bytes), std::u32string (kLength, U'\uFFFD'));

    // The 9997 digits form one numbering block, far too long for any integer type.
    const std::string numbering = std::string (kLength - 3, '1') + "_Ab";
    EXPECT_TEXT (kestro::cleanRankName (numbering), U"ab");

    const std::string digits = "Vox_" + std::string (kLength, '7');
    EXPECT_TEXT (kestro::cleanRoleName (digits), U"vox");
}

// After the keyword may come s or es, then digits, then, if allowed, one letter from a to z, and
// there the word must end. So snares2 matches, but voxb fails because the letter needs digits
// before it. The keyword must also start at a word boundary.
TEST (NameText, MatchesKeywordTakesPluralsDigitsAndOneLetter)
{
    struct Case
    {
        std::u32string_view text, keyword;
        bool allowLetter, expected;
    };
    const Case cases[] = {
        { U"snare", U"snare", false, true },
        { U"snares", U"snare", false, true },
        { U"snare2", U"snare", false, true },
        { U"snare 2", U"snare", false, true },
        { U"snare_", U"snare", false, true },
        { U"snares2", U"snare", false, true },
        { U"snarey", U"snare", true, false },
        { U"bigsnare", U"snare", true, false },
        { U"big snare", U"snare", false, true },
        { U"basses", U"bass", false, true },
        { U"boxes", U"box", false, true },
        { U"snarees", U"snare", false, true }, // the plural "es"
        { U"snarese", U"snare", false, false },
        { U"vox2b", U"vox", true, true },
        { U"vox2b", U"vox", false, false },
        { U"vox22b", U"vox", true, true },
        { U"vox2bb", U"vox", true, false },
        { U"voxb", U"vox", true, false }, // a letter only after digits
        { U"vox2\u00E4", U"vox", true, false }, // the letter is 'a'-'z' only
        { U"\u00E4snare", U"snare", false, false }, // umlauts are word characters
        { U"\u00DFsnare\u00DF", U"snare", false, true }, // sharp s is not
        { U"\u00E9clap", U"clap", false, true },
        { U"xp&b p&b", U"p&b", false, true }, // a later occurrence counts
        { U"kick kickx", U"kick", false, true },
        { U"kickx kick", U"kick", false, true },
        { U"snare", U"", false, false },
        { U"", U"snare", false, false },
        { U"", U"", false, false },
    };
    // In xp&b p&b the find at index 1 fails because x stands before it, and the search must go on
    // to index 5. An empty keyword matches nothing, not even empty text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (spelled (c.text) + "/ " + spelled (c.keyword));
        EXPECT_EQ (kestro::matchesKeyword (c.text, c.keyword, c.allowLetter), c.expected);
    }
}

// No plural or digit is accepted here. The space inside a keyword stands for one or more
// white-space characters, so ad, U+00A0, a tab and lib match, while adlib does not. Text that ends
// inside that gap gives false.
TEST (NameText, MatchesRankKeywordNeedsExactWords)
{
    struct Case
    {
        std::u32string_view text, word;
        bool expected;
    };
    const Case cases[] = {
        { U"main vox", U"main", true },
        { U"vox main", U"main", true },
        { U"mains", U"main", false },
        { U"main2", U"main", false },
        { U"remain", U"main", false },
        { U"ad lib vox", U"ad lib", true },
        { U"ad \u00A0\tlib", U"ad lib", true },
        { U"adlib", U"ad lib", false },
        { U"ad libs", U"ad lib", false },
        { U"ad-lib", U"ad lib", false },
        { U"bad lib", U"ad lib", false },
        { U"ad x ad lib", U"ad lib", true },
        { U"ad", U"ad lib", false },
        { U"ad ", U"ad lib", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (spelled (c.text) + "/ " + spelled (c.word));
        EXPECT_EQ (kestro::matchesRankKeyword (c.text, c.word), c.expected);
    }
}
} // namespace
