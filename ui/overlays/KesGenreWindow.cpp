/*
 * Edits genres, each a name, a borrowed built-in genre and an ordered list of section words. Rows
 * run own genres, then an unsaved draft if there is one, then built-in genres, and the selection
 * is a row number in that order. loadSelection copies a row into the fields and the chosen words;
 * edits stay there until save passes them to a callback, and the owner answers with a new list
 * through setEntries. Rectangles are worked out afresh from the current state, so painting and
 * clicks share the same geometry.
 */
#include "ui/overlays/KesGenreWindow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr juce::uint32 kVeil = 0xff090a0c, kPlaceholder = 0xff6a7078;
constexpr int kHeader = 50, kFooter = 60, kSideWidth = 230, kRow = 28, kGroupCaption = 24;
constexpr int kChipHeight = 24, kChipGap = 6;

// Trims the words and drops empty and repeated ones, keeping the first of each in its place. Case
// counts: " Hook", "Hook", "" and "hook" become "Hook" and "hook".
juce::StringArray cleaned (const juce::StringArray& words)
{
    juce::StringArray out;
    for (const auto& w : words)
    {
        const auto t = w.trim();
        if (t.isNotEmpty() && ! out.contains (t))
            out.add (t);
    }
    return out;
}

// The width of the number column before a chosen word: two-digit places need more than one digit's room.
int placeColumn (int place)
{
    // The minimum of 16 gives one-digit places a common column. A number measured at 14.2 px
    // rounds up to 15 and gets 19 with its gap.
    return std::max (16, static_cast<int> (std::ceil (kesFont (11.0f, juce::Font::bold).getStringWidthFloat (juce::String (place)))) + 4);
}

// The 20 is the padding of 10 px on each side that paint takes off again. A place of 0 means not
// chosen and adds no number: a word of 31 px gives a chip of 51, or 71 once it is chosen with a
// column of 16.
int chipWidth (const juce::String& word, int place)
{
    const int text = static_cast<int> (std::ceil (kesFont (12.0f, juce::Font::plain).getStringWidthFloat (word)));
    return text + 20 + (place > 0 ? placeColumn (place) + 4 : 0);
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    g.setFont (kesFont (10.5f, juce::Font::bold));
    kesDrawText (g, text, area, juce::Justification::centredLeft, true);
}

// Breaks the text between words. It goes straight to the framework rather than through
// kesDrawText, so the text observer does not hear of it.
void drawWrapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float points, juce::uint32 colour)
{
    juce::AttributedString s;
    s.append (text, kesFont (points, juce::Font::plain), juce::Colour (colour));
    s.setWordWrap (juce::AttributedString::byWord);
    s.draw (g, area.toFloat());
}
} // namespace

