// The load road: starting a load with its memory guard, the progress texts, the 30 Hz timer that
// polls the load task, and applying a finished load or re-analysis.
#include "window/KestrovaWindow.h"

#include "core/GridProbes.h"
#include "core/LoadEstimate.h"
#include "core/Measure.h"
#include "pipeline/KesAudioFolderFiles.h"
#include "pipeline/KesLoadMeasure.h"
#include "pipeline/KesProposal.h"
#include "storage/KesDatabaseLedger.h"
#include "storage/KesJson.h"
#include "ui/foundation/KesCoreBridge.h"

#include <iostream>
#include <utility>

namespace
{
constexpr std::uint64_t kCountMask = 0xffffff; // 24 bits per count in the progress word
constexpr std::uint64_t kRefusedEstimateBytes = std::uint64_t{ 16 } << 30;
constexpr double kBytesPerGb = 1073741824.0;
constexpr std::uint32_t kMemoryPercent = 60;
constexpr int kSaveStep = 50;
constexpr int kPictureBars = 8;
constexpr int kPictureBeats = 64;
constexpr int kMinBars = 8;
constexpr double kLongestHoldMs = 60000.0;

/** Waits until the flag is set, or a minute has passed. */
void waitUntilCancelled (const std::atomic<bool>& cancel)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + kLongestHoldMs;
    while (! cancel.load() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::Thread::sleep (2);
}

std::uint64_t packProgress (int stage, int done, int total)
{
    const auto clamp = [] (int n)
    { return static_cast<std::uint64_t> (std::clamp (n, 0, static_cast<int> (kCountMask))); };
    return (clamp (total) << 32) | (clamp (done) << 8) | static_cast<std::uint64_t> (stage & 0xff);
}

juce::String gigabytes (std::uint64_t bytes)
{
    return juce::String (static_cast<double> (bytes) / kBytesPerGb, 2);
}
} // namespace

bool KestrovaWindow::isLoading() const
{
    // A load counts until its result is applied: while it waits for the tick that takes it and while
    // it is applied in steps between ticks, whose work reads the song.
    return loadFuture.valid() || applyStep.has_value();
}

