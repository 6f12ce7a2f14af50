// What the play buttons start: the arrangement, the assistant's play-all, section and grid
// previews, and bar ranges with a stop position that the 30 Hz timer honours. A request made before
// the first mix exists waits as a play wish and runs when the build it waits for is installed.
#include "window/KestrovaWindow.h"

void KestrovaWindow::applyClick (bool on)
{
    playback.userClick = on;
    if (settings != nullptr)
        settings->write ("clickEnabled", on);
    // The player clicks when either the user or the grid preview wants it. Switching the user's
    // click off during a preview therefore does not silence the preview.
    playback.player.setClick (playback.userClick || playback.previewClick, analysis.bpm, analysis.offset);
    showClickOnScreens();
}

void KestrovaWindow::showClickOnScreens()
{
    if (mainView == nullptr)
        return;
    mainView->assistantView().setClickOn (playback.userClick);
    mainView->arrangeView().transport.setClickOn (playback.userClick);
}

// Neither saved nor shown on the click buttons, so the user's own setting survives a preview
// unchanged.
void KestrovaWindow::applyPreviewClick (bool on)
{
    playback.previewClick = on;
    playback.player.setClick (playback.userClick || playback.previewClick, analysis.bpm, analysis.offset);
    juce::Logger::writeToLog ("Playback | preview click | " + juce::String (on ? "on" : "off") + " | user " + (playback.userClick ? "on" : "off"));
}

// True means playback was refused and the user has been told, so the caller should just return.
bool KestrovaWindow::refusePlaybackWithoutDevice()
{
    // The callback stays registered without a device (one may come back), so the device itself decides.
    if (playback.audioOpen && playback.deviceManager.getCurrentAudioDevice() != nullptr)
        return false;
    // Without an output the player would never advance: say so where the user asked to listen.
    juce::Logger::writeToLog ("Playback | refused | no audio device");
    // The button may already show playing, and nothing is going to start.
    if (mainView != nullptr)
        mainView->arrangeView().transport.setPlaying (false);
    boxes->warning (TRANS ("No audio output"), TRANS ("Nothing can play: no audio output device is open. Choose an output device in Settings."));
    return true;
}

void KestrovaWindow::dropPlayWish()
{
    playback.playWish = {};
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
// Zero is not listed: it stands for nothing playing, and followPlayer sets it once the player has
// stopped and no wish waits.
enum PlayMode
{
    gridPreviewMode = 1,
    playAllMode = 2,
    arrangeMode = 3,
    sectionMode = 4
};
} // namespace

// Does not seek, so playback goes on from where the player stands. Clearing rangeEnd keeps
// followPlayer from stopping it at the end of an earlier range.
void KestrovaWindow::startArrangePlayback()
{
    playback.rangeEnd = -1.0;
    playback.playMode = arrangeMode;
    playback.player.setPlaying (true);
}

void KestrovaWindow::startPlayAllPlayback()
{
    playback.rangeEnd = -1.0;
    playback.playMode = playAllMode;
    // The offset is the time of bar 1, so play-all begins there whatever the position was.
    playback.player.seekSeconds (analysis.offset);
    playback.player.setPlaying (true);
}

// Takes over from another mode by stopping it and moving to the section editor's playhead. If
// nothing plays, or sections already do, the position stays.
void KestrovaWindow::startSectionPlayback()
{
    if (playback.player.isPlaying() && playback.playMode != sectionMode)
    {
        playback.player.setPlaying (false);
        const double bar = mainView != nullptr ? mainView->assistantView().getSectionEditor().getPlayheadBar() : 0.0;
        const double secondsPerBar = analysis.measurement.barSeconds;
        // Bars count from 1: bar 5 with 2-second bars and an offset of 0.5 lies at 4 * 2 + 0.5 =
        // 8.5 seconds. A playhead at 0 means no seek.
        if (bar > 0.0 && secondsPerBar > 0.0)
            playback.player.seekSeconds ((bar - 1.0) * secondsPerBar + analysis.offset);
    }
    playback.rangeEnd = -1.0;
    playback.playMode = sectionMode;
    playback.player.setPlaying (true);
}

void KestrovaWindow::startGridPreview()
{
    // Set before playRange, because a range that has to wait copies the current mode into its
    // wish.
    playback.playMode = gridPreviewMode;
    applyPreviewClick (true);
    const int first = mainView != nullptr ? mainView->assistantView().getGridFirstBar() : gridCheckPicture().firstBar;
    const int visible = mainView != nullptr ? mainView->assistantView().getGridBarsVisible() : 0;
    // The end bar is not played: first bar 5 with 4 bars visible plays 5 up to the start of 9.
    playRange (first, first + visible);
}