KesGenreWindow::KesGenreWindow()
    : borrowField (juce::StringArray ("Electronic"))
    , newButton (TRANS ("New genre"), KesIconButton::Icon::Plus, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised)
    , removeButton (TRANS ("Remove genre"), KesIconButton::Icon::Minus, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised)
    , duplicateButton (TRANS ("Duplicate"), KesButton::Tier::Secondary)
    , revertButton (TRANS ("Revert"), KesButton::Tier::Secondary)
    , saveButton (TRANS ("Save"), KesButton::Tier::Primary)
    , closeButton (TRANS ("Close"), KesButton::Tier::Ghost)
{
    setName ("genreWindow");
    // Needed for keyPressed to receive Escape when no field has the focus. The two text fields get
    // their own Escape handlers because an editor with the focus sees the key first.
    setWantsKeyboardFocus (true);
    nameField.setMultiLine (false);
    nameField.setReturnKeyStartsNewLine (false);
    nameField.setFont (kesFont (13.0f, juce::Font::plain));
    nameField.setTextToShowWhenEmpty (TRANS ("Drum and Bass, my words"), juce::Colour (kPlaceholder));
    nameField.setTooltip (TRANS ("The name of this genre"));
    // Typing can make the name empty or valid, which changes the Save button and the reason shown.
    // Names set by code go in without notification and do not come through here.
    nameField.onTextChange = [this]
    { refresh(); };
    nameField.onEscapeKey = [this]
    { close(); };
    wordField.setMultiLine (false);
    wordField.setFont (kesFont (12.0f, juce::Font::plain));
    wordField.setTextToShowWhenEmpty (TRANS ("Hook, Skit, Rollout ..."), juce::Colour (kPlaceholder));
    wordField.setTooltip (TRANS ("Type a section name that is not in the list above, then Return"));
    wordField.onReturnKey = [this]
    { addTypedWord(); };
    wordField.onEscapeKey = [this]
    { close(); };
    borrowField.setTooltip (TRANS ("The built-in genre whose measured tables this one borrows"));
    // The owner hears of the change first, so that it can supply the new genre's places through
    // setBorrowedPlaces before refresh weighs the words against them.
    borrowField.onChange = [this] (int index)
    {
        if (onBorrowChanged)
            onBorrowChanged (index);
        refresh();
    };
    newButton.setTooltip (TRANS ("Start a new genre of your own"));
    removeButton.setTooltip (TRANS ("Delete the genre chosen on the left, after a question"));
    duplicateButton.setTooltip (TRANS ("Make a copy of this genre that you can change"));
    revertButton.setTooltip (TRANS ("Take back the changes and show the stored genre again"));
    saveButton.setTooltip (TRANS ("Store this genre with the name and words above"));
    closeButton.setTooltip (TRANS ("Close this window. The ESC key does the same"));

    // Starts without words, so blockingReason asks for a section name until one is picked.
    newButton.onClick = [this]
    { addDraft ({ TRANS ("New genre"), false, 0, {} }); };
    // A draft exists nowhere but here and is dropped on the spot. For a stored genre the owner is
    // just told its index; the row stays until a new list arrives through setEntries.
    removeButton.onClick = [this]
    {
        if (selectedIsDraft())
            dropDraft();
        else if (const int own = ownIndexOfSelection(); own >= 0 && onRemove)
            onRemove (own);
    };
    // Copies the stored entry, not the edits standing in the fields. The name goes into a
    // translated pattern, so a language can put it on either side of the word for copy.
    duplicateButton.onClick = [this]
    {
        if (const auto* e = entryAt (selected))
            addDraft ({ TRANS ("NAME copy").replace ("NAME", e->name), false, e->borrowed, e->words });
    };
    // Loading the row again overwrites the fields and chosen words with what the entry holds; for
    // a draft that is what it started with.
    revertButton.onClick = [this]
    { loadSelection(); };
    saveButton.onClick = [this]
    { save(); };
    closeButton.onClick = [this]
    { close(); };

    for (juce::Component* c : std::initializer_list<juce::Component*>{ &nameField, &wordField, &borrowField, &newButton, &removeButton,
                                                                       &duplicateButton, &revertButton, &saveButton, &closeButton })
        addAndMakeVisible (c);
    // Starts out hidden with nothing selected, and refresh brings the buttons in line with that.
    setVisible (false);
    refresh();
}

KesGenreWindow::~KesGenreWindow() = default;

// ---- rows

int KesGenreWindow::ownCount() const
{
    // This just counts; the row arithmetic below also relies on the owner listing its own genres
    // before the built-in ones.
    return static_cast<int> (std::count_if (entries.begin(), entries.end(), [] (const Entry& e)
                                            { return ! e.builtIn; }));
}

int KesGenreWindow::rowCount() const
{
    return static_cast<int> (entries.size()) + (draftOn ? 1 : 0);
}

// Maps a row to its entry, with the draft slotted in between the two groups. With two own genres,
// a draft and three built-in ones, row 2 is the draft and row 3 is entries[2]. Gives null outside
// the rows, which includes the -1 of an empty selection. The pointer holds until the entries or
// the draft are replaced.
const KesGenreWindow::Entry* KesGenreWindow::entryAt (int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (draftOn)
    {
        const int own = ownCount();
        if (row == own)
            return &draft;
        if (row > own)
            --row;
    }
    return &entries[static_cast<std::size_t> (row)];
}

juce::String KesGenreWindow::rowName (int row) const
{
    const auto* e = entryAt (row);
    return e != nullptr ? e->name : juce::String();
}

bool KesGenreWindow::selectedIsDraft() const
{
    return draftOn && selected == ownCount();
}

