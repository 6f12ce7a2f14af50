/*
 * Shows the chosen item in a box and opens a popup menu to change it. A press leads from mouseDown
 * to openMenu, after a wait if the application is not yet in front, and the answer comes back
 * later through applyMenuResult to select, which repaints and calls onChange. Separators,
 * shortcuts and disabled rows are held by index and cleared by setItems, so they must be set after
 * the items. The menu and timer callbacks hold weak references, because the dropdown may be gone
 * when they run.
 */
#include "ui/foundation/KesDropdown.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kCorner = 5.0f;
constexpr float kTextPoints = 13.0f;
constexpr float kGlyphHeight = 13.0f; // a framework font height, not points
constexpr int kContentLeft = 10, kContentSpare = 20;
constexpr int kGlyphWidth = 19, kGlyphGap = 2, kCaretRoom = 19;
// These are the sums of the parts around the text: 20 spare + 19 glyph + 2 gap + 19 caret = 60,
// and 20 + 19 = 39 without the glyph. Change them together with the constants above, or the widest
// item no longer fits its preferred width.
constexpr int kWidthWithGlyph = 60, kWidthPlain = 39;
} // namespace

KesDropdown::KesDropdown (const juce::StringArray& initialItems)
    : items (initialItems)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

KesDropdown::~KesDropdown() = default;

void KesDropdown::setItems (const juce::StringArray& newItems)
{
    items = newItems;
    // Goes back to the first item without calling onChange; an owner that needs to react must do
    // so itself.
    selected = 0;
    separatorsBefore.clear();
    shortcuts.clear();
    disabled.clear();
    repaint();
}

void KesDropdown::setItemShortcuts (const juce::StringArray& texts)
{
    // A list of another length is ignored and the earlier shortcuts stay, since texts are paired
    // with items by index.
    if (texts.size() == items.size())
        shortcuts = texts;
}

void KesDropdown::setDisabledIndices (const juce::Array<int>& indices)
{
    // This affects only the rows of the menu; setSelectedIndex can still choose a disabled item.
    disabled = indices;
}

void KesDropdown::setSeparatorsBefore (const juce::Array<int>& indices)
{
    separatorsBefore = indices;
}

void KesDropdown::select (int index, bool notify)
{
    if (index == selected)
        return;
    selected = index;
    repaint();
    if (notify && onChange)
        onChange (selected);
}

void KesDropdown::setSelectedIndex (int index, juce::NotificationType notification)
{
    // Requests outside the list go to the nearest end: with 3 items, -4 gives 0 and 7 gives 2. An
    // empty list ends at 0 or -1, and getSelectedText turns both into an empty string.
    if (index < 0)
        index = 0;
    else if (index > items.size() - 1)
        index = items.size() - 1;
    select (index, notification != juce::dontSendNotification);
}

juce::String KesDropdown::getSelectedText() const
{
    return juce::isPositiveAndBelow (selected, items.size()) ? items[selected] : juce::String();
}

int KesDropdown::getPreferredWidth() const
{
    const auto font = kesFont (kTextPoints, juce::Font::plain);
    float widest = 0.0f;
    // Measures all items, not just the chosen one, so the preferred width does not change with the
    // selection.
    for (const auto& item : items)
        widest = std::max (widest, KesNumber::measure (font, item));
    return static_cast<int> (std::ceil (widest)) + (showSizeGlyph ? kWidthWithGlyph : kWidthPlain);
}

void KesDropdown::openMenu()
{
    if (! isEnabled())
        return;
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const auto withShortcuts = shortcuts.size() == items.size();
    for (int i = 0; i < items.size(); ++i)
    {
        if (i > 0 && separatorsBefore.contains (i))
            menu.addSeparator();
        juce::PopupMenu::Item item (items[i]);
        // Ids start at 1 because a popup menu reports 0 when it is dismissed without a choice;
        // applyMenuResult takes the 1 off again.
        item.setID (i + 1).setEnabled (! disabled.contains (i)).setTicked (i == selected);
        if (withShortcuts)
            item.shortcutKeyDescription = shortcuts[i];
        menu.addItem (std::move (item));
    }
    juce::WeakReference<KesDropdown> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [self] (int result)
                        {
        if (auto* dropdown = self.get())
            dropdown->applyMenuResult (result); });
}

void KesDropdown::applyMenuResult (int result)
{
    if (result > 0)
        select (std::min (result - 1, items.size() - 1), true);
}

