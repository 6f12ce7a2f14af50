// Name text: UTF-8 <-> UTF-32 conversion, the small text functions the name rules use, the two
// cleaning pipelines that put file names into normal form, and whole-word matching on cleaned names.
// Pure, re-entrant functions; any thread, also concurrently. Returned strings are owned by the caller.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestro::text
{
/** Decodes UTF-8 into code points; every byte of a broken or disallowed sequence that cannot start one becomes U+FFFD. */
[[nodiscard]] std::u32string toCodePoints (std::string_view utf8);

/** Encodes code points as UTF-8 without validation. */
[[nodiscard]] std::string toUtf8 (std::u32string_view codePoints);

/** Lowers ASCII and Latin-1 capitals (and U+1E9E, U+0130); other scripts are unchanged. */
[[nodiscard]] std::u32string toLowerCase (std::u32string_view text);

/** True for the Unicode white-space characters (U+0009-U+000D, U+0020, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF). */
[[nodiscard]] bool isWhitespace (char32_t c);

/** Replaces every run of white space by one U+0020 and drops it at both ends. */
[[nodiscard]] std::u32string collapseWhitespaceAndTrim (std::u32string_view text);

/** True when text ends with suffix, code point for code point; an empty suffix always matches. */
[[nodiscard]] bool endsWith (std::u32string_view text, std::u32string_view suffix);
} // namespace kestro::text

namespace kestro
{
/** The role form of a file name: camel case split, lowered, extension and tails removed, separators as single spaces. */
[[nodiscard]] std::u32string cleanRoleName (std::string_view utf8Name);

/** The rank form of a file name: leading numbering cut, then as cleanRoleName with '+' also a separator. */
[[nodiscard]] std::u32string cleanRankName (std::string_view utf8Name);

/** True for 'A'-'Z', 'a'-'z', '0'-'9' and the umlauts Ä Ö Ü ä ö ü; the characters a word is made of. */
[[nodiscard]] bool isWordChar (char32_t c);

/** True when position is at or past the end of text or the character there is not a word character. */
[[nodiscard]] bool boundaryAt (std::u32string_view text, std::size_t position);

/** True when keyword occurs in text as a word of its own, optionally with a plural ("s", "es"), digits, and (allowLetterAfterDigits) one letter after the digits; an empty keyword never matches. */
[[nodiscard]] bool matchesKeyword (std::u32string_view text, std::u32string_view keyword, bool allowLetterAfterDigits);

/** True when a rank word (one word, or two separated by white space) occurs in text exactly, as whole words. */
[[nodiscard]] bool matchesRankKeyword (std::u32string_view text, std::u32string_view word);

/** True when any of the words matches text by matchesKeyword. */
template <std::size_t N>
[[nodiscard]] bool matchesWord (std::u32string_view text, const std::array<std::u32string_view, N>& words, bool allowLetterAfterDigits)
{
    for (const auto word : words)
        if (matchesKeyword (text, word, allowLetterAfterDigits))
            return true;
    return false;
}

/** True when any of the words occurs anywhere in text (an empty word always counts). */
template <std::size_t N>
[[nodiscard]] bool containsAny (std::u32string_view text, const std::array<std::u32string_view, N>& words)
{
    for (const auto word : words)
        if (text.find (word) != std::u32string_view::npos)
            return true;
    return false;
}
} // namespace kestro

namespace kestro::cleaning
{
// The single steps of the two cleaning pipelines, open for tests; call cleanRoleName or cleanRankName instead.

/** Puts a space between a lower-case letter or digit and a following capital. */
[[nodiscard]] std::u32string splitCamelCase (std::u32string_view text);

/** Removes one known audio extension (".wav", ".flac", ...) at the end of an already lowered name. */
[[nodiscard]] std::u32string stripExtension (std::u32string_view text);

/** Removes one trailing tail word ("stereo", "st", "cm", "l", "r") or digit run that follows a separator; true when something was removed. */
[[nodiscard]] bool stripOneTail (std::u32string& text);

/** Replaces every run of '-', '.', '_' (and '+' when plusIsSeparator) by one space. */
[[nodiscard]] std::u32string separatorsToSpaces (std::u32string_view text, bool plusIsSeparator);
} // namespace kestro::cleaning
