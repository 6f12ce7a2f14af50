/*
 * Draws one column per bar in view, rising from the middle line for additions and hanging below it
 * for removals, to the right of a captioned head. The setters store the axis, the counts and the
 * head width and ask for a repaint. paint then works out each column afresh through columnOf and
 * barHeightFor, so no pixel positions are kept between paints.
 */
#include "ui/arrange/KesDeltaStrip.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
const juce::Colour kHead{ 0xff1a1d21 };
const juce::Colour kHeadText{ 0xff6a7078 };
const juce::Colour kWell{ 0xff121417 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kAdded{ 0xff4ecb8d };
const juce::Colour kRemoved{ 0xffe05a4a };
constexpr int kMaxHeadWidth = 640;
} // namespace

KesDeltaStrip::KesDeltaStrip()
{
    setInterceptsMouseClicks (false, false);
}

KesDeltaStrip::~KesDeltaStrip() = default;

void KesDeltaStrip::setAxis (const KesTimeAxis& next)
{
    if (axis.sameAs (next))
        return;
    axis = next;
    repaint();
}

void KesDeltaStrip::setCounts (std::vector<int> added, std::vector<int> removed, int maximum)
{
    addedCounts = std::move (added);
    removedCounts = std::move (removed);
    scaleMax = maximum >= 2 ? maximum : 1;
    repaint();
}

void KesDeltaStrip::setHeadWidth (int width)
{
    const int clamped = juce::jlimit (0, kMaxHeadWidth, width);
    if (clamped == headWidth)
        return;
    headWidth = clamped;
    repaint();
}

// A bar ends where the next one starts, so neighbours share an edge. With h0 340, width 740 and 8
// bars shown from bar 1, index 0 gives 340 to 390. An axis without visible bars puts both edges on
// h0, which yields the empty range.
juce::Range<int> KesDeltaStrip::columnOf (const KesTimeAxis& axis, int h0, int width, int index)
{
    const int well = width - h0;
    const auto pixel = [&] (double bar)
    {
        const double offset = axis.visibleBars <= 0 ? 0.0 : (bar - axis.firstBar) / axis.visibleBars * well;
        return static_cast<int> (std::lround (h0 + offset));
    };
    const int x0 = juce::jlimit (h0, width, pixel (index + 1));
    const int x1 = std::min (pixel (index + 2), width);
    if (x1 < h0 || x0 >= x1)
        return {};
    return { x0, x1 };
}

int KesDeltaStrip::barHeightFor (int count, int scale, int halfHeight)
{
    if (count <= 0)
        return 0;
    // A count of 1 on a scale of 100 with 20 px rounds to 0 and is raised to 1, so a small change
    // stays visible.
    return std::max (static_cast<int> (std::lround (static_cast<double> (count) / std::max (scale, 1) * halfHeight)), 1);
}

void KesDeltaStrip::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int h0 = std::min (w, headWidth);

    g.setColour (kHead);
    g.fillRect (0, 0, h0, h);
    g.setColour (kHeadText);
    g.setFont (kesFont (10.0f, 0));
    kesDrawFittedText (g, juce::translate ("Changes per bar"), { 8, 0, std::max (h0 - 16, 0), h }, juce::Justification::centredLeft, 1);

    if (w - h0 <= 0)
        return;
    g.setColour (kWell);
    g.fillRect (h0, 0, w - h0, h);
    g.setColour (kLine);
    g.fillRect (h0, h / 2, w - h0, 1);

    if (h < 4 || ! hasCounts())
        return;
    const int half = h / 2 - 1;
    const auto bars = std::max (addedCounts.size(), removedCounts.size());
    for (std::size_t i = 0; i < bars; ++i)
    {
        const auto column = columnOf (axis, h0, w, static_cast<int> (i));
        if (column.isEmpty())
            continue;
        // The two vectors may differ in length; a bar past the end of the shorter one counts as 0
        // there.
        const int added = i < addedCounts.size() ? addedCounts[i] : 0;
        const int removed = i < removedCounts.size() ? removedCounts[i] : 0;
        if (const int up = barHeightFor (added, scaleMax, half); up > 0)
        {
            g.setColour (kAdded);
            g.fillRect (column.getStart(), h / 2 - up, column.getLength(), up);
        }
        if (const int down = barHeightFor (removed, scaleMax, half); down > 0)
        {
            g.setColour (kRemoved);
            g.fillRect (column.getStart(), h / 2, column.getLength(), down);
        }
    }
}
