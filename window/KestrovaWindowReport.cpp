// Report mode: the JSON report of one headless run (load, analysis and proposal first, then the
// state after the scripted actions and one object per version card), the second piece, and the
// end of the run. Message thread only.
#include "window/KestrovaWindow.h"

#include "core/Windows.h"
#include "export/KesDawProject.h"
#include "export/KesReaperProject.h"
#include "pipeline/KesGestures.h"
#include "pipeline/KesLeftovers.h"
#include "pipeline/KesProposal.h"
#include "pipeline/KesProposalInput.h"
#include "pipeline/KesWriteTarget.h"
#include "storage/KesCheckedWrite.h"
#include "ui/foundation/KesAppPresentation.h"
#include "ui/foundation/KesCoreBridge.h"

#include <iostream>

namespace
{
// Upper limit of decimal places in the JSON text, high enough that measured doubles such as bpm
// and offset keep nearly all their precision.
constexpr int kJsonDecimals = 15;
// Highest N that the piecesN token of --gestures may ask for.
constexpr int kMaxRollPieces = 32;

using Object = juce::DynamicObject;

// JUCE expects plain ASCII when it builds a String straight from a char pointer, so names with
// accents or other scripts have to go through fromUTF8.
juce::String utf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str());
}

// The numbers are those applyReportGestures passes on: 0 vocal, 1 drums, 2 harmony. Any other
// number also reads as "vocal".
juce::String cutFromWord (int source)
{
    return source == 1 ? "drums" : (source == 2 ? "harmony" : "vocal");
}

// The name of the loaded track at used-track position k; empty outside the lists.
juce::String usedName (const std::vector<kestro::Track>& tracks, const std::vector<std::size_t>& used, std::size_t k)
{
    // Two lookups, each with its own bound: with used = {0, 2}, position 1 gives the name of
    // loaded track 2, and position 2 gives an empty string.
    return k < used.size() && used[k] < tracks.size() ? utf8 (tracks[used[k]].name) : juce::String();
}

juce::var array (juce::Array<juce::var> items)
{
    return juce::var (std::move (items));
}

// Two words only: everything that is not LowPass reads as "high".
juce::String sweepKindWord (kestro::gestures::SweepKind kind)
{
    return kind == kestro::gestures::SweepKind::LowPass ? "low" : "high";
}

} // namespace

// Collects from the window, by value, what buildReportWork needs, since that method works from its
// arguments alone. The recipe therefore stays as it was taken even if the shelf changes
// afterwards.
KestrovaWindow::ReportRecipe KestrovaWindow::reportRecipe (const KesAnalysis::Result& result, KesAudioLoader::Mode mode) const
{
    // The report's own proposal, built with report settings of its own.
    ReportRecipe recipe;
    // A full mix has no separate tracks to arrange, and an incomplete analysis gives nothing to
    // build on. The proposal then stays unbuilt, and the report says so in proposal_built.
    recipe.buildProposal = isComplete (result) && mode != KesAudioLoader::Mode::fullMix;
    recipe.settings = shelfSettings (false);
    // These override the shelf's settings. The target is the measured length of the song itself,
    // so a song of 96 bars asks for 96 bars.
    recipe.settings.targetBars = result.measurement.bars;
    recipe.settings.variableLengths = true;
    recipe.settings.mayMove = true;
    recipe.settings.announce = false;
    // A template named for the report counts as chosen by hand and is resolved in full. Otherwise
    // the id of menu entry 0 is used, with an empty template beside it.
    recipe.byHand = reportRun.reportTemplate.isNotEmpty();
    const auto templateId = recipe.byHand ? reportRun.reportTemplate : templateIdForMenu (0);
    recipe.templateId = templateId.toStdString();
    recipe.tmpl = recipe.byHand ? resolveTemplate (reportRun.reportTemplate) : kestro::proposal::Template{};
    recipe.vocabulary = vocabulary;
    if (recipe.buildProposal)
        recipe.handPlan = handPlanLengthsFor (templateId);

    // Fixed values instead of the user's switches, so the report's sweep lists do not depend on
    // what is chosen in the window. Only sweeps are on; rolls and swells are off.
    auto& g = recipe.gestureSettings;
    g.roll = false;
    g.sweep = true;
    g.reverseSwell = false;
    g.rollCutFrom = kestro::gestures::CutFrom::VoiceOrHarmony;
    g.swellCutFrom = kestro::gestures::CutFrom::Vocal;
    g.strength = 1;
    g.seed = 0;
    g.maxSweepBars = 8;
    g.rollPieces = 12;

    // The first built card's gestures, which the report lists the snippet search of.
    if (! shelfState.versions.empty() && shelfState.versions.front().arrangement.built)
    {
        // The card is copied together with its gesture settings. buildReport later compares this
        // copy with the card on the shelf to see whether the gestures built from it still hold.
        const auto& first = shelfState.versions.front();
        recipe.firstCard = first.arrangement;
        recipe.firstCardSettings = gestureSettings (first.seed);
    }
    return recipe;
}

