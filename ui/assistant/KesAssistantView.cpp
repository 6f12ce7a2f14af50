/*
 * Moves the import assistant along a path of steps and keeps its children in line with the state
 * the owner sets. User actions reach the handlers set in wireChildren, which change the step, pass
 * the action to an owner callback, or do both. A step change ends in applyStep, which updates the
 * step bar and buttons, has showOnly pick the visible children, lays out and then reports the
 * step. Visibility is settled before the layout, because layout and painting ask children whether
 * they are visible. Steps are fixed ids from 0 to 4, while a slot is a step's position within the
 * current path.
 */
#include "ui/assistant/KesAssistantView.h"

#include <cmath>

namespace
{
// Whole hundredths keep two decimals exact: the range runs from 40.00 to 300.00 BPM and the field
// starts at 12500, which is 125.00.
constexpr int kTempoMin = 4000; // hundredths of BPM
constexpr int kTempoMax = 30000;
constexpr int kTempoDefault = 12500;
// A plain drag moves 100 hundredths, one whole BPM, and Shift makes that 10, a tenth. The tempo
// field's tooltip in applyTexts names both sizes, so text and values have to change together.
constexpr int kTempoDragPlain = 100;
constexpr int kTempoDragShift = 10;
constexpr int kStepBarUndecidedState = 3; // an entry the step bar leaves alone
} // namespace

// Ends with the view on step 0 of the undecided path. No owner callback can be set yet, so the
// applyStep call at the end reports to nobody; an owner that needs the starting step asks getStep.
KesAssistantView::KesAssistantView()
    : notStems (TRANS ("Not stems?"), KesButton::Tier::Ghost)
    , back (TRANS ("Back"), KesButton::Tier::Secondary)
    , next (TRANS ("Next"), KesButton::Tier::Primary)
    , playAll (TRANS ("Play all"), KesButton::Tier::Secondary)
    , metronome (TRANS ("Metronome click"), KesIconButton::Icon::Metronome, KesIconButton::Shape::Rounded, KesIconButton::Tone::Dark)
    , help (TRANS ("Help"), KesIconButton::Icon::Help, KesIconButton::Shape::Rounded, KesIconButton::Tone::Dark)
    , cancelImport (TRANS ("Cancel import"), KesButton::Tier::Ghost)
    , dropZone (TRANS ("Drop loops, stems or a track here"), TRANS ("or click to choose a folder"))
    , tempoField (TRANS ("BPM"))
    , templates (juce::StringArray{ TRANS ("Club, long intro"), TRANS ("Radio edit"), TRANS ("Festival") })
{
    steps.setNumbered (true);
    steps.setHoverTiles (true);
    loadProgress.setSearchlightEnabled (true);
    notStems.setCompact (true);
    // Without keyboard focus these buttons do not become the target of key presses, so a click on
    // them leaves the space bar to keyPressed.
    back.setWantsKeyboardFocus (false);
    next.setWantsKeyboardFocus (false);
    playAll.setCompact (true);
    playAll.setLeading (KesButton::Leading::Play);
    cancelImport.setCompact (true);
    cancelImport.setWantsKeyboardFocus (false);

    tempoField.setDecimals (2);
    tempoField.setRange (kTempoMin, kTempoMax, 1);
    tempoField.setDragSteps (kTempoDragPlain, kTempoDragShift);
    // A starting value the user does not see: showOnly keeps the field hidden until setTempo
    // brings a tempo above zero.
    tempoField.setValue (kTempoDefault, juce::dontSendNotification);

    // False leaves ownership with this view. The list is a member, so a viewport that deleted it
    // would free it twice.
    roleViewport.setViewedComponent (&roleList, false);
    roleViewport.setScrollBarsShown (true, false);
    planViewport.setViewedComponent (&planList, false);
    planViewport.setScrollBarsShown (true, false);
    targetStepper.setValueText (KesAssistant::barsText (targetBars));
    applyTexts();

    addAndMakeVisible (steps);
    addAndMakeVisible (loadProgress);
    // Added hidden, because whether it shows depends on state that showOnly and refreshVerdict
    // check. The later children added this way wait for their data or their step in the same
    // manner.
    addChildComponent (notStems);
    addAndMakeVisible (back);
    addAndMakeVisible (next);
    addAndMakeVisible (playAll);
    addAndMakeVisible (metronome);
    addAndMakeVisible (help);
    addAndMakeVisible (cancelImport);
    addAndMakeVisible (dropZone);
    addChildComponent (recentFolders);
    addChildComponent (exampleTiles);
    addChildComponent (sectionEditor);
    addAndMakeVisible (gridCheck);
    addAndMakeVisible (tempoField);
    addAndMakeVisible (roleViewport);
    addAndMakeVisible (templates);
    addAndMakeVisible (planStrip);
    addAndMakeVisible (planViewport);
    addAndMakeVisible (targetStepper);

    // The view itself must be able to hold the focus, or keyPressed would not see the space bar.
    setWantsKeyboardFocus (true);
    wireChildren();
    // The load dots and the step bar get their entries before applyStep lays out, since the layout
    // asks both for their preferred height.
    setLoadStage (LoadStage::started);
    rebuildStepBar();
    applyStep();
    refreshVerdict();
}

