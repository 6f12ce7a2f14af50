// The 38 px bar along the top of the main view: wordmark and version, the screen tabs, the song title
// with its folder button, a hint, the interface-size dropdown and the settings gear. As the window narrows
// it drops the version, then the wordmark, and moves the title next to the tabs (layout levels 0 to 3).
// Message thread only; the main view and window set the callbacks.
#pragma once

#include "ui/foundation/KesDropdown.h"
#include "ui/foundation/KesGearButton.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesScreenTabs.h"

class KesHeaderBar : public juce::Component
{
public:
    /** The stem-folder button: a right click or a control click copies, any other click shows. */
    class FolderButton : public KesIconButton
    {
    public:
        std::function<void()> onPlainClick;
        std::function<void()> onRightClick;

        FolderButton();

    protected:
        using KesIconButton::clicked;
        void clicked (const juce::ModifierKeys&) override;
    };

    std::function<void()> onSettingsClicked;
    std::function<void()> onWordmarkClicked;
    std::function<void()> onShowStemFolder;
    std::function<void()> onCopyStemPath;

    KesHeaderBar();
    ~KesHeaderBar() override;

    /** Tooltips of the tab strip, its tabs and the folder button (translated). */
    void applyTexts();
    /** New tab labels in the current language, then the texts and the layout. */
    void relabel();
    /** Enables or disables the arrangement tab; a finished mix alone has none. */
    void setArrangeScreenAvailable (bool available);
    void setSongTitle (const juce::String& title);
    [[nodiscard]] const juce::String& getSongTitle() const noexcept { return songTitle; }
    void setHintText (const juce::String& text);
    /** "v" and the application version; relayouts and repaints. */
    void setVersionText (const juce::String& text);
    [[nodiscard]] const juce::String& getVersionText() const noexcept { return versionText; }

    [[nodiscard]] FolderButton& folderButton() noexcept { return folder; }
    [[nodiscard]] KesScreenTabs& screenTabs() noexcept { return tabs; }
    [[nodiscard]] KesDropdown& scaleDropdown() noexcept { return scale; }
    [[nodiscard]] KesGearButton& settingsGear() noexcept { return gear; }

    [[nodiscard]] int kSongRubricWidth() const;
    [[nodiscard]] int titleTextWidth() const;
    [[nodiscard]] int titleWidth() const;
    /** The width of the whole logo text and of its first run, in the wordmark font. */
    [[nodiscard]] std::pair<float, float> measureWordmark() const;
    /** The width the bar needs at a layout level. */
    [[nodiscard]] int widthNeededAt (int level) const;
    /** Calls onWordmarkClicked when the wordmark is shown and holds the point; returns whether it did. */
    bool clickWordmarkAtForTest (juce::Point<int> point);

    [[nodiscard]] int getLayoutLevel() const noexcept { return level; }
    [[nodiscard]] bool isWordmarkShown() const noexcept { return wordmarkShown; }
    [[nodiscard]] bool isTitleInline() const noexcept { return inlineTitle; }
    [[nodiscard]] juce::Rectangle<int> getWordmarkArea() const noexcept { return wordmarkArea; }
    [[nodiscard]] juce::Rectangle<int> getVersionArea() const noexcept { return versionArea; }
    [[nodiscard]] juce::Rectangle<int> getTitleTextArea() const noexcept { return titleTextArea; }
    [[nodiscard]] juce::Rectangle<int> getTitleBox() const noexcept { return titleBox; }
    [[nodiscard]] juce::Rectangle<int> getHintArea() const noexcept { return hintArea; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    [[nodiscard]] int wordmarkWidth() const;
    [[nodiscard]] int versionWidth() const;
    [[nodiscard]] int hintWidth() const;
    [[nodiscard]] int tabsEndAt (int level) const;
    [[nodiscard]] bool titleFitsAt (int level) const;
    void relayout();

    FolderButton folder;
    KesScreenTabs tabs;
    KesDropdown scale;
    KesGearButton gear;
    juce::String hintText;
    juce::String versionText;
    juce::Rectangle<int> wordmarkArea, versionArea;
    juce::String songTitle;
    juce::Rectangle<int> hintArea, titleTextArea, titleBox;
    bool inlineTitle = false;
    bool wordmarkShown = true;
    bool arrangeAvailable = true;
    int level = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesHeaderBar)
};