// Does the costly building for buildReport. Two pairs of input must not be mixed up: loaded and
// result belong to the report's own proposal, tracks and measured to the first card.
// writeReportAndQuit passes the window's decoded tracks and analysis as the second pair.
KestrovaWindow::ReportWork KestrovaWindow::buildReportWork (ReportRecipe recipe, const KesAudioLoader::Result& loaded,
                                                            const KesAnalysis::Result& result, const std::vector<kestro::Track>& tracks,
                                                            const KesAnalysis::Result& measured)
{
    ReportWork work;
    // Separate analysis tracks take precedence for the proposal. The gestures below are built from
    // the loaded tracks in either case.
    const auto& buildTracks = loaded.analysisTracks.empty() ? loaded.tracks : loaded.analysisTracks;
    if (recipe.buildProposal)
        work.proposal = KesProposal::build (buildTracks, result, recipe.settings, recipe.templateId, recipe.byHand, recipe.vocabulary, recipe.tmpl,
                                            recipe.handPlan);
    // Runs without a built proposal too; work.proposal is then still in its default state.
    work.gestures = KesGestures::build (loaded.tracks, result, work.proposal, recipe.gestureSettings);
    if (recipe.firstCard.has_value())
    {
        // The card is moved first and then read from work, because recipe.firstCard no longer
        // holds a usable value after the move. The settings are not moved and remain valid.
        work.firstCard = std::move (recipe.firstCard);
        work.firstCardSeed = recipe.firstCardSettings.seed;
        work.firstCardGestures = KesGestures::build (tracks, measured, *work.firstCard, recipe.firstCardSettings);
    }
    return work;
}

