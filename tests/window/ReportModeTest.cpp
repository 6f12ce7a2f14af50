// Report mode end to end: the real program run headless on a synthetic stem folder, its one-line
// JSON report (keys in order, their types and values), the render, a second piece, the ways a run
// fails, and that no run reaches for the X display.
#include "tests/support/AudioFiles.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SongStems.h"
#include "tests/window/KestrovaProcess.h"

#include "demo/DemoSong.h"
#include "demo/DemoSongWriter.h"

#include "core/Templates.h"
#include "pipeline/KesLeftovers.h"
#include "storage/KesDatabase.h"
#include "storage/KesTemplateStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using kestro::test::Display;
using kestro::test::KestrovaRun;
using kestro::test::TempFolder;

// The usual song length of these tests. At the 128 BPM the reports are expected to find, a bar
// lasts 240 / 128 = 1.875 seconds, so 64 bars are two minutes of audio.
constexpr int kBars = 64;
constexpr int kStems = 4;
// A file-size limit in the shell's 512-byte blocks: room for the log, not for a report.
constexpr int kReportLimitBlocks = 64;

// Every key the report may hold, in the order the report writes them, with its type:
// i int, l int64, d number, n number or null, b bool, s string, a array, o object.
const std::vector<std::pair<const char*, char>> kTopKeys{
    { "title", 's' },
    { "ok", 'b' },
    { "error", 's' },
    { "tracks", 'i' },
    { "used_tracks", 'i' },
    { "skipped_files", 'a' },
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
    { "length_edit_checks", 'a' },
    { "dice_checks", 'a' },
    { "dice_log", 's' },
    { "delete_checks", 'a' },
    { "allfx_checks", 'a' },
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
    { "editor_closed", 'a' },
    { "target_bars_initial", 'i' },
    { "version_count", 'i' },
    { "daw_export_tracks", 'i' },
    { "daw_export_clips", 'i' },
    { "daw_export_xml", 's' },
    { "reaper_export_rpp", 's' },
    { "reaper_export_omitted", 'a' },
    { "versions", 'a' },
    { "version_candidates", 'i' },
    { "more_tile_similar_spent", 'b' },
};

// The same table for each entry of the "versions" array, with the type letters used above. The
// order matters here too: a key added to the report has to be entered at the place where the
// report writes it.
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

// Keys written only under conditions a plain stem run does not meet.
const juce::StringArray kConditional{ "proposal_lanes", "bar_print", "restored_session", "length_edit_checks", "dice_checks", "dice_log",
                                      "delete_checks", "allfx_checks", "first_song", "first_shown_seed", "first_shown_depth", "position_before",
                                      "position_after_swap", "swap_mode", "version_switch_before", "version_switch_playing",
                                      "version_switch_after", "version_switch_mode", "template_save", "boundary_drag", "editor_closed" };

// Checks a parsed value against a type letter. Parsing loses part of the writer's type, so several
// letters accept more than one kind of number; an unknown letter fails.
bool hasType (const juce::var& v, char type)
{
    switch (type)
    {
        case 'i':
            // The parser gives an int when a whole number fits and an int64 otherwise, so 'i' and
            // 'l' accept the same values and differ only in what they tell the reader of the
            // table.
            return v.isInt() || v.isInt64();
        case 'l':
            return v.isInt() || v.isInt64();
        case 'd':
            // A number written without a decimal point comes back from the parser as an integer,
            // which is still valid for a key the report means as a double.
            return v.isDouble() || v.isInt() || v.isInt64();
        case 'n':
            // A JSON null is parsed as a void var. Since looking up an absent key gives a void var
            // too, this letter says nothing about presence; the second loop of expectKeysInOrder
            // does that.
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
    // An assertion in a helper returns from the helper only: the calling test goes on after this
    // failure.
    ASSERT_NE (o, nullptr);
    // The place in the table where the next search begins. It only moves forward, and that is what
    // enforces the order. With title, ok, error in the table, a report with title and error
    // matches places 0 and 2; an ok after them is searched from place 3 and not found.
    std::size_t next = 0;
    for (const auto& property : o->getProperties())
    {
        const auto name = property.name.toString();
        std::size_t at = next;
        while (at < keys.size() && name != keys[at].first)
            ++at;
        // This has to stop the helper, because the next line reads keys[at], which lies past the
        // end when the search found nothing.
        ASSERT_LT (at, keys.size()) << "key " << name << " is unknown or out of order";
        EXPECT_TRUE (hasType (property.value, keys[at].second)) << "key " << name << " has the wrong type";
        next = at + 1;
    }
    for (const auto& [name, type] : keys)
    {
        // The first loop steps over absent keys without a word, so they are caught here. A caller
        // whose report is shortened by a failed load passes allWritten as false and keeps the
        // checks of order and type.
        if (allWritten && ! kConditional.contains (name))
        {
            EXPECT_TRUE (o->hasProperty (name)) << "key " << name << " is missing";
        }
    }
}

juce::var readReport (const juce::File& file, juce::String* text = nullptr)
{
    // A missing file reads as an empty string and parses to a void var, so a run without a report
    // shows up as failed expectations on its values rather than as an error here.
    const auto content = file.loadFileAsString();
    if (text != nullptr)
        *text = content;
    return juce::JSON::parse (content);
}

// The song with bar one a quarter second in and its downbeats marked, as exported stems often are.
// On the plain song, whose bar one is its first sample, the found grid puts a column edge of the
// display waves right on every hit; the waves, drawn from the band-limited analysis copy and laid out
// in whole samples per bar, show a few samples of a hit in the column before, where the render of
// the file itself is silent.
bool writeSongStemsWithLeadIn (const juce::File& folder, int bars, int stems)
{
    // createDirectory makes missing parent folders and also succeeds when the folder is already
    // there.
    if (! folder.createDirectory())
        return false;
    const auto song = kestro::test::electronicSongWithDownbeats (bars, stems);
    for (const auto& stem : song.stems)
        if (! kestro::test::writeMonoFile (folder.getChildFile (juce::String (stem.name) + ".wav"), stem.samples))
            return false;
    return true;
}

// One report run on the stem folder with a render, shared by the tests that only read it.
class ReportMode : public ::testing::Test
{
protected:
    // Runs once before the first test of the fixture. The object is allocated before the first
    // assertion, so the tests find a valid pointer even when writing the song fails; they then see
    // the default values of the run.
    static void SetUpTestSuite()
    {
        shared = new Shared();
        ASSERT_TRUE (writeSongStemsWithLeadIn (shared->folder.file ("Night Drive"), kBars, kStems));
        // One run covers three subjects: the report, the render and the display. The package
        // variable adds the four project packages to the render, and the watched display counts
        // the connections made to it.
        shared->run = kestro::test::runKestrova ({ shared->folder.file ("Night Drive").getFullPathName(), "--report",
                                                   shared->folder.file ("out/report.json").getFullPathName(), "--render",
                                                   shared->folder.file ("out/mix.wav").getFullPathName() },
                                                 shared->folder.file ("home"), Display::watched, 120000, { "KESTRO_PROJECT_PACKAGE=1" });
        // Both forms are kept: the parsed report for its values, the raw text for the checks that
        // it is a single line.
        shared->report = readReport (shared->folder.file ("out/report.json"), &shared->text);
    }

    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }

    // The temporary folder is held together with what was read from it, so the rendered files
    // remain available to every test until the suite is torn down.
    struct Shared
    {
        TempFolder folder;
        KestrovaRun run;
        juce::String text;
        juce::var report;
    };
    static Shared* shared;
};

// A static data member that is not inline needs this one definition outside the class.
ReportMode::Shared* ReportMode::shared = nullptr;
} // namespace

