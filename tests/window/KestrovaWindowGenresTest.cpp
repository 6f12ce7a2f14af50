// The genre choice and the user's own genres through a real window: the genre menu's entries, a pick
// with and without a loaded song, the genre editor's requests (create, save, borrow, delete with its
// question), a choice kept across a restart and an own genre that vanished between two runs.
#include "window/KestrovaWindow.h"

#include "storage/KesSectionWords.h"
#include "storage/KesTemplateStore.h"
#include "ui/foundation/KesCoreBridge.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

namespace
{
// Handed to pumpUntil as the limit of each wait for an analysis: 60 seconds.
constexpr int kLoadTimeoutMs = 60000;
// Holds only while the own genre list is empty. Own genres take the places from 4 on and push the
// editor back, so with one own genre it is entry 5.
constexpr int kGenreEditor = 4; // the menu entry after the built-ins while there is no own genre

// Records every box the window shows and answers questions with a chosen button value.
class AnsweredBoxes : public KesWindowBoxes
{
public:
    // A warning leaves buttons empty, so the list also tells a question from a plain notice.
    struct Shown
    {
        juce::String title, text;
        std::vector<std::pair<juce::String, int>> buttons;
    };

    void warning (const juce::String& title, const juce::String& text) override { shown.push_back ({ title, text, {} }); }
    void choose (const juce::String& title, const juce::String& text, const std::vector<std::pair<juce::String, int>>& buttons,
                 ChoiceAnswer answer) override
    {
        // The box is recorded before the answer is given, and the answer runs inside this call. A
        // request that asks a question has therefore been answered by the time the test's call
        // returns, and no message pumping is needed.
        shown.push_back ({ title, text, buttons });
        answer (reply);
    }

    std::vector<Shown> shown;
    // Starts at 0, the value of Cancel in the delete question, so a test that sets nothing
    // declines.
    int reply = 0;
};

// Fixture for one test: a temporary folder, a log and one window at a time. The tests call the
// callbacks of the menu and the editor directly, then compare what the window shows, what the
// settings hold and what was logged. The log belongs to the fixture and not to the window, so its
// lines add up over every window a test opens.
class GenreWorkflow : public testing::Test
{
protected:
    // Resolved on each call, so the settings and library helpers follow a change of dataName at
    // once.
    [[nodiscard]] juce::File data() const { return folder.file (dataName); }
    // A fresh data folder for the next window.
    void useDataFolder (const juce::String& name)
    {
        // The window goes first, so none is still open on the old folder when data() begins to
        // name the new one. From here until the next open() neither window nor boxes may be used.
        window.reset();
        dataName = name;
    }

