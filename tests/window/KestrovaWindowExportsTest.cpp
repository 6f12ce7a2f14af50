// The exports and small file workflows of the window, driven in the test process on a loaded
// synthetic stem song. The window's boxes are replaced by answering ones, so each dialog gets the
// test's answer and each box is kept for the checks; jobs run on their worker as in the program.
#include "window/KestrovaWindow.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/SchemaCheck.h"
#include "tests/support/TempFolder.h"
#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <deque>

namespace
{
// Each test builds a LoadedWindow, which runs a real window through its load and then swaps in
// AnsweringBoxes. The test queues answers, calls one window method and reads back what the boxes,
// the captured log and the temporary folder hold. Plan exports are done when the call returns,
// while audio and project exports finish on the message loop, so those tests pump until a box or a
// log line turns up. Queued files are used up one per dialog, and the box list only grows unless a
// test trims it, so the order of calls within a test matters.
constexpr int kPumpMs = 10;
constexpr int kGiveUpMs = 60000;

// One entry per box, in the order shown. The kind names the method that recorded it, so a test can
// tell a warning from a plain message with the same title; okOrShowFile records itself as "notes".
struct Shown
{
    juce::String kind; // "warning", "information", "ask", "notes"
    juce::String title;
    juce::String text;
};

// Boxes that answer from queues and remember what was shown.
struct AnsweringBoxes : KesWindowBoxes
{
    std::vector<Shown> shown;
    std::deque<juce::File> files; // answers of save and open dialogs; empty: cancelled
    juce::StringArray dialogTitles;
    std::vector<juce::File> dialogStarts;
    juce::StringArray patterns;
    // The id of the item to pick; 0 stands for a menu that was dismissed.
    int menuAnswer = 0;
    std::vector<KesAppPresentation::ExportMenuItem> menuItems;
    bool askAnswer = false;
    // The button pressed in the box with the notes file: 2 is "Show file", which makes the window
    // call reveal.
    int notesAnswer = 1;
    bool stopTasks = false; // press Cancel before the task's worker starts
    bool stopAfterRun = false; // press Cancel once the work is done, before its finish is shown
    juce::StringArray taskTitles;
    // Replaced for every task and shared with it, so the status texts can still be read after the
    // task has ended.
    std::shared_ptr<KesPlainProgress> lastProgress;
    int tasksRunning = 0;
    std::vector<juce::File> revealed;
    juce::StringArray copied;

    void warning (const juce::String& title, const juce::String& text) override { shown.push_back ({ "warning", title, text }); }
    void information (const juce::String& title, const juce::String& text) override { shown.push_back ({ "information", title, text }); }
    void ask (const juce::String& title, const juce::String& text, const juce::String&, const juce::String&,
              std::function<void (bool)> answer) override
    {
        // The entry is stored before the answer is given, because the answer runs the rest of the
        // workflow at once and that may show further boxes. In the diagnostics test the question
        // is therefore entry 1 and the result box that follows from it entry 2.
        shown.push_back ({ "ask", title, text });
        answer (askAnswer);
    }
    void okOrShowFile (const juce::String& title, const juce::String& text, ChoiceAnswer answer) override
    {
        shown.push_back ({ "notes", title, text });
        answer (notesAnswer);
    }
    void menu (const std::vector<KesAppPresentation::ExportMenuItem>& items, juce::Component*, ChoiceAnswer answer) override
    {
        // Recorded even when the menu is dismissed, so an empty list proves that the menu was not
        // opened.
        menuItems = items;
        answer (menuAnswer);
    }
    void chooseSave (const juce::String& title, const juce::File& start, const juce::String& pattern, FileAnswer answer) override
    {
        dialogTitles.add (title);
        // Only save dialogs add a start, while open dialogs add just a title and a pattern. The
        // two lists therefore share indexes only as long as a test uses save dialogs alone.
        dialogStarts.push_back (start);
        patterns.add (pattern);
        answer (next());
    }
    void chooseOpen (const juce::String& title, const juce::String& pattern, FileAnswer answer) override
    {
        dialogTitles.add (title);
        patterns.add (pattern);
        answer (next());
    }
    // Hands the task to the plain runner with a progress object the test can inspect. The stop
    // request for stopTasks has to be made before runPlain, so that the worker finds it already
    // set when it begins; with stopAfterRun the task is wrapped instead and the request follows
    // the work.
    void runTask (const juce::String& title, std::shared_ptr<KesWindowTask> task) override
    {
        taskTitles.add (title);
        lastProgress = std::make_shared<KesPlainProgress>();
        if (stopTasks)
            lastProgress->requestStop();
        // The original task moves into the wrapper before the variable takes the wrapper, so the
        // wrapper becomes its owner. The progress is copied, not moved, since runPlain needs the
        // same object on the next line.
        if (stopAfterRun)
            task = std::make_shared<LateCancel> (std::move (task), lastProgress);
        KesWindowTasks::runPlain (std::move (task), lastProgress);
    }

    // Wraps a task and passes every call through, but requests a stop on the shared progress as
    // soon as the inner run returns. The work is then complete while the cancel flag is set, which
    // is the moment between replacing the target and showing the result.
    struct LateCancel : KesWindowTask
    {
        LateCancel (std::shared_ptr<KesWindowTask> t, std::shared_ptr<KesPlainProgress> p)
            : inner (std::move (t))
            , progress (std::move (p))
        {
        }
        void started (Progress& shown) override { inner->started (shown); }
        void run (Progress& shown) override
        {
            inner->run (shown);
            progress->requestStop();
        }
        void finished (bool cancelPressed) override { inner->finished (cancelPressed); }
        std::shared_ptr<KesWindowTask> inner;
        std::shared_ptr<KesPlainProgress> progress;
    };
    void reveal (const juce::File& file) override { revealed.push_back (file); }
    void copyText (const juce::String& text) override { copied.add (text); }

