/*
 * Shows a veil with a centred panel: a scrolling list of grouped templates on the left, the
 * selected template's plan and numbers on the right. Only the selected id is kept, and the item is
 * looked up again when needed. An own template is edited in place, after which commitEdit records
 * the earlier sections for undo and hands the new ones to onSectionsEdited. Splitting, merging and
 * moving edges keep the sum of bars. Rows, blocks and bars are computed from the current size and
 * scroll whenever asked, so painting and hit testing share the same geometry.
 */
#include "ui/overlays/KesTemplateWindow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr int kHeaderRow = 26, kItemRow = 28, kRowsTop = 8;
constexpr int kHeaderBand = 56, kButtonBand = 60;
constexpr int kRuler = 14, kLabelBand = 18;
constexpr int kNumbersRow = 20;
constexpr int kNumbersBarWidth = 8; // the numbers table's scroll bar, at its right edge
constexpr juce::uint32 kVeil = 0xff090a0c, kAccentDark = 0xffc86e00;

// Bounds the width from which the list's upper limit is taken. A window 1200 wide counts as 1020,
// so the list may reach 620; one 500 wide counts as 560, which leaves the list at its minimum of
// 160.
int clampWindowWidth (int w)
{
    return juce::jlimit (560, 1020, w);
}
} // namespace

KesTemplateWindow::KesTemplateWindow()
    : applyButton (TRANS ("Apply"), KesButton::Tier::Primary)
    , undoButton (TRANS ("Undo"), KesButton::Tier::Secondary)
    , duplicateButton (TRANS ("Duplicate"), KesButton::Tier::Secondary)
    , renameButton (TRANS ("Rename"), KesButton::Tier::Secondary)
    , deleteButton (TRANS ("Delete"), KesButton::Tier::Secondary)
    , numbersButton ("Numbers", KesButton::Tier::Ghost)
    , genreEditorButton ("Genre Editor", KesButton::Tier::Outline)
    , closeButton ("Close", KesButton::Tier::Ghost)
    , genreField (juce::StringArray())
{
    setName ("templateWindow");
    setWantsKeyboardFocus (true);
    genreEditorButton.setLeading (KesButton::Leading::Tag);
    numbersButton.setSelected (true);
    for (auto* b : { &applyButton, &undoButton, &duplicateButton, &renameButton, &deleteButton, &numbersButton, &genreEditorButton, &closeButton })
        addAndMakeVisible (b);
    applyButton.onClick = [this]
    { fire (onApply); };
    duplicateButton.onClick = [this]
    { fire (onDuplicate); };
    renameButton.onClick = [this]
    { fire (onRename); };
    deleteButton.onClick = [this]
    { fire (onDelete); };
    undoButton.onClick = [this]
    { undo(); };
    // A click tells the owner about the new state, while setNumbersShown changes the same state
    // silently. The bar is updated before the repaint because paintNumbers narrows its table when
    // the bar is visible.
    numbersButton.onClick = [this]
    {
        numbersShown = ! numbersShown;
        numbersButton.setSelected (numbersShown);
        updateNumbersBar();
        repaint();
        if (onNumbersShownChanged)
            onNumbersShownChanged (numbersShown);
    };
    genreEditorButton.onClick = [this]
    {
        if (onOpenGenreEditor)
            onOpenGenreEditor();
    };
    closeButton.onClick = [this]
    { close(); };
    addChildComponent (midiGrip);
    addAndMakeVisible (splitter);
    splitter.clampWidth = [this] (int w)
    { return juce::jlimit (160, std::max (160, clampWindowWidth (getWidth()) - 400), w); };
    splitter.defaultWidth = []
    { return 240; };
    // Dragging and letting go take the same path, so the list already has its final width while
    // the splitter moves.
    splitter.onDrag = [this] (int w)
    { setListWidth (w); };
    splitter.onCommit = [this] (int w)
    { setListWidth (w); };
    splitter.onWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        const auto at = e.getEventRelativeTo (this).getPosition().withX (listBounds().getRight() - 1);
        mouseWheelMove (e.withNewPosition (at).getEventRelativeTo (this), wheel);
    };
    addChildComponent (numbersBar);
    numbersBar.addListener (this);
    // updateNumbersBar alone decides when the bar shows; with auto-hide on, the bar would also
    // change its own visibility.
    numbersBar.setAutoHide (false);
    addChildComponent (genreField);
    // The chosen index is turned into a key through genreKeys, which has to run parallel to the
    // names in the field. A choice without a matching key, or one made while a built-in template
    // is selected, is dropped.
    genreField.onChange = [this] (int index)
    {
        const auto* item = selectedItem();
        if (item == nullptr || item->builtIn || index < 0 || index >= genreKeys.size())
            return;
        if (onGenreChanged)
            onGenreChanged (item->id, genreKeys[index]);
    };
    setVisible (false);
}

KesTemplateWindow::~KesTemplateWindow() = default;

// ---- items and selection

const KesTemplateWindow::Item* KesTemplateWindow::findItem (const juce::String& id) const
{
    if (id.isEmpty())
        return nullptr;
    for (const auto* list : { &own, &builtIn })
        for (const auto& item : *list)
            if (item.id == id)
                return &item;
    return nullptr;
}

const KesTemplateWindow::Item* KesTemplateWindow::selectedItem() const
{
    return findItem (selectedId);
}

KesTemplateWindow::Item* KesTemplateWindow::selectedMutable()
{
    return const_cast<Item*> (findItem (selectedId));
}

// Keeps the wanted id if it exists, else takes the first own item, else the first built-in one.
// The result is empty only when both lists are, so a filled window has a selection after setItems.
juce::String KesTemplateWindow::fallbackId (const juce::String& wanted) const
{
    if (findItem (wanted) != nullptr)
        return wanted;
    if (! own.empty())
        return own.front().id;
    if (! builtIn.empty())
        return builtIn.front().id;
    return {};
}

// A running drag is committed first, while the old items and the old selection still exist. After
// the swap the order matters: the selection is settled, its group opened, and only then can the
// list scroll to its row.
void KesTemplateWindow::setItems (std::vector<Item> newOwn, std::vector<Item> newBuiltIn)
{
    finishDrag();
    own = std::move (newOwn);
    builtIn = std::move (newBuiltIn);
    selectedId = fallbackId (selectedId);
    openGroupOfSelection();
    clampScroll();
    scrollSelectionIntoView();
    updateGenreField();
    syncEditing();
    repaint();
}

