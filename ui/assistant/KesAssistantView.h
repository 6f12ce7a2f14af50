// The import assistant screen: it leads from the drop of a folder, session or mix through the grid
// check, the roles or the hand-drawn sections to template and target length. The window drives it
// through the setters and receives every user action through the callback members; setters never
// fire callbacks. Message thread; the view owns its children and never reads analysis results.
#pragma once

#include "ui/assistant/KesAssistant.h"
#include "ui/assistant/KesDropZone.h"
#include "ui/assistant/KesExampleTiles.h"
#include "ui/assistant/KesGridCheck.h"
#include "ui/assistant/KesPlanStrip.h"
#include "ui/assistant/KesRecentFolders.h"
#include "ui/assistant/KesRoleCheckList.h"
#include "ui/assistant/KesSectionEditor.h"
#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesDragNumber.h"
#include "ui/foundation/KesDropdown.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesStepDots.h"
#include "ui/foundation/KesStepper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Step ids are fixed: 0 drop, 1 grid, 2 roles, 3 sections, 4 target. A path is an ordered list of
// some of them, so an id and its slot can differ: in a list of 0, 1, 3 the sections step has slot
// 2.
class KesAssistantView : public juce::Component
{
public:
    using Path = KesAssistant::Path;
    using LoadStage = KesAssistant::LoadStage;
    using Role = KestrovaLookAndFeel::Role;

    // Leaves the view on step 0 with an undecided path and no callbacks set.
    KesAssistantView();
    ~KesAssistantView() override;

    // Callbacks (none fires when unset).
    std::function<void()> onSaveSectionsAsTemplate;
    // Carries the wanted state as the section editor reports it.
    std::function<void (bool)> onSectionsPlayToggled;
    std::function<void (double)> onSectionsSeek;
    std::function<void (bool)> onGridConfirmed;
    // Fires at the end of each applyStep, so setStep and setPath cause it as well as user clicks.
    // A handler that calls setStep with the step it was given returns at once when the view has a
    // size.
    std::function<void (int)> onStepChanged;
    // The view does not switch paths by itself; the owner answers with setPath.
    std::function<void()> onPathCorrected;
    std::function<void()> onSkip;
    // Fires from the Next button on the last step, and on the stems path only.
    std::function<void()> onBuild;
    std::function<void()> onChooseFiles;
    std::function<void()> onHelp;
    // A request only: the button reads "Cancelling" once the owner calls setLoadCancelRequested.
    std::function<void()> onCancelLoad;
    // Carries the wanted state, from the button or from the space bar on the roles step. The owner
    // confirms with setPlayAllPlaying.
    std::function<void (bool)> onPlayAllToggled;
    std::function<void (bool)> onClickToggled;
    // Comes from the grid check's own control and from the space bar on the grid step.
    std::function<void (bool)> onListenToggled;
    std::function<void (int)> onTemplateChosen;
    // Carries the length after clamping to the minimum.
    std::function<void (int)> onTargetBarsChanged;
    // In BPM, not in the hundredths the field works with: 12850 arrives as 128.5.
    std::function<void (double)> onTempoChanged;
    std::function<void (int)> onDownbeatChosen;
    // Track index as the role list reports it, then the new role.
    std::function<void (int, Role)> onRoleChanged;
    std::function<void (int, bool)> onMuteChanged;
    std::function<void (int)> onSoloClicked;
    std::function<void (const juce::StringArray&)> onFilesDropped;
    std::function<void (int)> onRecentFolderChosen;
    std::function<void (int)> onRecentFolderForgotten;
    std::function<void (int)> onExampleChosen;
    std::function<void (int)> onExampleCancelled;