// The index is valid both among the own genres and in entries, since those come first. It is -1
// for a built-in genre, the draft or no selection, and callers test for that before they report
// it.
int KesGenreWindow::ownIndexOfSelection() const
{
    const auto* e = entryAt (selected);
    if (e == nullptr || e->builtIn || selectedIsDraft())
        return -1;
    return selected; // own entries come first, before the draft
}

// A draft counts as editable because addDraft clears its builtIn flag.
bool KesGenreWindow::editable() const
{
    const auto* e = entryAt (selected);
    return e != nullptr && ! e->builtIn;
}

// ---- inputs

void KesGenreWindow::setEntries (std::vector<Entry> newEntries)
{
    // The name has to be read before the entries are replaced, as it is looked up through the old
    // list.
    const auto name = rowName (selected);
    const int before = selected;
    entries = std::move (newEntries);
    draftOn = false;
    draft = {};
    // Staying on the same row when its name still matches keeps the right one of two genres with
    // equal names. Otherwise the first row with the name is taken, so a genre that moved from row
    // 1 to row 3 stays selected. Failing that it is row 0, or -1 for an empty list.
    if (before >= 0 && rowName (before) == name && entryAt (before) != nullptr)
        selected = before;
    else
    {
        selected = rowCount() > 0 ? 0 : -1;
        for (int r = 0; r < rowCount(); ++r)
            if (rowName (r) == name && name.isNotEmpty())
            {
                selected = r;
                break;
            }
    }
    // Fills the fields from the new list, so edits that were not saved are gone after this call.
    loadSelection();
    resized();
    repaint();
}

void KesGenreWindow::setBorrowChoices (const juce::StringArray& names)
{
    // Keeps the position in the list, not the name, and sets it silently so that onBorrowChanged
    // does not run.
    const int index = borrowField.getSelectedIndex();
    borrowField.setItems (names.isEmpty() ? juce::StringArray ("Electronic") : names);
    borrowField.setSelectedIndex (index, juce::dontSendNotification);
    refresh();
}

void KesGenreWindow::setBorrowedPlaces (const juce::StringArray& words)
{
    // The number of places is the limit blockingReason holds the chosen words to, so the Save
    // button is worked out again.
    borrowedPlaces = words;
    refresh();
}

void KesGenreWindow::setWordChoices (const juce::StringArray& words)
{
    choices = cleaned (words);
    // A chosen word needs a chip, or it could not be clicked away again. With the choices Intro
    // and Drop and the chosen word Hook, the chips become Intro, Drop, Hook.
    for (const auto& w : chosen)
        if (! choices.contains (w))
            choices.add (w);
    refresh();
}

void KesGenreWindow::setSectionWords (const juce::StringArray& words)
{
    // The order given here is the order of the places: the first word takes place 1.
    chosen = cleaned (words);
    for (const auto& w : chosen)
        if (! choices.contains (w))
            choices.add (w);
    refresh();
}

// Changes the field and not the stored entry. The text is set without notification, hence the
// explicit refresh.
void KesGenreWindow::setGenreName (const juce::String& name)
{
    nameField.setText (name, false);
    refresh();
}

juce::String KesGenreWindow::genreName() const
{
    return nameField.getText().trim();
}

int KesGenreWindow::placeOfWord (const juce::String& word) const
{
    // A missing word has index -1 and so gives 0, which callers read as not chosen; the first
    // chosen word gives 1.
    return chosen.indexOf (word) + 1;
}

void KesGenreWindow::selectRow (int row)
{
    // A click on the row already selected must change nothing, since loading it again would throw
    // away the edits.
    if (row < 0 || row >= rowCount() || row == selected)
        return;
    selected = row;
    loadSelection();
    resized();
    repaint();
}

// Replaces any earlier draft. The flag must be set before loadSelection runs, because row
// ownCount() leads to the draft while it is on and to the first built-in genre otherwise.
void KesGenreWindow::addDraft (const Entry& entry)
{
    draft = entry;
    draft.builtIn = false;
    draftOn = true;
    selected = ownCount();
    loadSelection();
    resized();
    repaint();
}

void KesGenreWindow::dropDraft()
{
    if (! draftOn)
        return;
    draftOn = false;
    draft = {};
    // The rows behind the draft have moved up by one, so the old number would now point at another
    // genre; the first row is selected instead.
    selected = rowCount() > 0 ? 0 : -1;
    loadSelection();
    resized();
    repaint();
}

