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
    showClickOnScreens();
}

void KestrovaWindow::showClickOnScreens()
{
    if (mainView == nullptr)
        return;
    mainView->assistantView().setClickOn (userClick);
    mainView->arrangeView().transport.setClickOn (userClick);
}

void KestrovaWindow::applyPreviewClick (bool on)
{
    previewClick = on;
    player.setClick (userClick || previewClick, analysis.bpm, analysis.offset);
    juce::Logger::writeToLog ("Playback | preview click | " + juce::String (on ? "on" : "off") + " | user " + (userClick ? "on" : "off"));
}

bool KestrovaWindow::refusePlaybackWithoutDevice()
{
    if (audioOpen)
        return false;
    // Without an output the player would never advance: say so where the user asked to listen.
    juce::Logger::writeToLog ("Playback | refused | no audio device");
    if (mainView != nullptr)
        mainView->arrangeView().transport.setPlaying (false);
    boxes->warning (TRANS ("No audio output"), TRANS ("Nothing can play: no audio output device is open. Choose an output device in Settings."));
    return true;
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
    const int first = mainView != nullptr ? mainView->assistantView().getGridFirstBar() : gridCheckPicture().firstBar;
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

void KestrovaWindow::showTrackMeters()
{
    if (mainView == nullptr)
        return;
    auto& arrange = mainView->arrangeView();
    if (player.isPlaying())
        arrange.setTrackMeters (player.trackPeaksAt (player.positionSeconds()));
    else
        arrange.setTrackMeters ({});
}

void KestrovaWindow::followPlayer()
{
    const bool playing = player.isPlaying();
    const double barSeconds = analysis.measurement.barSeconds;
    if (playing && barSeconds > 0.0)
    {
        const double position = player.positionSeconds();
        if (rangeEnd >= 0.0 && position >= rangeEnd)
        {
            player.setPlaying (false);
            rangeEnd = -1.0;
        }
        const double bar = (position - analysis.offset) / barSeconds + 1.0;
        if (mainView != nullptr)
        {
            mainView->arrangeView().setPlayheadBar (bar < 1.0 ? 1.0 : std::min (static_cast<double> (songBars + 1), bar));
            if (playMode == sectionMode)
                mainView->assistantView().getSectionEditor().setPlayheadBar (bar);
        }
    }

    // The player stops by itself at the end of the song or of a range; a re-analysis or a new tempo stops it too.
    const bool stillPlaying = player.isPlaying();
    if (! stillPlaying)
    {
        if (mainView != nullptr && mainView->arrangeView().transport.isPlaying() && playWish.kind != arrangeWish)
            mainView->arrangeView().transport.setPlaying (false);
        if (playWish.kind == noWish)
            playMode = 0;
    }

    const bool gridPlaying = stillPlaying && playMode == gridPreviewMode;
    if (gridPlaying != previewClick && playWish.kind == noWish)
        applyPreviewClick (gridPlaying);
    if (mainView == nullptr)
        return;
    auto& assistant = mainView->assistantView();
    assistant.getSectionEditor().setPlaying (stillPlaying && playMode == sectionMode);
    const bool gridWaits = playWish.kind == rangeWish && playWish.playMode == gridPreviewMode;
    assistant.setPreviewPosition (gridPlaying && analysis.bpm > 0.0 ? (player.positionSeconds() - analysis.offset) / (60.0 / analysis.bpm) : -1.0);
    assistant.setAuditioning (gridPlaying || gridWaits);
    assistant.setPlayAllPlaying ((stillPlaying && playMode == playAllMode) || playWish.kind == playAllWish);
}
