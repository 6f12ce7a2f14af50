#include "ui/arrange/KesFindingRail.h"

#include <algorithm>
#include <numeric>

namespace
{
constexpr double kNoEnd = -1000000000.0;
constexpr double kGapShare = 0.02; // of the visible bars, between flags in one row
constexpr int kRowPitch = 21;
constexpr int kFlagHeight = 19;
constexpr int kNarrowSpan = 20;
constexpr int kNarrowFlag = 17;
} // namespace

KesFindingRail::Packing KesFindingRail::pack (const std::vector<Finding>& findings, const KesTimeAxis& axis, juce::Rectangle<int> bounds, int headWidth,
                                              bool collapsed)
{
    Packing packing;
    const int w = bounds.getWidth() - headWidth;
    if (collapsed || w <= 0 || findings.empty())
        return packing;

    std::vector<std::size_t> order (findings.size());
    std::iota (order.begin(), order.end(), std::size_t{ 0 });
    std::stable_sort (order.begin(), order.end(), [&findings] (std::size_t a, std::size_t b)
                      { return findings[a].firstBar < findings[b].firstBar; });

    double ends[2] = { kNoEnd, kNoEnd };
    const double gap = kGapShare * axis.visibleBars;
    for (const auto i : order)
    {
        const auto& f = findings[i];
        if (f.endBar - f.firstBar >= axis.visibleBars || f.firstBar >= f.endBar)
            continue;
        int left = 0, right = 0;
        if (axis.visibleBars > 0)
        {
            left = juce::jlimit (0, w, KesTimeAxis::roundPixel ((f.firstBar - axis.firstBar) / axis.visibleBars * w));
            right = KesTimeAxis::roundPixel ((f.endBar - axis.firstBar) / axis.visibleBars * w);
        }
        const int span = std::min (right, w) - left;
        if (span <= 0 || bounds.getHeight() < 2)
            continue;

        int row = -1;
        if (f.firstBar >= ends[0])
            row = 0;
        else if (f.firstBar >= ends[1])
            row = 1;
        if (row < 0)
        {
            ++packing.overflow;
            continue;
        }
        ends[row] = f.endBar + gap;
        packing.placed.push_back ({ static_cast<int> (i),
                                    { bounds.getX() + headWidth + left, bounds.getY() + 2 + row * kRowPitch,
                                      span < kNarrowSpan ? kNarrowFlag : span - 2, kFlagHeight } });
    }
    return packing;
}