// The drag is committed against the old selection before the id changes. An unknown id does not
// leave the selection as it was but moves it to the fallback item, and the callback reports that
// item.
void KesTemplateWindow::setSelectedId (const juce::String& id, juce::NotificationType notification)
{
    finishDrag();
    const auto before = selectedId;
    const bool wasEditing = editing;
    selectedId = fallbackId (id);
    numbersScroll = 0;
    openGroupOfSelection();
    scrollSelectionIntoView();
    updateGenreField();
    syncEditing();
    repaint();
    if (notification == juce::dontSendNotification)
        return;
    // Compares the resulting ids, so choosing the selected row again reports nothing.
    if (selectedId != before && onSelectionChanged)
        onSelectionChanged (selectedId);
    // Fires when the selection moves from a built-in template, or from none, to an own one. Going
    // from one own template to another gives only the selection callback.
    if (! wasEditing && editing && onEditBegun)
        onEditBegun (selectedId);
}

// Derives the editing state from the selected item: own templates can be edited, built-in ones
// cannot. The undo steps are whole section lists of one template and would overwrite another, so
// they are dropped on each call, even if the same id stays selected.
void KesTemplateWindow::syncEditing()
{
    const auto* item = selectedItem();
    const bool nowEditing = item != nullptr && ! item->builtIn;
    edits.clear();
    if (nowEditing != editing)
    {
        editing = nowEditing;
        cancelDrag();
    }
    // Comes last because the Undo button reads both the editing flag and the steps cleared above.
    layoutControls();
}

void KesTemplateWindow::openGroupOfSelection()
{
    if (const auto* item = selectedItem())
        closedKeys.removeString (KesTemplateRows::groupKeyOf (*item));
}

// Folds the groups that hold no own templates and are not the given genre. The text is compared
// with group keys, so it has to be the trimmed label shown in the list, not a genre key.
void KesTemplateWindow::setOpenGenre (const juce::String& genre)
{
    // A repeated call with the same genre leaves alone the groups the user has since opened or
    // closed.
    if (genre == lastOpenGenre)
        return;
    lastOpenGenre = genre;
    closedKeys.clear();
    for (const auto& g : KesTemplateRows::groups (own, builtIn))
        if (g.own.empty() && g.key != "genre:" + genre)
            closedKeys.add (g.key);
    openGroupOfSelection();
    clampScroll();
    scrollSelectionIntoView();
    repaint();
}

// The three lists are read with one shared index. A core or shape list of another length, say 7
// entries for 8 words, is dropped whole instead of being paired with the wrong words.
void KesTemplateWindow::setNameChoices (const juce::StringArray& words, const juce::StringArray& coreWords, const juce::StringArray& shapeWords)
{
    nameWords = words;
    nameCoreWords = coreWords.size() == words.size() ? coreWords : juce::StringArray();
    nameShapeWords = shapeWords.size() == words.size() ? shapeWords : juce::StringArray();
}

void KesTemplateWindow::setGenreChoices (const juce::StringArray& names, const juce::StringArray& keys)
{
    genreNames = names;
    genreKeys = keys;
    genreField.setItems (names);
    updateGenreField();
}

void KesTemplateWindow::updateGenreField()
{
    const auto* item = selectedItem();
    // Set without notification, since this only mirrors the item; a notification would come back
    // through onChange as if the user had picked a genre.
    if (item != nullptr)
        genreField.setSelectedIndex (std::max (0, genreKeys.indexOf (item->genreKey)), juce::dontSendNotification);
    // Visibility is set before layoutControls runs, because the MIDI grip's place depends on
    // whether the field is shown.
    genreField.setVisible (item != nullptr && ! genreNames.isEmpty());
    genreField.setEnabled (item != nullptr && ! item->builtIn);
    layoutControls();
}

void KesTemplateWindow::setNumbersShown (bool s)
{
    if (s == numbersShown)
        return;
    numbersShown = s;
    numbersButton.setSelected (s);
    updateNumbersBar();
    repaint();
}

void KesTemplateWindow::setMidiTemplateFile (const juce::File& file)
{
    midiGrip.setFile (file);
}

// Passes the selected id to the callback, and does nothing when no item is selected or no callback
// is set.
void KesTemplateWindow::fire (const std::function<void (const juce::String&)>& event)
{
    if (selectedItem() != nullptr && event)
        event (selectedId);
}

// ---- show and hide

void KesTemplateWindow::show (bool animated)
{
    if (fade.isOpen())
        return;
    fade.setOpen (true, animated);
    grabKeyboardFocus();
}

// A drag cut short by hiding is put back to its starting sections, whereas a change of items or
// selection commits it.
void KesTemplateWindow::hide (bool animated)
{
    if (! fade.isOpen())
        return;
    fade.setOpen (false, animated);
    revertDrag();
}

// Calls onClosed even if the window was already closed and hide() had nothing to do.
void KesTemplateWindow::close()
{
    hide (true);
    if (onClosed)
        onClosed();
}

void KesTemplateWindow::closeByReader()
{
    close();
}

// ---- geometry

juce::Rectangle<int> KesTemplateWindow::panelBounds() const
{
    const int w = std::min (getWidth() - 40, 980), h = std::min (getHeight() - 40, 620);
    return { (getWidth() - std::max (0, w)) / 2, (getHeight() - std::max (0, h)) / 2, std::max (0, w), std::max (0, h) };
}

// Starts under the header band and runs down to the panel's bottom edge, beside the button band
// rather than above it.
juce::Rectangle<int> KesTemplateWindow::listBounds() const
{
    const auto p = panelBounds();
    return { p.getX(), p.getY() + kHeaderBand, std::min (listWidth, p.getWidth()), std::max (0, p.getHeight() - kHeaderBand) };
}

// Takes what the list leaves and stops above the button band. With a 980 by 620 panel and a list
// of 240 this is 740 wide and 504 high.
juce::Rectangle<int> KesTemplateWindow::detailBounds() const
{
    const auto p = panelBounds();
    const auto l = listBounds();
    return { l.getRight(), p.getY() + kHeaderBand, std::max (0, p.getRight() - l.getRight()), std::max (0, p.getHeight() - kHeaderBand - kButtonBand) };
}

namespace
{
// The detail rows from the top: name 24, gap 4, line 16, gap 2, line 14, gap 6, line 14, gap 12, plan 148,
// gap 12, line 16; each cut short when the space runs out.
struct DetailRows
{
    juce::Rectangle<int> name, line1, line2, line3, plan, line4, numbers;
};

// The fixed rows and gaps use 268 pixels. Of a 504 high detail area 488 remain under the top
// margin of 16, which leaves 220 for the numbers table.
DetailRows detailRows (juce::Rectangle<int> detail)
{
    auto area = detail.reduced (20, 0).withTrimmedTop (16);
    DetailRows r;
    auto take = [&area] (int h)
    {
        // Never takes more than is left, so in a low window the lower rows shrink to nothing
        // instead of running into the button band.
        return area.removeFromTop (std::min (h, std::max (0, area.getHeight())));
    };
    r.name = take (24);
    take (4);
    r.line1 = take (16);
    take (2);
    r.line2 = take (14);
    take (6);
    r.line3 = take (14);
    take (12);
    r.plan = take (148);
    take (12);
    r.line4 = take (16);
    r.numbers = area;
    return r;
}
} // namespace

