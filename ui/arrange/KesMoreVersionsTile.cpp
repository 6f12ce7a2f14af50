/*
 * Maps a press to one of three parts, then either runs that half's callback or opens a menu whose
 * result picks another callback. Setters store the current state, and the tooltip and the painting
 * are worked out from it. While a half's callback runs, a flag marks the click as unanswered, so a
 * showNotice call made from inside it lands under that half. A one-shot timer clears the notice
 * again.
 */
#include "ui/arrange/KesMoreVersionsTile.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <utility>

namespace
{
const juce::Colour kField{ 0xff121417 };
const juce::Colour kAccent{ 0xffff8c00 };
const juce::Colour kText{ 0xffe6e8ea };
const juce::Colour kMuted{ 0xff8b9099 };
constexpr float kUnavailableAlpha = 0.38f;
} // namespace

// Ids run from 0 in menu order, and openMenu relies on that to pick a callback. It also makes a
// ticked item unselectable, so Try different lengths cannot be chosen while variableLengths is on.
std::vector<KesVersionActions::Item> KesVersionActions::menu (bool variableLengths, bool analysisAvailable)
{
    return { { 0, juce::translate ("Try different lengths"), variableLengths, false, false },
             { 1, juce::translate (juce::String::fromUTF8 ("Choose another template \xe2\x80\xa6")), false, false, false },
             { 2, juce::translate ("Start over"), false, ! analysisAvailable, true } };
}

// The caret is tested first, so it wins where a narrow tile makes the parts overlap; below 22 px
// the whole width is caret. In a 400 px tile the caret starts at 378, Wild covers 157 to 377 and
// Similar the rest. A point outside the tile also gives similar, so the result does not tell
// whether the point was inside.
KesMoreVersionsTile::Part KesMoreVersionsTile::partIn (juce::Point<int> p, int w, int h)
{
    if (p.x >= w - std::min (w, kCaretWidth) && p.x < w && p.y >= 0 && p.y < h)
        return menuPart;
    if (p.x >= kSimilarWidth && p.y >= 0 && p.x < w - kCaretWidth && p.y < h)
        return wild;
    return similar;
}

KesMoreVersionsTile::Part KesMoreVersionsTile::classify (const juce::ModifierKeys& mods, Part part)
{
    return (part == menuPart || mods.isPopupMenu()) ? menuPart : part;
}

KesMoreVersionsTile::KesMoreVersionsTile()
{
    setEnabled (false);
    updateTooltip();
    setTitle (juce::translate ("More versions"));
}

KesMoreVersionsTile::~KesMoreVersionsTile()
{
    stopTimer();
}

void KesMoreVersionsTile::setAnalysisAvailable (bool available)
{
    analysisAvailable = available;
    setEnabled (available);
    updateTooltip();
    repaint();
}

void KesMoreVersionsTile::setSimilarSpent (bool spent)
{
    if (spent == similarSpent)
        return;
    similarSpent = spent;
    updateTooltip();
    repaint();
}

// A maximum above 0 means the shelf is full and replaces the tooltip text; 0 takes that back. The
// halves still report clicks, and nothing painted depends on the value, so there is no repaint.
void KesMoreVersionsTile::setShelfFull (int maximum)
{
    if (maximum == shelfFullMaximum)
        return;
    shelfFullMaximum = maximum;
    updateTooltip();
}

// Replaces a notice still showing and restarts its 3.5 seconds. The exchange uses up the flag, so
// a second notice from the same callback spans the tile instead of the clicked half.
void KesMoreVersionsTile::showNotice (const juce::String& text)
{
    // A notice that answers no click on a half (a deleted card, say) belongs to neither half.
    noticePart = std::exchange (clickAwaitsAnswer, false) ? lastClickedPart : menuPart;
    notice = text;
    startTimer (kNoticeMs);
    repaint();
}

void KesMoreVersionsTile::timerCallback()
{
    // JUCE timers repeat, so stopping here makes the notice a single delay.
    stopTimer();
    notice.clear();
    repaint();
}

