/*
 * Shows one page of rows at a time beside a navigation column, with two buttons in the footer. The
 * pages member is the stored data, while the body holds live components built from the page at
 * current. Edits stay in those components until storeLiveValues() copies them back on a page
 * change; getRow() merges them in when asked sooner. A change travels from row to body to window
 * and gains its group, row and page index on the way. layoutPanel() sets the rectangles that
 * paintPanel() draws.
 */
#include "ui/overlays/KesSettingsWindow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kSideFill = 0xff1a1d21, kDivider = 0xff333840, kHeading = 0xff6a7078;
constexpr int kPanelWidth = 684, kPanelHeight = 680;
constexpr int kHeadingHeight = 14;
constexpr int kBodyTitleHeight = 26, kBodyGap = 8, kGroupHeadingHeight = 22;

juce::Font headingFont()
{
    return kesFont (10.0f, juce::Font::bold).withExtraKerningFactor (0.12f);
}

int wrappedHeight (const juce::String& text, const juce::Font& font, int width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    juce::AttributedString s;
    s.append (text, font);
    s.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (s, static_cast<float> (width));
    return static_cast<int> (std::ceil (layout.getHeight()));
}
} // namespace

// ---- navigation button

KesSettingsWindow::NavButton::NavButton (const juce::String& title)
    : juce::Button (title)
{
    setButtonText (title);
}

void KesSettingsWindow::NavButton::setSelected (bool s)
{
    if (selected == s)
        return;
    selected = s;
    repaint();
}

void KesSettingsWindow::NavButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto b = getLocalBounds().toFloat();
    if (selected)
    {
        g.setColour (juce::Colour (kesPalette::accent));
        g.fillRoundedRectangle (b, 6.0f);
        g.setColour (juce::Colour (kesPalette::accentLine));
        g.drawRoundedRectangle (b.reduced (0.5f), 6.0f, 1.0f);
    }
    else if (highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha (0.025f));
        g.fillRoundedRectangle (b, 6.0f);
    }
    g.setColour (juce::Colour (selected ? kesPalette::onAccent : kesPalette::text));
    g.setFont (kesFont (13.0f, selected ? juce::Font::bold : juce::Font::plain));
    kesDrawText (g, getButtonText(), getLocalBounds().withTrimmedLeft (10), juce::Justification::centredLeft, true);
}

// ---- page body

void KesSettingsWindow::PageBody::setPage (const Page& page)
{
    // Destroys the previous row components, so pointers from rowAt() end here. Values changed in
    // them are lost unless storeLiveValues() ran before.
    rows.clear();
    groupTitles.clear();
    title = page.title;
    description = page.description;
    for (int gi = 0; gi < static_cast<int> (page.groups.size()); ++gi)
    {
        const auto& group = page.groups[static_cast<std::size_t> (gi)];
        // An empty group gets no heading. Rows keep their indices in the page, while groupTitles
        // counts shown groups only: with groups of 3, 0 and 2 rows, the last has group index 2 but
        // title index 1.
        if (group.rows.empty())
            continue;
        groupTitles.add (group.title);
        for (int ri = 0; ri < static_cast<int> (group.rows.size()); ++ri)
        {
            const auto& r = group.rows[static_cast<std::size_t> (ri)];
            auto c = std::make_unique<KesSettingsRow>();
            c->setTitleAndDescription (r.title, r.description);
            c->setHighlight (r.highlighted, r.note);
            c->setDescriptionIsError (r.descriptionIsError);
            switch (r.kind)
            {
                case Slider:
                    c->setSlider (r.sliderValue, r.valueText);
                    break;
                case Dropdown:
                    c->setDropdown (r.choices, r.chosen);
                    break;
                case Link:
                    c->setLink (r.valueText, r.buttonLabel);
                    break;
                case Button:
                    c->setButton (r.buttonLabel);
                    break;
                case Switch:
                    c->setSwitch (r.on);
                    break;
                case Pills:
                    c->setPills (r.choices, r.chosen);
                    break;
                case TextEntry:
                    c->setEntry (r.valueText);
                    break;
                default:
                    break;
            }
            c->onChange = [this, gi, ri]
            {
                if (onRowChanged)
                    onRowChanged (gi, ri);
            };
            addAndMakeVisible (*c);
            rows.push_back ({ std::move (c), gi, ri });
        }
    }
}

KesSettingsRow* KesSettingsWindow::PageBody::rowAt (int group, int row) const
{
    for (const auto& p : rows)
        if (p.group == group && p.row == row)
            return p.component.get();
    return nullptr;
}

