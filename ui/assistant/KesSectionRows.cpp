/*
 * Repairs and queries a section list without keeping any state. Apart from makeValid, which sorts
 * and changes the list in place, the functions only read it and expect starts in ascending order,
 * so a list from elsewhere goes through makeValid first.
 */
#include "ui/assistant/KesSectionRows.h"

#include <algorithm>
#include <cmath>

void KesSectionRows::makeValid (std::vector<Section>& sections, int totalBars)
{
    if (sections.empty())
        return;
    if (totalBars <= kMinBars - 1)
    {
        sections.clear();
        return;
    }
    for (auto& s : sections)
        s.startBar = std::clamp (s.startBar, 1, totalBars);
    std::sort (sections.begin(), sections.end(), [] (const Section& a, const Section& b)
               { return a.startBar < b.startBar; });
    // Whatever the earliest section's start was, it now covers the song from bar 1.
    sections.front().startBar = 1;
    std::vector<Section> kept;
    kept.reserve (sections.size());
    kept.push_back (std::move (sections.front()));
    for (size_t i = 1; i < sections.size(); ++i)
    {
        auto s = std::move (sections[i]);
        // Pushes a section that starts too early to the first allowed bar and drops it if fewer
        // than four bars remain. In 12 bars, starts 3, 5, 6 and 10 become 1, 5 and 9; the fourth
        // would need bar 13 and goes.
        s.startBar = std::max (s.startBar, kept.back().startBar + kMinBars);
        if (s.startBar <= totalBars - (kMinBars - 1))
            kept.push_back (std::move (s));
    }
    sections = std::move (kept);
}

int KesSectionRows::snapToFourBars (double bar)
{
    return static_cast<int> (std::lround ((bar - 1.0) / 4.0)) * 4 + 1;
}

int KesSectionRows::sectionEndBar (const std::vector<Section>& sections, int totalBars, int i)
{
    if (i < 0 || i >= static_cast<int> (sections.size()))
        return 0;
    return i + 1 < static_cast<int> (sections.size()) ? sections[static_cast<size_t> (i + 1)].startBar : totalBars + 1;
}

int KesSectionRows::splitBarFor (const std::vector<Section>& sections, int totalBars, int i, double bar)
{
    if (i < 0 || i >= static_cast<int> (sections.size()))
        return 0;
    const int low = sections[static_cast<size_t> (i)].startBar + kMinBars;
    const int high = i + 1 < static_cast<int> (sections.size()) ? sections[static_cast<size_t> (i + 1)].startBar - kMinBars
                                                                : totalBars - (kMinBars - 1);
    if (high < low)
        return 0;
    const int s = snapToFourBars (bar);
    int d = s;
    if (d < low)
        d = s + ((low - s + 3) / 4) * 4;
    if (d > high)
    {
        // Largest s - 4k not above high (rounding toward minus infinity).
        const int steps = static_cast<int> (std::ceil ((s - high) / 4.0));
        // With a snapped bar of 17 and high 10, two steps down give 9.
        d = s - std::max (steps, 0) * 4;
    }
    return d < low ? 0 : d;
}

int KesSectionRows::sectionOfBar (const std::vector<Section>& sections, int bar)
{
    if (sections.empty())
        return -1;
    int found = 0;
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].startBar <= bar)
            found = static_cast<int> (i);
    return found;
}

int KesSectionRows::boundaryTarget (const std::vector<Section>& sections, int totalBars, int i, int bar, bool free)
{
    if (i < 1 || i >= static_cast<int> (sections.size()))
        return 0;
    const int current = sections[static_cast<size_t> (i)].startBar;
    const int target = free ? bar : snapToFourBars (bar);
    const int low = sections[static_cast<size_t> (i - 1)].startBar + kMinBars;
    const int high = sectionEndBar (sections, totalBars, i) - kMinBars;
    // The neighbours leave no room to move, so the boundary stays. This also keeps the clamp below
    // valid, which needs low not above high.
    if (high < low)
        return current;
    return std::clamp (target, low, high);
}