// Fills the JSON object from three sources: the load and analysis passed in, the window's present
// state, and the work built beforehand. Keys that sound alike can differ in source: gesture_sweeps
// counts the sweeps of the shown version, gesture_sweep_list holds those of the report's own
// proposal. JUCE keeps properties in the order they are first set, so the order of these calls is
// the order in the file.
juce::DynamicObject::Ptr KestrovaWindow::buildReport (const KesAudioLoader::Result& loaded, const KesAnalysis::Result& result,
                                                      const juce::String& title, const juce::String& error, KesAudioLoader::Mode mode,
                                                      kestro::proposal::Result* proposalOut, const ReportWork& built) const
{
    juce::DynamicObject::Ptr report (new Object());
    const bool usable = isComplete (result);
    // Proposal lanes and gestures name a track by its position in this list, not by its index
    // among the loaded tracks; usedName translates.
    const auto used = kestro::usedTrackIndices (loaded.tracks);
    const bool fullMix = mode == KesAudioLoader::Mode::fullMix;

    report->setProperty ("title", title);
    // An error or an incomplete analysis gives false whatever the diagnosis says; otherwise the
    // diagnosis decides.
    report->setProperty ("ok", error.isEmpty() && usable ? result.diagnosis.valid : false);
    report->setProperty ("error", error);
    report->setProperty ("tracks", static_cast<int> (loaded.tracks.size()));
    report->setProperty ("used_tracks", static_cast<int> (used.size()));
    juce::Array<juce::var> skippedFiles;
    for (const auto& line : loaded.skipped)
        skippedFiles.add (line);
    report->setProperty ("skipped_files", array (skippedFiles));
    report->setProperty ("full_mix", fullMix);
    // True when a cache folder and a budget are set up, even if this load missed the cache;
    // cache_hit tells the two apart.
    report->setProperty ("cache_used", trackCache.folder != juce::File() && trackCache.budget > 0);
    report->setProperty ("cache_hit", cacheHit);
    report->setProperty ("cache_bytes", static_cast<juce::int64> (cacheHit ? cacheEntryBytes : 0));
    report->setProperty ("cache_key", cacheFingerprint);
    // Falls back to the number of loaded tracks when there are no separate analysis tracks. The
    // list of names below stays empty in that case, so its length need not match this number.
    report->setProperty ("analysis_tracks", static_cast<int> (loaded.analysisTracks.empty() ? loaded.tracks.size() : loaded.analysisTracks.size()));
    juce::Array<juce::var> bandNames;
    for (const auto& band : loaded.analysisTracks)
        bandNames.add (utf8 (band.name));
    report->setProperty ("analysis_track_names", array (bandNames));
    report->setProperty ("playback_tracks", playback.player.statistics().mixTracks);
    report->setProperty ("arrange_rows", shownArrangeRowCount());
    // Asks the window's decoded song, not the loaded argument: the tab counts as enabled only for
    // a song without separate analysis tracks.
    report->setProperty ("arrange_tab_enabled", songIsLoaded() && decoded.analysisTracks.empty());
    report->setProperty ("gesture_pieces", static_cast<int> (shelfState.currentGestures.pieces.size()));
    report->setProperty ("gesture_pieces_played", playback.player.statistics().piecesPlayed);
    report->setProperty ("gesture_sweeps", static_cast<int> (shelfState.currentGestures.sweeps.size()));
    report->setProperty ("reverse_swell", reverseSwell);
    report->setProperty ("reverse_swell_count", static_cast<int> (shelfState.currentGestures.swells.size()));
    report->setProperty ("reverse_swell_cut_from", cutFromWord (swellCutFrom));
    report->setProperty ("gesture_cut_from", cutFromWord (rollCutFrom));
    juce::Array<juce::var> notes;
    for (const auto& note : shelfState.currentGestures.notes)
        notes.add (utf8 (note));
    report->setProperty ("gesture_notes", array (notes));

    // The first card's gestures as built beforehand, unless that card has changed since.
    auto snippetGestures = shelfState.currentGestures;
    if (! shelfState.versions.empty() && shelfState.versions.front().arrangement.built)
    {
        const auto& first = shelfState.versions.front();
        // Both the seed and the arrangement must match. If they do, the prebuilt gestures only
        // need the hand edits put on top; if the scripted actions changed the card, its gestures
        // are built afresh.
        const bool same = built.firstCard.has_value() && built.firstCardSeed == first.seed && KesProposal::sameResult (*built.firstCard, first.arrangement);
        snippetGestures = same ? withHandEdits (first.arrangement, built.firstCardGestures) : gesturesFor (first.arrangement);
    }
    juce::Array<juce::var> snippets;
    for (const auto& candidate : snippetGestures.snippetSearch)
    {
        // The raw pointer is handed to a juce::var a few lines on, which takes over the
        // reference-counted object, so nothing is deleted by hand. The same pattern is used for
        // the other list items.
        auto* item = new Object();
        item->setProperty ("name", usedName (loaded.tracks, used, candidate.track));
        item->setProperty ("attack", candidate.attack);
        item->setProperty ("value", candidate.value);
        item->setProperty ("mean_rms", candidate.meanRms);
        item->setProperty ("chosen", candidate.chosen);
        snippets.add (juce::var (item));
    }
    report->setProperty ("gesture_snippet_search", array (snippets));

    report->setProperty ("bars", result.measurement.bars);
    report->setProperty ("bpm", result.bpm);
    report->setProperty ("bar_seconds", result.measurement.barSeconds);
    report->setProperty ("offset_seconds", result.measurement.offsetSeconds);
    report->setProperty ("sections", static_cast<int> (result.sections.sections.size()));
    report->setProperty ("findings", static_cast<int> (result.diagnosis.items.size()));

    juce::Array<juce::var> hypotheses;
    for (const auto& h : result.hypotheses)
    {
        auto* item = new Object();
        item->setProperty ("bpm", h.bpm);
        item->setProperty ("offset", h.offset);
        item->setProperty ("bar_phase", h.bar_phase);
        item->setProperty ("value", h.value);
        item->setProperty ("grid_quality", h.grid_quality);
        item->setProperty ("is_base", h.is_base);
        item->setProperty ("tempo_raw", h.tempo_raw);
        hypotheses.add (juce::var (item));
    }
    report->setProperty ("tempo_hypotheses", array (hypotheses));

    juce::Array<juce::var> sections;
    for (const auto& s : result.sections.sections)
    {
        auto* item = new Object();
        item->setProperty ("name", utf8 (s.name));
        item->setProperty ("from", s.from);
        item->setProperty ("to", s.to);
        // Both ends belong to the section: from 5 to 8 makes 4 bars.
        item->setProperty ("bars", s.to - s.from + 1);
        item->setProperty ("energy", s.energy);
        sections.add (juce::var (item));
    }
    report->setProperty ("section_list", array (sections));

    juce::Array<juce::var> findings;
    for (const auto& f : result.diagnosis.items)
    {
        auto* item = new Object();
        item->setProperty ("area", utf8 (f.area));
        item->setProperty ("level", utf8 (f.level));
        item->setProperty ("title", utf8 (f.title));
        item->setProperty ("observation", utf8 (f.observation));
        item->setProperty ("evidence", utf8 (f.evidence));
        item->setProperty ("reading", utf8 (f.reading));
        item->setProperty ("suggestion", utf8 (f.suggestion));
        // The bar keys are missing altogether for a finding without a place in the song, so a
        // reader must test for the key and not for a zero.
        if (f.hasBar)
        {
            item->setProperty ("bar", f.bar);
            item->setProperty ("bar_before_title", f.bar_before_title);
        }
        findings.add (juce::var (item));
    }
    report->setProperty ("finding_list", array (findings));

    const auto& proposal = built.proposal;
    const auto& reportGesturesBuilt = built.gestures;

    // Both lists are filled in the same pass, so entry i of one and entry i of the other describe
    // the same sweep; only the second carries the lanes.
    juce::Array<juce::var> sweepList, sweepLanes;
    for (const auto& s : reportGesturesBuilt.sweeps)
    {
        auto* item = new Object();
        item->setProperty ("at", s.at);
        item->setProperty ("length", s.length);
        item->setProperty ("kind", sweepKindWord (s.kind));
        item->setProperty ("start_hz", s.startHz);
        item->setProperty ("low_share", s.lowShare);
        sweepList.add (juce::var (item));

        auto* withLanes = new Object();
        withLanes->setProperty ("at", s.at);
        withLanes->setProperty ("length", s.length);
        withLanes->setProperty ("kind", sweepKindWord (s.kind));
        juce::Array<juce::var> lanes;
        for (const auto& lane : s.lanes)
        {
            auto* l = new Object();
            l->setProperty ("track", static_cast<int> (lane.track));
            // The lane's track is a position among the used tracks. Outside the list the name is
            // empty, while the number above is still written.
            l->setProperty ("name", usedName (loaded.tracks, used, lane.track));
            l->setProperty ("peak", lane.peak);
            l->setProperty ("depth", lane.depth);
            l->setProperty ("on", lane.on);
            lanes.add (juce::var (l));
        }
        withLanes->setProperty ("lanes", array (lanes));
        sweepLanes.add (juce::var (withLanes));
    }
    report->setProperty ("gesture_sweep_list", array (sweepList));
    report->setProperty ("gesture_sweep_lanes", array (sweepLanes));
    const bool anySweep = ! reportGesturesBuilt.sweeps.empty();
    // Both describe the first sweep only. Without sweeps the kind is an empty string and the share
    // a void value, which JSON shows as null.
    report->setProperty ("gesture_sweep_kind", anySweep ? sweepKindWord (reportGesturesBuilt.sweeps.front().kind) : juce::String());
    report->setProperty ("gesture_sweep_low_share", anySweep ? juce::var (reportGesturesBuilt.sweeps.front().lowShare) : juce::var());
    report->setProperty ("gesture_overrides", shelfState.gestureOverrides.toJson());

    // Hands the caller a copy, which writeReportAndQuit renders once the report is on disk.
    if (proposalOut != nullptr)
        *proposalOut = proposal;

    report->setProperty ("proposal_built", proposal.built);
    report->setProperty ("proposal_end_bar", proposal.built ? proposal.endBar : 0);
    report->setProperty ("proposal_changes", static_cast<int> (proposal.changes.size()));
    // Writes each lane as a string with one character per gain: gains of 1.0, 0.0 and 0.4 become
    // "101". The string tells audible from silent and drops the level.
    if (proposal.built)
    {
        auto* lanes = new Object();
        for (std::size_t k = 0; k < proposal.lanes.size(); ++k)
        {
            // A lane beyond the used tracks is listed under its number instead of a name.
            const auto name = k < used.size() ? usedName (loaded.tracks, used, k) : juce::String (static_cast<int> (k));
            juce::String bits;
            for (const float gain : proposal.lanes[k].gains)
                bits << (gain > 0.0f ? "1" : "0");
            lanes->setProperty (name, bits);
        }
        report->setProperty ("proposal_lanes", juce::var (lanes));
    }
    juce::Array<juce::var> plan;
    for (const auto& section : proposal.planSections)
    {
        auto* item = new Object();
        item->setProperty ("name", utf8 (section.name));
        item->setProperty ("from", section.from);
        item->setProperty ("to", section.to);
        item->setProperty ("bars", section.bars);
        item->setProperty ("energy", section.energy);
        juce::Array<juce::var> roles;
        for (const auto& role : section.rolesAudible)
            roles.add (utf8 (role));
        item->setProperty ("roles_audible", array (roles));
        plan.add (juce::var (item));
    }
    report->setProperty ("proposal_plan", array (plan));
    juce::Array<juce::var> changes;
    for (const auto& change : proposal.changes)
    {
        // The change's status goes under the key "level", the same key the findings use.
        auto* item = new Object();
        item->setProperty ("level", utf8 (change.status));
        item->setProperty ("title", utf8 (change.title));
        item->setProperty ("text", utf8 (change.text));
        changes.add (juce::var (item));
    }
    report->setProperty ("proposal_change_list", array (changes));

    report->setProperty ("work_order", workOrderText);
    report->setProperty ("shown_template", templateNameForMenu (templateIndex));
    report->setProperty ("flux_frames", static_cast<int> (result.onset.size()));
    // Starts at zero, so an empty onset curve reports a peak of 0.
    float peak = 0.0f;
    for (const float v : result.onset)
        peak = std::max (peak, v);
    report->setProperty ("flux_peak", static_cast<double> (peak));
    // Taken once, so that the number of onsets and the first bar belong to the same picture.
    const auto picture = gridCheckPicture();
    report->setProperty ("gridcheck_onsets", static_cast<int> (picture.places.size()));
    report->setProperty ("gridcheck_first_bar", picture.firstBar);
    // The key appears only if the restored session really is a JSON object.
    if (restoredSessionObject.getDynamicObject() != nullptr)
        report->setProperty ("restored_session", restoredSessionObject);
    return report;
}

