// Report mode end to end: the real program run headless on a synthetic stem folder, its one-line
// JSON report (keys in order, their types and values), the render, a second piece, the ways a run
// fails, and that no run reaches for the X display.
#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using kestro::test::Display;
using kestro::test::KestrovaRun;
using kestro::test::TempFolder;

constexpr int kBars = 64;
constexpr int kStems = 4;

// Every key the report may hold, in the order the report writes them, with its type:
// i int, l int64, d number, n number or null, b bool, s string, a array, o object.
const std::vector<std::pair<const char*, char>> kTopKeys{
    { "title", 's' },
    { "ok", 'b' },
    { "error", 's' },
    { "tracks", 'i' },
    { "used_tracks", 'i' },
    { "full_mix", 'b' },
    { "cache_used", 'b' },
    { "cache_hit", 'b' },
    { "cache_bytes", 'l' },
    { "cache_key", 's' },
    { "analysis_tracks", 'i' },
    { "analysis_track_names", 'a' },
    { "playback_tracks", 'i' },
    { "arrange_rows", 'i' },
    { "arrange_tab_enabled", 'b' },
    { "gesture_pieces", 'i' },
    { "gesture_pieces_played", 'i' },
    { "gesture_sweeps", 'i' },
    { "reverse_swell", 'b' },
    { "reverse_swell_count", 'i' },
    { "reverse_swell_cut_from", 's' },
    { "gesture_cut_from", 's' },
    { "gesture_notes", 'a' },
    { "gesture_snippet_search", 'a' },
    { "bars", 'i' },
    { "bpm", 'd' },
    { "bar_seconds", 'd' },
    { "offset_seconds", 'd' },
    { "sections", 'i' },
    { "findings", 'i' },
    { "tempo_hypotheses", 'a' },
    { "section_list", 'a' },
    { "finding_list", 'a' },
    { "gesture_sweep_list", 'a' },
    { "gesture_sweep_lanes", 'a' },
    { "gesture_sweep_kind", 's' },
    { "gesture_sweep_low_share", 'n' },
    { "gesture_overrides", 'a' },
    { "proposal_built", 'b' },
    { "proposal_end_bar", 'i' },
    { "proposal_changes", 'i' },
    { "proposal_lanes", 'o' },
    { "proposal_plan", 'a' },
    { "proposal_change_list", 'a' },
    { "work_order", 's' },
    { "shown_template", 's' },
    { "flux_frames", 'i' },
    { "flux_peak", 'd' },
    { "gridcheck_onsets", 'i' },
    { "gridcheck_first_bar", 'i' },
    { "restored_session", 'o' },
    { "loads_done", 'i' },
    { "current_shown_seed", 'l' },
    { "current_shown_depth", 's' },
    { "current_selected_version", 'i' },
    { "current_plays_proposal", 'b' },
    { "current_stem_path", 's' },
    { "first_song", 's' },
    { "first_shown_seed", 'l' },
    { "first_shown_depth", 's' },
    { "may_move_applied", 'b' },
    { "fills_before_drops", 'b' },
    { "breakdowns_thinning", 's' },
    { "rebuild_applied", 'b' },
    { "after_rebuild_selected_version", 'i' },
    { "after_rebuild_plays_proposal", 'b' },
    { "touched_measured_version", 'i' },
    { "touched_before", 's' },
    { "gestures_applied", 'i' },
    { "touched_after", 's' },
    { "position_before", 'd' },
    { "gesture_override_applied", 'b' },
    { "position_after_swap", 'd' },
    { "swap_mode", 's' },
    { "version_switch_before", 'd' },
    { "version_switch_playing", 'b' },
    { "version_switch_after", 'd' },
    { "version_switch_mode", 's' },
    { "touched_after_override", 's' },
    { "touched_kinds_after_override", 's' },
    { "touched_muted_after_override", 's' },
    { "played_sweep_lanes", 's' },
    { "gesture_overrides_after", 'a' },
    { "gesture_pieces_played_after", 'i' },
    { "gesture_roll_pieces", 'i' },
    { "gesture_roll_levels", 'a' },
    { "template_save", 'o' },
    { "boundary_drag", 'o' },
    { "editor_closed", 'o' },
    { "target_bars_initial", 'i' },
    { "version_count", 'i' },
    { "daw_export_tracks", 'i' },
    { "daw_export_clips", 'i' },
    { "daw_export_xml", 's' },
    { "reaper_export_rpp", 's' },
    { "versions", 'a' },
    { "version_candidates", 'i' },
    { "more_tile_similar_spent", 'b' },
};

