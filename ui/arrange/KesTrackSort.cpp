/*
 * Sorts track names for display and maps the sorted names back to track indices. namesFor yields
 * names only, so lanes has to find the track of each one again, and tracks sharing a name are told
 * apart just by their order. Neither keeps state.
 */
#include "ui/arrange/KesTrackSort.h"

#include <algorithm>
#include <numeric>

namespace
{
constexpr int kNoRoleKey = 1000; // tracks without a role entry sort after every role
}

juce::StringArray KesTrackSort::labels()
{
    return { juce::translate ("By name"), juce::translate ("By role"), juce::translate ("Custom") };
}

juce::StringArray KesTrackSort::namesFor (Mode mode, const juce::StringArray& names, const std::vector<KestrovaLookAndFeel::Role>& roles,
                                          const juce::StringArray& customNames)
{
    if (mode == custom)
        return customNames;

    // Sorts indices, not names, so that the role sort can look up each track's role and equal keys
    // keep track order.
    std::vector<int> order (static_cast<std::size_t> (names.size()));
    std::iota (order.begin(), order.end(), 0);
    if (mode == byName)
    {
        std::stable_sort (order.begin(), order.end(), [&names] (int a, int b)
                          { return names[a].compareNatural (names[b], false) < 0; });
    }
    else
    {
        const auto key = [&roles] (int i)
        { return static_cast<std::size_t> (i) < roles.size() ? static_cast<int> (roles[static_cast<std::size_t> (i)]) : kNoRoleKey; };
        std::stable_sort (order.begin(), order.end(), [&key] (int a, int b)
                          { return key (a) < key (b); });
    }

    juce::StringArray out;
    for (const int i : order)
        out.add (names[i]);
    return out;
}

std::vector<int> KesTrackOrder::lanes (const juce::StringArray& orderNames, const juce::StringArray& names)
{
    std::vector<int> rows;
    std::vector<bool> used (static_cast<std::size_t> (names.size()), false);
    for (const auto& wanted : orderNames)
    {
        // Names {Kick, Kick, Bass} with order {Kick, Bass, Kick} give rows 0, 2, 1: used keeps the
        // second Kick from taking track 0 again. A wanted name without a free track adds no row.
        for (int i = 0; i < names.size(); ++i)
        {
            if (! used[static_cast<std::size_t> (i)] && names[i] == wanted)
            {
                used[static_cast<std::size_t> (i)] = true;
                rows.push_back (i);
                break;
            }
        }
    }
    for (int i = 0; i < names.size(); ++i)
        if (! used[static_cast<std::size_t> (i)])
            rows.push_back (i);
    return rows;
}
