// The report's second half: the window's state after the scripted actions, a probe of the project
// export and one object per version card, each read after showing that card.
#include "window/KestrovaWindow.h"

#include "core/Windows.h"
#include "export/KesDawProject.h"
#include "export/KesReaperProject.h"
#include "pipeline/KesLeftovers.h"
#include "pipeline/KesProposalInput.h"
#include "ui/foundation/KesCoreBridge.h"

namespace
{
using Object = juce::DynamicObject;

// Section names arrive as std::string in UTF-8. Going through fromUTF8 keeps a name with umlauts
// intact. As c_str is handed over, the text ends at the first zero byte.
juce::String utf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str());
}

// Cards hold the depth as a plain int, which the word function takes as its enum, so the cast sits
// here. The callers pass 0 when no card is shown, and the report then carries the word for depth
// 0.
juce::String depthWord (int depth)
{
    return kestro::proposal::breakdownDepthWord (static_cast<kestro::proposal::BreakdownDepth> (depth));
}
} // namespace

// Reading and acting alternate here, and the order of the keys' reads is part of their meaning:
// current_* is read before anything is changed, after_rebuild_* right after the rebuild, touched_*
// around the gestures and the override. The actions really change the window, so a read moved past
// one of them reports a different state. When checks are off, the song is not usable or no tracks
// are loaded, the acting blocks are skipped and their keys are missing.
void KestrovaWindow::appendStateAfterActions (juce::DynamicObject& report, bool usable, bool checks)
{
    const bool holdsTracks = ! decoded.tracks.empty();
    const bool acting = checks && usable && holdsTracks;
    // A lambda rather than a value, so the card is looked up at the moment of the call. With no
    // card shown, as for the original, the seed is 0.
    const auto shownSeed = [this]
    {
        const auto* card = shownShelfCard();
        return card != nullptr ? card->seed : std::int64_t{ 0 };
    };
    const auto shownDepth = [this]
    {
        const auto* card = shownShelfCard();
        return depthWord (card != nullptr ? card->depth : 0);
    };

    report.setProperty ("loads_done", reportRun.loadsDone);
    report.setProperty ("current_shown_seed", static_cast<juce::int64> (shownSeed()));
    report.setProperty ("current_shown_depth", shownDepth());
    report.setProperty ("current_selected_version", shelfState.shownVersion);
    report.setProperty ("current_plays_proposal", shownProposal() != nullptr);
    report.setProperty ("current_stem_path", stemPathForClipboard());
    // These three keys appear together or not at all: an empty firstSong means that no first song
    // was recorded during the run.
    if (reportRun.firstSong.isNotEmpty())
    {
        report.setProperty ("first_song", reportRun.firstSong);
        report.setProperty ("first_shown_seed", static_cast<juce::int64> (reportRun.firstShownSeed));
        report.setProperty ("first_shown_depth", reportRun.firstShownDepth);
    }

    if (acting)
    {
        // The choice is made only when the run asks for it, yet the key below is written in each
        // acting run, so false there means "not asked for".
        if (reportRun.reportNoMove)
        {
            chooseMayMove (false);
            juce::Logger::writeToLog ("Report | mayMove | false");
        }
        report.setProperty ("may_move_applied", reportRun.reportNoMove);
    }
    report.setProperty ("fills_before_drops", fillsBeforeDrops);
    report.setProperty ("breakdowns_thinning",
                        juce::String (kestro::proposal::breakdownThinningWord (static_cast<kestro::proposal::BreakdownThinning> (breakdownThinning))));

    if (acting)
    {
        if (reportRun.reportRebuild)
        {
            chooseRebuild (1);
            juce::Logger::writeToLog ("Report | rebuild | true");
        }
        report.setProperty ("rebuild_applied", reportRun.reportRebuild);
        // Read before the switch to version 1 below, which would hide what the rebuild itself left
        // on show.
        report.setProperty ("after_rebuild_selected_version", shelfState.shownVersion);
        report.setProperty ("after_rebuild_plays_proposal", shownProposal() != nullptr);

        // The touched badges are measured on a version, so if the original is still playing,
        // version 1 is put on show first. With an empty shelf there is no card 1 to show and the
        // original stays.
        if (! shelfState.versions.empty() && shownProposal() == nullptr)
            showVersion (1);
        report.setProperty ("touched_measured_version", shelfState.shownVersion);
        // The same view is read three times: before the gestures, after them, and after the
        // override. Comparing the three lists tells which step changed which badge, so each read
        // must stay next to its step.
        report.setProperty ("touched_before", touchedBadgesFromView());
        report.setProperty ("gestures_applied", applyReportGestures());
        report.setProperty ("touched_after", touchedBadgesFromView());
        // With playWhileOverride set and at least two versions on the shelf, this also switches to
        // another version. The keys below then describe the version shown at that point, which can
        // differ from touched_measured_version.
        appendOverrideBlock (report);
        report.setProperty ("touched_after_override", touchedBadgesFromView());
        report.setProperty ("touched_kinds_after_override", touchedKindsFromView());
        report.setProperty ("touched_muted_after_override", touchedMutedFromView());

        juce::StringArray sweepLanes;
        const auto used = kestro::usedTrackIndices (decoded.tracks);
        for (const auto& s : shelfState.currentGestures.sweeps)
        {
            for (const auto& lane : s.lanes)
            {
                // A lane's track counts the used tracks, not all the decoded ones, so it goes
                // through the used list first. With used tracks 0, 2 and 3, lane track 1 leads to
                // source 2. If either index is out of range, the entry gets "?" instead of a file
                // name.
                const auto file = lane.track < used.size() && used[lane.track] < decoded.sources.size()
                                      ? KesGestureOverrides::trackFileName (decoded.sources[used[lane.track]].path)
                                      : juce::String ("?");
                // One entry reads end/file/state/peak, the end rounded to a whole number: a sweep
                // at 30 with length 2 and an active lane with peak 0.5 but no known file gives
                // "32/?/on/0.500".
                sweepLanes.add (juce::String (juce::roundToInt (s.at + s.length)) + "/" + file + "/" + (lane.on ? "on" : "off") + "/"
                                + juce::String (lane.peak, 3));
            }
        }
        report.setProperty ("played_sweep_lanes", sweepLanes.joinIntoString (";"));
        report.setProperty ("gesture_overrides_after", shelfState.gestureOverrides.toJson());
        report.setProperty ("gesture_pieces_played_after", playback.player.statistics().piecesPlayed);
        report.setProperty ("gesture_roll_pieces", rollPieces);
        juce::Array<juce::var> levels;
        for (const auto& level : shelfState.currentGestures.rollLevels)
        {
            // A DynamicObject is reference counted. The var made from it below takes it over, so
            // it must not be deleted here.
            auto* item = new Object();
            item->setProperty ("drop_bar", level.dropBar);
            item->setProperty ("mix_rms", level.mixRms);
            item->setProperty ("snippet_rms", level.snippetRms);
            item->setProperty ("gain_from", level.gainFrom);
            item->setProperty ("gain_to", level.gainTo);
            item->setProperty ("capped", level.capped);
            levels.add (juce::var (item));
        }
        report.setProperty ("gesture_roll_levels", levels);
    }
    // Saving the sections as a template is the full mix's step: stems offer it through their cards.
    if (usable && ! decoded.analysisTracks.empty())
        report.setProperty ("template_save", applyReportSaveTemplate());
    if (acting)
    {
        if (reportRun.dragBoundary.isNotEmpty())
            report.setProperty ("boundary_drag", applyReportBoundaryDrag());
        if (reportRun.editorClosed.isNotEmpty())
            report.setProperty ("editor_closed", applyReportTemplateEditorClosed());

        // This is the target fillArrangeRows settled on when the song was filled in, not the one a
        // later action may have set.
        report.setProperty ("target_bars_initial", probedTarget);
        report.setProperty ("version_count", static_cast<int> (shelfState.versions.size()));

        KesExportLayout::Input exportInput;
        exportInput.name = songName.isNotEmpty() ? songName : juce::String ("Arrangement");
        // The export input points at the window's own tracks, sources, analysis and shown
        // proposal. It is used up before the loop over the versions below, which changes the
        // version on show. With the original on show the proposal is null.
        exportInput.tracks = &decoded.tracks;
        exportInput.sources = &decoded.sources;
        exportInput.analysis = &analysis;
        exportInput.proposal = shownProposal();
        exportInput.vocabulary = vocabulary;
        {
            // The project is written to a scratch file just to count its tracks and clips, and the
            // file is deleted at once. The block keeps the watch alive until after the delete.
            const auto probe = KesLeftovers::scratchFile (juce::File::getSpecialLocation (juce::File::tempDirectory), ".dawproject");
            const KesLeftovers::Watch watch (dataPaths.root, { probe }, { probe });
            const auto written = KesDawProject::write (exportInput, probe);
            (void) probe.deleteFile();
            report.setProperty ("daw_export_tracks", written.tracks);
            report.setProperty ("daw_export_clips", written.clips);
        }
        report.setProperty ("daw_export_xml", KesDawProject::projectXml (exportInput));
        juce::StringArray omitted;
        report.setProperty ("reaper_export_rpp", KesReaperProject::projectText (exportInput, nullptr, &omitted));
        // The audio files the REAPER project leaves out because it cannot hold their path, each once.
        juce::Array<juce::var> omittedList;
        for (const auto& file : omitted)
            omittedList.add (file);
        report.setProperty ("reaper_export_omitted", omittedList);

        juce::Array<juce::var> list;
        // Index 0 is the original and the cards follow from 1, so the upper bound is included:
        // three versions give four entries, an empty shelf gives one. Each call switches the
        // window, which therefore ends on the last version.
        for (int index = 0; index <= static_cast<int> (shelfState.versions.size()); ++index)
            list.add (versionReport (index));
        // Waits for the wave checks that versionReport started in the background and writes their
        // results into the version objects. The checks read the decoded tracks and the analysis
        // through pointers, so nothing may change the song before this has returned.
        finishWaveChecks();
        report.setProperty ("versions", list);
        report.setProperty ("version_candidates", static_cast<int> (shelfState.versionCandidates));
        report.setProperty ("more_tile_similar_spent", mainView != nullptr && mainView->arrangeView().versionBar.isSimilarSpent());
        if (reportRun.dragBoundary.isNotEmpty())
            appendBoundaryDragFollowUp (report);
    }
}

