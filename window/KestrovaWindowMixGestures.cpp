// The gestures of the shown version: built from the window's gesture options, with the user's
// per-track overrides applied, kept as the current gestures that every mix of the shown version
// plays; the reverse swells they need rendered in the background; and the touched bars of the
// arrange rows. Message thread only.
#include "window/KestrovaWindow.h"

#include "pipeline/KesGestures.h"

#include <cmath>
#include <cstdio>

namespace
{
/** Two swells whose numbers differ by less than this are the same swell. */
constexpr double kSwellTolerance = 1e-12;
/** Reverse swells render at the preview mix's rate. */
constexpr double kSwellRate = 22050.0;
/** A sweep lane at these values is the builder's default, so no override is kept for it. */
constexpr double kDefaultSweepPeak = 0.25;
constexpr double kDefaultSweepDepth = 1.0;
// Slack for comparing an edited peak and depth with the two defaults. Both must lie within it
// before editSweepOnRow erases an override instead of storing one.
constexpr double kDefaultTolerance = 1e-9;
/** Points of a sweep's display curve. */
constexpr std::size_t kEnvelopePoints = 33;
/** A switched-off roll or swell is drawn with this level. */
constexpr float kOffTouchLevel = 1.0f;

// Seventeen significant digits are enough to tell any two different finite doubles apart, so the
// swell signature changes even when a position moves by the smallest step. 0.1, for instance,
// becomes 0.10000000000000001. The longest such text is 24 characters, well within the buffer.
juce::String exact (double value)
{
    char text[40];
    std::snprintf (text, sizeof (text), "%.17g", value);
    return text;
}

// The bar on which a gesture ends, rounded because a sum of fractions can fall just short: 8.5 +
// 0.4999999 gives 9 where a plain cast would give 8. The result is the drop number that overrides
// are stored under, so the touches drawn and the toggles must both get it from here.
int dropBarOf (double at, double length)
{
    return static_cast<int> (std::nearbyint (at + length));
}

// Row and drop bar must match exactly, the four positions within the tolerance.
// prepareSwellsForPlayback uses this as a second test after the signature.
bool sameSwell (const kestro::gestures::Swell& a, const kestro::gestures::Swell& b)
{
    return a.track == b.track && a.dropBar == b.dropBar && std::abs (a.sourceAt - b.sourceAt) < kSwellTolerance
           && std::abs (a.clipLength - b.clipLength) < kSwellTolerance && std::abs (a.endAt - b.endAt) < kSwellTolerance
           && std::abs (a.length - b.length) < kSwellTolerance;
}

// Notes are picked by their wording: those containing "no swell" in upper or lower case, joined
// one per line. Rewording the builder's notes would leave this empty without an error. The result
// is also empty when no note matches, which clears the note in the view.
juce::String noSwellNote (const kestro::gestures::Gestures& gestures)
{
    juce::StringArray lines;
    for (const auto& note : gestures.notes)
    {
        const auto text = juce::String::fromUTF8 (note.c_str());
        if (text.containsIgnoreCase ("no swell"))
            lines.add (text);
    }
    return lines.joinIntoString ("\n");
}

} // namespace

// The result holds no user overrides. refreshShownGestures applies them afterwards, while
// toggleGestureOnRow needs the plain result so that a gesture the user switched off is still
// found.
kestro::gestures::Gestures KestrovaWindow::generatedGesturesFor (const kestro::proposal::Result& proposal) const
{
    // The card holding the arrangement gives the dice seed; an arrangement of no card takes the shown card's.
    const auto* shown = shownShelfCard();
    std::int64_t seed = shown != nullptr ? shown->seed : 0;
    // Cards are matched by address and not by content, so pass a reference to the arrangement held
    // in the shelf. A copy would match no card and fall back to the shown card's seed, which can
    // give different gestures.
    for (const auto& version : shelfState.versions)
        if (&version.arrangement == &proposal)
            seed = version.seed;
    return KesGestures::build (decoded.tracks, analysis, proposal, gestureSettings (seed));
}

// One entry per used track in row order, so the position in this list is also the row number and
// the track number inside the gestures. A track without a source adds its name instead of being
// skipped, because a gap would shift the rows after it onto the wrong overrides.
juce::StringArray KestrovaWindow::overrideTrackFiles() const
{
    juce::StringArray files;
    for (const auto index : kestro::usedTrackIndices (decoded.tracks))
        files.add (index < decoded.sources.size() ? decoded.sources[index].path : juce::String (decoded.tracks[index].name));
    return files;
}