    // Steps and paths.
    void setPath (Path path);
    // Any number is accepted and resolved to the nearest step of the current path.
    void setStep (int wanted);
    [[nodiscard]] int getStep() const noexcept { return step; }
    [[nodiscard]] Path getPath() const noexcept { return path; }
    // Position of a step id within the current path, as the step bar counts it. goBack treats a
    // result of 0 or less as nothing to go back to.
    [[nodiscard]] int slotOfStep (int s) const { return KesAssistant::slotOfStep (path, s); }
    [[nodiscard]] juce::String headingOf (int s) const;
    [[nodiscard]] juce::String headingNoteOf (int s) const;
    [[nodiscard]] juce::String roleCheckNote() const;
    // An empty line means there is no verdict, and the drop step then leaves out the verdict card.
    [[nodiscard]] juce::String verdictLine() const { return KesAssistant::verdictLine (path, droppedCount); }
    [[nodiscard]] juce::String verdictNote() const { return KesAssistant::verdictNote (path, droppedCount); }
    [[nodiscard]] juce::String correctionLabel() const { return KesAssistant::correctionLabel (path); }
    // Depends on path and dropped count, so a change to either goes through refreshVerdict.
    [[nodiscard]] bool canCorrectPath() const { return KesAssistant::canCorrectPath (path, droppedCount); }
    [[nodiscard]] static std::vector<KesDropZone::WayLine> importWays();
    [[nodiscard]] static juce::String importWaysHint();
    /** Passes a language change on to the grid check. */
    void relabel();

    // Load progress.
    void setDroppedCount (int n);
    // True also clears an earlier cancel request, so call it when a load begins.
    void setLoadCancellable (bool cancellable);
    // Has no visible effect outside the drop step until that step is shown again; the state is
    // kept.
    void setLoadCancelRequested (bool requested);
    void setLoadStage (LoadStage stage);
    // A fraction for the load dots and two ready texts. setLoadStage can override the fraction
    // when it enters an indeterminate stage.
    void setLoadProgress (juce::String left, juce::String right, double fraction);
    [[nodiscard]] LoadStage getLoadStage() const noexcept { return loadStage; }
    [[nodiscard]] bool isLoadCancellable() const noexcept { return loadCancellable; }
    /** The progress card's two texts: the status on the left, the detail on the right. */
    [[nodiscard]] const juce::String& getProgressStatus() const noexcept { return progressLeft; }
    [[nodiscard]] const juce::String& getProgressDetail() const noexcept { return progressRight; }

    // Grid step.
    /** sureWithin in bpm; a negative value (not known) shows no certainty. */
    void setTempo (double bpm, double sureWithin, int bars, bool downbeatGuessed, bool asDefault);
    // Call after setTempo, which puts the offset back to 0.
    void setDownbeatOffset (int offset) { gridCheck.setDownbeatOffset (offset); }
    void setMaxDownbeatOffset (int maxOffset) { gridCheck.setMaxDownbeatOffset (maxOffset); }
    void setGridFirstBar (int bar) { gridCheck.setFirstBar (bar); }
    void setOnsetSource (const juce::String& source) { gridCheck.setOnsetSource (source); }
    void setPreviewPosition (double beats) { gridCheck.setPreviewPosition (beats); }
    void setAuditioning (bool auditioning) { gridCheck.setAuditioning (auditioning); }
    // Both vectors are moved on to the grid check; the view keeps no copy.
    void setOnsets (std::vector<float> positions, std::vector<float> strengths) { gridCheck.setOnsets (std::move (positions), std::move (strengths)); }
    [[nodiscard]] int getGridFirstBar() const noexcept { return gridCheck.getFirstBar(); }
    [[nodiscard]] int getGridBarsVisible() const noexcept { return gridCheck.getBarsShown(); }
    [[nodiscard]] int onsetCount() const { return static_cast<int> (gridCheck.getOnsetPositions().size()); }
    [[nodiscard]] const juce::String& getTempoSummary() const noexcept { return tempoSummary; }

    // Roles step.
    void setTracks (std::vector<KesRoleCheckList::Track> tracks);
    void setMixControlsAvailable (bool available);
    // Reports what playback does. It changes the button and does not fire onPlayAllToggled.
    void setPlayAllPlaying (bool playing);
    void setClickOn (bool on);
    [[nodiscard]] bool isPlayAllPlaying() const noexcept { return playAllPlaying; }
    [[nodiscard]] bool isClickOn() const noexcept { return clickOn; }