// Stacks the rows and headings at this width and returns the height they need, leaving the body's
// own size alone. Without a description the first heading is at 26 + 8 + 8 = 42 and the first row
// at 64; if that row is 70 high, the next one starts at 136.
int KesSettingsWindow::PageBody::layoutFor (int width)
{
    headings.clear();
    int y = 0;
    y += kBodyTitleHeight;
    const auto descFont = kesFont (12.0f, juce::Font::plain);
    y += wrappedHeight (description, descFont, width) + kBodyGap;
    int lastGroup = -1;
    for (auto& p : rows)
    {
        // A change of group index opens a heading, so the rows of a group must be adjacent, as
        // setPage() adds them. The number of headings so far is the index into groupTitles, which
        // skips empty groups too.
        if (p.group != lastGroup)
        {
            const int index = static_cast<int> (headings.size());
            y += kBodyGap;
            headings.emplace_back (groupTitles[index], y);
            y += kGroupHeadingHeight;
            lastGroup = p.group;
        }
        const int h = p.component->getPreferredHeight (width);
        p.component->setBounds (0, y, width, h);
        y += h + 2;
    }
    contentHeight = y + kBodyGap;
    return contentHeight;
}

void KesSettingsWindow::PageBody::resized()
{
    layoutFor (getWidth());
}

juce::StringArray KesSettingsWindow::PageBody::shownHeadings() const
{
    juce::StringArray shown;
    for (const auto& heading : headings)
        shown.add (kesUpper (heading.first));
    return shown;
}

void KesSettingsWindow::PageBody::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (17.0f, juce::Font::bold));
    kesDrawText (g, title, 0, 0, getWidth(), kBodyTitleHeight - 4, juce::Justification::centredLeft, true);
    juce::AttributedString s;
    s.append (description, kesFont (12.0f, juce::Font::plain), juce::Colour (kesPalette::muted));
    s.setWordWrap (juce::AttributedString::byWord);
    s.draw (g, juce::Rectangle<float> (0.0f, static_cast<float> (kBodyTitleHeight), static_cast<float> (getWidth()), 200.0f));
    g.setFont (headingFont());
    for (const auto& [text, y] : headings)
    {
        g.setColour (juce::Colour (kHeading));
        kesDrawText (g, kesUpper (text), 0, y, getWidth(), kGroupHeadingHeight - 6, juce::Justification::bottomLeft, true);
        g.setColour (juce::Colour (kDivider));
        g.fillRect (0, y + kGroupHeadingHeight - 2, getWidth(), 1);
    }
}

// ---- window