// Returns true when a second load has been queued, so the run has to go on, and false when no
// second piece is left. The load just finished is counted in both cases.
bool KestrovaWindow::startSecondLoadForReport()
{
    ++reportRun.loadsDone;
    if (reportRun.secondPiecePath.isEmpty())
        return false;

    // Before the song changes, switches to the card with the highest seed above the shown one.
    // With seeds 5, 9 and 3 and the third card shown, best ends at index 1 and showVersion gets 2,
    // since cards count from 1. Equal seeds keep the earlier card. If no card is shown the
    // comparison starts from 0.
    if (! shelfState.versions.empty())
    {
        const auto* shown = shownShelfCard();
        const auto shownSeed = shown != nullptr ? shown->seed : std::int64_t{ 0 };
        int best = -1;
        for (std::size_t i = 0; i < shelfState.versions.size(); ++i)
            if (shelfState.versions[i].seed > shownSeed && (best < 0 || shelfState.versions[i].seed > shelfState.versions[static_cast<std::size_t> (best)].seed))
                best = static_cast<int> (i);
        if (best >= 0)
            showVersion (best + 1);
    }

    // Noted after the switch above and before the second load is queued, so these values describe
    // the first song as it was left.
    reportRun.firstSong = songName;
    // Asked for again, because showVersion may have changed which card is shown.
    const auto* firstShown = shownShelfCard();
    reportRun.firstShownSeed = firstShown != nullptr ? firstShown->seed : 0;
    // Without a shown card this is the word for depth 0.
    reportRun.firstShownDepth = kestro::proposal::breakdownDepthWord (static_cast<kestro::proposal::BreakdownDepth> (firstShown != nullptr ? firstShown->depth : 0));

    // Copied before the member is cleared. Clearing it makes the next call return false, so the
    // second piece is loaded only once.
    const auto path = reportRun.secondPiecePath;
    reportRun.secondPiecePath = {};
    juce::Logger::writeToLog ("Report | second piece | " + path);
    juce::WeakReference<KestrovaWindow> safe (this);
    // The load starts from the message queue, after the current call has returned. By then the
    // window may be gone, hence the weak reference and the check.
    juce::MessageManager::callAsync ([safe, path]
                                     {
        if (safe.get() != nullptr)
            safe->beginLoad (KesAppPresentation::normaliseStemInput ({ path }), KesAudioLoader::Mode::fullMix); });
    return true;
}