const std::vector<std::pair<const char*, char>> kVersionKeys{
    { "version", 'i' },
    { "label", 's' },
    { "loop_voicing", 'b' },
    { "plays_proposal", 'b' },
    { "mix_seconds", 'd' },
    { "mix_build_ms", 'd' },
    { "end_bar", 'i' },
    { "wave_vs_audio", 's' },
    { "wave_measure_order", 's' },
    { "announcement_target_bars", 's' },
    { "shown_template", 's' },
    { "shown_rebuild", 'b' },
    { "boundaries_editable", 'b' },
    { "ruler_moved_starts", 's' },
    { "ruler_locked_hint", 's' },
    { "ruler_notice", 's' },
    { "ruler_notice_full", 's' },
    { "template_curve_jumps", 's' },
    { "ruler_starts", 's' },
    { "shown_work_order", 's' },
    { "shown_seed", 'l' },
    { "shown_depth", 's' },
    { "stripe", 's' },
    { "audible_per_bar", 's' },
    { "bar_print", 's' },
    { "stored_template", 's' },
    { "card_plan", 'a' },
    { "card_order", 's' },
    { "card_result", 's' },
    { "card_is_original", 'b' },
    { "card_shows_difference", 'b' },
    { "card_difference_scale", 'd' },
    { "card_difference_most_more", 'd' },
    { "measured_complete", 'b' },
    { "loop_mode", 'b' },
};

// Keys written only under conditions a plain stem run does not meet, and keys that read views or
// actions the program does not have yet.
const juce::StringArray kConditional{ "proposal_lanes", "bar_print", "restored_session", "first_song", "first_shown_seed", "first_shown_depth", "position_before",
                                      "position_after_swap", "swap_mode", "version_switch_before", "version_switch_playing",
                                      "version_switch_after", "version_switch_mode", "template_save", "boundary_drag", "editor_closed",
                                      "touched_measured_version", "touched_before", "touched_after", "gesture_override_applied",
                                      "touched_after_override", "touched_kinds_after_override", "touched_muted_after_override",
                                      // the version keys below read views that are not built yet
                                      "wave_vs_audio", "boundaries_editable", "ruler_moved_starts", "ruler_locked_hint", "ruler_notice",
                                      "ruler_notice_full", "card_order", "card_result", "card_difference_scale", "card_difference_most_more" };

bool hasType (const juce::var& v, char type)
{
    switch (type)
    {
        case 'i':
            return v.isInt() || v.isInt64();
        case 'l':
            return v.isInt() || v.isInt64();
        case 'd':
            return v.isDouble() || v.isInt() || v.isInt64();
        case 'n':
            return v.isDouble() || v.isInt() || v.isVoid();
        case 'b':
            return v.isBool();
        case 's':
            return v.isString();
        case 'a':
            return v.isArray();
        case 'o':
            return v.getDynamicObject() != nullptr;
        default:
            return false;
    }
}