    // A desktop window on the shared data folder, optionally loading a synthetic song first.
    void open (bool withSong = false)
    {
        // Closed explicitly, because assigning the new window further down would build it while
        // the old one is still alive on the same data folder.
        window.reset();
        // The tour is not what these tests look at.
        KesSettings (data()).write ("tourSeen", true);
        KesStartValues start;
        if (withSong)
        {
            // Written once per test: a later open (true) finds the directory and loads the very
            // same song path.
            if (! folder.file ("song").isDirectory())
            {
                ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), 32, 3));
            }
            start.startInput = folder.file ("song").getFullPathName();
        }
        window = std::make_unique<KestrovaWindow> (start, KesPaths{ data() });
        ASSERT_NE (window->getMainView(), nullptr);
        auto owned = std::make_unique<AnsweredBoxes>();
        // A borrowed pointer: the window takes ownership in the next line, so boxes is good only
        // as long as this window lives. Each open() brings a new object with an empty list and
        // reply back at 0.
        boxes = owned.get();
        // The recorder is put in after the constructor has run, so shown holds what the window
        // asks from here on and says nothing about boxes during start-up.
        window->setBoxes (std::move (owned));
        // When a test opens a second window with a song, the log already holds earlier loads and
        // "more than 0" is true at once. The wait then rests on isLoading(), which is true as soon
        // as the window is built with a start input.
        if (withSong)
            waitForAnalysis (0);
    }

    // Pumps until one more analysis than before has been applied to the window.
    void waitForAnalysis (int before)
    {
        // Both halves are needed: the count shows that a new result was applied, and isLoading()
        // shows that no job is still at work. With before = 1 the wait ends at the second logged
        // load, once the window is idle.
        ASSERT_TRUE (kestro::test::pumpUntil ([this, before]
                                              { return analyses() > before && ! window->isLoading(); },
                                              kLoadTimeoutMs));
    }

    // A repeated measurement logs the same line as the first load, so the number of these lines is
    // the number of results applied. The folder must be called "song" for the prefix to match.
    [[nodiscard]] int analyses() const { return linesStarting ("Load | song |"); }

    [[nodiscard]] KesMainView& main() const { return *window->getMainView(); }
    [[nodiscard]] KesDropdown& menu() const { return main().arrangeView().styleMenu(); }
    // The choice the live window would store in a session. It can differ from storedChoice(),
    // which reads the settings of the data folder through a new KesSettings object.
    [[nodiscard]] juce::String choice() const { return window->captureSessionState().vocabulary; }
    [[nodiscard]] juce::String storedChoice() const { return KesSettings (data()).getVocabulary(); }

    // Takes the editor's own callback instead of writing to the store. The borrowed number is a
    // vocabulary index in the order of kBuiltInNames, so 0 is Electronic and 3 is Rock.
    void createGenre (const juce::String& name, int borrowed, const juce::StringArray& words)
    {
        main().genreWindow().onSaveNew (name, borrowed, words);
    }

    [[nodiscard]] int linesStarting (const juce::String& start) const
    {
        int n = 0;
        for (const auto& line : log.lines())
            n += line.startsWith (start) ? 1 : 0;
        return n;
    }

    // The order of these members matters: they are destroyed from the bottom up, so the window
    // closes while its log and its folder still exist.
    kestro::test::TempFolder folder;
    juce::String dataName = "data";
    kestro::test::CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
    AnsweredBoxes* boxes = nullptr;
};

// The position in this list is at once the menu index, the editor row while there is no own genre,
// and the index given to KesCoreBridge::vocabularyAt.
const juce::StringArray kBuiltInNames{ "Electronic", "Pop", "Hip-Hop", "Rock" };

// The core word at place 0, which is the one an own genre's first word covers when it borrows this
// vocabulary.
juce::String firstCoreWord (kestro::Vocabulary vocabulary)
{
    return KesCoreBridge::vocabularyWords (vocabulary)[0];
}
} // namespace

TEST_F (GenreWorkflow, TheMenuListsBuiltInsOwnGenresAndTheEditorWithOneSeparator)
{
    open();
    juce::StringArray expected = kBuiltInNames;
    expected.add ("Genre Editor");
    EXPECT_EQ (menu().getItems(), expected);
    // The number is the entry that has the line above it, here the editor. An own genre joins the
    // built-ins without a line of its own, so after the creation below the line moves along with
    // the editor from 4 to 5.
    EXPECT_EQ (menu().getSeparatorsBefore(), juce::Array<int> ({ 4 }));
    EXPECT_EQ (menu().getSelectedIndex(), 0);

    createGenre ("Drum and Bass", 0, { "Warmup", "Rollers" });
    expected.insert (4, "Drum and Bass");
    EXPECT_EQ (menu().getItems(), expected);
    EXPECT_EQ (menu().getSeparatorsBefore(), juce::Array<int> ({ 5 }));
    EXPECT_EQ (menu().getSelectedIndex(), 4) << "a new genre is the one in use at once";
}

