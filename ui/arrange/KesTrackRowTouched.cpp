#include "ui/arrange/KesTrackRow.h"

#include <cmath>

namespace
{
constexpr double kClampTolerance = 1e-9;
} // namespace

int KesTrackRow::pixelOf (const KesTimeAxis& axis, int laneX, int laneWidth, double bar)
{
    if (axis.visibleBars < 1)
        return laneX;
    return laneX + KesTimeAxis::roundPixel ((bar - axis.firstBar) / axis.visibleBars * laneWidth);
}

KesTrackRow::SweepHandle KesTrackRow::sweepHandleFor (const Touch& touch, juce::Rectangle<int> lane, const KesTimeAxis& axis)
{
    SweepHandle handle;
    const auto points = touch.envelope.size();
    if (points < 2 || lane.getWidth() < 1 || lane.getHeight() < 1 || ! (touch.envelopeEnd > touch.envelopeStart)
        || ! (touch.startBar < touch.endBar))
        return handle;

    const int inner = lane.getHeight() >= 5 ? lane.getHeight() - 4 : 0;
    const int g = std::max (inner - 6, 0);
    if (g <= 0)
        return handle;

    const auto n = static_cast<int> (points) - 1;
    const double span = touch.envelopeEnd - touch.envelopeStart;
    const int k = juce::jlimit (0, n, static_cast<int> (std::lround (touch.position * n)));
    const double o = touch.envelopeStart + k * span / n;
    const double e = juce::jlimit (touch.startBar, touch.endBar, o);
    const double f = juce::jlimit (0.0, static_cast<double> (n), (e - touch.envelopeStart) / span * n);
    const auto i = static_cast<std::size_t> (std::floor (f));
    const auto next = static_cast<std::size_t> (std::min (n, static_cast<int> (i) + 1));
    const double value = touch.envelope[i] + (touch.envelope[next] - touch.envelope[i]) * (f - std::floor (f));

    const int x = pixelOf (axis, lane.getX(), lane.getWidth(), e);
    if (x < lane.getX() - 1 || x > lane.getX() + lane.getWidth() + 1)
        return handle;

    handle.valid = true;
    handle.x = static_cast<float> (x);
    handle.y = static_cast<float> (lane.getY() + 2 + 3 + g - juce::jlimit (0.0, 1.0, value) * g);
    handle.clamped = std::abs (e - o) > kClampTolerance;
    handle.envelopeWidthPx = pixelOf (axis, lane.getX(), lane.getWidth(), touch.envelopeEnd)
                             - pixelOf (axis, lane.getX(), lane.getWidth(), touch.envelopeStart);
    return handle;
}

double KesTrackRow::sweepPeakAfterDrag (double startPosition, int dx, int envelopeWidthPx)
{
    return juce::jlimit (kSweepPositionMin, kSweepPositionMax, startPosition + static_cast<double> (dx) / std::max (envelopeWidthPx, 1));
}

double KesTrackRow::sweepHeightAfterDrag (double startPeak, int dy, int rowHeight)
{
    const double height = rowHeight < 2 ? 1.0 : rowHeight;
    return juce::jlimit (0.0, 1.0, startPeak - dy / height);
}

void KesTrackRow::reshapeSweep (Touch& touch, double ratio)
{
    const auto points = touch.envelope.size();
    if (points < 2)
        return;
    const auto n = static_cast<double> (points - 1);
    for (std::size_t k = 0; k < points; ++k)
    {
        const double t = static_cast<double> (k) / n;
        const double shape = t <= touch.position ? t / touch.position
                                                 : 1.0 - std::pow ((t - touch.position) / (1.0 - touch.position), 3.0);
        touch.envelope[k] = static_cast<float> (juce::jlimit (0.0, 1.0, ratio * shape * touch.peak));
    }
}

std::vector<KesTrackRow::BadgeBox> KesTrackRow::badgeKindsFor (const std::vector<Touch>& touches)
{
    bool roll = false, swell = false, filter = false;
    bool rollOn = false, swellOn = false, filterOn = false;
    for (const auto& t : touches)
    {
        if (t.isRoll)
        {
            roll = true;
            rollOn = rollOn || t.on;
        }
        else if (t.isSwell)
        {
            swell = true;
            swellOn = swellOn || t.on;
        }
        else
        {
            filter = true;
            filterOn = filterOn || t.on;
        }
    }
    std::vector<BadgeBox> kinds;
    if (roll)
        kinds.push_back ({ "roll", juce::translate ("ROLL"), rollOn, {} });
    if (swell)
        kinds.push_back ({ "swell", juce::translate ("SWELL"), swellOn, {} });
    if (filter)
        kinds.push_back ({ "filter", juce::translate ("FILTER"), filterOn, {} });
    return kinds;
}

juce::String KesTrackRow::touchedBadgeTextFor (const std::vector<Touch>& touches)
{
    // the whole phrase is one text to translate
    juce::StringArray parts;
    for (const auto& kind : badgeKindsFor (touches))
        parts.add (kind.key.toUpperCase());
    return parts.isEmpty() ? juce::String() : juce::translate (parts.joinIntoString (" + "));
}

juce::String KesTrackRow::touchedKindsTextFor (const std::vector<BadgeBox>& badges)
{
    if (badges.empty())
        return "-";
    juce::StringArray parts;
    for (const auto& b : badges)
        parts.add (b.key + (b.on ? ":on" : ":off"));
    return parts.joinIntoString ("|");
}

bool KesTrackRow::touchedBadgeMutedFor (const std::vector<Touch>& touches)
{
    if (touches.empty())
        return false;
    return std::none_of (touches.begin(), touches.end(), [] (const Touch& t)
                         { return t.on; });
}
