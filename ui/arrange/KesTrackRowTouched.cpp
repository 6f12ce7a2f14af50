/*
 * Draws the effect touches of a track row and does the arithmetic for editing them. The static
 * functions turn touches and a time axis into badges, texts and handle geometry without using row
 * state; reshapeSweep rewrites the envelope it is given. Badge boxes and sweep handles are
 * computed afresh by the same functions for painting and for hit tests, so a change to the
 * geometry there moves both. paintTouched works in two passes: chains of narrow rolls first, then
 * the remaining touches that are on, with paintSweepLine adding curve and handle to those that are
 * not rolls.
 */
#include "ui/arrange/KesTrackRow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
constexpr double kClampTolerance = 1e-9;
} // namespace

// The result is not clamped, so bars outside the view land outside the lane. With 8 visible bars
// from bar 1 in 400 px, bar 3 lies (3 - 1) / 8 * 400 = 100 px into the lane. The early return
// avoids a division by zero.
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
    // Callers must check valid, as each early return hands back the handle as constructed. Written
    // as negated comparisons, the bar tests also reject NaN, and they give jlimit an ordered range
    // below.
    if (points < 2 || lane.getWidth() < 1 || lane.getHeight() < 1 || ! (touch.envelopeEnd > touch.envelopeStart)
        || ! (touch.startBar < touch.endBar))
        return handle;

    // 2 px of box margin and 3 px of padding at top and bottom leave g for the curve, the same
    // height paintSweepLine uses: a 40 px lane gives 30, and lanes up to 10 px give none.
    const int inner = lane.getHeight() >= 5 ? lane.getHeight() - 4 : 0;
    const int g = std::max (inner - 6, 0);
    if (g <= 0)
        return handle;

    const auto n = static_cast<int> (points) - 1;
    const double span = touch.envelopeEnd - touch.envelopeStart;
    // Snaps to the nearest envelope point, then moves it into the touch's bars. Position 0.25 with
    // n = 10 rounds to k = 3; over envelope bars 5 to 15 this is bar 8, and a touch starting at
    // bar 9 shows it there, at f = 4.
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
    // The whole envelope's width, including what lies outside the view, since a drag of this many
    // pixels equals a position change of 1.
    handle.envelopeWidthPx = pixelOf (axis, lane.getX(), lane.getWidth(), touch.envelopeEnd)
                             - pixelOf (axis, lane.getX(), lane.getWidth(), touch.envelopeStart);
    return handle;
}

// At a width of 200 px, 50 px to the right adds 0.25 to the position before the limits apply. A
// width of 0 counts as 1.
double KesTrackRow::sweepPeakAfterDrag (double startPosition, int dx, int envelopeWidthPx)
{
    return juce::jlimit (kSweepPositionMin, kSweepPositionMax, startPosition + static_cast<double> (dx) / std::max (envelopeWidthPx, 1));
}

// Screen y grows downwards, hence the minus: 10 px up in a 40 px row raises a peak of 0.5 to 0.75.
double KesTrackRow::sweepHeightAfterDrag (double startPeak, int dy, int rowHeight)
{
    const double height = rowHeight < 2 ? 1.0 : rowHeight;
    return juce::jlimit (0.0, 1.0, startPeak - dy / height);
}

// Rises in a straight line to position, then falls by a cubic that starts slowly and ends at 0.
// With five points, position 0.25, and ratio and peak 1, the values are 0, 1, 0.963, 0.704 and 0.
// The position must be above 0, as the first point would otherwise compute 0 / 0.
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

// Gives one badge per kind present, in the order roll, swell, filter; a kind is on when at least
// one of its touches is. Touches that are neither roll nor swell count as filter. Bounds stay
// empty until touchedBadgeBoxes fills them, and key stays untranslated because code compares it.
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
    bool roll = false, swell = false, filter = false;
    for (const auto& kind : badgeKindsFor (touches))
    {
        roll = roll || kind.key == "roll";
        swell = swell || kind.key == "swell";
        filter = filter || kind.key == "filter";
    }
    // each combination is one text to translate
    if (roll && swell)
        return filter ? juce::translate ("ROLL + SWELL + FILTER") : juce::translate ("ROLL + SWELL");
    if (swell)
        return filter ? juce::translate ("SWELL + FILTER") : juce::translate ("SWELL");
    if (roll)
        return filter ? juce::translate ("ROLL + FILTER") : juce::translate ("ROLL");
    return filter ? juce::translate ("FILTER") : juce::String();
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
    // none_of is true for an empty range, so a row without touches must be answered first or it
    // would count as muted.
    if (touches.empty())
        return false;
    return std::none_of (touches.begin(), touches.end(), [] (const Touch& t)
                         { return t.on; });
}