// Copies the selected entry into the fields and the chosen words, or empties the name and words
// when there is no row.
void KesGenreWindow::loadSelection()
{
    const auto* e = entryAt (selected);
    if (e == nullptr)
    {
        nameField.setText ({}, false);
        chosen.clear();
        refresh();
        return;
    }
    const auto entry = *e; // the callbacks below may replace the entries
    nameField.setText (entry.name, false);
    // Set silently, because the owner is told explicitly further down, once the words are in
    // place.
    borrowField.setSelectedIndex (entry.borrowed, juce::dontSendNotification);
    chosen = cleaned (entry.words);
    // Words of an own genre join the choices so that each has a chip to drop it with. Words of a
    // built-in genre are not added, as they cannot be dropped.
    if (! entry.builtIn)
        for (const auto& w : chosen)
            if (! choices.contains (w))
                choices.add (w);
    // Called even when the index is the same as before, so the owner can supply the places through
    // setBorrowedPlaces ahead of the refresh.
    if (onBorrowChanged)
        onBorrowChanged (entry.borrowed);
    refresh();
}

// Gives the first thing that stands in the way, or an empty text when there is none. The selection
// and the built-in check come before the name and words, which have no meaning without an editable
// row.
juce::String KesGenreWindow::blockingReason() const
{
    const auto* e = entryAt (selected);
    if (e == nullptr)
        return TRANS ("Choose a genre on the left, or press + for a new one.");
    if (e->builtIn)
        return TRANS ("Built in, so it stays as measured. Duplicate gives you a copy you can change.");
    if (genreName().isEmpty())
        return TRANS ("A genre needs a name.");
    if (chosen.isEmpty())
        return TRANS ("A genre needs at least one section name.");
    // As many words as places is allowed: five words for five places pass, a sixth gives the
    // message with 5 and 6 in it. Fewer words than places pass too.
    if (chosen.size() > borrowedPlaces.size())
        return TRANS ("NAME has PLACES places to borrow, and you gave WORDS names.")
            .replace ("NAME", borrowField.getSelectedText())
            .replace ("PLACES", juce::String (borrowedPlaces.size()))
            .replace ("WORDS", juce::String (chosen.size()));
    return {};
}

// Derives the state of the controls from the selection and the edits, so whatever changes either
// of them ends here. The chips and the order row are painted rather than being components, which
// is why it also repaints.
void KesGenreWindow::refresh()
{
    const auto* e = entryAt (selected);
    const bool own = e != nullptr && ! e->builtIn;
    saveButton.setEnabled (canSave());
    revertButton.setEnabled (own);
    removeButton.setEnabled (own);
    duplicateButton.setEnabled (e != nullptr);
    // Read-only rather than disabled, so the name of a built-in genre can still be selected and
    // copied.
    nameField.setReadOnly (! own);
    borrowField.setEnabled (own);
    wordField.setEnabled (own);
    repaint();
}

// Places follow the order of picking. Dropping Drop from Intro, Drop, Outro moves Outro from 3 to
// 2, and picking Drop again puts it last. A built-in genre ignores the click.
void KesGenreWindow::toggleWord (const juce::String& word)
{
    if (! editable())
        return;
    if (chosen.contains (word))
        chosen.removeString (word);
    else
        chosen.add (word);
    refresh();
}

// A word that already has a chip is just picked, and one already chosen keeps its place. The field
// is cleared in every case, even when nothing was added.
void KesGenreWindow::addTypedWord()
{
    const auto word = wordField.getText().trim();
    if (word.isNotEmpty() && editable())
    {
        if (! choices.contains (word))
            choices.add (word);
        if (! chosen.contains (word))
            chosen.add (word);
    }
    wordField.clear();
    refresh();
}

void KesGenreWindow::save()
{
    if (! canSave())
        return;
    // Copies, because the callback may answer with setEntries, which reloads the fields and the
    // chosen words while it still uses what it was given.
    const auto name = genreName();
    const int borrowed = borrowField.getSelectedIndex();
    const auto words = chosen;
    // A draft has no index to report and goes out through its own callback. It stays on as the
    // draft until a new list arrives.
    if (selectedIsDraft())
    {
        if (onSaveNew)
            onSaveNew (name, borrowed, words);
    }
    else if (const int own = ownIndexOfSelection(); own >= 0 && onSave)
        onSave (own, name, borrowed, words);
}