TEST_F (ReportMode, StemFolderGivesOneLineOfJsonWithTheKeysInOrder)
{
    ASSERT_TRUE (shared->run.finished);
    EXPECT_EQ (shared->run.exitCode, 0) << shared->run.output;
    // The line has no ending either: a newline after the closing brace would fail here.
    EXPECT_FALSE (shared->text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (shared->text.startsWith ("{") && shared->text.endsWith ("}"));
    expectKeysInOrder (shared->report, kTopKeys, "report");
    const auto* versions = shared->report["versions"].getArray();
    ASSERT_NE (versions, nullptr);
    // Index 0 is the Original and is held to the same table as the built versions. The index goes
    // into the trace, so a failure names its version.
    for (int i = 0; i < versions->size(); ++i)
        expectKeysInOrder ((*versions)[i], kVersionKeys, "version " + juce::String (i));
}

// Follows the shared run from load to shelf: what was read, what was measured, what was proposed
// and how each version is described. The expected figures come from the synthetic song, four stems
// of 64 bars.
TEST_F (ReportMode, StemFolderIsMeasuredAndBuilt)
{
    const auto& r = shared->report;
    EXPECT_EQ (r["title"].toString(), "Night Drive");
    EXPECT_TRUE ((bool) r["ok"]);
    EXPECT_EQ (r["error"].toString(), "");
    EXPECT_EQ ((int) r["tracks"], kStems);
    EXPECT_EQ ((int) r["analysis_tracks"], kStems);
    // Empty for a stem folder, where a full mix gives three names.
    EXPECT_EQ (r["analysis_track_names"].size(), 0);
    EXPECT_FALSE ((bool) r["full_mix"]);
    EXPECT_EQ ((int) r["loads_done"], 1);
    EXPECT_NEAR ((double) r["bpm"], 128.0, 0.5);
    // Up to two bars may be missing at the ends, so anything from 62 bars passes.
    EXPECT_GE ((int) r["bars"], kBars - 2);
    EXPECT_GT ((int) r["sections"], 1);
    EXPECT_EQ ((int) r["arrange_rows"], kStems);
    EXPECT_TRUE ((bool) r["arrange_tab_enabled"]);
    EXPECT_EQ ((int) r["playback_tracks"], kStems);

    // Stops the test if there is no proposal, since the end bar and the lanes below would be
    // meaningless without one.
    ASSERT_TRUE ((bool) r["proposal_built"]);
    const int endBar = r["proposal_end_bar"];
    EXPECT_GT (endBar, 0);
    // One lane per stem, written as a string with one digit for each bar up to the proposal's end.
    // A proposal that ends at bar 96 gives four strings of 96 characters, each a 0 or a 1.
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
    // version_count leaves out the Original, which the array carries at index 0: three built
    // versions make four entries.
    EXPECT_EQ (versions->size(), (int) r["version_count"] + 1);
    EXPECT_EQ ((*versions)[0]["label"].toString(), "Original");
    EXPECT_EQ ((*versions)[0]["stored_template"].toString(), "");
    EXPECT_EQ ((*versions)[0]["card_plan"].size(), 0);
    // Starts at 1 because the Original was checked on its own above.
    for (int i = 1; i < versions->size(); ++i)
    {
        const auto& v = (*versions)[i];
        // The stripe has one comma-separated entry per bar, so "a,b,c" belongs to a version that
        // ends at bar 3. An empty stripe counts as zero entries.
        EXPECT_EQ (v["stripe"].toString().isEmpty() ? 0 : juce::StringArray::fromTokens (v["stripe"].toString(), ",", "").size(), (int) v["end_bar"]);
    }
    for (int i = 0; i < versions->size(); ++i)
        EXPECT_EQ ((*versions)[i]["wave_vs_audio"].toString(), "") << "every column the waves show as sounding is heard, version " << i;
    // The first_ keys are written when a second piece was loaded; this run loaded one.
    EXPECT_FALSE (r.getDynamicObject()->hasProperty ("first_song"));
    EXPECT_EQ (r["current_stem_path"].toString(), shared->folder.file ("Night Drive").getFullPathName());
    EXPECT_FALSE (r.getDynamicObject()->hasProperty ("template_save")) << "stems leave the library alone";
}

TEST_F (ReportMode, RenderWritesTheMixTheProjectsAndThePackagesBesideIt)
{
    // A plain WAV header takes 44 bytes, so a larger file holds audio after it.
    EXPECT_GT (shared->folder.file ("out/mix.wav").getSize(), 44);
    EXPECT_TRUE (shared->folder.file ("out/mix.wav.rpp").loadFileAsString().startsWith ("<REAPER_PROJECT"));
    EXPECT_TRUE (shared->folder.file ("out/mix.wav.als").getSize() > 0);
    juce::MemoryBlock head;
    ASSERT_TRUE (shared->folder.file ("out/mix.wav.als").loadFileAsData (head));
    // The two bytes read next have to exist.
    ASSERT_GT (head.getSize(), 2u);
    // The bytes 1f 8b open every gzip stream.
    EXPECT_EQ (static_cast<unsigned char> (head[0]), 0x1f) << "a Live set is gzip-compressed";
    EXPECT_EQ (static_cast<unsigned char> (head[1]), 0x8b);
    const auto& log = shared->run.log;
    EXPECT_TRUE (log.contains ("Render | ok | tracks " + juce::String (kStems) + " | missing 0"));
    EXPECT_TRUE (log.contains ("Render | sections | "));
    EXPECT_TRUE (log.contains ("Render | ableton | ok | clips "));
    EXPECT_TRUE (log.contains ("Render | reaper | ok | clips "));
    // The ableton line comes before the reaper line.
    EXPECT_LT (log.indexOf ("Render | ableton | "), log.indexOf ("Render | reaper | "));

    struct Package
    {
        const char* word;
        const char* file;
    };
    // Starting at -1 makes one comparison do two jobs. A missing line also gives -1, which is not
    // greater, and each found line must lie after the one before, in the order ableton, reaper,
    // dawproject, logic.
    int previous = -1;
    for (const auto& p : { Package{ "ableton", "out/mix.wav.fx.als" }, Package{ "reaper", "out/mix.wav.fx.rpp" },
                           Package{ "dawproject", "out/mix.wav.fx.dawproject" }, Package{ "logic", "out/mix.wav.fx.logicx" } })
    {
        SCOPED_TRACE (p.word);
        // exists accepts a folder as well as a file, so the check does not depend on which of the
        // two a package is.
        EXPECT_TRUE (shared->folder.file (p.file).exists());
        const int at = log.indexOf ("Render | project package | " + juce::String (p.word) + " | ok | clips ");
        EXPECT_GT (at, previous) << log;
        previous = at;
    }
}

TEST_F (ReportMode, RunsWithoutEverOpeningADisplayThoughOneIsNamed)
{
    ASSERT_TRUE (shared->run.finished);
    // The run was given a DISPLAY that is being watched, so zero means that no connection was
    // tried, not that there was nothing to connect to.
    EXPECT_EQ (shared->run.displayConnections, 0);
    // The settings and language lines belong to a desktop start, where the first one is logged as
    // filling in defaults. A report run leaves both out.
    EXPECT_FALSE (shared->run.log.contains ("Settings |"));
    EXPECT_FALSE (shared->run.log.contains ("Language |"));
    EXPECT_TRUE (shared->run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
}

// Renames one stem so that its name holds a line break, which the file system allows but the
// REAPER project does not take. The run still succeeds; the stem is listed in the report and in
// the log as left out of that project.
TEST (ReportModeRuns, AStemTheReaperProjectCannotHoldIsLoggedAndListed)
{
    TempFolder folder;
    const auto song = folder.file ("song");
    ASSERT_TRUE (kestro::test::writeSongStems (song, kBars, kStems));
    auto stems = song.findChildFiles (juce::File::findFiles, false, "*.wav");
    // The order of a folder search is not fixed, so the list is sorted to rename the same stem
    // each time.
    stems.sort();
    ASSERT_FALSE (stems.isEmpty());
    const juce::File broken (song.getFullPathName() + "/" + stems[0].getFileNameWithoutExtension() + "\nTake 2.wav");
    ASSERT_TRUE (stems[0].moveFileTo (broken));
    const auto run = kestro::test::runKestrova ({ song.getFullPathName(), "--report", folder.file ("r.json").getFullPathName(), "--render",
                                                  folder.file ("mix.wav").getFullPathName() },
                                                folder.file ("home"), Display::none, 120000);
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    expectKeysInOrder (report, kTopKeys, "report");
    const auto* omitted = report["reaper_export_omitted"].getArray();
    ASSERT_NE (omitted, nullptr);
    ASSERT_EQ (omitted->size(), 1);
    // The report holds the path with its real line break, restored by the JSON parser.
    EXPECT_EQ ((*omitted)[0].toString(), broken.getFullPathName());
    // With the break simply dropped, the project would name a file that does not exist, such as
    // "BassTake 2.wav".
    EXPECT_FALSE (report["reaper_export_rpp"].toString().contains (stems[0].getFileNameWithoutExtension() + "Take 2.wav"));
    // The log writes the break as a backslash and an n, which keeps the message on one line; the
    // expected text is converted in the same way.
    const auto shown = broken.getFullPathName().replace ("\n", "\\n");
    EXPECT_TRUE (run.log.contains ("Render | reaper | ok | clips ")) << run.log;
    EXPECT_TRUE (run.log.contains (" | left out 1\n")) << run.log;
    EXPECT_TRUE (run.log.contains ("Render | reaper | left out | " + shown + " | the project cannot hold its path\n")) << run.log;
    EXPECT_TRUE (folder.file ("mix.wav.rpp").loadFileAsString().isNotEmpty());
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
}

TEST (ReportModeRuns, OneFileNamedAsAMasterIsLoadedAsAFullMix)
{
    // Given alone, without --full-mix: the road the same file takes when dropped on the window.
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongMix (folder.file ("Night Drive Master.wav"), kBars, kStems));
    const auto run = kestro::test::runKestrova ({ folder.file ("Night Drive Master.wav").getFullPathName(), "--report",
                                                  folder.file ("r.json").getFullPathName() },
                                                folder.file ("home"));
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    EXPECT_TRUE ((bool) report["ok"]) << report["error"].toString();
    EXPECT_TRUE ((bool) report["full_mix"]);
    // The track names of an analysed mix: three entries from one file, where the stem run has
    // none.
    EXPECT_EQ (report["analysis_track_names"].size(), 3);
    EXPECT_NEAR ((double) report["bpm"], 128.0, 0.5);
}

TEST (ReportModeRuns, ThenFullMixLoadsASecondPieceAndKeepsTheFirst)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("first"), kBars, kStems));
    ASSERT_TRUE (kestro::test::writeSongMix (folder.file ("second mix.wav"), kBars, kStems));
    // Loads a stem folder and then a mix in the same process. The report's main values describe
    // the second piece, and the first_ keys keep what is needed to recognise the first.
    const auto run = kestro::test::runKestrova ({ folder.file ("first").getFullPathName(), "--then-full-mix",
                                                  folder.file ("second mix.wav").getFullPathName(), "--report",
                                                  folder.file ("r.json").getFullPathName(), "--render", folder.file ("mix.wav").getFullPathName() },
                                                folder.file ("home"), Display::none, 120000, { "KESTRO_CHECK_LENGTH_EDIT=1" });
    ASSERT_TRUE (run.finished);
    // The render fails below for want of a proposal, and the status is still 0. A mix that cannot
    // be written to disk, in contrast, ends a run with status 1.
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
    // A mix has no separate tracks to arrange, so there is no proposal, no arrange row and no open
    // arrange tab, and the render has nothing to work from.
    EXPECT_FALSE ((bool) report["proposal_built"]);
    EXPECT_EQ ((int) report["arrange_rows"], 0);
    EXPECT_FALSE ((bool) report["arrange_tab_enabled"]);
    EXPECT_TRUE (run.log.contains ("Report | second piece | "));
    EXPECT_EQ (report["current_stem_path"].toString(), folder.file ("second mix.wav").getFullPathName()) << "a mix is its own file";
    // No report proposal: the render logs its one failure and writes nothing.
    EXPECT_TRUE (run.log.contains ("Render | failed | no proposal | " + folder.file ("mix.wav").getFullPathName()));
    EXPECT_FALSE (run.log.contains ("Render | ableton"));
    EXPECT_FALSE (folder.file ("mix.wav").exists());
    // A piece with no shelf fails the checks' fixture, and the family ends with that one entry.
    ASSERT_EQ (report["length_edit_checks"].size(), 1);
    // The family stops at its first row, which tells a reader that the checks had nothing to run
    // on, not that a length edit failed.
    EXPECT_EQ (report["length_edit_checks"][0]["name"].toString(), "fixture has a built shelf");
    EXPECT_FALSE ((bool) report["length_edit_checks"][0]["passed"]);
}