    // Takes the oldest queued file, or gives an empty File when none is left, which the window
    // treats as a cancelled dialog. A file that no dialog asked for stays queued and would answer
    // the next one, so tests push exactly one file per expected dialog.
    juce::File next()
    {
        if (files.empty())
            return {};
        auto file = files.front();
        files.pop_front();
        return file;
    }
};

// Runs the message loop in short slices until the condition holds, at most 60000 / 10 = 6000
// slices. The condition is tested before the first slice, so one that already holds costs no wait,
// and once more for the result, so it must be repeatable and free of side effects. Call it on the
// message thread, which the dispatch loop needs.
bool pumpUntil (const std::function<bool()>& done)
{
    for (int waited = 0; waited < kGiveUpMs && ! done(); waited += kPumpMs)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (kPumpMs);
    return done();
}

// Matches on the beginning only, for log lines that end in measured values such as a peak, which a
// test cannot spell out in full.
bool hasLineStarting (const juce::StringArray& lines, const juce::String& start)
{
    for (const auto& line : lines)
        if (line.startsWith (start))
            return true;
    return false;
}

// A window that has loaded a short four-stem song; its boxes answer as the test says.
struct LoadedWindow
{
    // Members are destroyed in reverse order, so the window goes first, then the log, and the
    // folder last. Keep this order: the window works on files in the folder, and the log must
    // still be there while the window closes.
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
    // Not owned: the window holds the boxes, and this pointer is only a view of them. It is
    // replaced by open() and is no longer valid once the window is reset.
    AnsweringBoxes* boxes = nullptr;

    enum class Library
    {
        none,
        open // a library database in the folder "library", which keeps the last export folder
    };

    explicit LoadedWindow (bool load = true, Library library = Library::none)
    {
        if (load)
        {
            // The check is an EXPECT because a gtest ASSERT returns from the function it stands
            // in, which does not compile in a constructor.
            EXPECT_TRUE (kestro::test::writeSongStems (folder.file ("song"), 64, 4));
        }
        open (load, library);
        folder.file ("out").createDirectory();
    }

    // A new window in place of the one there is, on the same folders.
    void open (bool load, Library library)
    {
        // The old window is destroyed before the new one is built, so two windows never share the
        // data folder, the library and the report path. The old boxes go with it, and the pointer
        // to them is stale until it is set again below.
        window.reset();
        KesStartValues start;
        if (load)
            start.startInput = folder.file ("song").getFullPathName();
        if (library == Library::open)
            start.trackCache = folder.file ("library").getFullPathName();
        // The load writes its figures to this report; two tests later read the number of arranged
        // rows from it and compare it with what an export contains.
        start.reportPath = folder.file ("r.json").getFullPathName();
        window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
        // The quit request marks the end of the start-up run, load included. Without this wait a
        // test could call an export before there is an arrangement.
        EXPECT_TRUE (pumpUntil ([this]
                                { return window->quitWasRequested(); }));
        // The answering boxes go in only after the start-up has ended, so nothing shown during the
        // load is counted and each window starts with empty lists. That is why a test may expect
        // exactly one box, or one dialog start, after its first call.
        auto answering = std::make_unique<AnsweringBoxes>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        boxes = answering.get();
        window->setBoxes (std::move (answering));
    }

    // Waits until the box count reaches n (a task's finish shows its box last).
    bool waitForBoxes (std::size_t n)
    {
        // n is the total since the boxes were installed, not the number of new ones. A test that
        // does not know the total stores the size first and waits for that size plus one.
        return pumpUntil ([this, n]
                          { return boxes->shown.size() >= n; });
    }

    // Lists files and folders directly inside the named folder, hidden ones included, so a
    // leftover temporary file makes a comparison fail. Sorting makes the result independent of the
    // order in which the file system lists them.
    [[nodiscard]] juce::StringArray filesIn (const juce::String& name) const
    {
        juce::StringArray names;
        for (const auto& f : folder.file (name).findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};
} // namespace

TEST (KestrovaWindowExports, NothingLoadedExplainsInsteadOfOpeningTheMenu)
{
    LoadedWindow w (false);
    w.window->chooseExport();
    ASSERT_EQ (w.boxes->shown.size(), 1u);
    EXPECT_EQ (w.boxes->shown[0].title, "Nothing to export");
    EXPECT_EQ (w.boxes->shown[0].text, "Load a stem folder first. There is no arrangement yet.");
    EXPECT_TRUE (w.boxes->menuItems.empty());
}

TEST (KestrovaWindowExports, TheMenuListsEveryExportAndItsChoiceOpensThatDialog)
{
    struct Case
    {
        int id;
        const char* dialog;
        const char* pattern;
    };
    // The rows stand in the menu's own order, the same order the id list is checked against
    // further down. No file is queued, so every dialog counts as cancelled and nothing is rendered
    // or written in this test.
    const Case cases[] = {
        { 5, "Save the rendered full mix", "" },
        { 4, "Save one rendered WAV per track", "" },
        { 1, "Save the DAW project", "*.dawproject" },
        { 6, "Save the REAPER project", "*.rpp" },
        { 7, "Save the Ableton Live Set", "*.als" },
        { 8, "Save the Logic Pro project", "*.logicx" },
        { 2, "Save the arrangement plan", "" },
        { 3, "Save the arrangement plan", "" },
    };
    LoadedWindow w;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        w.boxes->dialogTitles.clear();
        w.boxes->patterns.clear();
        w.boxes->menuAnswer = c.id;
        w.window->chooseExport();
        // An ASSERT, because the lines below index the lists. The lists are cleared on each round,
        // so a size of 1 means this choice alone opened exactly one dialog.
        ASSERT_EQ (w.boxes->dialogTitles.size(), 1);
        EXPECT_EQ (w.boxes->dialogTitles[0], c.dialog);
        EXPECT_EQ (w.boxes->patterns[0], c.pattern);
    }
    std::vector<int> ids;
    for (const auto& item : w.boxes->menuItems)
        ids.push_back (item.id);
    EXPECT_EQ (ids, (std::vector<int>{ 5, 4, 1, 6, 7, 8, 2, 3 }));

