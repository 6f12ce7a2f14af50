/*
 * Draws one version as a button-like card and turns pointer, key, menu and accessibility input
 * into two callbacks, onSelect and onDeleteRequested; the card itself changes neither the
 * selection nor the list. The deletable, hover and armed flags together decide whether the delete
 * cross is drawn and whether a click on it counts. Whatever changes one of those flags or the
 * selection also refreshes the tooltip. Run scaleDifferences over the whole list before cards are
 * made from it, because each card paints from its own copy of the data.
 */
#include "ui/arrange/KesVersionCard.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
const juce::Colour kOriginalThumb{ 0xff0d1216 };
const juce::Colour kVersionThumb{ 0xff0e1012 };
const juce::Colour kOriginalColumn{ 0xff9fc8de };
const juce::Colour kVersionShade{ 0xff121417 };
const juce::Colour kOriginalAccent{ 0xff5f9fc4 };
const juce::Colour kAccent{ 0xffff8c00 };
const juce::Colour kOriginalFocus{ 0xffa8d6ef };
const juce::Colour kFocus{ 0xffffa12e };
const juce::Colour kHoverLine{ 0xff454b56 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kText{ 0xffe6e8ea };
const juce::Colour kSubtitle{ 0xffa8adb5 };
const juce::Colour kOriginalTitle{ 0xff8fc6e4 };
const juce::Colour kDown{ 0xff5aa9d6 };
constexpr int kMenuDelete = 4;
constexpr int kLineHeight = 14;
constexpr int kTextInset = 9;

// Shared by preferredWidth and paint, so the measured title includes the same extra kerning as the
// drawn one.
juce::Font titleFont()
{
    return kesFont (10.0f, 1).withExtraKerningFactor (0.12f);
}
} // namespace

KesVersionCard::KesVersionCard (const Data& d, bool isSelectedNow)
    : data (d)
    , selected (isSelectedNow)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Without this the card would not take keyboard focus, and Return could not select it.
    setWantsKeyboardFocus (true);
    updateTooltip();
}

KesVersionCard::~KesVersionCard() = default;

// Does not call onSelect, so an owner can update the selection from that callback without looping
// back.
void KesVersionCard::setSelected (bool s)
{
    if (s == selected)
        return;
    selected = s;
    updateTooltip();
    repaint();
}

void KesVersionCard::setDeletable (bool d)
{
    if (d == deletable)
        return;
    deletable = d;
    updateTooltip();
    repaint();
}

// The result line counts in preferredWidth, but the card does not resize itself; a longer line
// needs a new layout from the owner.
void KesVersionCard::setResult (const juce::String& resultLine)
{
    if (resultLine == data.resultLine)
        return;
    data.resultLine = resultLine;
    repaint();
}

int KesVersionCard::preferredWidth() const
{
    // The title is measured in upper case because paint draws it that way.
    const float widest = std::max ({ titleFont().getStringWidthFloat (kesUpper (data.title)), kesFont (10.0f, 0).getStringWidthFloat (data.subtitle),
                                     KesNumber::measure (kesFont (10.0f, 0), data.resultLine) });
    // The 18 is the text inset on both sides. A widest line of 90.2 gives 91 + 18 = 109, and one
    // of 60 gives the minimum, 86 + 18 = 104.
    return std::max (86, static_cast<int> (std::ceil (widest))) + 18;
}

void KesVersionCard::updateTooltip()
{
    // Both tests are needed: overCross can be true on a card that may not be deleted, where no
    // cross is shown. The cross's text goes before the card's own tooltip, and that before the
    // default.
    if (isCrossShown() && overCross)
    {
#if JUCE_MAC
        setTooltip (juce::translate ("Delete this version. Cmd+Z brings it back"));
#else
        setTooltip (juce::translate ("Delete this version. Ctrl+Z brings it back"));
#endif
    }
    else if (data.tooltip.isNotEmpty())
        setTooltip (data.tooltip);
    else
        setTooltip (selected ? juce::translate ("Currently shown in the arrangement") : juce::translate ("Show this version in the arrangement view"));
}

void KesVersionCard::mouseEnter (const juce::MouseEvent& e)
{
    hover = true;
    overCross = crossArmed && crossArea().contains (e.getPosition());
    updateTooltip();
    repaint();
}