TEST (ReportModeRuns, InputThatCannotBeLoadedStillEndsInAReport)
{
    TempFolder folder;
    ASSERT_TRUE (folder.file ("empty").createDirectory());
    ASSERT_TRUE (folder.file ("broken").createDirectory());
    // These files have the right extension and are therefore taken as stems; they fail only when
    // decoded. That is why this case expects no refusal before loading.
    ASSERT_TRUE (folder.file ("broken/Kick.wav").replaceWithText ("not audio at all"));
    ASSERT_TRUE (folder.file ("broken/Bass.wav").replaceWithText ("nor this"));

    struct Case
    {
        const char* name;
        juce::StringArray input;
        bool refusedBeforeLoading; // the refusal a box would have shown is logged instead
    };
    // Two inputs are refused before loading starts, and two fail in another way. All four must
    // still produce a report with ok false and an error text.
    const std::vector<Case> cases{
        { "empty folder", { folder.file ("empty").getFullPathName() }, true },
        { "unreadable files", { folder.file ("broken").getFullPathName() }, false },
        { "missing folder", { folder.file ("nowhere").getFullPathName() }, true },
        { "no input at all", {}, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The case name becomes the file name, "empty folder" giving empty-folder.json, so no case
        // can read the report of another.
        const auto report = folder.file (juce::String (c.name).replace (" ", "-") + ".json");
        auto arguments = c.input;
        arguments.addArray ({ "--report", report.getFullPathName() });
        const auto run = kestro::test::runKestrova (arguments, folder.file ("home"), Display::none, 60000);
        ASSERT_TRUE (run.finished);
        // The status says whether the report was written, not whether the song loaded. A script
        // has to read ok to learn the latter.
        EXPECT_EQ (run.exitCode, 0) << run.output;
        juce::String text;
        const auto parsed = readReport (report, &text);
        EXPECT_FALSE (text.containsAnyOf ("\r\n"));
        EXPECT_FALSE ((bool) parsed["ok"]);
        EXPECT_TRUE (parsed["error"].toString().isNotEmpty());
        EXPECT_FALSE ((bool) parsed["proposal_built"]);
        EXPECT_FALSE (parsed.getDynamicObject()->hasProperty ("versions"));
        EXPECT_EQ ((int) parsed["arrange_rows"], 8) << "the arrange screen still shows the demo's eight sounding tracks";
        // A failed load leaves out keys such as versions, so presence is not required here; the
        // keys that are written must still keep their order and types.
        expectKeysInOrder (parsed, kTopKeys, c.name, false);
        // Compared for equality so that it works in both directions: the line has to be there for
        // the refused inputs and absent for the others.
        EXPECT_EQ (run.log.contains ("Box | No stems found | "), c.refusedBeforeLoading) << run.log;
        EXPECT_TRUE (parsed.getDynamicObject()->hasProperty ("loads_done"));
    }
}

TEST (ReportModeRuns, FilesThatCannotBeReadAreSkippedNamedAndReportedAndAKilledRendersLeftoversGo)
{
    TempFolder folder;
    const auto song = folder.file ("Song");
    ASSERT_TRUE (kestro::test::writeSongStems (song, kBars, kStems));
    // A FIFO named like a stem (its open would block), and a name in Latin-1 rather than UTF-8.
    ASSERT_EQ (::mkfifo (song.getChildFile ("y.wav").getFullPathName().toRawUTF8(), 0644), 0);
    // Built as a std::string because the single byte f6 is not valid UTF-8 and would not survive
    // in a juce::String.
    const std::string latin1 = song.getFullPathName().toStdString() + "/Pad H\xf6he.wav";
    // Made with the system call for the same reason. The file stays empty, which is enough: it is
    // skipped for its name.
    const int fd = ::open (latin1.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE (fd, 0);
    ::close (fd);

    // A render killed half-way: its part file and its record of it stay behind.
    const auto home = folder.file ("home");
    const auto rendered = folder.file ("out").getChildFile ("mix.wav");
    ASSERT_TRUE (rendered.getParentDirectory().createDirectory());
    // The twelve hexadecimal digits between the target's name and ".part" give the file the form
    // of a temporary file of the writer.
    const auto part = rendered.getSiblingFile ("mix.wav.0123456789ab.part");
    ASSERT_TRUE (part.replaceWithText ("half a render"));
    // And a report run killed while it wrote its report.
    const auto reportFile = folder.file ("r.json");
    const auto reportPart = reportFile.getSiblingFile ("r.json.fedcba987654.part");
    ASSERT_TRUE (reportPart.replaceWithText ("{\"half\": "));
    // The record of a killed run is produced by a child process that ends without cleaning up.
    // Doing this in the test's own process would run the watch's destructor.
    if (const pid_t child = ::fork(); child == 0)
    {
        // Constructing the watch records the two targets in the data folder. The _exit that
        // follows runs no destructors, so the record stays as a kill would leave it, and the child
        // does not go on into the rest of the tests.
        const KesLeftovers::Watch watch (kestro::test::dataFolderIn (home), { rendered, reportFile }, {});
        ::_exit (0);
    }
    else
    {
        ASSERT_GT (child, 0);
        int status = 0;
        // Waits until the child has ended, so that its record is complete before the program
        // starts.
        ASSERT_EQ (::waitpid (child, &status, 0), child);
    }

    const auto run = kestro::test::runKestrova ({ song.getFullPathName(), "--report", reportFile.getFullPathName() }, home, Display::none, 120000);
    ASSERT_TRUE (run.finished) << run.output;
    EXPECT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (reportFile);
    EXPECT_EQ ((int) report["tracks"], kStems);
    const auto* skipped = report["skipped_files"].getArray();
    ASSERT_NE (skipped, nullptr);
    juce::StringArray lines;
    for (const auto& line : *skipped)
        lines.add (line.toString());
    // The skipped files are reported in the order the folder was read, which is not fixed. Sorted
    // with case respected, "not a regular file" comes before "the name".
    lines.sort (false);
    juce::StringArray expected;
    expected.add ("not a regular file: y.wav");
    // The bytes ef bf bd are the UTF-8 form of U+FFFD, the replacement character, which stands in
    // the report for the byte that could not be decoded.
    expected.add (juce::String::fromUTF8 ("the name is not valid UTF-8: Pad H\xef\xbf\xbdhe.wav"));
    EXPECT_EQ (lines, expected);
    EXPECT_TRUE (run.log.contains ("Load | skipped | not a regular file: y.wav")) << run.log;
    // This run was given no --render, so it has no reason of its own to touch the mix's part file;
    // it learns of it from the record in the data folder.
    EXPECT_FALSE (part.exists()) << "the start removed the killed render's part file";
    EXPECT_FALSE (reportPart.exists()) << "and the killed report's";
}

TEST (ReportModeRuns, AFolderNamedRelativeToTheWorkingFolderLoads)
{
    // As a shell passes it: `kestrova "My Song" --report r.json` started in the song's parent folder.
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("My Song"), kBars, kStems));
    // exec puts the program in the shell's place, started in the song's parent folder. Both the
    // song and the report are then relative paths.
    const juce::String command = "cd '" + folder.folder().getFullPathName() + "' && exec '" KESTROVA_EXECUTABLE "' 'My Song' --report r.json";
    const auto run = kestro::test::runKestrova ({ "sh", "-c", command }, folder.file ("home"), Display::none, 120000, {}, false);
    ASSERT_TRUE (run.finished) << run.output;
    EXPECT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    EXPECT_TRUE ((bool) report["ok"]) << report["error"].toString();
    EXPECT_EQ ((int) report["tracks"], kStems);
}

TEST (ReportModeRuns, CommandLineFaultsEndWithStatusOne)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    // A regular file where the last case below needs a folder, so the report's path cannot be
    // created.
    ASSERT_TRUE (folder.file ("plain-file").replaceWithText ("x"));
    // A session file nested far deeper than any the program writes: refused, not fed to the parser's recursion.
    ASSERT_TRUE (folder.file ("deep.json").replaceWithText (juce::String::repeatedString ("[", 200000)));
    const auto song = folder.file ("song").getFullPathName();
    const auto report = folder.file ("r.json").getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* expectedOutput; // on standard error, or in the log when it starts with "log:"
    };
    // The first four are faults in the options and are looked for in the program's output. The
    // last shows up only when the report is written, after the work is done, and is looked for in
    // the log. The texts are matched exactly as the program prints them.
    const std::vector<Case> cases{
        { "unknown breakdown thinning", { "--thin-breakdowns", "kaum", song, "--report", report }, "Kestrova: unbekannter --thin-breakdowns-Wert 'kaum'" },
        { "unknown template", { "--template", "polka", song, "--report", report }, "Kestrova: unbekannte --template-Kennung 'polka'" },
        { "missing session file", { "--restore-session", folder.file ("none.json").getFullPathName(), song, "--report", report }, "Kestrova: invalid --restore-session file '" },
        { "deeply nested session file", { "--restore-session", folder.file ("deep.json").getFullPathName(), song, "--report", report }, "Kestrova: invalid --restore-session file '" },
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
        // The prefix "log:" has four characters, so substring (4) leaves the text to search for:
        // "log:Report | failed" is looked up in the log as "Report | failed".
        const bool inLog = expected.startsWith ("log:");
        EXPECT_TRUE (inLog ? run.log.contains (expected.substring (4)) : run.output.contains (expected)) << run.output << run.log;
        EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
    }
}