// The object's keys must follow the list's order and types; every unconditional key must be there.
void expectKeysInOrder (const juce::var& object, const std::vector<std::pair<const char*, char>>& keys, const juce::String& where,
                        bool allWritten = true)
{
    SCOPED_TRACE (where.toStdString());
    auto* o = object.getDynamicObject();
    ASSERT_NE (o, nullptr);
    std::size_t next = 0;
    for (const auto& property : o->getProperties())
    {
        const auto name = property.name.toString();
        std::size_t at = next;
        while (at < keys.size() && name != keys[at].first)
            ++at;
        ASSERT_LT (at, keys.size()) << "key " << name << " is unknown or out of order";
        EXPECT_TRUE (hasType (property.value, keys[at].second)) << "key " << name << " has the wrong type";
        next = at + 1;
    }
    for (const auto& [name, type] : keys)
    {
        if (allWritten && ! kConditional.contains (name))
        {
            EXPECT_TRUE (o->hasProperty (name)) << "key " << name << " is missing";
        }
    }
}

juce::var readReport (const juce::File& file, juce::String* text = nullptr)
{
    const auto content = file.loadFileAsString();
    if (text != nullptr)
        *text = content;
    return juce::JSON::parse (content);
}

// One report run on the stem folder with a render, shared by the tests that only read it.
class ReportMode : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        shared = new Shared();
        ASSERT_TRUE (kestro::test::writeSongStems (shared->folder.file ("Night Drive"), kBars, kStems));
        shared->run = kestro::test::runKestrova ({ shared->folder.file ("Night Drive").getFullPathName(), "--report",
                                                   shared->folder.file ("out/report.json").getFullPathName(), "--render",
                                                   shared->folder.file ("out/mix.wav").getFullPathName() },
                                                 shared->folder.file ("home"));
        shared->report = readReport (shared->folder.file ("out/report.json"), &shared->text);
    }

    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }

    struct Shared
    {
        TempFolder folder;
        KestrovaRun run;
        juce::String text;
        juce::var report;
    };
    static Shared* shared;
};

ReportMode::Shared* ReportMode::shared = nullptr;
} // namespace

