/*
 * Shows a scrollable shelf of version cards with an action tile after the last one, and to its
 * right a legend, a difference switch and the switch's label. setVersions() replaces the data and
 * rebuilds the cards; a click on a card goes through setSelectedIndex(), which updates cards,
 * switch and legend before it reports to the owner. Index 0 is the original, so there is nothing
 * to compare while it is selected. setDifferenceShown() settles the switch, updateLegend() follows
 * it, and resized() runs again when the legend appears or goes. The bar does not remove a version
 * itself: it fades the card and asks the owner.
 */
#include "ui/arrange/KesVersionBar.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kCardHeight = 52;
constexpr int kCardGap = 8;
constexpr int kTileWidth = 336;
constexpr int kMargin = 14;
constexpr int kArrowWidth = 34;
// The floor for narrowing in resized(); past it the shelf scrolls.
constexpr int kLeastCardWidth = 104; // a card's preferred width with the shortest texts
const juce::Colour kFill{ 0xff1a1d21 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kText{ 0xffe6e8ea };
const juce::Colour kDim{ 0xff6a7078 };
const juce::Colour kAdded{ 0xff4ecb8d };
const juce::Colour kGone{ 0xffe05a4a };

// Rounds up, so a text of 40.2 px gets 41 and its last letter is not cut.
int ceilWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

KesVersionBar::KesVersionBar()
{
    // The false keeps the viewport from deleting content, which belongs to this bar.
    scroller.setViewedComponent (&content, false);
    scroller.setScrollBarsShown (false, true, false, false);
    scroller.setScrollBarThickness (8);
    scroller.getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffff8c00));
    scroller.getHorizontalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff121417));
    // Covers every way of scrolling, so the arrows also follow the scroll bar and code that moves
    // the view.
    scroller.onVisibleAreaChanged = [this] (juce::Rectangle<int>)
    { updateEdgeArrows(); };
    tile.onSimilar = [this]
    {
        if (onSimilar)
            onSimilar();
    };
    tile.onWild = [this]
    {
        if (onWild)
            onWild();
    };
    tile.onTryLengths = [this]
    {
        if (onTryLengths)
            onTryLengths();
    };
    tile.onChooseTemplate = [this]
    {
        if (onChooseTemplate)
            onChooseTemplate();
    };
    tile.onStartOver = [this]
    {
        if (onStartOver)
            onStartOver();
    };
    content.addAndMakeVisible (tile);
    leftArrow.setTooltip (juce::translate ("More versions to the left"));
    rightArrow.setTooltip (juce::translate ("More versions to the right"));
    leftArrow.onClick = [this]
    { scrollByOneCard (false); };
    rightArrow.onClick = [this]
    { scrollByOneCard (true); };
    differenceSwitch.onClick = [this]
    {
        const bool state = differenceSwitch.getToggleState();
        // The click has already flipped the switch, but setDifferenceShown() may turn it back off.
        // The state is therefore read again for the callback, which reports what really applies.
        setDifferenceShown (state);
        if (onDifferenceShownChanged)
            onDifferenceShownChanged (differenceSwitch.getToggleState());
    };
    differenceSwitch.setEnabled (false);
    addAndMakeVisible (scroller);
    addChildComponent (leftArrow);
    addChildComponent (rightArrow);
    addAndMakeVisible (differenceSwitch);
    setDifferenceShown (false);
}

KesVersionBar::~KesVersionBar()
{
    stopTimer();
}

void KesVersionBar::setVersions (std::vector<KesVersionCard::Data> next)
{
    // Must come before the move, which leaves next without its contents.
    tile.setAnalysisAvailable (! next.empty());
    versions = std::move (next);
    const int count = static_cast<int> (versions.size());
    // Keeps the selected position where it still exists: with index 3 selected and 3 versions
    // left, it becomes 2. Fewer than two versions are handled apart, since an empty list would
    // give a limit of -1. No choice is reported to the owner.
    selected = count < 2 ? 0 : juce::jlimit (0, count - 1, selected);
    rebuildCards();
    updateLegend();
}

void KesVersionBar::rebuildCards()
{
    // Destroys the old cards, so pointers from getCard() do not outlive a call to setVersions().
    cards.clear();
    const int count = static_cast<int> (versions.size());
    for (int j = 0; j < count; ++j)
    {
        auto* card = cards.add (new KesVersionCard (versions[static_cast<std::size_t> (j)], j == selected));
        // The original can't be deleted, and neither can the last version beside it: with two
        // entries no card offers deletion, with three the cards at 1 and 2 do.
        card->setDeletable (j >= 1 && count > 2);
        // The index is captured by value. It stays right because new data always builds new cards.
        card->onSelect = [this, j]
        { setSelectedIndex (j, juce::sendNotification); };
        card->onDeleteRequested = [this, j]
        { requestDelete (j); };
        content.addAndMakeVisible (card);
    }
    resized();
}