void KesVersionCard::mouseMove (const juce::MouseEvent& e)
{
    const bool now = crossArmed && crossArea().contains (e.getPosition());
    // Moves arrive in quick succession; only crossing the edge of the cross changes the tooltip or
    // the picture.
    if (now == overCross)
        return;
    overCross = now;
    updateTooltip();
    repaint();
}

void KesVersionCard::disarmCrossUntilExit()
{
    // The hover flag is left alone, so the border still reacts while the cross is gone. A click at
    // that spot then falls through to onSelect in mouseUp, until mouseExit arms the cross again.
    crossArmed = false;
    overCross = false;
    updateTooltip();
    repaint();
}

void KesVersionCard::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    crossArmed = true;
    overCross = false;
    updateTooltip();
    repaint();
}

void KesVersionCard::mouseDown (const juce::MouseEvent& e)
{
    // The menu opens on press, and mouseUp ignores popup clicks, so a right-click does not also
    // select the card.
    if (e.mods.isPopupMenu() && ! data.original)
        openMenu();
}

void KesVersionCard::mouseUp (const juce::MouseEvent& e)
{
    // Releasing outside the card cancels the click.
    if (! getLocalBounds().contains (e.getPosition()) || e.mods.isPopupMenu())
        return;
    // Tested before selection, so a click on the cross does not select the card as well. A drag
    // that ends on the cross does nothing at all.
    if (crossArea().contains (e.getPosition()) && isCrossShown())
    {
        if (! e.mouseWasDraggedSinceMouseDown())
            requestDelete();
        return;
    }
    if (onSelect)
        onSelect();
}

bool KesVersionCard::keyPressed (const juce::KeyPress& key)
{
    // The comparison includes modifiers, so Shift+Return does not match. Returning false lets the
    // parent component try the key.
    if (key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;
    if (onSelect)
        onSelect();
    return true;
}

void KesVersionCard::focusGained (FocusChangeType)
{
    focused = true;
    repaint();
}

void KesVersionCard::focusLost (FocusChangeType)
{
    focused = false;
    repaint();
}

// Both callers, the cross and the menu, end right after this call; keep it so, since no member may
// be touched afterwards.
void KesVersionCard::requestDelete()
{
    // the callback may destroy this card: call a copy
    const auto callback = onDeleteRequested;
    if (callback)
        callback();
}

void KesVersionCard::openMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Shown greyed out, not left out, when the version may not be deleted.
    menu.addItem (kMenuDelete, juce::translate ("Delete version"), deletable);
    // The menu is asynchronous and the card can be destroyed while it is open; the safe pointer is
    // then null. Dismissing the menu gives 0, which matches no item.
    juce::Component::SafePointer<KesVersionCard> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe] (int result)
                        {
        if (safe != nullptr && result == kMenuDelete)
            safe->requestDelete(); });
}

juce::String KesVersionCard::accessibleTitle() const
{
    // A copy, so the appends below leave the stored title as it is. Empty parts are skipped with
    // their comma: title A, no subtitle and result B read "A, B".
    auto title = data.title;
    if (data.subtitle.isNotEmpty())
        title << ", " << data.subtitle;
    if (data.resultLine.isNotEmpty())
        title << ", " << data.resultLine;
    return title;
}

std::unique_ptr<juce::AccessibilityHandler> KesVersionCard::createAccessibilityHandler()
{
    // The component owns its handler, so the card reference stays valid for the handler's life.
    // The title is built on request and thus follows setResult.
    struct Handler : juce::AccessibilityHandler
    {
        explicit Handler (KesVersionCard& c)
            : juce::AccessibilityHandler (c, juce::AccessibilityRole::button,
                                          juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&c]
                                                                                  {
                                              if (c.onSelect)
                                                  c.onSelect(); }))
            , card (c)
        {
        }
        juce::String getTitle() const override { return card.accessibleTitle(); }
        KesVersionCard& card;
    };
    return std::make_unique<Handler> (*this);
}