juce::Rectangle<int> KesTemplateWindow::planBounds() const
{
    return detailRows (detailBounds()).plan;
}

juce::Rectangle<int> KesTemplateWindow::planInner() const
{
    return planBounds().reduced (6);
}

// The part of the plan where the energy blocks stand. From 136 inner pixels the label band takes
// 18, and for an own template the ruler below it takes 14 more, leaving 104; a built-in one has
// 118.
juce::Rectangle<int> KesTemplateWindow::barsBand() const
{
    auto inner = planInner();
    if (editing)
        inner.removeFromBottom (kRuler);
    inner.removeFromBottom (kLabelBand);
    return inner;
}

juce::Rectangle<int> KesTemplateWindow::numbersArea() const
{
    // Clear of the "Numbers" button, which is centred on the line above.
    return detailRows (detailBounds()).numbers.withTrimmedTop (10);
}

// One row is taken off for the table's heading. An area 210 high holds ten rows of 20, so nine
// sections can be seen at once.
int KesTemplateWindow::visibleNumbersRows() const
{
    return std::max (0, numbersArea().getHeight() / kNumbersRow - 1);
}

// Gives the left edge of section i, or the plan's right edge when i equals the number of sections.
// Each edge is rounded from the bars before it, so rounding errors do not add up and neighbours
// share one edge. With 688 pixels and sections of 16, 32 and 16 bars, the edges lie at 0, 172, 516
// and 688.
int KesTemplateWindow::blockEdgeX (int i) const
{
    const auto* item = selectedItem();
    const auto inner = planInner();
    if (item == nullptr)
        return inner.getX();
    const int total = KesTemplateRows::totalBars (item->sections);
    if (total < 1)
        return inner.getX();
    int before = 0;
    for (int k = 0; k < i && k < static_cast<int> (item->sections.size()); ++k)
        before += item->sections[static_cast<std::size_t> (k)].bars;
    return inner.getX() + static_cast<int> (std::lround (static_cast<double> (before) * inner.getWidth() / total));
}

// Finds the bar line nearest to x, counting from 1. The 26 is the detail margin of 20 plus the
// plan's inset of 6, and 52 is both sides, so the scale matches blockEdgeX. In a 740 wide detail
// area with 64 bars, 172 pixels into the plan gives 16 + 1 = bar 17.
int KesTemplateWindow::barAtX (int x) const
{
    const auto* item = selectedItem();
    const auto d = detailBounds();
    const int total = item != nullptr ? KesTemplateRows::totalBars (item->sections) : 0;
    if (total < 1 || d.getWidth() < 13 || d.getWidth() - 52 <= 0)
        return 1;
    const int bar = static_cast<int> (std::lround (static_cast<double> (total) * (x - d.getX() - 26) / (d.getWidth() - 52))) + 1;
    return juce::jlimit (1, total, bar);
}

// The reverse of barAtX on the same scale: bar 17 of 64 lies 172 pixels into a plan 688 wide.
// Without any bars the total counts as 1, which avoids a division by zero.
int KesTemplateWindow::xOfBar (int bar) const
{
    const auto* item = selectedItem();
    const auto d = detailBounds();
    const int total = item != nullptr ? std::max (1, KesTemplateRows::totalBars (item->sections)) : 1;
    return d.getX() + 26 + static_cast<int> (std::lround (static_cast<double> (d.getWidth() - 52) * (bar - 1) / total));
}

// The 16 stands for the margin of 8 above the first row and another 8 below the last. Four headers
// and 20 items need 104 + 560 + 16 = 680 pixels, so a list 564 high scrolls by up to 116.
int KesTemplateWindow::maxListScroll() const
{
    int content = 16;
    for (const auto& r : flatRows())
        content += r.header ? kHeaderRow : kItemRow;
    return std::max (0, content - listBounds().getHeight());
}

void KesTemplateWindow::clampScroll()
{
    listScroll = juce::jlimit (0, maxListScroll(), listScroll);
}

// Rebuilt from the items and the closed groups on each call, so it cannot go stale. A row index,
// however, loses its meaning as soon as a group is opened or closed or the items change.
std::vector<KesTemplateRows::FlatRow> KesTemplateWindow::flatRows() const
{
    return KesTemplateRows::flatRows (KesTemplateRows::groups (own, builtIn), closedKeys);
}

int KesTemplateWindow::rowCount() const
{
    return static_cast<int> (flatRows().size());
}

// Adds up the heights above the row and takes off the scroll, so the result may lie partly or
// wholly outside the list. Callers have to clip or test against listBounds. An index out of range
// gives an empty rectangle.
juce::Rectangle<int> KesTemplateWindow::rowBounds (int row) const
{
    const auto rows = flatRows();
    if (row < 0 || row >= static_cast<int> (rows.size()))
        return {};
    const auto l = listBounds();
    int y = l.getY() + kRowsTop - listScroll;
    for (int i = 0; i < row; ++i)
        y += rows[static_cast<std::size_t> (i)].header ? kHeaderRow : kItemRow;
    return { l.getX(), y, l.getWidth(), rows[static_cast<std::size_t> (row)].header ? kHeaderRow : kItemRow };
}

int KesTemplateWindow::headerRowIndex (const juce::String& key) const
{
    const auto rows = flatRows();
    for (int i = 0; i < static_cast<int> (rows.size()); ++i)
        if (rows[static_cast<std::size_t> (i)].header && rows[static_cast<std::size_t> (i)].groupKey == key)
            return i;
    return -1;
}

int KesTemplateWindow::drawnRowCount() const
{
    const auto l = listBounds();
    int count = 0;
    // Counts rows that fit wholly inside the list; a row cut off at an edge is painted but not
    // counted.
    for (int i = 0; i < rowCount(); ++i)
        if (l.contains (rowBounds (i)))
            ++count;
    return count;
}

bool KesTemplateWindow::isGroupOpen (const juce::String& key) const
{
    return ! closedKeys.contains (key);
}

juce::StringArray KesTemplateWindow::groupKeys() const
{
    juce::StringArray keys;
    for (const auto& g : KesTemplateRows::groups (own, builtIn))
        keys.add (g.key);
    return keys;
}

