// Mix requests: the snapshot of what is shown, the requests coalesced into one build per turn of the
// message loop, the build on the mix job, the stale results dropped by generation, the swap into the
// player and the transport's mix-updating state. In report mode every request is built at once, so
// that each value read after an action describes the version then shown.
#include "window/KestrovaWindow.h"

#include "pipeline/KesNullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A build that ends sooner than this never shows the transport's mix-updating state. */
constexpr int kPendingShowDelayMs = 150;

// Serves only to measure spans between two calls; the value is not a time of day.
double nowMilliseconds()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

// Describes the song without any proposal. The views refer to decoded.tracks, so the tracks must
// outlive every build made from this input. Gains come from the arrange view when there is one,
// otherwise from the stored values.
MixInput KestrovaWindow::songMixInput() const
{
    MixInput input;
    input.views = mixViewsOf (decoded.tracks);
    input.secondsPerBar = analysis.measurement.barSeconds;
    input.offsetSeconds = analysis.offset;
    input.muted = muted;
    input.soloed = soloed;
    input.gains = mainView != nullptr ? mainView->arrangeView().getVolumes() : storedAuditionGains();
    return input;
}

// Adds the shown proposal to the song's input. With no proposal, swellClips stays null, which is
// why startMixBuild tests it before copying.
MixInput KestrovaWindow::snapshotMixInput (bool ownClips) const
{
    auto input = songMixInput();
    if (const auto* proposal = shownProposal())
    {
        input.fromProposal = true;
        input.proposal = *proposal;
        input.gestures = shelfState.currentGestures;
        // The background build gets its own copy; a build on this thread may share the window's list.
        input.swellClips = ownClips ? std::make_shared<const std::vector<KesSwellRender::FinishedClip>> (*swellClips) : swellClips;
    }
    return input;
}

// Outside report mode this only notes the request; the build starts in handleAsyncUpdate. Three
// calls in one turn leave mixCoalesced at 3 and start one build, with the waiting time counted
// from the first call.
void KestrovaWindow::requestMixBuild()
{
    if (isReportMode())
    {
        buildMixNow();
        return;
    }
    if (! playback.mixRequested)
    {
        playback.mixRequested = true;
        playback.mixCoalesced = 0;
        playback.mixRequestTime = nowMilliseconds();
    }
    ++playback.mixCoalesced;
    // The flag marks an open pending period, not that the transport already shows it. Requests
    // made during that period start no further timer.
    if (! playback.mixPendingShown)
    {
        playback.mixPendingShown = true;
        // The token ties the timer to its own period. If a period with token 5 ends after 40 ms,
        // endMixPending makes it 6 and the next request 7; the first timer then finds 7 instead of
        // 5 and does nothing.
        const auto token = ++playback.mixPendingToken;
        juce::WeakReference<KestrovaWindow> safe (this);
        juce::Timer::callAfterDelay (kPendingShowDelayMs, [safe, token]
                                     {
            auto* window = safe.get();
            if (window == nullptr || window->playback.mixPendingToken != token || ! window->playback.mixPendingShown)
                return;
            if (window->mainView != nullptr)
                window->mainView->arrangeView().transport.setMixUpdating (true); });
    }
    triggerAsyncUpdate();
}

void KestrovaWindow::handleAsyncUpdate()
{
    startMixBuild();
}

