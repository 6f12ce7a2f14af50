// The main view's and both screens' callbacks. Each wired action first writes its "User | …" line,
// so that the log tells what the user did before whatever the action goes on to do.
#include "window/KestrovaWindow.h"

#include "core/GridProbes.h"
#include "storage/KesJson.h"
#include "ui/foundation/KesAppPresentation.h"
#include "window/KesUserLog.h"

using KesUserLog::logUser;
using KesUserLog::onOff;

namespace
{
/** The least time between two remixes caused by dragging a track's audition volume. */
constexpr juce::uint32 kVolumeRemixMs = 100;
} // namespace

// Runs once on a finished main view: the steps dereference mainView straight away, and the chrome
// step wraps the handlers already set on the header, the windows and their buttons, so a second
// run would wrap its own wrappers and log those lines twice. Most handlers are plain assignments
// that capture this window, so the window has to outlive any call the views make.
void KestrovaWindow::wireMainView()
{
    wireLoadAndSections();
    wirePlayback();
    wireVersionCallbacks();
    wireGestureCallbacks();
    wireTemplateCallbacks();
    wireGenreCallbacks();
    wireLayoutCallbacks();
    wireChromeCallbacks();
}

// Shared by the window's drop and the assistant's drop. A Loopcloud session among the paths
// decides the whole drop; otherwise the paths load as audio, either as one full mix or as stems.
void KestrovaWindow::loadDropped (const juce::StringArray& paths)
{
    // An import under way, or its folder chooser open, keeps the drop from starting anything.
    if (services.lcChooserOpen || loopcloudImportRunning())
        return;
    for (const auto& path : paths)
    {
        // The extension comes with its dot, which substring (1) drops, and case is ignored:
        // "Set.LCSession" matches, and so does "set.lcsession".
        const juce::File file (path);
        if (! file.getFileExtension().substring (1).equalsIgnoreCase ("lcsession"))
            continue;
        // The count covers all dropped paths, not just sessions. One session beside a WAV
        // therefore gives the warning, and the WAV is not loaded either.
        if (paths.size() > 1)
            boxes->warning (TRANS ("Loopcloud session"), TRANS ("Choose one session at a time."));
        else
            openLoopcloudSession (file);
        // Leaves at the first session found, so that a session never reaches the audio load below
        // and several sessions give one warning.
        return;
    }
    // The mode is judged from the paths as they were dropped, while the load gets the normalised
    // list.
    beginLoad (KesAppPresentation::normaliseStemInput (paths),
               KesAppPresentation::looksLikeFullMix (paths) ? KesAudioLoader::Mode::fullMix : KesAudioLoader::Mode::stems);
}