void KestrovaWindow::beginLoad (const juce::StringArray& paths, KesAudioLoader::Mode mode)
{
    if (isLoading())
        return;
    ++loadCounter; // prepared reverse swells of an earlier load never match this one
    // Only the load of a Loopcloud render keeps the session it came from.
    if (! services.loadFromLoopcloud)
    {
        services.lcRememberedSession.clear();
        services.lcRememberedFolder.clear();
    }
    services.loadFromLoopcloud = false;
    if (isReportMode())
        reportRun.readPaths.addArray (paths);

    // A report run that cannot start its load still ends in a report.
    const auto refuse = [this] (const juce::String& title, const juce::String& text)
    {
        boxes->warning (title, text);
        if (isReportMode())
            writeReportAndQuit (decoded, analysis, songName, text, false, loadState.lastLoadMode);
    };

    if (paths.isEmpty())
    {
        refuse (TRANS ("No stems found"), TRANS ("Choose a folder containing WAV, FLAC, AIFF or MP3 files."));
        return;
    }

    // Files that are no regular readable files are left out before anything opens them: a FIFO
    // or a device named like a stem would block the open, and the user learns why it is missing.
    juce::StringArray readable;
    loadState.skippedBeforeLoad.clear();
    for (const auto& path : paths)
    {
        const juce::File file (path);
        // A missing file is left to the loader, which names it with its path as before.
        if (const auto why = KesAudioFolderFiles::whyUnreadable (file); why.isNotEmpty() && why != "missing")
        {
            const auto line = why + ": " + file.getFileName();
            juce::Logger::writeToLog ("Load | skipped | " + line);
            loadState.skippedBeforeLoad.add (line);
            continue;
        }
        readable.add (path);
    }
    if (readable.isEmpty())
    {
        refuse (TRANS ("Could not load stems"), loadState.skippedBeforeLoad.joinIntoString ("\n"));
        return;
    }

    // Memory guard: the file headers alone give the decoded size.
    {
        const auto estimate = KesLoadMeasure::decodedBytes (readable);
        const auto physical = loadState.physicalMemoryOverride > 0 ? loadState.physicalMemoryOverride
                                                                   : static_cast<std::uint64_t> (juce::SystemStats::getMemorySizeInMegabytes()) * 1048576u;
        if (! estimate.ok || kestro::load::exceedsMemoryLimit (estimate.bytes, physical, kMemoryPercent))
        {
            const auto need = estimate.ok ? estimate.bytes : kRefusedEstimateBytes;
            const auto limit = static_cast<std::uint64_t> (static_cast<long double> (physical) * kMemoryPercent / 100);
            juce::Logger::writeToLog ("Load | memory limit | " + gigabytes (need) + " GB | " + gigabytes (physical) + " GB physical | "
                                      + gigabytes (limit) + " GB allowed (" + juce::String (kMemoryPercent) + " %)");
            // The message names the limit and why it is below the computer's memory, not only both sizes.
            refuse (TRANS ("Not enough memory for these stems"),
                    TRANS ("Loading these stems needs about NEEDGB GB of memory. A load may use at most PERCENT % of this computer's memory, LIMITGB of its "
                           "HAVEGB GB, so that the system and other programs keep enough. Loading was not started.")
                        .replace ("NEEDGB", gigabytes (need))
                        .replace ("PERCENT", juce::String (kMemoryPercent))
                        .replace ("LIMITGB", gigabytes (limit))
                        .replace ("HAVEGB", gigabytes (physical)));
            return;
        }
    }

    cutTourOffForLoad();
    loadState.lastLoadPaths = readable;
    loadState.lastLoadMode = mode;

    // A tempo hint from a Loopcloud render's manifest beside the files.
    loadState.nameTempoHint = 0.0;
    {
        const auto parent = juce::File (readable[0]).getParentDirectory();
        bool sameParent = true;
        for (const auto& path : readable)
            sameParent = sameParent && juce::File (path).getParentDirectory() == parent;
        const auto manifest = parent.getChildFile ("kestro-loopcloud.json");
        if (sameParent && manifest.existsAsFile())
        {
            // The manifest lies beside the stems and may be damaged: read it bounded, never straight into the parser.
            juce::var parsed;
            if (auto* object = KesJson::parseFile (manifest, kMaxOutsideJsonBytes, kMaxOutsideJsonNesting, parsed).wasOk() ? parsed.getDynamicObject() : nullptr)
            {
                const double bpm = object->hasProperty ("bpm") ? static_cast<double> (object->getProperty ("bpm")) : 0.0;
                if (bpm >= 40.0 && bpm <= 300.0 && object->getProperty ("session").toString().isNotEmpty())
                    loadState.nameTempoHint = bpm;
            }
        }
    }

    loadState.loadStart = juce::Time::getMillisecondCounterHiRes();
    loadCancel = std::make_shared<std::atomic<bool>> (false);
    if (mainView != nullptr)
    {
        auto& assistant = mainView->assistantView();
        assistant.setPath (mode == KesAudioLoader::Mode::fullMix ? KesAssistantView::Path::oneMix : KesAssistantView::Path::stems);
        assistant.setDroppedCount (readable.size());
        assistant.setLoadCancelRequested (false);
        assistant.setLoadCancellable (true);
        assistant.setLoadStage (KesAssistantView::LoadStage::reading);
    }

    const juce::File first (readable[0]);
    loadState.loadingName = mode == KesAudioLoader::Mode::fullMix ? first.getFileNameWithoutExtension() : first.getParentDirectory().getFileName();

    // A save still pending belongs to the song shown now: it goes to that song's folder first.
    if (saveCountdown > 0)
    {
        saveCountdown = 0;
        saveSessionState();
    }
    loadState.folderId = 0;
    storedSessionFound = false;
    if (database != nullptr && mode == KesAudioLoader::Mode::stems)
    {
        loadState.folderId = database->rememberFolder (first.getParentDirectory());
        if (loadState.folderId != 0)
        {
            const auto text = database->getSessionState (loadState.folderId);
            KesSessionState state;
            juce::var parsed;
            if (text.isNotEmpty() && KesJson::parse (text, kMaxOutsideJsonNesting, parsed).wasOk() && KesSessionState::fromJson (parsed, state))
            {
                storedSession = state;
                storedSessionFound = true;
            }
        }
    }

    loadState.progressWord->exchange (packProgress (1, 0, readable.size()));
    showLoadProgress();

    try
    {
        auto word = loadState.progressWord;
        auto progress = [word] (KesAnalysisJob::Stage stage, int done, int total)
        {
            word->exchange (packProgress (static_cast<int> (stage), done, total));
        };
        loadFuture = std::async (std::launch::async,
                                 [readable, name = loadState.loadingName, progress = KesAnalysisJob::Progress (progress), cancel = loadCancel, vocab = vocabulary, mode,
                                  cache = trackCache, hint = loadState.nameTempoHint, hold = loadState.holdUntilCancelled]
                                 {
                                     if (hold)
                                         waitUntilCancelled (*cancel);
                                     return withDisplayWaves (KesCachedLoad::run (readable, name, progress, cancel, vocab, mode, cache, hint));
                                 });
    }
    catch (const std::exception& e)
    {
        failLoadStart (TRANS ("Could not start loading"), e.what());
    }
}

