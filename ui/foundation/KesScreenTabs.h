// The header's tab strip that switches between the import assistant and the arrangement view.
// Message thread only; the owner sets onChange and lays it out with getPreferredWidth.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesScreenTabs : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct TabEntry
    {
        juce::String label;
        int glyph = 0; // 1 the arrangement glyph, any other value the import glyph
    };

    /** One tab; a click selects it through the strip. */
    class Tab : public juce::Button
    {
    public:
        Tab (KesScreenTabs& owner, int index, const TabEntry& entry);

        [[nodiscard]] bool isSelected() const noexcept { return selected; }

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        using juce::Button::clicked;
        void clicked() override;

    private:
        friend class KesScreenTabs;
        int glyph;
        KesScreenTabs& owner;
        int index;
        bool selected = false;

        JUCE_DECLARE_NON_COPYABLE (Tab)
    };

    std::function<void (int)> onChange;

    /** One tab per entry; the first is selected (none without entries). */
    explicit KesScreenTabs (const std::vector<TabEntry>& tabs);
    ~KesScreenTabs() override;

    /** The same rule as a segmented control: -1 for negative, clamped, nothing when unchanged. */
    void setSelectedIndex (int index, juce::NotificationType notification);
    [[nodiscard]] int getSelectedIndex() const noexcept { return selectedIndex; }

    bool setTabLabels (const juce::StringArray& labels);
    [[nodiscard]] juce::String getTabLabel (int index) const;
    void setSegmentEnabled (int index, bool enabled);
    [[nodiscard]] bool isSegmentEnabled (int index) const;
    void setSelectedSurface (juce::Colour colour);
    [[nodiscard]] juce::Colour getSelectedSurface() const noexcept { return selectedSurface; }
    void setTooltip (const juce::String& text) override;
    [[nodiscard]] int getNumTabs() const noexcept { return tabs.size(); }
    [[nodiscard]] Tab* getTab (int index) const noexcept { return tabs[index]; }

    [[nodiscard]] int getPreferredWidth() const;
    /** The 14 x 14 glyph square of a tab in strip coordinates; empty out of range. */
    [[nodiscard]] juce::Rectangle<int> getGlyphArea (int index) const;
    [[nodiscard]] juce::Rectangle<int> getTabBounds (int index) const;

    void resized() override;

private:
    juce::OwnedArray<Tab> tabs;
    juce::Colour selectedSurface{ 0xff1a1d21 };
    int selectedIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesScreenTabs)
};
