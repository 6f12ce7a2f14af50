/*
 * Lays out and paints a strip of findings: a header row with the count and its controls and,
 * unless collapsed, the list and an explanation below. setEntries feeds it and shows or hides the
 * whole bar. resized turns that state into bounds, including the two text areas paint draws in, so
 * a change to a text, a count or the collapsed flag has to be followed by resized. Clicks in the
 * children are handed on through callbacks, which may be unset.
 */
#include "ui/arrange/KesFindingBar.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
constexpr int kCollapsedHeight = 30;
constexpr int kChromeHeight = 70; // header, divider and the explanation's two lines
const juce::Colour kBackground{ 0xff212429 };
const juce::Colour kCount{ 0xffe6e8ea };
const juce::Colour kLink{ 0xffe04040 };
const juce::Colour kDivider{ 0xff333840 };
const juce::Colour kExplanation{ 0xff8b9099 };
const juce::Colour kHint{ 0xff6a7078 };

juce::String hoverTip()
{
    return juce::translate ("Hover here to read the whole finding");
}

int ceilWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

KesFindingBar::AttentionLink::AttentionLink()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

KesFindingBar::AttentionLink::~AttentionLink() = default;

void KesFindingBar::AttentionLink::mouseUp (const juce::MouseEvent& e)
{
    // Counts as a click only when the mouse is released inside the link without a drag, so a press
    // can still be taken back by moving away.
    if (! e.mouseWasDraggedSinceMouseDown() && getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

void KesFindingBar::AttentionLink::paint (juce::Graphics& g)
{
    const auto font = kesFont (13.0f, 0);
    g.setColour (kLink);
    g.setFont (font);
    kesDrawText (g, text, getLocalBounds(), juce::Justification::centredLeft, true);
    g.fillRect (0, getHeight() / 2 + 7, std::min (ceilWidth (font, text), getWidth()), 1);
}

// Rows past kShownRows add no height. Expanded, resized divides the 70 px beyond the rows into the
// 30 px header, 14 px of margins and 26 px for the explanation, so the two must change together.
int KesFindingBar::wantedHeightFor (int entries, bool isCollapsed)
{
    if (entries <= 0)
        return 0;
    if (isCollapsed)
        return kCollapsedHeight;
    return std::min (entries, KesFindingList::kShownRows) * KesFindingList::kRowHeight + kChromeHeight;
}

KesFindingBar::KesFindingBar()
{
    newestButton.setCompact (true);
    newestButton.setButtonText (juce::translate ("Show newest version"));
    newestButton.setTooltip (juce::translate ("Show the newest version, built from the current settings. It is not built for this finding alone"));
    newestButton.onClick = [this]
    {
        if (onShowNewestVersion)
            onShowNewestVersion();
    };
    chevron.bare = true;
    chevron.paneSide = 3;
    chevron.setTooltip (juce::translate ("Collapse the findings strip"));
    // Takes the same steps as setCollapsed but passes false for the chevron's animation, so a step
    // added there is needed here too.
    chevron.onClick = [this]
    {
        collapsed = ! collapsed;
        chevron.setCollapsed (collapsed, false);
        resized();
        repaint();
        if (onCollapsedChanged)
            onCollapsedChanged (collapsed);
    };
    link.setTooltip (juce::translate ("Select the first finding that needs attention, from the left"));
    link.onClick = [this]
    {
        if (onAttentionChosen)
            onAttentionChosen();
    };
    list.onRowChosen = [this] (int i)
    {
        if (onFindingChosen)
            onFindingChosen (i);
    };
    list.onPlayRow = [this] (int i)
    {
        if (onPlayFinding)
            onPlayFinding (i);
    };
    list.onToggleRowDone = [this] (int i)
    {
        if (onToggleFindingDone)
            onToggleFindingDone (i);
    };
    addChildComponent (newestButton);
    addAndMakeVisible (chevron);
    addAndMakeVisible (list);
    addChildComponent (link);
    setTooltip (hoverTip());
    setVisible (false);
}

KesFindingBar::~KesFindingBar() = default;

juce::String KesFindingBar::attentionText() const
{
    // The number goes in after translation, so each translation has to keep the capital word
    // ATTENTION. The replacement heeds case: 3 gives "3 need attention". For 0 the text is empty,
    // which makes setEntries hide the link.
    return attentionCount == 0 ? juce::String() : juce::translate ("ATTENTION need attention").replace ("ATTENTION", juce::String (attentionCount));
}

juce::String KesFindingBar::countText() const
{
    return juce::translate ("FINDINGS COUNT").replace ("COUNT", juce::String (entryCount));
}

juce::String KesFindingBar::explanationText() const
{
    return explanation.isNotEmpty() ? explanation : juce::translate ("Choose a finding. Hide only takes it off the list, nothing in the song changes.");
}

// entryCount is read before the entries are moved away, and link.text is set before resized, which
// measures it. A negative attention count becomes 0. The tooltip carries the full text, as paint
// has just two lines for it.
void KesFindingBar::setEntries (std::vector<KesFindingList::Entry> entries, int selected, int attention, const juce::String& text)
{
    entryCount = static_cast<int> (entries.size());
    attentionCount = std::max (0, attention);
    explanation = text;
    setTooltip (text.isNotEmpty() ? text : hoverTip());
    link.text = attentionText();
    link.setVisible (link.text.isNotEmpty());
    list.setEntries (std::move (entries), selected);
    setVisible (entryCount > 0);
    resized();
    repaint();
}

void KesFindingBar::setNewestVersionAvailable (bool available)
{
    newestButton.setVisible (available);
    resized();
}

void KesFindingBar::setCollapsed (bool c, bool animate)
{
    if (c == collapsed)
        return;
    collapsed = c;
    chevron.setCollapsed (c, animate);
    resized();
    repaint();
    if (onCollapsedChanged)
        onCollapsedChanged (c);
}

void KesFindingBar::resized()
{
    const int x = 0, y = 0, w = getWidth(), h = getHeight();
    const int header = std::max (0, std::min (h, kCollapsedHeight));
    // a is the width left and at the next free x, with a 14 px margin on both sides. Each item
    // takes at most a, so in a narrow bar the later ones shrink to 0 instead of overlapping. For w
    // 400 the chevron moves at from 14 to 32 and a from 372 to 354.
    int a = std::max (0, w - 28);
    int at = x + 14;

    const int c = std::min (a, 18);
    chevron.setBounds (at - (18 - c) / 2, y + (header - 18) / 2, 18, 18);
    at += c;
    a -= c;

    int gap = std::min (a, 10);
    at += gap;
    a -= gap;
    const auto font = kesFont (13.0f, 0);
    const int countWidth = std::min (a, ceilWidth (font, countText()) + 4);
    countArea = { at, y, countWidth, header };
    at += countWidth;
    a -= countWidth;

    gap = std::min (a, 8);
    at += gap;
    a -= gap;
    if (attentionCount > 0)
    {
        const int linkWidth = std::min (a, ceilWidth (font, link.text) + 4);
        link.setBounds (at, y, linkWidth, header);
        link.setVisible (true);
        at += linkWidth;
        a -= linkWidth;
    }
    else
        link.setVisible (false);

    if (newestButton.isVisible())
    {
        const int bw = std::min (a, newestButton.getPreferredWidth());
        // Whatever the items before it used up, at + a stays at w - 14 for a w of 28 or more, so
        // the button ends at the right margin.
        newestButton.setBounds (at + a - bw, y + (header - 24) / 2, bw, 24);
    }

    list.setVisible (! collapsed);
    if (collapsed)
    {
        explanationArea = {};
        return;
    }
    // The list gets its height before the explanation, so in a bar too low for both the
    // explanation falls to 0 first.
    const int listHeight = std::min (h - header, std::min (entryCount, KesFindingList::kShownRows) * KesFindingList::kRowHeight);
    list.setBounds (x, y + header, w, std::max (0, listHeight));
    explanationArea = { x + 14, list.getBottom() + 7, std::max (0, w - 28), std::max (0, h - header - listHeight - 14) };
}

void KesFindingBar::paint (juce::Graphics& g)
{
    if (entryCount == 0)
        return;
    g.fillAll (kBackground);
    g.setColour (kCount);
    g.setFont (kesFont (13.0f, 0));
    kesDrawText (g, countText(), countArea, juce::Justification::centredLeft, true);
    if (collapsed)
        return;
    g.setColour (kDivider);
    // The last pixel row of the 30 px header.
    g.fillRect (0, 29, getWidth(), 1);
    g.setColour (explanation.isNotEmpty() ? kExplanation : kHint);
    g.setFont (kesFont (12.0f, 0));
    kesDrawFittedText (g, explanationText(), explanationArea, juce::Justification::topLeft, 2, 1.0f);
}
