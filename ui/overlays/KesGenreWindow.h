// The genre editor: the user's own genres and the four built-in ones in a list, and for the selected
// one its name, the built-in genre whose measured tables it borrows, and its section names picked as
// chips or typed. Every change goes out through the callback members; the main window stores it and
// sends the new list back. Save stays disabled with the reason shown while the genre cannot be stored.
// Message thread only; the main view owns it (hidden at start).
#pragma once

#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesDropdown.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/overlays/KesOverlayFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KesGenreWindow : public juce::Component
{
public:
    struct Entry
    {
        juce::String name;
        bool builtIn = false;
        int borrowed = 0; // 0..3: Electronic, Pop, Hip-Hop, Rock
        juce::StringArray words;
    };

    std::function<void (const juce::String& name, int borrowed, const juce::StringArray& words)> onSaveNew;
    std::function<void (int ownIndex, const juce::String& name, int borrowed, const juce::StringArray& words)> onSave;
    std::function<void (int ownIndex)> onRemove;
    std::function<void (int borrowed)> onBorrowChanged;
    std::function<void()> onClose;

    KesGenreWindow();
    ~KesGenreWindow() override;

    void setEntries (std::vector<Entry> entries);
    void setBorrowChoices (const juce::StringArray& names);
    void setBorrowedPlaces (const juce::StringArray& words);
    void setWordChoices (const juce::StringArray& words);
    void setSectionWords (const juce::StringArray& words);
    void setGenreName (const juce::String& name);

    [[nodiscard]] juce::String genreName() const;
    [[nodiscard]] const juce::StringArray& sectionWords() const noexcept { return chosen; }
    [[nodiscard]] const juce::StringArray& wordChoices() const noexcept { return choices; }
    /** The section words of the borrowed built-in genre: one per place that can be borrowed. */
    [[nodiscard]] const juce::StringArray& borrowedPlaceWords() const noexcept { return borrowedPlaces; }
    /** Place of a chosen word counted from 1; 0 when it is not chosen. */
    [[nodiscard]] int placeOfWord (const juce::String& word) const;

    void selectRow (int row);
    void addDraft (const Entry& entry);
    void dropDraft();
    void show (bool animated);
    void hide (bool animated);

    /** Why the genre cannot be saved; empty when it can. */
    [[nodiscard]] juce::String blockingReason() const;
    [[nodiscard]] bool canSave() const { return blockingReason().isEmpty(); }

    [[nodiscard]] int ownCount() const;
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] const Entry* entryAt (int row) const;
    [[nodiscard]] juce::String rowName (int row) const;
    [[nodiscard]] int getSelectedRow() const noexcept { return selected; }
    [[nodiscard]] bool hasDraft() const noexcept { return draftOn; }
    [[nodiscard]] bool isShown() const noexcept { return fade.isOpen(); }
    [[nodiscard]] float getOpacity() const noexcept { return fade.getAlpha(); }

    // Geometry shared by painting and hit tests, computed from the state each time.
    [[nodiscard]] juce::Rectangle<int> panelBounds() const;
    [[nodiscard]] juce::Rectangle<int> rowBounds (int row) const;
    [[nodiscard]] juce::Rectangle<int> chipBounds (const juce::String& word) const;

    [[nodiscard]] juce::TextEditor& getNameField() noexcept { return nameField; }
    [[nodiscard]] juce::TextEditor& getWordField() noexcept { return wordField; }
    [[nodiscard]] KesDropdown& getBorrowField() noexcept { return borrowField; }
    [[nodiscard]] KesButton& getSaveButton() noexcept { return saveButton; }
    [[nodiscard]] KesButton& getRevertButton() noexcept { return revertButton; }
    [[nodiscard]] KesButton& getDuplicateButton() noexcept { return duplicateButton; }
    [[nodiscard]] KesButton& getCloseButton() noexcept { return closeButton; }
    [[nodiscard]] KesIconButton& getNewButton() noexcept { return newButton; }
    [[nodiscard]] KesIconButton& getRemoveButton() noexcept { return removeButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    struct Layout
    {
        juce::Rectangle<int> panel, side, main, footer;
        juce::Rectangle<int> nameCaption, name, borrowCaption, borrow, borrowLine, chipsCaption, chips, wordCaption, word,
            orderCaption, order, sourceCaption, source, reason;
    };
    struct Chip
    {
        juce::String word;
        juce::Rectangle<int> bounds;
    };

    [[nodiscard]] Layout layout() const;
    [[nodiscard]] std::vector<std::pair<int, juce::Rectangle<int>>> listLayout() const;
    [[nodiscard]] std::vector<Chip> chipLayout (juce::Rectangle<int> area) const;
    [[nodiscard]] bool editable() const;
    [[nodiscard]] bool selectedIsDraft() const;
    [[nodiscard]] int ownIndexOfSelection() const;
    void loadSelection();
    void refresh();
    void toggleWord (const juce::String& word);
    void addTypedWord();
    void close();
    void save();

    std::vector<Entry> entries;
    Entry draft;
    bool draftOn = false;
    int selected = -1;
    juce::StringArray borrowedPlaces, choices, chosen;

    juce::TextEditor nameField, wordField;
    KesDropdown borrowField;
    KesIconButton newButton, removeButton;
    KesButton duplicateButton, revertButton, saveButton, closeButton;
    KesOverlayFade fade{ *this, true, KesOverlayFade::Curve::linear };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesGenreWindow)
};