// Overrides are stored under the track's file name, not its row number. A row outside the list
// gives an empty key, so the callers check the row before they use the result.
juce::String KestrovaWindow::overrideKeyForRow (int row) const
{
    const auto files = overrideTrackFiles();
    return row >= 0 && row < files.size() ? KesGestureOverrides::trackFileName (files[row]) : juce::String();
}

// Must see the gestures as they were generated, before the overrides are applied. Otherwise the
// overrides would be judged against gestures they had already changed.
void KestrovaWindow::pruneGestureOverrides (const kestro::gestures::Gestures& gestures)
{
    juce::StringArray dropped;
    shelfState.gestureOverrides.prune (gestures, overrideTrackFiles(), &dropped);
    for (const auto& line : dropped)
        juce::Logger::writeToLog (line);
}

// The full refresh: rebuild the gestures, then use them. The order matters because the swell
// preparation and the touched bars both read currentGestures. Code that has already set
// currentGestures can call the second half alone.
void KestrovaWindow::updatePlayerMix()
{
    if (decoded.tracks.empty())
        return;
    refreshShownGestures();
    updatePlayerMixWithShownGestures();
}

void KestrovaWindow::refreshShownGestures()
{
    const auto* proposal = shownProposal();
    if (proposal == nullptr)
    {
        // With no version shown the gestures must be emptied, or those of the version shown before
        // would stay current.
        shelfState.currentGestures = {};
        return;
    }
    // The work is done on a local copy: generate, prune, apply, and store the finished result
    // last. currentGestures therefore never holds a half-made state.
    auto gestures = generatedGesturesFor (*proposal);
    pruneGestureOverrides (gestures);
    shelfState.gestureOverrides.apply (gestures, overrideTrackFiles());
    shelfState.currentGestures = std::move (gestures);
}

// Expects currentGestures to belong to the version now shown and does not rebuild them.
void KestrovaWindow::updatePlayerMixWithShownGestures()
{
    if (decoded.tracks.empty())
        return;
    // The mix is requested without waiting for the swells. When their job finishes, its callback
    // requests another build that can include the clips.
    if (shownProposal() != nullptr)
    {
        requestMixBuild();
        prepareSwellsForPlayback();
        updateTouchedBars();
        return;
    }
    // Forgetting what was prepared (not only the clips) lets a return to the same version render its swells again.
    discardPreparedSwells();
    if (mainView != nullptr)
    {
        // The discarded job's callback fails its generation test and returns before it touches the
        // view, so the preparing state and the note have to be cleared here.
        mainView->arrangeView().setReverseSwellPreparing (false);
        mainView->arrangeView().setReverseSwellResultNote ({});
    }
    requestMixBuild();
    updateTouchedBars();
}

void KestrovaWindow::gestureOptionChanged()
{
    // The shelf stays as it is, but the state an undo returns to now has these effects.
    if (shelfState.rememberedShelf.has_value())
        shelfState.rememberedShelf->state.transitionFx = captureSessionState().transitionFx;
    updatePlayerMix(); // which also refreshes the touched bars
}

void KestrovaWindow::chooseGestureCutFrom (int choice)
{
    // The numbers are those of preselectGestureCutFrom: 1 for drums, 2 for harmony, 0 for the
    // remaining kind. Values outside are clamped, so 5 becomes 2.
    rollCutFrom = juce::jlimit (0, 2, choice);
    // From here on preselectGestureCutFrom leaves the user's choice alone.
    cutFromChosen = true;
    gestureOptionChanged();
}

void KestrovaWindow::chooseGestureStrength (int value)
{
    strength = value;
    gestureOptionChanged();
}

void KestrovaWindow::discardSwellPreparation()
{
    // Cancelling cannot recall a result already queued for the message thread. The raised number
    // makes that result fail its generation test when it arrives.
    ++swellGeneration;
    swellJob.cancel();
    // The list is replaced, not emptied, because it is const and shared: whoever still holds the
    // old pointer keeps its clips. The pointer itself is never null after this.
    swellClips = std::make_shared<const std::vector<KesSwellRender::FinishedClip>>();
}

// Differs from discardSwellPreparation by also forgetting the signature. A signature that is built
// contains separators, so it never equals the empty one and the next prepareSwellsForPlayback does
// its work again.
void KestrovaWindow::discardPreparedSwells()
{
    discardSwellPreparation();
    swellSignature.clear();
}