    // A dismissed menu opens nothing.
    w.boxes->dialogTitles.clear();
    w.boxes->menuAnswer = 0;
    w.window->chooseExport();
    EXPECT_TRUE (w.boxes->dialogTitles.isEmpty());
    EXPECT_TRUE (w.boxes->shown.empty());
}

TEST (KestrovaWindowExports, ThePlanIsWrittenForTheShownVersionWithCrLfLines)
{
    struct Case
    {
        int id;
        int card;
        const char* name;
        const char* contains;
    };
    const Case cases[] = {
        { 2, 0, "song - Original.txt", "Original" },
        { 3, 0, "song - Original.csv", "," },
        { 2, 1, "song - Version 1.txt", "Version 1" },
    };
    LoadedWindow w;
    // Card 1 in the table below needs at least one generated version; card 0 is the Original.
    ASSERT_FALSE (w.window->shelf().empty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        w.window->showVersion (c.card);
        const auto target = w.folder.file ("out").getChildFile (c.name);
        // The target carries the very name the window should propose, so one case checks both the
        // proposal and the written file. The plan is written before writeExport returns, and the
        // file can be read without pumping.
        w.boxes->files.push_back (target);
        w.boxes->dialogStarts.clear();
        w.window->writeExport (c.id);
        ASSERT_EQ (w.boxes->dialogStarts.size(), 1u);
        EXPECT_EQ (w.boxes->dialogStarts[0].getFileName(), c.name) << "the proposed name";
        const auto text = target.loadFileAsString();
        EXPECT_TRUE (text.contains (c.contains)) << text;
        EXPECT_TRUE (text.contains ("\r\n"));
        // With every CR LF pair removed, any line feed that is left stood alone. A text "a\r\nb\n"
        // would become "ab\n" and fail.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line break is CR LF";
    }
    EXPECT_TRUE (w.boxes->shown.empty()) << "a written plan shows nothing";
    // Card 1 is the first entry of the shelf, since the Original takes number 0 and is not counted
    // on the shelf here.
    const auto& card = w.window->shelf().front();
    ASSERT_TRUE (card.description.isNotEmpty());
    EXPECT_TRUE (w.folder.file ("out/song - Version 1.txt").loadFileAsString().contains (card.description)) << "the card's own description";

    // Cancelling the dialog writes nothing; a target that cannot be written names its path and why.
    w.window->writeExport (2);
    // Still the three files of the table above: the queue was empty, so the dialog was cancelled.
    EXPECT_EQ (w.filesIn ("out").size(), 3);
    // A plain file where a folder is needed blocks the write whatever rights the test runs with,
    // which a read-only folder would not do for an administrator.
    w.folder.file ("blocker").replaceWithText ("a file, not a folder");
    const auto unwritable = w.folder.file ("blocker").getChildFile ("plan.txt");
    w.boxes->files.push_back (unwritable);
    w.window->writeExport (2);
    ASSERT_EQ (w.boxes->shown.size(), 1u);
    EXPECT_EQ (w.boxes->shown[0].kind, "warning");
    EXPECT_EQ (w.boxes->shown[0].title, "Could not write the file");
    EXPECT_EQ (w.boxes->shown[0].text, unwritable.getFullPathName() + "\nThe folder " + unwritable.getParentDirectory().getFullPathName()
                                           + " cannot be made: " + w.folder.file ("blocker").getFullPathName() + " is a file.");

    // A folder that is not there yet is made.
    const auto fresh = w.folder.file ("not yet/there/plan.txt");
    w.boxes->files.push_back (fresh);
    w.window->writeExport (2);
    EXPECT_EQ (w.boxes->shown.size(), 1u) << "no new box";
    EXPECT_TRUE (fresh.existsAsFile());
}

TEST (KestrovaWindowExports, TheFullMixReplacesAnEarlierFileOnlyWhenWhole)
{
    LoadedWindow w;
    w.window->showVersion (1);
    const auto target = w.folder.file ("out/mix.wav");
    // The recognisable old content shows whether a run touched the target: it reads "earlier"
    // after a cancelled run and begins with "RIFF", the first four bytes of a WAV file, after a
    // completed one.
    target.replaceWithText ("earlier");

    // Cancel pressed: the earlier file stays and nothing else is left behind.
    w.boxes->stopTasks = true;
    w.boxes->files.push_back (target);
    w.window->writeExport (5);
    ASSERT_TRUE (w.waitForBoxes (1));
    EXPECT_EQ (w.boxes->shown[0].title, "Audio export cancelled");
    EXPECT_EQ (w.boxes->shown[0].kind, "information");
    EXPECT_TRUE (w.boxes->shown[0].text.contains ("Cancelled. No partial file was left behind."));
    EXPECT_EQ (target.loadFileAsString(), "earlier");
    // The exact listing also rules out a partial or temporary file beside the target.
    EXPECT_EQ (w.filesIn ("out"), juce::StringArray ("mix.wav"));
    EXPECT_TRUE (w.log.lines().contains ("Export | cancelled | " + target.getFullPathName()));
    EXPECT_EQ (w.boxes->taskTitles[0], "Rendering the full mix");
    EXPECT_EQ (w.boxes->lastProgress->statusTexts()[0], "Preparing audio export...");

    // Not cancelled: the target is replaced, which is a success.
    w.boxes->stopTasks = false;
    w.boxes->files.push_back (target);
    w.window->writeExport (5);
    ASSERT_TRUE (w.waitForBoxes (2));
    EXPECT_EQ (w.boxes->shown[1].title, "Rendered audio written") << w.boxes->shown[1].text;
    EXPECT_TRUE (w.boxes->shown[1].text.startsWith ("Target:\n" + target.getFullPathName()));
    EXPECT_EQ (target.loadFileAsString().substring (0, 4), "RIFF");
    EXPECT_EQ (w.filesIn ("out"), juce::StringArray ("mix.wav"));
    const auto lines = w.log.lines();
    EXPECT_TRUE (lines.contains ("Export | chosen rendered audio full mix"));
    EXPECT_TRUE (lines.contains ("Export | target " + target.getFullPathName()));
    EXPECT_TRUE (hasLineStarting (lines, "Export | completed | tracks ")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.joinIntoString ("\n").contains (" | missing 0 | peak ")) << "every used track renders";

    // Cancel pressed after the target was replaced: still a success.
    target.replaceWithText ("earlier");
    w.boxes->stopAfterRun = true;
    w.boxes->files.push_back (target);
    w.window->writeExport (5);
    ASSERT_TRUE (w.waitForBoxes (3));
    EXPECT_EQ (w.boxes->shown[2].title, "Rendered audio written");
    EXPECT_EQ (target.loadFileAsString().substring (0, 4), "RIFF");
    w.boxes->stopAfterRun = false;
    // The box and the task title of the late-cancel run are dropped again, which brings both lists
    // back to two entries. The checks below count on that: the cancelled dialog must leave two
    // task titles, and the Original's box must arrive as the third. The dialog starts are not
    // trimmed, so the next check still sees the start of the dropped run.
    w.boxes->shown.pop_back();
    w.boxes->taskTitles.remove (w.boxes->taskTitles.size() - 1);

    // The proposed name carries the version label; a cancelled dialog renders nothing.
    EXPECT_EQ (w.boxes->dialogStarts.back().getFileName(), "song - new arrangement Version 1.wav");
    w.window->showVersion (0);
    w.window->writeExport (5);
    EXPECT_EQ (w.boxes->dialogStarts.back().getFileName(), "song - new arrangement Original.wav");
    EXPECT_TRUE (w.log.lines().contains ("Export | cancelled before rendering"));
    EXPECT_EQ (w.boxes->taskTitles.size(), 2);

    // The Original renders the song as measured, every track of it, in place of the version written before.
    w.boxes->files.push_back (target);
    juce::MemoryBlock written;
    // These are the bytes of Version 1 from the run before. They must be read before the next
    // export replaces the file, because the comparison afterwards shows that the Original gives
    // different audio.
    ASSERT_TRUE (target.loadFileAsData (written));
    w.window->writeExport (5);
    ASSERT_TRUE (w.waitForBoxes (3));
    EXPECT_EQ (w.boxes->shown[2].title, "Rendered audio written") << w.boxes->shown[2].text;
    juce::MemoryBlock after;
    ASSERT_TRUE (target.loadFileAsData (after));
    EXPECT_FALSE (after == written);
    EXPECT_EQ (juce::String (static_cast<const char*> (after.getData()), 4), "RIFF");
    juce::String lastExport;
    // The loop runs to the end to keep the last export line. A plain search for a completed line
    // would also be satisfied by the Version 1 runs earlier in this log.
    for (const auto& line : w.log.lines())
        if (line.startsWith ("Export | "))
            lastExport = line;
    // The row count of the load report becomes part of the expected line: with 4 rows it must
    // start "Export | completed | tracks 4 | missing 0 | peak ".
    const auto rows = juce::JSON::parse (w.folder.file ("r.json").loadFileAsString())["arrange_rows"].toString();
    EXPECT_TRUE (lastExport.startsWith ("Export | completed | tracks " + rows + " | missing 0 | peak ")) << lastExport << ", rows " << rows;
    EXPECT_EQ (w.filesIn ("out"), juce::StringArray ("mix.wav"));
}

TEST (KestrovaWindowExports, TheOriginalsTrackZipHoldsEveryTrackAsMeasured)
{
    LoadedWindow w;
    w.window->showVersion (0);
    const auto target = w.folder.file ("out/original.zip");
    w.boxes->files.push_back (target);
    w.window->writeExport (4);
    ASSERT_TRUE (w.waitForBoxes (1));
    EXPECT_EQ (w.boxes->shown[0].title, "Rendered audio written") << w.boxes->shown[0].text;
    juce::ZipFile zip (target);
    const int rows = juce::JSON::parse (w.folder.file ("r.json").loadFileAsString())["arrange_rows"];
    // Guards the comparison below. A ZIP that cannot be opened has 0 entries, and that would equal
    // a report without rows.
    EXPECT_GT (rows, 0);
    EXPECT_EQ (zip.getNumEntries(), rows) << "one entry per sounding stem";
    EXPECT_EQ (w.filesIn ("out"), juce::StringArray ("original.zip")) << "no temporary file is left beside it";
}

TEST (KestrovaWindowExports, TheTrackZipHoldsOneEntryPerTrackAndAFailureKeepsTheTarget)
{
    LoadedWindow w;
    w.window->showVersion (1);
    const auto target = w.folder.file ("out/stems.zip");
    w.boxes->files.push_back (target);
    w.window->writeExport (4);
    ASSERT_TRUE (w.waitForBoxes (1));
    EXPECT_EQ (w.boxes->shown[0].title, "Rendered audio written") << w.boxes->shown[0].text;
    EXPECT_EQ (w.boxes->taskTitles[0], "Rendering track WAVs");
    EXPECT_EQ (w.boxes->dialogStarts[0].getFileName(), "song - new arrangement stems.zip");
    juce::ZipFile zip (target);
    // The count is taken from the ZIP itself and not from the load report, because a generated
    // version need not use every stem. The log line and the result box must then state this same
    // number.
    EXPECT_GE (zip.getNumEntries(), 1);
    const auto count = juce::String (zip.getNumEntries());
    EXPECT_TRUE (hasLineStarting (w.log.lines(), "Export | completed | tracks " + count + " | missing 0 | peak "))
        << w.log.lines().joinIntoString ("\n");
    EXPECT_TRUE (w.log.lines().joinIntoString ("\n").contains ("| zip entries " + count));
    EXPECT_TRUE (w.boxes->shown[0].text.contains ("Tracks in the export: " + count + "\nZIP entries: " + count + "\n"));

    // A target inside a file cannot be written: the warning box, and nothing is left at that place.
    w.folder.file ("blocker").replaceWithText ("x");
    w.boxes->files.push_back (w.folder.file ("blocker/stems.zip"));
    w.window->writeExport (4);
    ASSERT_TRUE (w.waitForBoxes (2));
    EXPECT_EQ (w.boxes->shown[1].kind, "warning");
    EXPECT_EQ (w.boxes->shown[1].title, "Could not render the audio");
    EXPECT_TRUE (w.boxes->shown[1].text.contains ("Error: ")) << w.boxes->shown[1].text;
    EXPECT_TRUE (hasLineStarting (w.log.lines(), "Export | failed | "));
    EXPECT_TRUE (w.folder.file ("blocker").existsAsFile());
}

TEST (KestrovaWindowExports, ProjectsTakeTheirFormatsExtensionAndSayWhereTheStemsAre)
{
    struct Case
    {
        int format;
        const char* chosen;
        const char* written;
        const char* logWord;
        const char* success;
    };
    // The first row keeps its name, the second has a wrong extension replaced, and the third has
    // one added. Format 9 is not among the known ones and is written as a DAWproject.
    const Case cases[] = {
        { 0, "a.dawproject", "a.dawproject", "dawproject", "DAWproject file written" },
        { 1, "b.txt", "b.rpp", "reaper", "REAPER project written" },
        { 9, "c", "c.dawproject", "dawproject", "DAWproject file written" },
    };
    LoadedWindow w;
    w.window->showVersion (0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        const auto before = w.boxes->shown.size();
        w.boxes->files.push_back (w.folder.file ("out").getChildFile (c.chosen));
        w.window->writeProjectPackage (c.format);
        ASSERT_TRUE (w.waitForBoxes (before + 1));
        // A reference into the vector of boxes, valid only until the next box is added. It is
        // taken after the wait, and nothing in the rest of this round shows another one.
        const auto& box = w.boxes->shown.back();
        EXPECT_EQ (box.title, c.success) << box.text;
        EXPECT_TRUE (box.text.endsWith ("The stems are referenced where they lie, not copied. Moving them breaks the project.")) << box.text;
        EXPECT_TRUE (box.text.contains (" tracks, ")) << box.text;
        EXPECT_TRUE (w.folder.file ("out").getChildFile (c.written).existsAsFile());
        EXPECT_TRUE (w.log.lines().contains ("Export | chosen " + juce::String (c.logWord) + " project"));
        EXPECT_TRUE (hasLineStarting (w.log.lines(), "Export | " + juce::String (c.logWord) + " | ok | clips "));
        EXPECT_EQ (w.boxes->taskTitles[w.boxes->taskTitles.size() - 1], "Writing the project");
        EXPECT_EQ (w.boxes->lastProgress->statusTexts()[0], "Rendering the transitions...");
    }
    EXPECT_FALSE (w.folder.file ("out/b.txt").exists());
    EXPECT_EQ (w.boxes->dialogStarts[0].getFileName(), "song - Original.dawproject");

    // Cancel: the log line, no box, and the earlier project stays.
    const auto earlier = w.folder.file ("out/b.rpp").loadFileAsString();
    const auto boxesBefore = w.boxes->shown.size();
    w.boxes->stopTasks = true;
    w.boxes->files.push_back (w.folder.file ("out/b.rpp"));
    w.window->writeProjectPackage (1);
    // A cancelled project shows no box, so the log line is the only sign that the task has ended.
    ASSERT_TRUE (pumpUntil ([&]
                            { return w.log.lines().contains ("Export | reaper | cancelled | " + w.folder.file ("out/b.rpp").getFullPathName()); }));
    // That something does not appear cannot be waited for. The loop gets another 50 ms so that a
    // box posted after the log line would still arrive before the count is compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (w.boxes->shown.size(), boxesBefore);
    EXPECT_EQ (w.folder.file ("out/b.rpp").loadFileAsString(), earlier);

    // A cancelled dialog logs only the choice.
    w.boxes->stopTasks = false;
    const auto tasks = w.boxes->taskTitles.size();
    w.window->writeProjectPackage (1);
    EXPECT_EQ (w.boxes->taskTitles.size(), tasks);
}

TEST (KestrovaWindowExports, TheResultBoxNamesTransitionsSizesAndTheNotesFile)
{
    LoadedWindow w;
    const auto target = w.folder.file ("out/p.rpp");
    const auto notes = w.folder.file ("out/p - export notes.txt");
    const auto fx = w.folder.file ("song/Kestrova FX/song");
    // The report is filled in by hand and given straight to the finishing step, so the texts can
    // be checked for any combination of figures without writing a project. This step shows its box
    // before it returns, and no pumping is needed.
    KesDawProject::Report ok;
    ok.ok = true;
    ok.tracks = 4;
    ok.clips = 9;
    ok.markers = 3;

    struct Case
    {
        const char* name;
        int format;
        int transitions;
        juce::int64 bytes;
        const char* ending;
    };
    // The rows cover the parts of the text that come and go: no transitions gives no transition
    // sentence, and 0 bytes gives no size, while 2048 bytes reads "2.0 KB". The whole text is
    // compared, so an extra sentence fails as well.
    const Case cases[] = {
        { "logic, no transitions, a size", 3, 0, 2048, "The stems were copied into the Logic project. The project takes 2.0 KB on disk." },
        { "logic with transitions", 3, 2, 0, "The stems were copied into the Logic project. 2 transition files are inside it too." },
        { "live with transitions", 2, 3, 0,
          "The stems are referenced where they lie, not copied. 3 transition files were rendered into Kestrova FX/song beside them. Save the "
          "set in the stem folder to move everything together." },
        { "reaper with transitions", 1, 1, 0,
          "The stems are referenced where they lie, not copied. 1 transition files were rendered into Kestrova FX/song beside them." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        w.window->finishDawProject (c.format, ok, target, "song", fx, c.transitions, c.bytes);
        const auto& box = w.boxes->shown.back();
        EXPECT_EQ (box.kind, "information");
        EXPECT_EQ (box.text, "4 tracks, 9 clips and 3 markers.\n\n" + juce::String (c.ending));
    }

    // Warnings: the notes file is written and offered; "Show file" reveals it.
    notes.replaceWithText ("old");
    auto warned = ok;
    warned.warnings = { "Clip gain on bar 3", "A fade" };
    w.boxes->notesAnswer = 2;
    w.window->finishDawProject (1, warned, target, "song", fx, 0, 0);
    EXPECT_EQ (w.boxes->shown.back().kind, "notes");
    EXPECT_EQ (w.boxes->shown.back().title, "REAPER project written");
    EXPECT_TRUE (w.boxes->shown.back().text.endsWith ("\n\n2 items were left out. Details are in p - export notes.txt."));
    EXPECT_TRUE (notes.loadFileAsString().contains ("Clip gain on bar 3"));
    ASSERT_EQ (w.boxes->revealed.size(), 1u);
    EXPECT_EQ (w.boxes->revealed[0], notes);

    // Without warnings an old notes file goes; a failed report shows its message under the failure title.
    w.window->finishDawProject (1, ok, target, "song", fx, 0, 0);
    EXPECT_FALSE (notes.exists());
    // Nothing but the message is set, and ok is left alone, so this report counts as failed.
    KesDawProject::Report failed;
    failed.message = "The disk is full.";
    w.window->finishDawProject (2, failed, target, "song", fx, 0, 0);
    EXPECT_EQ (w.boxes->shown.back().kind, "warning");
    EXPECT_EQ (w.boxes->shown.back().title, "Could not write the Ableton Live Set");
    EXPECT_EQ (w.boxes->shown.back().text, "The disk is full.");

    // Notes that cannot be written: the success title with a warning.
    w.folder.file ("blocked").replaceWithText ("a file");
    w.window->finishDawProject (0, warned, w.folder.file ("blocked/p.dawproject"), "song", fx, 0, 0);
    EXPECT_EQ (w.boxes->shown.back().kind, "warning");
    EXPECT_EQ (w.boxes->shown.back().title, "DAWproject file written");
    EXPECT_TRUE (w.boxes->shown.back().text.endsWith ("\n\nThe export notes file could not be written."));
}

TEST (KestrovaWindowExports, TheDiagnosticReportAsksFirstAndSaysWhatItHolds)
{
    LoadedWindow w;
    // The report goes to the home folder's Downloads: point home at the test's folder meanwhile.
    const juce::String home = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
    w.folder.file ("home/Downloads").createDirectory();
    setenv ("HOME", w.folder.file ("home").getFullPathName().toRawUTF8(), 1);

    w.boxes->askAnswer = false;
    w.window->generateDiagnostics();
    ASSERT_EQ (w.boxes->shown.size(), 1u);
    EXPECT_EQ (w.boxes->shown[0].title, "Generate diagnostic report");
    EXPECT_TRUE (w.filesIn ("home/Downloads").isEmpty()) << "Cancel writes nothing";

    w.boxes->askAnswer = true;
    w.window->generateDiagnostics();
    // HOME is put back before the checks that follow, since a failing ASSERT leaves the test at
    // once. Those checks use the test folder's own path and do not depend on HOME.
    setenv ("HOME", home.toRawUTF8(), 1);
    // Two questions, one cancelled and one accepted, and then the result box, which therefore has
    // index 2.
    ASSERT_EQ (w.boxes->shown.size(), 3u);
    const auto files = w.filesIn ("home/Downloads");
    ASSERT_EQ (files.size(), 1);
    // The report's name is not fixed here, so it is taken from the folder, which must hold exactly
    // one file.
    const auto zip = w.folder.file ("home/Downloads").getChildFile (files[0]);
    EXPECT_EQ (w.boxes->shown[2].title, "Diagnostic report");
    EXPECT_TRUE (w.boxes->shown[2].text.startsWith ("Saved to:\n" + zip.getFullPathName() + "\n\nIt contains ")) << w.boxes->shown[2].text;
    EXPECT_TRUE (w.boxes->shown[2].text.endsWith ("\n\nLook inside before you send it."));
    ASSERT_EQ (w.boxes->revealed.size(), 1u);
    EXPECT_EQ (w.boxes->revealed[0], zip);
    EXPECT_TRUE (hasLineStarting (w.log.lines(), "Report | written | " + zip.getFullPathName() + " | "));
}

TEST (KestrovaWindowExports, StemPathsAreShownAndCopiedAndTheHeaderComesBack)
{
    LoadedWindow w;
    EXPECT_EQ (w.window->stemPathForClipboard(), w.folder.file ("song").getFullPathName()) << "a stem load copies its folder";
    w.window->copyStemPath();
    EXPECT_EQ (w.boxes->copied, juce::StringArray (w.folder.file ("song").getFullPathName()));
    EXPECT_TRUE (w.log.lines().contains ("Load | copy stem path | " + w.folder.file ("song").getFullPathName()));

    const auto first = w.folder.file ("song/Bass.wav");
    w.window->showStemFolder();
    ASSERT_EQ (w.boxes->revealed.size(), 1u);
    EXPECT_EQ (w.boxes->revealed[0], first);
    // With the stem deleted, the second call must log that the file is gone and reveal nothing, so
    // the count below stays at 1.
    ASSERT_TRUE (first.deleteFile());
    w.window->showStemFolder();
    EXPECT_EQ (w.boxes->revealed.size(), 1u);
    EXPECT_TRUE (w.log.lines().contains ("Load | show stem folder | the file is gone | " + first.getFullPathName()));

    // Nothing loaded: nothing to copy or show.
    LoadedWindow empty (false);
    EXPECT_EQ (empty.window->stemPathForClipboard(), "");
    empty.window->copyStemPath();
    empty.window->showStemFolder();
    EXPECT_TRUE (empty.boxes->copied.isEmpty());
    EXPECT_TRUE (empty.boxes->revealed.empty());
}

TEST (KestrovaWindowExports, TheOpenDialogLoadsWhatWasChosenAsADropWould)
{
    LoadedWindow w;
    w.folder.file ("x.lcsession").replaceWithText ("<session/>");
    w.boxes->files.push_back (w.folder.file ("x.lcsession"));
    w.window->chooseFolder();
    EXPECT_EQ (w.boxes->dialogTitles[0], "Choose a stems folder, or one mixed file");
    EXPECT_EQ (w.boxes->patterns[0], "*.wav;*.flac;*.aiff;*.aif;*.mp3;*.lcsession");
    // A session goes to the Loopcloud import; headless it looks for the loops beside the session, asking nothing.
    EXPECT_FALSE (w.window->isLoading());
    EXPECT_TRUE (w.log.lines().contains ("Load | Loopcloud session | " + w.folder.file ("x.lcsession").getFullPathName()));
    // The import has to end before the next dialog is opened. Otherwise the loading checks below
    // could meet its leftovers.
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                const auto lines = w.log.lines();
                                return std::any_of (lines.begin(), lines.end(), [] (const juce::String& line)
                                                    { return line.startsWith ("Load | Loopcloud import finished | "); }); }));
    // Still the one dialog opened by chooseFolder: the import did not ask for a folder of loops.
    EXPECT_EQ (w.boxes->dialogTitles.size(), 1);

    w.window->chooseFolder(); // cancelled
    EXPECT_FALSE (w.window->isLoading());
    w.boxes->files.push_back (w.folder.file ("song"));
    w.window->chooseFolder();
    EXPECT_TRUE (w.window->isLoading());
    // Lets the load come to its end before the window and its folder are torn down.
    pumpUntil ([&]
               { return ! w.window->isLoading(); });
}