void KestrovaWindow::wireLoadAndSections()
{
    auto& main = *mainView;
    auto& assistant = main.assistantView();
    auto& arrange = main.arrangeView();

    // The program's own drag-out files and the loaded sources dropped back are refused.
    main.isOwnDrop = [this] (const juce::StringArray& paths)
    {
        // Collected on each call, so the check compares against the sources loaded at the moment
        // of the drop and not those present when the view was wired.
        juce::StringArray sources;
        for (const auto& source : decoded.sources)
            sources.add (source.path);
        return KesAppPresentation::comesFromThisApp (paths, sources,
                                                     { dataPaths.root.getChildFile ("arrangement_drag_cache").getFullPathName(),
                                                       dataPaths.root.getChildFile ("midi_drag_cache").getFullPathName() });
    };
    main.onFilesDropped = [this] (const juce::StringArray& paths)
    {
        logUser ("files dropped on window | " + juce::String (paths.size()) + " path(s)");
        loadDropped (paths);
    };
    assistant.onFilesDropped = [this] (const juce::StringArray& paths)
    {
        logUser ("files dropped | " + juce::String (paths.size()) + " path(s)");
        loadDropped (paths);
    };
    assistant.onPathCorrected = [this]
    {
        logUser ("path corrected");
        // Loads the same paths again in the other mode: a drop taken as stems comes back as a full
        // mix, and a second correction turns it round again. Before any load there are no paths
        // and nothing happens.
        if (! loadState.lastLoadPaths.isEmpty())
            beginLoad (loadState.lastLoadPaths, loadState.lastLoadMode == KesAudioLoader::Mode::fullMix ? KesAudioLoader::Mode::stems : KesAudioLoader::Mode::fullMix);
    };
    assistant.onRecentFolderChosen = [this] (int index)
    {
        logUser ("recent folder chosen | " + juce::String (index));
        // The index comes from the view's list and is checked against the window's own, since an
        // index outside recentFolders would read past its end.
        if (index < 0 || index >= static_cast<int> (recentFolders.size()))
            return;
        const auto& entry = recentFolders[static_cast<std::size_t> (index)];
        // A Loopcloud entry is tried first. When it takes over, the folder path is not looked at,
        // so the missing-folder test below does not apply to it.
        if (reopenLoopcloudSession (entry.sessionState))
            return;
        KesSessionState state;
        juce::var parsed;
        const bool valid = KesJson::parse (entry.sessionState, kMaxOutsideJsonNesting, parsed).wasOk() && KesSessionState::fromJson (parsed, state);
        // A folder that is gone does nothing when its state is known; without one the load reports it.
        if (valid && ! juce::File (entry.folderPath).isDirectory())
            return;
        // Set before the load begins, so that the load can tell a reopened folder from a new one.
        // An entry whose state does not parse is loaded with the flag off, like a folder seen for
        // the first time.
        loadState.reopening = valid;
        beginLoad (KesAppPresentation::normaliseStemInput ({ entry.folderPath }), KesAudioLoader::Mode::stems);
    };
    assistant.onRecentFolderForgotten = [this] (int index)
    {
        logUser ("recent folder forgotten | " + juce::String (index));
        if (database == nullptr || index < 0 || index >= static_cast<int> (recentFolders.size()))
            return;
        (void) database->forgetFolder (recentFolders[static_cast<std::size_t> (index)].id);
        // Recent folders are addressed by position, and forgetting one moves those after it. The
        // list is read anew so that the next index from the view fits the entries.
        refreshRecentFolders();
    };
    assistant.onCancelLoad = [this]
    {
        logUser ("cancel load");
        // Cancelling raises a flag and returns; nothing here waits for the load to end. The view
        // is told in either case, even when there is no flag to raise.
        if (loadCancel != nullptr)
            loadCancel->exchange (true);
        mainView->assistantView().setLoadCancelRequested (true);
    };
    assistant.onSkip = [this]
    {
        logUser ("skip");
        setScreen (0);
    };
    assistant.onBuild = [this]
    {
        logUser ("build");
        setScreen (0);
    };
    // A role chip on an arrange row does what the assistant's role list does: rows are the used tracks.
    const auto roleChanged = [this] (int track, KestrovaLookAndFeel::Role role)
    {
        logUser ("role changed | " + juce::String (track) + " | " + juce::String (static_cast<int> (role)));
        changeRole (track, role);
    };
    assistant.onRoleChanged = roleChanged;
    arrange.onRoleChanged = roleChanged;
    assistant.onTempoChanged = [this] (double bpm)
    {
        logUser ("tempo changed | " + juce::String (bpm, 2));
        // The bar-one offset stays as it is, and -1 stands where a downbeat pick passes its beat,
        // as no beat was picked here.
        beginReanalysis (true, bpm, analysis.offset, -1);
    };
    assistant.onDownbeatChosen = [this] (int beat)
    {
        logUser ("downbeat chosen | " + juce::String (beat));
        // Without a tempo a beat number cannot be turned into a time, so the pick is dropped after
        // its log line.
        if (analysis.bpm <= 0.0)
            return;
        // Each pick counts from the measured grid, not from the last pick.
        playback.restartGridPreview = playback.player.isPlaying() && playback.playMode == 1;
        // The pick is measured from gridOffset and not from analysis.offset, which an earlier pick
        // may have moved. At 120 BPM a beat lasts half a second; counting from the moved offset
        // would add the earlier shift to each new pick.
        beginReanalysis (true, analysis.bpm, kestro::tempo::pickedBarOne (gridOffset, analysis.bpm, beat), beat);
    };
    arrange.onLoadStems = [this]
    { setScreen (1); };
}