// ---- show, hide, close

void KesGenreWindow::show (bool animated)
{
    if (! fade.isOpen())
        fade.setOpen (true, animated);
}

void KesGenreWindow::hide (bool animated)
{
    // At once it hides even when already closed; a fade out needs an open window.
    if (! animated || fade.isOpen())
        fade.setOpen (false, animated);
}

// The way out for the user: the Close button, Escape and a click beside the panel come here, and
// the owner is told through onClose. hide alone does not report.
void KesGenreWindow::close()
{
    hide (true);
    if (onClose)
        onClose();
}

// ---- layout

juce::Rectangle<int> KesGenreWindow::panelBounds() const
{
    // The panel is at most 880 x 560 and keeps 20 px free on each side: a window of 800 x 500
    // gives 760 x 460. Below 40 px it is empty rather than negative.
    const int w = std::max (0, std::min (getWidth(), 920) - 40), h = std::max (0, std::min (getHeight(), 600) - 40);
    return { (getWidth() - w) / 2, (getHeight() - h) / 2, w, h };
}

// Cuts the panel from the outside in. The footer goes before the side list and so spans the full
// width; the main column is then used up from top to bottom. At the largest panel that column is
// 610 x 430, and with one row of chips 166 px are left for the source text. Each further row takes
// 30 of them.
KesGenreWindow::Layout KesGenreWindow::layout() const
{
    Layout l;
    l.panel = panelBounds();
    auto body = l.panel.withTrimmedTop (kHeader);
    l.footer = body.removeFromBottom (kFooter);
    l.side = body.removeFromLeft (kSideWidth);
    l.main = body.reduced (20, 10);
    auto m = l.main;
    // Hands out no more height than is left, so in a low window the lower parts shrink to nothing
    // instead of running into the footer.
    auto take = [&m] (int h)
    { return m.removeFromTop (std::min (h, std::max (0, m.getHeight()))); };
    l.nameCaption = take (16);
    l.name = take (26).withWidth (std::min (320, l.main.getWidth()));
    take (8);
    l.borrowCaption = take (16);
    auto borrowRow = take (26);
    l.borrow = borrowRow.removeFromLeft (std::min (180, borrowRow.getWidth()));
    l.borrowLine = borrowRow.withTrimmedLeft (12);
    take (8);
    l.chipsCaption = take (16);
    const auto chipRows = [&]
    {
        // A trial run to learn the height: wrapping depends on the left edge and the width, which
        // are those of the final area, so the rows come out the same there. Three rows give 84 px,
        // that is three times 24 and two gaps of 6. The 1000 is not read.
        const auto chips = chipLayout ({ m.getX(), 0, m.getWidth(), 1000 });
        return chips.empty() ? kChipHeight : chips.back().bounds.getBottom();
    }();
    l.chips = take (chipRows);
    take (8);
    l.wordCaption = take (16);
    l.word = take (24).withWidth (std::min (260, l.main.getWidth()));
    take (10);
    l.orderCaption = take (16);
    l.order = take (kChipHeight);
    take (10);
    l.sourceCaption = take (16);
    l.source = m;
    l.reason = l.footer.withTrimmedLeft (kSideWidth + 20).withTrimmedRight (20);
    return l;
}

// Leaves room for a caption above the first row and again before the first built-in genre. With
// two own genres and a draft, the rows start 24, 52 and 80 px below the top, and the first
// built-in one at 132.
std::vector<std::pair<int, juce::Rectangle<int>>> KesGenreWindow::listLayout() const
{
    const auto side = layout().side.reduced (10, 6);
    std::vector<std::pair<int, juce::Rectangle<int>>> rows;
    int y = side.getY() + kGroupCaption;
    const int own = ownCount() + (draftOn ? 1 : 0);
    for (int r = 0; r < rowCount(); ++r)
    {
        if (r == own)
            y += kGroupCaption;
        rows.emplace_back (r, juce::Rectangle<int> (side.getX(), y, side.getWidth(), kRow));
        y += kRow;
    }
    return rows;
}

