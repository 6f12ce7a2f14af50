// The track row's lane drawing of levels, wave and the bars a version added or removed.
#include "ui/arrange/KesTrackRow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour kRemoved{ 0xffe05a4a };
const juce::Colour kAdded{ 0xff4ecb8d };
const juce::Colour kOnAdded{ 0xff121417 };
// Entry in changes for a bar drawn as removed; kOnlyVersion marks one drawn as added, and other
// values leave the bar unmarked.
constexpr std::uint8_t kOnlyMeasured = 2;
constexpr std::uint8_t kOnlyVersion = 3;
} // namespace

void KesTrackRow::paintSpans (juce::Graphics& g, juce::Rectangle<int> lane) const
{
    const auto colour = KestrovaLookAndFeel::roleColour (role);
    const float envelopeFactor = envelope.empty() ? 1.0f : 0.4f;
    for (const auto& span : spans)
    {
        const int x0 = juce::jlimit (lane.getX(), lane.getRight(), pixel (span.startBar));
        const int x1 = juce::jlimit (lane.getX(), lane.getRight(), pixel (span.endBar));
        if (x1 <= x0 || ! g.clipRegionIntersects ({ x0, 3, x1 - x0, lane.getHeight() }))
            continue;
        const auto fill = span.level <= 0.0f ? juce::Colours::white.withAlpha (0.035f * envelopeFactor)
                                             : colour.withAlpha ((0.66f * span.level + 0.22f) * envelopeFactor);
        g.setColour (fill);
        g.fillRect (x0, 3, x1 - x0, lane.getHeight());
    }
}

void KesTrackRow::paintWave (juce::Graphics& g, juce::Rectangle<int> lane) const
{
    if (lane.getHeight() < 3 || lane.getWidth() < 1 || envelope.empty())
        return;
    g.setColour (KestrovaLookAndFeel::roleColour (role).withAlpha (0.88f));
    const double c = envelopeColumns;
    const int mid = lane.getY() + lane.getHeight() / 2;
    const float scale = lane.getHeight() * 0.5f * 0.86f / envelopePeak;
    const float cap = lane.getHeight() * 0.43f;
    const auto count = static_cast<long long> (envelope.size());
    // Only the columns being repainted: a moving playhead or meter repaints a thin strip of every row.
    const auto clip = g.getClipBounds();
    const int fromX = std::max (lane.getX(), clip.getX());
    const int toX = std::min (lane.getRight(), clip.getRight());
    for (int i = fromX; i < toX; ++i)
    {
        const double t0 = static_cast<double> (i - lane.getX()) / lane.getWidth();
        const double t1 = static_cast<double> (i + 1 - lane.getX()) / lane.getWidth();
        // Bars count from 1 and the envelope holds envelopeColumns values per bar, hence the minus
        // 1. With 8 visible bars from bar 1, a 256 px lane and 64 columns per bar, pixel 10 starts
        // at column 20 and pixel 11 at column 22, so pixel 10 takes the larger of columns 20 and
        // 21.
        const auto first = static_cast<long long> (std::floor ((t0 * axis.visibleBars + axis.firstBar - 1.0) * c));
        // Zoomed in so far that a pixel is narrower than a column, it still reads the one at
        // first.
        const auto last = std::max (first, static_cast<long long> (std::ceil ((t1 * axis.visibleBars + axis.firstBar - 1.0) * c)) - 1);
        float value = 0.0f;
        // A view reaching before bar 1 or past the envelope's end gives indices outside the
        // vector; these bounds keep them out.
        for (auto k = std::max (first, 0LL); k <= last && k < count; ++k)
            value = std::max (value, envelope[static_cast<std::size_t> (k)]);
        if (value <= 0.0f)
            continue;
        // Quiet but non-zero values still get 1 px each way. The cap, at least 1.29 px because
        // lanes under 3 px returned above, holds back values larger than envelopePeak.
        const float half = std::min (std::max (value * scale, 1.0f), cap);
        g.drawVerticalLine (i, mid - half, mid + half);
    }
}

void KesTrackRow::paintChanges (juce::Graphics& g, juce::Rectangle<int> lane) const
{
    const int top = lane.getY();
    const int bottom = lane.getBottom();
    const int h = lane.getHeight();
    std::size_t i = 0;
    while (i < changes.size())
    {
        const auto value = changes[i];
        std::size_t end = i;
        // There is one entry per bar, and equal neighbours join into one run: {0, 2, 2, 3} gives
        // bars 2 to 3 one frame and bar 4 its own.
        while (end + 1 < changes.size() && changes[end + 1] == value)
            ++end;
        const int firstBar = static_cast<int> (i) + 1;
        const int lastBar = static_cast<int> (end) + 1;
        i = end + 1;
        if (value != kOnlyMeasured && value != kOnlyVersion)
            continue;
        const int x0 = juce::jlimit (lane.getX(), lane.getRight(), pixel (firstBar));
        const int x1 = juce::jlimit (lane.getX(), lane.getRight(), pixel (lastBar + 1));
        // Everything a run draws stays in its bars, the "new" tab reaching 13 px down however low the lane.
        if (x1 <= x0 || ! g.clipRegionIntersects ({ x0, top, x1 - x0, std::max (h, 13) }))
            continue;
        if (value == kOnlyMeasured)
        {
            // The hatch lines overshoot the run on both sides; the clip trims them, and the saved
            // state lifts it again before the next run.
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (x0, top, x1 - x0, h);
            g.setColour (kRemoved.withAlpha (0.12f));
            g.fillRect (x0, top, x1 - x0, h);
            g.setColour (kRemoved);
            // Starts one lane height early, as each line climbs h px to the right; starting at x0
            // would leave the upper left corner bare.
            for (int x = x0 - h; x < x1; x += 6)
                g.drawLine (static_cast<float> (x), static_cast<float> (bottom), static_cast<float> (x + h), static_cast<float> (top), 1.0f);
            const float dash[] = { 2.0f, 2.0f };
            const auto fx0 = static_cast<float> (x0), fx1 = static_cast<float> (x1 - 1);
            g.drawDashedLine ({ fx0, static_cast<float> (top), static_cast<float> (x1), static_cast<float> (top) }, dash, 2, 2.0f);
            g.drawDashedLine ({ fx0, static_cast<float> (bottom - 1), static_cast<float> (x1), static_cast<float> (bottom - 1) }, dash, 2, 2.0f);
            g.drawDashedLine ({ fx0, static_cast<float> (top), fx0, static_cast<float> (bottom) }, dash, 2, 2.0f);
            g.drawDashedLine ({ fx1, static_cast<float> (top), fx1, static_cast<float> (bottom) }, dash, 2, 2.0f);
        }
        else
        {
            g.setColour (kAdded);
            g.drawRect (x0, top, x1 - x0, h, 2);
            if (x1 - x0 > 27)
            {
                // Runs of 28 or 29 px get a tab as wide as themselves, wider ones a 30 px tab; up
                // to 27 px the frame stands alone.
                const int tab = std::min (x1 - x0, 30);
                g.fillRect (x0, top, tab, 13);
                g.setColour (kOnAdded);
                g.setFont (kesFont (11.0f, 0));
                kesDrawText (g, juce::translate ("new"), x0 + 2, top, tab - 4, 13, juce::Justification::centredLeft, false);
            }
        }
    }
}
