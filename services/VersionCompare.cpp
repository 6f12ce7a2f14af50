/*
 * Checks and compares version texts field by field; everything goes through bare() first, so
 * "v1.2" and "1.2" count as the same.
 */
#include "services/VersionCompare.h"

namespace VersionCompare
{
namespace
{
constexpr int kMaxFields = 4;
constexpr int kMaxDigits = 6;
} // namespace

juce::String bare (const juce::String& text)
{
    const auto t = text.trim();
    return t.startsWithIgnoreCase ("v") ? t.substring (1) : t;
}

bool readable (const juce::String& text)
{
    const auto t = bare (text);
    // Only one "v" is stripped, so "vv1" fails here on the letter left over.
    if (t.isEmpty() || ! t.containsOnly ("0123456789.") || t.startsWith (".") || t.endsWith (".") || t.contains (".."))
        return false;
    const auto fields = juce::StringArray::fromTokens (t, ".", "");
    if (fields.size() < 1 || fields.size() > kMaxFields)
        return false;
    for (const auto& f : fields)
        if (f.isEmpty() || f.length() > kMaxDigits)
            return false;
    return true;
}

bool isNewer (const juce::String& candidate, const juce::String& current)
{
    if (! readable (candidate) || ! readable (current))
        return false;
    const auto a = juce::StringArray::fromTokens (bare (candidate), ".", "");
    const auto b = juce::StringArray::fromTokens (bare (current), ".", "");
    for (int i = 0; i < std::max (a.size(), b.size()); ++i)
    {
        // Fields compare as numbers: "1.10" beats "1.9" because 10 > 9, though as text it would
        // sort lower. A missing field counts as 0, so "1" and "1.0" are equal.
        const auto x = i < a.size() ? a[i].getLargeIntValue() : 0;
        const auto y = i < b.size() ? b[i].getLargeIntValue() : 0;
        if (x != y)
            return x > y;
    }
    return false;
}
} // namespace VersionCompare