TEST (KestrovaWindowExports, TheTemplatesGuideMidiIsReusedWhileUnchanged)
{
    LoadedWindow w;
    EXPECT_EQ (w.window->midiForSelectedTemplate (""), juce::File());
    const juce::String id = "techno";
    ASSERT_GE (w.window->menuIndexForId (id), 0);
    auto state = w.window->captureSessionState();
    state.targetBars = 128; // the song itself is shorter than the template's shortest plan
    w.window->applySessionState (state);
    const auto first = w.window->midiForSelectedTemplate (id);
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_EQ (first.getParentDirectory(), w.folder.file ("data/midi_drag_cache"));
    EXPECT_EQ (w.window->midiForSelectedTemplate (id), first);

    // An old guide file is swept before the next one is written.
    const auto old = w.folder.file ("data/midi_drag_cache/old.mid");
    old.replaceWithText ("x");
    // Only the file's date makes it old, so it is set two hours back after the content is written;
    // writing afterwards would make the file new again.
    old.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));
    // The sweep has to leave the current guide alone: the same path comes back while the old file
    // beside it disappears.
    EXPECT_EQ (w.window->midiForSelectedTemplate (id), first);
    EXPECT_FALSE (old.exists());
}

TEST (KestrovaWindowExports, DialogsStartInDownloadsThenDocumentsAndProjectsBesideTheStems)
{
    LoadedWindow w;
    w.window->showVersion (0);
    const juce::String home = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
    setenv ("HOME", w.folder.file ("home").getFullPathName().toRawUTF8(), 1);
    w.folder.file ("home").createDirectory();

    // A fresh account has neither Downloads nor Documents: the dialog starts in a folder that exists.
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), w.folder.file ("home/a.txt")) << "without Downloads or Documents";
    // Asked of JUCE after HOME has been changed, so that it is the documents folder of the test's
    // home and not that of the account running the test.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    ASSERT_TRUE (documents.createDirectory());
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), documents.getChildFile ("a.txt")) << "without Downloads";
    const auto downloads = w.folder.file ("home/Downloads");
    // Documents exists as well by now, so the next check also shows that Downloads is preferred.
    downloads.createDirectory();
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), downloads.getChildFile ("a.txt"));

    // A project starts beside the stems it references; a Logic package of the default name there is a
    // folder, so the dialog starts in the folder that holds it.
    const auto stems = w.folder.file ("song");
    // The queue is empty, so each of these calls only opens its dialog and records the start; no
    // project is written.
    w.window->writeProjectPackage (0);
    EXPECT_EQ (w.boxes->dialogStarts.back(), stems.getChildFile ("song - Original.dawproject"));
    w.window->writeProjectPackage (3);
    EXPECT_EQ (w.boxes->dialogStarts.back(), stems.getChildFile ("song - Original.logicx"));
    stems.getChildFile ("song - Original.logicx").createDirectory();
    w.window->writeProjectPackage (3);
    EXPECT_EQ (w.boxes->dialogStarts.back(), stems);
    setenv ("HOME", home.toRawUTF8(), 1);
}