// Moves the list by the smallest step that brings the selected row inside, with a margin of 8
// pixels at both ends. A closed group has no item rows to find, so openGroupOfSelection has to run
// first.
void KesTemplateWindow::scrollSelectionIntoView()
{
    const auto rows = flatRows();
    for (int i = 0; i < static_cast<int> (rows.size()); ++i)
    {
        const auto& r = rows[static_cast<std::size_t> (i)];
        if (r.header)
            continue;
        const auto& item = (r.own ? own : builtIn)[static_cast<std::size_t> (r.item)];
        if (item.id != selectedId)
            continue;
        const auto b = rowBounds (i);
        const auto l = listBounds();
        if (b.getY() < l.getY() + kRowsTop)
            listScroll -= (l.getY() + kRowsTop) - b.getY();
        else if (b.getY() + kItemRow > l.getBottom() - kRowsTop)
            listScroll += b.getY() + kItemRow - (l.getBottom() - kRowsTop);
        break;
    }
    clampScroll();
}

// Keeps the requested width apart from the applied one. In a window 900 wide a request for 560 is
// cut to 500; when the window grows to 1000, resized() applies the full 560.
void KesTemplateWindow::setListWidth (int width)
{
    wantedListWidth = std::max (160, width);
    const int applied = juce::jlimit (160, std::max (160, clampWindowWidth (getWidth()) - 400), wantedListWidth);
    if (applied != listWidth)
    {
        listWidth = applied;
        splitter.currentWidth = listWidth;
        clampScroll();
        resized();
        repaint();
    }
}

KesButton& KesTemplateWindow::button (const juce::String& name)
{
    for (auto* b : { &applyButton, &undoButton, &duplicateButton, &renameButton, &deleteButton, &numbersButton, &genreEditorButton, &closeButton })
        if (b->getName() == name)
            return *b;
    // An unknown name yields the Close button, since a reference has to refer to something.
    return closeButton;
}

// ---- layout

void KesTemplateWindow::resized()
{
    // Starts from the requested width rather than the current one, so a list squeezed by a small
    // window widens again with it.
    const int applied = juce::jlimit (160, std::max (160, clampWindowWidth (getWidth()) - 400), wantedListWidth);
    if (applied != listWidth)
    {
        listWidth = applied;
        clampScroll();
    }
    splitter.currentWidth = listWidth;
    layoutControls();
}

// Places the buttons, genre field, grip and numbers bar, and sets which buttons are enabled. It
// has to run after a change of selection, editing state or undo steps, not just after a resize.
void KesTemplateWindow::layoutControls()
{
    const auto p = panelBounds();
    const auto l = listBounds();
    const auto d = detailBounds();
    splitter.setBounds (l.getRight() - 3 - 4, l.getY(), 9, l.getHeight());

    genreEditorButton.setBounds (p.getRight() - 60 - genreEditorButton.getPreferredWidth(), p.getY() + 12, genreEditorButton.getPreferredWidth(), 32);

    const auto* item = selectedItem();
    applyButton.setEnabled (item != nullptr);
    duplicateButton.setEnabled (item != nullptr);
    renameButton.setEnabled (item != nullptr && ! item->builtIn);
    deleteButton.setEnabled (item != nullptr && ! item->builtIn);
    // The steps are not watched, so commitEdit and undo call this method themselves after changing
    // them.
    undoButton.setEnabled (editing && ! edits.empty());

    // Bottom line, right to left: Close, Apply (12 gap), Delete, Rename, Duplicate, Undo (8 gaps).
    const int y = p.getBottom() - kButtonBand + 14;
    int right = p.getRight() - 20;
    const int left = d.getX() + 20;
    // Works leftwards from the right margin. When space runs short the button being placed shrinks
    // and later ones get no width, so the order of the calls is also their priority: Close stays
    // longest and Undo goes first.
    auto place = [&] (KesButton& b, int gap)
    {
        const int w = std::max (0, std::min (b.getPreferredWidth(), right - left));
        b.setBounds (right - w, y, w, 32);
        right = b.getX() - gap;
    };
    place (closeButton, 12);
    place (applyButton, 8);
    place (deleteButton, 8);
    place (renameButton, 8);
    place (duplicateButton, 8);
    place (undoButton, 8);

    const auto rows = detailRows (d);
    const int nw = numbersButton.getPreferredWidth();
    numbersButton.setBounds (rows.line4.getRight() - nw, rows.line4.getCentreY() - 16, nw, 32);

    const int gw = juce::jlimit (110, std::max (110, d.getWidth() - 40), genreField.getPreferredWidth());
    genreField.setBounds (d.getRight() - 20 - gw, d.getY() + 16, gw, 24);
    const bool grip = item != nullptr;
    if (grip)
    {
        // Measured in the same font that paintDetail uses for the name; otherwise the grip would
        // overlap the name or stand too far from it.
        const int nameWidth = static_cast<int> (std::ceil (kesFont (18.0f, juce::Font::bold).getStringWidthFloat (item->name)));
        const int mw = midiGrip.getPreferredWidth();
        int x = rows.name.getX() + nameWidth + 10;
        const int limit = (genreField.isVisible() ? genreField.getX() - 20 : d.getRight() - 20) - mw;
        // The grip follows the name with a gap of 10 but stays clear of the genre field. If the
        // name ends at 450, the field starts at 500 and the grip is 60 wide, it moves from 460
        // back to 420 and paintDetail shortens the name.
        x = std::min (x, limit);
        midiGrip.setBounds (x, rows.name.getY(), mw, 24);
        // When even the start of the name row leaves no room, the grip is hidden instead of being
        // drawn over the list.
        midiGrip.setVisible (x >= rows.name.getX());
    }
    else
        midiGrip.setVisible (false);
    updateNumbersBar();
}

// Shows the bar only if the table is on and has more sections than visible rows, and then fits its
// range to them. With 14 sections and 9 visible rows the first row shown can be 0 to 5.
void KesTemplateWindow::updateNumbersBar()
{
    const auto* item = selectedItem();
    const int count = item != nullptr && numbersShown ? static_cast<int> (item->sections.size()) : 0;
    const int visible = visibleNumbersRows();
    const auto area = numbersArea();
    const bool needed = visible > 0 && count > visible && area.getHeight() >= kNumbersRow;
    numbersBar.setVisible (needed);
    if (! needed)
        return;
    numbersScroll = juce::jlimit (0, count - visible, numbersScroll);
    // Starts one row down, beside the sections only, because the heading row does not scroll.
    numbersBar.setBounds (area.getRight() - kNumbersBarWidth, area.getY() + kNumbersRow, kNumbersBarWidth, visible * kNumbersRow);
    numbersBar.setRangeLimits (0.0, static_cast<double> (count), juce::dontSendNotification);
    // Set without notification: the scroll position is the source here, and a message would lead
    // back into scrollBarMoved.
    numbersBar.setCurrentRange (static_cast<double> (numbersScroll), static_cast<double> (visible), juce::dontSendNotification);
}

// The bar moves smoothly but the table scrolls by whole sections, so a start of 2.6 shows the
// table from index 3.
void KesTemplateWindow::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    numbersScroll = static_cast<int> (std::lround (newRangeStart));
    repaint (numbersArea());
}

