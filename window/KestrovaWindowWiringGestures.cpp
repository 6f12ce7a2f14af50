// The transition gestures of the arrange screen's side panel reach the window here.
#include "window/KestrovaWindow.h"

#include "window/KesUserLog.h"

using KesUserLog::logUser;
using KesUserLog::onOff;

// The handlers for the panel's general gesture settings share one order: log, hand the value to
// its choose function, then schedule the session save. Scheduling last means that the state holds
// the new value whenever the save is carried out.
void KestrovaWindow::wireGestureCallbacks()
{
    auto& arrange = mainView->arrangeView();

    arrange.onGestureRollChanged = [this] (bool on)
    {
        logUser ("gesture roll changed | " + onOff (on));
        chooseGestureRoll (on);
        scheduleSessionStateSave();
    };
    arrange.onReverseSwellChanged = [this] (bool on)
    {
        logUser ("reverse swell changed | " + onOff (on));
        chooseReverseSwell (on);
        scheduleSessionStateSave();
    };
    // The source arrives as a number and is logged as it came, so the log shows the control's
    // choice and not a name for it.
    arrange.onReverseSwellCutFromChanged = [this] (int choice)
    {
        logUser ("reverse swell source changed | " + juce::String (choice));
        chooseReverseSwellCutFrom (choice);
        scheduleSessionStateSave();
    };
    arrange.onGestureRollPiecesChanged = [this] (int pieces)
    {
        logUser ("gesture roll pieces changed | " + juce::String (pieces));
        chooseGestureRollPieces (pieces);
        scheduleSessionStateSave();
    };
    arrange.onGestureSweepChanged = [this] (bool on)
    {
        logUser ("gesture sweep changed | " + onOff (on));
        chooseGestureSweep (on);
        scheduleSessionStateSave();
    };
    // This choice is kept apart from the reverse swell's source above; each has its own choose
    // function, and changing one does not call the other's.
    arrange.onGestureCutFromChanged = [this] (int choice)
    {
        logUser ("gesture cut from changed | " + juce::String (choice));
        chooseGestureCutFrom (choice);
        scheduleSessionStateSave();
    };
    arrange.onGestureStrengthChanged = [this] (int value)
    {
        logUser ("gesture strength changed | " + juce::String (value));
        chooseGestureStrength (value);
        scheduleSessionStateSave();
    };
    // The two row edits write their user line once the change is made, since it names the override key.
    arrange.onEffectToggled = [this] (int row, const juce::String& kind, const juce::String&, bool on)
    { toggleGestureOnRow (row, kind, on); };
    // Passes on the row, the bar of the drop and both sweep values unchanged. Like the effect
    // switch above, it schedules no save here, so anything that has to follow the edit belongs in
    // the function it calls.
    arrange.onSweepEdited = [this] (int row, int dropBar, double peak, double depth)
    { editSweepOnRow (row, dropBar, peak, depth); };
}