KestrovaWindow::LoadedSong KestrovaWindow::withDisplayWaves (KesCachedLoad::Ergebnis load)
{
    // The display waves read every sample of every track: made on the job's thread, beside the
    // analysis whose tempo and offset they follow, so that applying the result stays short.
    LoadedSong song;
    const auto& job = load.job;
    if (! job.cancelled && job.loaded.error.isEmpty())
        song.waves = KesCoreBridge::displayWaves (job.loaded.analysisTracks.empty() ? job.loaded.tracks : job.loaded.analysisTracks, job.analysis.bpm,
                                                  job.analysis.offset, kWaveColumnsPerBar);
    song.load = std::move (load);
    return song;
}

void KestrovaWindow::failLoadStart (const juce::String& title, const juce::String& reason)
{
    loadState.progressWord->exchange (packProgress (3, 0, 0));
    loadState.lastProgressTitle = {};
    showLoadEnded ({}, {});
    endLoadBusy();
    setTitle (titleAtRest());
    boxes->warning (title, reason);
    if (isReportMode())
        writeReportAndQuit (decoded, analysis, songName, reason, false, loadState.lastLoadMode);
}

void KestrovaWindow::showLoadProgress()
{
    const auto word = loadState.progressWord->load();
    const int stage = static_cast<int> (word & 0xff);
    const int done = static_cast<int> ((word >> 8) & kCountMask);
    const int total = static_cast<int> ((word >> 32) & kCountMask);

    juce::String title, status, detail;
    double fraction = -1.0;
    if (stage == 1)
    {
        title = juce::String (done) + " of " + juce::String (total) + " files read from " + loadState.loadingName;
        status = juce::String (done) + " of " + juce::String (total) + " files read";
        detail = loadState.loadingName;
        fraction = total > 0 ? static_cast<double> (done) / total : -1.0;
    }
    else if (stage == 2)
    {
        title = "analysing " + loadState.loadingName + ", " + juce::String (total) + " tracks";
        status = "analysing";
        detail = loadState.loadingName + ", " + juce::String (total) + " tracks";
    }
    else
    {
        return;
    }
    if (loadState.reopening)
        title = status = TRANS ("SESSION is being reopened").replace ("SESSION", loadState.loadingName);
    if (title == loadState.lastProgressTitle)
        return;

    loadState.lastProgressTitle = title;
    setTitle (titleWith (title));
    if (mainView != nullptr)
    {
        auto& assistant = mainView->assistantView();
        assistant.setLoadProgress (status, detail, fraction);
        if (stage == 2)
            assistant.setLoadStage (KesAssistantView::LoadStage::started);
        mainView->arrangeView().setEmptyMessage (title);
        if (mainView->getScreen() != 1)
            mainView->showBusy (title);
    }
}

void KestrovaWindow::showLoadEnded (const juce::String& status, const juce::String& detail)
{
    if (mainView == nullptr)
        return;
    auto& assistant = mainView->assistantView();
    assistant.setLoadStage (KesAssistantView::LoadStage::finished);
    assistant.setLoadProgress (status, detail, -1.0);
}

void KestrovaWindow::timerCallback()
{
    playback.player.releaseRetired();
    watchAudio();

    if (saveCountdown > 0)
    {
        saveCountdown = std::max (0, saveCountdown - kSaveStep);
        if (saveCountdown == 0)
            saveSessionState();
    }

    showTrackMeters();
    startUpdateCheckOnce();
    pollLoopcloudImport();
    pollExampleDownload();

    if (loadFuture.valid() && loadFuture.wait_for (std::chrono::seconds (0)) == std::future_status::ready)
    {
        auto finished = loadFuture.get();
        auto& outcome = finished.load;
        cacheHit = outcome.fromCache;
        cacheFingerprint = outcome.fingerprint;
        cacheBytesWritten = outcome.bytesWritten;
        cacheEntryBytes = outcome.cacheBytes;
        applyLoaded (std::move (outcome.job), std::move (finished.waves));
        // Work asked for meanwhile waits while a step or a further pass of this load still runs.
        if (! isLoading())
            runWorkAskedDuringLoad();
    }
    else if (applyStep.has_value() && applyStep->work.wait_for (std::chrono::seconds (0)) == std::future_status::ready)
    {
        auto step = std::move (*applyStep);
        applyStep.reset();
        step.work.get(); // what the work threw is thrown here, as when it ran on this thread
        step.then();
        if (! isLoading())
            runWorkAskedDuringLoad();
    }

    followPlayer();
    showLoadProgress();
}

