/*
 * Runs the genre editor without the application around it. The tests hand in entries and word
 * lists, act on rows, chips and buttons, and read the outcome from the window's state and its
 * callbacks. The window does not store anything itself: a save or removal is only reported, and
 * the owner answers with a new set of entries. The last test plays that owner with a real database
 * and reopens the file to see what was kept.
 */
#include "ui/overlays/KesGenreWindow.h"
#include "storage/KesCustomGenres.h"
#include "storage/KesDatabase.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "ui/foundation/KesCoreBridge.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;
using kestro::test::TestWindow;
using Entry = KesGenreWindow::Entry;

std::vector<Entry> builtInEntries()
{
    std::vector<Entry> entries;
    const auto names = KesCoreBridge::vocabularyNames();
    // The third value is the borrowed vocabulary, so a built-in genre borrows from itself and its
    // own index is used.
    for (int i = 0; i < 4; ++i)
        entries.push_back ({ names[i], true, i, KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)) });
    return entries;
}

// Plays the main window's part: the borrowed places follow the borrowed genre.
void wire (KesGenreWindow& w)
{
    w.onBorrowChanged = [&w] (int i)
    { w.setBorrowedPlaces (KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i))); };
    w.setBorrowChoices (KesCoreBridge::vocabularyNames());
    // Borrowed places are otherwise set only from the callback, so the starting choice at index 0
    // has to be filled in by hand.
    w.setBorrowedPlaces (KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (0)));
    w.setWordChoices (KesCoreBridge::allVocabularyWords());
}

TEST (KesGenreWindow, SaveIsBlockedWithTheReason)
{
    KesGenreWindow w;
    w.setSize (1000, 700);
    wire (w);
    EXPECT_EQ (w.blockingReason(), "Choose a genre on the left, or press + for a new one.");
    auto entries = builtInEntries();
    // Own genres go in front of the built-in ones, which makes "Mine" row 0 and "Electronic" row
    // 1.
    entries.insert (entries.begin(), { "Mine", false, 1, { "Verse", "Chorus" } });
    w.setEntries (entries);
    // The last case below spells out nine places, so a different vocabulary size should stop the
    // test here rather than fail there with a confusing text.
    ASSERT_EQ (KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (0)).size(), 9);

    struct Case
    {
        const char* name;
        // The cases share one window and run in order. The ten words, for instance, go into the
        // draft that the case before them opened, so rows cannot be moved freely.
        std::function<void()> setUp;
        juce::String reason;
    };
    juce::StringArray ten;
    for (int i = 0; i < 10; ++i)
        ten.add ("Word " + juce::String (i));
    const Case cases[] = {
        { "own genre", [&]
          { w.selectRow (0); },
          "" },
        { "built in", [&]
          { w.selectRow (1); },
          "Built in, so it stays as measured. Duplicate gives you a copy you can change." },
        { "no name", [&]
          { w.selectRow (0); w.setGenreName ("   "); },
          "A genre needs a name." },
        { "draft without words", [&]
          { w.getNewButton().triggerClick(); pumpMessages (5); },
          "A genre needs at least one section name." },
        { "ten words on nine places", [&]
          { w.setSectionWords (ten); },
          "Electronic has 9 places to borrow, and you gave 10 names." },
    };
    for (const auto& c : cases)
    {
        c.setUp();
        EXPECT_EQ (w.blockingReason(), c.reason) << c.name;
        // The button and the reason must agree: saving is possible exactly when there is no reason
        // against it.
        EXPECT_EQ (w.getSaveButton().isEnabled(), c.reason.isEmpty()) << c.name;
    }
}

