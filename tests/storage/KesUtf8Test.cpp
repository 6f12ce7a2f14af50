/*
 * Pins down how raw bytes become valid text, first through a table of byte sequences and then
 * through a file read with a size limit. Each table row goes through both the byte-level and the
 * string conversion, which have to agree.
 */
#include "storage/KesUtf8.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string kR = "\xEF\xBF\xBD"; // U+FFFD

TEST (KesUtf8Test, KeepsWellFormedCharactersAndReplacesEveryOtherByte)
{
    struct Case
    {
        const char* name;
        std::string in;
        std::string out;
    };
    // Replacement counts bytes, not characters: a three-byte character cut after two bytes yields
    // two marks. The NUL row passes its length because a plain literal would end at the NUL.
    const std::vector<Case> cases{
        { "ascii", "plain text", "plain text" },
        { "two to four bytes", "\xC3\xA4 \xE6\x97\xA5 \xF0\x9F\x8E\xB5", "\xC3\xA4 \xE6\x97\xA5 \xF0\x9F\x8E\xB5" },
        { "embedded NUL", std::string ("a\0b", 3), "a" + kR + "b" },
        { "lone continuation", "a\x80z", "a" + kR + "z" },
        { "cut at the end", "a\xE6\x97", "a" + kR + kR },
        { "cut before ASCII", "\xF0\x9F\x8E"
                              "x",
          kR + kR + kR + "x" },
        { "overlong slash", "\xC0\xAF", kR + kR },
        { "overlong three bytes", "\xE0\x80\xAF", kR + kR + kR },
        { "surrogate", "\xED\xA0\x80", kR + kR + kR },
        { "above U+10FFFF", "\xF4\x90\x80\x80", kR + kR + kR + kR },
        { "never valid", "\xFE\xFF", kR + kR },
        { "the largest", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesUtf8::valid (c.in), c.out);
        const auto text = KesUtf8::toString (c.in.data(), c.in.size());
        EXPECT_EQ (text, juce::String::fromUTF8 (c.out.data(), static_cast<int> (c.out.size())));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), std::numeric_limits<int>::max()));
    }
    EXPECT_EQ (KesUtf8::toString (nullptr), juce::String());
    EXPECT_EQ (KesUtf8::toString ("caf\xC3\xA9\xFF"), juce::String::fromUTF8 ("caf\xC3\xA9\xEF\xBF\xBD"));
}

TEST (KesUtf8Test, ReadsAFileWithinItsBoundAndDropsAByteOrderMark)
{
    kestro::test::TempFolder temp;
    const auto file = temp.file ("t.txt");
    // Six bytes: a three-byte mark, two letters and one invalid byte. A limit of 6 is therefore an
    // exact fit and 5 is one short.
    const std::string bytes = "\xEF\xBB\xBFhi\xFF";
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    juce::String text;
    ASSERT_TRUE (KesUtf8::readFile (file, 6, text));
    EXPECT_EQ (text, juce::String::fromUTF8 ("hi\xEF\xBF\xBD"));
    // The text still holds the earlier result here, so the check after this shows that a refused
    // read empties it.
    EXPECT_FALSE (KesUtf8::readFile (file, 5, text));
    EXPECT_TRUE (text.isEmpty());
    EXPECT_FALSE (KesUtf8::readFile (temp.file ("missing.txt"), 100, text));
}
} // namespace