TEST_F (GenreWorkflow, PickingWithoutASongChangesTheWordsButStartsNoAnalysis)
{
    open();
    auto& arrange = main().arrangeView();
    arrange.onStyleChosen (3);
    EXPECT_TRUE (log.lines().contains ("User | style chosen | 3"));
    EXPECT_EQ (choice(), "rock");
    EXPECT_EQ (storedChoice(), "rock");
    // There is nothing to measure without a song, so neither a job nor the busy box may appear.
    EXPECT_FALSE (window->isLoading());
    EXPECT_FALSE (main().busyOverlay().isVisible());

    // "Genre Editor" keeps the menu on the current choice and opens the editor.
    menu().setSelectedIndex (kGenreEditor, juce::dontSendNotification);
    // The dropdown was just put on entry 4 without a notification, so the callback runs once, from
    // here. Finding it on 3 afterwards proves that the window moved it back to Rock.
    arrange.onStyleChosen (kGenreEditor);
    EXPECT_EQ (menu().getSelectedIndex(), 3);
    EXPECT_EQ (choice(), "rock");
    auto& editor = main().genreWindow();
    EXPECT_TRUE (editor.isShown());
    // Asserted, not just expected, because the loop dereferences entryAt (i) for these four rows.
    ASSERT_EQ (editor.rowCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (editor.rowName (i), kBuiltInNames[i]);
        EXPECT_TRUE (editor.entryAt (i)->builtIn);
        EXPECT_EQ (editor.entryAt (i)->words, KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)));
    }
    EXPECT_EQ (editor.wordChoices().size(), KesCoreBridge::allVocabularyWords().size());
}

TEST_F (GenreWorkflow, AnOwnGenreLaysItsWordsOverTheBorrowedVocabulary)
{
    open();
    createGenre ("Drum and Bass", 1, { "Warmup", "Rollers" });
    EXPECT_TRUE (log.lines().contains ("User | genre created | Drum and Bass"));
    EXPECT_TRUE (boxes->shown.empty());
    // The key is "genre:" and the id of the row in custom_genres. The first genre in a new library
    // gets id 1, which the UPDATE further down relies on as well.
    EXPECT_EQ (choice(), "genre:1");
    EXPECT_EQ (storedChoice(), "genre:1");
    EXPECT_TRUE (KesSectionWords::isActive());
    // display() takes the core word and gives the word to show: the first Pop word comes out as
    // "Warmup", the first word of the genre.
    EXPECT_EQ (KesSectionWords::display (firstCoreWord (kestro::Vocabulary::pop).toStdString()), "Warmup");

    auto& editor = main().genreWindow();
    ASSERT_EQ (editor.rowCount(), 5);
    // The editor lists own genres before the built-ins, the reverse of the menu. This genre is row
    // 0 here but menu entry 4, and the indices passed to onSave and onRemove count like the
    // editor's rows.
    EXPECT_EQ (editor.rowName (0), "Drum and Bass");
    EXPECT_FALSE (editor.entryAt (0)->builtIn);
    EXPECT_EQ (editor.entryAt (0)->borrowed, 1);
    EXPECT_EQ (editor.entryAt (0)->words, juce::StringArray ({ "Warmup", "Rollers" }));

    // The editor's borrowed field shows the places of the genre it names.
    editor.onBorrowChanged (3);
    EXPECT_TRUE (log.lines().contains ("User | genre borrow changed | 3"));
    EXPECT_EQ (editor.borrowedPlaceWords(), KesCoreBridge::vocabularyWords (kestro::Vocabulary::rock));

    // Going back to a built-in takes the own words away.
    main().arrangeView().onStyleChosen (0);
    EXPECT_EQ (choice(), "electronic");
    EXPECT_FALSE (KesSectionWords::isActive());
    // A borrowed key the program does not know (written by another version) is shown as Electronic.
    {
        // The block ends the test's own connection before the window reads the library again.
        KesDatabase db;
        ASSERT_TRUE (db.open (KesDatabase::libraryFile (data())));
        // Written straight into the table, since createGenre takes the borrowed vocabulary as an
        // index and has no way to say "jazz".
        ASSERT_TRUE (db.execute ("UPDATE custom_genres SET borrowed = 'jazz' WHERE id = 1"));
    }
    // The row was changed without the window's knowledge. Opening the editor makes it read the
    // genres again, which is why borrowed goes from 1 to 0.
    main().arrangeView().onStyleChosen (5); // "Genre Editor" after the one own genre
    EXPECT_TRUE (log.lines().contains ("Genres | unknown borrowed value | genre:1 | \"jazz\" | shown as Electronic"));
    EXPECT_EQ (editor.entryAt (0)->borrowed, 0);
}