KesAssistantView::~KesAssistantView() = default;

// The handlers capture this; the children are members, so they do not outlive the view. Owner
// callbacks are tested when the event arrives, not here, so the owner can set or replace them at
// any time after construction.
void KesAssistantView::wireChildren()
{
    // The bar reports a slot, which has to be turned into a step id through the path's list. The
    // range check drops the extra "?" entry of the undecided path, whose slot lies one past the
    // end of that list.
    steps.onStepClicked = [this] (int slot)
    {
        const auto list = KesAssistant::stepsOfPath (path);
        if (slot >= 0 && slot < static_cast<int> (list.size()))
            setStep (list[static_cast<size_t> (slot)]);
    };
    steps.onTrailingClicked = [this]
    {
        if (onSkip)
            onSkip();
    };
    notStems.onClick = [this]
    {
        if (onPathCorrected)
            onPathCorrected();
    };
    back.onClick = [this]
    { goBack(); };
    next.onClick = [this]
    { goNext(); };
    // Passes on the state the user wants and leaves playAllPlaying alone. The button changes when
    // the owner confirms with setPlayAllPlaying, so it does not show playback that failed to
    // start.
    playAll.onClick = [this]
    {
        if (onPlayAllToggled)
            onPlayAllToggled (! playAllPlaying);
    };
    // Works like playAll: clickOn follows in setClickOn, not here.
    metronome.onClick = [this]
    {
        if (onClickToggled)
            onClickToggled (! clickOn);
    };
    help.onClick = [this]
    {
        if (onHelp)
            onHelp();
    };
    cancelImport.onClick = [this]
    {
        if (onCancelLoad)
            onCancelLoad();
    };
    dropZone.onClicked = [this]
    {
        if (onChooseFiles)
            onChooseFiles();
    };
    dropZone.onFilesDropped = [this] (const juce::StringArray& paths)
    {
        if (onFilesDropped)
            onFilesDropped (paths);
    };
    recentFolders.onFolderChosen = [this] (int row)
    {
        if (onRecentFolderChosen)
            onRecentFolderChosen (row);
    };
    recentFolders.onFolderForgotten = [this] (int row)
    {
        if (onRecentFolderForgotten)
            onRecentFolderForgotten (row);
    };
    exampleTiles.onExampleChosen = [this] (int tile)
    {
        if (onExampleChosen)
            onExampleChosen (tile);
    };
    exampleTiles.onCancelDownload = [this] (int tile)
    {
        if (onExampleCancelled)
            onExampleCancelled (tile);
    };
    sectionEditor.onSaveAsTemplate = [this]
    {
        if (onSaveSectionsAsTemplate)
            onSaveSectionsAsTemplate();
    };
    sectionEditor.onPlayToggled = [this] (bool p)
    {
        if (onSectionsPlayToggled)
            onSectionsPlayToggled (p);
    };
    sectionEditor.onSeekToBar = [this] (double bar)
    {
        if (onSectionsSeek)
            onSectionsSeek (bar);
    };
    sectionEditor.onGridConfirmed = [this] (bool c)
    {
        if (onGridConfirmed)
            onGridConfirmed (c);
    };
    sectionEditor.onCheckGrid = [this]
    { setStep (1); };
    // Accepting the grid asks for the next id, not the next slot. With step 1 showing that is 2,
    // and setStep turns it into the nearest step of the path if the path does not contain it.
    gridCheck.onGridAccepted = [this]
    { setStep (step + 1); };
    gridCheck.onDownbeatChosen = [this] (int beat)
    {
        if (onDownbeatChosen)
            onDownbeatChosen (beat);
    };
    gridCheck.onListenToggled = [this] (bool listen)
    {
        if (onListenToggled)
            onListenToggled (listen);
    };
    // Dividing by 100.0 keeps the fraction: 12850 becomes 128.5, where an integer division would
    // give 128.
    tempoField.onValueChange = [this] (int hundredths)
    {
        if (onTempoChanged)
            onTempoChanged (hundredths / 100.0);
    };
    roleList.onRoleChanged = [this] (int track, Role role)
    {
        repaint(); // the role note may change
        if (onRoleChanged)
            onRoleChanged (track, role);
    };
    roleList.onMuteChanged = [this] (int track, bool muted)
    {
        if (onMuteChanged)
            onMuteChanged (track, muted);
    };
    roleList.onSoloClicked = [this] (int track)
    {
        if (onSoloClicked)
            onSoloClicked (track);
    };
    templates.onChange = [this] (int index)
    {
        if (onTemplateChosen)
            onTemplateChosen (index);
    };
    // The setter runs first and clamps to the minimum, so the owner is told the value in force and
    // not the one asked for.
    targetStepper.onLess = [this]
    {
        setTargetBars (targetBars - KesAssistant::kTargetStepBars, sourceBars);
        if (onTargetBarsChanged)
            onTargetBarsChanged (targetBars);
    };
    // There is no upper limit here; setTargetBars bounds the length from below only.
    targetStepper.onMore = [this]
    {
        setTargetBars (targetBars + KesAssistant::kTargetStepBars, sourceBars);
        if (onTargetBarsChanged)
            onTargetBarsChanged (targetBars);
    };
}

