// A selector that opens the framework's popup menu of its items. Message thread only; the owner sets
// onChange and, for the interface-size selector, showSizeGlyph.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesDropdown : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Called with the new index after a menu choice or a notifying setSelectedIndex. */
    std::function<void (int)> onChange;
    /** Draws "aA" before the text (and adds 21 px to the preferred width). */
    bool showSizeGlyph = false;

    explicit KesDropdown (const juce::StringArray& items);
    ~KesDropdown() override;

    /** Replaces the items, selects the first silently and clears separators, shortcuts and disabled indices. */
    void setItems (const juce::StringArray& items);
    /** Taken only when there are exactly as many texts as items. */
    void setItemShortcuts (const juce::StringArray& texts);
    void setDisabledIndices (const juce::Array<int>& indices);
    void setSeparatorsBefore (const juce::Array<int>& indices);
    /** Below 0 becomes 0, else above the last becomes the last (-1 when empty); onChange unless told not to. */
    void setSelectedIndex (int index, juce::NotificationType notification);

    [[nodiscard]] int getSelectedIndex() const noexcept { return selected; }
    /** The selected item's text; empty when the index lies outside the items. */
    [[nodiscard]] juce::String getSelectedText() const;
    [[nodiscard]] const juce::StringArray& getItems() const noexcept { return items; }
    [[nodiscard]] const juce::Array<int>& getSeparatorsBefore() const noexcept { return separatorsBefore; }
    [[nodiscard]] const juce::Array<int>& getDisabledIndices() const noexcept { return disabled; }
    [[nodiscard]] int getPreferredWidth() const;

    /** Builds the menu (separators, ticks, shortcuts, disabled items) and shows it asynchronously. */
    void openMenu();
    /** What a menu result r does: r above 0 selects min(r - 1, count - 1) with notification; 0 nothing. */
    void applyMenuResult (int result);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    /** The set tooltip, led by the whole chosen text when the box shows it shortened. */
    juce::String getTooltip() override;

private:
    static constexpr int kActivationPollMs = 20; // how often a click into an inactive window looks for the focus
    static constexpr int kActivationTries = 25; // after half a second the menu opens anyway
    void openMenuOnceActive (int triesLeft);
    /** Where the glyph and the text go: the box less its left inset and its right spare room. */
    [[nodiscard]] juce::Rectangle<int> contentArea() const;
    [[nodiscard]] juce::Rectangle<int> textArea() const;
    void select (int index, bool notify);

    juce::StringArray items;
    int selected = 0;
    juce::Array<int> separatorsBefore;
    juce::StringArray shortcuts;
    juce::Array<int> disabled;
    bool hovered = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KesDropdown)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesDropdown)
};