    // Target step.
    void setTemplates (juce::StringArray items, juce::String note);
    void setTemplateSeparatorsBefore (const juce::Array<int>& indices) { templates.setSeparatorsBefore (indices); }
    // Sent without notification, so onTemplateChosen stays silent for a choice the owner makes.
    void setTemplateIndex (int index) { templates.setSelectedIndex (index, juce::dontSendNotification); }
    // A target below the minimum is raised to it, so read getTargetBars afterwards if the exact
    // value matters.
    void setTargetBars (int target, int source);
    // A plan without sections hides the plan card.
    void setTemplatePlan (KesPlanStrip::Plan plan);
    void setWorkOrder (juce::String text);
    [[nodiscard]] int getTargetBars() const noexcept { return targetBars; }
    [[nodiscard]] const juce::String& getTargetNote() const noexcept { return targetNote; }
    [[nodiscard]] bool isPlanShown() const noexcept { return planShown; }

    // Drop step.
    void setRecentFolders (std::vector<KesRecentFolders::Entry> entries);
    void setExampleTiles (std::vector<KesExampleTiles::Tile> tiles);

    // Layout queries.
    [[nodiscard]] int getTrackListOverflow() const;
    [[nodiscard]] bool hasTrackListScrollBar() const;
    // Free pixels right of the current step's content and, in the next query, between that content
    // and the footer. Both stop at 0 when the content runs over.
    [[nodiscard]] int getSpareRight() const;
    [[nodiscard]] int getSpareBelow() const;
    [[nodiscard]] int getShownRecentCount() const;
    [[nodiscard]] int getShownExampleCount() const;
    [[nodiscard]] int getDropZoneWidth() const { return dropZone.getWidth(); }
    [[nodiscard]] int getDropZoneHeight() const { return dropZone.getHeight(); }
    // A hidden child keeps its last bounds, so visibility is tested first and a hidden column
    // counts as 0. The next two queries do the same.
    [[nodiscard]] int getExampleColumnHeight() const { return exampleTiles.isVisible() ? exampleTiles.getHeight() : 0; }
    [[nodiscard]] int getExampleColumnRight() const { return exampleTiles.isVisible() ? exampleTiles.getRight() : 0; }
    [[nodiscard]] juce::Rectangle<int> getRecentBounds() const { return recentFolders.isVisible() ? recentFolders.getBounds() : juce::Rectangle<int>(); }
    [[nodiscard]] bool isExampleBusy() const { return exampleTiles.isBusy(); }
    // The area the current step really fills, while getBodyBounds gives the area it was offered.
    // Content can be taller than the body, because several children have a minimum height.
    [[nodiscard]] juce::Rectangle<int> getContentBounds() const noexcept { return content; }
    [[nodiscard]] juce::Rectangle<int> getBodyBounds() const noexcept { return body; }

    // The children, for tests and the window.
    [[nodiscard]] KesStepDots& stepBar() noexcept { return steps; }
    [[nodiscard]] KesStepDots& loadDots() noexcept { return loadProgress; }
    [[nodiscard]] KesButton& correctionButton() noexcept { return notStems; }
    [[nodiscard]] KesButton& backButton() noexcept { return back; }
    [[nodiscard]] KesButton& nextButton() noexcept { return next; }
    [[nodiscard]] KesButton& playAllButton() noexcept { return playAll; }
    [[nodiscard]] KesIconButton& metronomeButton() noexcept { return metronome; }
    [[nodiscard]] KesIconButton& helpButton() noexcept { return help; }
    [[nodiscard]] KesButton& cancelButton() noexcept { return cancelImport; }
    [[nodiscard]] KesDropZone& getDropZone() noexcept { return dropZone; }
    [[nodiscard]] KesRecentFolders& getRecentFolders() noexcept { return recentFolders; }
    [[nodiscard]] KesExampleTiles& getExampleTiles() noexcept { return exampleTiles; }
    [[nodiscard]] KesSectionEditor& getSectionEditor() noexcept { return sectionEditor; }
    [[nodiscard]] KesGridCheck& getGridCheck() noexcept { return gridCheck; }
    [[nodiscard]] KesDragNumber& getTempoField() noexcept { return tempoField; }
    [[nodiscard]] KesRoleCheckList& getRoleList() noexcept { return roleList; }
    [[nodiscard]] juce::Viewport& getRoleViewport() noexcept { return roleViewport; }
    [[nodiscard]] KesDropdown& getTemplates() noexcept { return templates; }
    [[nodiscard]] KesPlanStrip& getPlanStrip() noexcept { return planStrip; }
    [[nodiscard]] KesPlanList& getPlanList() noexcept { return planList; }
    [[nodiscard]] juce::Viewport& getPlanViewport() noexcept { return planViewport; }
    [[nodiscard]] KesStepper& getTargetStepper() noexcept { return targetStepper; }

