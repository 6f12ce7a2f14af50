// Filling the screens after a load: the arrange and the assistant screen get what they show through
// their setters and hold it; the window keeps no copy. Without views (a report run that drives
// none) only the window's own state is set.
#include "window/KestrovaWindow.h"

#include "pipeline/KesAudioRender.h"
#include "pipeline/KesProposal.h"
#include "pipeline/KesTrackFileStore.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/overlays/DemoArrangement.h"

namespace
{
// Shared by the demo and the loaded song, so their role bars follow the same rule.
constexpr double kRoleBarThreshold = 0.25;
// If the longest possible target lies below this, fillArrangeRows neither caps the target nor
// hands the arrange screen a maximum other than 0.
constexpr int kShortestLongestTarget = 16;
} // namespace

void KestrovaWindow::setScreen (int screen)
{
    if (mainView != nullptr)
        mainView->setScreen (screen);
}

// A loaded full mix counts as 0 rows, because arrangeRows is empty for it.
int KestrovaWindow::shownArrangeRowCount() const
{
    // Before a song is loaded the arrange screen shows the demo arrangement's rows.
    if (! songIsLoaded())
        return static_cast<int> (kestro::usedTrackIndices (DemoArrangement::tracks()).size());
    return static_cast<int> (kestro::usedTrackIndices (arrangeRows()).size());
}

// The gains come in the order of the used tracks, so entry i belongs to row i of the arrange
// screen. The list must not skip a track, or the volumes would shift to other rows.
std::vector<float> KestrovaWindow::storedAuditionGains() const
{
    // One audition volume per row, remembered per folder and track in the library.
    const auto& rows = arrangeRows();
    std::vector<float> gains;
    for (const auto index : kestro::usedTrackIndices (rows))
    {
        // A missing or closed library and a track without an entry all yield an empty string,
        // which becomes full volume. A stored value is held within 0 to 1, so "1.4" plays at 1.
        const auto stored = database != nullptr && database->isOpen() ? database->getConfig (auditionGainKey (rows[index])) : juce::String();
        gains.push_back (stored.isEmpty() ? 1.0f : juce::jlimit (0.0f, 1.0f, stored.getFloatValue()));
    }
    return gains;
}

// The presence of analysis tracks marks a full mix, which has no rows to arrange. As a reference
// is returned, the empty list must be static. The wave checks of the report keep a pointer to the
// result, so it must not become a temporary.
const std::vector<kestro::Track>& KestrovaWindow::arrangeRows() const
{
    static const std::vector<kestro::Track> noRows;
    return decoded.analysisTracks.empty() ? decoded.tracks : noRows;
}

// Needs a main view, which the caller must make sure of. The demo has no measurement, waves or
// paths, hence the three null pointers, and it is marked as not loaded. Energy and length are
// taken from the window's songEnergy and songBars as they stand.
void KestrovaWindow::showDemoOnArrangeScreen()
{
    auto& arrange = mainView->arrangeView();
    KesCoreBridge::applySections (arrange, DemoArrangement::sections());
    KesCoreBridge::applyTracks (arrange, DemoArrangement::tracks(), DemoArrangement::features(), nullptr, nullptr, nullptr);
    arrange.setRoleBars (KesCoreBridge::roleBars (DemoArrangement::features(), kRoleBarThreshold));
    arrange.setEnergyCurves (songEnergy, {});
    arrange.setFindings ({ KesAppPresentation::demoNotice (songBars) });
    arrange.selectFinding (0);
    arrange.setEmptyMessage (TRANS ("No stems loaded. Open the assistant and choose a stem folder."));
    arrange.setTargetBars (songBars);
    arrange.setLoaded (false);
    mainView->setScreen (1);
}

juce::StringArray KestrovaWindow::sourcePaths() const
{
    juce::StringArray paths;
    if (! decoded.analysisTracks.empty())
    {
        // A source index out of range adds an empty path instead of being skipped, so the later
        // paths keep their places.
        for (const int source : decoded.analysisSources)
            paths.add (source >= 0 && source < static_cast<int> (decoded.sources.size()) ? decoded.sources[static_cast<std::size_t> (source)].path
                                                                                         : juce::String());
        return paths;
    }
    // While a version plays, a row is no longer simply its source file, so each track gets an
    // empty path. arrangedTrackDragFile names the file for such a row instead.
    if (shownProposal() != nullptr)
    {
        for (std::size_t i = 0; i < decoded.tracks.size(); ++i)
            paths.add ({});
        return paths;
    }
    for (const auto& source : decoded.sources)
        paths.add (source.path);
    return paths;
}

