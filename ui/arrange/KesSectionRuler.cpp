#include "ui/arrange/KesSectionRuler.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour kBad{ 0xffe04040 };
const juce::Colour kWarn{ 0xffecd23c };
constexpr int kBoxTop = 4;
constexpr int kBoxHeight = 22;
constexpr int kGridBars = 4; // boundary snap grid, anchored at bar 1
constexpr int kMinSectionBars = 4; // each neighbour of a dragged boundary keeps this many

int severity (int level)
{
    return level == 0 ? 2 : (level == 1 ? 1 : 0);
}
} // namespace

std::vector<int> KesSectionRuler::startsOf (const std::vector<Section>& sections)
{
    std::vector<int> starts;
    for (const auto& s : sections)
        starts.push_back (s.startBar);
    std::sort (starts.begin(), starts.end());
    starts.erase (std::unique (starts.begin(), starts.end()), starts.end());
    return starts;
}

int KesSectionRuler::sectionIndexIn (const std::vector<Section>& sections, double bar)
{
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].startBar <= bar && bar < sections[i].endBar)
            return static_cast<int> (i);
    return -1;
}

juce::Rectangle<int> KesSectionRuler::boxAreaIn (const Frame& frame, const Section& section)
{
    const int cw = frame.contentWidth();
    if (cw == 0 || section.startBar >= section.endBar)
        return {};
    const int x0 = juce::jlimit (0, cw, frame.xOf (section.startBar));
    const int x1 = juce::jlimit (0, cw, frame.xOf (section.endBar));
    if (x1 - x0 <= 1)
        return {};
    return { frame.headWidth + x0, kBoxTop, x1 - x0 - 1, kBoxHeight };
}

std::vector<KesSectionRuler::FindingDot> KesSectionRuler::dotsFor (const Frame& frame, const std::vector<Section>& sections,
                                                                   const std::vector<FindingMarker>& markers, int selectedFinding)
{
    std::vector<FindingDot> dots;
    const auto overlaps = [] (const FindingMarker& m, const Section& s)
    { return m.startBar < s.endBar && s.startBar < m.endBar; };

    for (std::size_t si = 0; si < sections.size(); ++si)
    {
        const auto& section = sections[si];
        const FindingMarker* worst = nullptr;
        for (const auto& m : markers)
            if (m.endBar - m.startBar < frame.axis.visibleBars && overlaps (m, section))
                if (worst == nullptr || severity (m.level) > severity (worst->level))
                    worst = &m;
        if (worst == nullptr || (worst->level != 0 && worst->level != 1))
            continue;

        const FindingMarker* shown = worst;
        for (const auto& m : markers)
            if (m.findingIndex == selectedFinding && overlaps (m, section))
            {
                shown = &m;
                break;
            }

        const auto box = boxAreaIn (frame, section);
        if (box.isEmpty())
            continue;

        FindingDot dot;
        dot.area = { box.getX() + 1, box.getBottom() - 4, box.getWidth() - 2, 3 };
        dot.text = shown->text;
        dot.findingIndex = shown->findingIndex;
        dot.level = worst->level;
        dot.colour = worst->level == 0 ? kBad : kWarn;
        dot.sectionIndex = static_cast<int> (si);
        dot.selected = dot.findingIndex == selectedFinding;
        dots.push_back (dot);
    }
    return dots;
}

int KesSectionRuler::boundaryUnderIn (const Frame& frame, const std::vector<Section>& sections, juce::Point<int> p)
{
    if (sections.size() < 2 || ! frame.contentArea().contains (p) || p.y >= kBoxBandHeight)
        return -1;

    int best = -1;
    int bestDistance = 0;
    for (std::size_t i = 1; i < sections.size(); ++i)
    {
        if (sections[i - 1].endBar != sections[i].startBar)
            continue;
        const int m = std::min (boxAreaIn (frame, sections[i - 1]).getWidth(), boxAreaIn (frame, sections[i]).getWidth());
        if (m <= 5)
            continue;
        const int tolerance = std::min (m / 3, 4);
        const int distance = std::abs (p.x - (frame.headWidth + frame.xOf (sections[i].startBar)));
        if (distance <= tolerance && (best < 0 || distance < bestDistance))
        {
            best = static_cast<int> (i);
            bestDistance = distance;
        }
    }
    return best;
}

int KesSectionRuler::boundaryBarAt (const Frame& frame, int x, bool free, BoundaryLimits limits, int proposed)
{
    const int cw = frame.contentWidth();
    const double exact = cw > 0 ? frame.axis.firstBar + frame.axis.visibleBars * static_cast<double> (x - frame.headWidth) / cw
                                : frame.axis.firstBar;
    auto bar = static_cast<int> (std::lround (exact));
    if (! free)
        bar = static_cast<int> (std::lround ((bar - 1) * 0.25)) * kGridBars + 1;

    const int lower = limits.previousStart + kMinSectionBars;
    const int upper = limits.sectionEnd - kMinSectionBars;
    if (upper < lower)
        return proposed;
    return juce::jlimit (lower, upper, bar);
}

juce::String KesSectionRuler::boundaryDragTextFor (BoundaryLimits limits, int proposed)
{
    return juce::String (proposed - limits.previousStart) + " | " + juce::String (limits.sectionEnd - proposed);
}

double KesSectionRuler::seekBarAt (const Frame& frame, const std::vector<Section>& sections, juce::Point<int> p)
{
    const int cw = frame.contentWidth();
    const double bar = cw > 0 ? frame.axis.firstBar + frame.axis.visibleBars * static_cast<double> (p.x - frame.headWidth) / cw
                              : frame.axis.firstBar;
    if (p.y < kBoxBandHeight)
        if (const int s = sectionIndexIn (sections, bar); s >= 0)
            return sections[static_cast<std::size_t> (s)].startBar;
    return bar;
}