void KestrovaWindow::wirePlayback()
{
    auto& assistant = mainView->assistantView();
    auto& arrange = mainView->arrangeView();

    // Both screens mute through this one function, so they cannot drift apart in what they accept.
    // While the decoded audio holds analysis tracks, mutes, solos and volume drags leave the
    // player's mix alone.
    const auto setMute = [this] (int track, bool on)
    {
        if (! decoded.analysisTracks.empty() || track < 0 || track >= static_cast<int> (muted.size()))
            return;
        muted[static_cast<std::size_t> (track)] = on;
        updatePlayerMix();
    };
    assistant.onMuteChanged = [setMute] (int track, bool on)
    {
        logUser ("track mute changed | " + juce::String (track) + " | " + onOff (on));
        setMute (track, on);
    };
    arrange.onMuteChanged = [setMute] (int track, bool on)
    {
        logUser ("mute changed | " + juce::String (track) + " | " + onOff (on));
        setMute (track, on);
    };
    assistant.onSoloClicked = [this] (int track)
    {
        logUser ("track solo changed | " + juce::String (track));
        if (! decoded.analysisTracks.empty())
            return;
        // A click here solos one track at a time: all flags are cleared before the chosen one is
        // set. With four tracks, track 2 gives false, false, true, false; an index outside the
        // range, such as -1, leaves no solo at all.
        soloed.assign (muted.size(), false);
        if (track >= 0 && track < static_cast<int> (soloed.size()))
            soloed[static_cast<std::size_t> (track)] = true;
        updatePlayerMix();
    };
    arrange.onSoloChanged = [this] (const std::vector<bool>& flags)
    {
        // New rows report the solo they kept, which is played but is not the user's doing; one the
        // window already plays is no change.
        auto wanted = flags;
        // Brought to the length of muted before comparing, so that a shorter list is not taken for
        // a change. With four tracks, false, true becomes false, true, false, false and equals the
        // same solo already playing.
        wanted.resize (muted.size(), false);
        if (wanted == soloed)
            return;
        // Lists the soloed rows from zero for the log: false, true, true is written as "1,2", and
        // no solo as "none".
        juce::StringArray set;
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i])
                set.add (juce::String (static_cast<int> (i)));
        // While the window itself fills the screen the line is left out, but the solo below still
        // takes effect, as the mix has to match what the new rows show.
        if (! loadState.windowFillsArrange)
            logUser ("solo changed | " + (set.isEmpty() ? juce::String ("none") : set.joinIntoString (",")));
        if (! decoded.analysisTracks.empty())
            return;
        soloed = flags;
        // soloed keeps one flag for each entry of muted; missing ones are added as false and
        // surplus ones are cut off.
        soloed.resize (muted.size(), false);
        updatePlayerMix();
    };
    arrange.onPlayToggled = [this] (bool on)
    {
        logUser ("play toggled | " + onOff (on));
        // Only starting needs a device. Stopping goes on without one, so a lost device cannot
        // leave playback switched on.
        if (on && refusePlaybackWithoutDevice())
            return;
        // Stopping also drops a start that is still waiting, or playback would begin later
        // although the user had stopped it. When a start is put off, the handler ends before the
        // empty-player test below can switch the transport off.
        if (! on)
            dropPlayWish();
        else if (deferPlayUntilMix (1, 0.0, 0.0))
            return;
        // Nothing is loaded into the player, so the transport's button is set back and does not
        // show playback that cannot happen.
        if (playback.player.lengthSeconds() <= 0.0)
        {
            mainView->arrangeView().transport.setPlaying (false);
            return;
        }
        if (on)
        {
            startArrangePlayback();
            return;
        }
        playback.playMode = 0;
        playback.player.setPlaying (false);
    };
    arrange.onPlayRange = [this] (double from, double to)
    {
        logUser ("play range | " + juce::String (from, 2) + " | " + juce::String (to, 2));
        if (refusePlaybackWithoutDevice())
            return;
        playback.playMode = 3;
        playRange (from, to);
    };
    // Stopping any of the assistant's previews forgets a wish and the preview it was.
    const auto stopPreview = [this]
    {
        // The waiting start goes first; stopping the player alone would leave it to begin once a
        // mix is there.
        dropPlayWish();
        playback.player.setPlaying (false);
        playback.playMode = 0;
    };
    assistant.onListenToggled = [this, stopPreview] (bool on)
    {
        logUser ("audition | " + onOff (on));
        if (on && refusePlaybackWithoutDevice())
            return;
        if (on)
        {
            startGridPreview();
            return;
        }
        stopPreview();
        // Stopping the grid preview also switches off the preview's click. The other two previews
        // share stopPreview without this step.
        applyPreviewClick (false);
    };
    assistant.onPlayAllToggled = [this, stopPreview] (bool on)
    {
        logUser ("play all | " + onOff (on));
        if (on && refusePlaybackWithoutDevice())
            return;
        // An empty player turns the request into a waiting one, marked 2 for play all, 3 for
        // sections and 1 for the arrange screen. The answer is ignored because nothing else is
        // left to do in that branch.
        if (! on)
            stopPreview();
        else if (playback.player.lengthSeconds() <= 0.0)
            (void) deferPlayUntilMix (2, 0.0, 0.0);
        else
            startPlayAllPlayback();
    };
    assistant.onSectionsPlayToggled = [this, stopPreview] (bool on)
    {
        logUser ("sections play | " + onOff (on));
        if (on && refusePlaybackWithoutDevice())
            return;
        if (! on)
            stopPreview();
        else if (playback.player.lengthSeconds() <= 0.0)
            (void) deferPlayUntilMix (3, 0.0, 0.0);
        else
            startSectionPlayback();
    };
    // Bars are 1-based and decimal; bar 1 starts at the song's offset.
    const auto seekToBar = [this] (double bar)
    {
        // With two-second bars and an offset of 0.5, bar 5 lies at 4 * 2 + 0.5 = 8.5 seconds, and
        // bar 5.5 at 9.5. Without a measured bar length there is no position to work out, and the
        // player stays where it is.
        if (analysis.measurement.barSeconds > 0.0)
            playback.player.seekSeconds ((bar - 1.0) * analysis.measurement.barSeconds + analysis.offset);
    };
    assistant.onSectionsSeek = [seekToBar] (double bar)
    {
        logUser ("sections seek | " + juce::String (bar, 2));
        seekToBar (bar);
    };
    arrange.onSeekToBar = [seekToBar] (double bar)
    {
        logUser ("seek | " + juce::String (bar, 2));
        seekToBar (bar);
    };
    arrange.onJumpToStart = [this]
    {
        logUser ("to start");
        // The start is bar 1, which may lie after the beginning of the audio. It depends on a
        // measured bar length just as seeking to a bar does.
        if (analysis.measurement.barSeconds > 0.0)
            playback.player.seekSeconds (analysis.offset);
    };
    arrange.onPreviewLevelChanged = [this] (double dB)
    {
        logUser ("volume changed | " + juce::String (dB, 2));
        // The player takes the level at once. Only remembering it needs the settings, so the
        // control works without them too.
        playback.player.setGainDecibels (dB);
        if (settings != nullptr)
            settings->setPreviewVolumeDecibels (dB);
    };
    const auto clickToggled = [this] (bool on)
    {
        logUser ("click toggled | " + onOff (on));
        applyClick (on);
    };
    assistant.onClickToggled = clickToggled;
    arrange.transport.onClickToggled = clickToggled;

    // A track's audition volume being dragged remixes at most once every 100 ms; the gains are read
    // from the arrange view when the mix is built, so a change made while one is pending joins it.
    arrange.onVolumeChanging = [this] (int track, float gain)
    {
        logUser ("track audition volume changed | " + juce::String (track) + " | " + juce::String (gain, 5));
        if (! decoded.analysisTracks.empty() || playback.volumeRemixPending)
            return;
        const auto now = juce::Time::getMillisecondCounter();
        // The counter is unsigned and wraps round, but the difference stays right across the wrap.
        // volumeRemixScheduled tells that volumeRemixTime has been set at all; without it the
        // first drag would be measured against a time that means nothing.
        if (playback.volumeRemixScheduled && now - playback.volumeRemixTime < kVolumeRemixMs)
            return;
        playback.volumeRemixTime = now;
        // Moves at 0, 30 and 70 ms give one mix at about 100 ms, with the gains of that moment. A
        // move at 110 ms plans the next one for about 210 ms, so the last move of a drag is always
        // followed by a mix.
        playback.volumeRemixScheduled = playback.volumeRemixPending = true;
        // The timer may fire after the window is gone. The weak reference is then null and the
        // callback does nothing, where a captured this would dangle.
        juce::WeakReference<KestrovaWindow> safe (this);
        juce::Timer::callAfterDelay (static_cast<int> (kVolumeRemixMs), [safe]
                                     {
            if (auto* window = safe.get())
            {
                // Cleared before mixing, so that a change arriving from here on can plan a mix of
                // its own.
                window->playback.volumeRemixPending = false;
                window->updatePlayerMix();
            } });
    };
    arrange.onVolumeChanged = [this] (int track, float gain)
    {
        logUser ("track audition volume saved | " + juce::String (track) + " | " + juce::String (gain, 5));
        // Rows are the used tracks; stored under the same key the arrange screen reads them back with.
        const auto& rows = arrangeRows();
        // The row number counts used tracks, not all rows: if rows 0, 2 and 3 are used, track 1
        // means row 2. Using it directly on rows would store the gain under another track's key.
        const auto used = kestro::usedTrackIndices (rows);
        if (track < 0 || track >= static_cast<int> (used.size()) || database == nullptr || ! database->isOpen())
            return;
        (void) database->setConfig (auditionGainKey (rows[used[static_cast<std::size_t> (track)]]), juce::String (gain, 7));
    };
}