// Without the playing option or an override text, this applies the override and writes a single
// key. The playing path adds the position and swap keys, and the version_switch keys as well if
// there are two versions, so a reader of the report must cope with their absence.
void KestrovaWindow::appendOverrideBlock (juce::DynamicObject& report)
{
    if (! reportRun.playWhileOverride || reportRun.gestureOverrideText.isEmpty())
    {
        report.setProperty ("gesture_override_applied", applyReportGestureOverride());
        return;
    }
    // The override is made while the mix plays, so the report shows whether the swap kept the cursor.
    playback.player.seekSeconds (std::min (0.5 * playback.player.lengthSeconds(), 0.25));
    // Playback starts at half the mix or at 0.25 s, whichever is earlier: a mix of 0.4 s starts at
    // 0.2, one of 10 s at 0.25. So even a very short mix is not started beyond its end.
    playback.player.setPlaying (true);
    // The mix keeps running between this read and the one after the override, so a kept cursor
    // shows as a position slightly further on, not as an equal one.
    report.setProperty ("position_before", playback.player.positionSeconds());
    report.setProperty ("gesture_override_applied", applyReportGestureOverride());
    report.setProperty ("position_after_swap", playback.player.positionSeconds());
    report.setProperty ("swap_mode", playback.lastSwapMode);
    if (shelfState.versions.size() < 2)
        return;
    report.setProperty ("version_switch_before", playback.player.positionSeconds());
    // Goes from version 1 to 2 and from anything else, the original included, to 1. Two cards are
    // needed for the target to exist and to differ from the one shown.
    showVersion (shelfState.shownVersion == 1 ? 2 : 1);
    report.setProperty ("version_switch_playing", playback.player.isPlaying());
    report.setProperty ("version_switch_after", playback.player.positionSeconds());
    report.setProperty ("version_switch_mode", playback.lastSwapMode);
}

