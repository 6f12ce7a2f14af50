/*
 * Reads two small option texts into values, with different strictness: gestureOverride skips what
 * it does not know and keeps the defaults, while boundaryDrag gives no result as soon as one part
 * is malformed. boundaryDrag passes its three numbers through digits.
 */
#include "window/KesReportOptions.h"

#include <charconv>
#include <string>

KesReportOptions::GestureOverride KesReportOptions::gestureOverride (const juce::String& text)
{
    GestureOverride result;
    // Keys are case-sensitive, and a repeated key overwrites the earlier value. The split is at
    // the first equals sign, so a value may contain further ones.
    for (const auto& token : juce::StringArray::fromTokens (text, ",", ""))
    {
        const int equals = token.indexOfChar ('=');
        if (equals < 0)
            continue;
        const auto key = token.substring (0, equals).trim();
        const auto value = token.substring (equals + 1).trim();
        if (key == "drop")
            result.drop = value.getIntValue();
        else if (key == "track")
            result.track = value;
        else if (key == "kind")
            result.kind = value;
        else if (key == "on")
            result.on = ! (value == "0" || value == "off");
        else if (key == "peak")
        {
            // peakGiven is set apart from the value, so that peak=0.25 can be told from the
            // default 0.25.
            result.peak = value.getDoubleValue();
            result.peakGiven = true;
        }
        else if (key == "depth")
            result.depth = value.getDoubleValue();
        else if (key == "sort")
            result.sort = value;
    }
    return result;
}

std::optional<int> KesReportOptions::digits (const juce::String& text)
{
    const auto plain = text.toStdString();
    // from_chars would accept a leading minus, so anything but digits is refused first. 2147483647
    // is read, 2147483648 is out of range and gives no value.
    if (plain.empty() || plain.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars (plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

std::optional<KesReportOptions::BoundaryDrag> KesReportOptions::boundaryDrag (const juce::String& text)
{
    BoundaryDrag drag;
    auto rest = text;
    // Parts are taken off from the end: 3:+8@4/guard loses /guard, then @4, and leaves 3:+8 to
    // split at the colon.
    if (rest.endsWith ("/guard"))
    {
        drag.ending = BoundaryDrag::Ending::guard;
        rest = rest.dropLastCharacters (6);
    }
    else if (rest.endsWith ("/save"))
    {
        drag.ending = BoundaryDrag::Ending::save;
        rest = rest.dropLastCharacters (5);
    }

    juce::String cardText = "1";
    if (const int at = rest.indexOfChar ('@'); at >= 0)
    {
        cardText = rest.substring (at + 1);
        rest = rest.substring (0, at);
    }
    const int colon = rest.indexOfChar (':');
    if (colon < 0)
        return std::nullopt;
    const auto boundaryText = rest.substring (0, colon);
    auto barsText = rest.substring (colon + 1);
    bool negative = false;
    // One sign is removed here; in 3:+-8 the second reaches digits and is refused.
    if (barsText.startsWithChar ('+') || barsText.startsWithChar ('-'))
    {
        negative = barsText.startsWithChar ('-');
        barsText = barsText.substring (1);
    }

    const auto boundary = digits (boundaryText);
    const auto bars = digits (barsText);
    const auto card = digits (cardText);
    // A bare @ leaves an empty card text, which fails here too. bars lies between 1 and the
    // largest int, so negating it cannot overflow.
    if (! boundary || ! bars || ! card || *bars == 0)
        return std::nullopt;
    drag.boundary = *boundary;
    drag.bars = negative ? -*bars : *bars;
    drag.card = *card;
    return drag;
}