TEST (ReportModeRuns, ScriptedOptionsAreAppliedAndUnusableTokensLogged)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    // The list splits into seven entries, the last two empty. Only "roll" and "Pieces32" count,
    // which gives the 2 applied below; the capital letter does not matter, while 33, 0 and the
    // unknown word are logged as ignored.
    const auto run = kestro::test::runKestrova ({ "--gestures", "roll,pieces33,pieces0,Pieces32,bogus,,", "--no-move", "--rebuild",
                                                  folder.file ("song").getFullPathName(), "--report", folder.file ("r.json").getFullPathName(),
                                                  "--render", folder.file ("mix.wav").getFullPathName() },
                                                folder.file ("home"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    // True means that the --no-move option was carried out. The setting itself becomes false, as
    // the mayMove line below shows.
    EXPECT_TRUE ((bool) report["may_move_applied"]);
    EXPECT_TRUE ((bool) report["rebuild_applied"]);
    EXPECT_EQ ((int) report["gestures_applied"], 2);
    EXPECT_EQ ((int) report["gesture_roll_pieces"], 32);
    for (const char* token : { "pieces33", "pieces0", "bogus" })
        EXPECT_TRUE (run.log.contains (juce::String ("Report | ignored | --gestures ") + token + " is not one of ")) << token;
    EXPECT_TRUE (run.log.contains ("Report | gestures | roll,pieces33,pieces0,Pieces32,bogus,, | 2 applied"));
    EXPECT_TRUE (run.log.contains ("Report | mayMove | false"));
    EXPECT_TRUE (run.log.contains ("Report | rebuild | true"));
    // Without the package variable the render writes the two project files and no package.
    EXPECT_TRUE (folder.file ("mix.wav.als").exists());
    EXPECT_FALSE (folder.file ("mix.wav.fx.als").exists());
    EXPECT_FALSE (run.log.contains ("Render | project package"));
}

// One run takes three scripted actions through the live views: a boundary drag with its guard, two
// closes of the template manager, and a gesture override made during playback. The report then has
// to show what each one changed and what it left alone.
TEST (ReportModeRuns, ViewActionsGoThroughTheViewsAndSayWhichCallbackIsMissingAndTheOverrideIsMadeWhilePlaying)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    // No stem of the song has this name, so the override is ignored. The playback positions around
    // it are measured all the same.
    const juce::String override ("track=Stem 1.wav,kind=roll,on=off");
    const auto run = kestro::test::runKestrova ({ "--drag-boundary", "1:+4/guard", "--editor-closed", "shelf,again", "--gesture-override", override,
                                                  "--play-while-override", folder.file ("song").getFullPathName(), "--report",
                                                  folder.file ("r.json").getFullPathName() },
                                                folder.file ("home"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    expectKeysInOrder (report, kTopKeys, "report");
    // The number of cards depends on what the shelf finds for this song, so the checks that need a
    // second card are tied to it rather than to a fixed number.
    const bool twoCards = (int) report["version_count"] >= 2;

    // The override is made while the mix plays; the card switch is probed only with two cards or more.
    EXPECT_NEAR ((double) report["position_before"], 0.25, 0.05);
    EXPECT_FALSE ((bool) report["gesture_override_applied"]);
    EXPECT_TRUE (run.log.contains ("Report | ignored | --gesture-override " + override + " | "));
    // Written even though the override found no row: the measurement covers the attempt, not a
    // successful change.
    EXPECT_TRUE (report["swap_mode"].isString());
    EXPECT_TRUE (report["position_after_swap"].isDouble());
    // Requires the keys when there are two cards and their absence when there are not.
    for (const char* key : { "version_switch_before", "version_switch_playing", "version_switch_after", "version_switch_mode" })
        EXPECT_EQ (report.getDynamicObject()->hasProperty (key), twoCards) << key;
    EXPECT_GE ((int) report["touched_measured_version"], 1);
    // The rows are read from the track area: one entry per row, "-" for a row no effect touches.
    EXPECT_EQ (juce::StringArray::fromTokens (report["touched_before"].toString(), ",", "").size(), (int) report["arrange_rows"]);
    // An empty text is right only when there are no rows at all.
    EXPECT_EQ (report["touched_kinds_after_override"].toString().isEmpty(), (int) report["arrange_rows"] == 0);

    // The drag goes through the ruler: first a stale request for the plan shown before, which changes
    // nothing, then the drag itself, which draws the sections by hand and rebuilds the shelf.
    const auto& drag = report["boundary_drag"];
    const auto dragText = juce::JSON::toString (drag, true);
    EXPECT_EQ (drag["key"].toString(), "1:+4/guard");
    EXPECT_TRUE ((bool) drag["applied"]) << dragText;
    EXPECT_FALSE (drag.getDynamicObject()->hasProperty ("reason")) << dragText;
    EXPECT_EQ ((int) drag["boundary"], 1);
    // "1:+4" moves boundary 1 by four bars to the right: a section that started at bar 17 starts
    // at bar 21.
    EXPECT_EQ ((int) drag["new_start"], (int) drag["old_start"] + 4);
    EXPECT_EQ (drag["before"].size(), (int) report["version_count"]);
    EXPECT_EQ ((int) drag["selected_before"], 1);
    // The stale request carries the id just below the current plan's, as a click prepared for the
    // plan shown before would.
    EXPECT_EQ ((int) drag["stale_plan_id"], (int) drag["plan_id_before"] - 1);
    EXPECT_FALSE ((bool) drag["stale_set_hand_plan"]) << dragText;
    EXPECT_TRUE ((bool) drag["stale_left_shelf_alone"]);
    EXPECT_FALSE ((bool) drag["editable_on_original"]) << "the Original's sections are the song's own";
    EXPECT_TRUE (drag["editable_on_dragged_card"].isBool());
    EXPECT_TRUE (drag["hand_plan"].toString().isNotEmpty()) << dragText;
    for (const char* key : { "after", "selected_after", "selected_seed_after", "selected_target_after", "selected_depth_after", "plays_proposal_after",
                             "template_curve_jumps", "template_curve_bars" })
        EXPECT_TRUE (drag.getDynamicObject()->hasProperty (key)) << key;
    // The guard changes the settings one after another: the hand plan outlives the first seven, and
    // each later change, prepared by the same drag once more, drops it.
    const auto& guard = drag["guard"];
    const juce::StringArray stepNames{ "breakdown depth", "section thinning", "fills before drops", "variable lengths", "may move", "announce", "rebuild",
                                       "drag before target length", "target length", "target length back", "drag before template sections",
                                       "template sections", "drag before genre", "genre", "drag before template", "template", "drag before reset",
                                       "reset", "drag before new song", "new song" };
    // The loop below indexes the guard by the names' positions, so both lists must have the same
    // length.
    ASSERT_EQ (guard.size(), stepNames.size()) << juce::JSON::toString (guard, true);
    for (int i = 0; i < stepNames.size(); ++i)
    {
        SCOPED_TRACE (stepNames[i].toStdString());
        const auto& step = guard[i];
        EXPECT_EQ (step["step"].toString(), stepNames[i]);
        // The expectation is written only for some steps, so the check is skipped where the key is
        // absent.
        if (step.getDynamicObject()->hasProperty ("expect_kept"))
        {
            // Steps 0 to 6, from breakdown depth to rebuild, keep the drawn plan; where a later
            // step states an expectation, it must be that the plan goes.
            EXPECT_EQ ((bool) step["expect_kept"], i < 7);
            EXPECT_EQ ((bool) step["simulated"], stepNames[i] == "template sections" || stepNames[i] == "genre");
        }
    }
    // Index 19 is the last name in the list, "new song", and index 0 below is "breakdown depth".
    // These two check the outcome itself, where the loop checks the expectation the report states.
    EXPECT_FALSE ((bool) guard[19]["kept"]) << "a new song keeps no plan drawn on the last one";
    EXPECT_TRUE ((bool) guard[0]["kept"]) << "a breakdown depth leaves the drawn plan alone";
    // The version walk reads the ruler and the version bar's cards.
    const auto& original = report["versions"][0];
    EXPECT_TRUE ((bool) original["card_is_original"]);
    EXPECT_TRUE (original["ruler_notice"].isString());
    EXPECT_TRUE (original["card_order"].isString()) << juce::JSON::toString (original, true);
    EXPECT_TRUE (original["card_result"].isString());

    // Each editor step closes the template manager through its callback; "again" marks nothing.
    const auto& closed = report["editor_closed"];
    ASSERT_EQ (closed.size(), 2) << juce::JSON::toString (closed, true);
    EXPECT_EQ (closed[0]["step"].toString(), "shelf");
    EXPECT_EQ (closed[1]["step"].toString(), "again");
    // The second step starts from the number of marks the first one left, which shows that closing
    // the manager a second time is counted from there and not from zero.
    EXPECT_EQ ((int) closed[1]["marked"], (int) closed[0]["marked_after"]);
    for (const auto* key : { "builds_before", "builds_after", "selected_before", "selected_after", "notice" })
        EXPECT_TRUE (closed[1].getDynamicObject()->hasProperty (key)) << key;
    // Stems save their sections through the cards; the sections-as-template step is the full mix's.
    EXPECT_FALSE (report.getDynamicObject()->hasProperty ("template_save"));
    // The guard runs after the version walk: the walk still sees the rebuild switch the run began with.
    for (int i = 0; i < report["versions"].size(); ++i)
        EXPECT_FALSE ((bool) report["versions"][i]["shown_rebuild"]) << "version " << i;
}

TEST (ReportModeRuns, TheHandPlanGuardsNewSongStepDropsThePlanForTheReasonSong)
{
    // 128 bars: the second song has the first one's length, so only the new song itself can drop the plan.
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), 128, kStems));
    const auto run = kestro::test::runKestrova ({ "--drag-boundary", "1:+4/guard", folder.file ("song").getFullPathName(), "--report",
                                                  folder.file ("r.json").getFullPathName() },
                                                folder.file ("home"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    const auto& guard = report["boundary_drag"]["guard"];
    // Asserted because the steps are read by position next: 18 is the drag that prepares the last
    // change, 19 the new song itself.
    ASSERT_EQ (guard.size(), 20) << juce::JSON::toString (report["boundary_drag"], true);
    const auto& before = guard[18];
    const auto& step = guard[19];
    ASSERT_EQ (before["step"].toString(), "drag before new song");
    // The plan must be in force just before the new song; otherwise its absence afterwards would
    // prove nothing.
    EXPECT_TRUE ((bool) before["kept"]) << juce::JSON::toString (before, true);
    EXPECT_EQ (step["step"].toString(), "new song");
    EXPECT_FALSE ((bool) step["kept"]) << juce::JSON::toString (step, true);
    // The reason has to name the song. A plan dropped for a changed target length would also show
    // kept as false.
    EXPECT_EQ (step["reason"].toString(), "song");
    EXPECT_EQ ((int) step["cards_using"], 0);
    EXPECT_TRUE (run.log.contains ("Proposal | hand-drawn sections reset | song changed | were "));
}

// Each case makes its own run, since the override is a command-line option. The log line names two
// numbers: the track's place among the stems and the row it is shown in, which part ways once a
// sort is chosen.
TEST (ReportModeRuns, TheGestureOverrideGoesThroughTheRowItNamesInItsDisplayPlace)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    struct Case
    {
        const char* text;
        bool applied;
        const char* logged; // the line's start after "Report | "
        // Defaults to null so that a case without a line from the window can leave it out; the
        // check below is skipped for those.
        const char* userLine = nullptr; // the window's own line, as the row's badge writes it
    };
    // The third case sorts by role, so its expected text stops before the row's number. The last
    // names no existing row and must be logged as ignored.
    const Case cases[]{
        // The rows are the stems in file order (Bass, Hats, Kick, Lead), shown by name unless a sort is given.
        { "track=Kick.wav,kind=roll,on=off", true, "gesture override | track 2 shown in row 2 | track=Kick.wav,kind=roll,on=off",
          "User | gesture toggled | track Kick.wav | roll | off" },
        { "track=Kick.wav,kind=filter,drop=9,peak=0.5", true, "gesture override | track 2 shown in row 2 | " }, // a peak makes it a sweep edit
        { "track=Bass.wav,kind=roll,sort=role", true, "gesture override | track 0 shown in row " },
        { "track=Nothing.wav,kind=roll", false, "ignored | --gesture-override track=Nothing.wav,kind=roll | no row with this key" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto run = kestro::test::runKestrova ({ "--gesture-override", c.text, folder.file ("song").getFullPathName(), "--report",
                                                      folder.file ("r.json").getFullPathName() },
                                                    folder.file ("home"));
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto report = readReport (folder.file ("r.json"));
        EXPECT_EQ ((bool) report["gesture_override_applied"], c.applied);
        EXPECT_TRUE (run.log.contains ("Report | " + juce::String (c.logged))) << run.log;
        if (c.userLine != nullptr)
        {
            EXPECT_TRUE (run.log.contains (c.userLine));
        }
    }
}

TEST (ReportModeRuns, BoundaryDragsThatCannotBeMadeSayWhy)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    struct Case
    {
        const char* dragText;
        const char* reason;
    };
    // The first two texts cannot be read: one moves by nothing, the other holds 99999999999,
    // beyond the 2147483647 of a 32-bit int. The other two are well formed but point at card 99
    // and at boundary 0, which the plan does not have.
    for (const auto& c : { Case{ "3:0", "unreadable" }, Case{ "2:+99999999999@1", "unreadable" }, Case{ "2:+8@99/save", "no such card" },
                           Case{ "0:+4", "boundary outside the plan of the card" } })
    {
        SCOPED_TRACE (c.dragText);
        const auto run = kestro::test::runKestrova ({ "--drag-boundary", c.dragText, folder.file ("song").getFullPathName(), "--report",
                                                      folder.file ("r.json").getFullPathName() },
                                                    folder.file ("home"));
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto drag = readReport (folder.file ("r.json"))["boundary_drag"];
        EXPECT_EQ (drag["key"].toString(), c.dragText);
        EXPECT_FALSE ((bool) drag["applied"]);
        EXPECT_EQ (drag["reason"].toString(), c.reason);
        // The line about the expected form belongs to unreadable texts alone; a well-formed
        // request that cannot be met gives its reason in the report instead. The comparison of the
        // two truth values checks both sides.
        EXPECT_EQ (run.log.contains ("Report | ignored | --drag-boundary " + juce::String (c.dragText) + " is not <boundary>:<bars>[@<card>]"),
                   juce::String (c.reason) == "unreadable");
    }
}

