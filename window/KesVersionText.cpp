/*
 * Turns built arrangements into short texts that tell version cards apart. Two arrangements are
 * compared bar by bar into a rising list of bar numbers, which is grouped into runs and then
 * worded by how many runs there are. Separately, a pass over the finished cards finds those that
 * read the same and adds their dice text.
 */
#include "window/KesVersionText.h"

#include <algorithm>
#include <map>

namespace
{
constexpr std::size_t kListedPlaces = 3;

// A run of differing bars, first and last inclusive.
struct Place
{
    int first = 0;
    int last = 0;
};

// Relies on rising input, since a bar joins only the run that ends right before it: 3, 4, 5, 9
// becomes 3-5 and 9.
std::vector<Place> placesOf (const std::vector<int>& bars)
{
    std::vector<Place> places;
    for (const int bar : bars)
    {
        if (! places.empty() && places.back().last + 1 == bar)
            places.back().last = bar;
        else
            places.push_back ({ bar, bar });
    }
    return places;
}

// A missing lane, or one with too few bars, counts as silent with gain 0, so an extra lane that is
// silent at this bar makes no difference.
bool laneBarDiffers (const kestro::proposal::Lane* a, const kestro::proposal::Lane* b, std::size_t index)
{
    const auto gainOf = [index] (const kestro::proposal::Lane* lane)
    { return lane != nullptr && index < lane->gains.size() ? lane->gains[index] : 0.0f; };
    const auto sourceOf = [index] (const kestro::proposal::Lane* lane)
    { return lane != nullptr && index < lane->sourceBars.size() ? lane->sourceBars[index] : 0; };
    const float gainA = gainOf (a), gainB = gainOf (b);
    if (gainA != gainB)
        return true;
    // A silent bar plays nothing, whatever source bar it names.
    return gainA > 0.0f && sourceOf (a) != sourceOf (b);
}
} // namespace

namespace KesVersionText
{
juce::String shape (const std::vector<kestro::proposal::PlanSection>& sections)
{
    juce::String text;
    for (const auto& section : sections)
    {
        // A blank name adds no letter, so the text can be shorter than the list of sections.
        const auto name = juce::String::fromUTF8 (section.name.c_str()).trim();
        if (name.isNotEmpty())
            text << name.substring (0, 1).toUpperCase();
    }
    return text;
}

std::vector<int> differingBars (const kestro::proposal::Result& a, const kestro::proposal::Result& b)
{
    std::vector<int> bars;
    const int length = std::max (a.endBar, b.endBar);
    const auto lanes = std::max (a.lanes.size(), b.lanes.size());
    for (int bar = 1; bar <= length; ++bar)
    {
        const auto index = static_cast<std::size_t> (bar - 1);
        // A bar past the end of just one arrangement differs whatever its lanes hold: with ends 8
        // and 10, bars 9 and 10 are listed. Lanes are matched by position.
        bool differs = (bar > a.endBar) != (bar > b.endBar);
        for (std::size_t lane = 0; lane < lanes && ! differs; ++lane)
            differs = laneBarDiffers (lane < a.lanes.size() ? &a.lanes[lane] : nullptr, lane < b.lanes.size() ? &b.lanes[lane] : nullptr, index);
        if (differs)
            bars.push_back (bar);
    }
    return bars;
}

juce::String difference (const kestro::proposal::Result& result, const kestro::proposal::Result& first, const juce::String& firstLabel)
{
    const auto places = placesOf (differingBars (result, first));
    if (places.empty())
        return TRANS ("same bars as LABEL").replace ("LABEL", firstLabel);
    // A single run of several bars falls through to the list: 5-7 alone gives "5-7", and with a
    // second run at 12 it gives "5-7, 12".
    if (places.size() == 1 && places.front().first == places.front().last)
        return TRANS ("differs at bar NUM").replace ("NUM", juce::String (places.front().first));
    if (places.size() <= kListedPlaces)
    {
        juce::StringArray list;
        for (const auto& place : places)
            list.add (place.first == place.last ? juce::String (place.first) : juce::String (place.first) + "-" + juce::String (place.last));
        return TRANS ("differs at bars LIST").replace ("LIST", list.joinIntoString (", "));
    }
    return TRANS ("differs at COUNT places from bar NUM")
        .replace ("COUNT", juce::String (static_cast<int> (places.size())))
        .replace ("NUM", juce::String (places.front().first));
}

juce::String dice (std::int64_t seed)
{
    if (seed == 0)
        return TRANS ("no dice");
    return TRANS ("dice NUM").replace ("NUM", juce::String (static_cast<juce::int64> (seed)));
}

void distinguish (std::vector<KesVersionCard::Data>& cards, const std::vector<juce::String>& diceTexts)
{
    // Counting is finished before any text changes, so both cards of an equal pair see a count of
    // 2. The key is taken again below before that card's own line grows.
    std::map<juce::String, int> seen;
    const auto keyOf = [] (const KesVersionCard::Data& card)
    { return card.subtitle + "\n" + card.resultLine; };
    for (const auto& card : cards)
        if (! card.original)
            ++seen[keyOf (card)];
    for (std::size_t i = 0; i < cards.size(); ++i)
    {
        auto& card = cards[i];
        if (card.original || seen[keyOf (card)] < 2 || i >= diceTexts.size() || diceTexts[i].isEmpty())
            continue;
        card.resultLine << " · " << diceTexts[i];
    }
}
} // namespace KesVersionText