KesSettingsWindow::KesSettingsWindow()
    : KesPanelOverlay (kPanelWidth, kPanelHeight, true)
    , resetButton (TRANS ("Reset to defaults"), KesButton::Tier::Secondary)
    , closeButton (TRANS ("Close"), KesButton::Tier::Primary)
{
    setName ("settingsWindow");
    resetButton.setCompact (true);
    closeButton.setCompact (true);
    resetButton.onClick = [this]
    {
        if (onResetToDefaults)
            onResetToDefaults();
    };
    closeButton.onClick = [this]
    {
        if (onCloseRequested)
            onCloseRequested();
    };
    addAndMakeVisible (resetButton);
    addAndMakeVisible (closeButton);
    // False because the body is a member, which the viewport must not delete.
    viewport.setViewedComponent (&body, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    body.onRowChanged = [this] (int group, int row)
    {
        if (onRowChanged)
            onRowChanged (current, group, row);
    };
    setVisible (false);
    setAlpha (0.0f);
}

KesSettingsWindow::~KesSettingsWindow() = default;

// With 3 pages, 7 becomes 2 and -1 becomes 0. An empty list also gives 0, so the result does not
// prove that a page exists and callers still have to check.
int KesSettingsWindow::clampPage (int index) const
{
    if (pages.size() < 2)
        return 0;
    return juce::jlimit (0, static_cast<int> (pages.size()) - 1, index);
}

// Both kinds share one list, settings first: with 3 settings pages the first tool page has index
// 3. The live values of the page on screen are not stored first, so what the new pages say
// replaces them. The current index is kept where it still fits.
void KesSettingsWindow::setPages (std::vector<Page> settingsPages, std::vector<Page> toolPages)
{
    settingsCount = static_cast<int> (settingsPages.size());
    pages = std::move (settingsPages);
    for (auto& p : toolPages)
        pages.push_back (std::move (p));
    current = clampPage (current);
    resetButton.setButtonText (TRANS ("Reset to defaults"));
    closeButton.setButtonText (TRANS ("Close"));
    rebuildNavigation();
    showCurrentPage();
    resized();
}

// Replaces all the buttons, so it belongs to a change of pages. setCurrentPage() only moves the
// selection, because it runs inside the click of one of these buttons and that button has to
// outlast the call.
void KesSettingsWindow::rebuildNavigation()
{
    navButtons.clear();
    for (int i = 0; i < static_cast<int> (pages.size()); ++i)
    {
        auto* b = navButtons.add (new NavButton (pages[static_cast<std::size_t> (i)].title));
        b->setSelected (i == current);
        b->onClick = [this, i]
        { setCurrentPage (i); };
        addAndMakeVisible (b);
    }
}

// The component's getters give 0 or false for a kind it does not hold, and those values are copied
// too. The text is taken only from sliders and entries, so a link row keeps the text it had.
void KesSettingsWindow::readLive (const KesSettingsRow& component, Row& row)
{
    row.chosen = component.getChosen();
    row.on = component.isOn();
    row.sliderValue = component.getSliderValue();
    if (row.kind == Slider)
        row.valueText = component.getSliderText();
    if (row.kind == TextEntry)
        row.valueText = component.getEnteredText();
}

// Uses the body's group and row indices unchecked, so the body must have been built from the page
// at current. Call it before current moves on.
void KesSettingsWindow::storeLiveValues()
{
    if (current < 0 || current >= static_cast<int> (pages.size()))
        return;
    auto& page = pages[static_cast<std::size_t> (current)];
    for (int i = 0; i < body.numRows(); ++i)
    {
        const auto at = body.rowIndices (i);
        readLive (*body.rowComponent (i), page.groups[static_cast<std::size_t> (at.x)].rows[static_cast<std::size_t> (at.y)]);
    }
}

// Choosing the page already shown keeps its rows and scroll position. A page without rows is built
// again even then.
void KesSettingsWindow::setCurrentPage (int index)
{
    index = clampPage (index);
    if (index == current && ! pages.empty() && body.numRows() > 0)
        return;
    // Saving comes first: the index still names the page these rows belong to, and
    // showCurrentPage() destroys them.
    storeLiveValues();
    current = index;
    for (int i = 0; i < navButtons.size(); ++i)
        navButtons[i]->setSelected (i == current);
    showCurrentPage();
    resized();
}

void KesSettingsWindow::showCurrentPage()
{
    if (pages.empty())
        body.setPage ({});
    else
        body.setPage (pages[static_cast<std::size_t> (current)]);
    viewport.setViewPosition (0, 0);
}

// Returns a copy, with live control values for the page on screen and stored ones for the others.
// An index out of range gives a default row.
KesSettingsWindow::Row KesSettingsWindow::getRow (int page, int group, int row) const
{
    if (page < 0 || page >= static_cast<int> (pages.size()))
        return {};
    const auto& groups = pages[static_cast<std::size_t> (page)].groups;
    if (group < 0 || group >= static_cast<int> (groups.size()))
        return {};
    const auto& rows = groups[static_cast<std::size_t> (group)].rows;
    if (row < 0 || row >= static_cast<int> (rows.size()))
        return {};
    auto copy = rows[static_cast<std::size_t> (row)];
    if (page == current)
        if (const auto* c = body.rowAt (group, row))
            readLive (*c, copy);
    return copy;
}

// Changes only the component on screen. The stored row keeps its label, which comes back when the
// page is built again; a page that is not shown is left as it is.
void KesSettingsWindow::setRowButtonLabel (int page, int group, int row, const juce::String& text)
{
    if (page == current)
        if (auto* c = body.rowAt (group, row))
            c->setButtonLabel (text);
}

// Reaches only the page on screen as well. Slider and entry text gets into pages later through
// readLive(); link text does not and lasts until the page is rebuilt.
void KesSettingsWindow::setRowValueText (int page, int group, int row, const juce::String& text)
{
    if (page == current)
        if (auto* c = body.rowAt (group, row))
            c->setValueText (text);
}

void KesSettingsWindow::setFooterNote (const juce::String& text)
{
    footerNote = text;
    repaint();
}

// Renews the footer buttons only; page and row texts arrive through setPages(). The layout is
// repeated because the widths of the buttons depend on their text.
void KesSettingsWindow::relabel()
{
    resetButton.setButtonText (TRANS ("Reset to defaults"));
    closeButton.setButtonText (TRANS ("Close"));
    resized();
    repaint();
}

void KesSettingsWindow::layoutPanel (juce::Rectangle<int> panelArea)
{
    const int w = getWidth(), h = getHeight();
    const int footerHeight = std::min (static_cast<int> (0.94 * h), 46);
    footer = panelArea.withTop (panelArea.getBottom() - footerHeight);
    // 186 in a window at least 194 wide; at a width of 110 it is 105.
    const int columnWidth = std::min (static_cast<int> (0.96 * w), 186);
    column = { panelArea.getX(), panelArea.getY(), columnWidth, panelArea.getHeight() - footerHeight };
    const auto content = panelArea.withTrimmedLeft (columnWidth).withBottom (footer.getY());

    // Navigation: headings and buttons, shrinking to the space left.
    navHeadings.clear();
    int y = column.getY() + 14;
    const int bottom = column.getBottom() - 28;
    // Grants no more than is left above the bottom margin, so the buttons shrink instead of
    // running into the footer. With 20 left, a button that wants 31 gets 20 and the ones after it
    // get 0.
    const auto space = [&] (int wanted)
    { return std::max (0, std::min (wanted, bottom - y)); };
    if (settingsCount > 0)
    {
        navHeadings.emplace_back ("SETTINGS", y);
        y += space (kHeadingHeight);
        y += space (5);
    }
    for (int i = 0; i < navButtons.size(); ++i)
    {
        // The first tool page opens the second heading. With 3 settings pages and a column that
        // starts at 0, their buttons are at 33, 67 and 101, this heading at 149 and the first tool
        // button at 168.
        if (i == settingsCount && i > 0)
        {
            y += space (14);
            navHeadings.emplace_back ("TOOLS", y);
            y += space (kHeadingHeight);
            y += space (5);
        }
        const int bh = space (31);
        navButtons[i]->setBounds (column.getX() + 10, y, column.getWidth() - 20, bh);
        y += bh + space (3);
    }

    viewport.setBounds (content.getX() + 24, content.getY() + 20, std::max (0, content.getWidth() - 48), std::max (0, content.getHeight() - 44));
    const int bodyWidth = viewport.getMaximumVisibleWidth() - (viewport.getVerticalScrollBar().isVisible() ? 0 : 0);
    body.setSize (std::max (1, bodyWidth), 1);
    body.setSize (std::max (1, bodyWidth), std::max (1, body.layoutFor (bodyWidth)));
    // A body taller than the viewport can bring up the scroll bar, which narrows the visible
    // width. The rows are then laid out once more, since narrower text may wrap into more lines.
    if (body.getHeight() > viewport.getHeight() && viewport.getMaximumVisibleWidth() < bodyWidth)
        body.setSize (viewport.getMaximumVisibleWidth(), std::max (1, body.layoutFor (viewport.getMaximumVisibleWidth())));

    // Close is placed first, from the right, and the reset button gets what remains. In a panel
    // from 0 to 684, a Close button 70 wide starts at 668 - 70 = 598 and a reset button 130 wide
    // at 598 - 8 - 130 = 460.
    auto buttons = footer.withTrimmedRight (16);
    const int by = footer.getY() + 11;
    const int cw = std::min (closeButton.getPreferredWidth(), std::max (0, buttons.getWidth()));
    closeButton.setBounds (buttons.getRight() - cw, by, cw, 24);
    const int left = closeButton.getX() - 8 - (footer.getX() + 16);
    const int rw = std::min (resetButton.getPreferredWidth(), std::max (0, left));
    resetButton.setBounds (closeButton.getX() - 8 - rw, by, rw, 24);
}

void KesSettingsWindow::paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea)
{
    const auto p = panelArea.toFloat();
    {
        // The clip gives the square column and footer fills the panel's round corners. It ends
        // with this block, so the texts below are drawn without it.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (p.reduced (1.0f), 10.0f);
        g.reduceClipRegion (clip);
        g.setColour (juce::Colour (kSideFill));
        g.fillRect (column);
        g.fillRect (footer);
        g.setColour (juce::Colour (kDivider));
        g.fillRect (column.getRight() - 1, column.getY(), 1, column.getHeight());
        g.fillRect (footer.getX(), footer.getY(), footer.getWidth(), 1);
    }

    g.setColour (juce::Colour (kHeading));
    g.setFont (headingFont());
    for (const auto& [text, y] : navHeadings)
        kesDrawText (g, text, column.getX() + 16, y, column.getWidth() - 26, kHeadingHeight, juce::Justification::centredLeft, true);

    g.setFont (kesFont (11.0f, juce::Font::plain));
    const int noteRight = resetButton.getX() - 24;
    kesDrawText (g, footerNote, footer.getX() + 16, footer.getY(), std::max (0, noteRight - footer.getX() - 16), footer.getHeight(),
                 juce::Justification::centredLeft, true);
}

bool KesSettingsWindow::keyPressed (const juce::KeyPress& key)
{
    // Escape in a text field leaves the field first; the next one closes.
    if (key == juce::KeyPress::escapeKey)
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            if (dynamic_cast<juce::TextEditor*> (focused) != nullptr && isParentOf (focused))
            {
                // The window takes the focus itself, so that the next Escape arrives here and goes
                // on to the base class. Returning true keeps this one from getting there.
                focused->giveAwayKeyboardFocus();
                grabKeyboardFocus();
                return true;
            }
    return KesPanelOverlay::keyPressed (key);
}