// The synthetic songs of the self-checks have this many stems.
constexpr int kVariedStems = 12;
// This is both the length of the lengthened demo and the value by which writeCheckSong recognises
// that it is wanted.
constexpr int kLongDemoBars = 160;

// A song the self-checks run on, with the dice scenario the song calls for.
struct CheckSong
{
    const char* name;
    int bars;
    bool demo; // the demo song, lengthened at kLongDemoBars; else a synthetic song of kVariedStems stems
    const char* dice; // "1" the normal scenario, "nothing" the one for a song on which Similar finds nothing new
};

// Lets the test framework print the parameter by its name in messages; without it the struct would
// be shown as raw bytes.
std::ostream& operator<< (std::ostream& out, const CheckSong& song)
{
    return out << song.name;
}

// The demo lengthened to kLongDemoBars: its breakdown, build-up and the first half of its last drop come
// once more before the outro (bars 1-104, 49-88, 105-120 of the song).
kestro::demo::DemoSong lengthenedDemo()
{
    auto song = kestro::demo::demoSong();
    // One bar of four beats in samples: 240 / bpm seconds times the rate, so 120 BPM at 44100 Hz
    // gives 88200. It stays a double, so that rounding happens once at each bar edge and does not
    // add up over the song.
    const double barSamples = song.sampleRate * 240.0 / song.bpm;
    // First and last bar of each piece, both included, counted from 1: 104 + 40 + 16 bars make the
    // 160 of kLongDemoBars. Changing a piece means changing that constant too.
    const std::vector<std::pair<int, int>> pieces{ { 1, 104 }, { 49, 88 }, { 105, 120 } };
    for (auto& stem : song.stems)
    {
        // Gives the first sample of a bar: bar 1 is sample 0. The result is capped at the stem's
        // length, so a stem that ends early yields a shorter copy and not an iterator past its
        // end.
        const auto at = [&stem, barSamples] (int bar)
        { return std::min (stem.samples.size(), static_cast<std::size_t> (std::llround ((bar - 1) * barSamples))); };
        // The copy is gathered in a vector of its own, because inserting a stem's samples into
        // itself could move the memory being read from.
        std::vector<float> longer;
        // The end of a piece is the start of the bar after it, so bars 1 to 104 are copied up to,
        // but not including, the first sample of bar 105.
        for (const auto& [first, last] : pieces)
            longer.insert (longer.end(), stem.samples.begin() + static_cast<std::ptrdiff_t> (at (first)),
                           stem.samples.begin() + static_cast<std::ptrdiff_t> (at (last + 1)));
        stem.samples = std::move (longer);
    }
    // Kept in step with the new sample count, since the song's length is stored apart from its
    // stems.
    song.bars = kLongDemoBars;
    return song;
}

bool writeCheckSong (const CheckSong& song, const juce::File& folder)
{
    if (! song.demo)
        return kestro::test::writeSongStems (folder, song.bars, kVariedStems);
    // writeDemoSong returns an error text, empty when it succeeded, which is turned into the bool
    // the synthetic branch returns. A demo length other than kLongDemoBars writes the demo
    // unchanged.
    return kestro::demo::writeDemoSong (song.bars == kLongDemoBars ? lengthenedDemo() : kestro::demo::demoSong(), folder).isEmpty();
}

// Similar needs a song whose seeds reach arrangements not yet on the shelf. Report mode builds to fix
// the problems found, so only the seeded choices of those fixes vary. The synthetic songs of twelve
// stems have two stems running without a pause, each with three places to pause: nine arrangements,
// more than the shelf keeps of them. On the demo the kick pauses and the ending thins out, so no
// breakdown or outro is built; its one such stem pauses at one of three places, the three cards the
// shelf already holds, and Similar finds nothing new: the demo runs the dice scenario for such a song.
class SelfCheckFamilies : public testing::TestWithParam<CheckSong>
{
};

