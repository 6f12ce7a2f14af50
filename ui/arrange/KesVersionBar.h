// The shelf of version cards across the top of the arrange screen: the Original, the built
// versions and the more-versions tile, with the Show difference switch and its legend. It keeps
// the selection, decides which cards may be deleted, scrolls the shelf and briefly highlights
// changed cards; it never builds versions. Message thread; owned by the arrange view.
#pragma once

#include "ui/arrange/KesMoreVersionsTile.h"
#include "ui/arrange/KesVersionCard.h"
#include "ui/foundation/KesEdgeArrow.h"
#include "ui/foundation/KesSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Holds the version data, the cards made for it and the selected index, and lets user actions out
// through std::function members, so whoever sets them decides what follows. A version is named by
// its index everywhere, with 0 for the Original. Many calls are passed straight on to the tile,
// the switch or the scroller, which keep that state themselves. The timer base is private, so
// outside code cannot start or stop it.
class KesVersionBar : public juce::Component,
                      private juce::Timer
{
public:
    class Scroller : public juce::Viewport
    {
    public:
        std::function<void (juce::Rectangle<int>)> onVisibleAreaChanged;
        // Viewport calls this when the visible part of its content changes. The check matters
        // because calling an empty std::function throws.
        void visibleAreaChanged (const juce::Rectangle<int>& area) override
        {
            if (onVisibleAreaChanged)
                onVisibleAreaChanged (area);
        }
    };

    static constexpr int kFadeMs = 150;
    static constexpr int kHighlightMs = 1000;

    KesVersionBar();
    ~KesVersionBar() override;

    std::function<void (int)> onVersionChosen;
    std::function<void (bool)> onDifferenceShownChanged;
    std::function<void()> onTryLengths;
    std::function<void()> onChooseTemplate;
    std::function<void()> onSimilar;
    std::function<void()> onWild;
    std::function<void (int)> onDeleteVersion;
    std::function<void()> onStartOver;

    void setVersions (std::vector<KesVersionCard::Data> versions);
    void setSelectedIndex (int index, juce::NotificationType notification);
    void setDifferenceAvailable (bool available);
    void setDifferenceShown (bool shown);
    // The switch's toggle state is the value itself; no field here mirrors it, so there is nothing
    // to keep in step.
    [[nodiscard]] bool isDifferenceShown() const { return differenceSwitch.getToggleState(); }
    // This and the other tile setters store nothing in the bar; the matching getters ask the tile
    // again.
    void setAnalysisAvailable (bool available) { tile.setAnalysisAvailable (available); }
    void setVariableState (bool on) { tile.setVariableLengths (on); }
    void setShelfFull (int maximum) { tile.setShelfFull (maximum); }
    void setSimilarSpent (bool spent) { tile.setSimilarSpent (spent); }
    [[nodiscard]] bool isSimilarSpent() const { return tile.isSimilarSpent(); }
    void showMoreTileNotice (const juce::String& text) { tile.showNotice (text); }
    [[nodiscard]] juce::String getMoreTileNotice() const { return tile.getNotice(); }
    // In the coordinates of the tile's parent component, as getBounds gives them.
    [[nodiscard]] juce::Rectangle<int> moreTileBounds() const { return tile.getBounds(); }
    [[nodiscard]] bool isMoreTileEnabled() const { return tile.isEnabled(); }
    void highlightChangedCards (const std::vector<bool>& changed);
    // Counts the data entries, whereas getCardCount counts components, so both lists must stay
    // equally long. With three versions, 1 and 2 may be deleted; with two, neither may, so the
    // last built version stays.
    [[nodiscard]] bool isDeletable (int index) const { return isDeletableIn (index, static_cast<int> (versions.size())); }
    [[nodiscard]] int getCardCount() const { return cards.size(); }
    // Non-owning: the pointer dies with the card, so do not keep it across a change of the card
    // list.
    [[nodiscard]] KesVersionCard* getCard (int index) const;
    [[nodiscard]] juce::Rectangle<int> getCardBounds (int index) const;
    void revealCard (int index);
    [[nodiscard]] int getScrollX() const { return scroller.getViewPositionX(); }
    [[nodiscard]] int getOverflow() const;
    [[nodiscard]] bool hasScrollBar() const;
    // Reads the arrow's own visible flag, which stays true even when a parent is hidden.
    [[nodiscard]] bool isEdgeArrowShown (bool right) const { return right ? rightArrow.isVisible() : leftArrow.isVisible(); }
    void scrollByOneCard (bool right);
    [[nodiscard]] int getSelectedIndex() const { return selected; }
    [[nodiscard]] const juce::String& getLegendText() const { return legend; }
    [[nodiscard]] KesMoreVersionsTile& getTile() { return tile; }

    /** Whether card `index` of `count` may be deleted: never the Original, only with three or more cards. */
    [[nodiscard]] static bool isDeletableIn (int index, int count) { return index >= 1 && index < count && count >= 3; }

    KesSwitch differenceSwitch{ "Show difference" };

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    void rebuildCards();
    void updateLegend();
    void updateEdgeArrows();
    void toggleDifference();
    void requestDelete (int index);
    void disarmCardUnderPointer();
    [[nodiscard]] int legendWidth() const;
    [[nodiscard]] juce::String legendFor (const juce::String& title) const;

    std::vector<KesVersionCard::Data> versions;
    // Owns the cards and deletes each one on removal, which ends the life of any callback stored
    // in it.
    juce::OwnedArray<KesVersionCard> cards;
    int selected = 0;
    juce::Component content;
    // Declared after content, so it is destroyed first and cannot outlive a component it may be
    // showing.
    Scroller scroller;
    KesMoreVersionsTile tile;
    KesEdgeArrow leftArrow{ KesEdgeArrow::Direction::Left };
    KesEdgeArrow rightArrow{ KesEdgeArrow::Direction::Right };
    juce::Rectangle<int> labelArea;
    juce::String legend;
    int legendRight = 0;
    bool differenceAvailable = false;

    // Lets code that runs later, or after a callback, find out that the bar has been destroyed.
    JUCE_DECLARE_WEAK_REFERENCEABLE (KesVersionBar)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesVersionBar)
};
