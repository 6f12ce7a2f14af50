#include "storage/KesJson.h"

#include "storage/KesUtf8.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// The largest whole number the parser holds without wrapping: 2^63 - 1.
constexpr std::string_view kInt64Max{ "9223372036854775807" };

bool isQuote (juce::juce_wchar c)
{
    return c == '"' || c == '\'';
}

// The parser opens a string at either quote; where it would not, it stops with an error at that
// very character, so reading every quote outside a string as an opening one can only overcount.
template <typename Visit>
void forEachOutsideStrings (const juce::String& text, Visit&& visit)
{
    juce::juce_wchar quote = 0;
    bool escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
        }
        else
        {
            if (isQuote (c))
                quote = c;
            visit (p);
        }
    }
}

bool exceedsInt64 (std::string_view digits)
{
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix (1);
    return digits.size() > kInt64Max.size() || (digits.size() == kInt64Max.size() && digits > kInt64Max);
}

bool isDigitByte (char c)
{
    return c >= '0' && c <= '9';
}

// True when the digit at i belongs to a number that started before it (its digits, fraction or exponent).
bool continuesNumber (std::string_view in, std::size_t i)
{
    const char before = in[i - 1];
    if (isDigitByte (before) || before == '.' || before == 'e' || before == 'E')
        return true;
    return (before == '+' || before == '-') && i > 1 && (in[i - 2] == 'e' || in[i - 2] == 'E');
}

// One number as the parser reads it: whole digits, an optional fraction, an optional exponent.
struct Number
{
    std::string_view whole, fraction, exponent;
    bool hasFraction = false, hasExponent = false, negativeExponent = false;
    std::size_t end = 0; // just past the number
};

std::string_view digitsAt (std::string_view in, std::size_t& i)
{
    const auto from = i;
    while (i < in.size() && isDigitByte (in[i]))
        ++i;
    return in.substr (from, i - from);
}

Number readNumber (std::string_view in, std::size_t start)
{
    Number n;
    std::size_t i = start;
    n.whole = digitsAt (in, i);
    if (i < in.size() && in[i] == '.')
    {
        n.hasFraction = true;
        n.fraction = digitsAt (in, ++i);
    }
    if (i < in.size() && (in[i] == 'e' || in[i] == 'E'))
    {
        auto j = i + 1;
        const bool sign = j < in.size() && (in[j] == '+' || in[j] == '-');
        const bool negative = sign && in[j] == '-';
        if (sign)
            ++j;
        if (const auto digits = digitsAt (in, j); ! digits.empty())
        {
            n.hasExponent = true;
            n.negativeExponent = negative;
            n.exponent = digits;
            i = j;
        }
    }
    n.end = i;
    return n;
}

std::string_view withoutLeadingZeros (std::string_view digits)
{
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix (1);
    return digits;
}

// The parser adds up the whole digits in 64 bits and the exponent digits in 32 bits before it
// looks at their size; both overflow (undefined behaviour, in practice a wrapped number). An
// exponent beyond nine digits gives infinity or zero either way, so it is clamped to nine.
constexpr std::int64_t kMaxExponent = 999999999;

// The number in a form the parser reads without overflow and to the same value, or empty when
// it needs none: d.ddd...e<exponent + digits - 1> when the whole part is beyond 64 bits.
std::string safeForm (const Number& n)
{
    const auto whole = withoutLeadingZeros (n.whole);
    const auto exponentDigits = withoutLeadingZeros (n.exponent);
    const bool hugeWhole = exceedsInt64 (whole);
    const bool hugeExponent = exponentDigits.size() > 9;
    if (! hugeWhole && ! hugeExponent)
        return {};

    std::int64_t exponent = hugeExponent ? kMaxExponent : 0;
    if (! hugeExponent)
        for (const char d : exponentDigits)
            exponent = exponent * 10 + (d - '0');
    if (n.negativeExponent)
        exponent = -exponent;

    std::string out;
    if (hugeWhole)
    {
        exponent += static_cast<std::int64_t> (whole.size()) - 1;
        out += whole.front();
        out += '.';
        out.append (whole.substr (1));
        out.append (n.fraction);
    }
    else
    {
        out.append (n.whole);
        if (n.hasFraction)
        {
            out += '.';
            out.append (n.fraction);
        }
    }
    exponent = std::clamp (exponent, -kMaxExponent, kMaxExponent);
    return out + "e" + std::to_string (exponent);
}
} // namespace

namespace KesJson
{
int nestingDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;
    forEachOutsideStrings (text, [&] (juce::String::CharPointerType p)
                           {
                               const auto c = *p;
                               if (c == '[' || c == '{')
                                   deepest = std::max (deepest, ++depth);
                               // Never below 0: a stray closer ends the parse anyway.
                               else if ((c == ']' || c == '}') && depth > 0)
                                   --depth; });
    return deepest;
}

juce::String tameNumbers (const juce::String& text)
{
    const std::string_view in (text.toRawUTF8(), text.getNumBytesAsUTF8());
    std::string out;
    bool changed = false;
    char quote = 0;
    bool escaped = false;
    std::size_t copied = 0; // bytes of `in` already in `out`
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const char c = in[i];
        if (quote != 0)
        {
            // Quotes and backslashes are ASCII, never part of a longer UTF-8 sequence.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            quote = c;
            continue;
        }
        if (! isDigitByte (c) || (i > 0 && continuesNumber (in, i)))
            continue;

        const auto number = readNumber (in, i);
        if (const auto rewritten = safeForm (number); ! rewritten.empty())
        {
            out.append (in.substr (copied, i - copied));
            out += rewritten;
            copied = number.end;
            changed = true;
        }
        i = number.end - 1;
    }
    if (! changed)
        return text;
    out.append (in.substr (copied));
    return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
}

bool signsPrecedeDigits (const juce::String& text)
{
    bool ok = true;
    juce::juce_wchar before = 0;
    forEachOutsideStrings (text, [&] (juce::String::CharPointerType p)
                           {
                               if (*p == '-' && before != 'e' && before != 'E')
                               {
                                   ++p;
                                   const auto next = *p.findEndOfWhitespace();
                                   ok = ok && next >= '0' && next <= '9';
                               }
                               before = *p; });
    return ok;
}

juce::Result parse (const juce::String& text, int maxDepth, juce::var& out)
{
    out = juce::var();
    if (nestingDepth (text) > maxDepth)
        return juce::Result::fail ("nested deeper than " + juce::String (maxDepth) + " levels");
    if (! signsPrecedeDigits (text))
        return juce::Result::fail ("a minus sign not followed by a digit");
    return juce::JSON::parse (tameNumbers (text), out);
}

juce::Result parseFile (const juce::File& file, juce::int64 maxBytes, int maxDepth, juce::var& out)
{
    out = juce::var();
    juce::String text;
    if (! KesUtf8::readFile (file, maxBytes, text))
        return juce::Result::fail ("not readable or larger than " + juce::String (maxBytes) + " bytes");
    return parse (text, maxDepth, out);
}
} // namespace KesJson