// Turns the noted requests into one build, or into none if a ready mix fits or there are no
// tracks. Without a request since the last call it returns at once.
void KestrovaWindow::startMixBuild()
{
    if (! playback.mixRequested)
        return;
    playback.mixRequested = false;
    if (decoded.tracks.empty())
    {
        endMixPending();
        return;
    }
    juce::Logger::writeToLog ("Mix | requested | coalesced " + juce::String (playback.mixCoalesced));
    // Logs an earlier build that was started and is still current but was never installed.
    // Generation 0 means that none has been started.
    if (playback.mixStartedGeneration != 0 && playback.mixStartedGeneration != playback.mixInstalledGeneration && playback.mixJob.isCurrent (playback.mixStartedGeneration))
        juce::Logger::writeToLog ("Mix | build superseded | gen " + juce::String (playback.mixStartedGeneration));

    playback.mixBuildStart = playback.mixRequestTime;
    // The key shares the window's clip list and serves to look up a mix built ahead. If one is
    // installed, no build is started.
    auto key = snapshotMixInput (false);
    if (installReadyMix (key))
        return;
    auto input = key;
    // The background build gets its own copy; a build on this thread may share the window's list.
    if (input.swellClips != nullptr)
        input.swellClips = std::make_shared<const std::vector<KesSwellRender::FinishedClip>> (*input.swellClips);
    // Kept so that the finished mix can be remembered under the very input it was built from.
    playback.startedInput = std::move (key);
    juce::WeakReference<KestrovaWindow> safe (this);
    const std::weak_ptr<int> owner = ownerToken;
    try
    {
        // The result is handed to the message thread, where the window and player may be touched.
        // It travels in a shared pointer because callAsync takes a std::function, which has to be
        // copyable.
        playback.mixStartedGeneration = playback.mixJob.start (std::move (input), [safe, owner] (std::uint64_t generation, BuiltMix mix)
                                                               {
            auto shared = std::make_shared<BuiltMix> (std::move (mix));
            juce::MessageManager::callAsync ([safe, owner, generation, shared]
                                             {
                auto* window = safe.get();
                // A result that is no longer the newest goes without a word.
                if (window == nullptr || owner.expired() || ! window->playback.mixJob.isCurrent (generation))
                    return;
                // Has to come before the install, which moves the mix out of shared. startedInput
                // belongs to this result, because only the current generation gets past the check
                // above.
                if (window->playback.buildAhead)
                    window->playback.readyMixes.remember (std::move (window->playback.startedInput), shareBuiltMix (*shared));
                window->installBuiltMix (std::move (*shared), generation); }); });
    }
    catch (const std::exception& e)
    {
        // No result will arrive to end the pending state, so it is ended here.
        juce::Logger::writeToLog ("Mix | could not start | " + juce::String (e.what()));
        endMixPending();
        return;
    }
    // A waiting play wish follows the newest build. If it waited for generation 7 and 8 is
    // started, it now waits for 8 and is not run by 7.
    if (playback.playWish.kind != 0)
        playback.playWish.generation = playback.mixStartedGeneration;
}

// Builds on the calling thread and installs with generation 0, which stands for a build outside
// the mix job. An empty result leaves the player's present mix in place.
void KestrovaWindow::buildMixNow()
{
    if (auto built = buildMix (snapshotMixInput (false)))
        installBuiltMix (std::move (*built), 0);
}

void KestrovaWindow::installBuiltMix (BuiltMix mix, std::uint64_t generation)
{
    // The mix's values are read before it is moved into the player, and the position before the
    // swap can change it.
    const bool playing = playback.player.isPlaying();
    const bool fromProposal = mix.fromProposal;
    const double secondsPerBar = mix.secondsPerBar;
    const double offset = mix.offsetSeconds;
    const double buildMs = mix.buildMilliseconds;
    // Two arrangements on the same grid share their timeline: the cursor stays where it is.
    const bool keep = playing && playback.lastMixValid && fromProposal == playback.lastMixFromProposal
                      && (! fromProposal || (secondsPerBar == playback.lastMixSecondsPerBar && offset == playback.lastMixOffset));
    const double before = playback.player.positionSeconds();

    playback.player.install (std::move (mix), keep ? KesPlayer::SwapMode::keepCursor : KesPlayer::SwapMode::restart);

    playback.lastSwapMode = keep ? "keepCursor" : "restart";
    juce::String seekText ("none");
    if (! keep)
    {
        // The length is asked after the install, so the old position is held within the new mix:
        // 95 s in a mix of 80 s becomes 80 s. The inner max keeps the upper bound from falling
        // below zero, which std::clamp needs.
        const double position = std::clamp (before, 0.0, std::max (0.0, playback.player.lengthSeconds()));
        playback.player.seekSeconds (position);
        seekText = juce::String (position, 6);
    }
    juce::Logger::writeToLog ("Player | mix swapped | playing " + juce::String (playing ? "yes" : "no") + " | seek " + seekText + " | crossfade "
                              + juce::String (juce::roundToInt (playback.player.crossfadeMilliseconds())) + " ms | build " + juce::String (buildMs, 2)
                              + " ms");

    // Stored for every install, generation 0 included, as the next swap compares itself with these
    // values.
    playback.lastMixValid = true;
    playback.lastMixFromProposal = fromProposal;
    playback.lastMixSecondsPerBar = secondsPerBar;
    playback.lastMixOffset = offset;

    // The pending state, the play wish and building ahead belong to numbered builds only.
    if (generation == 0)
        return;
    playback.mixInstalledGeneration = generation;
    juce::Logger::writeToLog ("Mix | installed | gen " + juce::String (generation) + " | build " + juce::String (buildMs, 2) + " ms | waited "
                              + juce::String (nowMilliseconds() - playback.mixBuildStart, 2) + " ms");
    // If another request has come in meanwhile, the pending state stays until that one is dealt
    // with.
    if (! playback.mixRequested)
        endMixPending();
    if (playback.playWish.kind != 0 && playback.playWish.generation == generation)
        runPlayWish();
    scheduleBuildAhead();
}

