// Mixes built ahead: while a version plays, the cards nearest it are built one at a time on a job
// of their own, each kept with its whole input. A switch whose input equals a ready one swaps that
// mix in at once; any change of gains, mutes, solos, gestures or swell clips makes a new input, which
// is built on demand as before and then ahead again. Everything here runs on the message thread.
#include "window/KestrovaWindow.h"

#include <algorithm>

namespace
{
/** A pause after a mix is in, so that a burst of requests settles before anything is built ahead. */
constexpr int kAheadDelayMs = 30;
} // namespace

MixInput KestrovaWindow::mixInputForCard (int card) const
{
    if (card == shelfState.shownVersion)
        return snapshotMixInput (false);
    auto input = songMixInput();
    if (card < 1 || card > static_cast<int> (shelfState.versions.size()))
        return input;
    const auto& stored = shelfState.versions[static_cast<std::size_t> (card - 1)];
    if (! stored.arrangement.built)
        return input;
    input.fromProposal = true;
    input.proposal = stored.arrangement;
    // As a switch makes them: the card's own gestures with its stored overrides.
    auto gestures = generatedGesturesFor (stored.arrangement);
    KesGestureOverrides overrides;
    if (stored.gestureOverrides.isArray())
        (void) KesGestureOverrides::fromJson (stored.gestureOverrides, overrides);
    const auto files = overrideTrackFiles();
    overrides.prune (gestures, files);
    overrides.apply (gestures, files);
    // A switch keeps the prepared swell clips only for the same swells; others start from none.
    const bool sameSwells = ! swellSignature.isEmpty() && gestures.swells == swellGestures.swells;
    input.swellClips = sameSwells ? swellClips : std::make_shared<const std::vector<KesSwellRender::FinishedClip>>();
    input.gestures = std::move (gestures);
    return input;
}

void KestrovaWindow::setBuildsMixesAhead (bool on)
{
    playback.buildAhead = on;
    if (on)
    {
        scheduleBuildAhead();
        return;
    }
    playback.aheadJob.cancel();
    playback.readyMixes.clear();
}

bool KestrovaWindow::installReadyMix (const MixInput& input)
{
    const auto* ready = playback.readyMixes.find (input);
    if (ready == nullptr)
        return false;
    auto mix = shareBuiltMix (*ready);
    // Its gesture lines describe what now plays; its build was logged when it was made.
    mix.logLines.erase (std::remove_if (mix.logLines.begin(), mix.logLines.end(), [] (const std::string& line)
                                        { return line.rfind ("Mix | proposal built", 0) == 0; }),
                        mix.logLines.end());
    const auto generation = playback.mixJob.claim();
    playback.mixStartedGeneration = generation;
    if (playback.playWish.kind != 0)
        playback.playWish.generation = generation;
    juce::Logger::writeToLog ("Mix | ready | gen " + juce::String (generation));
    installBuiltMix (std::move (mix), generation);
    return true;
}

void KestrovaWindow::scheduleBuildAhead()
{
    if (isReportMode() || ! playback.buildAhead || playback.aheadScheduled)
        return;
    playback.aheadScheduled = true;
    juce::WeakReference<KestrovaWindow> safe (this);
    juce::Timer::callAfterDelay (kAheadDelayMs, [safe]
                                 {
        if (auto* window = safe.get())
        {
            window->playback.aheadScheduled = false;
            window->buildAheadNext();
        } });
}

void KestrovaWindow::buildAheadNext()
{
    // One build at a time, and never beside an asked-for one: its install asks again.
    if (! playback.buildAhead || decoded.tracks.empty() || shelfState.versions.empty() || playback.aheadJob.isBuilding() || playback.mixJob.isBuilding() || playback.mixRequested)
        return;
    const int shown = shelfState.shownVersion;
    const int cards = static_cast<int> (shelfState.versions.size());
    // The shown card's mix is kept too; the cards of a longer song get fewer mixes ahead.
    const int wanted = static_cast<int> (std::min<std::size_t> (playback.readyMixes.mixesThatFit(), 64)) - 1;
    int considered = 0;
    for (int distance = 1; distance <= cards && considered < wanted; ++distance)
    {
        for (const int card : { shown + distance, shown - distance })
        {
            if (card < 0 || card > cards || considered >= wanted)
                continue;
            ++considered;
            auto key = mixInputForCard (card);
            if (playback.readyMixes.contains (key))
                continue;
            auto input = key;
            if (input.swellClips != nullptr)
                input.swellClips = std::make_shared<const std::vector<KesSwellRender::FinishedClip>> (*input.swellClips);
            playback.aheadInput = std::move (key);
            playback.aheadCard = card;
            juce::WeakReference<KestrovaWindow> safe (this);
            const std::weak_ptr<int> owner = ownerToken;
            try
            {
                (void) playback.aheadJob.start (std::move (input), [safe, owner] (std::uint64_t generation, BuiltMix mix)
                                                {
                    auto shared = std::make_shared<BuiltMix> (std::move (mix));
                    juce::MessageManager::callAsync ([safe, owner, generation, shared]
                                                     {
                        auto* window = safe.get();
                        if (window == nullptr || owner.expired() || ! window->playback.aheadJob.isCurrent (generation))
                            return;
                        juce::Logger::writeToLog ("Mix | built ahead | card " + juce::String (window->playback.aheadCard) + " | build "
                                                  + juce::String (shared->buildMilliseconds, 2) + " ms");
                        window->playback.readyMixes.remember (std::move (window->playback.aheadInput), std::move (*shared));
                        window->scheduleBuildAhead(); }); });
            }
            catch (const std::exception& e)
            {
                juce::Logger::writeToLog ("Mix | could not build ahead | " + juce::String (e.what()));
            }
            return;
        }
    }
}

void KestrovaWindow::rebuildRowsAfterSwitch (std::uint64_t token)
{
    if (token != playback.rowsToken || mainView == nullptr)
        return;
    const auto volumes = mainView->arrangeView().getVolumes();
    rebuildArrangeTracks (false);
    // Rows of another count pad the volumes: then the mix is asked for again with the rows' own.
    if (mainView->arrangeView().getVolumes() != volumes)
        requestMixBuild();
    rememberUpdatedShelf();
}