void KesDropdown::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void KesDropdown::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void KesDropdown::mouseDown (const juce::MouseEvent&)
{
    if (juce::Process::isForegroundProcess())
    {
        openMenu();
        return;
    }
    // The click that activates the window arrives before the window has the focus, and a menu shown
    // by an application without the focus closes itself at once: the menu waits for the focus.
    if (auto* top = getTopLevelComponent())
        top->toFront (true);
    openMenuOnceActive (kActivationTries);
}

void KesDropdown::openMenuOnceActive (int triesLeft)
{
    // Checks again after each delay, with one try fewer. When the tries run out the menu opens
    // anyway, so a click is not lost if the application never reports itself in front.
    if (juce::Process::isForegroundProcess() || triesLeft <= 0)
    {
        openMenu();
        return;
    }
    juce::WeakReference<KesDropdown> self (this);
    juce::Timer::callAfterDelay (kActivationPollMs, [self, triesLeft]
                                 {
                                     if (auto* dropdown = self.get())
                                         dropdown->openMenuOnceActive (triesLeft - 1); });
}

void KesDropdown::enablementChanged()
{
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

juce::Rectangle<int> KesDropdown::contentArea() const
{
    const auto b = getLocalBounds();
    return { b.getX() + kContentLeft, b.getY(), std::max (b.getWidth() - kContentSpare, 0), b.getHeight() };
}

// The room left for the text between glyph and caret. In a box 100 wide the content is 80; with
// the glyph the text gets 80 - 19 - 2 - 19 = 40, without it 61. Both paint and getTooltip use this
// area, so they agree on when the text is too long.
juce::Rectangle<int> KesDropdown::textArea() const
{
    auto content = contentArea();
    if (showSizeGlyph)
    {
        content.removeFromLeft (std::min (content.getWidth(), kGlyphWidth));
        content.removeFromLeft (std::min (content.getWidth(), kGlyphGap));
    }
    content.removeFromRight (std::min (content.getWidth(), kCaretRoom));
    return content;
}

juce::String KesDropdown::getTooltip()
{
    const auto tip = juce::SettableTooltipClient::getTooltip();
    const auto chosen = getSelectedText();
    // Measured with the font that paint uses. Only a choice that does not fit is added, in full
    // and ahead of the owner's own tip.
    if (KesNumber::measure (kesFont (kTextPoints, juce::Font::plain), chosen) <= static_cast<float> (textArea().getWidth()))
        return tip;
    return tip.isEmpty() ? chosen : chosen + "\n" + tip;
}

void KesDropdown::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    const auto fill = kesPalette::shown (juce::Colour (kesPalette::field), enabled);
    const auto outline = kesPalette::shown (juce::Colour (hovered && enabled ? kesPalette::hoverLine : kesPalette::line), enabled);
    const auto text = kesPalette::shown (juce::Colour (kesPalette::text), enabled);
    const auto muted = kesPalette::shown (juce::Colour (kesPalette::muted), enabled);

    const auto b = getLocalBounds();
    g.setColour (fill);
    g.fillRoundedRectangle (b.toFloat(), kCorner);
    g.setColour (outline);
    g.drawRoundedRectangle (b.toFloat().reduced (0.5f), kCorner, 1.0f);

    if (showSizeGlyph)
    {
        g.setColour (muted);
        g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), kGlyphHeight, juce::Font::bold));
        auto content = contentArea();
        kesDrawText (g, "aA", content.removeFromLeft (std::min (content.getWidth(), kGlyphWidth)), juce::Justification::centredLeft, false);
    }
    g.setColour (text);
    // A choice longer than the box ends in an ellipsis clear of the caret, so the box still reads as a menu.
    KesNumber::drawShortened (g, kesFont (kTextPoints, juce::Font::plain), getSelectedText(), textArea(), juce::Justification::centredLeft);

    juce::Path caret;
    // The triangle is 9 wide and 4.95 high. Starting 19 from the right edge leaves a margin of 10,
    // like the one on the left, and subtracting 2.475, half its height, centres it vertically.
    caret.addTriangle (0.0f, 0.0f, 9.0f, 0.0f, 4.5f, 4.95f);
    g.setColour (muted);
    g.fillPath (caret, juce::AffineTransform::translation (static_cast<float> (b.getWidth() - 19), static_cast<float> (b.getHeight()) / 2.0f - 2.475f));
}