// Translated anew on each call, so applyTexts can hand the drop zone the same four ways in another
// language.
std::vector<KesDropZone::WayLine> KesAssistantView::importWays()
{
    return { { KesWay::fullMix, TRANS ("One full mix"), TRANS ("structure, saved as a template") },
             { KesWay::loops, TRANS ("Loops, same length"), TRANS ("a full arrangement") },
             { KesWay::session, TRANS ("Loopcloud session"), TRANS ("a full arrangement") },
             { KesWay::stems, TRANS ("Stems of a track"), TRANS ("arrangement variants") } };
}

juce::String KesAssistantView::importWaysHint()
{
    return TRANS ("Drop them here, or choose a folder or session");
}

juce::String KesAssistantView::headingOf (int s) const
{
    return KesAssistant::headingOf (path, s);
}

juce::String KesAssistantView::headingNoteOf (int s) const
{
    return KesAssistant::noteOf (s, roleCheckNote());
}

// Counts from the role list on each call and stores nothing. A repaint is therefore enough to
// bring the heading note up to date after a role change.
juce::String KesAssistantView::roleCheckNote() const
{
    return KesAssistant::roleNote (static_cast<int> (roleList.getTracks().size()), roleList.countUnsureRoles(), roleList.firstUnsureName());
}

// Sets the stored texts again. The heading and the verdict are fetched while painting, so the
// repaint at the end of refreshVerdict covers them, and the layout in the same call takes up
// button widths that changed with the language.
void KesAssistantView::relabel()
{
    gridCheck.relabel();
    applyTexts();
    back.setButtonText (TRANS ("Back"));
    playAll.setButtonText (playAllPlaying ? TRANS ("Stop") : TRANS ("Play all"));
    // The step bar, the step's own button and the import's state texts, in the language now in force.
    rebuildStepBar();
    next.setButtonText (KesAssistant::nextText (path, step));
    // Called here for the cancel button's text, which showOnly picks from the load state.
    showOnly (step);
    refreshVerdict();
}