void KesMoreVersionsTile::updateTooltip()
{
    // The undo key is named as the platform's keyboards label it.
#if JUCE_MAC
    const auto undo = juce::translate ("Cmd+Z brings back the previous cards");
#else
    const auto undo = juce::translate ("Ctrl+Z brings back the previous cards");
#endif
    if (shelfFullMaximum > 0)
    {
        // The number goes in after translation, so one translated sentence serves whatever the
        // maximum is.
        setTooltip (juce::translate ("NUM versions is the most. Delete cards or start over to roll more").replace ("NUM", juce::String (shelfFullMaximum))
                    + "\n" + undo);
        return;
    }
    const auto first = similarSpent
                           ? juce::translate ("Similar has nothing new left with these settings. Wild builds one more card with another template, length and breakdown depth.")
                           : juce::translate ("Similar: one more arrangement from the settings on the right. Wild: one more card with another template, length and breakdown depth.");
    setTooltip (first + "\n" + juce::translate ("The arrow opens Start over: new cards from the settings on the right") + "\n" + undo);
}

void KesMoreVersionsTile::openMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    for (const auto& item : KesVersionActions::menu (variableLengths, analysisAvailable))
    {
        if (item.separatorBefore)
            menu.addSeparator();
        // PopupMenu reports 0 for a dismissed menu, so the ids move up by one: item 0 comes back
        // as 1.
        menu.addItem (item.id + 1, item.text, ! (item.ticked || item.disabled), item.ticked);
    }
    // showMenuAsync returns at once and the tile may be deleted while the menu is open; the safe
    // pointer is then null.
    juce::Component::SafePointer<KesMoreVersionsTile> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe] (int result)
                        {
        if (safe == nullptr)
            return;
        // A result of 0 also selects onStartOver here, so the range test below is what keeps a
        // dismissed menu from starting over.
        const auto& callback = result == 1 ? safe->onTryLengths : (result == 2 ? safe->onChooseTemplate : safe->onStartOver);
        if (result >= 1 && result <= 3 && callback)
            callback(); });
}

void KesMoreVersionsTile::mouseDown (const juce::MouseEvent& e)
{
    if (! analysisAvailable)
        return;
    const auto part = classify (e.mods, partAt (e.getPosition()));
    if (part == menuPart)
    {
        openMenu();
        return;
    }
    if (part == wild)
    {
        // Set before the callback runs, because a showNotice call inside it reads this to choose
        // its half.
        lastClickedPart = wild;
        // The window answers a click at once; a notice after that answers no click.
        const juce::ScopedValueSetter<bool> answering (clickAwaitsAnswer, true, false);
        if (onWild)
            onWild();
        return;
    }
    if (similarSpent)
        return;
    lastClickedPart = similar;
    const juce::ScopedValueSetter<bool> answering (clickAwaitsAnswer, true, false);
    if (onSimilar)
        onSimilar();
}

