// The short list of recently used folders under the drop zone: a click loads a folder again without
// the file chooser, the cross on the hovered row forgets it. Rows are given newest first by the
// window. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesRecentFolders : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    struct Entry
    {
        juce::String name;
        juce::String detail;
        bool available = true;
    };

    static constexpr int kHeaderHeight = 19;
    static constexpr int kRowHeight = 30;
    static constexpr int kMaxRows = 10;

    KesRecentFolders();
    ~KesRecentFolders() override;

    std::function<void (int)> onFolderChosen;
    std::function<void (int)> onFolderForgotten;

    /** 30 n + 19, 0 for none. */
    [[nodiscard]] static int heightForCount (int n);
    /** The rows shown in a height: none up to 48 px, else as many as fit, at most 10. */
    [[nodiscard]] static int countThatFits (int height, int n);

    void setEntries (std::vector<Entry> entries);
    [[nodiscard]] const std::vector<Entry>& getEntries() const noexcept { return entries; }
    [[nodiscard]] int shownRows() const { return countThatFits (getHeight(), static_cast<int> (entries.size())); }
    [[nodiscard]] juce::Rectangle<int> rowBounds (int row) const;
    [[nodiscard]] juce::Rectangle<int> crossBounds (int row) const;
    [[nodiscard]] int rowAt (juce::Point<int> p) const;
    [[nodiscard]] int getHoveredRow() const noexcept { return hovered; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::vector<Entry> entries;
    int hovered = -1;
    bool crossHovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesRecentFolders)
};