// Fades a visible card first and reports when the fade is over. A request that does not meet the
// conditions for a fade is passed on at once.
void KesVersionBar::requestDelete (int index)
{
    auto* card = getCard (index);
    const int count = static_cast<int> (versions.size());
    if (index > 0 && count > 2 && index < count && card != nullptr && card->isShowing())
    {
        // Stops further clicks on the card during the fade, so one deletion is not requested
        // twice.
        card->setInterceptsMouseClicks (false, false);
        juce::Desktop::getInstance().getAnimator().animateComponent (card, card->getBounds(), 0.0f, kFadeMs, false, 1.0, 1.0);
        // The bar or the card can be destroyed before the delay ends, so the callback holds
        // neither by a plain pointer.
        juce::WeakReference<KesVersionBar> safeBar (this);
        juce::Component::SafePointer<KesVersionCard> safeCard (card);
        juce::Timer::callAfterDelay (kFadeMs, [safeBar, safeCard, index]
                                     {
            auto* bar = safeBar.get();
            if (bar == nullptr)
                return;
            if (bar->onDeleteVersion)
                bar->onDeleteVersion (index);
            // Runs after the owner's callback, because only then may other cards have moved to
            // this place.
            bar->disarmCardUnderPointer();
            // A card that still exists here was not replaced, for example because the owner kept
            // the version. It is made visible and clickable again; the animation is cancelled
            // first so that it can't overwrite the alpha.
            if (auto* c = safeCard.getComponent())
            {
                juce::Desktop::getInstance().getAnimator().cancelAnimation (c, false);
                c->setAlpha (1.0f);
                c->setInterceptsMouseClicks (true, true);
            } });
        return;
    }
    if (onDeleteVersion)
        onDeleteVersion (index);
}

void KesVersionBar::disarmCardUnderPointer()
{
    // The next card slides into the gap: its cross must not wait under the pointer for the next click.
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    for (auto* card : cards)
        if (card->isShowing() && card->getScreenBounds().contains (pointer))
            card->disarmCrossUntilExit();
}

void KesVersionBar::setSelectedIndex (int index, juce::NotificationType notification)
{
    // Choosing the current card again does nothing and reports nothing.
    if (index < 0 || index == selected || index >= static_cast<int> (versions.size()))
        return;
    // Set before the calls below, since setDifferenceShown() and updateLegend() read it.
    selected = index;
    if (index == 0)
        setDifferenceShown (false);
    differenceSwitch.setEnabled (differenceAvailable && index > 0);
    repaint();
    for (int i = 0; i < cards.size(); ++i)
        cards[i]->setSelected (i == index);
    updateLegend();
    // Reported last, when the cards, switch and legend already match the new index.
    if (notification != juce::dontSendNotification && onVersionChosen)
        onVersionChosen (index);
}

void KesVersionBar::setDifferenceAvailable (bool available)
{
    // Stored first, because setDifferenceShown() tests it.
    differenceAvailable = available;
    differenceSwitch.setEnabled (available && selected > 0);
    repaint();
    if (! (available && selected > 0))
        setDifferenceShown (false);
}

void KesVersionBar::setDifferenceShown (bool shown)
{
    // A request to show is granted only with a difference at hand and a version other than the
    // original selected. With index 0, true ends as false. The owner is not told here; the
    // handlers for user actions do that.
    const bool effective = shown && differenceAvailable && selected > 0;
    if (effective != differenceSwitch.getToggleState())
        differenceSwitch.setOn (effective, isShowing());
    updateLegend();
    differenceSwitch.setTooltip (differenceAvailable && selected > 0 ? juce::translate ("Compare this version with the original")
                                                                     : juce::translate ("Choose a version to compare it with your original"));
}

void KesVersionBar::toggleDifference()
{
    if (! (differenceAvailable && selected > 0))
        return;
    setDifferenceShown (! differenceSwitch.getToggleState());
    if (onDifferenceShownChanged)
        onDifferenceShownChanged (differenceSwitch.getToggleState());
}

void KesVersionBar::mouseUp (const juce::MouseEvent& e)
{
    // The label is painted text and not a component, so the bar takes its clicks. A drag that ends
    // on it does not count.
    if (! e.mouseWasDraggedSinceMouseDown() && labelArea.contains (e.getPosition()))
        toggleDifference();
}

juce::String KesVersionBar::legendFor (const juce::String& title) const
{
    return juce::translate ("new in VERSION").replace ("VERSION", title);
}

