// What the play buttons start: the arrangement, the assistant's play-all, section and grid
// previews, and bar ranges with a stop position that the 30 Hz timer honours. A request made before
// the first mix exists waits as a play wish and runs when the build it waits for is installed.
#include "window/KestrovaWindow.h"

void KestrovaWindow::applyClick (bool on)
{
    userClick = on;
    if (settings != nullptr)
        settings->write ("clickEnabled", on);
    player.setClick (userClick || previewClick, analysis.bpm, analysis.offset);
    views.clickOn = on;
}

void KestrovaWindow::applyPreviewClick (bool on)
{
    previewClick = on;
    player.setClick (userClick || previewClick, analysis.bpm, analysis.offset);
    juce::Logger::writeToLog ("Playback | preview click | " + juce::String (on ? "on" : "off") + " | user " + (userClick ? "on" : "off"));
}

void KestrovaWindow::dropPlayWish()
{
    playWish = {};
}

namespace
{
enum WishKind
{
    noWish = 0,
    arrangeWish = 1,
    playAllWish = 2,
    sectionWish = 3,
    rangeWish = 4
};
enum PlayMode
{
    gridPreviewMode = 1,
    playAllMode = 2,
    arrangeMode = 3,
    sectionMode = 4
};
} // namespace

void KestrovaWindow::startArrangePlayback()
{
    rangeEnd = -1.0;
    playMode = arrangeMode;
    player.setPlaying (true);
}

void KestrovaWindow::startPlayAllPlayback()
{
    rangeEnd = -1.0;
    playMode = playAllMode;
    player.seekSeconds (analysis.offset);
    player.setPlaying (true);
}

void KestrovaWindow::startSectionPlayback()
{
    if (player.isPlaying() && playMode != sectionMode)
    {
        player.setPlaying (false);
        const double bar = mainView != nullptr ? mainView->assistantView().getSectionEditor().getPlayheadBar() : 0.0;
        const double secondsPerBar = analysis.measurement.barSeconds;
        if (bar > 0.0 && secondsPerBar > 0.0)
            player.seekSeconds ((bar - 1.0) * secondsPerBar + analysis.offset);
    }
    rangeEnd = -1.0;
    playMode = sectionMode;
    player.setPlaying (true);
}

void KestrovaWindow::startGridPreview()
{
    playMode = gridPreviewMode;
    applyPreviewClick (true);
    const int first = mainView != nullptr ? mainView->assistantView().getGridFirstBar() : views.gridFirstBar;
    const int visible = mainView != nullptr ? mainView->assistantView().getGridBarsVisible() : 0;
    playRange (first, first + visible);
}

void KestrovaWindow::playRange (double fromBar, double toBar)
{
    const double secondsPerBar = analysis.measurement.barSeconds;
    if (! (secondsPerBar > 0.0))
        return;
    if (player.lengthSeconds() <= 0.0)
    {
        (void) deferPlayUntilMix (rangeWish, fromBar, toBar);
        return;
    }
    juce::Logger::writeToLog ("Playback | range | bar " + juce::String (fromBar, 2) + " to " + juce::String (toBar, 2));
    player.seekSeconds ((fromBar - 1.0) * secondsPerBar + analysis.offset);
    rangeEnd = (toBar - 1.0) * secondsPerBar + analysis.offset;
    player.setPlaying (true);
    if (mainView != nullptr)
    {
        mainView->arrangeView().setPlayheadBar (fromBar);
        mainView->arrangeView().transport.setPlaying (true);
    }
}

bool KestrovaWindow::deferPlayUntilMix (int kind, double fromBar, double toBar)
{
    if (! mixPendingShown || player.lengthSeconds() > 0.0)
        return false;
    // The build it waits for: the one running, unless a newer request has not started yet.
    const bool started = ! mixRequested && mixStartedGeneration != 0 && mixStartedGeneration != mixInstalledGeneration;
    playWish = { kind, playMode, fromBar, toBar, started ? mixStartedGeneration : 0 };
    juce::Logger::writeToLog ("Playback | wish kept until mix is ready");
    return true;
}

void KestrovaWindow::runPlayWish()
{
    const auto wish = std::exchange (playWish, PlayWish{});
    switch (wish.kind)
    {
        case arrangeWish:
            if (mainView != nullptr)
                mainView->arrangeView().transport.setPlaying (true);
            startArrangePlayback();
            break;
        case playAllWish:
            startPlayAllPlayback();
            break;
        case sectionWish:
            startSectionPlayback();
            break;
        case rangeWish:
            playMode = wish.playMode;
            if (playMode == gridPreviewMode)
                applyPreviewClick (true);
            playRange (wish.fromBar, wish.toBar);
            break;
        default:
            break;
    }
}