TEST_F (GenreWorkflow, AGenreTheStoreRefusesShowsItsReasonAndChangesNothing)
{
    open();
    struct Case
    {
        const char* what;
        juce::String name;
        juce::StringArray words;
        juce::String reason;
    };
    // The name made of two blanks counts as no name at all, so whitespace does not get past the
    // check.
    const std::vector<Case> cases{
        { "a word twice", "Twice", { "Drop", "Drop" }, "\"Drop\" is used twice. Each place needs its own word, or the two cannot be told apart later." },
        { "no name", "  ", { "Drop" }, "A genre needs a name." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // All cases share one window, so the box of the previous case has to go before this one is
        // counted.
        boxes->shown.clear();
        createGenre (c.name, 0, c.words);
        ASSERT_EQ (boxes->shown.size(), 1u);
        EXPECT_EQ (boxes->shown[0].title, "That genre was not saved");
        EXPECT_EQ (boxes->shown[0].text, c.reason);
        // Four built-ins and the editor: no entry was added.
        EXPECT_EQ (menu().getItems().size(), 5);
        EXPECT_EQ (choice(), "electronic");
    }
}

TEST_F (GenreWorkflow, WithoutALibraryThereAreNoOwnGenresAndAStoredOneFallsBack)
{
    const auto library = KesDatabase::libraryFile (data());
    // No window has opened this data folder yet, so the directory must be made before the text can
    // be put in the library's place. That has to happen before open(), which then finds a file
    // that is no database.
    ASSERT_TRUE (library.getParentDirectory().createDirectory());
    ASSERT_TRUE (library.replaceWithText ("not a database\n"));
    KesSettings (data()).setVocabulary ("genre:3");
    open();
    EXPECT_EQ (menu().getItems().size(), 5);
    EXPECT_EQ (menu().getSelectedIndex(), 0);
    EXPECT_EQ (choice(), "electronic");
    // The fallback is written back to the settings, so "genre:3" is gone from there too.
    EXPECT_EQ (storedChoice(), "electronic");
    EXPECT_FALSE (KesSectionWords::isActive());

    // The editor's requests are heard but change nothing.
    createGenre ("Drum and Bass", 0, { "Warmup" });
    main().genreWindow().onSave (0, "Drum and Bass", 0, { "Warmup" });
    main().genreWindow().onRemove (0);
    // This line records the request, not its success: it is logged although the menu keeps its
    // five entries. No box appears either, unlike a refusal by the store.
    EXPECT_TRUE (log.lines().contains ("User | genre created | Drum and Bass"));
    EXPECT_TRUE (boxes->shown.empty());
    EXPECT_EQ (menu().getItems().size(), 5);
    EXPECT_EQ (choice(), "electronic");
}

TEST_F (GenreWorkflow, TheTemplateManagerOpensTheEditorAndListsANewGenre)
{
    open();
    main().onManageTemplates();
    auto& manager = main().templateWindow();
    ASSERT_TRUE (manager.isShown());
    manager.onOpenGenreEditor();
    EXPECT_TRUE (log.lines().contains ("User | genre editor from template window"));
    auto& editor = main().genreWindow();
    EXPECT_TRUE (editor.isShown());
    // JUCE paints children in index order, so the higher index is the one in front.
    EXPECT_GT (main().getIndexOfChildComponent (&editor), main().getIndexOfChildComponent (&manager)) << "the editor lies over the manager";

    // Checked before the creation, so that finding the name afterwards can only come from a
    // refresh of the open manager.
    EXPECT_FALSE (manager.getGenreField().getItems().contains ("Drum and Bass"));
    createGenre ("Drum and Bass", 0, { "Warmup" });
    EXPECT_TRUE (manager.getGenreField().getItems().contains ("Drum and Bass")) << "the shown manager is refreshed";
}

TEST_F (GenreWorkflow, SavingAGenreRewritesItAndTheMenu)
{
    open();
    createGenre ("Garage", 0, { "Warmup" });
    main().genreWindow().onSave (0, "UK Garage", 2, { "Lead in", "Swing" });
    EXPECT_TRUE (log.lines().contains ("User | genre saved | UK Garage"));
    EXPECT_EQ (menu().getItems()[4], "UK Garage");
    EXPECT_EQ (menu().getSelectedIndex(), 4);
    // Renaming keeps the row's id, so a stored "genre:1" still finds the genre under its new name.
    EXPECT_EQ (choice(), "genre:1");
    // The save also moved the borrowed vocabulary from 0 to 2, so the own words now lie over the
    // Hip-Hop words.
    EXPECT_EQ (KesSectionWords::display (firstCoreWord (kestro::Vocabulary::hiphop).toStdString()), "Lead in");
    EXPECT_EQ (main().genreWindow().rowName (0), "UK Garage");

    // A refused save keeps the editor's list as it was.
    main().genreWindow().onSave (0, "", 2, { "Swing" });
    ASSERT_EQ (boxes->shown.size(), 1u);
    EXPECT_EQ (boxes->shown[0].title, "That genre was not saved");
    EXPECT_EQ (main().genreWindow().rowName (0), "UK Garage");
    // Indices outside the own genres do nothing.
    main().genreWindow().onSave (1, "Other", 0, { "Swing" });
    main().genreWindow().onRemove (1);
    // With one own genre only index 0 exists. The count is still the 1 from the refused save, so
    // index 1 led to neither a question nor a warning.
    EXPECT_EQ (boxes->shown.size(), 1u);
}

TEST_F (GenreWorkflow, DeletingAsksFirstAndTellsWhatGoesWithTheGenre)
{
    struct Case
    {
        const char* what;
        bool inUse;
        // How many templates are filed under the genre. With 0 the question leaves out the
        // sentence about templates, and with 1 it switches to the singular.
        int templates;
        int reply;
        juce::String text;
        juce::String choiceAfter;
        int menuIndexAfter;
    };
    const std::vector<Case> cases{
        { "in use, two templates, deleted", true, 2, 1,
          "Delete \"Drum and Bass\"? This cannot be undone.\n\nIt is the one in use, so the section names fall back to Pop."
          "\n\n2 templates lose their genre and move to \"Other\". The templates themselves stay.",
          "pop", 1 },
        { "not in use, one template, deleted", false, 1, 1,
          "Delete \"Drum and Bass\"? This cannot be undone.\n\n1 template loses its genre and moves to \"Other\". The templates themselves stay.",
          "hiphop", 2 },
        { "in use, cancelled", true, 0, 0,
          "Delete \"Drum and Bass\"? This cannot be undone.\n\nIt is the one in use, so the section names fall back to Pop.",
          "genre:1", 4 },
    };
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        const auto& c = cases[n];
        SCOPED_TRACE (c.what);
        // A folder per case gives each one an empty library, so the genre is "genre:1" again and
        // no template of an earlier case is counted.
        useDataFolder ("delete-" + juce::String (static_cast<int> (n)));
        open();
        createGenre ("Drum and Bass", 1, { "Warmup" });
        // Creating a genre also selects it, so the case "not in use" has to move away, here to
        // Hip-Hop. That pick must then survive the deletion.
        if (! c.inUse)
            main().arrangeView().onStyleChosen (2);
        {
            KesDatabase db;
            ASSERT_TRUE (db.open (KesDatabase::libraryFile (data())));
            KesTemplateStore store (db);
            kestro::proposal::Template t;
            t.bpm = 174.0;
            t.barsTotal = 16;
            t.sections = { { "intro", 16, 30.0, kestro::proposal::SectionShape::Flat, false } };
            for (int i = 0; i < c.templates; ++i)
                ASSERT_GT (store.add ("Filed " + juce::String (i), t, "", "", false, "genre:1"), 0);
            // A template of another genre that the question must not count: in the first case
            // three are stored and the text says 2.
            ASSERT_GT (store.add ("Elsewhere", t, "", "", false, "pop"), 0);
        }
        // Set after open(), which makes a new recorder, and before onRemove, which gets its answer
        // within the call.
        boxes->reply = c.reply;
        main().genreWindow().onRemove (0);
        EXPECT_TRUE (log.lines().contains ("User | genre delete | 0"));
        ASSERT_EQ (boxes->shown.size(), 1u);
        const auto& box = boxes->shown[0];
        EXPECT_EQ (box.title, "Delete genre");
        EXPECT_EQ (box.text, c.text);
        const std::vector<std::pair<juce::String, int>> buttons{ { "Delete", 1 }, { "Cancel", 0 } };
        EXPECT_EQ (box.buttons, buttons);

        const bool deleted = c.reply == 1;
        // Deleting the genre in use falls back to what it borrowed: index 1 gives "pop" and menu
        // entry 1. The window can still know this because the genre exists when it is asked to go.
        EXPECT_EQ (choice(), c.choiceAfter);
        EXPECT_EQ (storedChoice(), c.choiceAfter);
        EXPECT_EQ (menu().getSelectedIndex(), c.menuIndexAfter);
        EXPECT_EQ (menu().getItems().size(), deleted ? 5 : 6);
        EXPECT_EQ (main().genreWindow().ownCount(), deleted ? 0 : 1);
        // Own words stay in force only in the cancelled case, where the genre is both present and
        // in use.
        EXPECT_EQ (KesSectionWords::isActive(), ! deleted && c.inUse);
    }
}