// For each song the program runs five times: once per check family with only its variable set,
// then once with all four. Each run must write the rows of the families asked for, and no others.
TEST_P (SelfCheckFamilies, AloneAndTogetherPassEveryRow)
{
    const auto& song = GetParam();
    TempFolder folder;
    ASSERT_TRUE (writeCheckSong (song, folder.file ("song")));
    // Decides three expectations further down: how many dice rows there are, whether a dice log is
    // written and whether Similar ends up spent.
    const bool normalDice = juce::String (song.dice) != "nothing";
    // Each family drives the live window through the arrange view's callbacks; alone it starts from
    // the freshly built shelf, together each one from what the one before left.
    struct Family
    {
        const char* variable;
        const char* key;
        juce::StringArray firstNames;
        int rows;
    };
    // The names are the opening rows in their order, and the number is the full row count of a
    // family. The dice family has 30 rows in its normal scenario and 14 in the one for a song with
    // nothing new to find. The order of the families matters too, as the dice family is found by
    // its index below.
    const std::vector<Family> families{
        { "KESTRO_CHECK_LENGTH_EDIT", "length_edit_checks", { "fixture has a built shelf", "target callback is wired" }, 11 },
        { "KESTRO_CHECK_DICE", "dice_checks", { "fixture has a built shelf", "both dice callbacks are wired" }, normalDice ? 30 : 14 },
        { "KESTRO_CHECK_DELETE", "delete_checks", { "fixture has a shelf of at least three cards", "delete and start-over callbacks are wired" }, 43 },
        { "KESTRO_CHECK_ALLFX", "allfx_checks", { "fixture has a built shelf", "the all-transition-fx callback is wired" }, 12 },
    };
    // Rows that this fixture song or work outside the report cannot pass yet, with the reason; every
    // other row must pass. An entry here is allowed to fail, not expected to. None is left.
    const std::map<juce::String, const char*> pending{};
    // The normal dice scenario ends the shelf in copies that repeat the last card's label, so the delete
    // family's rows about numbering cannot hold after it (the delete family says so itself).
    const juce::StringArray afterDiceCopies{ "the shelf starts out numbered Version 1 to N", "the next number is still one above the highest ever given",
                                             "undo (Cmd+Z) brings the deleted card back with its old number",
                                             "Similar after deleting Version 2 appends the next number above the shelf",
                                             "a card with its own name keeps its name, the others keep theirs",
                                             "Wild appends one card first (the shelf to start over from)" };
    // on says whether the family was asked for, afterDice whether a normal dice run came before it
    // in the same process, which loosens the row count and some of the names.
    const auto expectFamily = [&pending, &afterDiceCopies] (const juce::var& report, const Family& family, bool on, bool afterDice)
    {
        SCOPED_TRACE (family.key);
        // Checked in both directions: a family that was not asked for must leave no key behind,
        // and then there is nothing more to look at.
        ASSERT_EQ (report.getDynamicObject()->hasProperty (family.key), on);
        if (! on)
            return;
        const auto& results = report[family.key];
        for (int i = 0; i < family.firstNames.size(); ++i)
            EXPECT_EQ (results[i]["name"].toString(), family.firstNames[i]);
        // The delete family leaves out the rows about the wild card when Wild added none.
        EXPECT_TRUE (results.size() == family.rows || (afterDice && results.size() < family.rows));
        // Failing rows are collected and reported together, so a single run shows the full list
        // along with the dice log.
        juce::StringArray failed;
        for (int i = 0; i < results.size(); ++i)
        {
            const auto name = results[i]["name"].toString();
            // A row counts as failed unless it passed, is listed as pending, or is one of the
            // numbering rows excused after the dice copies.
            if (! (bool) results[i]["passed"] && pending.count (name) == 0 && ! (afterDice && afterDiceCopies.contains (name)))
                failed.add (name);
        }
        EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString (" / ") << "\n"
                                       << report["dice_log"].toString();
    };

    // The loop goes one step past the last index on purpose: 0 to 3 run one family each, and 4
    // stands for all of them together.
    for (std::size_t alone = 0; alone <= families.size(); ++alone)
    {
        const bool all = alone == families.size();
        // The condition also protects the index, since families[alone] would lie past the end in
        // the combined run.
        SCOPED_TRACE (all ? "all together" : families[alone].variable);
        juce::StringArray environment;
        // The dice variable carries the scenario's name for this song; the other variables are
        // simply set to 1.
        for (std::size_t f = 0; f < families.size(); ++f)
            if (all || f == alone)
                environment.add (juce::String (families[f].variable) + "=" + (juce::String (families[f].key) == "dice_checks" ? song.dice : "1"));
        const auto run = kestro::test::runKestrova ({ folder.file ("song").getFullPathName(), "--report", folder.file ("r.json").getFullPathName() },
                                                    folder.file ("home"), Display::none, 120000, environment);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto report = readReport (folder.file ("r.json"));
        expectKeysInOrder (report, kTopKeys, "report");
        ASSERT_GE ((int) report["version_count"], 1) << "the fixture song builds a shelf";
        // Index 1 is the dice family in the list above. Reordering that list means changing this
        // number.
        const bool dice = all || alone == 1;
        // The looser rules apply to the delete family alone, and only in the combined run of a
        // song with the normal dice scenario.
        for (std::size_t f = 0; f < families.size(); ++f)
            expectFamily (report, families[f], all || f == alone, all && normalDice && juce::String (families[f].key) == "delete_checks");
        EXPECT_EQ (report.getDynamicObject()->hasProperty ("dice_log"), dice && normalDice);
        // The tile is read as shown: the normal dice checks end with Similar spent, the other scenario
        // ends on a rebuilt shelf, and no other family greys it.
        if (! all)
        {
            // Left out of the combined run, where the families that follow the dice checks change
            // the shelf again.
            EXPECT_EQ ((bool) report["more_tile_similar_spent"], dice && normalDice);
        }
        // The collected lines stay out of the log file; the lines after the checks reach it.
        if (dice)
        {
            EXPECT_FALSE (run.log.contains ("User | new version similar"));
        }
        EXPECT_TRUE (run.log.contains ("Report | written | "));
    }
}

// The length edit asks for 144 and then 160 bars; a song that cannot be that long is asked for its
// longest length and 16 bars less. Every kind of song passes every row.
INSTANTIATE_TEST_SUITE_P (ReportModeRuns, SelfCheckFamilies,
                          testing::Values (CheckSong{ "Synthetic160Bars", 160, false, "1" }, CheckSong{ "Synthetic120Bars", 120, false, "1" },
                                           CheckSong{ "DemoSong", 120, true, "nothing" }, CheckSong{ "DemoSongAt160Bars", 160, true, "nothing" }),
                          [] (const testing::TestParamInfo<CheckSong>& song)
                          { return std::string (song.param.name); });

// Keys that cannot repeat between runs: wall-clock times and accumulating counts.
const juce::StringArray kUnrepeatable{ "mix_build_ms", "cache_bytes" };

// The report as text with the unrepeatable keys masked and the run's own folders named by a word.
juce::String maskedReport (const juce::var& value, const juce::StringArray& folders)
{
    // A std::function rather than auto, because the lambda calls itself for nested objects and
    // arrays and needs a name with a known type.
    std::function<juce::var (const juce::var&)> mask = [&] (const juce::var& v) -> juce::var
    {
        if (auto* object = v.getDynamicObject())
        {
            // A var shares its object with its copies, so the masked values go into a new object
            // and the caller's report stays as it was. The var returned below takes over its
            // lifetime.
            auto* copy = new juce::DynamicObject();
            // A masked key keeps its place with a fixed word, so a key that is missing from one of
            // the reports still makes the texts differ.
            for (const auto& property : object->getProperties())
                copy->setProperty (property.name, kUnrepeatable.contains (property.name.toString()) ? juce::var ("masked") : mask (property.value));
            return juce::var (copy);
        }
        if (const auto* list = v.getArray())
        {
            juce::Array<juce::var> copy;
            for (const auto& item : *list)
                copy.add (mask (item));
            return copy;
        }
        if (v.isString())
        {
            auto text = v.toString();
            // The folders are replaced in list order, so a folder inside another has to come
            // first. With .../one/home before .../one, the home path becomes <folder 0> and the
            // report's folder <folder 1>; the other way round the home would read "<folder
            // 1>/home".
            for (int i = 0; i < folders.size(); ++i)
                text = text.replace (folders[i], "<folder " + juce::String (i % 2) + ">");
            return text;
        }
        return v;
    };
    // Written on one line with up to 15 decimal places, so small differences between two
    // measurements are not rounded away.
    return juce::JSON::toString (mask (value), true, 15);
}

// Compares whole reports as text after masking what has to differ. The runs carry a drag,
// gestures, an override and all four check families, so a choice that depended on time, address
// order or the display would show up in one of them.
TEST (ReportModeRuns, TwoRunsOnTheSameInputGiveTheSameReport)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    juce::StringArray texts;
    // The third run is made under the virtual X server: the views find no display either way.
    const std::pair<const char*, Display> runs[]{ { "one", Display::none }, { "two", Display::none }, { "three", Display::virtualServer } };
    for (const auto& [run, display] : runs)
    {
        SCOPED_TRACE (run);
        // Each run has its own home and report folder, so no run starts from settings or a library
        // that another one left.
        const auto out = folder.file (run);
        const auto result = kestro::test::runKestrova ({ folder.file ("song").getFullPathName(), "--report", out.getChildFile ("r.json").getFullPathName(),
                                                         "--drag-boundary", "1:+4@1/save", "--gestures", "roll,sweep", "--gesture-override",
                                                         "track=x.wav,kind=roll", "--play-while-override" },
                                                       out.getChildFile ("home"), display, 120000,
                                                       { "KESTRO_CHECK_LENGTH_EDIT=1", "KESTRO_CHECK_DICE=1", "KESTRO_CHECK_DELETE=1", "KESTRO_CHECK_ALLFX=1" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        // The home folder is listed before the folder that contains it, as maskedReport requires.
        texts.add (maskedReport (readReport (out.getChildFile ("r.json")), { out.getChildFile ("home").getFullPathName(), out.getFullPathName() }));
    }
    EXPECT_EQ (texts[0], texts[1]);
    EXPECT_EQ (texts[0], texts[2]);
}

TEST (ReportModeRuns, RestoredSessionIsAppliedAndReported)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    const auto session = folder.file ("session.json");
    // The stored path names a different place from the song on the command line. The settings
    // beside it are still expected to be applied to the song that is loaded.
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
    // The file gives no selected version, so this value is filled in by the program; the next line
    // requires it to match the selection the report shows.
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
    // Both runs write to the same file, so the first report has to be read before the second run
    // starts.
    const auto firstReport = readReport (folder.file ("r.json"));
    const auto second = kestro::test::runKestrova (arguments, folder.file ("home"));
    const auto secondReport = readReport (folder.file ("r.json"));
    ASSERT_EQ (first.exitCode, 0);
    ASSERT_EQ (second.exitCode, 0);
    EXPECT_TRUE ((bool) firstReport["cache_used"]);
    EXPECT_FALSE ((bool) firstReport["cache_hit"]);
    // The cache was in use in both runs; only the second could find the tracks in it.
    EXPECT_TRUE ((bool) secondReport["cache_hit"]);
    EXPECT_GT ((juce::int64) secondReport["cache_bytes"], 0);
    // An unchanged song must give the same key, otherwise the second run could not have found the
    // entry of the first.
    EXPECT_EQ (firstReport["cache_key"].toString(), secondReport["cache_key"].toString());
    EXPECT_TRUE (folder.file ("cache/buch.db").existsAsFile());
    // The measurement is the same whether the tracks were decoded or read back.
    EXPECT_EQ (juce::JSON::toString (firstReport["section_list"], true), juce::JSON::toString (secondReport["section_list"], true));
}