void KestrovaWindow::runWorkAskedDuringLoad()
{
    if (! decoded.analysisTracks.empty())
    {
        loadState.pendingRoleChanges.clear();
    }
    else if (! loadState.pendingRoleChanges.empty())
    {
        for (const auto& [row, role] : loadState.pendingRoleChanges)
            setRoleOfUsedTrack (row, role);
        loadState.pendingRoleChanges.clear();
        reanalyseOnShownGrid();
    }
    else if (loadState.pendingReanalysis.has_value())
    {
        const auto request = *loadState.pendingReanalysis;
        loadState.pendingReanalysis.reset();
        beginReanalysis (request.useGrid, request.bpm, request.offset, request.beat);
    }
}

void KestrovaWindow::runBetweenTicks (const std::function<void()>& work, std::function<void()> then)
{
    if (! work)
    {
        // Nothing to wait for: then runs on the next tick.
        std::promise<void> done;
        done.set_value();
        applyStep = ApplyStep{ done.get_future(), std::move (then) };
        return;
    }
    try
    {
        applyStep = ApplyStep{ std::async (std::launch::async, work), std::move (then) };
    }
    catch (const std::system_error&)
    {
        // No thread to be had: one long tick instead of none.
        applyStep.reset();
        work();
        then();
    }
}

void KestrovaWindow::beginReanalysis (bool useGrid, double bpm, double offsetSeconds, int beat)
{
    if (isLoading())
    {
        loadState.pendingReanalysis = PendingReanalysis{ useGrid, bpm, offsetSeconds, beat };
        return;
    }
    if (decoded.tracks.empty())
        return;

    playback.player.setPlaying (false);
    if (mainView != nullptr)
    {
        mainView->arrangeView().transport.setPlaying (false);
        mainView->assistantView().setLoadStage (KesAssistantView::LoadStage::started);
    }
    auto input = std::make_shared<KesAudioLoader::Result> (takeDecoded());
    const bool grid = useGrid || loadState.nameTempoHint > 0.0;
    const double tempo = useGrid ? bpm : loadState.nameTempoHint;
    const double offset = useGrid ? offsetSeconds : 0.0;
    loadState.gridAsked.reset();
    if (useGrid)
        loadState.gridAsked = KesSessionState::Grid{ bpm, offsetSeconds, std::max (beat, 0) };
    try
    {
        loadFuture = std::async (std::launch::async, [input, name = songName, grid, tempo, offset, beat, vocab = vocabulary]
                                 {
            KesCachedLoad::Ergebnis outcome;
            outcome.job = KesAnalysisJob::reanalyze (std::move (*input), name, grid, tempo, offset, beat, vocab);
            return withDisplayWaves (std::move (outcome)); });
    }
    catch (const std::exception& e)
    {
        replaceDecoded (std::move (*input));
        showLoadEnded ({}, {});
        endLoadBusy();
        boxes->warning (TRANS ("Could not start the analysis"), e.what());
    }
}

void KestrovaWindow::changeRole (int row, KestrovaLookAndFeel::Role role)
{
    if (! decoded.analysisTracks.empty())
        return;
    if (isLoading())
    {
        loadState.pendingRoleChanges.emplace_back (row, role);
        return;
    }
    if (row >= 0 && row < static_cast<int> (kestro::usedTrackIndices (decoded.tracks).size()))
    {
        setRoleOfUsedTrack (row, role);
        reanalyseOnShownGrid();
    }
}

void KestrovaWindow::startSongRecord()
{
    // Nothing of the last song stays: no card, effect switch, grid, length or drag render of it.
    trackDragJob.reset();
    const auto generation = song.dragGeneration + 1;
    song = SongRecord{};
    song.dragGeneration = generation;
}