TEST_F (GenreWorkflow, AChoiceSurvivesARestartAndAVanishedGenreFallsBackToPlainWords)
{
    struct Case
    {
        const char* what;
        bool ownGenre;
        bool removedBetweenRuns;
        juce::String afterRestart;
        int menuIndex;
    };
    const std::vector<Case> cases{
        { "built-in rock", false, false, "rock", 3 },
        { "own genre", true, false, "genre:1", 4 },
        // Nothing tells what the vanished genre borrowed: the vocabulary in force at start stays.
        { "own genre removed while closed", true, true, "electronic", 0 },
    };
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        const auto& c = cases[n];
        SCOPED_TRACE (c.what);
        useDataFolder ("restart-" + juce::String (static_cast<int> (n)));
        open();
        if (c.ownGenre)
            createGenre ("Boom Bap", 2, { "Cypher" });
        else
            main().arrangeView().onStyleChosen (3);
        window.reset();
        // The active words are static and outlive the window, so they are cleared by hand to stand
        // for a new process. Without this, isActive() could be true at the end merely because the
        // first window had set it.
        KesSectionWords::setActive ({}, kestro::Vocabulary::electronic);

        if (c.removedBetweenRuns)
        {
            KesDatabase db;
            ASSERT_TRUE (db.open (KesDatabase::libraryFile (data())));
            // Removed through the store while no window is open, so nothing adjusts the settings
            // and they still name "genre:1" at the next start.
            KesCustomGenres store (db);
            ASSERT_TRUE (store.remove (1));
        }
        open();
        EXPECT_EQ (choice(), c.afterRestart);
        EXPECT_EQ (storedChoice(), c.afterRestart);
        EXPECT_EQ (menu().getSelectedIndex(), c.menuIndex);
        EXPECT_EQ (KesSectionWords::isActive(), c.ownGenre && ! c.removedBetweenRuns);
    }
}

