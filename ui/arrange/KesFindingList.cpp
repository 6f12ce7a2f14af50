/*
 * Keeps one row component per finding inside a viewport and reports presses through callbacks that
 * carry the row index. All data comes in through setEntries, which stores the entries, adds or
 * removes rows, fills them, lays out the content and then scrolls if the selection moved. A press
 * on a row changes nothing here by itself: the highlight follows only when the owner hands in
 * entries with a new selection.
 */
#include "ui/arrange/KesFindingList.h"

#include "ui/arrange/KesFindingLevel.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
const juce::Colour kSeparator{ 0xff23262c };
const juce::Colour kTitle{ 0xffe6e8ea };
const juce::Colour kDoneTitle{ 0xff6a7078 };
const juce::Colour kBars{ 0xff8b9099 };
const juce::Colour kOutline{ 0xffff8c00 };
constexpr int kScrollBarThickness = 8;
constexpr int kMargin = 14;

} // namespace

KesFindingList::Row::Row (KesFindingList& list, int i)
    : owner (list)
    , index (i)
{
    playButton.setCompact (true);
    doneButton.setCompact (true);
    playButton.setTooltip (juce::translate ("Preview only the bars named by this finding"));
    doneButton.setButtonText (juce::translate ("Hide"));
    // The owner's callback is looked up at click time, so it may be set after the rows exist.
    playButton.onClick = [this]
    {
        if (owner.onPlayRow)
            owner.onPlayRow (index);
    };
    doneButton.onClick = [this]
    {
        if (owner.onToggleRowDone)
            owner.onToggleRowDone (index);
    };
    addAndMakeVisible (playButton);
    addAndMakeVisible (doneButton);
}

KesFindingList::Row::~Row() = default;

void KesFindingList::Row::setEntry (const Entry& entry, bool isSelected)
{
    title = entry.title;
    bars = entry.bars;
    level = entry.level;
    done = entry.done;
    selected = isSelected;
    setTooltip (title);
    doneButton.setButtonText (done ? juce::translate ("Show") : juce::translate ("Hide"));
    doneButton.setTooltip (done ? juce::translate ("Show it among the open findings again") : juce::translate ("Hide: you have seen it. Nothing in the song changes"));
    // Called directly because the row's size may be unchanged, while the translated labels can
    // have a new width.
    resized();
    repaint();
}

// Measures both labels by putting them on the button in turn, then restores the current one.
// Taking the wider, at least 30 px, keeps the columns still when Hide turns into Show.
int KesFindingList::Row::doneButtonWidth()
{
    const auto current = doneButton.getButtonText();
    doneButton.setButtonText (juce::translate ("Hide"));
    const int hide = doneButton.getPreferredWidth();
    doneButton.setButtonText (juce::translate ("Show"));
    const int show = doneButton.getPreferredWidth();
    doneButton.setButtonText (current);
    return std::max ({ hide, show, 30 });
}

// Hands out the width from the right: a is what is left, right the current edge, and a slot takes
// at most a, so no slot goes negative. A button keeps its full size and is centred on a slot that
// came out smaller. With w 400 and a done button of 40, a starts at 372; done gets 346 to 386,
// play 309 to 339, the bars 203 to 299 and the title 166 px from x 27.
void KesFindingList::Row::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    int a = std::max (w, 2 * kMargin) - 2 * kMargin;
    int right = w - kMargin;

    const int doneWidth = doneButtonWidth();
    const int m = std::min (a, doneWidth);
    doneButton.setBounds (right - m + (m - doneWidth) / 2, (h - 20) / 2, doneWidth, 20);
    a -= m;
    right -= m;

    int gap = std::min (a, 7);
    a -= gap;
    right -= gap;
    const int p = std::min (a, 30);
    playButton.setBounds (right - p + (p - 30) / 2, (h - 20) / 2, 30, 20);
    a -= p;
    right -= p;

    gap = std::min (a, 7);
    a -= gap;
    right -= gap;
    gap = std::min (a, 3);
    a -= gap;
    right -= gap;
    const int barsWidth = std::min (a, 96);
    barsArea = { right - barsWidth, 0, barsWidth, h };
    a -= barsWidth;

    gap = std::min (a, 10);
    a -= gap;
    const int marker = std::min (a, 13);
    a -= marker;
    titleArea = { kMargin + marker, 0, std::max (a, 0), h };
}