void KestrovaWindow::reanalyseOnShownGrid()
{
    // A role or genre change measures the song again, never its grid: the bar one and tempo the user
    // set stay.
    if (const auto& grid = song.handGrid; grid.has_value())
        beginReanalysis (true, grid->bpm, grid->offsetSeconds, grid->downbeat);
    else
        beginReanalysis (false, 0.0, 0.0, -1);
}

void KestrovaWindow::setRoleOfUsedTrack (int row, KestrovaLookAndFeel::Role role)
{
    const auto used = kestro::usedTrackIndices (decoded.tracks);
    if (row < 0 || row >= static_cast<int> (used.size()))
        return;
    auto& track = decoded.tracks[used[static_cast<std::size_t> (row)]];
    track.role = KesCoreBridge::fromRole (role);
    track.roleUnsure = false;
    song.handRoles[overrideKeyForRow (row)] = juce::String (track.role);
}

bool KestrovaWindow::applyStoredRoles (const std::map<juce::String, juce::String>& roles)
{
    bool changed = false;
    const auto used = kestro::usedTrackIndices (decoded.tracks);
    for (std::size_t row = 0; row < used.size(); ++row)
    {
        const auto stored = roles.find (overrideKeyForRow (static_cast<int> (row)));
        if (stored == roles.end())
            continue;
        // Only the display roles are taken; anything else in a stored record is passed over.
        const auto role = KesCoreBridge::fromRole (KesCoreBridge::toRole (stored->second.toStdString()));
        auto& track = decoded.tracks[used[row]];
        if (role != stored->second.toStdString() || track.role == role)
            continue;
        track.role = role;
        track.roleUnsure = false;
        changed = true;
    }
    return changed;
}

void KestrovaWindow::applyDownbeatLimits()
{
    int limit = -1;
    if (! decoded.tracks.empty() && analysis.bpm > 0.0)
    {
        limit = 3;
        for (int shift = 1; shift <= 3; ++shift)
        {
            if (kestro::measure::barsAtGrid (analysisTracks(), analysis.bpm, kestro::tempo::pickedBarOne (gridOffset, analysis.bpm, shift)) < kMinBars)
            {
                limit = shift - 1;
                break;
            }
        }
    }
    if (mainView != nullptr)
        mainView->assistantView().setMaxDownbeatOffset (limit);
}

const std::vector<kestro::Track>& KestrovaWindow::analysisTracks() const
{
    return decoded.analysisTracks.empty() ? decoded.tracks : decoded.analysisTracks;
}

void KestrovaWindow::endLoadBusy()
{
    if (mainView != nullptr)
    {
        mainView->assistantView().setLoadCancellable (false);
        mainView->hideBusy();
    }
}

