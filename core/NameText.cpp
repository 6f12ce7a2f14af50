/*
 * Turns UTF-8 track names into cleaned, lower-case code point strings and tests such strings for
 * keywords. Both cleaning functions decode first and then share one chain of steps, each of which
 * relies on the one before; the rank variant also cuts leading numbering and treats "+" as a
 * separator. The matchers accept a keyword only where it stands as a word of its own, judged by
 * one common word-character test. Nothing here keeps mutable state: the word lists are constant
 * and each result is a new value.
 */
#include "core/NameText.h"

#include <vector>

namespace kestro
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kSpace = U' ';

/** Audio extensions removed from the end of a lowered name, tried in this order. */
const std::vector<std::u32string>& extensions()
{
    // Each entry has its only dot at the front, so at most one can end a given name and the order
    // never changes the result. Entries must be lower case, since the comparison is exact.
    static const std::vector<std::u32string> kExtensions = { U".wav", U".wave", U".flac", U".aif", U".aiff", U".mp3", U".m4a", U".ogg" };
    return kExtensions;
}

/** Channel and take tails removed from the end of a name when they stand as a word of their own. */
const std::vector<std::u32string>& tails()
{
    static const std::vector<std::u32string> kTails = { U"stereo", U"st", U"cm", U"l", U"r" };
    return kTails;
}

bool isAsciiDigit (char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isTailSeparator (char32_t c)
{
    return c == U' ' || c == U'-' || c == U'.' || c == U'_';
}

bool isNameSeparator (char32_t c, bool plusIsSeparator)
{
    return c == U'-' || c == U'.' || c == U'_' || (plusIsSeparator && c == U'+');
}

bool isLowerOrDigit (char32_t c)
{
    // Digits count here so that a capital after a number starts a new word: "Take2Bass" becomes
    // "Take2 Bass".
    return (c >= U'a' && c <= U'z') || isAsciiDigit (c) || c == U'\u00E4' || c == U'\u00F6' || c == U'\u00FC';
}

bool isCapital (char32_t c)
{
    return (c >= U'A' && c <= U'Z') || c == U'\u00C4' || c == U'\u00D6' || c == U'\u00DC';
}

/** Moves left from end over tail separators; the position reached, or end when none was passed. */
std::size_t skipSeparatorsLeft (std::u32string_view text, std::size_t end)
{
    auto position = end;
    while (position > 0 && isTailSeparator (text[position - 1]))
        --position;
    return position;
}

/** The cleaning steps shared by both pipelines, after decoding (and cutting numbering). */
std::u32string cleanDecoded (std::u32string_view decoded, bool plusIsSeparator)
{
    // Splitting needs the capitals that lowering removes, and the extension must go before a tail
    // can stand at the end. "KickDrum_01-L.wav" becomes "kick drum_01-l.wav", then "kick
    // drum_01-l"; the loop below cuts it to "kick drum_01" and then "kick drum".
    auto text = cleaning::stripExtension (text::toLowerCase (cleaning::splitCamelCase (decoded)));
    // Ends because every successful call shortens the text.
    while (cleaning::stripOneTail (text))
    {
    }
    // Runs after the tails because "+" is no tail separator: "kick+l" keeps its "l", which an
    // earlier change of "+" to a space would have exposed as a tail.
    return text::collapseWhitespaceAndTrim (cleaning::separatorsToSpaces (text, plusIsSeparator));
}

/** Cuts leading numbering ("01 - 02_") from a decoded name; a digit run that ends the name or is glued to a word stays. */
std::u32string_view cutLeadingNumbering (std::u32string_view text)
{
    std::size_t position = 0;
    // Each pass removes one number with the separators behind it: "01 - 02_Kick" moves position to
    // 5, then to 8, leaving "Kick".
    while (position < text.size() && isAsciiDigit (text[position]))
    {
        auto end = position;
        while (end < text.size() && isAsciiDigit (text[end]))
            ++end;
        // The end test comes first so that text[end] is never read past the end. In "7 808" the 7
        // goes, but 808 ends the name and stays.
        if (end == text.size() || ! isTailSeparator (text[end]))
            break;
        while (end < text.size() && isTailSeparator (text[end]))
            ++end;
        position = end;
    }
    return text.substr (position);
}
} // namespace

