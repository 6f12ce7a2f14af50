// The build-versions option panel in the side dock: genre, template, target length, breakdown and
// thinning, material and the transition effects with their master switch and detail rows. It
// owns no song state: setters never report, every user change goes out through a callback.
// Message thread; owned by the side dock, which scrolls it at the height layoutAt gives.
#pragma once

#include "ui/foundation/KesDragNumber.h"
#include "ui/foundation/KesDropdown.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesSegmented.h"
#include "ui/foundation/KesSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

// The controls are public members, so an owner can reach them directly, but their handlers are set
// in the constructor; replacing one would also drop the updates it does for the other controls.
// Listen through the callbacks below instead.
class KesSideControls : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    // Names the detail block that is open. Rows store the same values as plain ints, where
    // noDetails means that the row cannot be expanded.
    enum TransitionDetails
    {
        noDetails = 0,
        rollDetails = 1,
        swellDetails = 2,
        sweepDetails = 3
    };

    // One captioned control as placed by the last layout, in panel coordinates. The component
    // pointer refers to a member of the panel and does not own it.
    struct LabelledField
    {
        juce::Rectangle<int> rubric, control;
        juce::String text;
        juce::Component* component = nullptr;
    };

    // A switch with its painted label. The row covers both and is the area for hover and click
    // tests, so it is larger than the switch's own bounds.
    struct ToggleRow
    {
        juce::Rectangle<int> row;
        juce::String label;
        juce::Component* toggle = nullptr;
        int expandable = noDetails;
    };

    // Snippet counts in the order of the rollPieces segments. The index is used in both
    // directions, so this table and those labels must keep the same length and order.
    static constexpr std::array<int, 8> kRollPieceChoices{ 4, 8, 12, 16, 20, 24, 28, 32 };

    KesSideControls();
    ~KesSideControls() override;

    // Callbacks may stay empty. Those for lists and segmented choices pass the selected index,
    // with onGestureRollPiecesChanged as the exception: it passes the snippet count.
    std::function<void (int)> onGenreChosen;
    std::function<void (int)> onTemplateChosen;
    std::function<void()> onManageTemplates;
    std::function<void()> onSaveAsTemplate;
    std::function<void (int)> onTargetBarsChanged;
    std::function<void (bool)> onVariableLengthsChanged;
    std::function<void (int)> onBreakdownDepthChanged;
    std::function<void (int)> onSectionThinningChanged;
    std::function<void (bool)> onMayMoveChanged;
    std::function<void (bool)> onAnnounceChanged;
    std::function<void (bool)> onGestureRollChanged;
    std::function<void (int)> onGestureCutFromChanged;
    std::function<void (bool)> onReverseSwellChanged;
    std::function<void (int)> onReverseSwellCutFromChanged;
    std::function<void (int)> onGestureRollPiecesChanged;
    std::function<void (bool)> onGestureSweepChanged;
    std::function<void (int)> onGestureStrengthChanged;
    std::function<void (bool)> onFillsBeforeDropsChanged;
    // Stands for all five effects at once, with the value they now share; the handler of the
    // master switch does not call the single callbacks as well.
    std::function<void (bool)> onAllTransitionFxChanged;

    void setGenreNames (const juce::StringArray& names) { genre.setItems (names); }
    void setTemplateNames (const juce::StringArray& names) { templates.setItems (names); }
    void setGenreSeparatorsBefore (const juce::Array<int>& at) { genre.setSeparatorsBefore (at); }
    void setTemplateSeparatorsBefore (const juce::Array<int>& at) { templates.setSeparatorsBefore (at); }
    void setTemplateShortcuts (const juce::StringArray& texts) { templates.setItemShortcuts (texts); }
    void setTemplateDisabledIndices (const juce::Array<int>& at) { templates.setDisabledIndices (at); }
    void setGenreIndex (int i) { genre.setSelectedIndex (i, juce::dontSendNotification); }
    void setTemplateIndex (int i) { templates.setSelectedIndex (i, juce::dontSendNotification); }
    void setTargetBars (int bars) { target.setValue (bars, juce::dontSendNotification); }
    void setTargetMaximum (int maximum);
    /** Why the length shown is not the one asked for (the target's tooltip); empty: it is. */
    void setTargetNote (const juce::String& note);
    [[nodiscard]] const juce::String& getTargetNote() const noexcept { return targetNote; }
    void setRebuild (int mode) { rebuildMode = mode; }
    void setVariableLengths (bool on) { variable.setOn (on, false); }
    void setSectionThinning (int i) { thinning.setSelectedIndex (i, juce::dontSendNotification); }
    void setGestureCutFrom (int i) { rollCutFrom.setSelectedIndex (i, juce::dontSendNotification); }
    void setReverseSwellCutFrom (int i) { swellSource.setSelectedIndex (i, juce::dontSendNotification); }
    void setGestureStrength (int i) { sweepStrength.setSelectedIndex (i, juce::dontSendNotification); }
    // The note serves as the tooltip while hasBreakdown is false and is not shown otherwise.
    void setBreakdownDepth (int index, bool hasBreakdown, const juce::String& note);
    void setMayMove (bool on);
    void setAnnounce (bool on);
    void setGestureRoll (bool on);
    void setGestureSweep (bool on);
    void setFillsBeforeDrops (bool on);
    void setReverseSwell (bool on);
    // Takes the number of snippets, not a segment index.
    void setGestureRollPieces (int pieces);
    void setReverseSwellPreparing (bool preparing);
    void setReverseSwellResultNote (const juce::String& note);
    // Opens one block and closes any other; noDetails closes them all. If that is a change, the
    // panel resizes itself.
    void setTransitionDetails (TransitionDetails details);
    void setSaveAsTemplateState (bool enabled, const juce::String& note);
    /** The text that explains why Save as template is disabled; empty while it is enabled. */
    [[nodiscard]] const juce::String& getSaveAsTemplateNote() const noexcept { return saveNote; }
    void relabel();

    // From 0 to 5; the master switch itself is not counted.
    [[nodiscard]] int numTransitionFxOn() const;
    [[nodiscard]] juce::String allTransitionFxWord() const;
    [[nodiscard]] juce::String transitionSummary (TransitionDetails details) const;
    // Not a pure measurement: it moves the children and rebuilds the stored areas for the given
    // width. Asking for the height at another width therefore leaves the panel laid out for that
    // width.
    [[nodiscard]] int layoutAt (int width);
    [[nodiscard]] juce::String rubricAbove (const juce::Component& control) const;
    [[nodiscard]] juce::Rectangle<int> rubricArea (const juce::String& text) const;
    [[nodiscard]] juce::Rectangle<int> toggleRowArea (const juce::Component& toggle) const;
    // Takes a point in panel coordinates and falls back to the general panel text, so the result
    // is not limited to labelled spots.
    [[nodiscard]] juce::String tooltipAt (juce::Point<int> p) const;
    [[nodiscard]] TransitionDetails getTransitionDetails() const { return transitionDetails; }
    [[nodiscard]] int getRebuild() const { return rebuildMode; }

    KesDropdown genre{ { "Electronic", "Pop", "Hip-Hop", "Rock" } };
    KesDropdown templates{ { "Club, long intro", "Radio edit", "Festival" } };
    KesIconButton manageTemplates{ "Manage templates", KesIconButton::Icon::List, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised };
    KesIconButton saveAsTemplate{ "Save as template", KesIconButton::Icon::Plus, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised };
    KesDragNumber target{ "bars" };
    KesSwitch variable{ "variable" };
    KesSwitch mayMove{ "Pull material from other bars" };
    KesSwitch announce{ "Announce changes" };
    KesSwitch snippetRoll{ "Snippet roll before drops" };
    KesSwitch sweep{ "Filter sweep before drops" };
    KesSwitch fills{ "Fills before drops" };
    KesSwitch swell{ "Reverse swell before drops" };
    KesSwitch allFx{ "All transition effects" };
    KesSegmented breakdownDepth{ { "Deep", "Medium", "Light" } };
    KesSegmented thinning{ { "Off", "Light", "Medium", "Strong" } };
    KesSegmented rollCutFrom{ { "vocal", "drums", "harmony" } };
    // Must match kRollPieceChoices entry by entry.
    KesSegmented rollPieces{ { "4", "8", "12", "16", "20", "24", "28", "32" } };
    KesSegmented sweepStrength{ { "subtle", "normal", "strong" } };
    KesSegmented swellSource{ { "vocal", "drums", "harmony" } };
    juce::Label swellLength{ "reverseSwellLength" };

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    // Each of the next four methods derives state from the current switches and notes, so calling
    // one again without a change gives the same result.
    void applyTooltips();
    void applyAnnounceRule();
    void applySwellRule();
    void updateMaster();
    void openDetailsFor (int kind, bool on);
    void resizeToContent();
    [[nodiscard]] std::array<KesSwitch*, 5> fiveEffects();
    [[nodiscard]] std::array<const KesSwitch*, 5> fiveEffects() const;

    // Empty whenever saving is enabled, whatever note was passed in.
    juce::String saveNote;
    int rebuildMode = 0;
    // These three lists are emptied and refilled by each layout. References into them do not
    // survive a call that can lead to layoutAt, such as setTransitionDetails.
    std::vector<ToggleRow> toggleRows;
    std::vector<LabelledField> fields;
    std::vector<std::pair<juce::Rectangle<int>, juce::String>> headers;
    // Areas for the all, some or none word and for the closing note, both painted by the panel and
    // set by layoutAt.
    juce::Rectangle<int> wordArea, noteArea;
    juce::String noteText;
    // Changed only by openDetailsFor and setTransitionDetails, which both lay the panel out again;
    // setting it directly would leave the rows out of step.
    TransitionDetails transitionDetails = noDetails;
    // Feeds both the swell tooltip and the text of the length label through applySwellRule.
    bool swellPreparing = false;
    juce::String swellResultNote;
    int laidOutHeight = 0;
    juce::String breakdownNote;
    // Starts true, so the depth control shows its normal explanation until setBreakdownDepth says
    // otherwise.
    bool hasBreakdown = true;
    // Replaces the usual drag hint in the target's tooltip while it is not empty.
    juce::String targetNote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSideControls)
};