void KestrovaWindow::applyLoaded (KesAnalysisJob::Result result, std::vector<KesCoreBridge::DisplayWave> waves)
{
    // Files left out before the load are named with those the loader could not decode.
    for (int i = loadState.skippedBeforeLoad.size(); --i >= 0;)
        result.loaded.skipped.insert (0, loadState.skippedBeforeLoad[i]);
    loadState.skippedBeforeLoad.clear();
    loadState.progressWord->exchange ((loadState.progressWord->load() & ~std::uint64_t{ 0xff }) | 3u);
    loadState.lastProgressTitle = {};
    endLoadBusy();
    // Only a complete result starts again a grid preview that a downbeat change stopped.
    const bool restartPreview = std::exchange (playback.restartGridPreview, false);

    const bool complete = isComplete (result.analysis);
    const bool onStoredGrid = std::exchange (loadState.reopenOnStoredGrid, false);
    juce::Logger::writeToLog ("Load | " + result.name + " | " + juce::String (static_cast<int> (result.loaded.sources.size())) + " source file(s) | "
                              + juce::String (static_cast<int> (result.loaded.tracks.size())) + " track(s) | "
                              + juce::String (juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - loadState.loadStart)) + " ms"
                              + (result.cancelled ? " | cancelled" : ""));

    if (result.cancelled)
    {
        if (loadState.reopening)
            setScreen (1);
        loadState.reopening = false;
        showLoadEnded (TRANS ("Import cancelled"), {});
        // The title loses the progress text: the song loaded before stays, or the plain name.
        setTitle (titleAtRest());
        // A report run whose load was cancelled still ends with a report.
        if (isReportMode())
            writeReportAndQuit (result.loaded, result.analysis, result.name, "The load was cancelled.", false, result.mode);
        return;
    }

    if (isReportMode() && (result.loaded.error.isNotEmpty() || ! complete))
    {
        writeReportAndQuit (result.loaded, result.analysis, result.name, result.loaded.error, false, result.mode);
        return;
    }

    if (result.loaded.error.isNotEmpty())
    {
        if (! result.loaded.tracks.empty())
        {
            replaceDecoded (std::move (result.loaded));
            if (! result.reanalysed)
                loadState.shownFolderId = 0; // a new folder's tracks beside the last song's analysis
            updatePlayerMix();
        }
        showLoadEnded ({}, {});
        setTitle (titleAtRest());
        juce::Logger::writeToLog ("Analysis | failed while reading | " + result.loaded.error);
        boxes->warning (TRANS ("Could not load stems"), result.loaded.error);
        return;
    }

    // A re-analysis keeps the load's list of skipped files: the box was shown with the load.
    if (! result.loaded.skipped.isEmpty() && ! result.reanalysed)
        boxes->warning (TRANS ("Some audio files were skipped"),
                        TRANS ("Some audio files could not be loaded: FILES").replace ("FILES", result.loaded.skipped.joinIntoString ("\n")));

    // A stored grid that no longer measures is dropped: the folder opens on its measured grid (once:
    // when that does not measure either, the load ends incomplete).
    if (! complete && onStoredGrid && storedSession.grid.has_value() && ! result.loaded.tracks.empty())
    {
        replaceDecoded (std::move (result.loaded));
        storedSession.grid.reset();
        loadState.reopenOnStoredGrid = true;
        beginReanalysis (false, 0.0, 0.0, -1);
        return;
    }

    if (! complete)
    {
        replaceDecoded (std::move (result.loaded));
        if (! result.reanalysed)
            loadState.shownFolderId = 0; // a new folder's tracks beside the last song's analysis
        updatePlayerMix();
        showLoadEnded ({}, {});
        setTitle (titleAtRest());
        juce::Logger::writeToLog ("Analysis | incomplete | " + juce::String (result.analysis.measurement.bars) + " bars | "
                                  + juce::String (static_cast<int> (result.analysis.sections.sections.size())) + " sections | "
                                  + juce::String (static_cast<int> (result.analysis.diagnosis.items.size())) + " findings");
        if (result.downbeatShift < 1)
        {
            boxes->warning (TRANS ("Analysis incomplete"), result.analysis.hypotheses.empty()
                                                               ? TRANS ("No stable tempo could be detected in these stems.")
                                                               : TRANS ("The material is shorter than eight measured bars or has no sections."));
        }
        else
        {
            const double tempo = std::max (analysis.bpm, 1.0);
            const int n = kestro::measure::barsAtGrid (analysisTracks(), tempo, kestro::tempo::pickedBarOne (gridOffset, tempo, result.downbeatShift));
            const auto beat = juce::String (result.downbeatShift + 1);
            if (mainView != nullptr)
                mainView->assistantView().setDownbeatOffset (downbeatShift);
            applyDownbeatLimits();
            boxes->warning (TRANS ("Bar one cannot move there"),
                            n < kMinBars ? "Beat " + beat + " leaves only " + juce::String (n) + " whole bars, and " + juce::String (kMinBars)
                                               + " are needed to measure. Bar one stays where it was."
                                         : "Beat " + beat + " leaves " + juce::String (n)
                                               + " whole bars, but the analysis could not find sections in them. Bar one stays where it was.");
        }
        return;
    }

    // A complete result.
    const bool reanalysed = result.reanalysed && ! onStoredGrid;
    replaceDecoded (std::move (result.loaded));
    analysis = std::move (result.analysis);
    songName = result.name;
    if (mainView != nullptr)
        mainView->headerBar().setSongTitle (songName);
    if (! reanalysed)
        startSongRecord();
    // Bar one picks count from this grid: the measured one, or the hand-set grid less its picked beats
    // (a new tempo, which picks none, is a new base).
    if (result.withGrid && result.reanalysed && loadState.gridAsked.has_value() && loadState.gridAsked->bpm > 0.0)
        gridOffset = loadState.gridAsked->offsetSeconds - loadState.gridAsked->downbeat * 60.0 / loadState.gridAsked->bpm;
    else
        gridOffset = analysis.offset;
    downbeatShift = std::max (result.downbeatShift, 0);
    song.handGrid = result.reanalysed ? loadState.gridAsked : std::nullopt;
    playback.player.setPlaying (false);
    if (mainView != nullptr)
        mainView->arrangeView().transport.setPlaying (false);
    const auto usedCount = decoded.analysisTracks.empty() ? kestro::usedTrackIndices (decoded.tracks).size() : std::size_t{ 0 };
    muted.assign (usedCount, false);
    soloed.assign (usedCount, false);
    songWaves = std::move (waves);

    if (isReportMode() && reportRun.reportTemplate.isNotEmpty())
    {
        const int index = menuIndexForId (reportRun.reportTemplate);
        if (index < 0 || templateIdForMenu (index) != reportRun.reportTemplate)
        {
            std::cerr << "Kestrova: unbekannte --template-Kennung '" << reportRun.reportTemplate.toStdString() << "'" << std::endl;
            requestQuit (1);
            return;
        }
        templateIndex = index;
        templateChosenByHand = true;
    }
    if (isReportMode() && ! loadReportSessionIfRequested())
        return;

    // A reopened folder whose grid the user set by hand is measured again on that grid before its
    // state is shown: otherwise every bar line, section and export would sit on the measured one.
    // The roles the user set on it are given back first, so that the pass measures with them.
    if (! result.reanalysed && storedSessionFound && ! isReportMode() && (applyStoredRoles (storedSession.roles) || storedSession.grid.has_value()))
    {
        loadState.shownFolderId = 0; // no state of it is shown before the second pass
        loadState.reopenOnStoredGrid = true;
        if (const auto& grid = storedSession.grid; grid.has_value())
            beginReanalysis (true, grid->bpm, grid->offsetSeconds, grid->downbeat);
        else
            beginReanalysis (false, 0.0, 0.0, -1);
        return;
    }

    loadState.shownFolderId = loadState.folderId;
    // The song's own cut-from first, so that a restored session's choice wins.
    preselectGestureCutFrom();
    const bool sessionRestored = storedSessionFound;
    if (storedSessionFound)
        applySessionState (storedSession);

    int screen = 1;
    if (sessionRestored && ! isReportMode())
        screen = storedSession.screen == "assistant" ? 1 : 0;

    if (! reanalysed)
        forgetLastSong();
    // The versions and the stored report are built between ticks, and the assistant is filled on a
    // tick of its own: the screens fill in steps.
    fillArrangeScreenThen (sessionRestored || reanalysed, [this, sessionRestored, screen, reanalysed, withGrid = result.withGrid, restartPreview]
                           { runBetweenTicks ({}, [this, sessionRestored, screen, reanalysed, withGrid, restartPreview]
                                              { showAppliedSong (sessionRestored, screen, reanalysed, withGrid, restartPreview); }); });
}

