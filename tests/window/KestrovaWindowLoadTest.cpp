// The load road inside the test process: the headless window loads a synthetic stem folder on its
// task while the test pumps the message loop, so the 30 Hz timer applies the result and the report
// ends the run.
#include "window/KestrovaWindow.h"

#include "storage/KesDatabase.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"
#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

namespace
{
// Length of one turn of the message loop. The waits count these turns and not a clock, so the
// limit of 60000 ms is 3000 turns.
constexpr int kPumpMs = 20;
constexpr int kGiveUpMs = 60000;

// Runs the message loop until the window asks to quit; false when it never does.
bool pumpUntilQuit (const KestrovaWindow& window)
{
    // The request is tested before each turn, so a window that has already asked to quit is not
    // pumped at all.
    for (int waited = 0; waited < kGiveUpMs && ! window.quitWasRequested(); waited += kPumpMs)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (kPumpMs);
    return window.quitWasRequested();
}

// Gives the first match, so two results can be compared to see which line was logged earlier; -1
// means that there is none.
int indexOfLineStarting (const juce::StringArray& lines, const juce::String& start)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith (start))
            return i;
    return -1;
}
} // namespace

TEST (KestrovaWindowLoad, ALoadShowsItsProgressThenTheSongAndEndsInTheReport)
{
    kestro::test::TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), 64, 4));
    // A real second song, so that the missing "Load | other" line shows an ignored request and not
    // a load that found no files.
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("other"), 64, 4));
    kestro::test::CapturingLogger log;

    KesStartValues start;
    start.startInput = folder.file ("song").getFullPathName();
    start.reportPath = folder.file ("r.json").getFullPathName();
    KestrovaWindow window (start, KesPaths{ folder.file ("data") });

    // The message loop has not run yet, so no result can have been applied and the title still
    // counts from zero.
    EXPECT_EQ (window.getTitle(), KestrovaWindow::titleWith ("0 of 4 files read from song"));
    EXPECT_TRUE (window.isLoading());
    // A second load while one runs is ignored.
    window.beginLoad ({ folder.file ("other/Kick.wav").getFullPathName() }, KesAudioLoader::Mode::stems);

    ASSERT_TRUE (pumpUntilQuit (window));
    EXPECT_FALSE (window.isLoading());
    EXPECT_EQ (window.getTitle(), KestrovaWindow::titleWith ("song"));
    const auto report = juce::JSON::parse (folder.file ("r.json").loadFileAsString());
    EXPECT_EQ (report["title"].toString(), "song");
    EXPECT_EQ ((int) report["tracks"], 4);
    EXPECT_TRUE ((bool) report["ok"]);

    const auto lines = log.lines();
    const int loaded = indexOfLineStarting (lines, "Load | song | 4 source file(s) | 4 track(s) | ");
    const int shelf = indexOfLineStarting (lines, "Proposal | shelf | ");
    const int picture = indexOfLineStarting (lines, "Analysis | grid picture | first hit bar ");
    const int finished = indexOfLineStarting (lines, "Analysis | finished | ");
    const int written = indexOfLineStarting (lines, "Report | written | ");
    // This check carries the chain below it. A missing line gives -1, which would pass as smaller
    // than the next index, but once loaded is at least 0 each later line has to exist as well.
    EXPECT_GE (loaded, 0) << lines.joinIntoString ("\n");
    EXPECT_LT (loaded, shelf);
    EXPECT_LT (shelf, picture);
    EXPECT_LT (picture, finished);
    EXPECT_LT (finished, written);
    EXPECT_EQ (indexOfLineStarting (lines, "Load | other"), -1);

    // What the report says the screens show after the load (a report run builds no views).
    EXPECT_EQ ((int) report["arrange_rows"], 4);
    EXPECT_TRUE ((bool) report["arrange_tab_enabled"]);
    EXPECT_EQ ((int) report["gridcheck_onsets"], 64);
    EXPECT_GE (window.shownCard(), 1) << "the first card is shown after the shelf is built";
}

namespace
{
// Pumps until no job has run for a while: a finished job's result waits for the next timer tick,
// which may start the next job (after the first result asked to quit).
void pumpUntilIdle (const KestrovaWindow& window)
{
    // Fifteen idle turns in a row. At 30 Hz that spans about nine timer ticks, enough for a
    // waiting result to be applied and to start the job that follows it.
    constexpr int kQuietMs = 300;
    int quiet = 0;
    for (int waited = 0; waited < kGiveUpMs && quiet < kQuietMs; waited += kPumpMs)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (kPumpMs);
        // One busy turn sets the count back to zero, so after 280 ms of rest a new job makes the
        // full 300 ms start again.
        quiet = window.isLoading() ? 0 : quiet + kPumpMs;
    }
}

using kestro::test::countStarting;

// A window whose load has begun but cannot finish, because results are applied by the timer and
// nothing pumps the loop here. Whatever a test asks for before it pumps therefore arrives during
// the load.
struct LoadingWindow
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;

    LoadingWindow()
    {
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE (kestro::test::writeSongStems (folder.file ("song"), 64, 4));
        KesStartValues start;
        start.startInput = folder.file ("song").getFullPathName();
        start.reportPath = folder.file ("r.json").getFullPathName();
        window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
    }
};
} // namespace