TEST (KesGenreWindow, DraftWordsPlacesAndEvents)
{
    juce::Component host;
    host.setSize (1000, 700);
    KesGenreWindow w;
    w.setBounds (host.getLocalBounds());
    // Added hidden, since it is show() that has to bring the window up.
    host.addChildComponent (w);
    wire (w);
    std::vector<juce::String> events;
    // Each callback leaves one line of text, so a single comparison covers which event came, with
    // which values and in what order.
    w.onSaveNew = [&] (const juce::String& name, int borrowed, const juce::StringArray& words)
    { events.push_back ("new " + name + " " + juce::String (borrowed) + " " + words.joinIntoString (",")); };
    w.onSave = [&] (int own, const juce::String& name, int borrowed, const juce::StringArray& words)
    { events.push_back ("save " + juce::String (own) + " " + name + " " + juce::String (borrowed) + " " + words.joinIntoString (",")); };
    w.onRemove = [&] (int own)
    { events.push_back ("remove " + juce::String (own)); };
    int closes = 0;
    w.onClose = [&]
    { ++closes; };
    auto entries = builtInEntries();
    entries.insert (entries.begin(), { "Mine", false, 1, { "Verse", "Chorus" } });
    w.setEntries (entries);
    TestWindow test (host);
    w.show (false);

    auto click = [&] (juce::Component& c)
    { test.click (c, c.getLocalBounds().getCentre()); };
    click (w.getNewButton());
    EXPECT_TRUE (w.hasDraft());
    EXPECT_EQ (w.getSelectedRow(), 1) << "the draft sits after the own genres";
    EXPECT_EQ (w.genreName(), "New genre");
    EXPECT_EQ (w.rowName (2), "Electronic");
    // One own genre, the draft and four built-in ones make six rows, which is why "Electronic" has
    // moved to row 2.
    EXPECT_EQ (w.rowCount(), 6);

    for (const char* word : { "Intro", "Drop", "Outro" })
    {
        // The bounds are asked for before each click, as choosing a word may change the layout. An
        // empty rectangle would send the click to a point that belongs to no chip.
        const auto chip = w.chipBounds (word);
        ASSERT_FALSE (chip.isEmpty()) << word;
        test.click (w, chip.getCentre());
    }
    EXPECT_EQ (w.sectionWords(), juce::StringArray ({ "Intro", "Drop", "Outro" }));
    test.click (w, w.chipBounds ("Intro").getCentre());
    // Places count from 1 and 0 means not used. Taking out "Intro" moves "Drop" from 2 to 1 and
    // "Outro" from 3 to 2.
    EXPECT_EQ (w.placeOfWord ("Drop"), 1) << "the later words move up a place";
    EXPECT_EQ (w.placeOfWord ("Outro"), 2);
    EXPECT_EQ (w.placeOfWord ("Intro"), 0);

    auto& field = w.getWordField();
    field.grabKeyboardFocus();
    field.setText ("  Drop ", true);
    test.key (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor reports Return through a message, so the word list is only read after pumping.
    pumpMessages (20);
    EXPECT_EQ (w.sectionWords(), juce::StringArray ({ "Drop", "Outro" })) << "a word that is already a chip is added once";
    field.setText ("Rollout", true);
    test.key (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (20);
    EXPECT_EQ (w.sectionWords(), juce::StringArray ({ "Drop", "Outro", "Rollout" }));
    // A word that was not on offer becomes a choice of its own as well as a section of this genre.
    EXPECT_TRUE (w.wordChoices().contains ("Rollout"));
    EXPECT_TRUE (field.isEmpty());

    w.getNameField().setText ("  Dub  ", true);
    click (w.getSaveButton());
    // Exactly one event so far: adding and removing words reports nothing until Save is pressed.
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0], "new Dub 0 Drop,Outro,Rollout");

    // Saving only wrote down an event here and no new entries were handed in, so the draft is
    // still present and can be dropped.
    click (w.getRemoveButton());
    EXPECT_FALSE (w.hasDraft()) << "removing the draft drops it";
    EXPECT_EQ (w.getSelectedRow(), 0);
    EXPECT_EQ (w.sectionWords(), juce::StringArray ({ "Verse", "Chorus" }));
    test.click (w, w.chipBounds ("Chorus").getCentre());
    click (w.getSaveButton());
    // The first number is the position among the own genres, the second the borrowed vocabulary.
    EXPECT_EQ (events.back(), "save 0 Mine 1 Verse");
    click (w.getRevertButton());
    // Revert goes back to the entry that was handed in. The save above did not replace that entry,
    // so "Chorus" returns.
    EXPECT_EQ (w.sectionWords(), juce::StringArray ({ "Verse", "Chorus" }));
    click (w.getRemoveButton());
    EXPECT_EQ (events.back(), "remove 0");

    // With the draft gone, row 2 is "Pop": "Mine" is 0 and "Electronic" is 1.
    test.click (w, w.rowBounds (2).getCentre());
    EXPECT_EQ (w.getSelectedRow(), 2);
    EXPECT_TRUE (w.entryAt (2)->builtIn);
    EXPECT_TRUE (w.getNameField().isReadOnly());
    EXPECT_FALSE (w.getBorrowField().isEnabled());
    const auto words = w.sectionWords();
    test.click (w, w.chipBounds ("Verse").getCentre());
    EXPECT_EQ (w.sectionWords(), words) << "a built-in genre keeps its words";
    click (w.getDuplicateButton());
    EXPECT_EQ (w.genreName(), "Pop copy");
    // The copy borrows from "Pop" at index 1 and takes over its words, but unlike the original it
    // can be edited.
    EXPECT_EQ (w.getBorrowField().getSelectedIndex(), 1);
    EXPECT_EQ (w.sectionWords(), words);

    EXPECT_TRUE (w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    // The close callback comes at once, while the window may take some time to disappear.
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! w.isVisible(); },
                            2000));
    w.show (true);
    // Waits for full opacity so that the next press meets a window that is completely open.
    EXPECT_TRUE (pumpUntil ([&]
                            { return w.getOpacity() >= 1.0f; },
                            2000));
    test.click (w, { 3, 3 });
    EXPECT_EQ (closes, 2) << "a press outside the panel";
}