// Changes the option and its display but requests no mix; that is left to the caller.
void KestrovaWindow::preselectGestureCutFrom()
{
    if (cutFromChosen)
        return;
    const auto kind = KesGestures::preferredCutFrom (decoded.tracks, analysis);
    rollCutFrom = kind == kestro::gestures::CutFrom::Drums ? 1 : (kind == kestro::gestures::CutFrom::Harmony ? 2 : 0);
    if (mainView != nullptr)
        mainView->arrangeView().setGestureCutFrom (rollCutFrom);
}

// sourceOfSwell runs parallel to the swells and holds an index into paths, or -1 for a swell that
// cannot be rendered. With three swells of which the second has no file, paths gets two entries
// and sourceOfSwell becomes 0, -1, 1. Two swells from one file list its path twice.
KesSwellJob::Request KestrovaWindow::swellRequestFor (const std::vector<kestro::gestures::Swell>& swells) const
{
    const double secondsPerBar = analysis.measurement.barSeconds;
    const auto used = kestro::usedTrackIndices (decoded.tracks);
    KesSwellJob::Request request;
    request.fallbackSampleRate = kSwellRate;
    request.secondsPerBar = secondsPerBar;
    request.offsetSeconds = analysis.offset;
    request.swells = swells;
    request.sourceOfSwell.assign (swells.size(), -1);
    for (std::size_t i = 0; i < swells.size(); ++i)
    {
        const auto& swell = swells[i];
        // The order of the tests matters: swell.track is checked against the list before it is
        // used as an index. The negated comparisons also turn away a length or bar duration that
        // is not a number.
        if (swell.track >= used.size() || ! (swell.length > 0.0) || ! (secondsPerBar > 0.0) || used[swell.track] >= decoded.sources.size())
            continue;
        const auto& path = decoded.sources[used[swell.track]].path;
        if (path.isEmpty())
            continue;
        request.paths.push_back (path);
        request.sourceOfSwell[i] = static_cast<int> (request.paths.size()) - 1;
    }
    return request;
}

// Called on each mix update, so it first finds out whether the wanted swells are the ones already
// prepared or being rendered, and returns if they are.
void KestrovaWindow::prepareSwellsForPlayback()
{
    const double secondsPerBar = analysis.measurement.barSeconds;
    const auto used = kestro::usedTrackIndices (decoded.tracks);
    const auto sourceOf = [this, &used] (std::size_t row)
    {
        const auto index = used[row];
        return index < decoded.sources.size() ? decoded.sources[index].path : juce::String();
    };

    // Everything that shapes the rendered audio goes into one text. Load 3 with 2-second bars,
    // offset 0, one file /a.wav and a swell on row 0 into bar 9 starts "3|2|0|/a.wav|0:9:". The
    // load counter makes the same files, loaded again, render again.
    auto signature = juce::String (loadCounter) + "|" + exact (secondsPerBar) + "|" + exact (analysis.offset);
    for (std::size_t row = 0; row < used.size(); ++row)
    {
        const auto path = sourceOf (row);
        signature << "|" << (path.isEmpty() ? juce::String ("<missing>") : path);
    }
    for (const auto& s : shelfState.currentGestures.swells)
        signature << "|" << juce::String (static_cast<int> (s.track)) << ":" << juce::String (s.dropBar) << ":" << exact (s.sourceAt) << ":"
                  << exact (s.clipLength) << ":" << exact (s.endAt) << ":" << exact (s.length);

    const auto& wanted = shelfState.currentGestures.swells;
    // The sizes are compared first because this form of std::equal reads as many elements from the
    // second list as the first one has.
    if (signature == swellSignature && wanted.size() == swellGestures.swells.size()
        && std::equal (wanted.begin(), wanted.end(), swellGestures.swells.begin(), sameSwell))
        return;

    // Recorded before the job starts, so further updates with the same swells do not restart a
    // render that is still running.
    swellSignature = signature;
    swellGestures = shelfState.currentGestures;
    // The clips belong to the previous swells, so they are dropped now and not when the new ones
    // arrive.
    swellClips = std::make_shared<const std::vector<KesSwellRender::FinishedClip>>();
    KesArrangeView* arrange = mainView != nullptr ? &mainView->arrangeView() : nullptr;
    if (arrange != nullptr)
        arrange->setReverseSwellResultNote (noSwellNote (shelfState.currentGestures));

    if (wanted.empty())
    {
        if (arrange != nullptr)
            arrange->setReverseSwellPreparing (false);
        // Stops a job still running for the previous swells. The signature stays, so the next
        // update that also wants no swells returns early.
        discardSwellPreparation();
        return;
    }

    auto request = swellRequestFor (wanted);
    request.owner = ownerToken;
    request.checkOwner = true;

    if (arrange != nullptr)
        arrange->setReverseSwellPreparing (true);
    juce::WeakReference<KestrovaWindow> safe (this);
    const std::weak_ptr<int> owner = ownerToken;
    try
    {
        // The callback only packs the clips and passes them to the message thread, where the
        // window may be touched. This function runs on that thread too, so swellGeneration has its
        // new value before the queued part can compare against it.
        swellGeneration = swellJob.start (std::move (request), [safe, owner] (std::uint64_t generation, std::vector<KesSwellRender::FinishedClip> clips)
                                          {
            auto shared = std::make_shared<const std::vector<KesSwellRender::FinishedClip>> (std::move (clips));
            juce::MessageManager::callAsync ([safe, owner, generation, shared]
                                             {
                auto* window = safe.get();
                // Drops the result when the window is gone, its owner token has expired, or a
                // later request or discard has changed the generation.
                if (window == nullptr || owner.expired() || generation != window->swellGeneration)
                    return;
                if (window->mainView != nullptr)
                {
                    window->mainView->arrangeView().setReverseSwellPreparing (false);
                    window->mainView->arrangeView().setReverseSwellResultNote (noSwellNote (window->shelfState.currentGestures));
                }
                // Stored before the build is requested, so that the new mix can find the clips.
                window->swellClips = shared;
                window->refreshShownProposalWaves();
                if (window->shownProposal() != nullptr)
                {
                    window->requestMixBuild();
                    window->updateTouchedBars();
                } }); });
    }
    catch (const std::exception& e)
    {
        juce::Logger::writeToLog ("Mix | reverse swells could not start | " + juce::String (e.what()));
        if (arrange != nullptr)
            arrange->setReverseSwellPreparing (false);
    }
}

