#include "ui/arrange/KesTrackArea.h"

#include <numeric>

std::vector<KesTrackRow::Span> KesTrackArea::spansFor (const Track& track, const std::vector<KesSectionRuler::Section>& sections)
{
    std::vector<KesTrackRow::Span> spans;
    if (! track.barLevels.empty())
    {
        for (std::size_t i = 0; i < track.barLevels.size(); ++i)
        {
            const int bar = static_cast<int> (i) + 1;
            spans.push_back ({ bar, bar + 1, track.barLevels[i] });
        }
        return spans;
    }
    for (std::size_t k = 0; k < sections.size(); ++k)
    {
        const float level = k < track.sectionLevels.size() ? track.sectionLevels[k] : 0.0f;
        for (int b = sections[k].startBar; b < sections[k].endBar; ++b)
            spans.push_back ({ b, b + 1, level });
    }
    return spans;
}

int KesTrackArea::dropSlotAt (int y, int rows)
{
    return juce::jlimit (0, std::max (rows - 1, 0), y / kRowHeight);
}

std::vector<int> KesTrackArea::provisionalOrder (int rows, int dragged, int slot)
{
    std::vector<int> order (static_cast<std::size_t> (std::max (rows, 0)));
    std::iota (order.begin(), order.end(), 0);
    if (dragged >= 0 && dragged < rows && slot >= 0 && slot < rows && slot != dragged)
    {
        order.erase (order.begin() + dragged);
        order.insert (order.begin() + slot, dragged);
    }
    return order;
}