// ---- editing

void KesTemplateWindow::commitEdit (const std::vector<Section>& before)
{
    auto* item = selectedMutable();
    if (item == nullptr || item->builtIn)
        return;
    if (! edits.remember (before, item->sections))
        return;
    layoutControls();
    // The id and sections are copied because the callback may replace the items, which would leave
    // references into the old list dangling. It may even delete the window, hence the weak
    // reference tested before the repaint.
    const auto id = item->id;
    const auto sections = item->sections;
    juce::WeakReference<KesTemplateWindow> self (this);
    if (onSectionsEdited)
        onSectionsEdited (id, sections);
    if (self != nullptr)
        repaint();
}

// Cuts a section in two near the given bar; both halves keep its word, energy and shape. Bars
// count from 1 and end is the first bar after the section. For bars 17 to 32 and a click at bar
// 23, the cut snaps to 25 and gives 8 and 8 bars.
void KesTemplateWindow::splitSection (int index, int bar)
{
    auto* item = selectedMutable();
    if (item == nullptr || item->builtIn || index < 0 || index >= static_cast<int> (item->sections.size()))
        return;
    int first = 1;
    for (int k = 0; k < index; ++k)
        first += item->sections[static_cast<std::size_t> (k)].bars;
    const int end = first + item->sections[static_cast<std::size_t> (index)].bars;
    // Both halves need at least 4 bars, so a section shorter than 8 is left whole; this also keeps
    // the limits passed to jlimit in order.
    if (first + 4 > end - 4)
        return;
    // Rounds to the grid 1, 5, 9 and so on, counted from the start of the template rather than of
    // the section: bar 6 becomes 5 and bar 7 becomes 9.
    const int snapped = 4 * static_cast<int> (std::lround ((bar - 1) / 4.0)) + 1;
    const int split = juce::jlimit (first + 4, end - 4, snapped);
    const auto before = item->sections;
    auto copy = item->sections[static_cast<std::size_t> (index)];
    item->sections[static_cast<std::size_t> (index)].bars = split - first;
    copy.bars = end - split;
    item->sections.insert (item->sections.begin() + index + 1, copy);
    repaint();
    commitEdit (before);
}

// The section before takes over the bars and keeps its own word, energy and shape; those of the
// removed section are lost except through undo. Index 0 is refused because nothing stands before
// it.
void KesTemplateWindow::mergeSection (int index)
{
    auto* item = selectedMutable();
    if (item == nullptr || item->builtIn || index <= 0 || index >= static_cast<int> (item->sections.size()))
        return;
    const auto before = item->sections;
    item->sections[static_cast<std::size_t> (index - 1)].bars += item->sections[static_cast<std::size_t> (index)].bars;
    item->sections.erase (item->sections.begin() + index);
    repaint();
    commitEdit (before);
}

// Changes the word and, if the name choices supply shapes, gives the section the shape that goes
// with the new word. Choosing the same word and core word again does nothing, so a measured shape
// survives it.
void KesTemplateWindow::renameSection (int index, const juce::String& word, const juce::String& coreWord)
{
    auto* item = selectedMutable();
    if (item == nullptr || item->builtIn || index < 0 || index >= static_cast<int> (item->sections.size()) || word.isEmpty())
        return;
    auto& s = item->sections[static_cast<std::size_t> (index)];
    if (s.word == word && s.coreWord == coreWord)
        return;
    const auto before = item->sections;
    s.word = word;
    s.coreWord = coreWord;
    // The core word decides when it is known, since display words may differ between genres. If
    // neither list holds the name, the index is -1 and the shape stays as it was.
    const int at = coreWord.isNotEmpty() && ! nameCoreWords.isEmpty() ? nameCoreWords.indexOf (coreWord) : nameWords.indexOf (word);
    if (at >= 0 && at < nameShapeWords.size())
    {
        const auto& shape = nameShapeWords[at];
        s.shape = shape == "rising" ? 1 : shape == "falling" ? 2
                                                             : 0;
        // The shape now comes from the name, so it no longer counts as measured.
        s.shapeMeasured = false;
    }
    repaint();
    commitEdit (before);
}

// Moves the edge between two neighbours while the mouse is down, without recording or reporting
// it; finishDrag does that once at the end. The pair's first bar and end do not change, so the
// edge can go back and forth freely. For two sections of 16 from bar 17, dragging to bar 40 snaps
// to 41 and gives 24 and 8.
void KesTemplateWindow::dragBoundary (int boundary, int bar)
{
    auto* item = selectedMutable();
    if (item == nullptr || item->builtIn || boundary <= 0 || boundary >= static_cast<int> (item->sections.size()))
        return;
    auto& left = item->sections[static_cast<std::size_t> (boundary - 1)];
    auto& right = item->sections[static_cast<std::size_t> (boundary)];
    int leftFirst = 1;
    for (int k = 0; k < boundary - 1; ++k)
        leftFirst += item->sections[static_cast<std::size_t> (k)].bars;
    const int end = leftFirst + left.bars + right.bars;
    const int snapped = 4 * static_cast<int> (std::lround ((bar - 1) / 4.0)) + 1;
    // The inner maximum keeps the range valid for a pair shorter than 8 bars; the test below then
    // leaves such a pair alone, since one side would fall under 4 bars.
    const int start = juce::jlimit (leftFirst + 4, std::max (leftFirst + 4, end - 4), snapped);
    if (start + 4 > end)
        return;
    left.bars = start - leftFirst;
    right.bars = end - start;
    repaint();
}

// Puts back the newest step and reports it as an edit, so the owner gets the restored sections
// too. It bypasses commitEdit, which would record the undone state as a new step and make the next
// undo bring it back.
void KesTemplateWindow::undo()
{
    auto* item = selectedMutable();
    if (item == nullptr || item->builtIn || edits.empty())
        return;
    item->sections = edits.steps.back();
    edits.steps.pop_back();
    layoutControls();
    repaint();
    if (onSectionsEdited)
        onSectionsEdited (item->id, item->sections);
}

juce::PopupMenu KesTemplateWindow::nameMenuFor (int index) const
{
    juce::PopupMenu menu;
    const auto* item = selectedItem();
    if (item == nullptr || index < 0 || index >= static_cast<int> (item->sections.size()))
        return menu;
    const auto& s = item->sections[static_cast<std::size_t> (index)];
    int ticked = -1;
    // The core word finds the entry even when the shown word differs; the display word is tried
    // only if that fails.
    if (s.coreWord.isNotEmpty() && ! nameCoreWords.isEmpty())
        ticked = nameCoreWords.indexOf (s.coreWord);
    if (ticked < 0)
        ticked = nameWords.indexOf (s.word);
    // Ids start at 1 because a popup menu returns 0 when it is dismissed without a choice.
    for (int i = 0; i < nameWords.size(); ++i)
        menu.addItem (i + 1, nameWords[i], true, i == ticked);
    return menu;
}

