// The settings overlay: a dimmed backdrop with a centred panel holding a column of pages, a scrolling
// page body of rows and a footer with a note and two buttons. It reports every row change as
// (page, group, row) and gives rows back with the live control values. Message thread only; the
// main view owns it, fills it with pages and answers the callbacks.
#pragma once

#include "ui/foundation/KesButton.h"
#include "ui/overlays/KesPanelOverlay.h"
#include "ui/overlays/KesSettingsRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class KesSettingsWindow : public KesPanelOverlay
{
public:
    enum Kind : int
    {
        TextOnly = 0,
        Slider = 1,
        Dropdown = 2,
        Link = 3,
        Button = 4,
        Switch = 5,
        Pills = 6,
        TextEntry = 7
    };

    struct Row
    {
        juce::String key; // the English title, untranslated: what changes are dispatched on
        juce::String title, description;
        int kind = TextOnly;
        juce::StringArray choices;
        juce::String buttonLabel, valueText;
        float sliderValue = 0.0f;
        bool on = false;
        int chosen = 0;
        juce::String note;
        bool highlighted = false;
        bool descriptionIsError = false;
    };

    struct Group
    {
        juce::String title;
        std::vector<Row> rows;
    };

    struct Page
    {
        juce::String title, description;
        std::vector<Group> groups;
    };

    /** One page's entry in the navigation column. */
    class NavButton : public juce::Button
    {
    public:
        explicit NavButton (const juce::String& title);
        void setSelected (bool selected);
        [[nodiscard]] bool isSelected() const noexcept { return selected; }

    protected:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        bool selected = false;
    };

    /** The rows of one page with its title, description and group headings. */
    class PageBody : public juce::Component
    {
    public:
        std::function<void (int group, int row)> onRowChanged;

        void setPage (const Page& page);
        /** Lays the rows out for the width and returns the content height. */
        int layoutFor (int width);
        [[nodiscard]] int getContentHeight() const noexcept { return contentHeight; }
        /** The row component of (group, row); null when there is none. */
        [[nodiscard]] KesSettingsRow* rowAt (int group, int row) const;
        [[nodiscard]] int numRows() const noexcept { return static_cast<int> (rows.size()); }
        [[nodiscard]] KesSettingsRow* rowComponent (int i) const { return rows[static_cast<std::size_t> (i)].component.get(); }
        [[nodiscard]] juce::Point<int> rowIndices (int i) const { return { rows[static_cast<std::size_t> (i)].group, rows[static_cast<std::size_t> (i)].row }; }
        [[nodiscard]] const juce::StringArray& getGroupTitles() const noexcept { return groupTitles; }
        /** The group headings as drawn: upper case in the language's own letters. */
        [[nodiscard]] juce::StringArray shownHeadings() const;

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        struct Placed
        {
            std::unique_ptr<KesSettingsRow> component;
            int group = 0, row = 0;
        };
        juce::String title, description;
        juce::StringArray groupTitles;
        std::vector<Placed> rows;
        std::vector<std::pair<juce::String, int>> headings; // text and y
        int contentHeight = 0;
    };

    std::function<void()> onResetToDefaults;
    std::function<void (int page, int group, int row)> onRowChanged;

    KesSettingsWindow();
    ~KesSettingsWindow() override;

    void setPages (std::vector<Page> settingsPages, std::vector<Page> toolPages);
    void setCurrentPage (int index);
    [[nodiscard]] int getCurrentPage() const noexcept { return current; }
    [[nodiscard]] int getNumPages() const noexcept { return static_cast<int> (pages.size()); }
    [[nodiscard]] int getNumSettingsPages() const noexcept { return settingsCount; }

    /** A copy of the row; live control values when its page is shown; a default row out of range. */
    [[nodiscard]] Row getRow (int page, int group, int row) const;
    void setRowButtonLabel (int page, int group, int row, const juce::String& text);
    void setRowValueText (int page, int group, int row, const juce::String& text);

    void setFooterNote (const juce::String& text);
    [[nodiscard]] const juce::String& getFooterNote() const noexcept { return footerNote; }
    void relabel();

    [[nodiscard]] int getPageContentHeight() const noexcept { return body.getContentHeight(); }
    [[nodiscard]] juce::Rectangle<int> getPageViewBounds() const { return viewport.getBounds(); }
    [[nodiscard]] NavButton* getNavButton (int i) const noexcept { return navButtons[i]; }
    [[nodiscard]] PageBody& getBody() noexcept { return body; }
    [[nodiscard]] KesButton& getCloseButton() noexcept { return closeButton; }
    [[nodiscard]] KesButton& getResetButton() noexcept { return resetButton; }

    bool keyPressed (const juce::KeyPress&) override;

private:
    void layoutPanel (juce::Rectangle<int> panelArea) override;
    void paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea) override;
    [[nodiscard]] int clampPage (int index) const;
    void storeLiveValues();
    void showCurrentPage();
    void rebuildNavigation();
    static void readLive (const KesSettingsRow& component, Row& row);

    std::vector<Page> pages;
    int settingsCount = 0;
    int current = 0;
    juce::OwnedArray<NavButton> navButtons;
    juce::Viewport viewport;
    PageBody body;
    KesButton resetButton, closeButton;
    juce::String footerNote;
    juce::Rectangle<int> column, footer;
    std::vector<std::pair<juce::String, int>> navHeadings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSettingsWindow)
};