// Showing the version comes first, because most of what follows reads the window's current state.
// The index must lie between 0, the original, and the number of versions; it is not checked here.
// The version stays on show afterwards.
juce::var KestrovaWindow::versionReport (int index)
{
    showVersion (index);
    const auto* proposal = shownProposal();
    // The card follows from the index (index 1 is versions[0]), while the proposal is whatever now
    // plays. The two are therefore tested separately below.
    const auto* card = index >= 1 ? &shelfState.versions[static_cast<std::size_t> (index - 1)] : nullptr;
    auto* v = new Object();

    v->setProperty ("version", index);
    v->setProperty ("label", card != nullptr ? card->label : juce::String ("Original"));
    v->setProperty ("loop_voicing", card != nullptr && card->loopDevelopment);
    v->setProperty ("plays_proposal", proposal != nullptr);
    v->setProperty ("mix_seconds", playback.player.lengthSeconds());
    v->setProperty ("mix_build_ms", playback.player.statistics().mixBuildMilliseconds);
    v->setProperty ("end_bar", card != nullptr ? card->arrangement.endBar : analysis.measurement.bars);
    // Starts the audio check in the background and leaves wave_vs_audio empty. The value is filled
    // in when finishWaveChecks runs.
    appendBreakdownWaveReport (*v, index);
    v->setProperty ("shown_template", templateNameForMenu (templateIndex));
    v->setProperty ("shown_rebuild", rebuildFully);
    v->setProperty ("boundaries_editable", mainView != nullptr && mainView->arrangeView().ruler.areBoundariesEditable());
    rulerHintsIntoReport (*v);

    juce::StringArray jumps;
    // Lists the one-based places where the curve's value changes: 0.2, 0.2, 0.8 gives "3".
    // Starting at 1 leaves an empty curve without entries.
    for (std::size_t i = 1; i < templateCurve.size(); ++i)
        if (templateCurve[i] != templateCurve[i - 1])
            jumps.add (juce::String (static_cast<int> (i) + 1));
    v->setProperty ("template_curve_jumps", proposal != nullptr ? jumps.joinIntoString (",") : juce::String());

    juce::StringArray starts;
    if (proposal != nullptr)
        for (const auto& section : proposal->planSections)
            starts.add (juce::String (section.from));
    else
        for (const auto& section : analysis.sections.sections)
            starts.add (juce::String (section.from));
    v->setProperty ("ruler_starts", starts.joinIntoString (","));

    v->setProperty ("shown_work_order", workOrderText);
    v->setProperty ("shown_seed", static_cast<juce::int64> (card != nullptr ? card->seed : 0));
    v->setProperty ("shown_depth", depthWord (card != nullptr ? card->depth : 0));

    juce::StringArray stripe;
    if (proposal != nullptr)
    {
        // Counts the lanes with a gain above 0 in each bar, whether or not their source holds
        // sound there; audible_per_bar below adds that test. A lane shorter than the arrangement
        // counts as silent past its end.
        for (int bar = 0; bar < proposal->endBar; ++bar)
        {
            int lanes = 0;
            for (const auto& lane : proposal->lanes)
                if (bar < static_cast<int> (lane.gains.size()) && lane.gains[static_cast<std::size_t> (bar)] > 0.0f)
                    ++lanes;
            stripe.add (juce::String (lanes));
        }
    }
    v->setProperty ("stripe", stripe.joinIntoString (","));

    // A version without a playing proposal gets no audible_per_bar key at all, as neither the
    // lanes nor the measured song would describe it.
    if (proposal != nullptr || index == 0)
    {
        const auto input = KesProposal::makeInput (decoded.tracks, analysis, {}, false, vocabulary, {}, {});
        juce::StringArray audible;
        const int end = proposal != nullptr ? proposal->endBar : analysis.measurement.bars;
        for (int bar = 0; bar < end; ++bar)
        {
            int count = 0;
            if (proposal != nullptr)
            {
                for (std::size_t j = 0; j < proposal->lanes.size() && j < input.tracks.size(); ++j)
                {
                    const auto& lane = proposal->lanes[j];
                    // Source bars count from 1 and soundsAt counts from 0, hence the minus 1:
                    // source bar 5 is asked for as 4. The sizes are tested first because the gains
                    // and the source bars may end before the arrangement does.
                    if (bar < static_cast<int> (lane.gains.size()) && lane.gains[static_cast<std::size_t> (bar)] > 0.0f
                        && bar < static_cast<int> (lane.sourceBars.size())
                        && kestro::proposal::soundsAt (input.tracks[j], lane.sourceBars[static_cast<std::size_t> (bar)] - 1))
                        ++count;
                }
            }
            else
            {
                for (const auto& track : input.tracks)
                    if (kestro::proposal::soundsAt (track, bar))
                        ++count;
            }
            audible.add (juce::String (count));
        }
        v->setProperty ("audible_per_bar", audible.joinIntoString (","));
    }

    if (proposal != nullptr)
    {
        juce::StringArray bars;
        for (int bar = 0; bar < proposal->endBar; ++bar)
        {
            juce::StringArray lanes;
            for (const auto& lane : proposal->lanes)
            {
                // A bar past the lane's end prints as -1, which sets it apart from a lane that is
                // present but silent at 0.
                const bool inside = bar < static_cast<int> (lane.gains.size());
                const double gain = inside ? lane.gains[static_cast<std::size_t> (bar)] : -1.0;
                auto text = juce::String (gain, 9);
                // Only a sounding lane names its source bar, so gain 1 from bar 5 prints as
                // "1.000000000@5" and a silent one as "0.000000000".
                if (gain > 0.0 && bar < static_cast<int> (lane.sourceBars.size()))
                    text << "@" << lane.sourceBars[static_cast<std::size_t> (bar)];
                lanes.add (text);
            }
            bars.add (lanes.joinIntoString ("|"));
        }
        v->setProperty ("bar_print", bars.joinIntoString (";"));
    }

    // Taken from the card's own template id, whereas shown_template comes from the window's menu.
    // The pair shows whether switching versions brought the menu along.
    v->setProperty ("stored_template", card != nullptr ? templateNameForMenu (menuIndexForId (card->templateId)) : juce::String());
    juce::Array<juce::var> plan;
    if (card != nullptr)
        for (const auto& section : card->arrangement.planSections)
            plan.add (utf8 (section.name));
    v->setProperty ("card_plan", plan);
    // The card as the version bar shows it: its text lines, and its curve against the reference.
    const auto* shownCard = mainView != nullptr ? mainView->arrangeView().versionCard (index) : nullptr;
    if (shownCard != nullptr)
    {
        const auto& data = shownCard->getData();
        v->setProperty ("card_order", data.subtitle);
        v->setProperty ("card_result", data.resultLine);
        // Starting from 0 keeps just the increases: cell differences of -0.3, 0.1 and 0.25 give
        // 0.25, and a card that lies below its reference throughout gives 0.
        double mostMore = 0.0;
        for (int cell = 0; cell < KesVersionCard::kCells; ++cell)
            mostMore = std::max (mostMore, static_cast<double> (KesVersionCard::cellDifference (data, cell)));
        v->setProperty ("card_is_original", data.original);
        v->setProperty ("card_shows_difference", ! data.original && ! data.curve.empty() && ! data.reference.empty());
        v->setProperty ("card_difference_scale", static_cast<double> (data.differenceScale));
        v->setProperty ("card_difference_most_more", mostMore);
    }
    else
    {
        // Without a card on screen, the original is recognised by its index having no shelf card.
        // The text and scale keys are left out.
        v->setProperty ("card_is_original", card == nullptr);
        v->setProperty ("card_shows_difference", false);
    }
    v->setProperty ("measured_complete", analysis.measurement.valid != 0);
    v->setProperty ("loop_mode", analysis.loop.recommended);
    return juce::var (v);
}