// The menu answers later, and by then the selection or the sections may have changed. The choice
// is applied only if the block still exists and has the word it had when the menu was requested.
void KesTemplateWindow::applyNameChoice (int index, const juce::String& wordWhenOpened, int result)
{
    const auto* item = selectedItem();
    if (result < 1 || result > nameWords.size() || item == nullptr || item->builtIn || index < 0
        || index >= static_cast<int> (item->sections.size()) || item->sections[static_cast<std::size_t> (index)].word != wordWhenOpened)
        return;
    renameSection (index, nameWords[result - 1], nameCoreWords.isEmpty() ? juce::String() : nameCoreWords[result - 1]);
}

// Commits a drag if one is running and otherwise does nothing. The drag state is cleared before
// commitEdit, because its callback may call setItems, which comes back here and must not commit a
// second time.
void KesTemplateWindow::finishDrag()
{
    if (draggedBoundary < 0)
        return;
    draggedBoundary = -1;
    const auto before = dragBackup;
    dragBackup.clear();
    commitEdit (before);
}

void KesTemplateWindow::revertDrag()
{
    // A cancelled drag puts the sections back as they were when it started, so the view never shows
    // bars that were not stored.
    if (auto* item = selectedMutable(); item != nullptr && draggedBoundary > 0 && ! dragBackup.empty())
        item->sections = dragBackup;
    cancelDrag();
}

// Forgets the drag but leaves the sections as they are; revertDrag is the one that restores them.
void KesTemplateWindow::cancelDrag()
{
    draggedBoundary = -1;
    hoveredBoundary = -1;
    dragBackup.clear();
}

// ---- mouse and keys

int KesTemplateWindow::rowAt (juce::Point<int> p) const
{
    if (! listBounds().contains (p))
        return -1;
    for (int i = 0; i < rowCount(); ++i)
        if (rowBounds (i).contains (p))
            return i;
    return -1;
}

// An edge can be caught within 4 pixels on either side, and only for an own template. The outer
// ends of the plan are no boundaries, so the result is -1 or at least 1.
int KesTemplateWindow::boundaryAt (juce::Point<int> p) const
{
    const auto* item = selectedItem();
    if (! editing || item == nullptr || ! planInner().contains (p))
        return -1;
    for (int b = 1; b < static_cast<int> (item->sections.size()); ++b)
        if (std::abs (p.x - blockEdgeX (b)) <= 4)
            return b;
    return -1;
}

// Each block includes its left edge and not its right one, so neighbouring blocks never both claim
// a pixel.
int KesTemplateWindow::blockAt (juce::Point<int> p) const
{
    const auto* item = selectedItem();
    if (item == nullptr || ! planInner().contains (p))
        return -1;
    for (int i = 0; i < static_cast<int> (item->sections.size()); ++i)
        if (p.x >= blockEdgeX (i) && p.x < blockEdgeX (i + 1))
            return i;
    return -1;
}

// Tries the targets in a fixed order: outside the panel, edge, block, list row. Edges come before
// blocks because their catch range lies on top of the blocks and could otherwise never be hit.
void KesTemplateWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // Any new press calls off a name menu that is still waiting.
    pendingMenuBlock = -1;
    if (! panelBounds().contains (p))
    {
        close();
        return;
    }
    if (const int b = boundaryAt (p); b > 0)
    {
        draggedBoundary = b;
        // The backup serves both as the undo step when the drag ends and as the state to return to
        // when it is cancelled.
        dragBackup = selectedItem()->sections;
        return;
    }
    if (const int block = blockAt (p); block >= 0 && editing && ! nameWords.isEmpty())
    {
        // The menu waits out a possible second click, which splits instead.
        if (e.getNumberOfClicks() > 1)
            return;
        pendingMenuBlock = block;
        const auto word = selectedItem()->sections[static_cast<std::size_t> (block)].word;
        const auto screen = e.getScreenPosition();
        juce::WeakReference<KesTemplateWindow> self (this);
        // Waits 20 milliseconds longer than the double-click time. The menu opens only if the
        // window still exists and no later press or double click has reset the pending block.
        juce::Timer::callAfterDelay (juce::MouseEvent::getDoubleClickTimeout() + 20, [self, block, word, screen]
                                     {
            if (self == nullptr || self->pendingMenuBlock != block)
                return;
            self->pendingMenuBlock = -1;
            self->nameMenuFor (block).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
                                                     [self, block, word] (int result)
                                                     {
                                                         if (self != nullptr)
                                                             self->applyNameChoice (block, word, result);
                                                     }); });
        return;
    }
    if (const int row = rowAt (p); row >= 0)
    {
        const auto r = flatRows()[static_cast<std::size_t> (row)];
        if (r.header)
        {
            if (closedKeys.contains (r.groupKey))
                closedKeys.removeString (r.groupKey);
            else
                closedKeys.add (r.groupKey);
            // Closing a group shortens the list, so the scroll may now lie too far down. The
            // hovered index is reset because it could now name a different row.
            clampScroll();
            hoveredRow = -1;
            repaint();
        }
        else
            setSelectedId ((r.own ? own : builtIn)[static_cast<std::size_t> (r.item)].id, juce::sendNotification);
    }
}

void KesTemplateWindow::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedBoundary > 0)
        dragBoundary (draggedBoundary, barAtX (e.getPosition().x));
}

// The whole drag becomes one edit here, however many moves it had, so one undo takes it back.
void KesTemplateWindow::mouseUp (const juce::MouseEvent&)
{
    finishDrag();
}

// On an edge it merges the two sections, inside a block it splits it. Resetting the pending block
// keeps the name menu of the first click from opening afterwards.
void KesTemplateWindow::mouseDoubleClick (const juce::MouseEvent& e)
{
    pendingMenuBlock = -1;
    if (! editing)
        return;
    const auto p = e.getPosition();
    if (const int b = boundaryAt (p); b > 0)
    {
        // The edge is about to disappear and later ones are renumbered, so the hovered index must
        // not outlive it.
        cancelDrag();
        mergeSection (b);
        return;
    }
    if (const int block = blockAt (p); block >= 0)
    {
        const auto& s = selectedItem()->sections[static_cast<std::size_t> (block)];
        int first = 1;
        for (int k = 0; k < block; ++k)
            first += selectedItem()->sections[static_cast<std::size_t> (k)].bars;
        const int x0 = blockEdgeX (block), w = std::max (1, blockEdgeX (block + 1) - x0);
        // Finds the bar under the pointer from its share of the block's width; splitSection does
        // the snapping. In a 16 bar block from bar 17 that is 172 pixels wide, a click 86 pixels
        // in gives 17 + 8 = 25.
        splitSection (block, first + static_cast<int> (s.bars * static_cast<double> (p.x - x0) / w));
    }
}