// Raising the token also disarms a timer that has not fired yet, so it cannot show the state after
// the work has ended.
void KestrovaWindow::endMixPending()
{
    playback.mixPendingShown = false;
    ++playback.mixPendingToken;
    if (mainView != nullptr)
        mainView->arrangeView().transport.setMixUpdating (false);
}

// Both jobs are waited for before the ready mixes are cleared, so no build is still reading the
// tracks when the caller replaces them. Cancelling the update and dropping the request keep a
// noted build from starting afterwards.
void KestrovaWindow::stopMixJob()
{
    playback.mixJob.cancelAndWait();
    // Ready mixes point at the tracks; whatever replaces them builds its own.
    playback.aheadJob.cancelAndWait();
    playback.readyMixes.clear();
    cancelPendingUpdate();
    playback.mixRequested = false;
    playback.playWish = {};
}

// The jobs are stopped before the assignment because their inputs refer to the old tracks.
void KestrovaWindow::replaceDecoded (KesAudioLoader::Result input)
{
    stopMixJob();
    endMixPending();
    decoded = std::move (input);
}

KesAudioLoader::Result KestrovaWindow::takeDecoded()
{
    stopMixJob();
    endMixPending();
    auto taken = std::move (decoded);
    // A moved-from result has no promised content. The reset makes it empty, so a later
    // startMixBuild finds no tracks and ends early.
    decoded = {};
    return taken;
}

// Gathers copied values, so the caller's state does not change as playback goes on; stopSeconds is
// taken from rangeEnd.
KestrovaWindow::MixRequestState KestrovaWindow::mixRequestState() const
{
    MixRequestState state;
    state.requested = playback.mixRequested;
    state.pendingShown = playback.mixPendingShown;
    state.startedGeneration = playback.mixStartedGeneration;
    state.installedGeneration = playback.mixInstalledGeneration;
    state.coalesced = playback.mixCoalesced;
    state.lastSwapMode = playback.lastSwapMode;
    state.playMode = playback.playMode;
    state.stopSeconds = playback.rangeEnd;
    state.wishKind = playback.playWish.kind;
    state.wishGeneration = playback.playWish.generation;
    return state;
}

void KestrovaWindow::closeAudioOutput()
{
    // As a start without a device leaves it: the callback registered, no device open.
    playback.deviceManager.closeAudioDevice();
}

// Returns an empty string on success, otherwise the error. The callback is removed first if it was
// registered, so it is not added twice, and audioOpen stays false when opening fails.
juce::String KestrovaWindow::playThroughNullDevice (double sampleRate, int bufferSize)
{
    if (playback.audioOpen)
        playback.deviceManager.removeAudioCallback (&playback.sourcePlayer);
    playback.audioOpen = false;
    // The device type has to be known to the manager before a device of that type can be opened.
    addNullDeviceType (playback.deviceManager);
    const auto error = openNullDevice (playback.deviceManager, sampleRate, bufferSize);
    if (error.isNotEmpty())
        return error;
    playback.deviceManager.addAudioCallback (&playback.sourcePlayer);
    playback.audioOpen = true;
    return {};
}