// Lays the chips out in the order of the choices, so picking a word widens its chip but does not
// move it ahead of others. In a width of 200, chips of 90 and 70 px share a row and leave x at
// 172, so one of 60 starts the next row.
std::vector<KesGenreWindow::Chip> KesGenreWindow::chipLayout (juce::Rectangle<int> area) const
{
    std::vector<Chip> chips;
    int x = area.getX(), y = area.getY();
    for (const auto& word : choices)
    {
        const int w = std::min (area.getWidth(), chipWidth (word, chosen.indexOf (word) + 1));
        // The second test keeps a chip at the start of a row where it is, since wrapping there
        // would leave an empty row.
        if (x + w > area.getRight() && x > area.getX())
        {
            x = area.getX();
            y += kChipHeight + kChipGap;
        }
        chips.push_back ({ word, { x, y, w, kChipHeight } });
        x += w + kChipGap;
    }
    return chips;
}

// Gives an empty rectangle for a row that does not exist.
juce::Rectangle<int> KesGenreWindow::rowBounds (int row) const
{
    for (const auto& [r, b] : listLayout())
        if (r == row)
            return b;
    return {};
}

juce::Rectangle<int> KesGenreWindow::chipBounds (const juce::String& word) const
{
    for (const auto& c : chipLayout (layout().chips))
        if (c.word == word)
            return c.bounds;
    return {};
}

void KesGenreWindow::resized()
{
    const auto l = layout();
    nameField.setBounds (l.name);
    borrowField.setBounds (l.borrow);
    wordField.setBounds (l.word);
    const auto side = l.side.reduced (10, 6);
    newButton.setBounds (side.getX(), l.footer.getY() + 14, 32, 32);
    removeButton.setBounds (side.getX() + 38, l.footer.getY() + 14, 32, 32);
    // Placed from right to left, 8 px apart, which makes the duplicate button the leftmost; paint
    // ends the reason text beside it.
    int right = l.footer.getRight() - 20;
    for (auto* b : { &closeButton, &saveButton, &revertButton, &duplicateButton })
    {
        const int w = b->getPreferredWidth();
        b->setBounds (right - w, l.footer.getY() + 14, w, 32);
        right = b->getX() - 8;
    }
}

// ---- input

void KesGenreWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // The component also covers the veil around the panel, and a click there closes the window.
    if (! panelBounds().contains (p))
    {
        close();
        return;
    }
    for (const auto& [row, bounds] : listLayout())
        if (bounds.contains (p))
        {
            selectRow (row);
            return;
        }
    for (const auto& chip : chipLayout (layout().chips))
        if (chip.bounds.contains (p))
        {
            // The word belongs to the list made for this loop, so it stays valid while the choices
            // and chosen words change. Returning at once matters too, as the toggle alters the
            // chip widths.
            toggleWord (chip.word);
            return;
        }
}

bool KesGenreWindow::keyPressed (const juce::KeyPress& key)
{
    // Escape in a closed window is passed on, so that something else can use it.
    if (key != juce::KeyPress::escapeKey || ! fade.isOpen())
        return false;
    close();
    return true;
}

// ---- painting

void KesGenreWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kVeil).withAlpha (0.66f));
    const auto l = layout();
    g.setColour (juce::Colour (kesPalette::windowBackground));
    g.fillRoundedRectangle (l.panel.toFloat(), 11.0f);
    g.setColour (juce::Colour (kesPalette::hoverLine));
    g.drawRoundedRectangle (l.panel.toFloat().reduced (0.5f), 11.0f, 1.0f);
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (17.0f, juce::Font::bold));
    kesDrawText (g, TRANS ("Genre Editor"), l.panel.getX() + 20, l.panel.getY(), l.panel.getWidth() - 40, kHeader, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (kesPalette::line));
    g.fillRect (l.panel.getX(), l.panel.getY() + kHeader - 1, l.panel.getWidth(), 1);
    g.fillRect (l.side.getRight() - 1, l.side.getY(), 1, l.side.getHeight());
    g.fillRect (l.panel.getX(), l.footer.getY(), l.panel.getWidth(), 1);

    // Side: the two groups, then the caption beside + and -.
    const auto side = l.side.reduced (10, 6);
    const int own = ownCount() + (draftOn ? 1 : 0);
    drawCaption (g, TRANS ("Yours"), { side.getX(), side.getY(), side.getWidth(), kGroupCaption });
    for (const auto& [row, b] : listLayout())
    {
        // Drawn into the gap listLayout leaves above the first built-in row; without built-in
        // genres there is neither gap nor caption.
        if (row == own)
            drawCaption (g, TRANS ("Built in"), b.translated (0, -kGroupCaption).withHeight (kGroupCaption));
        if (row == selected)
        {
            g.setColour (juce::Colour (kesPalette::accent).withAlpha (0.16f));
            g.fillRoundedRectangle (b.toFloat(), 5.0f);
        }
        g.setColour (juce::Colour (row == selected ? kesPalette::accent : kesPalette::text));
        g.setFont (kesFont (13.0f, row == selected ? juce::Font::bold : juce::Font::plain));
        // Needs no null check, because listLayout takes its rows from rowCount().
        const auto* e = entryAt (row);
        kesDrawText (g, e->name.isNotEmpty() ? e->name : juce::String ("-"), b.reduced (10, 0), juce::Justification::centredLeft, true);
    }
    const auto* entry = entryAt (selected);
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    g.setFont (kesFont (10.5f, juce::Font::plain));
    kesDrawFittedText (g, entry != nullptr && entry->builtIn ? TRANS ("built in,\ncannot be removed") : TRANS ("new / remove"),
                       { removeButton.getRight() + 10, removeButton.getY(), std::max (0, side.getRight() - removeButton.getRight() - 10), 32 },
                       juce::Justification::centredLeft, 2);

    // Everything below describes the selected entry and reads it without another check, so
    // painting ends here when there is none.
    if (entry == nullptr)
    {
        g.setColour (juce::Colour (kesPalette::text));
        g.setFont (kesFont (15.0f, juce::Font::bold));
        kesDrawText (g, TRANS ("Nothing chosen"), l.main.withHeight (24), juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (kesPalette::muted));
        g.setFont (kesFont (12.0f, juce::Font::plain));
        kesDrawText (g, TRANS ("Choose one on the left, or press + for a new one"), l.main.withTrimmedTop (28).withHeight (20), juce::Justification::centredLeft, true);
        return;
    }

    const auto borrowedName = borrowField.getSelectedText();
    drawCaption (g, TRANS ("Name"), l.nameCaption);
    drawCaption (g, TRANS ("Borrows its measured tables from"), l.borrowCaption);
    g.setColour (juce::Colour (kesPalette::muted));
    g.setFont (kesFont (11.5f, juce::Font::plain));
    kesDrawText (g, entry->builtIn ? TRANS ("Built in, NUM section names, measured, not borrowed").replace ("NUM", juce::String (chosen.size())) : TRANS ("Yours, borrows the measured tables of NAME").replace ("NAME", borrowedName),
                 l.borrowLine, juce::Justification::centredLeft, true);

    drawCaption (g, TRANS ("Section names, click to pick"), l.chipsCaption);
    for (const auto& chip : chipLayout (l.chips))
    {
        const int place = placeOfWord (chip.word);
        const auto b = chip.bounds.toFloat();
        g.setColour (juce::Colour (place > 0 ? kesPalette::accentBase : kesPalette::button));
        g.fillRoundedRectangle (b, 12.0f);
        g.setColour (juce::Colour (place > 0 ? kesPalette::accent : kesPalette::line));
        g.drawRoundedRectangle (b.reduced (0.5f), 12.0f, 1.0f);
        g.setColour (juce::Colour (editable() ? kesPalette::text : kesPalette::muted));
        g.setFont (kesFont (12.0f, juce::Font::plain));
        auto text = chip.bounds.reduced (10, 0);
        // The number takes its column from the left and the word gets the rest, matching
        // chipWidth: a chosen chip of 71 px has 51 inside its padding, 16 for the number and 35
        // for a word of 31.
        if (place > 0)
        {
            g.setColour (juce::Colour (kesPalette::accent));
            g.setFont (kesFont (11.0f, juce::Font::bold));
            kesDrawText (g, juce::String (place), text.removeFromLeft (placeColumn (place)), juce::Justification::centredLeft, false);
            g.setColour (juce::Colour (kesPalette::text));
            g.setFont (kesFont (12.0f, juce::Font::plain));
        }
        kesDrawText (g, chip.word, text, juce::Justification::centredLeft, true);
    }
    if (editable() && ! chosen.isEmpty())
    {
        g.setColour (juce::Colour (kesPalette::dimGlyph));
        g.setFont (kesFont (10.5f, juce::Font::plain));
        kesDrawText (g, TRANS ("click again to drop it"), l.chipsCaption.withTrimmedLeft (200), juce::Justification::centredLeft, true);
    }

    drawCaption (g, TRANS ("Add a section name of your own"), l.wordCaption);
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    g.setFont (kesFont (10.5f, juce::Font::plain));
    kesDrawText (g, TRANS ("not in the list above? type it, then Return"), l.word.withX (l.word.getRight() + 12).withRight (l.main.getRight()),
                 juce::Justification::centredLeft, true);

    drawCaption (g, TRANS ("Its section names") + "  /  " + TRANS ("The order"), l.orderCaption);
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    g.setFont (kesFont (10.5f, juce::Font::plain));
    kesDrawText (g, TRANS ("your word, and the place it takes"), l.orderCaption.withTrimmedLeft (260), juce::Justification::centredLeft, true);
    // Whole pills only: one that would be cut at the right edge gives way to a count of the rest.
    const auto moreFont = kesFont (11.5f, juce::Font::bold);
    const auto moreText = [this] (int from)
    { return "+" + juce::String (chosen.size() - from); };
    int x = l.order.getX();
    for (int i = 0; i < chosen.size(); ++i)
    {
        const auto label = juce::String (i + 1) + "  " + chosen[i];
        // The number is already part of the label, so the place is passed as 0 to avoid counting
        // it twice.
        const int w = chipWidth (label, 0);
        // Holds room for the "+N" that must follow if the next pill does not fit; the last pill
        // needs none. With 200 px, four pills of 80 and a count 14 px wide, 24 are reserved: the
        // second pill needs 190 and fits, the third does not, and "+2" is drawn at 172.
        const int after = i + 1 < chosen.size() ? 6 + static_cast<int> (std::ceil (moreFont.getStringWidthFloat (moreText (i + 1)))) + 4 : 0;
        if (x + w + after > l.order.getRight())
        {
            g.setColour (juce::Colour (kesPalette::muted));
            g.setFont (moreFont);
            kesDrawText (g, moreText (i), x, l.order.getY(), std::max (0, l.order.getRight() - x), l.order.getHeight(), juce::Justification::centredLeft);
            break;
        }
        g.setColour (juce::Colour (kesPalette::field));
        g.fillRoundedRectangle (juce::Rectangle<int> (x, l.order.getY(), w, l.order.getHeight()).toFloat(), 5.0f);
        g.setColour (juce::Colour (kesPalette::text));
        g.setFont (kesFont (11.5f, juce::Font::plain));
        kesDrawText (g, label, x + 8, l.order.getY(), w - 12, l.order.getHeight(), juce::Justification::centredLeft, true);
        x += w + 6;
    }

    drawCaption (g, TRANS ("Where these numbers come from."), l.sourceCaption);
    // A copy that shrinks with each part: 48 px for the wrapped text, then 18 each for the caption
    // and the line below it.
    auto source = l.source;
    drawWrapped (g,
                 TRANS ("NAME was measured on annotated tracks by other people. A genre of your own borrows those tables and replaces only the words: the section lengths and the order sections tend to run in are not yours and were never measured on your music.")
                     .replace ("NAME", borrowedName),
                 source.removeFromTop (48), 11.5f, kesPalette::muted);
    drawCaption (g, TRANS ("Borrowed numbers, your words."), source.removeFromTop (18));
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (11.5f, juce::Font::plain));
    kesDrawText (g, entry->builtIn ? TRANS ("nothing, these are its own") : TRANS ("section lengths, order, share, position"), source.removeFromTop (18),
                 juce::Justification::centredLeft, true);

    if (const auto reason = blockingReason(); reason.isNotEmpty())
    {
        // For a built-in genre the reason is a plain note and stays grey; the others are something
        // the user can put right and get the warning colour.
        g.setColour (juce::Colour (entry->builtIn ? kesPalette::muted : kesPalette::warning));
        g.setFont (kesFont (11.5f, juce::Font::plain));
        // The right edge follows the duplicate button as placed by resized, because the button
        // widths depend on the translated captions.
        kesDrawFittedText (g, reason, l.reason.withRight (duplicateButton.getX() - 12), juce::Justification::centredRight, 2);
    }
}