TEST (KesGenreWindow, NewEntriesKeepTheGenreByName)
{
    KesGenreWindow w;
    w.setSize (1000, 700);
    std::vector<int> borrowed;
    w.onBorrowChanged = [&] (int i)
    { borrowed.push_back (i); };
    auto entries = builtInEntries();
    entries.insert (entries.begin(), { "B", false, 3, { "Verse" } });
    // Inserted in front as well, so "A" is row 0 and "B" is row 1.
    entries.insert (entries.begin(), { "A", false, 2, { "Hook" } });
    w.setEntries (entries);
    w.selectRow (1);
    EXPECT_EQ (borrowed.back(), 3) << "loading a selection tells its borrowed genre";
    // This pushes "B" from row 1 to row 2. Keeping the row number would silently switch the editor
    // to "A".
    entries.insert (entries.begin(), { "0 new", false, 0, { "Drop" } });
    w.setEntries (entries);
    EXPECT_EQ (w.getSelectedRow(), 2) << "the same genre, found by its name";
    EXPECT_EQ (w.genreName(), "B");
    // Removes all three own genres, including the selected one, and leaves just the built-in rows.
    entries.erase (entries.begin(), entries.begin() + 3);
    w.setEntries (entries);
    EXPECT_EQ (w.getSelectedRow(), 0) << "gone: the first row";
    w.setEntries ({});
    // With no rows the selection is -1, the name is empty, and entryAt gives null instead of an
    // entry.
    EXPECT_EQ (w.getSelectedRow(), -1);
    EXPECT_TRUE (w.genreName().isEmpty());
    EXPECT_EQ (w.entryAt (0), nullptr);
}

TEST (KesGenreWindow, SavedGenresAreInTheStoreAfterAReopen)
{
    const kestro::test::TempFolder temp;
    const auto file = KesDatabase::libraryFile (temp.folder());
    {
        // The inner block closes the database before it is opened again below. Inside it the order
        // matters too: the window is declared after the store and the database, so it goes first,
        // while the things its callbacks use still exist.
        KesDatabase db;
        ASSERT_TRUE (db.open (file)) << db.getLastError();
        KesCustomGenres store (db);
        KesGenreWindow w;
        w.setSize (1000, 700);
        wire (w);
        juce::StringArray errors;
        auto refill = [&]
        {
            std::vector<Entry> entries;
            // Stored genres are added in the order of store.all() and before the built-in ones.
            // The save callback relies on this when it uses its own-genre index on that same list.
            for (const auto& g : store.all())
            {
                juce::StringArray words;
                for (const auto& word : g.words)
                    words.add (word.word);
                entries.push_back ({ g.name, false, static_cast<int> (KesCustomGenres::vocabularyOf (g.borrowed)), words });
            }
            for (const auto& e : builtInEntries())
                entries.push_back (e);
            w.setEntries (entries);
        };
        w.onSaveNew = [&] (const juce::String& name, int borrowed, const juce::StringArray& words)
        {
            juce::String error;
            // A row number of 0 or less means that nothing was added, and the reason is then in
            // the error text.
            if (store.add (name, KesCoreBridge::vocabularyKey (KesCoreBridge::vocabularyAt (borrowed)), words, error) <= 0)
                errors.add (error);
            // The new entries contain the name just saved, so the window finds it again and the
            // draft gives way to the stored genre.
            refill();
        };
        w.onSave = [&] (int own, const juce::String& name, int borrowed, const juce::StringArray& words)
        {
            juce::String error;
            // Turns the position in the window into the row in the database. The list is read
            // again here, so the index refers to what is stored at this moment.
            if (! store.update (store.all()[static_cast<std::size_t> (own)].row, name, KesCoreBridge::vocabularyKey (KesCoreBridge::vocabularyAt (borrowed)), words, error))
                errors.add (error);
            refill();
        };
        refill();
        w.getNewButton().triggerClick();
        // triggerClick only posts the click. Without pumping, the name and words would be set
        // before the draft exists.
        pumpMessages (5);
        w.setGenreName ("Dub");
        w.setSectionWords ({ "Intro", "Drop" });
        w.getSaveButton().triggerClick();
        pumpMessages (5);
        EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("; ");
        EXPECT_EQ (w.genreName(), "Dub") << "the stored genre stays selected";
        EXPECT_FALSE (w.hasDraft());
        // The genre is now a stored one, so this second save takes the update path instead of
        // adding another.
        w.setSectionWords ({ "Intro", "Drop", "Outro" });
        w.getSaveButton().triggerClick();
        pumpMessages (5);
        EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("; ");
    }
    KesDatabase db;
    ASSERT_TRUE (db.open (file));
    const auto genres = KesCustomGenres (db).all();
    // One genre and not two shows that the second save changed the existing row.
    ASSERT_EQ (genres.size(), 1u);
    EXPECT_EQ (genres[0].name, "Dub");
    EXPECT_EQ (genres[0].borrowed, "electronic");
    ASSERT_EQ (genres[0].words.size(), 3u);
    // The third word came only with the update, so finding it last proves that the change and the
    // word order reached the file.
    EXPECT_EQ (genres[0].words[2].word, "Outro");
}
} // namespace