void KesAssistantView::applyTexts()
{
    notStems.setTooltip (TRANS ("Say that this folder holds one finished mix, not stems"));
    back.setTooltip (TRANS ("Go back to the step before this one"));
    next.setTooltip (TRANS ("Accept this step and go on to the next"));
    playAll.setTooltip (TRANS ("Play every track together, as they were loaded"));
    metronome.setTooltip (TRANS ("A click on the detected grid while playing"));
    help.setTooltip (TRANS ("What this step does, and how to name your stems"));
    cancelImport.setTooltip (TRANS ("Stop reading files and keep the song that is loaded"));
    dropZone.setWays (importWays(), importWaysHint());
    tempoField.setTooltip (TRANS ("Drag to correct the tempo in whole BPM, with Shift in steps of 0.1. Double-click to type it, Alt-click to go back to the measured tempo"));
}

// Keeps the user as near as possible to the present step when the path changes. Unlike setStep it
// goes through applyStep even if the step number stays the same, because the slot, the Next button
// and the heading depend on the path too. onStepChanged therefore fires on each real path change.
void KesAssistantView::setPath (Path newPath)
{
    if (newPath == path)
        return;
    path = newPath;
    const int nearest = KesAssistant::nearestStep (path, step);
    // Still uses the old step for the current slot; applyStep sets the right one below, once the
    // new entries are in the bar.
    rebuildStepBar();
    step = nearest;
    applyStep();
    refreshVerdict();
}

// Takes any number and settles on a step the path contains. Asking for the current step does
// nothing once the view has a size; before that it is applied again and reported again.
void KesAssistantView::setStep (int wanted)
{
    const int nearest = KesAssistant::nearestStep (path, wanted);
    if (nearest == step && ! getLocalBounds().isEmpty())
        return;
    step = nearest;
    applyStep();
}

// Builds one entry per step of the path, in path order, so that an entry's index equals its slot.
// It has to run again when the path or the language changes.
void KesAssistantView::rebuildStepBar()
{
    std::vector<KesStepDots::Step> entries;
    for (const int s : KesAssistant::stepsOfPath (path))
        entries.push_back ({ headingOf (s), KesAssistant::stepLabelOf (s), 0 });
    // Stands for the steps that are not known yet. It must stay last, so that the real steps keep
    // their slots.
    if (path == Path::undecided)
        entries.push_back ({ "?", TRANS ("next steps - depends on what you drop"), kStepBarUndecidedState });
    steps.setSteps (entries);
    steps.setCurrentStep (slotOfStep (step));
    // An empty text on the one-mix path, where no offer to skip the stem questions is made.
    steps.setTrailingStop (path == Path::oneMix ? juce::String() : TRANS ("Skip, I know my stems"));
}

// Brings the whole view in line with step and path. showOnly comes before relayout because the
// drop step's layout reserves room for the correction and cancel buttons only if they are visible,
// and may hide tiles or folders that do not fit.
void KesAssistantView::applyStep()
{
    const int slot = slotOfStep (step);
    steps.setCurrentStep (slot);
    back.setEnabled (slot > 0);
    next.setVisible (KesAssistant::nextShown (path, step));
    next.setButtonText (KesAssistant::nextText (path, step));
    showOnly (step);
    relayout();
    // Reported last, so a handler that queries the view finds the new step already laid out.
    if (onStepChanged)
        onStepChanged (step);
}

// Shows the children of step s and hides those of the others. Some need more than the right step:
// a list needs entries, the tempo field a measured tempo, the plan its sections. It also sets the
// cancel button's text and enabled state, so load state changes come through here as well.
void KesAssistantView::showOnly (int s)
{
    dropZone.setVisible (s == 0);
    loadProgress.setVisible (s == 0);
    recentFolders.setVisible (s == 0 && ! recentFolders.getEntries().empty());
    exampleTiles.setVisible (s == 0 && ! exampleTiles.getTiles().empty());
    notStems.setVisible (s == 0 && canCorrectPath());
    cancelImport.setVisible (s == 0 && loadCancellable);
    gridCheck.setVisible (s == 1);
    tempoField.setVisible (s == 1 && tempoMeasured);
    roleViewport.setVisible (s == 2);
    playAll.setVisible (s == 2);
    metronome.setVisible (s == 2);
    sectionEditor.setVisible (s == 3);
    templates.setVisible (s == 4);
    targetStepper.setVisible (s == 4);
    planStrip.setVisible (s == 4 && planShown);
    planViewport.setVisible (s == 4 && planShown);

    // A pending cancel request wins over the stage, so the button keeps saying "Cancelling" even
    // if the load moves on meanwhile.
    if (cancelRequested)
    {
        cancelImport.setButtonText (TRANS ("Cancelling"));
        cancelImport.setEnabled (false);
    }
    else if (static_cast<int> (loadStage) > 1)
    {
        // Reached for stages whose numeric value is above 1, so the order of the LoadStage
        // enumerators decides when the cancel button goes dead.
        cancelImport.setButtonText (TRANS ("Finishing analysis"));
        cancelImport.setEnabled (false);
    }
    else
    {
        cancelImport.setButtonText (TRANS ("Cancel import"));
        cancelImport.setEnabled (true);
    }
}

