#include "storage/KesJson.h"

#include "storage/KesUtf8.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// The largest whole number the parser holds without wrapping: 2^63 - 1.
constexpr std::string_view kInt64Max { "9223372036854775807" };

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

bool isQuote (juce::juce_wchar c) { return c == '"' || c == '\''; }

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
                               else if ((c == ']' || c == '}') && depth > 0)
                                   --depth; // never below 0: a stray closer ends the parse anyway
                           });
    return deepest;
}

juce::String widenHugeIntegers (const juce::String& text)
{
    // Byte offsets (in the UTF-8 text) just past each whole-number literal too large for 64 bits.
    const char* const start = text.toRawUTF8();
    std::vector<std::size_t> ends;
    juce::juce_wchar before = 0, beforeThat = 0;
    const char* runStart = nullptr;
    bool runIsWhole = false;
    forEachOutsideStrings (text, [&] (juce::String::CharPointerType p)
                           {
                               const auto c = *p;
                               const char* here = p.getAddress();
                               if (isDigit (c))
                               {
                                   if (runStart == nullptr)
                                   {
                                       runStart = here;
                                       // A fraction or an exponent is part of a double already.
                                       const bool exponentSign = (before == '+' || before == '-') && (beforeThat == 'e' || beforeThat == 'E');
                                       runIsWhole = before != '.' && before != 'e' && before != 'E' && ! exponentSign;
                                   }
                               }
                               else if (runStart != nullptr)
                               {
                                   if (runIsWhole && c != '.' && c != 'e' && c != 'E'
                                       && exceedsInt64 ({ runStart, static_cast<std::size_t> (here - runStart) }))
                                       ends.push_back (static_cast<std::size_t> (here - start));
                                   runStart = nullptr;
                               }
                               beforeThat = before;
                               before = c;
                           });
    // A literal at the very end of the text.
    const auto total = static_cast<std::size_t> (text.getNumBytesAsUTF8());
    if (runStart != nullptr && runIsWhole && exceedsInt64 ({ runStart, static_cast<std::size_t> (start + total - runStart) }))
        ends.push_back (total);
    if (ends.empty())
        return text;

    std::string out;
    out.reserve (total + 2 * ends.size());
    std::size_t from = 0;
    for (const auto end : ends)
    {
        out.append (start + from, end - from);
        out += ".0";
        from = end;
    }
    out.append (start + from, total - from);
    return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
}

juce::Result parse (const juce::String& text, int maxDepth, juce::var& out)
{
    out = juce::var();
    if (nestingDepth (text) > maxDepth)
        return juce::Result::fail ("nested deeper than " + juce::String (maxDepth) + " levels");
    return juce::JSON::parse (widenHugeIntegers (text), out);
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