TEST_F (ReportMode, StemFolderGivesOneLineOfJsonWithTheKeysInOrder)
{
    ASSERT_TRUE (shared->run.finished);
    EXPECT_EQ (shared->run.exitCode, 0) << shared->run.output;
    EXPECT_FALSE (shared->text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (shared->text.startsWith ("{") && shared->text.endsWith ("}"));
    expectKeysInOrder (shared->report, kTopKeys, "report");
    const auto* versions = shared->report["versions"].getArray();
    ASSERT_NE (versions, nullptr);
    for (int i = 0; i < versions->size(); ++i)
        expectKeysInOrder ((*versions)[i], kVersionKeys, "version " + juce::String (i));
}

TEST_F (ReportMode, StemFolderIsMeasuredAndBuilt)
{
    const auto& r = shared->report;
    EXPECT_EQ (r["title"].toString(), "Night Drive");
    EXPECT_TRUE ((bool) r["ok"]);
    EXPECT_EQ (r["error"].toString(), "");
    EXPECT_EQ ((int) r["tracks"], kStems);
    EXPECT_EQ ((int) r["analysis_tracks"], kStems);
    EXPECT_EQ (r["analysis_track_names"].size(), 0);
    EXPECT_FALSE ((bool) r["full_mix"]);
    EXPECT_EQ ((int) r["loads_done"], 1);
    EXPECT_NEAR ((double) r["bpm"], 128.0, 0.5);
    EXPECT_GE ((int) r["bars"], kBars - 2);
    EXPECT_GT ((int) r["sections"], 1);
    EXPECT_EQ ((int) r["arrange_rows"], kStems);
    EXPECT_TRUE ((bool) r["arrange_tab_enabled"]);
    EXPECT_EQ ((int) r["playback_tracks"], kStems);

    ASSERT_TRUE ((bool) r["proposal_built"]);
    const int endBar = r["proposal_end_bar"];
    EXPECT_GT (endBar, 0);
    auto* lanes = r["proposal_lanes"].getDynamicObject();
    ASSERT_NE (lanes, nullptr);
    EXPECT_EQ (lanes->getProperties().size(), kStems);
    for (const auto& lane : lanes->getProperties())
    {
        SCOPED_TRACE (lane.name.toString().toStdString());
        EXPECT_EQ (lane.value.toString().length(), endBar);
        EXPECT_TRUE (lane.value.toString().containsOnly ("01"));
    }

    const auto* versions = r["versions"].getArray();
    ASSERT_NE (versions, nullptr);
    EXPECT_EQ (versions->size(), (int) r["version_count"] + 1);
    EXPECT_EQ ((*versions)[0]["label"].toString(), "Original");
    EXPECT_EQ ((*versions)[0]["stored_template"].toString(), "");
    EXPECT_EQ ((*versions)[0]["card_plan"].size(), 0);
    for (int i = 1; i < versions->size(); ++i)
    {
        const auto& v = (*versions)[i];
        EXPECT_EQ (v["stripe"].toString().isEmpty() ? 0 : juce::StringArray::fromTokens (v["stripe"].toString(), ",", "").size(), (int) v["end_bar"]);
    }
    EXPECT_FALSE (r.getDynamicObject()->hasProperty ("first_song"));
}

TEST_F (ReportMode, RenderWritesTheMixAndTheReaperProjectBesideIt)
{
    EXPECT_GT (shared->folder.file ("out/mix.wav").getSize(), 44);
    EXPECT_TRUE (shared->folder.file ("out/mix.wav.rpp").loadFileAsString().startsWith ("<REAPER_PROJECT"));
    EXPECT_TRUE (shared->run.log.contains ("Render | ok | tracks " + juce::String (kStems) + " | missing 0"));
    EXPECT_TRUE (shared->run.log.contains ("Render | reaper | ok"));
    // The Live writer is not part of the program yet; the render says so.
    EXPECT_TRUE (shared->run.log.contains ("Render | ableton | failed"));
}

TEST_F (ReportMode, RunsWithoutEverLoadingTheXLibrary)
{
    ASSERT_TRUE (shared->run.loadedLibraries.contains ("libasound")) << "the linker record is missing";
    EXPECT_FALSE (shared->run.loadedLibraries.contains ("libX11"));
    EXPECT_FALSE (shared->run.log.contains ("Settings |"));
    EXPECT_FALSE (shared->run.log.contains ("Language |"));
    EXPECT_TRUE (shared->run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
}

TEST (ReportModeRuns, UnderTheVirtualXServerTheReportIsWrittenToo)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    const auto run = kestro::test::runKestrova ({ folder.file ("song").getFullPathName(), "--report", folder.file ("r.json").getFullPathName() },
                                                folder.file ("home"), Display::virtualServer);
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    EXPECT_TRUE ((bool) report["ok"]);
    ASSERT_TRUE (run.loadedLibraries.contains ("libasound")) << "the linker record is missing";
    EXPECT_FALSE (run.loadedLibraries.contains ("libX11"));
}

TEST (ReportModeRuns, ThenFullMixLoadsASecondPieceAndKeepsTheFirst)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("first"), kBars, kStems));
    ASSERT_TRUE (kestro::test::writeSongMix (folder.file ("second mix.wav"), kBars, kStems));
    const auto run = kestro::test::runKestrova ({ folder.file ("first").getFullPathName(), "--then-full-mix",
                                                  folder.file ("second mix.wav").getFullPathName(), "--report",
                                                  folder.file ("r.json").getFullPathName() },
                                                folder.file ("home"));
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    expectKeysInOrder (report, kTopKeys, "report");
    EXPECT_EQ ((int) report["loads_done"], 2);
    EXPECT_TRUE ((bool) report["full_mix"]);
    EXPECT_EQ (report["title"].toString(), "second mix");
    EXPECT_EQ (report["first_song"].toString(), "first");
    EXPECT_TRUE (report.getDynamicObject()->hasProperty ("first_shown_seed"));
    EXPECT_TRUE (report.getDynamicObject()->hasProperty ("first_shown_depth"));
    EXPECT_EQ (report["analysis_track_names"].size(), 3);
    EXPECT_FALSE ((bool) report["proposal_built"]);
    EXPECT_EQ ((int) report["arrange_rows"], 0);
    EXPECT_FALSE ((bool) report["arrange_tab_enabled"]);
    EXPECT_TRUE (run.log.contains ("Report | second piece | "));
}