void KesTemplateWindow::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    const int boundary = boundaryAt (e.getPosition());
    setMouseCursor (boundary > 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    // Repaints only when a highlight changes, not on every movement of the mouse.
    if (row != hoveredRow || boundary != hoveredBoundary)
    {
        hoveredRow = row;
        hoveredBoundary = boundary;
        repaint();
    }
}

void KesTemplateWindow::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow != -1)
    {
        hoveredRow = -1;
        repaint();
    }
}

// Over the list it scrolls by pixels, 30 per unit of wheel movement; over the detail area it
// scrolls the numbers by sections, 3 per unit. A positive delta moves towards the top in both.
void KesTemplateWindow::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (listBounds().contains (p))
    {
        listScroll -= static_cast<int> (std::lround (wheel.deltaY * 30.0f));
        clampScroll();
        // The rows moved under a resting pointer, so the highlight has to be found again without a
        // mouse move.
        hoveredRow = rowAt (p);
        repaint();
    }
    else if (detailBounds().contains (p) && numbersShown && selectedItem() != nullptr)
    {
        const int count = static_cast<int> (selectedItem()->sections.size());
        numbersScroll = juce::jlimit (0, std::max (0, count - visibleNumbersRows()),
                                      numbersScroll - static_cast<int> (std::lround (wheel.deltaY * 3.0f)));
        updateNumbersBar();
        repaint();
    }
}

// Escape during a drag only takes the drag back and leaves the window open; a second press closes
// it. Other keys return false so that they can be handled elsewhere.
bool KesTemplateWindow::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (draggedBoundary > 0)
    {
        revertDrag();
        repaint();
    }
    else
        close();
    return true;
}

// ---- painting

void KesTemplateWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kVeil).withAlpha (0.66f));
    const auto p = panelBounds();
    g.setColour (juce::Colour (kesPalette::windowBackground));
    g.fillRoundedRectangle (p.toFloat(), 11.0f);
    g.setColour (juce::Colour (kesPalette::hoverLine));
    g.drawRoundedRectangle (p.toFloat().reduced (0.5f), 11.0f, 1.0f);
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (17.0f, juce::Font::bold));
    kesDrawText (g, TRANS ("Templates"), p.getX() + 20, p.getY(), p.getWidth() / 2, kHeaderBand, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (kesPalette::line));
    g.fillRect (p.getX(), p.getY() + kHeaderBand - 1, p.getWidth(), 1);
    paintList (g);
    paintDetail (g);
}

void KesTemplateWindow::paintList (juce::Graphics& g)
{
    const auto l = listBounds();
    // Rows at the edges may be partly scrolled out; the clip keeps them from painting over the
    // header band, and the saved state lifts it again afterwards.
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (l);
    g.setColour (juce::Colour (kesPalette::button));
    g.fillRect (l);
    const auto rows = flatRows();
    for (int i = 0; i < static_cast<int> (rows.size()); ++i)
    {
        const auto b = rowBounds (i);
        if (! b.intersects (l))
            continue;
        const auto& r = rows[static_cast<std::size_t> (i)];
        if (r.header)
        {
            g.setColour (juce::Colour (kesPalette::dimGlyph));
            g.setFont (kesFont (10.5f, juce::Font::bold).withExtraKerningFactor (0.06f));
            const auto glyph = isGroupOpen (r.groupKey) ? juce::String::fromUTF8 ("\xe2\x96\xbe ") : juce::String::fromUTF8 ("\xe2\x96\xb8 ");
            kesDrawText (g, glyph + r.text, b.reduced (14, 0), juce::Justification::centredLeft, true);
            continue;
        }
        const auto& item = (r.own ? own : builtIn)[static_cast<std::size_t> (r.item)];
        const bool selected = item.id == selectedId;
        if (selected || i == hoveredRow)
        {
            g.setColour (selected ? juce::Colour (kesPalette::accent).withAlpha (0.16f) : juce::Colours::white.withAlpha (0.03f));
            g.fillRoundedRectangle (b.reduced (6, 2).toFloat(), 5.0f);
        }
        g.setColour (juce::Colour (selected ? kesPalette::accent : kesPalette::text));
        g.setFont (kesFont (13.0f, selected ? juce::Font::bold : juce::Font::plain));
        kesDrawText (g, item.name, b.reduced (22, 0), juce::Justification::centredLeft, true);
        // A small accent dot marks the user's own templates, which share their groups with the
        // built-in ones.
        if (! item.builtIn)
        {
            g.setColour (juce::Colour (kesPalette::accent));
            g.fillEllipse (static_cast<float> (b.getX() + 12), static_cast<float> (b.getCentreY() - 2), 4.0f, 4.0f);
        }
    }
}

void KesTemplateWindow::paintDetail (juce::Graphics& g)
{
    const auto* item = selectedItem();
    const auto rows = detailRows (detailBounds());
    if (item == nullptr)
    {
        g.setColour (juce::Colour (kesPalette::muted));
        g.setFont (kesFont (13.0f, juce::Font::plain));
        kesDrawText (g, TRANS ("No template chosen"), rows.name, juce::Justification::centredLeft, true);
        return;
    }
    // The name ends before the genre field and before the grip, whichever comes first. The right
    // edge is then held at or after the left one, so a narrow window cannot give a negative width.
    int nameRight = rows.name.getRight();
    if (genreField.isVisible())
        nameRight = std::min (nameRight, genreField.getX() - 20);
    if (midiGrip.isVisible())
        nameRight = std::min (nameRight, midiGrip.getX() - 10);
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (18.0f, juce::Font::bold));
    kesDrawText (g, item->name, rows.name.withRight (std::max (rows.name.getX(), nameRight)), juce::Justification::centredLeft, true);

    const int total = KesTemplateRows::totalBars (item->sections);
    g.setFont (kesFont (12.0f, juce::Font::plain));
    g.setColour (juce::Colour (kesPalette::muted));
    const auto genre = item->genreLabel.isNotEmpty() ? item->genreLabel : TRANS ("No genre");
    kesDrawText (g, item->sourceName.isNotEmpty() ? genre + "  " + juce::String::fromUTF8 ("\xc2\xb7") + "  " + item->sourceName : genre, rows.line1,
                 juce::Justification::centredLeft, true);
    g.setFont (kesFont (11.0f, juce::Font::plain));
    kesDrawText (g, TRANS ("%1 sections, %2 bars").replace ("%1", juce::String (item->sections.size())).replace ("%2", juce::String (total)), rows.line2,
                 juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    kesDrawText (g, item->builtIn ? TRANS ("Built in and measured. Duplicate it to change a copy.") : TRANS ("Click a block to rename it, double-click to split it, drag or double-click an edge to move or merge it."),
                 rows.line3, juce::Justification::centredLeft, true);
    paintPlan (g, *item);
    if (numbersShown)
        paintNumbers (g, *item);
}