// Switches to the vocabulary whose key was given for the report. An unknown key is logged and
// leaves vocabulary, genre and menu as they were.
void KestrovaWindow::applyReportVocabulary()
{
    if (reportRun.reportVocabulary.isEmpty())
        return;
    // Spaces around the key and capitals do not matter in what was typed; the built-in keys are
    // compared as they are.
    const auto key = reportRun.reportVocabulary.trim().toLowerCase();
    const auto names = KesCoreBridge::vocabularyNames();
    for (int i = 0; i < names.size(); ++i)
    {
        // Relies on vocabularyAt using the same numbering as the list of names, whose size bounds
        // the loop.
        if (KesCoreBridge::vocabularyKey (KesCoreBridge::vocabularyAt (i)) == key)
        {
            juce::Logger::writeToLog ("Report | vocabulary | " + key + " | menu place " + juce::String (i));
            vocabulary = KesCoreBridge::vocabularyAt (i);
            // A custom genre must not stay selected beside the new vocabulary. The menu is rebuilt
            // last, when both members already hold their new values.
            customGenreId = {};
            rebuildTemplateMenu();
            return;
        }
    }
    juce::Logger::writeToLog ("Report | vocabulary | UNKNOWN key \"" + key + "\", nothing switched");
}

// Applies the comma-separated gesture words through the window's own choose methods and returns
// how many were accepted. They work from left to right, so "roll,noroll" ends with the roll off
// and still counts 2.
int KestrovaWindow::applyReportGestures()
{
    if (reportRun.reportGestures.isEmpty())
        return 0;
    int count = 0;
    for (auto token : juce::StringArray::fromTokens (reportRun.reportGestures, ",", ""))
    {
        token = token.trim().toLowerCase();
        // Stray commas, as in "roll,,sweep", are passed over without a log line.
        if (token.isEmpty())
            continue;
        // Stays true unless no branch below knows the token. For piecesN the length test allows
        // one or two characters after "pieces", which must be digits, and the value must lie from
        // 1 to kMaxRollPieces: "pieces12" gives 12 and "pieces05" gives 5, while "pieces0",
        // "pieces33" and "pieces012" are refused.
        bool accepted = true;
        if (token == "roll" || token == "noroll")
            chooseGestureRoll (token == "roll");
        else if (token == "swell" || token == "noswell")
            chooseReverseSwell (token == "swell");
        else if (token == "swellvocal" || token == "swelldrums" || token == "swellharmony")
            chooseReverseSwellCutFrom (token == "swellvocal" ? 0 : (token == "swelldrums" ? 1 : 2));
        else if (token == "sweep" || token == "nosweep")
            chooseGestureSweep (token == "sweep");
        else if (token.startsWith ("pieces") && token.length() > 6 && token.length() <= 8 && token.substring (6).containsOnly ("0123456789")
                 && token.substring (6).getIntValue() >= 1 && token.substring (6).getIntValue() <= kMaxRollPieces)
            chooseGestureRollPieces (token.substring (6).getIntValue());
        else
            accepted = false;

        // A refused token is logged and the rest are still applied.
        if (accepted)
            ++count;
        else
            juce::Logger::writeToLog ("Report | ignored | --gestures " + token
                                      + " is not one of roll, noroll, swell, noswell, swellvocal, swelldrums, swellharmony, sweep, nosweep, piecesN");
    }
    juce::Logger::writeToLog ("Report | gestures | " + reportRun.reportGestures + " | " + juce::String (count) + " applied");
    return count;
}