TEST (ReportModeRuns, InputThatCannotBeLoadedStillEndsInAReport)
{
    TempFolder folder;
    ASSERT_TRUE (folder.file ("empty").createDirectory());
    ASSERT_TRUE (folder.file ("broken").createDirectory());
    ASSERT_TRUE (folder.file ("broken/Kick.wav").replaceWithText ("not audio at all"));
    ASSERT_TRUE (folder.file ("broken/Bass.wav").replaceWithText ("nor this"));

    struct Case
    {
        const char* name;
        juce::StringArray input;
        bool refusedBeforeLoading; // the refusal a box would have shown is logged instead
    };
    const std::vector<Case> cases{
        { "empty folder", { folder.file ("empty").getFullPathName() }, true },
        { "unreadable files", { folder.file ("broken").getFullPathName() }, false },
        { "missing folder", { folder.file ("nowhere").getFullPathName() }, true },
        { "no input at all", {}, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto report = folder.file (juce::String (c.name).replace (" ", "-") + ".json");
        auto arguments = c.input;
        arguments.addArray ({ "--report", report.getFullPathName() });
        const auto run = kestro::test::runKestrova (arguments, folder.file ("home"), Display::none, 60000);
        ASSERT_TRUE (run.finished);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        juce::String text;
        const auto parsed = readReport (report, &text);
        EXPECT_FALSE (text.containsAnyOf ("\r\n"));
        EXPECT_FALSE ((bool) parsed["ok"]);
        EXPECT_TRUE (parsed["error"].toString().isNotEmpty());
        EXPECT_FALSE ((bool) parsed["proposal_built"]);
        EXPECT_FALSE (parsed.getDynamicObject()->hasProperty ("versions"));
        EXPECT_EQ ((int) parsed["arrange_rows"], 8) << "the arrange screen still shows the demo's eight sounding tracks";
        expectKeysInOrder (parsed, kTopKeys, c.name, false);
        EXPECT_EQ (run.log.contains ("Box | No stems found | "), c.refusedBeforeLoading) << run.log;
        EXPECT_TRUE (parsed.getDynamicObject()->hasProperty ("loads_done"));
    }
}

TEST (ReportModeRuns, CommandLineFaultsEndWithStatusOne)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    ASSERT_TRUE (folder.file ("plain-file").replaceWithText ("x"));
    const auto song = folder.file ("song").getFullPathName();
    const auto report = folder.file ("r.json").getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* expectedOutput; // on standard error, or in the log when it starts with "log:"
    };
    const std::vector<Case> cases{
        { "unknown breakdown thinning", { "--thin-breakdowns", "kaum", song, "--report", report }, "Kestrova: unbekannter --thin-breakdowns-Wert 'kaum'" },
        { "unknown template", { "--template", "polka", song, "--report", report }, "Kestrova: unbekannte --template-Kennung 'polka'" },
        { "missing session file", { "--restore-session", folder.file ("none.json").getFullPathName(), song, "--report", report }, "Kestrova: invalid --restore-session file '" },
        { "report cannot be written", { song, "--report", folder.file ("plain-file/r.json").getFullPathName() }, "log:Report | failed | could not write" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        (void) folder.file ("r.json").deleteFile();
        const auto run = kestro::test::runKestrova (c.arguments, folder.file ("home"), Display::none, 60000);
        ASSERT_TRUE (run.finished);
        EXPECT_EQ (run.exitCode, 1);
        const juce::String expected (c.expectedOutput);
        const bool inLog = expected.startsWith ("log:");
        EXPECT_TRUE (inLog ? run.log.contains (expected.substring (4)) : run.output.contains (expected)) << run.output << run.log;
        EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
    }
}