void KestrovaWindow::updateTouchedBars()
{
    if (mainView == nullptr)
        return;
    // Changed effects: a row dragged out renders the version as it plays now.
    if (shownProposal() != nullptr && shelfState.currentGestures != song.dragGestures)
    {
        forgetDragRenders();
        // Remembers which gestures the drag renders belong to, so that a later call with unchanged
        // gestures keeps those renders.
        song.dragGestures = shelfState.currentGestures;
        auto& area = mainView->arrangeView().trackArea;
        for (int row = 0; row < area.trackCount(); ++row)
            area.clearDragRenderStatus (row);
    }
    auto lists = touchedBarsOfShownCard();

    // A sweep's touch carries its drop bar, which a drag of its handle reports back, and its curve.
    std::vector<std::size_t> next (lists.size(), 0);
    // Pairs the sweep lanes of a row with its sweep touches by order, so the list must name them
    // in the same order as the sweeps. For a row with roll, sweep, swell, sweep, the first lane
    // gets touch 1 and the second touch 3. Null means the row has no sweep touch left.
    const auto touchOf = [&lists, &next] (std::size_t row, auto&& wanted) -> KesTrackRow::Touch*
    {
        // The loop variable is a reference to the row's cursor, so the next search goes on behind
        // the last match.
        for (auto& i = next[row]; i < lists[row].size(); ++i)
            if (wanted (lists[row][i]))
                return &lists[row][i++];
        return nullptr;
    };
    for (const auto& s : shelfState.currentGestures.sweeps)
        for (const auto& lane : s.lanes)
        {
            if (lane.track >= lists.size())
                continue;
            if (auto* touch = touchOf (lane.track, [] (const KesTrackRow::Touch& t)
                                       { return ! t.isRoll && ! t.isSwell; }))
            {
                touch->sweepNumber = dropBarOf (s.at, s.length);
                touch->envelopeStart = s.at;
                touch->envelopeEnd = s.at + s.length;
                touch->envelope.assign (kEnvelopePoints, 0.0f);
                KesTrackRow::reshapeSweep (*touch, 1.0);
            }
        }

    // A roll or swell the user switched off still shows where it was, greyed.
    const auto files = overrideTrackFiles();
    // These touches are added after the sweeps have been paired, so they cannot disturb the
    // pairing above.
    for (const auto& entry : shelfState.gestureOverrides.entries())
    {
        if (entry.on || (entry.kind != "roll" && entry.kind != "swell"))
            continue;
        for (std::size_t row = 0; row < lists.size() && row < static_cast<std::size_t> (files.size()); ++row)
        {
            // The match is by file name, so two rows whose files share a name both get the greyed
            // touch.
            if (KesGestureOverrides::trackFileName (files[static_cast<int> (row)]) != entry.track)
                continue;
            KesTrackRow::Touch touch;
            touch.isRoll = entry.kind == "roll";
            touch.isSwell = entry.kind == "swell";
            touch.on = false;
            // An override stores only its drop bar, so the touch is drawn over the bar before it:
            // drop 9 covers 8 to 9. Drops below 3 start at bar 1, which keeps the touch from
            // beginning before the song.
            touch.startBar = entry.drop < 3 ? 1.0 : entry.drop - 1.0;
            touch.endBar = entry.drop;
            touch.sweepNumber = entry.drop;
            touch.level = kOffTouchLevel;
            lists[row].push_back (touch);
        }
    }
    mainView->arrangeView().setTouched (std::move (lists));
}

