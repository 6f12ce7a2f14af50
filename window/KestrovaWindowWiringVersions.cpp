// The build options of both screens, the dice tile, the version bar and the findings reach the
// window here. Each handler writes its user line first, then acts.
#include "window/KestrovaWindow.h"

#include "pipeline/KesProposal.h"
#include "window/KesUserLog.h"

using KesUserLog::logUser;
using KesUserLog::onOff;

// Most handlers log, call the choose function that takes the new value and then schedule the
// session save, in that order, so that the stored state includes the change. The template and
// target handlers are shared by both screens.
void KestrovaWindow::wireVersionCallbacks()
{
    auto& arrange = mainView->arrangeView();

    arrange.onTryLengths = [this]
    {
        logUser ("more versions: variable lengths");
        auto& view = mainView->arrangeView();
        view.expandSide();
        // If variable lengths are already on, the button just opens the side panel; choosing them
        // again would start the same work without a change. Otherwise the view's switch is set as
        // well, because the choice did not come from that switch.
        if (! variableLengths)
        {
            view.setVariableLengths (true);
            chooseVariableLengths (true);
            scheduleSessionStateSave();
        }
    };
    arrange.onSimilar = [this]
    {
        // The seed is logged before rolling, so the line names the one this roll starts from even
        // if rolling moves nextDiceSeed on.
        logUser ("new version similar | seed " + juce::String (static_cast<juce::int64> (nextDiceSeed)));
        rollSimilarVersion (64);
        scheduleSessionStateSave();
    };
    arrange.onWild = [this]
    {
        logUser ("new version wild | seed " + juce::String (static_cast<juce::int64> (nextDiceSeed)));
        rollWildVersion (64);
        scheduleSessionStateSave();
    };
    // Hands over the card without a user line or a scheduled save of its own.
    arrange.onDeleteVersion = [this] (int card)
    { deleteVersion (card); };
    arrange.onStartOver = [this]
    {
        logUser ("start over");
        buildVariations();
        scheduleSessionStateSave();
    };
    arrange.onUndoRequested = [this]() -> bool
    {
        // Written before the window check, so the log also shows an undo that was then declined.
        // The returned value tells the caller whether anything was restored; without a frame the
        // check is skipped.
        logUser ("undo: previous cards");
        // Undo answers only the window the user is working in.
        if (frame != nullptr && ! frame->isActiveWindow())
            return false;
        return restorePreviousShelf();
    };
    // Both screens offer the template and the target length, and choose them alike.
    const auto templateChosen = [this] (int index)
    {
        logUser ("template chosen | " + juce::String (index));
        // Set before the template is chosen, so that chooseTemplate and whatever it starts can
        // already see that the user picked it. Other ways to a template do not pass through this
        // handler.
        templateChosenByHand = true;
        chooseTemplate (index);
        scheduleSessionStateSave();
    };
    const auto targetBarsChanged = [this] (int bars)
    {
        logUser ("target bars changed | " + juce::String (bars));
        chooseTarget (bars);
        scheduleSessionStateSave();
    };
    // Each screen holds its own copy of the handler, but both copies act on the same window, so a
    // choice on either screen has the same effect.
    arrange.onTemplateChosen = templateChosen;
    arrange.onTargetBarsChanged = targetBarsChanged;
    auto& assistant = mainView->assistantView();
    assistant.onTemplateChosen = templateChosen;
    assistant.onTargetBarsChanged = targetBarsChanged;
    arrange.onBreakdownDepthChanged = [this] (int index)
    {
        logUser ("breakdown depth changed | " + juce::String (index));
        chooseBreakdownDepth (index);
        scheduleSessionStateSave();
    };
    arrange.onSectionThinningChanged = [this] (int level)
    {
        // Logs the level's word and not its number; the number itself goes to
        // chooseSectionThinning.
        logUser ("section thinning changed | " + KesProposal::sectionThinningWord (level));
        chooseSectionThinning (level);
        scheduleSessionStateSave();
    };
    arrange.onMayMoveChanged = [this] (bool on)
    {
        logUser ("may move changed | " + onOff (on));
        chooseMayMove (on);
        scheduleSessionStateSave();
    };
    arrange.onAnnounceChanged = [this] (bool on)
    {
        logUser ("announce changes changed | " + onOff (on));
        chooseAnnounce (on);
        scheduleSessionStateSave();
    };
    arrange.onVariableLengthsChanged = [this] (bool on)
    {
        logUser ("variable lengths changed | " + onOff (on));
        chooseVariableLengths (on);
        scheduleSessionStateSave();
    };
    arrange.onRebuildChanged = [this] (int mode)
    {
        // Any mode other than 0 is logged as "rebuild", while chooseRebuild receives the number
        // itself.
        logUser ("rebuild changed | " + juce::String (mode != 0 ? "rebuild" : "fix problems"));
        chooseRebuild (mode);
        scheduleSessionStateSave();
    };
    arrange.onFillsBeforeDropsChanged = [this] (bool on)
    {
        logUser ("fills before drops changed | " + onOff (on));
        chooseFillsBeforeDrops (on);
        scheduleSessionStateSave();
    };
    arrange.onAllTransitionFxChanged = [this] (bool on)
    {
        logUser ("all transition fx | " + onOff (on));
        chooseAllTransitionFx (on);
        scheduleSessionStateSave();
    };
    arrange.onVersionChosen = [this] (int card)
    {
        logUser ("version chosen | " + juce::String (card));
        // The notice belongs to the version shown until now, so both the window's record and the
        // view's text are emptied before the next card appears. Clearing them after showVersion
        // could wipe a notice that the new version brings.
        clearSectionNotice();
        mainView->arrangeView().setSectionNotice ({}, {});
        showVersion (card);
        scheduleSessionStateSave();
    };
    arrange.onShowNewestVersion = [this]
    {
        logUser ("show newest version");
        // The size itself is the card number, not the size less one: with three versions on the
        // shelf, card 3 is shown. An empty shelf leaves the screen as it is.
        if (! shelfState.versions.empty())
            showVersion (static_cast<int> (shelfState.versions.size()));
    };
    // The three finding handlers write their line and change nothing in the window, which is why
    // they capture nothing.
    arrange.onFindingChosen = [] (int finding)
    { logUser ("finding chosen | " + juce::String (finding)); };
    arrange.onFindingSetAside = [] (int finding)
    { logUser ("finding set aside | " + juce::String (finding)); };
    arrange.onFindingReopened = [] (int finding)
    { logUser ("finding reopened | " + juce::String (finding)); };
}