void KestrovaWindow::showAppliedSong (bool sessionRestored, int screen, bool reanalysed, bool withGrid, bool restartPreview)
{
    if (sessionRestored)
    {
        applyStoredOverrides();
        showRestoredOptions();
        juce::Array<juce::var> recipes;
        auto* original = new juce::DynamicObject();
        original->setProperty ("kind", "original");
        recipes.add (juce::var (original));
        for (const auto& card : shelfState.versions)
            recipes.add (sessionRecipeOf (card));
        const int pick = KesSessionStateRules::findVersion (recipes, storedSession.selectedRecipe, storedSession.selectedIndex);
        if (pick >= 0)
            showVersion (pick);
        if (auto* object = restoredSessionObject.getDynamicObject())
            object->setProperty ("selectedVersionIndex", shelfState.shownVersion);
        if (mainView != nullptr)
        {
            const juce::ScopedValueSetter<bool> own (loadState.windowFillsArrange, true);
            mainView->arrangeView().setViewRange (std::max (1, storedSession.visibleBars), std::max (1, storedSession.firstBar));
        }
        storedSessionFound = false;
        scheduleSessionStateSave();
    }

    fillAssistantScreen (withGrid);
    showLoadEnded (TRANS ("done"), songName + ", " + juce::String (static_cast<int> (analysisTracks().size())) + " tracks");
    setTitle (titleWith (songName));
    if (! reanalysed)
    {
        setScreen (screen);
        if (mainView != nullptr)
            mainView->assistantView().setStep (1);
    }

    if (database != nullptr && loadState.folderId != 0 && isComplete (analysis))
    {
        // The report's own proposal and gestures are built off the message thread.
        auto work = std::make_shared<ReportWork>();
        runBetweenTicks ([work, recipe = reportRecipe (analysis, loadState.lastLoadMode), &song = decoded, &measured = analysis]
                         { *work = buildReportWork (recipe, song, measured, song.tracks, measured); },
                         [this, work, restartPreview]
                         {
                             storeAppliedAnalysis (*work);
                             endAppliedSong (restartPreview);
                         });
        return;
    }
    endAppliedSong (restartPreview);
}