TEST (KestrovaWindowExports, AWindowClosedDuringAnExportGetsOnlyTheLogLine)
{
    LoadedWindow w;
    w.window->showVersion (1);
    const auto target = w.folder.file ("out/mix.wav");
    w.boxes->files.push_back (target);
    w.window->writeExport (5);
    // The boxes die with the window, so the pointer is cleared first and nothing below can use it
    // by mistake.
    w.boxes = nullptr;
    w.window.reset();
    // With window and boxes gone, the log is the only place left where the end of the job can be
    // seen.
    ASSERT_TRUE (pumpUntil ([&]
                            { return hasLineStarting (w.log.lines(), "Export | completed | "); }))
        << w.log.lines().joinIntoString ("\n");
    EXPECT_EQ (target.loadFileAsString().substring (0, 4), "RIFF") << "the snapshot outlives the window";
}

TEST (KestrovaWindowExports, TheLastExportFolderIsStoredInTheLibraryAndProposedNextTime)
{
    LoadedWindow w (true, LoadedWindow::Library::open);
    ASSERT_TRUE (w.window->hasDatabase());
    const auto out = w.folder.file ("out");
    // The start without a stored folder. It must differ from "out", or the later checks could not
    // tell a stored folder from the default.
    const auto before = w.window->exportStartFile ("a.txt");
    EXPECT_NE (before.getParentDirectory(), out);

    // A cancelled dialog stores nothing; a written plan stores the folder it went into.
    w.window->writeExport (2);
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), before);
    w.boxes->files.push_back (out.getChildFile ("plan.txt"));
    w.window->writeExport (2);
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), out.getChildFile ("a.txt"));

    // A chosen file whose folder does not exist keeps the stored folder; an audio export stores its own.
    w.window->rememberExportFolder (w.folder.file ("gone/x.txt"));
    w.window->rememberExportFolder ({});
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), out.getChildFile ("a.txt"));
    const auto other = w.folder.file ("other");
    ASSERT_TRUE (other.createDirectory());
    w.window->showVersion (1);
    w.boxes->files.push_back (other.getChildFile ("mix.wav"));
    w.window->writeExport (5);
    ASSERT_TRUE (w.waitForBoxes (1));
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), other.getChildFile ("a.txt"));

    // The next session proposes it too, and the next dialog starts there.
    w.open (true, LoadedWindow::Library::open);
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), other.getChildFile ("a.txt"));
    w.window->showVersion (0);
    w.window->writeExport (3);
    ASSERT_EQ (w.boxes->dialogStarts.size(), 1u);
    EXPECT_EQ (w.boxes->dialogStarts[0], other.getChildFile ("song - Original.csv"));

    // Without a library nothing is stored.
    w.open (true, LoadedWindow::Library::none);
    w.boxes->files.push_back (out.getChildFile ("plan.txt"));
    w.window->writeExport (2);
    EXPECT_EQ (w.window->exportStartFile ("a.txt"), before);
}