namespace text
{
std::u32string toCodePoints (std::string_view utf8)
{
    std::u32string out;
    // Every code point uses up at least one byte, so the byte count is enough room.
    out.reserve (utf8.size());
    const auto size = utf8.size();
    std::size_t i = 0;
    while (i < size)
    {
        const auto b = static_cast<unsigned char> (utf8[i]);
        if (b < 0x80)
        {
            out.push_back (b);
            ++i;
            continue;
        }

        // A length still 0 after the tests below marks a byte that cannot start a sequence, such
        // as a stray continuation byte. The minimum rejects overlong forms: C0 80 decodes to 0,
        // below 0x80.
        std::size_t length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if ((b & 0xE0) == 0xC0)
        {
            length = 2;
            value = b & 0x1Fu;
            minimum = 0x80;
        }
        else if ((b & 0xF0) == 0xE0)
        {
            length = 3;
            value = b & 0x0Fu;
            minimum = 0x800;
        }
        else if ((b & 0xF8) == 0xF0)
        {
            length = 4;
            value = b & 0x07u;
            minimum = 0x10000;
        }

        // The size check keeps the reads at i + j inside the input when a sequence is cut off at
        // the end.
        bool accepted = length != 0 && i + length <= size;
        for (std::size_t j = 1; accepted && j < length; ++j)
        {
            const auto continuation = static_cast<unsigned char> (utf8[i + j]);
            if ((continuation & 0xC0) != 0x80)
                accepted = false;
            else
                value = (value << 6) | (continuation & 0x3Fu);
        }
        accepted = accepted && value >= minimum && value <= 0x10FFFF && ! (value >= 0xD800 && value <= 0xDFFF);

        if (accepted)
        {
            out.push_back (value);
            i += length;
        }
        else
        {
            out.push_back (kReplacement);
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still decoded. A truncated E2 82 gives two replacement characters.
            ++i;
        }
    }
    return out;
}

// Expects Unicode scalar values, as toCodePoints yields them; the values are not checked here.
// U+00E4 becomes C3 A4.
std::string toUtf8 (std::u32string_view codePoints)
{
    std::string out;
    out.reserve (codePoints.size());
    for (const char32_t c : codePoints)
    {
        if (c < 0x80)
        {
            out.push_back (static_cast<char> (c));
        }
        else if (c < 0x800)
        {
            out.push_back (static_cast<char> (0xC0 | (c >> 6)));
            out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
        }
        else if (c <= 0xFFFF)
        {
            out.push_back (static_cast<char> (0xE0 | (c >> 12)));
            out.push_back (static_cast<char> (0x80 | ((c >> 6) & 0x3F)));
            out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back (static_cast<char> (0xF0 | ((c >> 18) & 0x07)));
            out.push_back (static_cast<char> (0x80 | ((c >> 12) & 0x3F)));
            out.push_back (static_cast<char> (0x80 | ((c >> 6) & 0x3F)));
            out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Lowers ASCII and Latin-1 capitals (0xD7 is the multiplication sign, not a letter) and two
// special cases; other scripts pass unchanged. U+0130 becomes two code points, so positions in the
// input need not hold in the output.
std::u32string toLowerCase (std::u32string_view text)
{
    constexpr char32_t kLatinCaseOffset = 0x20;
    std::u32string out;
    out.reserve (text.size());
    for (const char32_t c : text)
    {
        if (c >= U'A' && c <= U'Z')
            out.push_back (c + kLatinCaseOffset);
        else if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
            out.push_back (c + kLatinCaseOffset);
        else if (c == 0x1E9E) // capital sharp s
            out.push_back (0x00DF);
        else if (c == 0x0130) // capital I with dot above
            out.append (U"i\u0307");
        else
            out.push_back (c);
    }
    return out;
}

bool isWhitespace (char32_t c)
{
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x00A0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
           || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::u32string collapseWhitespaceAndTrim (std::u32string_view text)
{
    std::u32string out;
    out.reserve (text.size());
    // A space is written only once a later visible character arrives, which drops trailing
    // whitespace; the check for empty output drops leading whitespace.
    bool pendingSpace = false;
    for (const char32_t c : text)
    {
        if (isWhitespace (c))
        {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && ! out.empty())
            out.push_back (kSpace);
        pendingSpace = false;
        out.push_back (c);
    }
    return out;
}

bool endsWith (std::u32string_view text, std::u32string_view suffix)
{
    // The size comparison must come first, as the unsigned subtraction would wrap for a suffix
    // longer than the text.
    return text.size() >= suffix.size() && text.substr (text.size() - suffix.size()) == suffix;
}
} // namespace text

namespace cleaning
{
std::u32string splitCamelCase (std::u32string_view text)
{
    std::u32string out;
    // Each inserted space uses up a pair of characters, so at most size / 2 are added.
    out.reserve (text.size() + text.size() / 2);
    std::size_t i = 0;
    while (i < text.size())
    {
        const char32_t c = text[i];
        if (i + 1 < text.size() && isLowerOrDigit (c) && isCapital (text[i + 1]))
        {
            out.push_back (c);
            out.push_back (kSpace);
            out.push_back (text[i + 1]);
            // The capital can be skipped too, since it is neither a lower-case letter nor a digit
            // and so cannot open another split. Runs of capitals stay together: "FXKick" is
            // unchanged.
            i += 2;
            continue;
        }
        out.push_back (c);
        ++i;
    }
    return out;
}

std::u32string stripExtension (std::u32string_view text)
{
    // Removes one extension only: "kick.wav.mp3" becomes "kick.wav".
    for (const auto& extension : extensions())
        if (text::endsWith (text, extension))
            return std::u32string (text.substr (0, text.size() - extension.size()));
    return std::u32string (text);
}

bool stripOneTail (std::u32string& text)
{
    // npos is the largest value, so it stands for "no cut yet" and any offered position replaces
    // it.
    std::size_t cut = std::u32string::npos;
    const auto offer = [&cut] (std::size_t candidate)
    {
        if (candidate < cut)
            cut = candidate;
    };

    for (const auto& tail : tails())
    {
        if (! text::endsWith (text, tail))
            continue;
        const auto start = text.size() - tail.size();
        // A name that consists of the tail alone, such as "st", is kept.
        if (start == 0)
            continue;
        const auto reached = skipSeparatorsLeft (text, start);
        // At least one separator must stand before the tail: "kick l" is cut to "kick", while
        // "vinyl" keeps its last letter.
        if (reached < start)
            offer (reached);
    }

    auto digitsStart = text.size();
    while (digitsStart > 0 && isAsciiDigit (text[digitsStart - 1]))
        --digitsStart;
    // A trailing number follows the same rule: "kick 01" loses it, while "tr808" and a bare "808"
    // stay.
    if (digitsStart < text.size() && digitsStart > 0)
    {
        const auto reached = skipSeparatorsLeft (text, digitsStart);
        if (reached < digitsStart)
            offer (reached);
    }

    if (cut == std::u32string::npos)
        return false;
    text.resize (cut);
    return true;
}

std::u32string separatorsToSpaces (std::u32string_view text, bool plusIsSeparator)
{
    std::u32string out;
    out.reserve (text.size());
    bool inRun = false;
    for (const char32_t c : text)
    {
        if (isNameSeparator (c, plusIsSeparator))
        {
            // One space stands for a run of separators, but spaces around it remain: "a - b" gets
            // three in a row, which collapseWhitespaceAndTrim later reduces to one.
            if (! inRun)
                out.push_back (kSpace);
            inRun = true;
            continue;
        }
        inRun = false;
        out.push_back (c);
    }
    return out;
}
} // namespace cleaning

std::u32string cleanRoleName (std::string_view utf8Name)
{
    // Leading numbers and "+" survive here: "01 Kick+Snare.wav" gives "01 kick+snare", where
    // cleanRankName gives "kick snare".
    return cleanDecoded (text::toCodePoints (utf8Name), false);
}

std::u32string cleanRankName (std::string_view utf8Name)
{
    // Must stay a named variable, because cutLeadingNumbering returns a view into it.
    const auto decoded = text::toCodePoints (utf8Name);
    return cleanDecoded (cutLeadingNumbering (decoded), true);
}

bool isWordChar (char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || isAsciiDigit (c)
           || c == U'\u00C4' || c == U'\u00D6' || c == U'\u00DC' || c == U'\u00E4' || c == U'\u00F6' || c == U'\u00FC';
}

bool boundaryAt (std::u32string_view text, std::size_t position)
{
    // Any position at or past the end counts as a boundary, so callers may pass an index they have
    // not checked.
    return position >= text.size() || ! isWordChar (text[position]);
}

bool matchesKeyword (std::u32string_view text, std::u32string_view keyword, bool allowLetterAfterDigits)
{
    if (keyword.empty())
        return false;
    // Resuming at p + 1 after a rejected hit also tries later and overlapping occurrences.
    for (auto p = text.find (keyword); p != std::u32string_view::npos; p = text.find (keyword, p + 1))
    {
        if (p > 0 && isWordChar (text[p - 1]))
            continue;

        const auto e = p + keyword.size();
        // Possible word ends: the bare keyword, or the keyword with "s" or "es". For "brush" in
        // "brushes 2" these are 5 and 7; 5 fails on the "e" and 7 succeeds at the space.
        std::array<std::size_t, 3> ends = { e, 0, 0 };
        std::size_t endCount = 1;
        if (e < text.size() && text[e] == U's')
            ends[endCount++] = e + 1;
        if (e + 1 < text.size() && text[e] == U'e' && text[e + 1] == U's')
            ends[endCount++] = e + 2;

        for (std::size_t n = 0; n < endCount; ++n)
        {
            const auto c = ends[n];
            auto d = c;
            // Digits may follow directly, so "kick12" matches "kick".
            while (d < text.size() && isAsciiDigit (text[d]))
                ++d;
            if (boundaryAt (text, d))
                return true;
            // Reading text[d] is in range because the failed boundary test above implies d <
            // text.size(). With the flag set, "kick2b" matches "kick", but "kick2bass" does not,
            // as only one letter may follow the digits.
            if (allowLetterAfterDigits && d > c && text[d] >= U'a' && text[d] <= U'z' && boundaryAt (text, d + 1))
                return true;
        }
    }
    return false;
}

// Stricter than matchesKeyword: no plural endings or attached digits are accepted. A keyword is
// split at its first space, and the two parts may be any amount of whitespace apart, but not
// joined: "hi hat" matches "hi  hat" and not "hihat".
bool matchesRankKeyword (std::u32string_view text, std::u32string_view word)
{
    const auto space = word.find (U' ');
    const auto first = word.substr (0, space);
    const auto second = space == std::u32string_view::npos ? std::u32string_view() : word.substr (space + 1);
    const bool twoParts = space != std::u32string_view::npos;
    // An empty search string would be found at every position.
    if (first.empty())
        return false;

    for (auto p = text.find (first); p != std::u32string_view::npos; p = text.find (first, p + 1))
    {
        if (p > 0 && isWordChar (text[p - 1]))
            continue;
        auto q = p + first.size();
        if (! twoParts)
        {
            if (boundaryAt (text, q))
                return true;
            continue;
        }
        const auto gapStart = q;
        while (q < text.size() && text::isWhitespace (text[q]))
            ++q;
        if (q == gapStart)
            continue;
        // q never exceeds text.size(), so substr cannot throw; a remainder that is too short
        // simply compares unequal.
        if (text.substr (q, second.size()) == second && boundaryAt (text, q + second.size()))
            return true;
    }
    return false;
}
} // namespace kestro