void KestrovaWindow::storeAppliedAnalysis (const ReportWork& work)
{
    const auto used = static_cast<int> (kestro::usedTrackIndices (decoded.tracks).size());
    (void) database->updateFolderFacts (loadState.folderId, used, analysis.measurement.bars, analysis.bpm);
    const auto report = buildReport (decoded, analysis, songName, {}, loadState.lastLoadMode, nullptr, work);
    (void) database->storeAnalysis (loadState.folderId, analysis.bpm, analysis.measurement.bars, analysis.offset,
                                    static_cast<int> (analysis.sections.sections.size()), static_cast<int> (analysis.diagnosis.items.size()),
                                    juce::JSON::toString (juce::var (report.get()), true, 15));
    if (KesSessionStateRules::maySaveAfterLoad (true, isComplete (analysis), false))
        saveSessionState();
}

void KestrovaWindow::endAppliedSong (bool restartPreview)
{
    if (database != nullptr && cacheFingerprint.isNotEmpty() && cacheEntryBytes > 0)
    {
        KesDatabaseLedger ledger (*database);
        (void) ledger.verbuche (cacheFingerprint, trackCache.folder.getChildFile (cacheFingerprint).getFullPathName(), cacheEntryBytes);
        (void) KesTrackCache::aufraeumen (trackCache, &ledger);
    }

    juce::Logger::writeToLog ("Analysis | finished | " + juce::String (analysis.measurement.bars) + " bars | " + juce::String (analysis.bpm, 2)
                              + " BPM | " + juce::String (static_cast<int> (analysis.sections.sections.size())) + " sections");
    if (trackCache.folder != juce::File() && trackCache.budget > 0 && cacheFingerprint.isNotEmpty())
        juce::Logger::writeToLog ("Cache | " + juce::String (cacheHit ? "hit  | " : "miss | ") + cacheFingerprint + " | "
                                  + (cacheHit ? juce::String (cacheEntryBytes) + " bytes" : juce::String (cacheBytesWritten) + " bytes written"));

    refreshRecentFolders();
    loadState.reopening = false;

    if (restartPreview)
        startGridPreview();

    if (isReportMode() && ! startSecondLoadForReport())
        writeReportAndQuit (decoded, analysis, songName, {}, true, loadState.lastLoadMode);
}

KestrovaWindow::GridPicture KestrovaWindow::gridCheckPicture() const
{
    // The picture is drawn on the measured grid; the view itself moves bar one to the chosen beat.
    GridPicture picture;
    if (! analysis.onset.empty() && analysis.bpm > 0.0)
    {
        picture.firstHitBar = kestro::tempo::firstBarWithHits (analysis.onset, gridOffset, analysis.bpm, analysis.measurement.bars, 4);
        const int start = kestro::tempo::pictureStartBar (picture.firstHitBar, analysis.measurement.bars, kPictureBars);
        picture.firstBar = start;
        auto hits = kestro::tempo::pictureHits (analysis.onset, gridOffset, analysis.bpm, (start - 1) * 4, kPictureBeats);
        picture.places = std::move (hits.places);
        picture.peaks = std::move (hits.strengths);
    }

    juce::StringArray kicks, drums;
    for (const auto& track : analysisTracks())
    {
        if (track.role == "kick")
            kicks.add (juce::String::fromUTF8 (track.name.c_str()));
        else if (track.role == "drums")
            drums.add (juce::String::fromUTF8 (track.name.c_str()));
    }
    picture.source = ! kicks.isEmpty() ? kicks.joinIntoString (", ") : (! drums.isEmpty() ? drums.joinIntoString (", ") : TRANS ("all tracks"));
    return picture;
}

void KestrovaWindow::showOnsetsForGridCheck()
{
    auto picture = gridCheckPicture();
    if (! analysis.onset.empty() && analysis.bpm > 0.0)
        juce::Logger::writeToLog ("Analysis | grid picture | first hit bar " + juce::String (picture.firstHitBar) + " | shown from "
                                  + juce::String (picture.firstBar));
    if (mainView == nullptr)
        return;
    auto& assistant = mainView->assistantView();
    if (! analysis.onset.empty() && analysis.bpm > 0.0)
        assistant.setGridFirstBar (picture.firstBar);
    assistant.setOnsetSource (picture.source);
    assistant.setOnsets (std::move (picture.places), std::move (picture.peaks));
}