// Run after a change of path, dropped count or language. The label is set before the layout,
// because the button's width is measured from it.
void KesAssistantView::refreshVerdict()
{
    notStems.setButtonText (correctionLabel());
    notStems.setVisible (step == 0 && canCorrectPath());
    relayout();
}

// Calls resized directly, since JUCE does so by itself only when the size changes, and here the
// content has changed within the same bounds.
void KesAssistantView::relayout()
{
    resized();
    repaint();
}

// Walks by slot, not by id, because a path may leave out ids. Slot 0 has nothing before it.
void KesAssistantView::goBack()
{
    const int slot = slotOfStep (step);
    if (slot <= 0)
        return;
    setStep (KesAssistant::stepsOfPath (path)[static_cast<size_t> (slot - 1)]);
}

// Goes one slot forward while there is one. On the last step the press builds on the stems path if
// onBuild is set, and leads to the first step on the undecided path; otherwise it does nothing.
void KesAssistantView::goNext()
{
    const auto list = KesAssistant::stepsOfPath (path);
    const int slot = slotOfStep (step);
    if (slot + 1 < static_cast<int> (list.size()))
    {
        setStep (list[static_cast<size_t> (slot + 1)]);
        return;
    }
    if (path == Path::stems && onBuild)
        onBuild();
    // Nothing dropped yet: there is nothing to build, so the press leads back to where files go in.
    else if (path == Path::undecided)
        setStep (list.front());
}

// Negative counts become 0. The count feeds the verdict texts and the test for the correction
// button, hence the full refresh.
void KesAssistantView::setDroppedCount (int n)
{
    const int count = std::max (n, 0);
    if (count == droppedCount)
        return;
    droppedCount = count;
    refreshVerdict();
}

void KesAssistantView::setLoadCancellable (bool cancellable)
{
    loadCancellable = cancellable;
    // A new cancellable load starts without an old cancel request. Passing false leaves the
    // request standing, so the button can go on saying "Cancelling".
    if (cancellable)
        cancelRequested = false;
    showOnly (step);
    // The progress card is taller by the cancel button's row while that button shows, so the drop
    // step has to be laid out again.
    resized();
    repaint (progressCard);
}

void KesAssistantView::setLoadCancelRequested (bool requested)
{
    if (requested == cancelRequested)
        return;
    cancelRequested = requested;
    showOnly (step);
    resized();
}

void KesAssistantView::setLoadStage (LoadStage stage)
{
    loadStage = stage;
    const auto dots = KesAssistant::loadDotsFor (stage);
    loadProgress.setSteps ({ { TRANS ("Read files"), {}, dots.readFiles }, { TRANS ("Analyse"), {}, dots.analyse } });
    // Such a stage has no fraction to show, so -1.0 replaces the one setLoadProgress left behind.
    if (dots.indeterminate)
        loadProgress.setProgress (-1.0);
    showOnly (step);
}

void KesAssistantView::setLoadProgress (juce::String left, juce::String right, double fraction)
{
    progressLeft = std::move (left);
    progressRight = std::move (right);
    loadProgress.setProgress (fraction);
    // Only the card's texts changed. On other steps progressCard is empty and nothing is redrawn.
    repaint (progressCard);
}