namespace
{
const juce::Colour kTouch{ 0xffd9b26a };
const juce::Colour kBadgeOff{ 0xff8b9099 };
constexpr double kChainTolerance = 1e-6;
constexpr float kNarrowMember = 8.0f;
constexpr float kHandleReach = 6.0f;
} // namespace

std::vector<KesTrackRow::BadgeBox> KesTrackRow::touchedBadgeBoxes() const
{
    // Rows showing version changes have no badges, neither to paint nor to click.
    if (! changes.empty())
        return {};
    auto boxes = badgeKindsFor (touches);
    const auto font = kesFont (10.0f, 0);
    int right = headWidth - 100;
    // Boxes are placed from the right edge, so walking backwards keeps the left-to-right order. A
    // label 30.2 px wide gets 31 + 8 = 39 px, and the next badge ends 3 px to its left. The 8 px
    // are the 4 px that paintBadges trims per side.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
    {
        const int w = static_cast<int> (std::ceil (font.getStringWidthFloat (it->label))) + 8;
        it->bounds = { right - w, 4, w, 16 };
        right -= w + 3;
    }
    return boxes;
}

void KesTrackRow::paintBadges (juce::Graphics& g) const
{
    g.setFont (kesFont (10.0f, 0));
    for (const auto& box : touchedBadgeBoxes())
    {
        if (! g.clipRegionIntersects (box.bounds.expanded (1)))
            continue;
        const auto colour = box.on ? kTouch : kBadgeOff;
        g.setColour (box.on ? kTouch.darker (0.35f) : kBadgeOff);
        g.drawRoundedRectangle (box.bounds.toFloat().reduced (0.5f), 3.0f, 1.0f);
        g.setColour (colour);
        kesDrawText (g, box.label, box.bounds.reduced (4, 0), juce::Justification::centred, false);
    }
}

int KesTrackRow::sweepHandleAt (juce::Point<int> p) const
{
    const juce::Rectangle<int> lane (headWidth, 0, std::max (getWidth() - headWidth, 0), getHeight());
    for (std::size_t i = 0; i < touches.size(); ++i)
    {
        const auto& t = touches[i];
        // Only filter touches that are on can be grabbed. Where handles overlap, the first one in
        // touches wins.
        if (! t.on || t.isRoll || t.isSwell)
            continue;
        const auto handle = sweepHandleFor (t, lane, axis);
        if (handle.valid && juce::Point<float> (handle.x, handle.y).getDistanceFrom (p.toFloat()) <= kHandleReach)
            return static_cast<int> (i);
    }
    return -1;
}