// Draws one block per section with its height as energy and its top edge as shape. The horizontal
// edges come from blockEdgeX, which reads the selected item, so the item passed in has to be the
// selected one.
void KesTemplateWindow::paintPlan (juce::Graphics& g, const Item& item)
{
    const auto plan = planBounds();
    g.setColour (juce::Colour (kesPalette::field));
    g.fillRoundedRectangle (plan.toFloat(), 6.0f);
    const int total = KesTemplateRows::totalBars (item.sections);
    if (total < 1)
        return;
    const auto band = barsBand();
    const auto inner = planInner();
    for (int i = 0; i < static_cast<int> (item.sections.size()); ++i)
    {
        const auto& s = item.sections[static_cast<std::size_t> (i)];
        const int x0 = blockEdgeX (i), x1 = blockEdgeX (i + 1);
        if (x1 - x0 < 1)
            continue;
        // One pixel is left free on each side, which shows as a gap of 2 between blocks; very
        // narrow blocks keep a width of at least 1.
        const auto block = juce::Rectangle<int> (x0 + 1, band.getY(), std::max (1, x1 - x0 - 2), band.getHeight()).toFloat();
        g.setColour (juce::Colour (kesPalette::button));
        g.fillRect (block);
        const float level = static_cast<float> (juce::jlimit (0.0, 100.0, s.energy) / 100.0);
        g.setColour (juce::Colour (kAccentDark).withAlpha (0.65f));
        if (s.shape == 0)
        {
            const float h = std::round (level * block.getHeight());
            g.fillRect (block.withTop (block.getBottom() - h));
        }
        else
        {
            // A slope runs an eighth of the height below to an eighth above the energy level, or
            // the other way round when falling. Energy 60 rising goes from 0.475 to 0.725; at 95
            // the upper end is held at 1.
            const float a = juce::jlimit (0.0f, 1.0f, s.shape == 1 ? level - 0.125f : level + 0.125f);
            const float b = juce::jlimit (0.0f, 1.0f, s.shape == 1 ? level + 0.125f : level - 0.125f);
            juce::Path slope;
            slope.startNewSubPath (block.getX(), block.getBottom());
            slope.lineTo (block.getX(), block.getBottom() - a * block.getHeight());
            slope.lineTo (block.getRight(), block.getBottom() - b * block.getHeight());
            slope.lineTo (block.getRight(), block.getBottom());
            slope.closeSubPath();
            g.fillPath (slope);
        }
        const auto label = juce::Rectangle<int> (x0 + 1, band.getBottom(), std::max (1, x1 - x0 - 2), kLabelBand);
        g.setColour (juce::Colour (kesPalette::field));
        g.fillRect (label);
        // Blocks of 25 pixels or less stay without a word, as there would be no room to read it.
        if (x1 - x0 > 25)
        {
            g.setColour (juce::Colour (0xffb4b9c0));
            g.setFont (kesFont (10.0f, juce::Font::plain));
            kesDrawText (g, s.word, label.reduced (2, 0), juce::Justification::centred, true);
        }
    }
    if (! editing)
        return;
    const auto ruler = inner.withTop (inner.getBottom() - kRuler);
    g.setColour (juce::Colour (kesPalette::panel));
    g.fillRect (ruler);
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    g.setFont (kesFont (9.0f, juce::Font::plain));
    // Longer templates get wider steps so that the numbers do not collide: 64 bars are marked
    // every 8, 96 bars every 16 (1, 17, 33 and so on) and 160 bars every 32. Ticks use the scale
    // of blockEdgeX and so line up with the edges.
    for (int bar = 1; bar <= total; bar += total > 128 ? 32 : total > 64 ? 16
                                                                         : 8)
    {
        const int x = inner.getX() + static_cast<int> (std::lround (static_cast<double> (bar - 1) * inner.getWidth() / total));
        g.fillRect (x, ruler.getY(), 1, 4);
        kesDrawText (g, juce::String (bar), x + 2, ruler.getY(), 30, kRuler, juce::Justification::centredLeft, false);
    }
    for (int b = 1; b < static_cast<int> (item.sections.size()); ++b)
    {
        const int x = blockEdgeX (b);
        g.setColour (juce::Colour (kesPalette::accent));
        g.fillRect (x - 1, band.getY(), 2, band.getHeight());
        // The grip on an edge appears while the pointer is near it and stays during the drag, even
        // if the pointer runs ahead of the snapped edge.
        if (b == hoveredBoundary || b == draggedBoundary)
            g.fillRoundedRectangle (static_cast<float> (x - 4), static_cast<float> (band.getCentreY() - 10), 8.0f, 20.0f, 3.0f);
    }
}

// Draws the heading and as many sections as fit, starting at the scroll position. Rows sit at the
// same height that updateNumbersBar assumes for the bar.
void KesTemplateWindow::paintNumbers (juce::Graphics& g, const Item& item)
{
    auto area = numbersArea();
    if (area.getHeight() < kNumbersRow)
        return;
    if (numbersBar.isVisible())
        area.removeFromRight (kNumbersBarWidth + 4);
    // At least 1, so the share can be divided even when the sections hold no bars. Shares are
    // rounded one by one and need not add up to 100: 24 of 64 bars is 37.5 and shows as 38 %,
    // while three equal sections show 33 % each.
    const int total = std::max (1, KesTemplateRows::totalBars (item.sections));
    const int cw = area.getWidth() / 4;
    auto drawRow = [&] (int y, const juce::StringArray& cells, juce::Colour colour, bool bold)
    {
        g.setColour (colour);
        g.setFont (kesFont (11.5f, bold ? juce::Font::bold : juce::Font::plain));
        for (int c = 0; c < 4; ++c)
            kesDrawText (g, cells[c], area.getX() + c * cw, y, cw - 6, kNumbersRow, c == 0 ? juce::Justification::centredLeft : juce::Justification::centredRight, true);
    };
    drawRow (area.getY(), { TRANS ("Section"), TRANS ("Bars"), TRANS ("Share"), TRANS ("Energy") }, juce::Colour (kesPalette::dimGlyph), true);
    const int visible = visibleNumbersRows();
    for (int r = 0; r < visible; ++r)
    {
        const int i = numbersScroll + r;
        if (i >= static_cast<int> (item.sections.size()))
            break;
        const auto& s = item.sections[static_cast<std::size_t> (i)];
        drawRow (area.getY() + (r + 1) * kNumbersRow,
                 { s.word, juce::String (s.bars), juce::String (static_cast<int> (std::lround (100.0 * s.bars / total))) + " %",
                   juce::String (static_cast<int> (std::lround (s.energy))) },
                 juce::Colour (kesPalette::text), false);
    }
}