TEST_F (GenreWorkflow, WithASongAPickMeasuresAgainOnlyWhenTheChoiceChanges)
{
    open (true);
    const int first = analyses();
    ASSERT_EQ (first, 1);

    main().arrangeView().onStyleChosen (1);
    // True without any pumping, so the callback itself starts the job.
    EXPECT_TRUE (window->isLoading());
    EXPECT_TRUE (main().busyOverlay().isVisible());
    EXPECT_EQ (main().busyOverlay().getMessage(), "Measuring again");
    waitForAnalysis (first);
    EXPECT_FALSE (main().busyOverlay().isVisible());
    EXPECT_EQ (analyses(), first + 1);

    // The current entry picked again does nothing.
    main().arrangeView().onStyleChosen (1);
    EXPECT_FALSE (window->isLoading());
    // Gives a job that was started by mistake time to show up in the log before the count is
    // compared.
    kestro::test::pumpMessages (100);
    EXPECT_EQ (analyses(), first + 1);

    // Saving the genre in use with another borrowed vocabulary measures again; one not in use does not.
    createGenre ("Quiet", 0, { "Warmup" });
    // A new genre becomes the choice at once, so creating one measures too. Starting from first =
    // 1, the pick of Pop makes 2, "Quiet" 3, "Loud" 4 and the save of "Loud" 5, which is the first
    // + 4 expected at the end.
    waitForAnalysis (first + 1);
    createGenre ("Loud", 0, { "Warmup" });
    waitForAnalysis (first + 2);
    main().genreWindow().onSave (0, "Quiet", 3, { "Warmup" });
    // "Loud" was created last and is in use, so own genre 0 can change its vocabulary without a
    // new measurement.
    EXPECT_FALSE (window->isLoading()) << "not the genre in use";
    main().genreWindow().onSave (1, "Loud", 3, { "Warmup" });
    EXPECT_TRUE (window->isLoading());
    EXPECT_FALSE (main().busyOverlay().isVisible()) << "a save measures without the busy box";
    waitForAnalysis (first + 3);
    kestro::test::pumpMessages (100);
    EXPECT_EQ (analyses(), first + 4);
    EXPECT_EQ (choice(), "genre:2");
}