void KesVersionCard::paintDifference (juce::Graphics& g, juce::Rectangle<float> area) const
{
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (area.getX(), std::floor (area.getY() + area.getHeight() / 2.0f), area.getWidth(), 1.0f);
    // Guards the division below. When all curves equal their references the scale is 0 and just
    // the middle line remains.
    if (data.differenceScale <= 0.0f)
        return;
    const float cell = area.getWidth() / kCells;
    const float mid = area.getY() + area.getHeight() / 2.0f;
    for (int i = 0; i < kCells; ++i)
    {
        const float d = cellDifference (data, i);
        const float m = juce::jlimit (0.0f, 1.0f, std::abs (d) / data.differenceScale);
        if (m <= 0.0f)
            continue;
        // Bars grow from the middle, up for a gain and down for a loss. With scale 0.5 and a
        // difference of 0.25, m is 0.5: the bar fills half of its side, at alpha 0.24 + 0.2 =
        // 0.44.
        const float bar = m * area.getHeight() / 2.0f;
        g.setColour ((d > 0.0f ? kAccent : kDown).withAlpha (0.24f + 0.4f * m));
        const float x = area.getX() + i * cell;
        g.fillRect (x, d > 0.0f ? mid - bar : mid, cell, bar);
    }
}

void KesVersionCard::paintThumb (juce::Graphics& g, juce::Rectangle<float> area) const
{
    g.setColour (data.original ? kOriginalThumb : kVersionThumb);
    g.fillRoundedRectangle (area, 3.0f);
    if (isDifferenceMode (data))
    {
        paintDifference (g, area);
        return;
    }
    const float cell = area.getWidth() / kCells;
    for (int i = 0; i < kCells; ++i)
    {
        const float v = cellValue (data.energyCurve, i);
        // A value of 0 or less keeps a faint 0.06, 0.5 gives 0.23, and 1 or more stops at 0.40.
        const float alpha = v < 0.0f ? 0.06f : 0.06f + 0.34f * std::min (1.0f, v);
        g.setColour ((data.original ? kOriginalColumn : juce::Colours::white).withAlpha (alpha));
        g.fillRect (area.getX() + i * cell, area.getY(), cell, area.getHeight());
    }
}