void KesFindingList::Row::mouseDown (const juce::MouseEvent&)
{
    if (owner.onRowChosen)
        owner.onRowChosen (index);
}

void KesFindingList::Row::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (selected)
    {
        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.fillRect (getLocalBounds());
    }
    g.setColour (kSeparator);
    g.fillRect (0, h - 1, w, 1);

    g.setColour (kesFindingLevelColour (level).withMultipliedAlpha (done ? 0.4f : 1.0f));
    g.fillRoundedRectangle (static_cast<float> (kMargin), static_cast<float> ((h - 16) / 2), 3.0f, 16.0f, 1.5f);

    const auto font = kesFont (12.0f, 0);
    g.setFont (font);
    g.setColour (done ? kDoneTitle : kTitle);
    kesDrawText (g, title, titleArea, juce::Justification::centredLeft, true);
    if (done)
    {
        // The strike is as wide as the title text, but stops at the title area when the text is
        // cut short.
        const int strike = std::min (static_cast<int> (std::ceil (font.getStringWidthFloat (title))), titleArea.getWidth());
        g.fillRect (titleArea.getX(), titleArea.getCentreY(), strike, 1);
    }

    g.setColour (kBars);
    KesNumber::draw (g, kesFont (11.0f, 0), bars, barsArea, juce::Justification::centredRight);

    if (selected)
    {
        g.setColour (kOutline);
        g.drawRect (getLocalBounds(), 1);
    }
}

KesFindingList::KesFindingList()
{
    // The false leaves ownership here: content is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (kScrollBarThickness);
    addAndMakeVisible (viewport);
}

KesFindingList::~KesFindingList() = default;

// Moves the view just far enough to show the row, counting on four visible rows, or fewer in a
// shorter list. Index 5 of 10 from view 0 ends at 156, beyond 104, so the result is 52; index 1
// from view 52 gives 26.
int KesFindingList::scrollFor (int index, int count, int view)
{
    const int top = index * kRowHeight;
    if (top < view)
        return top;
    const int shown = std::min (count, kShownRows) * kRowHeight;
    if (top + kRowHeight > view + shown)
        return top + kRowHeight - shown;
    return view;
}

void KesFindingList::setEntries (std::vector<Entry> next, int wanted)
{
    const int previous = selected;
    entries = std::move (next);
    const int count = static_cast<int> (entries.size());
    selected = (wanted >= 0 && wanted < count) ? wanted : -1;

    while (rows.size() > count)
        rows.removeLast();
    // Rows are added and removed only at the end, because a row's index is fixed at construction
    // and must match its slot.
    while (rows.size() < count)
        content.addAndMakeVisible (rows.add (new Row (*this, rows.size())));
    for (int i = 0; i < count; ++i)
        rows[i]->setEntry (entries[static_cast<std::size_t> (i)], i == selected);
    layoutContent();

    // A refresh with the same selection leaves the user's scroll position alone. The layout has to
    // come first because the viewport limits the position to the content's size.
    if (wanted != previous && selected >= 0)
        viewport.setViewPosition (0, scrollFor (selected, count, viewport.getViewPositionY()));
}

void KesFindingList::layoutContent()
{
    const int width = viewport.getMaximumVisibleWidth();
    content.setSize (width, rows.size() * kRowHeight);
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, i * kRowHeight, width, kRowHeight);
}

void KesFindingList::resized()
{
    viewport.setBounds (getLocalBounds());
    layoutContent();
}

KesButton* KesFindingList::playButton (int i) const
{
    auto* row = rowComponent (i);
    return row != nullptr ? &row->playButton : nullptr;
}

KesButton* KesFindingList::doneButton (int i) const
{
    auto* row = rowComponent (i);
    return row != nullptr ? &row->doneButton : nullptr;
}

KesFindingList::Row* KesFindingList::rowComponent (int i) const
{
    // OwnedArray gives nullptr for an index out of range, which the callers test for.
    return rows[i];
}

bool KesFindingList::isRowDone (int i) const
{
    auto* row = rowComponent (i);
    return row != nullptr && row->isDone();
}

juce::Rectangle<int> KesFindingList::rowBoundsInList (int i) const
{
    return { 0, i * kRowHeight - viewport.getViewPositionY(), viewport.getMaximumVisibleWidth(), kRowHeight };
}