TEST_F (GenreWorkflow, AReopenedFolderTakesTheGenreOfItsSession)
{
    struct Case
    {
        const char* what;
        bool removedBetweenRuns;
        juce::String choiceAfter;
        int menuIndexAfter;
    };
    const std::vector<Case> cases{
        { "the genre is still there", false, "genre:1", 4 },
        { "the genre was removed meanwhile", true, "electronic", 0 },
    };
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        const auto& c = cases[n];
        SCOPED_TRACE (c.what);
        useDataFolder ("session-" + juce::String (static_cast<int> (n)));
        open (true);
        createGenre ("Boom Bap", 2, { "Cypher" });
        // The count is read before any message is pumped, so the result of the genre just created
        // is not in it yet and the wait covers exactly that one.
        waitForAnalysis (analyses());
        window.reset(); // stores the folder's session with the genre in it

        // Only the session still names the genre.
        KesSettings (data()).setVocabulary ("electronic");
        // Clears the static words the closed window left behind, so the expectation on isActive()
        // below depends on the reopened window alone.
        KesSectionWords::setActive ({}, kestro::Vocabulary::electronic);
        if (c.removedBetweenRuns)
        {
            KesDatabase db;
            ASSERT_TRUE (db.open (KesDatabase::libraryFile (data())));
            KesCustomGenres store (db);
            ASSERT_TRUE (store.remove (1));
        }
        // Taken between the two windows: the log still holds the loads of the first one, and the
        // wait must see one beyond them.
        const int before = analyses();
        // Opened without a start input, so the song can only come from the stored session.
        open();
        ASSERT_TRUE (window->isLoading()) << "the last folder is reopened";
        waitForAnalysis (before);
        EXPECT_EQ (choice(), c.choiceAfter);
        EXPECT_EQ (menu().getSelectedIndex(), c.menuIndexAfter);
        EXPECT_EQ (KesSectionWords::isActive(), ! c.removedBetweenRuns);
        EXPECT_EQ (storedChoice(), "electronic") << "the session's choice is not written to the settings";
    }
}