// The icon is drawn on a 16-unit square, centred vertically and 9 px in from x. Text starts 32 px
// in and ends 3 px before the half does, hence the width of halfWidth - 35.
void KesMoreVersionsTile::paintHalf (juce::Graphics& g, int x, int halfWidth, float alpha, const juce::String& title, const juce::String& subtitle,
                                     bool isNotice, bool wildIcon) const
{
    const int h = getHeight();
    juce::Path icon;
    float stroke = 1.8f;
    if (! wildIcon)
    {
        icon.startNewSubPath (8.0f, 3.0f);
        icon.lineTo (8.0f, 13.0f);
        icon.startNewSubPath (3.0f, 8.0f);
        icon.lineTo (13.0f, 8.0f);
    }
    else
    {
        stroke = 1.5f;
        icon.startNewSubPath (1.5f, 4.5f);
        icon.lineTo (4.0f, 4.5f);
        icon.cubicTo (7.0f, 4.5f, 8.0f, 11.5f, 11.0f, 11.5f);
        icon.lineTo (14.0f, 11.5f);
        icon.startNewSubPath (1.5f, 11.5f);
        icon.lineTo (4.0f, 11.5f);
        icon.cubicTo (5.3f, 11.5f, 6.2f, 10.2f, 7.0f, 8.7f);
        // The second strand breaks off at (7, 8.7) and resumes here, so the first appears to pass
        // over it.
        icon.startNewSubPath (9.0f, 7.3f);
        icon.cubicTo (9.8f, 5.8f, 10.7f, 4.5f, 12.0f, 4.5f);
        icon.lineTo (14.5f, 4.5f);
        icon.startNewSubPath (12.5f, 2.5f);
        icon.lineTo (14.5f, 4.5f);
        icon.lineTo (12.5f, 6.5f);
        icon.startNewSubPath (12.5f, 9.5f);
        icon.lineTo (14.5f, 11.5f);
        icon.lineTo (12.5f, 13.5f);
    }
    g.setColour (kAccent.withAlpha (alpha));
    g.strokePath (icon, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (static_cast<float> (x + 9), static_cast<float> ((h - 16) / 2)));

    g.setColour (kText.withAlpha (alpha));
    g.setFont (kesFont (11.0f, 0));
    kesDrawText (g, title, x + 32, h / 2 - 16, halfWidth - 35, 15, juce::Justification::bottomLeft, true);
    g.setColour ((isNotice ? kAccent : kMuted).withAlpha (alpha));
    g.setFont (kesFont (10.0f, 0));
    kesDrawText (g, subtitle, x + 32, h / 2 + 1, halfWidth - 35, 14, juce::Justification::topLeft, true);
}

void KesMoreVersionsTile::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float a = analysisAvailable ? 1.0f : kUnavailableAlpha;
    const juce::Rectangle<float> box (1.0f, 1.0f, static_cast<float> (w - 2), static_cast<float> (h - 2));
    g.setColour (kField.withAlpha (a));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (kAccent.withAlpha (a));
    g.drawRoundedRectangle (box, 6.0f, 1.2f);

    g.setColour (kAccent.withAlpha (0.45f * a));
    g.fillRect (kSimilarWidth, 1, 1, h - 2);
    const int caretX = w - std::min (w, kCaretWidth);
    g.fillRect (caretX, 1, 1, h - 2);

    const float cx = caretX + std::min (w, kCaretWidth) / 2.0f;
    const float cy = h / 2.0f;
    juce::Path caret;
    caret.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    g.setColour (kAccent.withAlpha (a));
    g.fillPath (caret);

    const bool similarNotice = notice.isNotEmpty() && noticePart == similar;
    const bool wildNotice = notice.isNotEmpty() && noticePart == wild;
    const bool tileNotice = notice.isNotEmpty() && noticePart == menuPart;
    // A notice for the whole tile uses the second text row, so both halves leave theirs empty.
    const auto ownLine = [tileNotice] (const juce::String& text)
    { return tileNotice ? juce::String() : text; };
    paintHalf (g, 0, kSimilarWidth, similarSpent ? kUnavailableAlpha * a : a, juce::translate ("Similar"),
               similarNotice ? notice : ownLine (similarSpent ? juce::translate ("no more similar ones") : juce::translate ("same settings, new mix")),
               similarNotice, false);
    paintHalf (g, kSimilarWidth, w - kSimilarWidth - kCaretWidth, a, juce::translate ("Wild"),
               wildNotice ? notice : ownLine (juce::translate ("template, length, depth")), wildNotice, true);
    if (tileNotice)
    {
        // Across both halves' second line, over the divider.
        g.setColour (kField.withAlpha (a));
        // In a tile 40 px high this clears rows 21 to 38 of the divider and leaves its upper part
        // standing.
        g.fillRect (kSimilarWidth, h / 2 + 1, 1, h / 2 - 2);
        g.setFont (kesFont (10.0f, 0));
        g.setColour (kAccent.withAlpha (a));
        kesDrawText (g, notice, 32, h / 2 + 1, std::max (0, caretX - 35), 14, juce::Justification::topLeft, true);
    }
}