// A bpm of 0 or less means no tempo is known and hides the field and its caption. Call this before
// setDownbeatOffset, because the offset is put back to 0 here.
void KesAssistantView::setTempo (double bpm, double sureWithin, int bars, bool downbeatGuessed, bool asDefault)
{
    // Rounds instead of cutting off: 127.996 gives 12800 and shows as 128.00, where a plain cast
    // would give 127.99.
    const int hundredths = static_cast<int> (std::lround (bpm * 100.0));
    tempoMeasured = bpm > 0.0;
    tempoField.setVisible (step == 1 && tempoMeasured);
    tempoField.setValue (hundredths, juce::dontSendNotification);
    // The default is the tempo that Alt-click goes back to, so pass asDefault for a measured tempo
    // and not for one the user has corrected.
    if (asDefault)
        tempoField.setDefaultValue (hundredths);
    gridCheck.setTempo (bpm, sureWithin);
    gridCheck.setDownbeatIsGuessed (downbeatGuessed);
    gridCheck.setDownbeatOffset (0);
    tempoSummary = KesAssistant::tempoSummary (sureWithin, bars, downbeatGuessed);
    repaint();
}

void KesAssistantView::setTracks (std::vector<KesRoleCheckList::Track> tracks)
{
    roleList.setTracks (std::move (tracks));
    relayout();
}

void KesAssistantView::setMixControlsAvailable (bool available)
{
    roleList.setMixControlsAvailable (available);
}

// The new text and icon can change the button's width, and the metronome button sits to its right,
// so both are placed again.
void KesAssistantView::setPlayAllPlaying (bool playing)
{
    if (playing == playAllPlaying)
        return;
    playAllPlaying = playing;
    playAll.setButtonText (playing ? TRANS ("Stop") : TRANS ("Play all"));
    playAll.setLeading (playing ? KesButton::Leading::Stop : KesButton::Leading::Play);
    relayout();
}

void KesAssistantView::setClickOn (bool on)
{
    if (on == clickOn)
        return;
    clickOn = on;
    metronome.setTone (on ? KesIconButton::Tone::Accent : KesIconButton::Tone::Dark);
}

void KesAssistantView::setTemplates (juce::StringArray items, juce::String note)
{
    templates.setItems (items);
    templateNote = std::move (note);
    relayout();
}

// The one place where the target is clamped; the stepper handlers rely on it. At the minimum the
// step down is switched off while the step up stays on.
void KesAssistantView::setTargetBars (int target, int source)
{
    targetBars = std::max (target, KesAssistant::kMinTargetBars);
    sourceBars = source;
    targetStepper.setValueText (KesAssistant::barsText (targetBars));
    targetStepper.setCanStep (targetBars > KesAssistant::kMinTargetBars, true);
    targetNote = KesAssistant::targetNote (sourceBars, targetBars);
    repaint();
}

// A plan without sections hides the plan card and leaves the old content in the hidden children.
void KesAssistantView::setTemplatePlan (KesPlanStrip::Plan plan)
{
    planShown = ! plan.sections.empty();
    if (planShown)
    {
        // The strip gets the plan first, because the next line moves it away.
        planStrip.set (plan);
        planList.setPlan (std::move (plan));
    }
    planStrip.setVisible (step == 4 && planShown);
    planViewport.setVisible (step == 4 && planShown);
    relayout();
}

// The work card's height follows the number of wrapped lines, so new text needs a layout and not
// just a repaint.
void KesAssistantView::setWorkOrder (juce::String text)
{
    workOrder = std::move (text);
    relayout();
}

void KesAssistantView::setRecentFolders (std::vector<KesRecentFolders::Entry> entries)
{
    recentFolders.setEntries (std::move (entries));
    showOnly (step);
    relayout();
}

// While an example is busy, the drop zone and the recent folders are disabled, so no second source
// can be chosen through them.
void KesAssistantView::setExampleTiles (std::vector<KesExampleTiles::Tile> tiles)
{
    exampleTiles.setTiles (std::move (tiles));
    const bool busy = exampleTiles.isBusy();
    dropZone.setEnabled (! busy);
    recentFolders.setEnabled (! busy);
    showOnly (step);
    relayout();
}

// Takes the bare space bar as play and stop on the roles and grid steps. It returns false when the
// step has no such action or the callback is unset, so the key can travel on to the parent.
bool KesAssistantView::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (step == 2 && onPlayAllToggled)
    {
        onPlayAllToggled (! playAllPlaying);
        return true;
    }
    if (step == 1 && onListenToggled)
    {
        onListenToggled (! gridCheck.isAuditioning());
        return true;
    }
    return false;
}