// Ends the run: builds the report, adds the checks and the final state, writes the file, then
// renders. Each path past the first test ends in requestQuit, with 0 only if both the report and
// the requested render files were written.
void KestrovaWindow::writeReportAndQuit (const KesAudioLoader::Result& loaded, const KesAnalysis::Result& result, const juce::String& title,
                                         const juce::String& error, bool checks, KesAudioLoader::Mode mode)
{
    // Once a quit is under way a late call must not build or write a second report.
    if (quitRequested)
        return;
    // Filled by buildReport. It is a local copy, so what the checks below do to the shelf cannot
    // change what is rendered at the end.
    kestro::proposal::Result proposal;
    auto report = buildReport (loaded, result, title, error, mode, &proposal,
                               buildReportWork (reportRecipe (result, mode), loaded, result, decoded.tracks, analysis));
    // Run after buildReport has read the window, so the main part of the report shows the state
    // before these checks.
    if (checks)
    {
        appendLengthEditCheck (*report);
        appendShelfChecks (*report);
        appendAllFxCheck (*report);
    }
    // Comes after the checks, so the state it records includes whatever they left behind.
    appendStateAfterActions (*report, isComplete (result), checks);
    finishWaveChecks();

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (reportRun.reportPath);
    // The report never lands on a file the run reads, however the path names it (a link, a hard
    // link, "..").
    juce::StringArray inputs = reportRun.readPaths;
    // The sources of the load passed in and those the window holds can differ, so both are
    // protected.
    for (const auto& source : loaded.sources)
        inputs.add (source.path);
    for (const auto& source : decoded.sources)
        inputs.add (source.path);
    // Tested before the folder is created or anything is written.
    if (KesWriteTarget::isOneOf (file, inputs))
    {
        refuseReportPath (file.getFullPathName() + " is one of the files being read; choose another name for the report.");
        return;
    }

    // The whole report goes on one line; line breaks inside texts are escaped as JSON requires.
    const auto text = juce::JSON::toString (juce::var (report.get()), true, kJsonDecimals);
    (void) file.getParentDirectory().createDirectory();
    // Written beside the target and moved over it only when every byte reached the disk, so a full
    // disk or a file-size limit leaves an earlier report whole instead of cut short.
    const auto written = [&]
    {
        // Should the program be killed while it writes, the next start removes the part file.
        const KesLeftovers::Watch watch (dataPaths.root, { file }, {});
        // The watch ends with this lambda, before writeRenderedMix sets up its own.
        return KesCheckedWrite::replace (file, text.replace ("\n", "\r\n"));
    }();
    if (written.ok)
    {
        // The render comes only after the report is on disk, so a failing render costs the exit
        // code but not the report.
        juce::Logger::writeToLog ("Report | written | " + file.getFullPathName());
        // A file the render was asked for and could not write fails the run too.
        requestQuit (writeRenderedMix (proposal) ? 0 : 1);
    }
    else
    {
        // The run's only product could not be written: say so and fail the run.
        juce::Logger::writeToLog ("Report | failed | could not write " + file.getFullPathName() + (written.reason.isEmpty() ? juce::String() : " | " + written.reason));
        // Nothing is rendered in this case.
        requestQuit (1);
    }
}

// Gives the reason on the error stream as well as in the log, since a headless run has no window
// to show it in. It only asks for the quit, so the caller must return right after it, as
// writeReportAndQuit does.
void KestrovaWindow::refuseReportPath (const juce::String& reason)
{
    std::cerr << "Kestrova: no report written: " << reason.toStdString() << std::endl;
    juce::Logger::writeToLog ("Report | refused | " + reason);
    requestQuit (1);
}