TEST (ReportModeRuns, ScriptedOptionsAreAppliedAndUnusableTokensLogged)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    const auto run = kestro::test::runKestrova ({ "--gestures", "roll,pieces33,pieces0,Pieces32,bogus,,", "--no-move", "--rebuild",
                                                  folder.file ("song").getFullPathName(), "--report", folder.file ("r.json").getFullPathName() },
                                                folder.file ("home"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    EXPECT_TRUE ((bool) report["may_move_applied"]);
    EXPECT_TRUE ((bool) report["rebuild_applied"]);
    EXPECT_EQ ((int) report["gestures_applied"], 2);
    EXPECT_EQ ((int) report["gesture_roll_pieces"], 32);
    for (const char* token : { "pieces33", "pieces0", "bogus" })
        EXPECT_TRUE (run.log.contains (juce::String ("Report | ignored | --gestures ") + token + " is not one of ")) << token;
    EXPECT_TRUE (run.log.contains ("Report | gestures | roll,pieces33,pieces0,Pieces32,bogus,, | 2 applied"));
    EXPECT_TRUE (run.log.contains ("Report | mayMove | false"));
    EXPECT_TRUE (run.log.contains ("Report | rebuild | true"));
}

TEST (ReportModeRuns, RestoredSessionIsAppliedAndReported)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    const auto session = folder.file ("session.json");
    ASSERT_TRUE (session.replaceWithText (R"({"path": "/elsewhere", "targetBars": 40, "thinSections": 3, "material": "fixed", "screen": "arrange"})"));
    const auto run = kestro::test::runKestrova ({ "--restore-session", session.getFullPathName(), folder.file ("song").getFullPathName(), "--report",
                                                  folder.file ("r.json").getFullPathName() },
                                                folder.file ("home"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    expectKeysInOrder (report, kTopKeys, "report");
    const auto restored = report["restored_session"];
    ASSERT_NE (restored.getDynamicObject(), nullptr);
    EXPECT_EQ ((int) restored["targetBars"], 40);
    EXPECT_EQ ((int) restored["thinSections"], 3);
    EXPECT_EQ (restored["material"].toString(), "fixed");
    EXPECT_TRUE (restored.getDynamicObject()->hasProperty ("selectedVersionIndex"));
    EXPECT_EQ ((int) restored["selectedVersionIndex"], (int) report["current_selected_version"]);
}

TEST (ReportModeRuns, TrackCacheServesTheSecondRun)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    const juce::StringArray arguments{ "--track-cache", folder.file ("cache").getFullPathName(), folder.file ("song").getFullPathName(), "--report",
                                       folder.file ("r.json").getFullPathName() };
    const auto first = kestro::test::runKestrova (arguments, folder.file ("home"));
    const auto firstReport = readReport (folder.file ("r.json"));
    const auto second = kestro::test::runKestrova (arguments, folder.file ("home"));
    const auto secondReport = readReport (folder.file ("r.json"));
    ASSERT_EQ (first.exitCode, 0);
    ASSERT_EQ (second.exitCode, 0);
    EXPECT_TRUE ((bool) firstReport["cache_used"]);
    EXPECT_FALSE ((bool) firstReport["cache_hit"]);
    EXPECT_TRUE ((bool) secondReport["cache_hit"]);
    EXPECT_GT ((juce::int64) secondReport["cache_bytes"], 0);
    EXPECT_EQ (firstReport["cache_key"].toString(), secondReport["cache_key"].toString());
    EXPECT_TRUE (folder.file ("cache/buch.db").existsAsFile());
    // The measurement is the same whether the tracks were decoded or read back.
    EXPECT_EQ (juce::JSON::toString (firstReport["section_list"], true), juce::JSON::toString (secondReport["section_list"], true));
}