// Plants a template of the user's own and compares the store before and after two runs. A drag's
// card save has to remove what it stored; the section save of a full mix stays, and the planted
// row must survive both.
TEST (ReportModeRuns, ScriptedSavesLeaveTheTemplateStoreWithItsRows)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    // Opens the database afresh on each call, so it reads what is on disk at that moment. Each
    // text joins the row id and the name, as in "1 Mine", so a row deleted and stored again under
    // the same name can be told apart by its id.
    const auto storedNames = [&]
    {
        KesDatabase database;
        juce::StringArray names;
        // An unopened database gives an empty list, which the check for one entry below turns into
        // a failure.
        if (! database.open (folder.file ("cache/buch.db")))
            return names;
        KesTemplateStore store (database);
        for (const auto& entry : store.all())
            names.add (juce::String (entry.row) + " " + juce::String::fromUTF8 (entry.tmpl.name.c_str()));
        return names;
    };
    {
        // The block closes the test's own use of the database before the program opens it.
        KesDatabase database;
        ASSERT_TRUE (database.open (folder.file ("cache/buch.db")));
        KesTemplateStore store (database);
        // The returned row id must be positive for the entry to count as stored.
        ASSERT_GT (store.add ("Mine", kestro::proposal::templateWithId ("techno"), {}, {}, true, "electronic"), 0);
    }
    const auto before = storedNames();
    ASSERT_EQ (before.size(), 1);
    ASSERT_TRUE (before[0].endsWith (" Mine"));
    const auto run = kestro::test::runKestrova ({ "--track-cache", folder.file ("cache").getFullPathName(), "--drag-boundary", "1:+4@1/save",
                                                  folder.file ("song").getFullPathName(), "--report", folder.file ("r.json").getFullPathName() },
                                                folder.file ("home"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = readReport (folder.file ("r.json"));
    // The folder given with --track-cache holds both the cached tracks and the templates, which is
    // why the planted database lies there.
    EXPECT_TRUE ((bool) report["cache_used"]);
    EXPECT_FALSE (report.getDynamicObject()->hasProperty ("template_save")) << "stems save no sections as a template";
    // The card save goes through the ruler's button and the dialog, and removes what it stored.
    const auto& card = report["boundary_drag"]["save_card"];
    ASSERT_TRUE (card.isObject()) << juce::JSON::toString (report["boundary_drag"], true);
    // The drag's text "1:+4@1/save" names card 1 after the at sign, and the save has to start from
    // that card.
    EXPECT_EQ ((int) card["a_card"], 1);
    EXPECT_TRUE ((bool) card["a_overlay_open"]) << juce::JSON::toString (card, true);
    EXPECT_TRUE ((bool) card["a_pending_card"]);
    EXPECT_TRUE ((bool) card["a_stored"]);
    EXPECT_TRUE ((bool) card["a_result_shown"]);
    EXPECT_TRUE ((bool) card["a_pending_after_close"]);
    EXPECT_GT ((int) card["b_base_row"], 0);
    EXPECT_TRUE ((bool) card["b_stored"]);
    EXPECT_FALSE ((bool) card["state_original"]["ruler_button"]);
    // Equal in ids and names, so the card's temporary template is gone and the planted one is
    // untouched.
    EXPECT_EQ (storedNames(), before);

    // A full mix saves its sections as a template, which stays, as a user's save would.
    ASSERT_TRUE (kestro::test::writeSongMix (folder.file ("mix.wav"), kBars, kStems));
    // The same cache folder is used again, so this run starts with the one planted template in the
    // store.
    const auto mixRun = kestro::test::runKestrova ({ "--track-cache", folder.file ("cache").getFullPathName(), "--full-mix",
                                                     folder.file ("mix.wav").getFullPathName(), "--report", folder.file ("m.json").getFullPathName() },
                                                   folder.file ("home"));
    ASSERT_EQ (mixRun.exitCode, 0) << mixRun.output;
    const auto mixReport = readReport (folder.file ("m.json"));
    ASSERT_TRUE ((bool) mixReport["full_mix"]);
    const auto& saved = mixReport["template_save"];
    EXPECT_TRUE ((bool) saved["opened"]) << juce::JSON::toString (saved, true);
    EXPECT_TRUE ((bool) saved["result_shown"]);
    EXPECT_EQ (saved["stored_name"].toString(), "Report Template");
    EXPECT_EQ (saved["asked_genre"].toString(), "pop");
    EXPECT_EQ (saved["stored_genre"].toString(), "pop");
    EXPECT_GT ((int) saved["stored_sections"], 0);
    // The planted template and the new one make two.
    EXPECT_EQ ((int) saved["stored_count"], before.size() + 1);
    EXPECT_EQ ((bool) saved["grid_latch_after"], (bool) saved["grid_latch_before"]);
    juce::StringArray after;
    // The new template is taken out of the list before the comparison, so what remains must be
    // exactly the rows from before the run; the last check then confirms that one more row is
    // there.
    for (const auto& name : storedNames())
        if (! name.endsWith (" Report Template"))
            after.add (name);
    EXPECT_EQ (after, before);
    EXPECT_EQ (storedNames().size(), before.size() + 1);
}

TEST (ReportModeRuns, UnrelatedOptionsLeaveTheReportAsAPlainRunWritesIt)
{
    // An override that names no row changes nothing: the report must be the plain run's, views included.
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    juce::StringArray texts;
    juce::var plain;
    for (const auto& extra : { juce::StringArray(), juce::StringArray{ "--gesture-override", "track=Nothing.wav,kind=roll" } })
    {
        // Separate report folders, with the home folder shared by both runs. Only the former
        // differs between the two texts, so it is the only path that has to be masked.
        const auto out = folder.file (extra.isEmpty() ? "plain" : "override");
        auto arguments = extra;
        // The common arguments are added after the extra ones, so the plain run has the song's
        // path first and the other run the option.
        arguments.addArray ({ folder.file ("song").getFullPathName(), "--report", out.getChildFile ("r.json").getFullPathName() });
        const auto run = kestro::test::runKestrova (arguments, folder.file ("home"));
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto report = readReport (out.getChildFile ("r.json"));
        // The unmasked report is kept for the checks below, which read its values.
        if (extra.isEmpty())
            plain = report;
        texts.add (maskedReport (report, { out.getFullPathName() }));
    }
    EXPECT_EQ (texts[0], texts[1]);
    // The plain run reads the ruler and the cards as they are shown.
    const auto* versions = plain["versions"].getArray();
    ASSERT_NE (versions, nullptr);
    // At least the Original and one card, because the checks below read index 1.
    ASSERT_GE (versions->size(), 2);
    EXPECT_TRUE ((bool) (*versions)[1]["boundaries_editable"]) << "a card's sections can be dragged";
    EXPECT_TRUE ((bool) (*versions)[1]["card_shows_difference"]);
    for (const char* key : { "ruler_notice", "card_order", "card_result", "card_difference_scale" })
        EXPECT_TRUE ((*versions)[1].getDynamicObject()->hasProperty (key)) << key;
}

// Three causes of a failed write, each tried with an earlier report in place and without one, six
// runs in all. The earlier report must keep its text, or no report may appear, and nothing else
// may be left in the folder.
TEST (ReportModeRuns, AReportIsWrittenWholeOrNotAtAll)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    ASSERT_TRUE (folder.file ("no audio").createDirectory()); // a failed load: its report is short, well under one stream buffer
    // One MiB, small enough for the test to fill. Setting it up may fail, so ok is looked at in
    // the cases that need it and the others run regardless.
    kestro::test::SmallDisk disk (folder.file ("small disk"), 1024 * 1024);
    const juce::String earlier (R"({"earlier": true})");
    struct Case
    {
        const char* name;
        const char* input;
        int limitBlocks; // of 512 bytes for sh's ulimit; 0: a nearly full disk instead
        const char* reason;
    };
    // The limits are in blocks of 512 bytes: 64 blocks are 32768 bytes for the song's report, and
    // 2 blocks are 1024 bytes for the short report of a failed load.
    const Case cases[] = {
        { "a song's report under a size limit", "song", kReportLimitBlocks, "The file would be larger than the size this system allows for a file." },
        { "a failed load's report under a size limit", "no audio", 2, "The file would be larger than the size this system allows for a file." },
        { "a failed load's report on a full disk", "no audio", 0, "The disk is full." },
    };
    int runs = 0;
    for (const auto& c : cases)
        for (const bool earlierReport : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (earlierReport ? ", an earlier report stays" : ", no report appears"));
            const auto home = folder.file ("home " + juce::String (++runs)); // a log of its own, well under the limit
            if (c.limitBlocks == 0 && ! disk.ok)
            {
                ADD_FAILURE() << "no small disk: " << disk.why;
                // Goes on to the next case after the failure is noted, so the cases under a size
                // limit are still run on a machine that cannot provide the disk.
                continue;
            }
            // For the full disk the report's folder has to lie on that disk; the home folder stays
            // elsewhere, so the log can still be written.
            const auto out = c.limitBlocks == 0 ? disk.folder.getChildFile ("out") : folder.file ("out");
            ASSERT_TRUE (out.createDirectory());
            const auto report = out.getChildFile ("r.json");
            (void) report.deleteFile();
            if (earlierReport)
            {
                // This has to come before the disk is filled, since there would be no room for it
                // afterwards.
                ASSERT_TRUE (report.replaceWithText (earlier));
            }
            if (c.limitBlocks == 0)
            {
                ASSERT_TRUE (disk.fill());
            }
            // The limit is far above the log and below the report; the linker's record of loaded libraries would not fit under it.
            const juce::String limit = c.limitBlocks > 0 ? "unset LD_DEBUG LD_DEBUG_OUTPUT; ulimit -f " + juce::String (c.limitBlocks) + " && " : juce::String();
            // The size limit is set in the shell and stays in force across exec, so it applies to
            // the program itself. With && the program is not started when the limit cannot be set.
            const juce::String command = limit + "exec '" KESTROVA_EXECUTABLE "' '" + folder.file (c.input).getFullPathName() + "' --report '"
                                         + report.getFullPathName() + "'";
            const auto run = kestro::test::runKestrova ({ "sh", "-c", command }, home, Display::none, 120000, {}, false);
            (void) disk.folder.getChildFile ("filler").deleteFile();
            ASSERT_TRUE (run.finished) << run.output;
            // An unwritten report ends the run with status 1, even for the song that loaded well;
            // a failed load whose report was written ends with 0.
            EXPECT_EQ (run.exitCode, 1) << run.output << run.log;
            EXPECT_TRUE (run.log.contains ("Report | failed | could not write " + report.getFullPathName() + " | " + c.reason)) << run.log;
            EXPECT_FALSE (run.log.contains ("Report | written"));
            EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
            EXPECT_EQ (report.existsAsFile(), earlierReport);
            if (earlierReport)
            {
                EXPECT_EQ (report.loadFileAsString(), earlier);
            }
            // Folders are counted as well as files, so a leftover of either kind would be seen.
            // The earlier report is the one entry allowed.
            const auto left = out.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false);
            EXPECT_EQ (left.size(), earlierReport ? 1 : 0) << "no part of the cut report is left beside it";
        }
}

