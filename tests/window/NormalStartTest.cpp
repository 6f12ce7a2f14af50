// The program started as a desktop application under the virtual X server with a fresh home
// folder: the first start, a stem folder given on the command line, and the next start reopening
// it from the library database. Each run is ended as Ctrl-C ends it, which quits cleanly.
#include "tests/window/KestrovaProcess.h"

#include "storage/KesDatabase.h"
#include "storage/KesSessionState.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::Display;
using kestro::test::TempFolder;

// The indices of the lines, in log order, or -1 for a missing one.
std::vector<int> linePositions (const juce::String& log, const juce::StringArray& starts)
{
    juce::StringArray lines;
    lines.addLines (log);
    std::vector<int> positions;
    for (const auto& start : starts)
    {
        // The first matching line wins: once found is set, the loop condition stops the search, so
        // later repeats of the same start are ignored. A start without a match keeps -1.
        int found = -1;
        // Each line is compared from the character after its first space, which skips the time
        // stamp: "12:00:01.250 Audio | x" is tested as "Audio | x". A line without a space yields
        // an empty string and matches nothing.
        for (int i = 0; i < lines.size() && found < 0; ++i)
            if (lines[i].fromFirstOccurrenceOf (" ", false, false).startsWith (start))
                found = i;
        positions.push_back (found);
    }
    return positions;
}
} // namespace

TEST (NormalStart, FirstStartShowsTheDemoAndLoadsNothing)
{
    TempFolder folder;
    // The run is stopped once "Audio |" appears in the log, so the lines expected below must be
    // written by then, apart from the exit line that the stop itself brings.
    const auto run = kestro::test::runKestrovaUntil ("Audio |", {}, folder.file ("home"), Display::virtualServer);
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // The expected starts are listed in log order and end before the parts that vary between
    // machines, such as the data folder's path or the system language.
    const auto at = linePositions (run.log, { "Start | data folder ", "Settings | 20 missing key(s) filled in with their default",
                                              "Language | setting auto | system ", "Audio | ", "Exit | shut down cleanly" });
    for (std::size_t i = 0; i < at.size(); ++i)
    {
        EXPECT_GE (at[i], 0) << "line " << i << " missing\n"
                             << run.log;
        if (i > 0)
        {
            // The order is compared strictly between neighbours. A missing neighbour has position
            // -1 and would pass here, so the check for -1 above is needed as well.
            EXPECT_GT (at[i], at[i - 1]) << run.log;
        }
    }
    EXPECT_FALSE (run.log.contains ("Load |"));
    EXPECT_TRUE (kestro::test::dataFolderIn (folder.file ("home")).getChildFile ("settings.json").existsAsFile());
}

TEST (NormalStart, RenderWithoutReportLogsItsLineAndWritesNothing)
{
    TempFolder folder;
    const auto run = kestro::test::runKestrovaUntil ("Audio |", { "--render", folder.file ("mix.wav").getFullPathName() }, folder.file ("home"),
                                                     Display::virtualServer);
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.log.contains ("Render | ignored | --render needs --report; nothing was written"));
    EXPECT_FALSE (folder.file ("mix.wav").exists());
    EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
}