void KesVersionBar::updateLegend()
{
    juce::String next;
    // The bound matters with an empty list, where selected is 0 and there is no title to read.
    if (differenceSwitch.getToggleState() && selected < cards.size())
        next = legendFor (versions[static_cast<std::size_t> (selected)].title);
    if (next == legend)
        return;
    // A new layout is needed only when the legend appears or goes. Going from one version to
    // another keeps the width, as legendWidth() reserves room for the longest title.
    const bool relayout = next.isEmpty() != legend.isEmpty();
    legend = next;
    if (relayout)
        resized();
    repaint();
}

int KesVersionBar::legendWidth() const
{
    if (legend.isEmpty())
        return 0;
    const auto font = kesFont (11.0f, 0);
    int widest = 0;
    for (const auto& v : versions)
        widest = std::max (widest, ceilWidth (font, legendFor (v.title)) + 2);
    // 54 is the fixed part of what paint() draws: 2 spare for "gone", 6 + 12 + 16 for its gap,
    // swatch and spacing, and 6 + 12 for the other item. widest already holds its own 2. Change
    // these numbers together with paint().
    return 54 + widest + ceilWidth (font, juce::translate ("gone"));
}

void KesVersionBar::highlightChangedCards (const std::vector<bool>& changed)
{
    for (int k = 0; k < cards.size(); ++k)
    {
        // A list shorter than the cards is allowed; cards beyond its end are not highlighted.
        cards[k]->highlighted = static_cast<std::size_t> (k) < changed.size() && changed[static_cast<std::size_t> (k)];
        cards[k]->repaint();
    }
    // A further call restarts the timer, so the newest highlight gets its full time.
    startTimer (kHighlightMs);
}

void KesVersionBar::timerCallback()
{
    // The timer repeats by nature; stopping it here makes it fire once per highlight.
    stopTimer();
    for (auto* card : cards)
    {
        card->highlighted = false;
        card->repaint();
    }
}

KesVersionCard* KesVersionBar::getCard (int index) const
{
    // The cast turns a negative index into a huge number, so one comparison rejects both ends: -1
    // becomes 4294967295.
    return static_cast<unsigned> (index) < static_cast<unsigned> (cards.size()) ? cards[index] : nullptr;
}

juce::Rectangle<int> KesVersionBar::getCardBounds (int index) const
{
    auto* card = getCard (index);
    return card != nullptr ? card->getBounds() : juce::Rectangle<int>();
}

int KesVersionBar::getOverflow() const
{
    return std::max (0, content.getWidth() - scroller.getViewWidth());
}

bool KesVersionBar::hasScrollBar() const
{
    return scroller.getViewedComponent() == &content && const_cast<Scroller&> (scroller).getHorizontalScrollBar().isVisible(); // the framework getter is not const
}

// Hands out the width from the right: label, switch, legend, and the rest to the shelf. Then it
// sizes the cards and the content, and updates the arrows last because they depend on both widths.
void KesVersionBar::resized()
{
    const int x = 0, y = 0, w = getWidth(), h = getHeight();
    const int usable = h < 2 ? 1 : h - 1;
    int inner = std::max (w - 2 * kMargin, 0);

    const int label = std::min (inner, ceilWidth (kesFont (11.0f, 0), juce::translate ("Show difference")) + 2);
    labelArea = { x + kMargin + inner - label, y, label, usable };
    inner -= label;
    inner -= std::min (inner, 8);
    const int switchWidth = std::min (inner, 39);
    // The switch keeps its 39 px even in a smaller slot and is then centred on it.
    differenceSwitch.setBounds (x + kMargin + inner - switchWidth - (39 - switchWidth) / 2, y + (h - 22) / 2, 39, 21);
    inner -= switchWidth;

    // Taken before the legend's width is subtracted. The legend ends 7 px left of the switch, and
    // its reserved room starts where the shelf ends.
    legendRight = x + kMargin + inner - 7;
    if (const int lw = legendWidth(); lw > 0)
        inner -= std::min (inner, lw + 7);

    scroller.setBounds (x + kMargin, y, inner, usable);
    leftArrow.setBounds (x + kMargin, y, kArrowWidth, kCardHeight);
    rightArrow.setBounds (x + kMargin + inner - kArrowWidth, y, kArrowWidth, kCardHeight);

    int total = kTileWidth;
    int give = 0; // how much the cards can narrow together, down to their least width
    std::vector<int> widths;
    for (auto* card : cards)
    {
        widths.push_back (card->preferredWidth());
        total += widths.back() + kCardGap;
        give += std::max (0, widths.back() - kLeastCardWidth);
    }
    // A shelf that is only a little too wide narrows its cards (their texts end in an ellipsis) rather
    // than scroll: scrolled, the edge arrow would lie over the Wild half of the tile.
    if (const int over = total - inner; over > 0 && over <= give)
    {
        int left = over;
        for (std::size_t i = 0; i < widths.size(); ++i)
        {
            const int spare = std::max (0, widths[i] - kLeastCardWidth);
            // Each card gives in proportion to its spare width, rounded up, and the last takes
            // what remains. Cards of 150, 130 and 104 in 700 px need 744, so over is 44 and give
            // is 46 + 26 = 72. The first gives 29, the second is limited to the remaining 15, the
            // third gives 0: 121, 115 and 104 fill the 700 exactly. give can't be 0 here, as over
            // is positive and no larger.
            const int cut = i + 1 == widths.size() ? std::min (spare, left) : std::min (spare, (over * spare + give - 1) / give);
            widths[i] -= std::min (cut, left);
            left -= std::min (cut, left);
        }
        total = inner + left;
    }
    const int contentWidth = std::max (inner, total);
    // When the content is wider than the shelf, its height leaves room for the scroll bar, but
    // never less than a card needs.
    const int contentHeight = contentWidth > inner ? std::max (kCardHeight, usable - scroller.getScrollBarThickness()) : std::max (kCardHeight, usable);
    content.setSize (contentWidth, contentHeight);

    const int top = (contentHeight - kCardHeight) / 2;
    int at = 0;
    for (int i = 0; i < cards.size(); ++i)
    {
        auto* card = cards[i];
        const int cw = std::min (contentWidth - at, widths[static_cast<std::size_t> (i)]);
        card->setBounds (at, top, std::max (cw, 0), kCardHeight);
        at += std::max (cw, 0);
        at += std::min (contentWidth - at, kCardGap);
    }
    const int missing = std::max (0, kTileWidth - (contentWidth - at));
    tile.setBounds (at - missing / 2, top, kTileWidth, kCardHeight);
    updateEdgeArrows();
}