void KesTrackRow::paintSweepLine (juce::Graphics& g, const Touch& t, juce::Rectangle<float> box, juce::Rectangle<int> lane) const
{
    const float d = box.getHeight() - 6.0f;
    if (t.envelope.size() < 2 || t.envelopeStart >= t.envelopeEnd || d <= 0.0f)
        return;
    const auto n = static_cast<double> (t.envelope.size() - 1);
    juce::Path line;
    for (std::size_t k = 0; k < t.envelope.size(); ++k)
    {
        const double bar = t.envelopeStart + static_cast<double> (k) * (t.envelopeEnd - t.envelopeStart) / n;
        const auto x = static_cast<float> (pixelOf (axis, lane.getX(), lane.getWidth(), bar));
        const float y = box.getY() + 3.0f + d - juce::jlimit (0.0f, 1.0f, t.envelope[k]) * d;
        if (k == 0)
            line.startNewSubPath (x, y);
        else
            line.lineTo (x, y);
    }
    {
        // The line covers the whole envelope, which may extend past the touch. The clip cuts it to
        // the box and ends before the handle is drawn, so that the handle is not cut at the edge.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (box.getSmallestIntegerContainer());
        g.setColour (kTouch);
        g.strokePath (line, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    const auto handle = sweepHandleFor (t, lane, axis);
    if (! handle.valid)
        return;
    g.setColour (kTouch);
    if (handle.clamped)
        g.drawEllipse (handle.x - 2.5f, handle.y - 2.5f, 5.0f, 5.0f, 1.5f);
    else
        g.fillEllipse (handle.x - 3.0f, handle.y - 3.0f, 6.0f, 6.0f);
}

void KesTrackRow::paintTouched (juce::Graphics& g, juce::Rectangle<int> lane) const
{
    if (touches.empty() || lane.getWidth() < 1)
        return;
    const float top = static_cast<float> (lane.getY() + 2);
    const float bh = static_cast<float> (std::max (lane.getHeight() - 4, 0));
    const float bottom = top + bh;
    const auto boxOf = [&] (const Touch& t)
    {
        const int x0 = juce::jlimit (lane.getX(), lane.getRight(), pixel (t.startBar));
        const int x1 = juce::jlimit (lane.getX(), lane.getRight(), pixel (t.endBar));
        return juce::Rectangle<float> (static_cast<float> (x0), top, static_cast<float> (x1 - x0), bh);
    };

    std::vector<bool> drawnAsChain (touches.size(), false);
    if (lane.getHeight() >= 5)
    {
        std::size_t i = 0;
        while (i < touches.size())
        {
            if (! (touches[i].isRoll && touches[i].on))
            {
                ++i;
                continue;
            }
            std::size_t end = i;
            // Chain members must be neighbours in touches, both roll and on, and meet within the
            // tolerance in bars, so chaining depends on the vector's order.
            while (end + 1 < touches.size() && touches[end + 1].isRoll && touches[end + 1].on
                   && std::abs (touches[end + 1].startBar - touches[end].endBar) < kChainTolerance)
                ++end;
            float widest = 0.0f;
            for (auto k = i; k <= end; ++k)
                widest = std::max (widest, boxOf (touches[k]).getWidth());
            // Merged only if every member is under 8 px wide; one wider member sends the whole
            // chain to the pass below. A lone narrow roll counts as a chain of one.
            if (widest < kNarrowMember)
            {
                const auto first = boxOf (touches[i]);
                const auto last = boxOf (touches[end]);
                const juce::Rectangle<float> chain (first.getX(), top, last.getRight() - first.getX(), bh);
                if (chain.getWidth() > 0.0f && bh > 0.0f)
                {
                    juce::Path shape;
                    shape.startNewSubPath (chain.getX(), bottom);
                    for (auto k = i; k <= end; ++k)
                    {
                        const auto b = boxOf (touches[k]);
                        const float y = bottom - juce::jlimit (0.0f, 1.0f, touches[k].level) * bh;
                        shape.lineTo (b.getX(), y);
                        shape.lineTo (b.getRight(), y);
                    }
                    shape.lineTo (chain.getRight(), bottom);
                    shape.closeSubPath();
                    juce::Graphics::ScopedSaveState save (g);
                    juce::Path clip;
                    clip.addRoundedRectangle (chain, 3.0f);
                    g.reduceClipRegion (clip);
                    g.setColour (kTouch.withAlpha (0.55f));
                    g.fillPath (shape);
                }
                g.setColour (kTouch);
                g.drawRoundedRectangle (chain.getX() + 0.5f, chain.getY() + 0.5f, chain.getWidth() - 1.0f, chain.getHeight() - 1.0f, 3.0f, 1.0f);
                for (auto k = i; k <= end; ++k)
                    drawnAsChain[k] = true;
            }
            i = end + 1;
        }
    }

    for (std::size_t i = 0; i < touches.size(); ++i)
    {
        const auto& t = touches[i];
        if (! t.on || drawnAsChain[i])
            continue;
        const auto box = boxOf (t);
        if (box.getWidth() <= 0.0f || bh <= 0.0f)
            continue;
        if (t.isRoll && t.level > 0.0f)
        {
            const float height = juce::jlimit (0.0f, 1.0f, t.level) * bh;
            g.setColour (kTouch.withAlpha (0.55f));
            g.fillRoundedRectangle (box.getX(), bottom - height, box.getWidth(), height, 3.0f);
        }
        g.setColour (kTouch);
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
        if (! t.isRoll)
            paintSweepLine (g, t, box, lane);
    }
}