// Switches all gestures of one kind on a row, in two passes: the overrides already stored, then
// the generated gestures, which may have no override yet.
void KestrovaWindow::toggleGestureOnRow (int row, const juce::String& kind, bool on)
{
    const auto used = kestro::usedTrackIndices (analysisTracks());
    const auto* proposal = shownProposal();
    if (row < 0 || row >= static_cast<int> (used.size()) || proposal == nullptr)
        return;
    const auto key = overrideKeyForRow (row);
    const auto gestures = generatedGesturesFor (*proposal);
    const auto track = static_cast<std::size_t> (row);

    // Copied first, so that the toggling loop does not walk the list it is changing.
    std::vector<KesGestureOverrides::Entry> matching;
    for (const auto& entry : shelfState.gestureOverrides.entries())
        if (entry.track == key && entry.kind == kind)
            matching.push_back (entry);
    for (const auto& entry : matching)
        shelfState.gestureOverrides.toggleTrack (entry.drop, key, kind, on, entry.peak, entry.depth);

    // An override already stored keeps its own peak and depth, so switching a sweep off and on
    // does not lose the user's edit. The values passed in count only for a new entry. The return
    // right after the toggle also ends the walk over the list that was just changed.
    const auto toggle = [&] (int drop, double peak, double depth)
    {
        for (const auto& entry : shelfState.gestureOverrides.entries())
            if (entry.drop == drop && entry.track == key && entry.kind == kind)
            {
                shelfState.gestureOverrides.toggleTrack (drop, key, kind, on, entry.peak, entry.depth);
                return;
            }
        shelfState.gestureOverrides.toggleTrack (drop, key, kind, on, peak, depth);
    };
    if (kind == "filter")
    {
        for (const auto& s : gestures.sweeps)
            for (const auto& lane : s.lanes)
                if (lane.track == track)
                    toggle (dropBarOf (s.at, s.length), lane.peak, lane.depth);
    }
    else if (kind == "roll")
    {
        // Rolls and swells have no peak or depth of their own, so the sweep defaults fill those
        // two arguments.
        for (const auto& piece : gestures.pieces)
            if (piece.track == track)
                toggle (dropBarOf (piece.at, piece.length), kDefaultSweepPeak, kDefaultSweepDepth);
    }
    else if (kind == "swell")
    {
        for (const auto& swell : gestures.swells)
            if (swell.track == track)
                toggle (swell.dropBar, kDefaultSweepPeak, kDefaultSweepDepth);
    }
    juce::Logger::writeToLog ("User | gesture toggled | track " + key + " | " + kind + " | " + (on ? "on" : "off"));
    updatePlayerMix();
    scheduleSessionStateSave();
}

// The drop bar is the sweepNumber that updateTouchedBars put on the touch, so it names the same
// override as the toggles do.
void KestrovaWindow::editSweepOnRow (int row, int dropBar, double peak, double depth)
{
    if (row < 0 || row >= static_cast<int> (kestro::usedTrackIndices (analysisTracks()).size()))
        return;
    const auto key = overrideKeyForRow (row);
    juce::String line ("User | sweep peak ");
    // Both values must be at their defaults: 0.25 with 1.0 erases the override, 0.25 with 0.8
    // stores one.
    if (std::abs (peak - kDefaultSweepPeak) < kDefaultTolerance && std::abs (depth - kDefaultSweepDepth) < kDefaultTolerance)
    {
        shelfState.gestureOverrides.erase (dropBar, key, "filter");
        line << "reset | drop bar " << dropBar << " | track " << key;
    }
    else
    {
        // Storing an edit also switches the sweep on.
        shelfState.gestureOverrides.toggleTrack (dropBar, key, "filter", true, peak, depth);
        line << "| drop bar " << dropBar << " | track " << key << " | peak " << juce::String (peak, 4) << " depth " << juce::String (depth, 4);
    }
    juce::Logger::writeToLog (line);
    updatePlayerMix();
    scheduleSessionStateSave();
}
