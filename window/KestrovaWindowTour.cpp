// The guided tour's glue: when it starts, the demo cards it shows on the arrange screen, and when it
// counts as seen (Skip and Done do; a load that cuts it off does not, so it is offered again).
#include "window/KestrovaWindow.h"

#include "ui/KesTourDemo.h"

namespace
{
// The demo's length when nothing has set the song's bars.
constexpr int kDemoBars = 128;
} // namespace

void KestrovaWindow::maybeStartTour()
{
    if (KesTourSeen::shouldStart (settings != nullptr, settings != nullptr && settings->getTourSeen(), isLoadRunningOrLoaded()))
        startTour();
}

void KestrovaWindow::startTour()
{
    if (isLoading() || mainView == nullptr)
        return;
    if (tourSeen == nullptr)
        tourSeen = std::make_unique<KesTourSeen> (settings.get());
    tourSeen->started();
    sideCollapsedBeforeTour = mainView->arrangeView().isSideCollapsed();
    KesMainView::TourHooks hooks;
    hooks.showDemo = [safe = juce::WeakReference<KestrovaWindow> (this)] (bool on)
    {
        if (safe != nullptr)
            safe->showTourDemo (on);
    };
    hooks.onFinished = [safe = juce::WeakReference<KestrovaWindow> (this)] (bool completed)
    {
        if (safe != nullptr)
            safe->tourFinished (completed);
    };
    juce::Logger::writeToLog ("Start | tour started");
    mainView->startTour (std::move (hooks));
}

void KestrovaWindow::showTourDemo (bool on)
{
    if (mainView == nullptr)
        return;
    auto& arrange = mainView->arrangeView();
    // Loaded stems keep their own cards.
    if (on)
    {
        if (! songIsLoaded())
        {
            arrange.setLoaded (true);
            arrange.setVersions (KesTourDemo::cards (songBars > 0 ? songBars : kDemoBars));
        }
        return;
    }
    if (! songIsLoaded())
    {
        arrange.setVersions ({});
        arrange.setLoaded (false);
    }
    arrange.setSideCollapsed (sideCollapsedBeforeTour, false);
}

void KestrovaWindow::tourFinished (bool completed)
{
    if (tourSeen == nullptr)
        return;
    const bool cutOff = tourSeen->wasCutOff();
    tourSeen->finished (completed);
    juce::String outcome = " | marked seen";
    if (cutOff)
        outcome = " | cut off by a load, offered again at the next start";
    else if (settings == nullptr)
        outcome = " | not marked seen without settings";
    juce::Logger::writeToLog (juce::String ("Start | tour ended | ") + (completed ? "done" : "skipped") + outcome);
}

void KestrovaWindow::cutTourOffForLoad()
{
    if (tourSeen != nullptr && mainView != nullptr)
        tourSeen->cutOffByLoad (mainView->tourOverlay());
}