// Leaves the play mode to the caller. Bars 5 to 9 with 2-second bars and an offset of 0.5 play
// from 8.5 to 16.5 seconds; followPlayer does the stopping.
void KestrovaWindow::playRange (double fromBar, double toBar)
{
    const double secondsPerBar = analysis.measurement.barSeconds;
    if (! (secondsPerBar > 0.0))
        return;
    if (playback.player.lengthSeconds() <= 0.0)
    {
        (void) deferPlayUntilMix (rangeWish, fromBar, toBar);
        return;
    }
    juce::Logger::writeToLog ("Playback | range | bar " + juce::String (fromBar, 2) + " to " + juce::String (toBar, 2));
    playback.player.seekSeconds ((fromBar - 1.0) * secondsPerBar + analysis.offset);
    playback.rangeEnd = (toBar - 1.0) * secondsPerBar + analysis.offset;
    playback.player.setPlaying (true);
    if (mainView != nullptr)
    {
        mainView->arrangeView().setPlayheadBar (fromBar);
        mainView->arrangeView().transport.setPlaying (true);
    }
}

// True means the wish is stored and the caller must not start playback. False means there is a mix
// to play or none is pending. A new wish replaces the one before it.
bool KestrovaWindow::deferPlayUntilMix (int kind, double fromBar, double toBar)
{
    if (! playback.mixPendingShown || playback.player.lengthSeconds() > 0.0)
        return false;
    // The build it waits for: the one running, unless a newer request has not started yet.
    const bool started = ! playback.mixRequested && playback.mixStartedGeneration != 0 && playback.mixStartedGeneration != playback.mixInstalledGeneration;
    // A generation of 0 marks a wish whose build has not started yet.
    playback.playWish = { kind, playback.playMode, fromBar, toBar, started ? playback.mixStartedGeneration : 0 };
    juce::Logger::writeToLog ("Playback | wish kept until mix is ready");
    return true;
}

void KestrovaWindow::runPlayWish()
{
    // The wish is taken out before it runs. If playRange has to wait once more, the new wish it
    // stores is not wiped.
    const auto wish = std::exchange (playback.playWish, PlayWish{});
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
            // The mode comes from the wish, since it may have changed during the wait.
            playback.playMode = wish.playMode;
            if (playback.playMode == gridPreviewMode)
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
    if (playback.player.isPlaying())
        arrange.setTrackMeters (playback.player.trackPeaksAt (playback.player.positionSeconds()));
    else
        arrange.setTrackMeters ({});
}

// Brings the views in line with the player on each call. The player can stop by itself, so the
// state is read from it and not assumed.
void KestrovaWindow::followPlayer()
{
    const bool playing = playback.player.isPlaying();
    const double barSeconds = analysis.measurement.barSeconds;
    if (playing && barSeconds > 0.0)
    {
        const double position = playback.player.positionSeconds();
        // The stop comes with the first call at or after the end, so a range can run on by up to
        // one timer interval.
        if (playback.rangeEnd >= 0.0 && position >= playback.rangeEnd)
        {
            playback.player.setPlaying (false);
            playback.rangeEnd = -1.0;
        }
        // The reverse of the sum in playRange: 8.5 seconds with an offset of 0.5 and 2-second bars
        // is bar 5.
        const double bar = (position - analysis.offset) / barSeconds + 1.0;
        if (mainView != nullptr)
        {
            // A version may be longer or shorter than the song: the playhead stops at the end of the one shown.
            const auto* proposal = shownProposal();
            const int shownBars = proposal != nullptr ? proposal->endBar : songBars;
            // A version of 16 bars holds the playhead at 17, the end of its last bar. The section
            // editor below gets the unclamped bar.
            mainView->arrangeView().setPlayheadBar (bar < 1.0 ? 1.0 : std::min (static_cast<double> (shownBars + 1), bar));
            if (playback.playMode == sectionMode)
                mainView->assistantView().getSectionEditor().setPlayheadBar (bar);
        }
    }

    // The player stops by itself at the end of the song or of a range; a re-analysis or a new tempo stops it too.
    const bool stillPlaying = playback.player.isPlaying();
    if (! stillPlaying)
    {
        // A waiting arrangement wish keeps the button showing play, although the player is still
        // silent.
        if (mainView != nullptr && mainView->arrangeView().transport.isPlaying() && playback.playWish.kind != arrangeWish)
            mainView->arrangeView().transport.setPlaying (false);
        if (playback.playWish.kind == noWish)
            playback.playMode = 0;
    }

    const bool gridPlaying = stillPlaying && playback.playMode == gridPreviewMode;
    // Acts only on a change, which also keeps the log from filling on each tick. While a wish
    // waits, the click that startGridPreview switched on is left alone.
    if (gridPlaying != playback.previewClick && playback.playWish.kind == noWish)
        applyPreviewClick (gridPlaying);
    if (mainView == nullptr)
        return;
    auto& assistant = mainView->assistantView();
    assistant.getSectionEditor().setPlaying (stillPlaying && playback.playMode == sectionMode);
    const bool gridWaits = playback.playWish.kind == rangeWish && playback.playWish.playMode == gridPreviewMode;
    // The position in beats from bar 1: 2.5 seconds at 120 bpm with an offset of 0.5 is beat 4. A
    // value of -1 means no preview is running.
    assistant.setPreviewPosition (gridPlaying && analysis.bpm > 0.0 ? (playback.player.positionSeconds() - analysis.offset) / (60.0 / analysis.bpm) : -1.0);
    assistant.setAuditioning (gridPlaying || gridWaits);
    assistant.setPlayAllPlaying ((stillPlaying && playback.playMode == playAllMode) || playback.playWish.kind == playAllWish);
}