// Works out where the arranged track's WAV belongs, without rendering it; the file may not exist
// yet. The folder name is derived from all that shapes the sound, so an unchanged version finds
// its earlier file again. An empty File comes back when no version plays, for a full mix, for a
// row out of range, or when a folder cannot be created.
juce::File KestrovaWindow::arrangedTrackDragFile (int row)
{
    constexpr int kMaxBaseName = 120;
    // 4 GiB. The shift is done in 64 bits because 4 << 30 does not fit in an int.
    constexpr juce::int64 kDragCacheBytes = juce::int64{ 4 } << 30;
    constexpr int kDragCacheDays = 7;

    const auto* proposal = shownProposal();
    const auto used = kestro::usedTrackIndices (decoded.tracks);
    if (proposal == nullptr || ! decoded.analysisTracks.empty() || row < 0 || row >= static_cast<int> (used.size()))
        return {};
    const auto cache = dataPaths.root.getChildFile ("arrangement_drag_cache");
    if (! cache.createDirectory())
        return {};

    // The row counts used tracks, so the used list translates it into an index of the decoded
    // tracks.
    const auto& track = decoded.tracks[used[static_cast<std::size_t> (row)]];
    const auto base = KesTrackFileStore::safeBaseName (juce::String::fromUTF8 (track.name.c_str()), kMaxBaseName);

    // The recipe names everything the render depends on, so a changed version renders anew.
    juce::String recipe;
    recipe << proposal->endBar << "/";
    for (const auto& source : decoded.sources)
        recipe << source.path << "/";
    // The length in bars includes both ends: a clip from bar 5 to 8 adds 4. Anything new that
    // affects the render must be added to the recipe too, or an old file would be taken for the
    // new sound.
    for (const auto& clip : proposal->clips)
        recipe << static_cast<juce::int64> (clip.track) << ":" << clip.bar << ":" << clip.sourceBar << ":" << (clip.lastBar - clip.bar + 1) << ":"
               << juce::String (clip.gain, 8) << ";";
    const auto gestures = gesturesFor (*proposal);
    for (const auto& piece : gestures.pieces)
        recipe << "p" << static_cast<juce::int64> (piece.track) << ":" << juce::String (piece.at, 6) << ":" << juce::String (piece.sourceAt, 6) << ":"
               << juce::String (piece.length, 6) << ":" << juce::String (piece.gain, 6) << ";";
    for (const auto& each : gestures.sweeps)
    {
        recipe << "s" << juce::String (each.at, 6) << ":" << juce::String (each.length, 6) << ":" << static_cast<int> (each.kind) << ":"
               << juce::String (each.startHz, 6);
        for (const auto& lane : each.lanes)
            recipe << "/" << static_cast<juce::int64> (lane.track) << ":" << (lane.on ? 1 : 0) << ":" << juce::String (lane.peak, 6) << ":"
                   << juce::String (lane.depth, 6);
        recipe << ";";
    }
    for (const auto& swell : gestures.swells)
        recipe << "w" << static_cast<juce::int64> (swell.track) << ":" << swell.dropBar << ":" << juce::String (swell.sourceAt, 6) << ":"
               << juce::String (swell.clipLength, 6) << ":" << juce::String (swell.endAt, 6) << ":" << juce::String (swell.length, 6) << ";";
    // A render made before the reverse swells were ready has none of them.
    recipe << "c" << static_cast<juce::int64> (finishedSwellClips().size());

    // The recipe covers the whole arrangement, so the row is added to keep two tracks of one
    // version apart. The track's name goes into the file inside, and so tracks of the same name do
    // not collide.
    const auto folder = cache.getChildFile ("drag-" + juce::String::toHexString (recipe.hashCode64()).toLowerCase() + "-" + juce::String (row));
    if (! folder.createDirectory())
        return {};
    const auto file = folder.getChildFile (base + ".wav");
    (void) KesAudioRender::reapDragFiles (cache, juce::RelativeTime::days (kDragCacheDays), kDragCacheBytes, folder);
    // Gives a file that is already there a fresh date, so that its date tells of the last use and
    // not of the first render.
    if (file.existsAsFile())
        (void) file.setLastModificationTime (juce::Time::getCurrentTime());
    return file;
}

// The folder of the first source stands for the song, and the track id is added to it. Moving the
// stems to another folder therefore starts with default volumes again.
juce::String KestrovaWindow::auditionGainKey (const kestro::Track& track) const
{
    const auto folder = decoded.sources.empty() ? juce::String() : juce::File (decoded.sources.front().path).getParentDirectory().getFullPathName();
    return "track-audition-gain|" + folder + "|" + juce::String::fromUTF8 (track.id.c_str());
}

// The order is fixed: the rows step empties the shelf and settles the target length before the
// variations are built, and the findings use the energy and length it computed. The flag is set
// for the whole fill and gets its former value back on leaving.
void KestrovaWindow::fillArrangeScreen (bool keepTarget)
{
    const juce::ScopedValueSetter<bool> ownAxis (loadState.windowFillsArrange, true);
    fillArrangeRows (keepTarget);
    buildVariations();
    fillArrangeFindings();
}

