// Mix requests: the snapshot of what is shown, the coalesced build on the mix job and the
// installation in the player. In report mode every request is built at once, so that each value
// read after an action describes the version then shown.
#include "window/KestrovaWindow.h"

MixInput KestrovaWindow::currentMixInput() const
{
    if (const auto* proposal = shownProposal())
        return mixInputForProposal (decoded.tracks, *proposal, analysis.measurement.barSeconds, analysis.offset, muted, soloed, &currentGestures,
                                    nullptr, views.auditionGains);
    return mixInputForTracks (decoded.tracks, muted, soloed, views.auditionGains);
}

void KestrovaWindow::updatePlayerMix()
{
    if (decoded.tracks.empty())
        return;
    if (isReportMode())
    {
        cancelPendingUpdate();
        if (auto built = buildMix (currentMixInput()))
            installMix (std::move (*built));
        return;
    }
    triggerAsyncUpdate();
}

void KestrovaWindow::handleAsyncUpdate()
{
    if (decoded.tracks.empty())
        return;
    juce::WeakReference<KestrovaWindow> safe (this);
    try
    {
        (void) mixJob.start (currentMixInput(), [safe, this] (std::uint64_t generation, BuiltMix mix)
                             {
            auto shared = std::make_shared<BuiltMix> (std::move (mix));
            juce::MessageManager::callAsync ([safe, this, generation, shared] {
                if (safe.get() == nullptr || ! mixJob.isCurrent (generation))
                    return;
                installMix (std::move (*shared));
            }); });
    }
    catch (const std::exception& e)
    {
        juce::Logger::writeToLog ("Mix | could not start | " + juce::String (e.what()));
    }
}

void KestrovaWindow::installMix (BuiltMix mix)
{
    const bool keep = player.isPlaying();
    lastSwapMode = keep ? "keepCursor" : "restart";
    player.install (std::move (mix), keep ? KesPlayer::SwapMode::keepCursor : KesPlayer::SwapMode::restart);
}

void KestrovaWindow::stopMixJob()
{
    cancelPendingUpdate();
    mixJob.cancelAndWait();
}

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
}

void KestrovaWindow::discardPreparedSwells()
{
}
