// The arrange screen's stored layout and its exports reach the window here. While it wires the
// layout, the window also gives the screen the layout stored in the settings and logs what it read,
// so that a layout that does not come back can be told from one that was never stored.
#include "window/KestrovaWindow.h"

#include "window/KesUserLog.h"

using KesUserLog::logUser;

namespace
{
// Log wording for the layout's switches.
juce::String yesNo (bool yes)
{
    return yes ? "yes" : "no";
}

// These words go into the settings as well as the log. "role" is compared by name when the sort is
// restored, so changing it here alone would lose the stored choice.
juce::String sortWord (KesTrackSort::Mode mode)
{
    if (mode == KesTrackSort::byRole)
        return "role";
    return mode == KesTrackSort::custom ? "custom" : "name";
}
} // namespace

// Each layout value has two halves: a callback that logs and stores a change, and a restore that
// gives the view the stored value. Without settings the callbacks still log, the restores are
// skipped and the view keeps its own defaults.
void KestrovaWindow::wireLayoutCallbacks()
{
    auto& arrange = mainView->arrangeView();

    arrange.onTrackSortChanged = [this] (KesTrackSort::Mode mode)
    {
        const auto word = sortWord (mode);
        logUser ("track sort changed | " + word);
        if (settings != nullptr)
            settings->setTrackSort (word);
    };
    // Only "role" brings back the sort by role. "name", "custom" and any other stored text start
    // the list by name.
    if (settings != nullptr)
        arrange.setTrackSort (settings->getTrackSort() == "role" ? KesTrackSort::byRole : KesTrackSort::byName);

    arrange.onHeadWidthChanged = [this] (int pixels)
    {
        logUser ("changed track head width to " + juce::String (pixels));
        if (settings != nullptr)
            settings->setTrackHeadWidth (pixels);
    };
    // The width is read back from the view after setting it. If the two logged numbers differ, the
    // stored value arrived and the view settled on another one; if they agree, the setting was
    // taken as it stood.
    if (settings != nullptr)
    {
        const int stored = settings->getTrackHeadWidth();
        arrange.setHeadWidth (stored);
        juce::Logger::writeToLog ("Settings | track head width read as " + juce::String (stored) + " | view now at "
                                  + juce::String (arrange.getHeadWidth()));
    }

    arrange.onSideWidthChanged = [this] (int pixels)
    {
        logUser ("changed side dock width to " + juce::String (pixels));
        if (settings != nullptr)
            settings->setSideDockWidth (pixels);
    };
    // Follows the same steps as the head width, with its own setting, so either width can be
    // restored without the other.
    if (settings != nullptr)
    {
        const int stored = settings->getSideDockWidth();
        arrange.setSideWidth (stored);
        juce::Logger::writeToLog ("Settings | side dock width read as " + juce::String (stored) + " | view now at "
                                  + juce::String (arrange.getSideWidth()));
    }

    arrange.onSideCollapsedChanged = [this] (bool collapsed)
    {
        logUser ("side dock collapsed | " + yesNo (collapsed));
        if (settings != nullptr)
            settings->setSideDockCollapsed (collapsed);
    };
    // Restores two separate settings: the side dock's state, which is logged with the view's
    // answer, and the energy strip's, which is set without a log line.
    if (settings != nullptr)
    {
        const bool stored = settings->getSideDockCollapsed();
        arrange.setSideCollapsed (stored, false);
        juce::Logger::writeToLog ("Settings | side dock collapsed read as " + yesNo (stored) + " | view now " + yesNo (arrange.isSideCollapsed()));
        arrange.energy.setCollapsed (settings->getEnergyStripCollapsed());
    }

    arrange.onEnergyStripCollapsedChanged = [this] (bool collapsed)
    {
        logUser ("measurement strip collapsed | " + yesNo (collapsed));
        if (settings != nullptr)
            settings->setEnergyStripCollapsed (collapsed);
    };
    // The findings strip has its own stored state, independent of the side dock and the energy
    // strip.
    if (settings != nullptr)
        arrange.findingBar.setCollapsed (settings->getFindingsStripCollapsed(), false);

    arrange.onFindingsCollapsedChanged = [this] (bool collapsed)
    {
        logUser ("findings strip collapsed | " + yesNo (collapsed));
        if (settings != nullptr)
            settings->setFindingsStripCollapsed (collapsed);
    };

    // The first bar and zoom are part of the folder's stored state.
    arrange.onAxisChanged = [this]
    {
        // While the window fills the arrange screen, axis changes come from the filling and not
        // from the user. Logging and saving them would record a zoom that nobody chose.
        if (loadState.windowFillsArrange)
            return;
        logUser ("timeline zoom changed");
        scheduleSessionStateSave();
    };
    mainView->onDifferenceShownChanged = [this] (bool shown)
    {
        logUser ("difference shown | " + yesNo (shown));
        // The rows are rebuilt before the save is scheduled, so the screen already follows the
        // switch when the state is due to be stored.
        rebuildArrangeTracks (true);
        scheduleSessionStateSave();
    };

    wireExportCallbacks();
}