void KestrovaWindow::fillArrangeScreenThen (bool keepTarget, std::function<void()> then)
{
    const juce::ScopedValueSetter<bool> ownAxis (loadState.windowFillsArrange, true);
    fillArrangeRows (keepTarget);
    // The flag set above ends with this function, so the callback sets it again for its own part.
    // The inner braces restore it before the caller's continuation runs. The callback holds a
    // plain pointer to the window, which must still exist when it is called.
    buildVariationsThen ([this, then = std::move (then)]
                         {
                             {
                                 const juce::ScopedValueSetter<bool> own (loadState.windowFillsArrange, true);
                                 fillArrangeFindings();
                             }
                             then(); });
}

// Sets up the rows, then resets the shelf and settles the target length. The window's own state is
// set even without views; just the calls to the screens are skipped.
void KestrovaWindow::fillArrangeRows (bool keepTarget)
{
    const bool stems = decoded.analysisTracks.empty();
    const auto& rows = arrangeRows();
    const auto paths = sourcePaths();
    KesArrangeView* arrange = mainView != nullptr ? &mainView->arrangeView() : nullptr;
    if (arrange != nullptr)
    {
        // Stems get mix controls and the arrange screen. A full mix has no separate tracks to
        // control, so both are switched off.
        arrange->setMixControlsAvailable (stems);
        mainView->assistantView().setMixControlsAvailable (stems);
        mainView->headerBar().setArrangeScreenAvailable (stems);
        KesCoreBridge::applySections (*arrange, analysis.sections.sections);
        arrange->setSectionNotice ({}, {});
        clearSectionNotice();
        sectionsWentIntoRuler (false, false);
        // The axis is read, changed in one field and set again, so its other settings survive the
        // load.
        auto axis = arrange->getAxis();
        axis.secondsPerBar = analysis.measurement.barSeconds;
        arrange->setAxis (axis);
        armTrackRender (false);
        KesCoreBridge::applyTracks (*arrange, rows, analysis.sections.features, &analysis.measurement, &songWaves, &paths);
        arrange->setMutedTracks (muted);
    }

    if (arrange != nullptr)
        arrange->setTrackVolumes (storedAuditionGains());
    auto roleBars = KesCoreBridge::roleBars (analysis.sections.features, kRoleBarThreshold);
    if (arrange != nullptr)
    {
        arrange->setRoleBars (std::move (roleBars));
        arrange->setChangedBars ({});
    }
    // Both values are window state that later steps rely on: the target length below falls back on
    // songBars, and fillArrangeFindings uses both.
    songEnergy = KesCoreBridge::energyCurve (analysis.sections.features);
    songBars = KesCoreBridge::wholeBars (analysis.sections.sections);

    // A new song starts a new shelf: no undo into the last song, and its first shelf shows "Original".
    shelfState.versions.clear();
    shelfState.shownVersion = 0;
    shelfState.shownOnce = false;
    shelfState.shelfHistory.clear();
    shelfState.rememberedShelf.reset();
    updateCardSaveState();

    // A kept target is the length the user asked for: a grid that leaves a bar fewer shortens it only
    // while that grid holds. Without one the target follows the song.
    if (keepTarget && song.askedTarget > 0)
        targetBars = song.askedTarget;
    // A request to keep the target counts for nothing if the user never asked for a length, which
    // askedTarget 0 says. Version numbers start at 1 again here, while a kept target lets them run
    // on.
    if (! keepTarget || song.askedTarget == 0)
    {
        targetBars = songBars;
        shelfState.nextVersionNumber = 1;
        // For loop material the song's own length says little about the arrangement, so one is
        // built just to see how long it gets. If 8 bars of material give a proposal ending at bar
        // 96, the target becomes 96; if nothing is built, it stays at 8. The rest of the probe is
        // discarded.
        if (analysis.loop.recommended)
        {
            const double started = juce::Time::getMillisecondCounterHiRes();
            const auto id = templateIdForMenu (templateIndex);
            auto settingsForProbe = shelfSettings (true);
            const auto probe = KesProposal::build (analysisTracks(), analysis, settingsForProbe, id.toStdString(), templateChosenByHand, vocabulary,
                                                   resolveTemplate (id), handPlanLengthsFor (id));
            if (probe.built)
                targetBars = probe.endBar;
            juce::Logger::writeToLog ("Proposal | O89 length probe | " + juce::String (juce::Time::getMillisecondCounterHiRes() - started, 1)
                                      + " ms | template " + id + " | target " + juce::String (targetBars) + " bars"
                                      + (probe.built ? "" : " | not built, slider stays at the material length"));
        }
    }

    const int longest = KesProposal::longestTarget (analysis);
    int targetMaximum = 0;
    // The cap comes after the choice of the target, so it also holds for a kept or probed length:
    // with 64 as the longest, 96 becomes 64.
    if (longest >= kShortestLongestTarget)
    {
        targetBars = std::min (longest, targetBars);
        targetMaximum = longest;
    }
    // Kept as the starting value after the cap, which the report gives as target_bars_initial.
    probedTarget = targetBars;
    showTargetNote();
    if (arrange != nullptr)
    {
        arrange->setTargetMaximum (targetMaximum);
        arrange->setTargetBars (targetBars);
        mainView->assistantView().setTargetBars (targetBars, analysis.measurement.bars);
    }
}