// An arrow shows only while something is hidden on its side.
void KesVersionBar::updateEdgeArrows()
{
    const int position = scroller.getViewPositionX();
    leftArrow.setVisible (position > 0);
    rightArrow.setVisible (position + scroller.getViewWidth() < content.getWidth());
}

void KesVersionBar::scrollByOneCard (bool right)
{
    const int position = scroller.getViewPositionX();
    const int visible = scroller.getViewWidth();
    const int maxPosition = std::max (0, content.getWidth() - visible);
    if (right)
    {
        // Finds the first card cut off at the right and lines its right edge up with the view's.
        // With a 500 px view at 0 and right edges at 400 and 520, the view moves to 20.
        for (auto* card : cards)
            if (card->getRight() > position + visible)
            {
                scroller.setViewPosition (std::min (maxPosition, card->getRight() - visible), 0);
                return;
            }
        // With the cards done, one more step brings the tile fully into view.
        if (tile.getRight() > position + visible)
            scroller.setViewPosition (maxPosition, 0);
        return;
    }
    // Searches backwards to find the nearest card that starts left of the view, and puts its left
    // edge at the view's.
    for (int i = cards.size(); --i >= 0;)
        if (cards[i]->getX() < position)
        {
            scroller.setViewPosition (std::max (0, cards[i]->getX()), 0);
            return;
        }
}

void KesVersionBar::revealCard (int index)
{
    auto* card = getCard (index);
    if (card == nullptr)
        return;
    // The last card counts as reaching to the end of the tile, so revealing it brings the tile
    // along.
    const int right = index == cards.size() - 1 ? tile.getRight() : card->getRight();
    const int position = scroller.getViewPositionX();
    const int visible = scroller.getViewWidth();
    int next = position;
    if (card->getX() < position)
        next = card->getX();
    else if (right > position + visible)
        next = right - visible;
    // A card already in full view leaves the position unchanged.
    scroller.setViewPosition (std::max (0, next), 0);
}

void KesVersionBar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (kFill);
    g.fillRect (0, 0, w, h - 1);
    g.setColour (kLine);
    g.fillRect (0, h - 1, w, 1);

    const auto font = kesFont (11.0f, 0);
    g.setFont (font);
    g.setColour (differenceSwitch.isEnabled() ? kText : kDim);
    kesDrawText (g, juce::translate ("Show difference"), labelArea, juce::Justification::centredLeft, false);

    if (legend.isEmpty())
        return;
    // Draws from right to left, "gone" first, with each item moving the edge for the next one.
    int right = legendRight;
    const auto item = [&] (const juce::String& text, juce::Colour swatch)
    {
        const int tw = ceilWidth (font, text) + 2;
        g.setColour (kText);
        kesDrawText (g, text, right - tw, 0, tw, h, juce::Justification::centredLeft, false);
        right -= tw + 6;
        g.setColour (swatch);
        // The height less the bottom line and the 10 px swatch, halved, centres it in the band.
        g.fillRoundedRectangle (static_cast<float> (right - 12), static_cast<float> ((h - 1 - 10) / 2), 12.0f, 10.0f, 2.0f);
        right -= 12 + 16;
    };
    item (juce::translate ("gone"), kGone);
    item (legend, kAdded);
}