// Runs twice: first without a limit to learn how large the files become, then under a limit placed
// between the mix and everything else. The second run must write its report, fail the render and
// leave the earlier mix as it was.
TEST (ReportModeRuns, ARenderThatCannotBeWrittenFailsTheRunAndKeepsTheEarlierMix)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    const auto out = folder.file ("out");
    ASSERT_TRUE (out.createDirectory());
    const auto report = out.getChildFile ("r.json");
    const auto mix = out.getChildFile ("mix.wav");
    const juce::StringArray arguments{ folder.file ("song").getFullPathName(), "--report", report.getFullPathName(), "--render", mix.getFullPathName() };
    const auto free = kestro::test::runKestrova (arguments, folder.file ("home free"), Display::none, 120000);
    ASSERT_TRUE (free.finished) << free.output;
    ASSERT_EQ (free.exitCode, 0) << free.output;
    // A size limit that takes the report, the log and the projects but not the mix.
    const auto largestOther = std::max ({ report.getSize(), juce::File (mix.getFullPathName() + ".als").getSize(), juce::File (mix.getFullPathName() + ".rpp").getSize() });
    // Twice the largest other file, rounded up to whole blocks: 100000 bytes give 200000 / 512 + 1
    // = 391 blocks, or 200192 bytes. The factor leaves room for sizes that vary between the runs.
    const auto limitBlocks = largestOther * 2 / 512 + 1;
    // Checks that the limit does lie below the mix; otherwise the second run would succeed and
    // test nothing. It has to be read here, before the mix is replaced by a short text.
    ASSERT_LT (limitBlocks * 512, mix.getSize());
    ASSERT_TRUE (mix.replaceWithText ("earlier mix"));

    // The separator closes one quoted argument and opens the next, and the outer quotes complete
    // the first and the last, so each path stays one argument.
    const juce::String command = "unset LD_DEBUG LD_DEBUG_OUTPUT; ulimit -f " + juce::String (limitBlocks) + " && exec '" KESTROVA_EXECUTABLE "' '"
                                 + arguments.joinIntoString ("' '") + "'";
    const auto run = kestro::test::runKestrova ({ "sh", "-c", command }, folder.file ("home"), Display::none, 120000, {}, false);
    ASSERT_TRUE (run.finished) << run.output;
    // Status 1 for the render alone: the report was written, as the next line shows.
    EXPECT_EQ (run.exitCode, 1) << run.log;
    EXPECT_TRUE (run.log.contains ("Report | written | " + report.getFullPathName())) << run.log;
    EXPECT_TRUE (run.log.contains ("Render | failed | Could not write " + mix.getFullPathName() + " The file would be larger than the size this system allows")) << run.log;
    EXPECT_EQ (mix.loadFileAsString(), "earlier mix");
    // The part file the render was writing when it met the limit must have been removed by the run
    // itself, not left for the next start.
    EXPECT_EQ (out.findChildFiles (juce::File::findFiles, false, "*.part").size(), 0);
}

TEST (ReportModeRuns, WithoutAReportOrADisplayTheProgramSaysSoAndEnds)
{
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        juce::StringArray environment;
    };
    // The last case differs in kind: DISPLAY is set, but no server answers there. The program has
    // to try the connection and not merely look at whether the variable exists.
    const std::vector<Case> cases{
        { "no argument, DISPLAY unset", {}, {} },
        { "a folder, DISPLAY unset", { folder.file ("song").getFullPathName() }, {} },
        { "a folder, DISPLAY naming no server", { folder.file ("song").getFullPathName() }, { "DISPLAY=:65071" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = kestro::test::runKestrova (c.arguments, folder.file ("home"), Display::none, 30000, c.environment);
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("Kestrova: no display")) << run.output;
        EXPECT_TRUE (run.log.contains ("Start | no display")) << run.log;
        EXPECT_FALSE (run.log.contains ("Load |")) << "nothing is loaded for a window that cannot open";
        EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
    }
}

TEST (ReportModeRuns, PathsAreTakenAsTheSystemGivesThem)
{
    TempFolder folder;
    struct Case
    {
        const char* folderName;
        const char* reportName;
    };
    // Names that would go wrong if the arguments were joined into one text and split again: an
    // option inside a name, single double quotes, and names that look like options.
    for (const auto& c : { Case{ "song --report x", "r.json" }, Case{ "a \"b", "r.json" }, Case{ "ends in \"", "say \"hi\".json" },
                           Case{ "--no-move", "r --full-mix.json" } })
    {
        SCOPED_TRACE (c.folderName);
        const auto song = folder.file ("songs").getChildFile (c.folderName);
        ASSERT_TRUE (kestro::test::writeSongStems (song, kBars, kStems));
        const auto report = folder.file ("out").getChildFile (c.reportName);
        const auto run = kestro::test::runKestrova ({ song.getFullPathName(), "--report", report.getFullPathName() }, folder.file ("home"));
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 0) << run.output;
        const auto parsed = readReport (report);
        EXPECT_TRUE ((bool) parsed["ok"]) << parsed["error"].toString();
        // The title is the folder's name unchanged, so a name cut at a quote or a space would show
        // here.
        EXPECT_EQ (parsed["title"].toString(), juce::String (c.folderName));
        EXPECT_EQ ((int) parsed["tracks"], kStems);
        // The folder named --no-move and the report with --full-mix in its name must not switch on
        // those options.
        EXPECT_FALSE ((bool) parsed["may_move_applied"]);
        EXPECT_FALSE ((bool) parsed["full_mix"]);
        EXPECT_EQ (parsed["current_stem_path"].toString(), song.getFullPathName());
        // Counted through all levels: a report name split at its space or quote would leave a
        // second file or folder here.
        EXPECT_EQ (folder.file ("out").findChildFiles (juce::File::findFilesAndDirectories, true).size(), 1) << "no stray folder";
        (void) folder.file ("out").deleteRecursively();
    }
}

// Two runs of the same report, the silent device first as the measure and then the plugin without
// a server. Both must succeed without touching the watched display, and the second may take only a
// limited time longer.
TEST (ReportModeRuns, ThroughThePulsePluginWithNoServerTheRunStillEndsPromptlyAndOpensNoDisplay)
{
    // ALSA's default device through the pulse plugin to a server that is not there, as on a desktop
    // whose sound server is not running; the silent device's run beside it is the measure.
    TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    // A private server never started: its home points the plugin at a socket nobody listens on.
    const kestro::test::PrivateSoundServer absent;
    const auto pulseHome = absent.home();
    struct Case
    {
        const char* name;
        juce::File home;
        juce::StringArray environment;
    };
    const Case cases[] = {
        { "the silent device", folder.file ("null home"), {} },
        { "the pulse plugin without a server", pulseHome, { "KESTRO_AUDIO_DEVICE=" } },
    };
    std::vector<double> seconds;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The time covers the whole run from start to exit, so a device that delays the shutdown
        // counts as much as one that delays the start.
        const auto began = juce::Time::getMillisecondCounterHiRes();
        const auto run = kestro::test::runKestrova ({ folder.file ("song").getFullPathName(), "--report", c.home.getChildFile ("r.json").getFullPathName() },
                                                    c.home, Display::watched, 120000, c.environment);
        // Taken down before the assertions. A failed assertion leaves the test, so both entries
        // exist when they are compared after the loop.
        seconds.push_back ((juce::Time::getMillisecondCounterHiRes() - began) / 1000.0);
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE ((bool) readReport (c.home.getChildFile ("r.json"))["ok"]);
        EXPECT_EQ (run.displayConnections, 0);
        std::cout << c.name << ": " << juce::String (seconds.back(), 1) << " s; " << run.log.fromFirstOccurrenceOf ("Audio |", true, false).upToFirstOccurrenceOf ("\n", false, false) << "\n";
    }
    constexpr double kPromptSeconds = 10.0; // what a device that never answers may add at most
    // Measured against the first run, so a slow machine raises both sides: with 6 seconds for the
    // silent device, the second run has to stay under 16.
    EXPECT_LT (seconds[1], seconds[0] + kPromptSeconds);
}
