// The arrange screen's build options, the version bar and the findings reach the window here.
#include "window/KestrovaWindow.h"

#include "window/KesUserLog.h"

using KesUserLog::logUser;
using KesUserLog::onOff;

void KestrovaWindow::wireVersionCallbacks()
{
    auto& arrange = mainView->arrangeView();

    arrange.onStartOver = [this]
    {
        logUser ("start over");
        buildVariations();
        scheduleSessionStateSave();
    };
    arrange.onVersionChosen = [this] (int card)
    {
        logUser ("version chosen | " + juce::String (card));
        showVersion (card);
        scheduleSessionStateSave();
    };
    arrange.onMayMoveChanged = [this] (bool on)
    {
        logUser ("may move changed | " + onOff (on));
        chooseMayMove (on);
        scheduleSessionStateSave();
    };
    arrange.onRebuildChanged = [this] (int mode)
    {
        logUser ("rebuild changed | " + juce::String (mode != 0 ? "rebuild" : "fix problems"));
        chooseRebuild (mode);
        scheduleSessionStateSave();
    };
}
