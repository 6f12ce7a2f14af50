// The template manager: every template, built-in and the user's own, listed by genre; the selected
// one's detail with its plan and numbers; in-place editing of own templates' sections (split, merge,
// rename, drag a boundary, undo). It holds view copies only and reports every action through its
// event members. Message thread only; the main view owns it (hidden at start).
#pragma once

#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesDropdown.h"
#include "ui/foundation/KesMidiDragButton.h"
#include "ui/foundation/KesSplitter.h"
#include "ui/overlays/KesOverlayFade.h"
#include "ui/overlays/KesTemplateEdits.h"
#include "ui/overlays/KesTemplateRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KesTemplateWindow : public juce::Component, private juce::ScrollBar::Listener
{
public:
    using Section = KesTemplateRows::Section;
    using Item = KesTemplateRows::Item;

    std::function<void (const juce::String&)> onSelectionChanged, onApply, onEditBegun, onDuplicate, onRename, onDelete;
    std::function<void (const juce::String&, const std::vector<Section>&)> onSectionsEdited;
    std::function<void (const juce::String&, const juce::String&)> onGenreChanged;
    std::function<void (bool)> onNumbersShownChanged;
    std::function<void()> onOpenGenreEditor, onClosed;

    KesTemplateWindow();
    ~KesTemplateWindow() override;

    void setItems (std::vector<Item> own, std::vector<Item> builtIn);
    void setSelectedId (const juce::String& id, juce::NotificationType notification);
    void setOpenGenre (const juce::String& genre);
    void setNameChoices (const juce::StringArray& words, const juce::StringArray& coreWords, const juce::StringArray& shapeWords);
    void setGenreChoices (const juce::StringArray& names, const juce::StringArray& keys);
    void setNumbersShown (bool shown);
    void setMidiTemplateFile (const juce::File& file);
    void show (bool animated);
    void hide (bool animated);
    void closeByReader();

    [[nodiscard]] const Item* selectedItem() const;
    [[nodiscard]] const juce::String& getSelectedId() const noexcept { return selectedId; }
    [[nodiscard]] bool isEditing() const noexcept { return editing; }
    [[nodiscard]] bool isShown() const noexcept { return fade.isOpen(); }
    [[nodiscard]] float getShowProgress() const noexcept { return fade.getAlpha(); }
    [[nodiscard]] bool areNumbersShown() const noexcept { return numbersShown; }
    [[nodiscard]] const KesTemplateEdits& getEdits() const noexcept { return edits; }

    // Editing (own selected item only; each change is committed for undo and reported).
    void splitSection (int index, int bar);
    void mergeSection (int index);
    void renameSection (int index, const juce::String& word, const juce::String& coreWord);
    /** Moves boundary b (the start of section b) to the bar, snapped to the 4-bar grid and kept 4 bars
        inside both neighbours. */
    void dragBoundary (int boundary, int bar);
    void undo();
    /** The name menu's entries for a section: one per word, ids from 1, the current word ticked. */
    [[nodiscard]] juce::PopupMenu nameMenuFor (int index) const;
    /** What a name-menu result does for the section whose display word was `wordWhenOpened`. */
    void applyNameChoice (int index, const juce::String& wordWhenOpened, int result);

    // Queries used by self-checks and tests.
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] juce::Rectangle<int> rowBounds (int row) const;
    [[nodiscard]] juce::Rectangle<int> listBounds() const;
    [[nodiscard]] int headerRowIndex (const juce::String& key) const;
    [[nodiscard]] int drawnRowCount() const;
    [[nodiscard]] bool isGroupOpen (const juce::String& key) const;
    [[nodiscard]] juce::StringArray groupKeys() const;
    [[nodiscard]] std::vector<KesTemplateRows::FlatRow> flatRows() const;
    [[nodiscard]] int getListScroll() const noexcept { return listScroll; }
    [[nodiscard]] int maxListScroll() const;
    [[nodiscard]] int getNumbersScroll() const noexcept { return numbersScroll; }
    [[nodiscard]] int getListWidth() const noexcept { return listWidth; }
    void setListWidth (int width);
    [[nodiscard]] juce::Rectangle<int> panelBounds() const;
    [[nodiscard]] juce::Rectangle<int> detailBounds() const;
    [[nodiscard]] juce::Rectangle<int> planBounds() const;
    /** The x of the left edge of block i inside the plan (i == count gives the right end). */
    [[nodiscard]] int blockEdgeX (int i) const;
    [[nodiscard]] int barAtX (int x) const;
    [[nodiscard]] int xOfBar (int bar) const;
    [[nodiscard]] int getDraggedBoundary() const noexcept { return draggedBoundary; }

    [[nodiscard]] KesButton& button (const juce::String& name);
    [[nodiscard]] KesDropdown& getGenreField() noexcept { return genreField; }
    [[nodiscard]] juce::ScrollBar& getNumbersBar() noexcept { return numbersBar; }
    /** The numbers table (heading row first) and how many section rows it has room for. */
    [[nodiscard]] juce::Rectangle<int> numbersArea() const;
    [[nodiscard]] int visibleNumbersRows() const;
    [[nodiscard]] KesMidiDragButton& getMidiGrip() noexcept { return midiGrip; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    [[nodiscard]] Item* selectedMutable();
    [[nodiscard]] const Item* findItem (const juce::String& id) const;
    [[nodiscard]] juce::String fallbackId (const juce::String& wanted) const;
    void selectInternal (const juce::String& id);
    void openGroupOfSelection();
    void scrollSelectionIntoView();
    void clampScroll();
    void updateGenreField();
    void syncEditing();
    void finishDrag();
    void cancelDrag();
    void revertDrag();
    void commitEdit (const std::vector<Section>& before);
    void layoutControls();
    void close();
    [[nodiscard]] int rowAt (juce::Point<int> p) const;
    [[nodiscard]] int boundaryAt (juce::Point<int> p) const;
    [[nodiscard]] int blockAt (juce::Point<int> p) const;
    [[nodiscard]] juce::Rectangle<int> planInner() const;
    [[nodiscard]] juce::Rectangle<int> barsBand() const;
    /** Shows the numbers table's scroll bar exactly when its rows do not all fit, at the scroll position. */
    void updateNumbersBar();
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void paintList (juce::Graphics&);
    void paintDetail (juce::Graphics&);
    void paintPlan (juce::Graphics&, const Item&);
    void paintNumbers (juce::Graphics&, const Item&);
    void fire (const std::function<void (const juce::String&)>& event);

    std::vector<Item> own, builtIn;
    juce::String selectedId;
    bool numbersShown = true;
    juce::StringArray nameWords, nameCoreWords, nameShapeWords;
    bool editing = false;
    KesTemplateEdits edits;
    std::vector<Section> dragBackup;
    juce::StringArray closedKeys;
    juce::String lastOpenGenre;
    int hoveredRow = -1, draggedBoundary = -1, hoveredBoundary = -1;
    int listScroll = 0, numbersScroll = 0;
    int wantedListWidth = 240, listWidth = 240;
    juce::StringArray genreNames, genreKeys;
    int pendingMenuBlock = -1;

    KesButton applyButton, undoButton, duplicateButton, renameButton, deleteButton, numbersButton, genreEditorButton, closeButton;
    KesMidiDragButton midiGrip;
    KesSplitter splitter;
    KesDropdown genreField;
    KesOverlayFade fade{ *this, true, KesOverlayFade::Curve::linear };
    juce::ScrollBar numbersBar{ true };

    JUCE_DECLARE_WEAK_REFERENCEABLE (KesTemplateWindow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTemplateWindow)
};