    // Handles the space bar without modifiers and leaves other keys unhandled.
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void wireChildren();
    void rebuildStepBar();
    void applyStep();
    /** The tooltips and the drop zone's texts, translated now. */
    void applyTexts();
    // Sets visibility and the cancel button's look, but places nothing. When a change affects
    // heights, a layout has to follow.
    void showOnly (int s);
    // Updates the correction button for the current path and count, then lays out and repaints.
    void refreshVerdict();
    void goBack();
    void goNext();
    void relayout();

    // Height of title, note and the gap below them; the step layouts start their first row at this
    // distance from the body's top.
    [[nodiscard]] int headingHeight() const;
    [[nodiscard]] juce::Rectangle<int> bodyArea() const;
    void layoutStepBar (juce::Rectangle<int> bounds);
    // One layout per step, run by resized for the current step. Each fills its own cards and sets
    // content, which the spare-room queries read.
    void layoutStepDrop();
    void layoutStepGrid();
    void layoutStepRoles();
    void layoutStepSections();
    void layoutStepTarget();
    void paintStepDrop (juce::Graphics&);
    void paintStepGrid (juce::Graphics&);
    void paintStepTarget (juce::Graphics&);
    // Draws nothing for an empty rectangle, so a card without area needs no test by the caller.
    static void paintCard (juce::Graphics&, juce::Rectangle<int> card);
    static void paintRubric (juce::Graphics&, const juce::String& caption, juce::Rectangle<int> area);

    // A step id, not a slot.
    int step = 0;
    Path path = Path::undecided;
    // Zero or more; setDroppedCount raises negative values to 0.
    int droppedCount = 0;
    LoadStage loadStage = LoadStage::started;
    bool loadCancellable = false;
    // Outranks the load stage when showOnly picks the cancel button's text.
    bool cancelRequested = false;
    bool playAllPlaying = false;
    bool clickOn = false;
    // True while the last plan had sections. Layout and painting test it before they touch the
    // plan card.
    bool planShown = false;
    bool tempoMeasured = false; // a song's tempo is known; until then the grid step shows no numbers
    juce::String progressLeft, progressRight;
    juce::String tempoSummary, templateNote, workOrder, targetNote;
    // Shown by the stepper from the start, while targetNote stays empty until setTargetBars is
    // first called.
    int targetBars = 128;
    int sourceBars = 216;

    // Layout rectangles computed by resized and read by paint.
    juce::Rectangle<int> stepBarArea, footer, body, content;
    // Emptied at the start of each resized and then filled by the current step's layout, so the
    // cards of other steps have no area left to paint.
    juce::Rectangle<int> verdictCard, progressCard, gridCaption, tempoRow, templateCard, targetCard, workCard, planCard;

    // The same type twice: this one is the clickable bar of assistant steps, the next shows the
    // two stages of a load inside the progress card.
    KesStepDots steps;
    KesStepDots loadProgress;
    KesButton notStems;
    KesButton back;
    KesButton next;
    KesButton playAll;
    KesIconButton metronome;
    KesIconButton help;
    KesButton cancelImport;
    KesDropZone dropZone;
    KesRecentFolders recentFolders;
    KesExampleTiles exampleTiles;
    KesSectionEditor sectionEditor;
    KesGridCheck gridCheck;
    KesDragNumber tempoField;
    KesRoleCheckList roleList; // declared before its viewport, which only shows it
    // Does not own the list. Members are destroyed in reverse order, so the viewport goes before
    // the list it points to.
    juce::Viewport roleViewport;
    KesDropdown templates;
    KesPlanStrip planStrip;
    // Must also stay above the viewport that shows it, for the same reason as the role list.
    KesPlanList planList;
    juce::Viewport planViewport;
    KesStepper targetStepper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesAssistantView)
};
