/*
 * Places findings as flags on a time axis and draws them beside a head with the fold toggle, a
 * count and the next button. A change to the findings, axis, size or fold state goes through
 * repack, which keeps the flags and the overflow count from pack for painting and hit tests. Flags
 * are stored in the parent's coordinates and the head's rectangles in the rail's own, so painting
 * and hit tests convert between them. A press on a flag selects it here, while finding the next
 * one is left to the owner's callback.
 */
#include "ui/arrange/KesFindingRail.h"

#include "ui/arrange/KesFindingLevel.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"

#include <algorithm>
#include <numeric>

namespace
{
// Far below any usual bar number, so an empty row accepts its first flag.
constexpr double kNoEnd = -1000000000.0;
constexpr double kGapShare = 0.02; // of the visible bars, between flags in one row
constexpr int kRowPitch = 21;
constexpr int kFlagHeight = 19;
constexpr int kNarrowSpan = 20;
// Flags are 2 px narrower than their span but at least 17 px: a span of 20 gives 18, a span of 19
// or less gives 17. At 17, paintFlag has exactly 5 px between its two insets of 6, enough for the
// dot and no text.
constexpr int kNarrowFlag = 17;
constexpr float kKerning = 0.12f;

const juce::Colour kStrip{ 0xff17191c };
const juce::Colour kContent{ 0xff121417 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kToggle{ 0xff6a7078 };
const juce::Colour kCaption{ 0xff8b9099 };
const juce::Colour kBad{ 0xffe04040 };
const juce::Colour kOnBad{ 0xff1c1206 };
const juce::Colour kButton{ 0xff1a1d21 };
const juce::Colour kPanel{ 0xff212429 };
const juce::Colour kHoverLine{ 0xff454b56 };
const juce::Colour kSelectedFill{ 0xff242210 };
const juce::Colour kText{ 0xffe6e8ea };
const juce::Colour kOtherText{ 0xffa8adb5 };
const juce::Colour kWarn{ 0xffecd23c };
constexpr float kSetAsideAlpha = 0.45f;

juce::Font captionFont()
{
    return kesFont (10.0f, 1).withExtraKerningFactor (kKerning);
}

juce::String nextWord()
{
    return juce::translate ("next") + juce::String::fromUTF8 (" \u203a");
}

juce::String idleTip()
{
    return juce::translate ("Choose a finding marker to see its details");
}

int ceilWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

juce::String KesFindingRail::nextButtonText()
{
    return nextWord();
}

KesFindingRail::KesFindingRail()
{
    setTooltip (idleTip());
}

KesFindingRail::~KesFindingRail() = default;

// Fills two rows greedily in order of first bar: a flag goes to the upper row if it starts at or
// after that row's end, else to the lower one, else it counts as overflow. Findings that are
// empty, cover the whole visible range or lie outside it are skipped without being counted. On an
// axis showing bars 1 to 51, findings from 1 to 9, 2 to 9 and 3 to 9 give two flags and an
// overflow of 1.
KesFindingRail::Packing KesFindingRail::pack (const std::vector<Finding>& list, const KesTimeAxis& scale, juce::Rectangle<int> bounds, int head, bool folded)
{
    Packing packing;
    const int w = bounds.getWidth() - head;
    if (folded || w <= 0 || list.empty())
        return packing;

    // Sorting indices leaves the list untouched, so Placed::index still refers to it; the stable
    // sort keeps findings that start together in list order. This order is what makes one end per
    // row enough to detect an overlap.
    std::vector<std::size_t> order (list.size());
    std::iota (order.begin(), order.end(), std::size_t{ 0 });
    std::stable_sort (order.begin(), order.end(), [&list] (std::size_t a, std::size_t b)
                      { return list[a].firstBar < list[b].firstBar; });

    double ends[2] = { kNoEnd, kNoEnd };
    // Measured in bars: with 50 visible bars the gap is 1, so a flag ending at 9 blocks its row
    // until 10.
    const double gap = kGapShare * scale.visibleBars;
    for (const auto i : order)
    {
        const auto& f = list[i];
        if (f.endBar - f.firstBar >= scale.visibleBars || f.firstBar >= f.endBar)
            continue;
        int left = 0, right = 0;
        if (scale.visibleBars > 0)
        {
            // With w 1000, 50 visible bars and an axis starting at bar 1, bars 6 to 11 give left
            // 100, right 200 and a flag 98 px wide. Clamping left makes a finding beyond either
            // edge come out with a span of zero or less.
            left = juce::jlimit (0, w, KesTimeAxis::roundPixel ((f.firstBar - scale.firstBar) / scale.visibleBars * w));
            right = KesTimeAxis::roundPixel ((f.endBar - scale.firstBar) / scale.visibleBars * w);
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
                                    { bounds.getX() + head + left, bounds.getY() + 2 + row * kRowPitch,
                                      span < kNarrowSpan ? kNarrowFlag : span - 2, kFlagHeight } });
    }
    return packing;
}

void KesFindingRail::repack()
{
    auto packing = pack (findings, axis, getBounds(), headWidth, collapsed);
    placed = std::move (packing.placed);
    overflow = packing.overflow;
}

void KesFindingRail::setFindings (std::vector<Finding> next)
{
    findings = std::move (next);
    // Keeps the selected number within the new list, without a callback: 4 becomes 2 in a list of
    // three, and an empty list gives -1.
    selected = std::min (selected, static_cast<int> (findings.size()) - 1);
    // Set-aside flags start over with each new list, so setIgnoredFlags has to come after
    // setFindings.
    ignored.assign (findings.size(), false);
    repack();
    repaint();
}

void KesFindingRail::setIgnoredFlags (std::vector<bool> setAside)
{
    if (setAside == ignored)
        return;
    ignored = std::move (setAside);
    // A flag's tooltip depends on whether it is set aside, so it is renewed even if the mouse
    // rests. Set-aside findings keep their place, so nothing is packed again.
    updateTooltipAt (getMouseXYRelative());
    repaint();
}

void KesFindingRail::setAxis (const KesTimeAxis& next)
{
    if (axis.sameAs (next))
        return;
    axis = next;
    repack();
    repaint();
}

// The same index returns early and causes no second callback. The callback runs inside this call
// for every notification type but dontSendNotification; index is not checked against the list.
void KesFindingRail::setSelectedIndex (int index, juce::NotificationType notification)
{
    if (index == selected)
        return;
    selected = index;
    repaint();
    if (notification != juce::dontSendNotification && onFindingSelected)
        onFindingSelected (index);
}

void KesFindingRail::setCollapsed (bool c)
{
    if (c == collapsed)
        return;
    collapsed = c;
    // Called directly because the size is unchanged; it repacks the flags and clears or restores
    // the head's click areas. The owner gets no onCollapseToggled from here, only from a press on
    // the toggle.
    resized();
    repaint();
}

void KesFindingRail::relabel()
{
    setTooltip (idleTip());
    // The toggle and the next button are as wide as their translated texts, so both are measured
    // again.
    resized();
    repaint();
}

bool KesFindingRail::isIgnored (int index) const
{
    // An index without an entry, such as -1 or one past a shorter vector, counts as not set aside.
    return index >= 0 && static_cast<std::size_t> (index) < ignored.size() && ignored[static_cast<std::size_t> (index)];
}

int KesFindingRail::countBad() const
{
    return static_cast<int> (std::count_if (findings.begin(), findings.end(), [] (const Finding& f)
                                            { return f.level == 0; }));
}

juce::Rectangle<int> KesFindingRail::contentArea() const
{
    // In the parent's coordinates, like the flags, and without the one-pixel line at the bottom.
    return { getX() + headWidth, getY(), std::max (0, getWidth() - headWidth), std::max (0, getHeight() - 1) };
}

int KesFindingRail::toggleWidth() const
{
    // The 15 px are the 9 px triangle and the gap of up to 6 px that paint puts before the
    // caption.
    return ceilWidth (captionFont(), kesUpper (juce::translate ("Findings"))) + 15;
}

juce::String KesFindingRail::toggleTip() const
{
    return collapsed ? juce::translate ("Show the finding flags over the tracks again")
                     : juce::translate ("Fold the findings down to one line and give the space to the tracks");
}

// Shares the head's width, less 9 px on each side, between toggle, count and next button; when
// room runs out a slot shrinks and its button is centred on it at full width. With headWidth 340,
// a toggle of 70 and a next button of 50, the toggle takes 9 to 79, the count 86 to 281 and the
// next button 281 to 331.
void KesFindingRail::resized()
{
    repack();
    const int h1 = std::max (getHeight(), 1) - 1;
    const int inner = std::max (headWidth, 18) - 18;
    const int tw = toggleWidth();
    const int th = std::min (h1, 18);
    const int toggleSlot = std::min (tw, inner);
    toggleBounds = { 9 + (toggleSlot - tw) / 2, (h1 - th) / 2, tw, th };

    int x = 9 + toggleSlot;
    int rest = inner - toggleSlot;
    const int gap = std::min (rest, 7);
    x += gap;
    rest -= gap;

    if (collapsed)
    {
        // Empty rectangles contain no point, so the hit tests need no check of their own for the
        // folded state.
        nextBounds = {};
        overflowBounds = {};
        headTextBounds = { x, 0, rest, h1 };
        return;
    }

    const int nw = ceilWidth (kesFont (10.0f, 0), nextWord()) + 14;
    const int slot = std::min (nw, rest);
    nextBounds = { 9 + inner - slot + (slot - nw) / 2, (std::max (getHeight(), 1) - 19) / 2, nw, 18 };
    headTextBounds = { x, 0, std::max (0, 9 + inner - slot - x), h1 };
    overflowBounds = { std::max (getWidth(), headWidth) - 97, std::max (getHeight(), 1) - 21, 92, 17 };
}

void KesFindingRail::paintFlag (juce::Graphics& g, const Placed& flag) const
{
    const auto& f = findings[static_cast<std::size_t> (flag.index)];
    const bool isSelected = flag.index == selected;
    const float alpha = isIgnored (flag.index) ? kSetAsideAlpha : 1.0f;
    const auto b = flag.bounds.translated (-getX(), -getY());
    const auto r = b.toFloat().reduced (0.5f);
    if (! isIgnored (flag.index))
    {
        g.setColour (isSelected ? kSelectedFill : kPanel);
        g.fillRoundedRectangle (r, 4.0f);
    }
    const auto outline = isSelected ? kesFindingLevelColour (f.level) : (flag.index == hovered ? kHoverLine : kLine);
    g.setColour (outline.withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (b);
    const int innerWidth = std::max (0, b.getWidth() - 12);
    const int dotX = b.getX() + 6 - (innerWidth < 5 ? (5 - innerWidth) / 2 : 0);
    g.setColour (kesFindingLevelColour (f.level).withMultipliedAlpha (alpha));
    g.fillEllipse (static_cast<float> (dotX), static_cast<float> (b.getCentreY()) - 2.5f, 5.0f, 5.0f);
    const int textX = dotX + 5 + std::min (5, std::max (0, b.getRight() - dotX - 5));
    const int textW = b.getRight() - 6 - textX;
    // Text needs a flag of at least 23 px: inset, dot and gap take 16 on the left and the right
    // inset takes 6.
    if (textW > 0)
    {
        g.setColour ((isSelected ? kText : kOtherText).withMultipliedAlpha (alpha));
        g.setFont (kesFont (10.0f, 0));
        kesDrawText (g, f.text, textX, b.getY(), textW, b.getHeight(), juce::Justification::centredLeft, true);
    }
}

void KesFindingRail::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (kStrip);
    g.fillRect (0, 0, w, std::max (h - 1, 0));
    g.setColour (kContent);
    g.fillRect (headWidth, 0, std::max (w - headWidth, 0), std::max (h - 1, 0));

    // toggle: a triangle and the caption
    const float box = 9.0f;
    const float bx = static_cast<float> (toggleBounds.getX()) - (box - std::min (static_cast<float> (toggleBounds.getWidth()), box)) / 2.0f;
    const float by = static_cast<float> (toggleBounds.getCentreY()) - box / 2.0f;
    juce::Path triangle;
    if (collapsed)
        triangle.addTriangle (bx, by, bx + 9.0f, by + 4.5f, bx, by + 9.0f);
    else
        triangle.addTriangle (bx, by, bx + 9.0f, by, bx + 4.5f, by + 9.0f);
    g.setColour (kToggle);
    g.fillPath (triangle);
    g.setColour (kCaption);
    g.setFont (captionFont());
    const int captionX = static_cast<int> (bx + box) + std::min (6, std::max (0, toggleBounds.getRight() - static_cast<int> (bx + box)));
    kesDrawText (g, kesUpper (juce::translate ("Findings")), captionX, toggleBounds.getY(), std::max (0, toggleBounds.getRight() - captionX), toggleBounds.getHeight(),
                 juce::Justification::centredLeft, false);

    if (collapsed)
    {
        if (! findings.empty())
        {
            // Folded, the head counts all findings, in red if at least one is bad; unfolded, the
            // pill counts only the bad ones.
            g.setColour (countBad() > 0 ? kBad : kWarn);
            g.setFont (captionFont());
            kesDrawText (g, juce::String (static_cast<int> (findings.size())), headTextBounds, juce::Justification::centredLeft, false);
        }
    }
    else
    {
        if (const int bad = countBad(); bad > 0)
        {
            const auto number = juce::String (bad);
            const int pw = ceilWidth (kesFont (10.0f, 1), number) + 12;
            // The pill starts at the left of its area and moves only when it is too wide: 18 px in
            // a space of 10 shifts it by 4, so it sticks out equally on both sides.
            const int px = headTextBounds.getX() + std::min (0, (headTextBounds.getWidth() - pw) / 2);
            const juce::Rectangle<float> pill (static_cast<float> (px), static_cast<float> (headTextBounds.getCentreY()) - 7.5f, static_cast<float> (pw), 15.0f);
            g.setColour (kBad);
            g.fillRoundedRectangle (pill, 7.5f);
            g.setColour (kOnBad);
            g.setFont (kesFont (10.0f, 1));
            kesDrawText (g, number, pill, juce::Justification::centred, false);
        }
        g.setColour (kButton);
        g.fillRoundedRectangle (nextBounds.toFloat(), 4.0f);
        g.setColour (kLine);
        g.drawRoundedRectangle (nextBounds.toFloat().reduced (0.5f), 4.0f, 1.0f);
        g.setColour (kCaption);
        g.setFont (kesFont (10.0f, 0));
        kesDrawText (g, nextWord(), nextBounds, juce::Justification::centred, false);

        for (const auto& flag : placed)
            paintFlag (g, flag);

        // Painted over the flags, which is why updateTooltipAt and mouseDown test this area before
        // them.
        if (overflow > 0)
        {
            g.setColour (kPanel);
            g.fillRoundedRectangle (overflowBounds.toFloat(), 4.0f);
            g.setColour (kHoverLine);
            g.drawRoundedRectangle (overflowBounds.toFloat().reduced (0.5f), 4.0f, 1.0f);
            g.setColour (kCaption);
            g.setFont (kesFont (10.0f, 1));
            kesDrawText (g, juce::translate ("+NUM overlapping").replace ("NUM", juce::String (overflow)), overflowBounds, juce::Justification::centred, false);
        }
    }

    // The dividing lines come last so that flags and fills cannot cover them.
    g.setColour (kLine);
    g.fillRect (headWidth - 1, 0, 1, h);
    g.fillRect (0, h - 1, w, 1);
}

int KesFindingRail::flagAt (juce::Point<int> p) const
{
    const auto inParent = p + getPosition();
    for (const auto& flag : placed)
        if (flag.bounds.contains (inParent))
            return flag.index;
    return -1;
}

void KesFindingRail::updateTooltipAt (juce::Point<int> p)
{
    juce::String tip;
    if (toggleBounds.contains (p))
        tip = toggleTip();
    else if (nextBounds.contains (p))
        tip = juce::translate ("Select the next finding. The F key does the same");
    else if (overflow > 0 && overflowBounds.contains (p))
        tip = juce::translate ("Show every finding, including these, in the side panel");
    else if (const int f = flagAt (p); f >= 0)
        tip = isIgnored (f) ? juce::translate ("Return to this set-aside finding and show its details")
                            : juce::translate ("Select this finding and show its details");
    else
        tip = idleTip();
    setTooltip (tip);
}

void KesFindingRail::mouseMove (const juce::MouseEvent& e)
{
    int last = -1;
    const auto inParent = e.getPosition() + getPosition();
    for (const auto& flag : placed)
        if (flag.bounds.contains (inParent))
            last = flag.index;
    if (last != hovered)
    {
        hovered = last;
        repaint();
    }
    updateTooltipAt (e.getPosition());
    const bool hand = last >= 0 || toggleBounds.contains (e.getPosition()) || nextBounds.contains (e.getPosition())
                      || (overflow > 0 && overflowBounds.contains (e.getPosition()));
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void KesFindingRail::mouseExit (const juce::MouseEvent&)
{
    if (hovered < 0)
        return;
    hovered = -1;
    setTooltip (idleTip());
    repaint();
}

void KesFindingRail::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (toggleBounds.contains (p))
    {
        collapsed = ! collapsed;
        resized();
        repaint();
        updateTooltipAt (p);
        // Called last, so the owner finds the new fold state and layout in place.
        if (onCollapseToggled)
            onCollapseToggled();
        return;
    }
    if (nextBounds.contains (p))
    {
        if (onNextFinding)
            onNextFinding();
        return;
    }
    if (overflow > 0 && overflowBounds.contains (p))
        return;
    if (const int f = flagAt (p); f >= 0 && f != selected)
        setSelectedIndex (f, juce::sendNotification);
}
