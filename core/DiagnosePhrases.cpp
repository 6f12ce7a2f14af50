/*
 * Creates phrases, renders them to English and formats the numbers that go into them. Rules build
 * a tree with say and literal and pass it to put, which stores both the rendered text and the
 * tree, so the two stay in step. Rendering goes depth first: english resolves the arguments, then
 * fill inserts them into the template.
 */
#include "core/DiagnosePhrases.h"

#include "core/Numbers.h"

#include <cmath>
#include <utility>

namespace kestro::diagnose
{
namespace
{
constexpr int kSecondsPerMinute = 60;
} // namespace

Phrase say (std::string text, std::vector<Phrase> args)
{
    return Phrase { std::move (text), std::move (args), Phrase::kTemplate };
}

Phrase literal (std::string text)
{
    return Phrase { std::move (text), {}, Phrase::kLiteral };
}

Phrase literal (std::int64_t number)
{
    return literal (digits (number));
}

// Scans once from left to right. For "{0} of {1} bars" with the values 4 and 128 the result is "4
// of 128 bars".
std::string fill (std::string_view templateText, const std::vector<std::string>& values)
{
    std::string out;
    out.reserve (templateText.size());
    std::size_t i = 0;
    while (i < templateText.size())
    {
        const char c = templateText[i];
        if (c == '{')
        {
            const auto close = templateText.find ('}', i + 1);
            if (close != std::string_view::npos)
            {
                const auto length = close - i - 1;
                // Just one or two characters between the braces can form an index, which also
                // keeps the sum below from overflowing.
                bool allDigits = length == 1 || length == 2;
                std::size_t index = 0;
                for (std::size_t k = i + 1; allDigits && k < close; ++k)
                {
                    const char d = templateText[k];
                    allDigits = d >= '0' && d <= '9';
                    // A non-digit spoils index here, but it clears allDigits as well, so the loop
                    // ends and the value goes unused.
                    index = index * 10 + static_cast<std::size_t> (d - '0');
                }
                if (allDigits && index < values.size())
                {
                    // Inserted values are not scanned again, so a track named "{1}" is printed as
                    // it is.
                    out += values[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for ordinary characters and for a brace that starts no usable placeholder; the
        // scan then continues right behind it.
        out += c;
        ++i;
    }
    return out;
}

std::string english (const Phrase& phrase)
{
    if (phrase.kind == Phrase::kLiteral)
        return phrase.text;
    std::vector<std::string> values;
    values.reserve (phrase.args.size());
    for (const auto& arg : phrase.args)
        values.push_back (english (arg));
    return fill (phrase.text, values);
}

std::string english (const std::vector<Phrase>& phrases)
{
    std::string out;
    for (const auto& phrase : phrases)
        out += english (phrase);
    return out;
}

void put (std::string& text, std::vector<Phrase>& phrases, std::vector<Phrase> source)
{
    // Rendering has to come before the move, which leaves source without its content.
    text = english (source);
    phrases = std::move (source);
}

std::string barTime (std::int64_t bar, double barSeconds)
{
    // Rounding happens before the split into minutes and seconds, so 59.6 seconds become "1:00"
    // and not "0:60".
    const double seconds = jsRound (barSeconds * static_cast<double> (bar - 1));
    const std::string secondsPart = jsNumberToString (std::fmod (seconds, static_cast<double> (kSecondsPerMinute)));
    const double minutes = std::floor (seconds / kSecondsPerMinute);
    // One-digit seconds get a leading zero: bar 33 at 2 seconds per bar is 64 seconds, printed as
    // "1:04".
    return jsNumberToString (minutes) + (secondsPart.size() < 2 ? ":0" : ":") + secondsPart;
}

std::string digits (std::int64_t number)
{
    return std::to_string (number);
}

std::string pointToComma (std::string text)
{
    const auto dot = text.find ('.');
    if (dot != std::string::npos)
        text[dot] = ',';
    return text;
}

std::string commaFixed (double x, int decimals)
{
    return pointToComma (jsToFixed (x, decimals));
}
} // namespace kestro::diagnose
