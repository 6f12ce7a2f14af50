// The scrolling list inside the finding bar: one row per finding with its level marker, title,
// bars, a play button and a Hide/Show button; a press on a row chooses its finding. It only shows
// what it is given and reports by row index. Message thread; owned by the finding bar.
#pragma once

#include "ui/foundation/KesButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesFindingList : public juce::Component
{
public:
    struct Entry
    {
        juce::String title;
        juce::String bars; // "bars FROM-TO" or "whole piece"
        int level = 1; // 0 bad, 1 warn, 2 good, other neutral
        bool done = false; // set aside
    };

    class Row : public juce::Component,
                public juce::SettableTooltipClient
    {
    public:
        Row (KesFindingList& list, int index);
        ~Row() override;

        void setEntry (const Entry& entry, bool selected);
        [[nodiscard]] int doneButtonWidth();
        [[nodiscard]] bool isDone() const { return done; }
        [[nodiscard]] bool isSelected() const { return selected; }
        [[nodiscard]] juce::Rectangle<int> titleBounds() const { return titleArea; }
        /** The bar range as shown ("bars FROM-TO", "bar NUM" or "whole piece"). */
        [[nodiscard]] const juce::String& getBars() const { return bars; }

        KesButton playButton{ juce::String::fromUTF8 ("\xe2\x96\xb6"), KesButton::Tier::Secondary };
        KesButton doneButton{ "Hide", KesButton::Tier::Secondary };

        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        KesFindingList& owner;
        const int index;
        juce::String title, bars;
        int level = 1;
        bool done = false;
        bool selected = false;
        juce::Rectangle<int> titleArea, barsArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    static constexpr int kRowHeight = 26;
    static constexpr int kShownRows = 4;

    KesFindingList();
    ~KesFindingList() override;

    std::function<void (int)> onRowChosen;
    std::function<void (int)> onPlayRow;
    std::function<void (int)> onToggleRowDone;

    /** Takes the entries and selects `wanted` (none when out of range), scrolling it into view when it changed. */
    void setEntries (std::vector<Entry> entries, int wanted);
    void layoutContent();

    [[nodiscard]] KesButton* playButton (int i) const;
    [[nodiscard]] KesButton* doneButton (int i) const;
    [[nodiscard]] Row* rowComponent (int i) const;
    [[nodiscard]] bool isRowDone (int i) const;
    [[nodiscard]] juce::Rectangle<int> rowBoundsInList (int i) const;
    [[nodiscard]] int getSelectedIndex() const { return selected; }
    [[nodiscard]] int getNumRows() const { return rows.size(); }
    [[nodiscard]] int getScrollY() const { return viewport.getViewPositionY(); }
    [[nodiscard]] juce::Viewport& getViewport() { return viewport; }

    /** The vertical scroll position after the selection moved to `selected` (a valid row), from `view`. */
    [[nodiscard]] static int scrollFor (int selected, int entries, int view);

    void resized() override;

private:
    std::vector<Entry> entries;
    int selected = -1;
    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<Row> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesFindingList)
};