// Runs after fillArrangeRows, whose songBars and songEnergy it shows. The log line is written
// without views as well.
void KestrovaWindow::fillArrangeFindings()
{
    if (mainView != nullptr)
    {
        auto& arrange = mainView->arrangeView();
        auto findings = KesCoreBridge::toFindings (analysis.diagnosis, songBars);
        // Picks the first finding whose level is not 2: levels 2, 2, 0 select index 2. If there is
        // none, -1 remains. The search has to come before the list is moved into the view.
        int selected = -1;
        for (std::size_t i = 0; i < findings.size(); ++i)
        {
            if (findings[i].level != 2)
            {
                selected = static_cast<int> (i);
                break;
            }
        }
        arrange.setEnergyCurves (songEnergy, {});
        arrange.setFindings (std::move (findings));
        arrange.selectFinding (selected);
        arrange.setEmptyMessage ({});
        arrange.setLoaded (! decoded.tracks.empty());
        mainView->headerBar().setSongTitle (songName);
    }
    juce::Logger::writeToLog ("Screens | arrange filled | " + juce::String (shownArrangeRowCount()) + " row(s) | " + juce::String (songBars) + " bars");
}

// The click, the work order and the onsets are set before the test for views, so a run without
// screens has them too. The rest only fills the assistant.
void KestrovaWindow::fillAssistantScreen (bool keepTempoDefault)
{
    playback.player.setClick (playback.userClick || playback.previewClick, analysis.bpm, analysis.offset);
    // The shown version comes first. If the original is on show, the first card on the shelf
    // supplies the work order, and an empty shelf passes null.
    workOrderText = workOrderOf (shownProposal() != nullptr ? shownProposal() : (shelfState.versions.empty() ? nullptr : &shelfState.versions.front().arrangement));
    showOnsetsForGridCheck();
    if (mainView == nullptr)
        return;

    auto& assistant = mainView->assistantView();
    assistant.setLoadStage (KesAssistantView::LoadStage::finished);
    assistant.setTempo (analysis.bpm, kestro::tempo::tempoSureWithin (analysis.hypotheses, analysis.bpm), analysis.measurement.bars, true,
                        ! keepTempoDefault);
    showClickOnScreens();
    applyDownbeatLimits();
    assistant.setDownbeatOffset (downbeatShift);

    // The roles step: one row per used track, named after its file where the stem has one.
    const bool stems = decoded.analysisTracks.empty();
    // Stays empty for a full mix, and the assistant is still given the empty list, which replaces
    // the rows of an earlier song.
    std::vector<KesRoleCheckList::Track> roles;
    if (stems)
    {
        for (const auto index : kestro::usedTrackIndices (decoded.tracks))
        {
            const auto& track = decoded.tracks[index];
            KesRoleCheckList::Track row;
            row.name = juce::String::fromUTF8 (track.name.c_str());
            // Sources and measurements are looked up by the decoded track's index, not by the row
            // number, as unused tracks have no row. Each list is checked for its own length
            // because it may be shorter.
            if (index < decoded.sources.size())
            {
                const auto file = juce::File (decoded.sources[index].path).getFileName();
                if (file.isNotEmpty())
                    row.name = file;
            }
            row.role = KesCoreBridge::toRole (track.role);
            if (index < analysis.measurement.measurements.size())
            {
                const auto& m = analysis.measurement.measurements[index];
                row.waveform = m.envelope;
                // Scales the envelope to its own peak, so a quiet track is as readable as a loud
                // one: a point of 0.2 with peak 0.4 becomes 0.5. A silent track has peak 0 and is
                // left as it is, which avoids dividing by zero.
                if (m.peakPoint > 0.0)
                    for (auto& point : row.waveform)
                        point = static_cast<float> (point / m.peakPoint);
            }
            row.confident = ! track.roleUnsure;
            roles.push_back (std::move (row));
        }
    }
    assistant.setTracks (std::move (roles));
    assistant.setPath (stems ? KesAssistantView::Path::stems : KesAssistantView::Path::oneMix);
    assistant.setTargetBars (targetBars, analysis.measurement.bars);
    assistant.setWorkOrder (workOrderText);
    fillSectionEditor();
}
