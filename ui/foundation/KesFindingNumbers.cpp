/*
 * Walks the text match by match, copying what lies between matches unchanged and writing each long
 * decimal back shortened.
 */
#include "ui/foundation/KesFindingNumbers.h"

#include "core/Numbers.h"

#include <cmath>
#include <regex>
#include <string>

juce::String KesFindingNumbers::twoDecimals (const juce::String& text)
{
    // Compiled once; std::regex matching itself is const and may run on several threads.
    static const std::regex pattern (R"((-?)(\d+\.\d{3,}))", std::regex::ECMAScript);

    const auto input = text.toStdString();
    std::string out;
    auto last = input.cbegin();
    for (std::sregex_iterator it (input.cbegin(), input.cend(), pattern), end; it != end; ++it)
    {
        const auto& match = *it;
        out.append (last, match[0].first);
        const double value = kestro::readDecimal (match[2].str());
        const double rounded = std::round (value * 100.0) / 100.0;
        // The sign was matched apart from the digits, so a magnitude that rounds to zero loses it:
        // -0.004 becomes a plain zero, while -1.236 becomes -1.24.
        if (match[1].length() > 0 && rounded != 0.0)
            out += '-';
        out += kestro::fixedDecimals (rounded, 2);
        last = match[0].second;
    }
    out.append (last, input.cend());
    return juce::String::fromUTF8 (out.c_str());
}