void KesVersionCard::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The half-pixel inset puts a one-pixel border on whole pixels and inside the card.
    const juce::Rectangle<float> ring (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    {
        // The rounded clip ends with this block; were it still active, it would cut off the outer
        // half of the border drawn later.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (ring, 6.0f);
        g.reduceClipRegion (clip);
        paintThumb (g, getLocalBounds().toFloat());

        const auto base = data.original ? kOriginalThumb : kVersionShade;
        // Nearly opaque at the bottom, where the text sits, and clear in the top tenth, where the
        // thumbnail shows through.
        g.setGradientFill (juce::ColourGradient (base.withAlpha (0.94f), 0.0f, h, base.withAlpha (0.0f), 0.0f, 0.1f * h, false));
        g.fillRect (getLocalBounds());

        if (selected)
        {
            g.setColour (data.original ? kOriginalAccent.withAlpha (0.16f) : kAccent.withAlpha (0.14f));
            g.fillRect (getLocalBounds());
        }
        for (const auto& [start, end] : data.changedFractions)
        {
            g.setColour (isDifferenceMode (data) ? juce::Colours::white.withAlpha (0.09f) : kAccent.withAlpha (0.32f));
            // At least 2 px, so a short change in a long song stays visible: on a 120 px card,
            // 0.50 to 0.51 would be 1.2 px.
            g.fillRect (start * w, 0.0f, std::max (2.0f, (end - start) * w), h);
        }
    }

    // Selection outranks focus, and focus outranks hover, so a selected card shows no focus ring.
    // The highlight below is drawn on top of whichever border was chosen.
    if (selected)
    {
        g.setColour (data.original ? kOriginalAccent : kAccent);
        g.drawRoundedRectangle (ring, 6.0f, 1.5f);
    }
    else if (focused)
    {
        g.setColour (data.original ? kOriginalFocus : kFocus);
        g.drawRoundedRectangle (ring, 6.0f, 1.5f);
    }
    else
    {
        g.setColour (hover ? kHoverLine : kLine);
        g.drawRoundedRectangle (ring, 6.0f, 1.0f);
    }
    if (highlighted)
    {
        g.setColour (kAccent);
        g.drawRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, 6.0f, 2.0f);
    }

    // three lines stacked upwards from a 4 px bottom margin
    const int lineHeight = std::min (kLineHeight, std::max (0, (getHeight() - 4) / 3));
    const int textWidth = std::max (0, getWidth() - 2 * kTextInset);
    const int bottom = getHeight() - 4;
    // At height 50 the lines are 14 px high, with tops at 32, 18 and 4. At height 34 they shrink
    // to 10 px and the title starts at 0.
    const juce::Rectangle<int> result (kTextInset, bottom - lineHeight, textWidth, lineHeight);
    const juce::Rectangle<int> subtitle (kTextInset, bottom - 2 * lineHeight, textWidth, lineHeight);
    const juce::Rectangle<int> title (kTextInset, bottom - 3 * lineHeight, textWidth, lineHeight);

    g.setFont (titleFont());
    g.setColour (data.original ? (selected ? kOriginalFocus : kOriginalTitle) : (selected ? kAccent : kText));
    kesDrawText (g, kesUpper (data.title), title, juce::Justification::centredLeft, true);
    if (data.subtitle.isNotEmpty())
    {
        g.setFont (kesFont (10.0f, 0));
        g.setColour (kSubtitle);
        kesDrawText (g, data.subtitle, subtitle, juce::Justification::centredLeft, true);
    }
    g.setColour (kText.interpolatedWith (kSubtitle, 0.5f));
    KesNumber::drawShortened (g, kesFont (10.0f, 0), data.resultLine, result, juce::Justification::centredLeft);

    if (isCrossShown())
    {
        // These numbers repeat crossArea(), so change both together or clicks will miss the drawn
        // cross. It is painted last and covers the end of a long title.
        g.setColour (overCross ? juce::Colour (0xffa83a3a).darker (0.5f) : kVersionShade.brighter (0.15f));
        g.fillRoundedRectangle (w - 20.0f, 3.0f, 17.0f, 17.0f, 4.0f);
        g.setColour (overCross ? juce::Colour (0xffe04040) : kHoverLine);
        g.drawRoundedRectangle (w - 19.5f, 3.5f, 16.0f, 16.0f, 4.0f, 1.0f);
        g.setColour (overCross ? juce::Colours::white : kText);
        g.drawLine (w - 15.0f, 8.0f, w - 8.0f, 15.0f, 1.4f);
        g.drawLine (w - 15.0f, 15.0f, w - 8.0f, 8.0f, 1.4f);
    }
}

float KesVersionCard::cellValue (const std::vector<float>& curve, int cell)
{
    // Must come first: with size 0 the limits below would be 0 and -1.
    if (curve.empty())
        return 0.0f;
    const auto size = static_cast<int> (curve.size());
    // Picks one entry without averaging. With 24 entries, cell 3 gives 1.5 and so index 1; with
    // more than 48, some entries are never read.
    const auto index = juce::jlimit (0, size - 1, static_cast<int> (std::trunc (cell / static_cast<double> (kCells) * size)));
    return curve[static_cast<std::size_t> (index)];
}

bool KesVersionCard::isDifferenceMode (const Data& data)
{
    return ! data.original && ! data.curve.empty() && ! data.reference.empty();
}

float KesVersionCard::cellDifference (const Data& data, int cell)
{
    if (! isDifferenceMode (data))
        return 0.0f;
    // Each curve is sampled over its own length, so the two may differ in size and are still
    // compared at the same fraction of the song.
    return cellValue (data.curve, cell) - cellValue (data.reference, cell);
}

// One shared scale makes bars comparable between cards. If the largest differences are 0.2 and
// 0.5, both cards get 0.5, and the first one's tallest bar fills 0.4 of its side. The maximum
// needs a full pass before any card is written.
void KesVersionCard::scaleDifferences (std::vector<Data>& cards)
{
    float scale = 0.0f;
    for (const auto& card : cards)
        if (isDifferenceMode (card))
            for (int cell = 0; cell < kCells; ++cell)
                scale = std::max (scale, std::abs (cellDifference (card, cell)));
    for (auto& card : cards)
        card.differenceScale = isDifferenceMode (card) ? scale : 0.0f;
}