TEST (KestrovaWindowExports, ADawProjectWrittenFromTheWindowPassesTheSchemaCheck)
{
    LoadedWindow w;
    // Card 0 is the Original and card 1 the first generated version. Each gets its own file, so
    // neither run can pass on the other's result.
    for (const int card : { 0, 1 })
    {
        SCOPED_TRACE (card);
        w.window->showVersion (card);
        const auto target = w.folder.file ("out").getChildFile ("card" + juce::String (card) + ".dawproject");
        const auto boxesBefore = w.boxes->shown.size();
        w.boxes->files.push_back (target);
        w.window->writeProjectPackage (0);
        ASSERT_TRUE (w.waitForBoxes (boxesBefore + 1));
        EXPECT_EQ (w.boxes->shown.back().title, "DAWproject file written") << w.boxes->shown.back().text;

        juce::ZipFile zip (target);
        for (const auto* entry : { "project.xml", "metadata.xml" })
        {
            SCOPED_TRACE (entry);
            const auto index = zip.getIndexOfFileName (entry);
            // The index is -1 when the archive has no entry of that name.
            ASSERT_GE (index, 0);
            // The caller owns the stream that JUCE returns, hence the unique_ptr.
            std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
            ASSERT_NE (stream, nullptr);
            const auto xml = stream->readEntireStreamAsString();
            // Looks for real content as well, since a document with hardly anything in it might
            // still satisfy a schema.
            EXPECT_TRUE (xml.contains (juce::String (entry) == "project.xml" ? "<Clip" : "<MetaData")) << xml;
            // Each entry is checked against its own schema. The helper returns the errors as text,
            // so an empty string means the document is valid, and a failure prints what is wrong.
            EXPECT_EQ (kestro::test::schemaErrors (xml, juce::String (entry) == "project.xml" ? "Project.xsd" : "MetaData.xsd", w.folder), "");
        }
    }
}