TEST (NormalStart, AStemFolderIsLoadedRememberedAndReopenedNextTime)
{
    TempFolder folder;
    const auto song = folder.file ("Night Drive");
    ASSERT_TRUE (kestro::test::writeSongStems (song, 64, 4));
    const auto home = folder.file ("home");

    // This run is stopped only after the analysis has finished, so the library row, the stored
    // analysis and the session state read below come from a completed load.
    const auto first = kestro::test::runKestrovaUntil ("Analysis | finished", { song.getFullPathName() }, home, Display::virtualServer);
    ASSERT_TRUE (first.finished);
    EXPECT_EQ (first.exitCode, 0) << first.output;
    EXPECT_TRUE (first.log.contains ("Load | Night Drive | 4 source file(s) | 4 track(s) | "));
    EXPECT_TRUE (first.log.contains ("Cache | miss | "));

    {
        // The inner block ends this database object's life before the second start, so the test
        // does not hold the library while the program works on the same file.
        KesDatabase db;
        ASSERT_TRUE (db.open (KesDatabase::libraryFile (kestro::test::dataFolderIn (home))));
        const auto folders = db.recentFolders (10);
        // An assertion rather than an expectation, because the lines below index folders[0].
        ASSERT_EQ (folders.size(), 1u);
        EXPECT_EQ (folders[0].folderPath, song.getFullPathName());
        EXPECT_EQ (folders[0].trackCount, 4);
        EXPECT_GT (folders[0].bars, 0);
        const auto report = juce::JSON::parse (db.loadAnalysisJson (folders[0].id));
        EXPECT_TRUE ((bool) report["ok"]);
        EXPECT_EQ (report["title"].toString(), "Night Drive");
        KesSessionState state;
        // The session state is stored as JSON text inside the library row, so it is parsed twice
        // over: text to var, then var to state. The path, template and screen below are what a
        // first start stores without any setting made.
        ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (folders[0].sessionState), state));
        EXPECT_EQ (state.path, song.getFullPathName());
        EXPECT_EQ (state.templateId, "techno");
        EXPECT_EQ (state.screen, "assistant");

        // What the next start must bring back: another template, target and screen.
        state.templateId = "trance";
        state.targetBars = 48;
        state.screen = "arrange";
        state.thinSections = 3;
        // The whole state is written back under the same row id, so the fields not changed above
        // keep the values the first run saved.
        ASSERT_TRUE (db.setSessionState (folders[0].id, juce::JSON::toString (state.toJson(), true)));
    }

    // No path is given here. The song can come only from the library in the same home folder, and
    // the cache line must now say hit where the first run said miss.
    const auto second = kestro::test::runKestrovaUntil ("Analysis | finished", {}, home, Display::virtualServer);
    ASSERT_TRUE (second.finished);
    EXPECT_EQ (second.exitCode, 0) << second.output;
    EXPECT_TRUE (second.log.contains ("Load | Night Drive | 4 source file(s)"));
    EXPECT_TRUE (second.log.contains ("Cache | hit  | "));
    // The settings file written by the first run is whole: nothing is filled in or set aside.
    EXPECT_FALSE (second.log.contains ("missing key(s) filled in")) << second.log;
    EXPECT_FALSE (second.log.contains ("Settings | unreadable ")) << second.log;
    EXPECT_TRUE (second.log.contains ("Settings | track head width read as 312 | view now at ")) << "the layout is read back";
    EXPECT_TRUE (second.log.trimEnd().endsWith ("Exit | shut down cleanly"));
    // The template name in the shelf's line shows that the restored state reached the build of the
    // proposals and was not merely read.
    EXPECT_TRUE (second.log.contains ("Proposal | shelf | ") && second.log.contains ("| template trance | ")) << second.log;

    // The reopened state was applied and saved again as it was restored.
    KesDatabase db;
    ASSERT_TRUE (db.open (KesDatabase::libraryFile (kestro::test::dataFolderIn (home))));
    KesSessionState state;
    ASSERT_TRUE (KesSessionState::fromJson (juce::JSON::parse (db.recentFolders (10).at (0).sessionState), state));
    EXPECT_EQ (state.templateId, "trance");
    EXPECT_EQ (state.targetBars, 48);
    EXPECT_EQ (state.screen, "arrange");
    EXPECT_EQ (state.thinSections, 3);
}