TEST (KestrovaWindowLoad, OnlyTheLastReanalysisAskedForDuringALoadRuns)
{
    LoadingWindow w;
    ASSERT_TRUE (w.window->isLoading());
    w.window->beginReanalysis (true, 120.0, 0.0, -1);
    // Replaces the request above, which has not started yet. The log then shows two loads, the
    // first one and the one at 130, and none at 120.
    w.window->beginReanalysis (true, 130.0, 0.0, -1);
    ASSERT_TRUE (pumpUntilQuit (*w.window));
    // The first result already asks to quit, so pumpUntilQuit can return before the waiting
    // request has run.
    pumpUntilIdle (*w.window);

    EXPECT_EQ (countStarting (w.log.lines(), "Load | song | "), 2) << w.log.lines().joinIntoString ("\n");
    EXPECT_DOUBLE_EQ (w.window->analysisResult().bpm, 130.0);
}

TEST (KestrovaWindowLoad, RoleChangesDuringALoadRunBeforeAPendingReanalysis)
{
    LoadingWindow w;
    ASSERT_TRUE (w.window->isLoading());
    // Kept until the load is done and then run ahead of the grid request, although a single
    // request for re-analysis would have been enough to fill the waiting place.
    w.window->changeRole (0, KestrovaLookAndFeel::Role::FX);
    w.window->beginReanalysis (true, 130.0, 0.0, -1);
    ASSERT_TRUE (pumpUntilQuit (*w.window));
    pumpUntilIdle (*w.window);

    // The role change runs a plain re-analysis; the grid request waits for the next result.
    EXPECT_EQ (countStarting (w.log.lines(), "Load | song | "), 3) << w.log.lines().joinIntoString ("\n");
    EXPECT_DOUBLE_EQ (w.window->analysisResult().bpm, 130.0);
}

TEST (KestrovaWindowLoad, ADragFileIsNamedAfterTheRowAndTheShownVersionsRecipe)
{
    LoadingWindow w;
    ASSERT_TRUE (pumpUntilQuit (*w.window));
    // showVersion (1) below needs a first card on the shelf.
    ASSERT_FALSE (w.window->shelf().empty());
    w.window->showVersion (1);

    const auto first = w.window->arrangedTrackDragFile (0);
    const auto again = w.window->arrangedTrackDragFile (0);
    const auto second = w.window->arrangedTrackDragFile (1);
    EXPECT_EQ (first.getFileName(), "Bass.wav") << "files load in natural name order, so row 0 is Bass";
    EXPECT_EQ (first, again) << "the same recipe gives the same file";
    // The folders are compared and not the file names, since the row has to keep two tracks apart
    // even where their names are equal.
    EXPECT_NE (first.getParentDirectory(), second.getParentDirectory()) << "the row is part of the folder name";
    EXPECT_TRUE (first.getParentDirectory().getFileName().startsWith ("drag-"));
    EXPECT_TRUE (first.getParentDirectory().getFileName().endsWith ("-0"));
    EXPECT_TRUE (first.getParentDirectory().isDirectory());
    EXPECT_EQ (first.getParentDirectory().getParentDirectory(), w.folder.file ("data/arrangement_drag_cache"));

    // Four stems give rows 0 to 3, so -1 and 4 are the nearest ones outside.
    EXPECT_EQ (w.window->arrangedTrackDragFile (-1), juce::File());
    EXPECT_EQ (w.window->arrangedTrackDragFile (4), juce::File());
    w.window->showVersion (0);
    EXPECT_EQ (w.window->arrangedTrackDragFile (0), juce::File()) << "the Original drags its own files";
}

TEST (KestrovaWindowLoad, ClearingTheCachesEmptiesTheTrackCacheAndTheDragCache)
{
    kestro::test::TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), 64, 4));
    kestro::test::CapturingLogger log;
    KesStartValues start;
    start.startInput = folder.file ("song").getFullPathName();
    start.reportPath = folder.file ("r.json").getFullPathName();
    // Puts the track cache in a folder of the test's own, where its content can be counted.
    start.trackCache = folder.file ("cache").getFullPathName();
    KestrovaWindow window (start, KesPaths{ folder.file ("data") });
    ASSERT_TRUE (pumpUntilQuit (window));
    // The Original has no drag file of its own, so an arranged version must be shown first.
    window.showVersion (1);
    const auto drag = window.arrangedTrackDragFile (0);
    // Writing text makes sure that a file stands at this path, so its absence later is the work of
    // the clearing.
    ASSERT_TRUE (drag.replaceWithText ("rendered"));
    // Looks at direct subfolders without going deeper. The single one found here is the "1
    // folders" of the log line below.
    const auto stored = folder.file ("cache/speicher").findChildFiles (juce::File::findDirectories, false);
    ASSERT_EQ (stored.size(), 1);

    window.clearAllCaches();
    EXPECT_TRUE (folder.file ("cache/speicher").findChildFiles (juce::File::findDirectories, false).isEmpty());
    EXPECT_FALSE (drag.exists());
    const auto lines = log.lines();
    const int at = indexOfLineStarting (lines, "Cache | cleared | 1 folders, ");
    ASSERT_GE (at, 0) << lines.joinIntoString ("\n");
    // The number of bytes depends on what was stored, so only the text on either side of it is
    // compared.
    EXPECT_TRUE (lines[at].endsWith (" bytes, 0 could not be removed"));
}