// Two runs on one song: the first measures the whole load in report mode, the second is stopped as
// soon as it logs its audio line. The time from there to the exit line is then held against the
// measured load.
TEST (NormalStart, QuittingDuringALoadCancelsItAndEndsAtOnce)
{
    TempFolder folder;
    const auto song = folder.file ("long song");
    // 512 bars of 8 stems are sixteen times the audio of the 64 bars of 4 stems used above, which
    // gives the stop a load long enough to interrupt.
    ASSERT_TRUE (kestro::test::writeSongStems (song, 512, 8));
    const auto home = folder.file ("home");

    // How long the whole load takes when nobody stops it.
    const auto whole = kestro::test::runKestrova ({ song.getFullPathName(), "--report", folder.file ("r.json").getFullPathName() }, home);
    ASSERT_EQ (whole.exitCode, 0);
    const auto loadLine = whole.log.fromFirstOccurrenceOf ("Load | long song | ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    // The duration is the last field of the load line. getIntValue reads the leading digits and
    // ignores the rest, so a field "812 ms" gives 812.
    const int loadMs = loadLine.fromLastOccurrenceOf ("| ", false, false).getIntValue();

    const auto stopped = kestro::test::runKestrovaUntil ("Audio |", { song.getFullPathName() }, home, Display::virtualServer);
    ASSERT_TRUE (stopped.finished);
    EXPECT_EQ (stopped.exitCode, 0) << stopped.output;
    EXPECT_FALSE (stopped.log.contains ("Analysis | finished"));
    EXPECT_TRUE (stopped.log.trimEnd().endsWith ("Exit | shut down cleanly"));

    // Finds the first line with this start and returns its time of day in milliseconds, or -1 when
    // there is none.
    const auto timeOf = [&stopped] (const juce::String& start)
    {
        juce::StringArray lines;
        lines.addLines (stopped.log);
        // A line opens with a twelve-character time and a space, so the message starts at index
        // 13. The fixed date only completes the ISO form: the two times are subtracted, and both
        // must belong to the same day.
        for (const auto& l : lines)
            if (l.substring (13).startsWith (start))
                return juce::Time::fromISO8601 ("2000-01-01T" + l.substring (0, 12)).toMilliseconds();
        // Written as int64 because a lambda's return statements must agree on one type, and
        // toMilliseconds returns int64.
        return juce::int64 (-1);
    };
    const auto started = timeOf ("Audio |");
    const auto ended = timeOf ("Exit |");
    ASSERT_GE (started, 0);
    ASSERT_GE (ended, started);
    EXPECT_LT (ended - started, 1000) << "a load of " << loadMs << " ms was not cut short";
    // The quit shows the cancel only when the whole load would have taken far longer.
    EXPECT_GT (loadMs, 2 * (ended - started)) << "the song is too short to show the cancel";
}

TEST (NormalStart, ABoxOnTheDesktopOpensAndTheProgramGoesOn)
{
    TempFolder folder;
    ASSERT_TRUE (folder.file ("empty").createDirectory());
    const auto run = kestro::test::runKestrovaUntil ("Audio |", { folder.file ("empty").getFullPathName() }, folder.file ("home"),
                                                     Display::virtualServer);
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (run.log.contains ("Box | ")) << "on the desktop the box is shown, not logged";
    EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
}

TEST (NormalStart, ADamagedLibraryIsLeftAsItWasAndTheProgramRunsWithoutIt)
{
    TempFolder folder;
    const auto home = folder.file ("home");
    // The program has not run in this home yet, so the test works out where the library will be
    // and creates its folder itself before planting the damaged file.
    const auto library = KesDatabase::libraryFile (kestro::test::dataFolderIn (home));
    ASSERT_TRUE (library.getParentDirectory().createDirectory());
    const juce::String garbage ("this is not a database, only text that a broken disk might leave behind\n");
    ASSERT_TRUE (library.replaceWithText (garbage));
    juce::MemoryBlock before;
    ASSERT_TRUE (library.loadFileAsData (before));

    const auto run = kestro::test::runKestrovaUntil ("Audio |", {}, home, Display::virtualServer);
    ASSERT_TRUE (run.finished);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.log.contains ("Database | recent list unavailable | ")) << run.log;
    EXPECT_TRUE (run.log.contains ("Database | open failed, notice shown"));
    juce::MemoryBlock after;
    ASSERT_TRUE (library.loadFileAsData (after));
    // Compared byte by byte, so a repair, a truncation or a fresh database in its place would all
    // be noticed.
    EXPECT_TRUE (after == before);
    EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly"));
}
