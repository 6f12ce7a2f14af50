/*
 * Tests the template window from its list model up to the database. The row helpers group own and
 * built-in templates by genre and flatten the groups into list rows; the window selects from these
 * rows and edits the sections of own templates by split, merge, rename and boundary drag. Every
 * finished edit is reported through one callback, undo included, and storing it is left to that
 * callback. Built-in templates can be selected but not changed. Most bar numbers count from 1 and
 * snap to a grid of four bars, while section indices count from 0.
 */
#include "ui/overlays/KesTemplateWindow.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;
using kestro::test::TestWindow;
using Item = KesTemplateRows::Item;
using Section = KesTemplateRows::Section;

// Builds a section with shape 0, marked as measured, and the lower-case word as its core word. The
// display word and the core word are separate fields: tests that change one of them must leave the
// other alone to prove which one is compared.
Section sec (const char* word, int bars, double energy = 50.0)
{
    return { word, bars, energy, 0, true, juce::String (word).toLowerCase() };
}

// The key is just the lower-case genre label, so "Hip-Hop" becomes "hip-hop" here and not the
// "hiphop" used as a genre choice further down.
Item item (const char* id, const char* name, bool builtIn, const char* genre, std::vector<Section> sections)
{
    Item i;
    i.id = id;
    i.name = name;
    i.builtIn = builtIn;
    i.genreLabel = genre;
    i.genreKey = juce::String (genre).toLowerCase();
    i.sections = std::move (sections);
    // Counts the bars from i.sections, not from the parameter, which has already been moved from
    // at this point.
    i.totalBars = KesTemplateRows::totalBars (i.sections);
    return i;
}

// The order matters: tests refer to these by index, "techno" has to be first for the fallback
// selection, and the genres appear in the order in which the groups are expected.
std::vector<Item> builtIns()
{
    return { item ("techno", "Techno", true, "Electronic", { sec ("Intro", 16), sec ("Drop", 32), sec ("Outro", 16) }),
             item ("house", "House", true, "Electronic", { sec ("Intro", 16), sec ("Drop", 48) }),
             item ("ballad", "Ballad", true, "Pop", { sec ("Verse", 16), sec ("Chorus", 16) }),
             item ("boombap", "Boom Bap", true, "Hip-Hop", { sec ("Verse", 32) }) };
}

// "Mine" shares its genre with a built-in template, which gives a mixed group. "Loose" has a label
// of blanks, which counts as no genre and ends up in the group shown as "Other".
std::vector<Item> owns()
{
    return { item ("user:1", "Mine", false, "Pop", { sec ("Intro", 16), sec ("Verse", 32), sec ("Outro", 16) }),
             item ("user:2", "Loose", false, "  ", { sec ("Intro", 8) }) };
}

TEST (KesTemplateRows, GroupsHeadersAndFlatRows)
{
    const auto own = owns();
    const auto built = builtIns();
    // The groups follow the built-in genres in order of first appearance; genres found only among
    // own templates come after them. That is why Electronic leads although the first own item is
    // Pop.
    const auto groups = KesTemplateRows::groups (own, built);
    ASSERT_EQ (groups.size(), 4u);
    // The numbers are indices into the own list and the built-in list, which are counted
    // separately. Pop holds own item 0 and built-in item 2, and its header counts both, hence 2.
    const struct
    {
        const char* key;
        const char* header;
        std::vector<int> own, builtIn;
    } expected[] = {
        { "genre:Electronic", "Electronic  \xc2\xb7  2", {}, { 0, 1 } },
        { "genre:Pop", "Pop  \xc2\xb7  2", { 0 }, { 2 } },
        { "genre:Hip-Hop", "Hip-Hop  \xc2\xb7  1", {}, { 3 } },
        { "genre:", "Other  \xc2\xb7  1", { 1 }, {} },
    };
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        EXPECT_EQ (groups[i].key, expected[i].key);
        // The expected header holds bytes beyond ASCII, so it has to go through fromUTF8;
        // juce::String takes a bare char pointer as ASCII.
        EXPECT_EQ (KesTemplateRows::headerText (groups[i]), juce::String::fromUTF8 (expected[i].header));
        EXPECT_EQ (groups[i].own, expected[i].own) << expected[i].key;
        EXPECT_EQ (groups[i].builtIn, expected[i].builtIn) << expected[i].key;
    }
    // The second argument lists the closed groups. Of six items the two in Electronic drop out,
    // which leaves four headers plus two rows for Pop and one each for Hip-Hop and Other, eight in
    // all. A row's item index means nothing without its own flag: rows 2 and 3 point to own item 0
    // and built-in item 2.
    const auto rows = KesTemplateRows::flatRows (groups, { "genre:Electronic" });
    ASSERT_EQ (rows.size(), 4u + 2u + 1u + 1u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_TRUE (rows[1].header) << "a closed group shows its header only";
    EXPECT_TRUE (rows[2].own) << "own items come first inside a group";
    EXPECT_EQ (rows[2].item, 0);
    EXPECT_FALSE (rows[3].own);
    EXPECT_EQ (rows[3].item, 2);
}

// An undo step is recorded when the number of sections, the bars or either word differs. Energy
// and shape alone are not an edit, so they must not fill the undo memory.
TEST (KesTemplateEdits, RememberCountsBarsAndWordsOnly)
{
    const std::vector<Section> base{ sec ("Intro", 16), sec ("Drop", 32) };
    auto energy = base;
    energy[0].energy = 90.0;
    energy[1].shape = 2;
    auto bars = base;
    bars[0].bars = 12;
    auto word = base;
    word[1].word = "Break";
    auto core = base;
    core[1].coreWord = "break";
    auto longer = base;
    longer.push_back (sec ("Outro", 8));
    const struct
    {
        const char* name;
        std::vector<Section> after;
        bool change;
    } cases[] = { { "same", base, false }, { "energy and shape", energy, false }, { "bars", bars, true }, { "display word", word, true }, { "core word", core, true }, { "one more section", longer, true } };
    for (const auto& c : cases)
    {
        // A fresh object for each case, so that the step count shows what this one call recorded.
        KesTemplateEdits edits;
        EXPECT_EQ (edits.remember (base, c.after), c.change) << c.name;
        EXPECT_EQ (edits.steps.size(), c.change ? 1u : 0u) << c.name;
    }
}

// The window gets its size before the items, so the layout has real bounds to work with from the
// start.
struct Fixture
{
    Fixture()
    {
        window.setSize (1000, 700);
        window.setItems (owns(), builtIns());
    }
    KesTemplateWindow window;
};

// Walks one window through a series of item lists. Each call builds on the selection the previous
// one left, so the order of the steps is part of the test.
TEST (KesTemplateWindow, SelectionFallsBackAndGroupsOpenForIt)
{
    KesTemplateWindow window;
    window.setSize (1000, 700);
    window.setItems ({}, {});
    EXPECT_EQ (window.selectedItem(), nullptr);
    int applied = 0;
    window.onApply = [&] (const juce::String&)
    { ++applied; };
    window.button ("Apply").triggerClick();
    EXPECT_EQ (applied, 0) << "no selection: inert";

    window.setItems ({}, builtIns());
    EXPECT_EQ (window.getSelectedId(), "techno") << "the first built-in without own items";
    window.setItems (owns(), builtIns());
    EXPECT_EQ (window.getSelectedId(), "techno") << "kept while still listed";
    // The built-in list is gone and "techno" with it, so the selection has to move to a listed
    // item. Own items are preferred to built-in ones.
    window.setItems (owns(), {});
    EXPECT_EQ (window.getSelectedId(), "user:1") << "the first own item";
    window.setItems (owns(), builtIns());
    window.setSelectedId ("gone", juce::dontSendNotification);
    EXPECT_EQ (window.getSelectedId(), "user:1");

    // Opening a genre closes the other groups, except those that hold an own template. Pop and the
    // genre-less group hold one each, so they stay open whichever genre is asked for; Hip-Hop and
    // Electronic depend on the call.
    window.setOpenGenre ("Pop");
    EXPECT_FALSE (window.isGroupOpen ("genre:Electronic"));
    EXPECT_FALSE (window.isGroupOpen ("genre:Hip-Hop"));
    EXPECT_TRUE (window.isGroupOpen ("genre:Pop"));
    EXPECT_TRUE (window.isGroupOpen ("genre:")) << "a group with an own template stays open";
    window.setOpenGenre ("Electronic");
    EXPECT_TRUE (window.isGroupOpen ("genre:Electronic"));
    EXPECT_TRUE (window.isGroupOpen ("genre:Pop")) << "holds an own template";
    EXPECT_FALSE (window.isGroupOpen ("genre:Hip-Hop"));
    window.setSelectedId ("boombap", juce::dontSendNotification);
    EXPECT_TRUE (window.isGroupOpen ("genre:Hip-Hop")) << "selecting inside a closed group opens it";
    EXPECT_EQ (window.groupKeys(), juce::StringArray ({ "genre:Electronic", "genre:Pop", "genre:Hip-Hop", "genre:" }));
    // With all groups open, row 0 is the Electronic header, rows 1 and 2 are its two templates,
    // and Pop's header follows as row 3. A key without a group gives -1.
    EXPECT_EQ (window.headerRowIndex ("genre:Pop"), 3);
    EXPECT_EQ (window.headerRowIndex ("genre:Rock"), -1);
    EXPECT_EQ (window.maxListScroll(), 0) << "a short list does not scroll";
    EXPECT_EQ (window.drawnRowCount(), window.rowCount());
}

TEST (KesTemplateWindow, NotificationsAndButtons)
{
    Fixture f;
    auto& w = f.window;
    std::vector<juce::String> events;
    w.onSelectionChanged = [&] (const juce::String& id)
    { events.push_back ("selected " + id); };
    w.onEditBegun = [&] (const juce::String& id)
    { events.push_back ("edit " + id); };
    for (const char* name : { "Apply", "Duplicate", "Rename", "Delete" })
    {
        const juce::String n = name;
        // The four callbacks have the same type, so one pointer can stand for whichever the name
        // selects. The name is captured by value because n ends with each turn of the loop, long
        // before a button is pressed.
        auto* target = n == "Apply" ? &w.onApply : n == "Duplicate" ? &w.onDuplicate
                                               : n == "Rename"      ? &w.onRename
                                                                    : &w.onDelete;
        *target = [&events, n] (const juce::String& id)
        { events.push_back (n + " " + id); };
    }
    // Starts as true so that the false below can only come from the callback.
    bool numbers = true;
    w.onNumbersShownChanged = [&] (bool on)
    { numbers = on; };
    w.setSelectedId ("techno", juce::dontSendNotification);
    EXPECT_FALSE (w.isEditing());
    EXPECT_FALSE (w.button ("Rename").isEnabled()) << "built-in";
    EXPECT_FALSE (w.button ("Delete").isEnabled());
    EXPECT_TRUE (w.button ("Duplicate").isEnabled());

    w.setSelectedId ("user:1", juce::sendNotification);
    w.setSelectedId ("user:1", juce::sendNotification);
    w.setSelectedId ("user:2", juce::sendNotification);
    w.setSelectedId ("house", juce::sendNotification);
    // Selecting the same id twice reports once. The edit report comes when the window goes from a
    // built-in to an own template: "techno" to "user:1" begins an edit, while "user:1" to "user:2"
    // stays in editing and reports the selection alone.
    EXPECT_EQ (events, (std::vector<juce::String>{ "selected user:1", "edit user:1", "selected user:2", "selected house" }));
    events.clear();
    w.setSelectedId ("user:1", juce::dontSendNotification);
    EXPECT_TRUE (w.isEditing());
    EXPECT_TRUE (w.button ("Rename").isEnabled());
    EXPECT_FALSE (w.button ("Undo").isEnabled());
    for (const char* name : { "Apply", "Duplicate", "Rename", "Delete" })
        w.button (name).triggerClick();
    // Lets queued clicks arrive before the events are compared; the order must match the order of
    // the clicks.
    pumpMessages (5);
    EXPECT_EQ (events, (std::vector<juce::String>{ "Apply user:1", "Duplicate user:1", "Rename user:1", "Delete user:1" }));
    std::vector<juce::String> genres;
    w.onGenreChanged = [&] (const juce::String& id, const juce::String& key)
    { genres.push_back (id + " " + key); };
    // Labels and keys are parallel lists and must stay the same length and order. The template is
    // matched by its key: "pop" is the second key, so index 1 is selected.
    w.setGenreChoices ({ "Electronic", "Pop", "Hip-Hop" }, { "electronic", "pop", "hiphop" });
    EXPECT_TRUE (w.getGenreField().isVisible());
    EXPECT_TRUE (w.getGenreField().isEnabled());
    EXPECT_EQ (w.getGenreField().getSelectedIndex(), 1) << "the own template's genre";
    EXPECT_GE (w.getGenreField().getWidth(), 110);
    EXPECT_EQ (w.getGenreField().getRight(), w.detailBounds().getRight() - 20);
    // Menu results count from 1, so 3 means the third choice. The callback gets its key, not the
    // label shown.
    w.getGenreField().applyMenuResult (3);
    EXPECT_EQ (genres, (std::vector<juce::String>{ "user:1 hiphop" }));
    w.setSelectedId ("techno", juce::dontSendNotification);
    EXPECT_FALSE (w.getGenreField().isEnabled()) << "built-in templates keep their genre";
    EXPECT_EQ (w.getGenreField().getSelectedIndex(), 0);
    w.setSelectedId ("user:1", juce::dontSendNotification);
    w.button ("Numbers").triggerClick();
    pumpMessages (5);
    EXPECT_FALSE (numbers);
    EXPECT_FALSE (w.areNumbersShown());
    EXPECT_FALSE (w.button ("Numbers").isSelected());
    w.setNumbersShown (true);
    EXPECT_TRUE (w.button ("Numbers").isSelected());
    EXPECT_FALSE (numbers) << "the setter fires nothing";
}

TEST (KesTemplateWindow, SplitMergeRenameAndUndo)
{
    // index is the section to split and counts from 0; bar is the place in the whole song and
    // counts from 1.
    struct Case
    {
        const char* name;
        std::vector<int> bars;
        int index, bar;
        std::vector<int> expected;
    };
    // A split lands on bars 1, 5, 9 and so on, and leaves at least four bars on both sides, so a
    // section needs eight. In a single 16-bar section bar 7 snaps to 9, eight bars in. In { 16, 16
    // } the second section covers bars 17 to 32; bar 40 is pulled back to 29, which gives 12 and
    // 4. In { 16, 32 } bar 26 snaps to 25, which gives 8 and 24.
    const Case splits[] = {
        { "16 split at 7 snaps to 9", { 16 }, 0, 7, { 8, 8 } },
        { "7 bars never split", { 7 }, 0, 4, { 7 } },
        { "8 bars split in the middle whatever the bar", { 8 }, 0, 1, { 4, 4 } },
        { "later section, clamped to its end less 4", { 16, 16 }, 1, 40, { 16, 12, 4 } },
        { "later section, snapped to the grid", { 16, 32 }, 1, 26, { 16, 8, 24 } },
        { "index out of range", { 16 }, 1, 5, { 16 } },
    };
    for (const auto& c : splits)
    {
        KesTemplateWindow w;
        w.setSize (1000, 700);
        std::vector<Section> sections;
        for (const int b : c.bars)
            sections.push_back (sec ("Drop", b));
        int reported = 0;
        w.onSectionsEdited = [&] (const juce::String& id, const std::vector<Section>&)
        { EXPECT_EQ (id, "user:9"); ++reported; };
        w.setItems ({ item ("user:9", "Test", false, "Pop", sections) }, {});
        w.splitSection (c.index, c.bar);
        std::vector<int> got;
        for (const auto& s : w.selectedItem()->sections)
            got.push_back (s.bars);
        EXPECT_EQ (got, c.expected) << c.name;
        // A report is expected exactly when the number of sections changed, so a refused split
        // must also stay silent.
        EXPECT_EQ (reported, got.size() != c.bars.size() ? 1 : 0) << c.name;
    }

    Fixture f;
    auto& w = f.window;
    // Three parallel lists: display words, core words and the shape that goes with each. "Build"
    // is paired with "rising", which becomes shape 1 in the rename below.
    w.setNameChoices ({ "Intro", "Verse", "Build", "Outro" }, { "intro", "verse", "build", "outro" }, { "flat", "flat", "rising", "falling" });
    std::vector<std::vector<Section>> reports;
    w.onSectionsEdited = [&] (const juce::String&, const std::vector<Section>& s)
    { reports.push_back (s); };
    w.setSelectedId ("user:1", juce::dontSendNotification);
    w.mergeSection (0);
    EXPECT_TRUE (reports.empty()) << "merging the first does nothing";
    w.renameSection (1, "Verse", "verse");
    EXPECT_TRUE (reports.empty()) << "the same two words record nothing";
    EXPECT_TRUE (w.getEdits().empty());
    w.renameSection (1, "Build", "build");
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0][1].word, "Build");
    EXPECT_EQ (reports[0][1].shape, 1) << "the shape follows the word";
    EXPECT_FALSE (reports[0][1].shapeMeasured);
    // A merge joins a section to the one before it: the 16 bars of "Outro" go to "Build", 32 + 16
    // = 48. That is also why section 0 has nothing to merge with.
    w.mergeSection (2);
    ASSERT_EQ (reports.size(), 2u);
    ASSERT_EQ (reports[1].size(), 2u);
    EXPECT_EQ (reports[1][1].bars, 48);
    EXPECT_EQ (reports[1][1].word, "Build") << "the earlier section keeps its words";
    EXPECT_TRUE (w.button ("Undo").isEnabled());
    // Undo takes back one edit at a time, the latest first: the merge, then the rename. Each step
    // is reported like an edit, so whoever stores the sections also stores the way back.
    w.button ("Undo").triggerClick();
    pumpMessages (5);
    ASSERT_EQ (reports.size(), 3u);
    EXPECT_EQ (reports[2].size(), 3u);
    w.undo();
    ASSERT_EQ (reports.size(), 4u);
    EXPECT_EQ (reports[3][1].word, "Verse");
    EXPECT_FALSE (w.button ("Undo").isEnabled());

    w.renameSection (0, "Outro", "outro");
    EXPECT_FALSE (w.getEdits().empty());
    // Leaving a template drops its undo steps. If they were kept, a later undo could put the
    // sections of one template into another.
    w.setSelectedId ("techno", juce::dontSendNotification);
    EXPECT_FALSE (w.isEditing());
    EXPECT_TRUE (w.getEdits().empty()) << "the undo memory is emptied";
    // This is a copy, so comparing it after the three calls really shows that nothing was changed.
    const auto before = w.selectedItem()->sections;
    w.splitSection (1, 20);
    w.mergeSection (1);
    w.renameSection (0, "Verse", "verse");
    EXPECT_EQ (w.selectedItem()->sections, before) << "built-in templates never change";

    w.setSelectedId ("user:1", juce::dontSendNotification);
    // The rename to "Outro" was made before the switch to "techno" and is still there on coming
    // back; just the undo steps are gone.
    const auto menu = w.nameMenuFor (0);
    EXPECT_EQ (menu.getNumItems(), 4);
    juce::StringArray ticked;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
    EXPECT_EQ (ticked, juce::StringArray ("Outro")) << "the current core word is ticked";
    const auto count = reports.size();
    // The second argument is the word the section had when the menu opened. If it no longer
    // matches, the choice is dropped, so a menu left open cannot rename a section that has changed
    // meanwhile. A result past the last entry, such as 9 of 4, is dropped too. Results count from
    // 1, so 2 is "Verse".
    w.applyNameChoice (0, "Something else", 2);
    EXPECT_EQ (reports.size(), count) << "the word changed while the menu was open";
    w.applyNameChoice (0, w.selectedItem()->sections[0].word, 9);
    EXPECT_EQ (reports.size(), count);
    w.applyNameChoice (0, w.selectedItem()->sections[0].word, 2);
    EXPECT_EQ (w.selectedItem()->sections[0].word, "Verse");
}

TEST (KesTemplateWindow, MouseSelectsTogglesSplitsDragsAndEscapes)
{
    juce::Component host;
    host.setSize (1000, 700);
    KesTemplateWindow w;
    w.setBounds (host.getLocalBounds());
    // Added without being made visible: showing it is left to show(), which is called without
    // animation here.
    host.addChildComponent (w);
    w.setItems (owns(), builtIns());
    w.setSelectedId ("techno", juce::dontSendNotification);
    TestWindow test (host);
    w.show (false);
    std::vector<juce::String> events;
    std::vector<std::vector<Section>> reports;
    w.onSelectionChanged = [&] (const juce::String& id)
    { events.push_back (id); };
    w.onSectionsEdited = [&] (const juce::String&, const std::vector<Section>& s)
    { reports.push_back (s); };
    int closed = 0;
    w.onClosed = [&]
    { ++closed; };

    const int pop = w.headerRowIndex ("genre:Pop");
    // The row after Pop's header is its first item, and own items come first in a group, so this
    // is "Mine". Positions are asked from the window, so the test does not depend on row heights.
    test.click (w, w.rowBounds (pop + 1).getCentre());
    EXPECT_EQ (w.getSelectedId(), "user:1");
    EXPECT_EQ (events, (std::vector<juce::String>{ "user:1" }));
    // A click on a header closes its group and the next one opens it again, even though the
    // selected template is inside.
    test.click (w, w.rowBounds (pop).getCentre());
    EXPECT_FALSE (w.isGroupOpen ("genre:Pop"));
    test.click (w, w.rowBounds (pop).getCentre());
    EXPECT_TRUE (w.isGroupOpen ("genre:Pop"));

    // The plan of "Mine": 16 + 32 + 16 bars; double-click in the middle of the 32-bar block.
    const auto plan = w.planBounds();
    const int mid = (w.blockEdgeX (1) + w.blockEdgeX (2)) / 2;
    // The block covers bars 17 to 48, so its middle is near bar 33, where a split gives 16 and 16.
    // The 30 px below the top of the plan keep the pointer on the blocks.
    test.doubleClick (w, { mid, plan.getY() + 30 });
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].size(), 4u);
    EXPECT_EQ (reports[0][1].bars + reports[0][2].bars, 32);

    // Drag the first boundary (bar 17) right to about bar 25: snapped, committed once on release.
    const int edge = w.blockEdgeX (1);
    test.move (w, { edge, plan.getY() + 30 });
    EXPECT_EQ (w.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    test.press (w, { edge, plan.getY() + 30 });
    EXPECT_EQ (w.getDraggedBoundary(), 1);
    // Moving the boundary from bar 17 to 25 gives the first section 24 bars and takes eight from
    // the second, 16 to 8. The sum of the two stays 32: a drag shifts bars between neighbours and
    // leaves the total alone.
    test.drag (w, { w.xOfBar (25), plan.getY() + 30 });
    test.release (w, { w.xOfBar (25), plan.getY() + 30 });
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_EQ (reports[1][0].bars, 24);
    EXPECT_EQ (reports[1][0].bars + reports[1][1].bars, 16 + reports[0][1].bars);

    // A drag cancelled with Escape puts the bars back and reports nothing.
    const auto before = w.selectedItem()->sections;
    const int edge2 = w.blockEdgeX (1);
    // The sections already change while the button is down, so cancelling has to restore them, and
    // the release that follows must not commit the dragged state after all.
    test.press (w, { edge2, plan.getY() + 30 });
    test.drag (w, { w.xOfBar (9), plan.getY() + 30 });
    EXPECT_NE (w.selectedItem()->sections, before);
    w.grabKeyboardFocus();
    EXPECT_TRUE (w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    test.release (w, { w.xOfBar (9), plan.getY() + 30 });
    EXPECT_EQ (w.selectedItem()->sections, before);
    EXPECT_EQ (reports.size(), 2u);
    EXPECT_EQ (closed, 0) << "Escape only ended the drag";

    // The same key has two meanings by state: with a drag under way it ends the drag, without one
    // it closes the window.
    EXPECT_TRUE (w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 1);
    w.show (false);
    w.hide (false);
    // Only a close by the user is reported. A caller that hides the window itself must not get its
    // own call back as a report.
    EXPECT_EQ (closed, 1) << "hide() itself reports nothing";
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (w.isShown());
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! w.isVisible(); },
                            2000))
        << "fades out";
    w.show (true);
    // Waits until the window is fully shown, so the click below does not fall into the fade.
    EXPECT_TRUE (pumpUntil ([&]
                            { return w.getShowProgress() >= 1.0f; },
                            2000));
    // The window covers the whole host and draws its panel inside, so { 5, 5 } hits the window but
    // not the panel.
    test.click (w, { 5, 5 });
    EXPECT_EQ (closed, 2) << "a press outside the panel closes";
}

TEST (KesTemplateWindow, AClickOnABlockOpensTheNameMenuADoubleClickSplitsInstead)
{
    juce::Component host;
    host.setSize (1000, 700);
    KesTemplateWindow w;
    w.setBounds (host.getLocalBounds());
    host.addChildComponent (w);
    w.setNameChoices ({ "Intro", "Verse", "Outro" }, { "intro", "verse", "outro" }, { "flat", "flat", "falling" });
    w.setItems (owns(), builtIns());
    w.setSelectedId ("user:1", juce::dontSendNotification);
    TestWindow test (host);
    w.show (false);
    // The middle of the second block of "Mine". It is worked out from the block edges because
    // their pixel positions depend on the panel's width.
    const juce::Point<int> inVerse ((w.blockEdgeX (1) + w.blockEdgeX (2)) / 2, w.planBounds().getY() + 30);

    test.click (w, inVerse);
    // The menu cannot open right away, since the first click may be half of a double-click, so the
    // test polls. dismissAllActiveMenus() returns true once there was a menu to close, which makes
    // it both the check and the clean-up; left open, the menu would take the next events.
    EXPECT_TRUE (pumpUntil ([]
                            { return juce::PopupMenu::dismissAllActiveMenus(); },
                            2000))
        << "the name menu opens after a single click";
    pumpMessages (50);

    test.doubleClick (w, inVerse);
    // Waits longer than the double-click time, so a menu still due from the first of the two
    // clicks would have opened by now. Checking at once would prove nothing.
    pumpMessages (juce::MouseEvent::getDoubleClickTimeout() + 100);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a double-click splits and opens no menu";
    EXPECT_EQ (w.selectedItem()->sections.size(), 4u);

    w.setSelectedId ("techno", juce::dontSendNotification);
    test.click (w, { (w.blockEdgeX (0) + w.blockEdgeX (1)) / 2, w.planBounds().getY() + 30 });
    // The same wait as above, since a missing menu shows just after the delay has run out.
    pumpMessages (juce::MouseEvent::getDoubleClickTimeout() + 100);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "built-in templates have no name menu";
}

TEST (KesTemplateWindow, ScrollsALongListAndKeepsTheSelectionInSight)
{
    std::vector<Item> many;
    // The id is passed as a pointer into a temporary string. It lives until the call ends, and
    // item() copies it into the item, so nothing is left pointing at it.
    for (int i = 0; i < 40; ++i)
        many.push_back (item (juce::String ("t" + juce::String (i)).toRawUTF8(), "Template", true, "Electronic", { sec ("Drop", 16) }));
    KesTemplateWindow w;
    w.setSize (1000, 700);
    w.setItems ({}, many);
    // One header of 26 px, forty rows of 28 px and 16 px of margin, 8 above and 8 below, make 1162
    // px. The scroll range is whatever part of that does not fit into the list.
    const int content = 16 + 26 + 40 * 28;
    EXPECT_EQ (w.maxListScroll(), content - w.listBounds().getHeight());
    w.setSelectedId ("t39", juce::dontSendNotification);
    EXPECT_EQ (w.getListScroll(), w.maxListScroll()) << "the last row scrolled into view";
    // Row 0 is the header, so "t39" is row 40. It has to end above the 8 px bottom margin.
    EXPECT_LE (w.rowBounds (40).getBottom(), w.listBounds().getBottom() - 8);
    TestWindow test (w);
    const auto at = w.listBounds().getCentre();
    test.wheel (w, at, 1.0f);
    EXPECT_LT (w.getListScroll(), w.maxListScroll()) << "turning the wheel up scrolls up";
    // Far more turns than the list needs; the surplus must not push the position below 0.
    for (int i = 0; i < 60; ++i)
        test.wheel (w, at, 1.0f);
    EXPECT_EQ (w.getListScroll(), 0) << "clamped at the top";
    std::vector<Section> longPlan;
    for (int i = 0; i < 30; ++i)
        longPlan.push_back (sec ("Drop", 8));
    w.setItems ({ item ("user:5", "Long", false, "Electronic", longPlan) }, many);
    w.setSelectedId ("user:5", juce::dontSendNotification);
    // Near the lower edge of the detail area, where the numbers table is. The wheel scrolls what
    // lies under the pointer, so this point must not be over the list.
    const auto detail = w.detailBounds().getCentre().withY (w.detailBounds().getBottom() - 20);
    test.wheel (w, detail, -1.0f);
    EXPECT_GT (w.getNumbersScroll(), 0) << "the numbers table scrolls by rows";
    for (int i = 0; i < 40; ++i)
        test.wheel (w, detail, -1.0f);
    // This scroll position counts rows, not pixels. After 40 more turns it must have stopped short
    // of the 30 sections, and one more turn must leave it unchanged.
    const int bottom = w.getNumbersScroll();
    EXPECT_LT (bottom, 30) << "clamped so the last rows stay in sight";
    test.wheel (w, detail, -1.0f);
    EXPECT_EQ (w.getNumbersScroll(), bottom);
    w.setSelectedId ("t3", juce::dontSendNotification);
    EXPECT_EQ (w.getNumbersScroll(), 0) << "a new selection starts at the top";
    // The list is at least 160 px wide and leaves 400 px to the detail side: 900 is cut to 600 in
    // a window of 1000. After the resize to 700 the same rule gives 300, so the stored width must
    // be limited again when the window shrinks.
    w.setListWidth (100);
    EXPECT_EQ (w.getListWidth(), 160);
    w.setListWidth (900);
    EXPECT_EQ (w.getListWidth(), 1000 - 400);
    w.setSize (700, 600);
    EXPECT_EQ (w.getListWidth(), 300) << "clamped again on resize";
}

TEST (KesTemplateWindow, EditsReachTheStoreAndCancelledOnesDoNot)
{
    // Declared first so that it is destroyed last, after both databases that use a file in it.
    const kestro::test::TempFolder temp;
    const auto file = KesDatabase::libraryFile (temp.folder());
    // Kept outside the inner block: the id is needed again after everything in there, the first
    // database included, has been closed.
    juce::String id;
    {
        KesDatabase db;
        ASSERT_TRUE (db.open (file)) << db.getLastError();
        KesTemplateStore store (db);
        kestro::proposal::Template t;
        t.name = "Sketch";
        t.bpm = 124.0;
        t.barsTotal = 64;
        // The sections add up to 16 + 32 + 16 = 64, the same as barsTotal. Saving an edit checks
        // this sum, so the two must be changed together.
        t.sections = { { "intro", 16, 30.0, kestro::proposal::SectionShape::Flat, false },
                       { "drop", 32, 90.0, kestro::proposal::SectionShape::Flat, false },
                       { "outro", 16, 20.0, kestro::proposal::SectionShape::Falling, false } };
        const auto row = store.add ("Sketch", t, {}, "song.wav", true, "electronic");
        ASSERT_GT (row, 0);
        id = KesTemplateStore::idForRow (row);

        juce::Component host;
        host.setSize (1000, 700);
        KesTemplateWindow w;
        w.setBounds (host.getLocalBounds());
        host.addChildComponent (w);
        juce::StringArray refusals;
        // Connects the window to the library the way the program would need it: the window just
        // reports, saveEdit() stores, and a text coming back is the reason for a refusal.
        w.onSectionsEdited = [&] (const juce::String& edited, const std::vector<Section>& rows)
        {
            if (const auto reason = KesTemplateRows::saveEdit (db, edited, rows); reason.isNotEmpty())
                refusals.add (reason);
        };
        w.setItems (KesTemplateRows::ownItems (store.all(), {}), KesTemplateRows::builtInItems());
        w.setSelectedId (id, juce::dontSendNotification);
        ASSERT_TRUE (w.isEditing());
        ASSERT_EQ (w.selectedItem()->genreLabel, "Electronic");
        // The second section covers bars 17 to 48, so bar 33 cuts it into 16 and 16. The total
        // stays 64, which saveEdit() requires.
        w.splitSection (1, 33);
        EXPECT_TRUE (refusals.isEmpty()) << refusals.joinIntoString ("; ");

        // A boundary drag cancelled with Escape, and one cut off by hiding, store nothing.
        const auto stored = store.sectionsOf (row);
        const auto entryBefore = store.all().front();
        TestWindow test (host);
        w.show (false);
        const int y = w.planBounds().getY() + 30;
        test.press (w, { w.blockEdgeX (1), y });
        test.drag (w, { w.xOfBar (9), y });
        EXPECT_TRUE (w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        test.release (w, { w.xOfBar (9), y });
        // The second way to lose a drag: the window is hidden with the button still down. Both
        // hiding and the late release have to leave the stored sections alone, just as Escape did
        // before.
        test.press (w, { w.blockEdgeX (1), y });
        test.drag (w, { w.xOfBar (5), y });
        w.hide (false);
        test.release (w, { w.xOfBar (5), y });
        EXPECT_TRUE (refusals.isEmpty());
        EXPECT_EQ (store.sectionsOf (row), stored);
        const auto entryAfter = store.all().front();
        EXPECT_EQ (entryAfter.tmpl, entryBefore.tmpl);
        // Equal sections would not rule out that the same data was written again; an unchanged
        // time of last use points to no write at all.
        EXPECT_EQ (entryAfter.lastUsed, entryBefore.lastUsed);
        EXPECT_EQ (entryAfter.genre, entryBefore.genre);
    }
    // Reads the file through a second connection, so the result comes from what was stored and not
    // from anything the first objects still held.
    KesDatabase reopened;
    ASSERT_TRUE (reopened.open (file));
    KesTemplateStore store (reopened);
    const auto sections = store.sectionsOf (KesTemplateStore::rowFromId (id));
    ASSERT_EQ (sections.size(), 4u);
    EXPECT_EQ (sections[1].bars, 16);
    EXPECT_EQ (sections[2].bars, 16);
    // Both halves of a split keep the name of the section they came from.
    EXPECT_EQ (sections[2].name, "drop");
}

TEST (KesTemplateRows, SaveEditRefusesWithAReason)
{
    const kestro::test::TempFolder temp;
    KesDatabase db;
    // The database exists but has not been opened yet, so this check must come before open()
    // below.
    EXPECT_EQ (KesTemplateRows::saveEdit (db, "user:1", { sec ("Intro", 64) }), "The template library is not open.");
    ASSERT_TRUE (db.open (KesDatabase::libraryFile (temp.folder())));
    KesTemplateStore store (db);
    kestro::proposal::Template t;
    t.name = "Sketch";
    t.barsTotal = 64;
    t.sections = { { "intro", 32, 30.0, kestro::proposal::SectionShape::Flat, false }, { "drop", 32, 90.0, kestro::proposal::SectionShape::Flat, false } };
    const auto id = KesTemplateStore::idForRow (store.add ("Sketch", t, {}, {}, false, {}));
    const auto before = store.sectionsOf (KesTemplateStore::rowFromId (id));
    // The cases go through the refusals one by one: a built-in id, no sections at all, a row that
    // does not exist, an unknown word, and a wrong sum, 32 + 31 = 63 where the template has 64.
    // The accepted edit, 16 + 48 = 64, has to be last, because it is the one that changes the
    // stored sections compared below.
    const struct
    {
        juce::String id;
        std::vector<Section> rows;
        const char* reason;
    } cases[] = {
        { "techno", { sec ("Intro", 64) }, "Only your own templates can be changed." },
        { id, {}, "Only your own templates can be changed." },
        { "user:999", { sec ("Intro", 64) }, "That template is no longer in the library." },
        { id, { sec ("Intro", 32), { "Wibble", 32, 50.0, 0, false, "" } }, "\"Wibble\" is not a section name this genre knows." },
        { id, { sec ("Intro", 32), sec ("Drop", 31) }, "The bars add up to 63 instead of 64." },
        { id, { sec ("Intro", 16), sec ("Drop", 48) }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KesTemplateRows::saveEdit (db, c.id, c.rows), c.reason) << c.reason;
    EXPECT_NE (store.sectionsOf (KesTemplateStore::rowFromId (id)), before) << "the last one was stored";
}
} // namespace

namespace
{
TEST (KesTemplateRows, OwnItemsResolveTheirGenreAndLogAnUnknownKeyOnce)
{
    // Builds a stored entry of two 16-bar sections that matches its total of 32. The template's
    // own id is derived from the row, as it has to agree with the one shown in the list and in the
    // log.
    auto entry = [] (std::int64_t row, const char* genre)
    {
        KesTemplateStore::Entry e;
        e.row = row;
        e.tmpl.id = KesTemplateStore::idForRow (row).toStdString();
        e.tmpl.name = "T" + std::to_string (row);
        e.tmpl.barsTotal = 32;
        e.tmpl.sections = { { "intro", 16, 30.0, kestro::proposal::SectionShape::Rising, true },
                            { "chorus", 16, 80.0, kestro::proposal::SectionShape::Flat, false } };
        e.genre = genre;
        return e;
    };
    // A custom genre with id "genre:4" that borrows from "pop" and replaces one word: "intro" is
    // displayed as "Skank", while the core word stays what it was.
    KesCustomGenres::Genre mine;
    mine.row = 4;
    mine.id = "genre:4";
    mine.name = "Dub";
    mine.borrowed = "pop";
    mine.words = { { "intro", "Skank" } };
    // Has to exist before ownItems() runs, or the line written there would not be captured.
    const kestro::test::CapturingLogger log;
    const auto items = KesTemplateRows::ownItems ({ entry (1, "pop"), entry (2, "nonsense"), entry (3, ""), entry (5, "genre:4") }, { mine });
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].genreLabel, "Pop");
    EXPECT_EQ (items[0].genreKey, "pop");
    EXPECT_FALSE (items[0].builtIn);
    // Rising in the stored template becomes shape 1 in the list item, the same number the rename
    // to "Build" gives.
    EXPECT_EQ (items[0].sections[0].shape, 1);
    EXPECT_TRUE (items[1].genreLabel.isEmpty()) << "an unknown key is listed without a genre";
    EXPECT_TRUE (items[1].genreKey.isEmpty());
    EXPECT_TRUE (items[2].genreLabel.isEmpty());
    EXPECT_EQ (items[3].genreLabel, "Dub");
    EXPECT_EQ (items[3].sections[0].word, "Skank") << "a custom genre shows its own words";
    EXPECT_EQ (items[3].sections[0].coreWord, "Intro");
    EXPECT_EQ (log.lines(), juce::StringArray ("Templates | unknown genre key | user:2 | nonsense"));
    juce::StringArray labels;
    // Without built-in templates the groups follow the own items in order of first appearance, so
    // "Other" stands before "Dub" and is not moved to the end.
    for (const auto& g : KesTemplateRows::groups (items, {}))
        labels.add (g.label);
    EXPECT_EQ (labels, juce::StringArray ({ "Pop", "Other", "Dub" })) << "both genre-less templates share one group";
}
} // namespace

TEST (KesTemplateWindow, NumbersTableShowsEveryRowOrAScrollBarThatReachesTheLast)
{
    // Ten sections serve all the cases below; each takes as many from the front as it needs.
    std::vector<Section> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back (sec ("Drop", 8));
    struct Case
    {
        int height;
        std::size_t sections;
        bool bar;
    };
    // Ten rows do not fit at either height, so the bar is needed at 700 and at 900 px; three rows
    // fit at 700 px and must show no bar.
    for (const auto& c : { Case{ 700, 10, true }, Case{ 700, 3, false }, Case{ 900, 10, true } })
    {
        SCOPED_TRACE (testing::Message() << c.height << " px, " << c.sections << " sections");
        KesTemplateWindow window;
        window.setSize (1000, c.height);
        window.setItems ({ item ("user:1", "Mine", false, "Pop", std::vector<Section> (ten.begin(), ten.begin() + static_cast<long> (c.sections))) }, builtIns());
        window.show (false);
        window.setSelectedId ("user:1", juce::dontSendNotification);
        window.setNumbersShown (true);
        // Read after the table has been switched on, since the comparison below needs the number
        // of rows that really fit.
        const auto rows = window.visibleNumbersRows();
        auto& bar = window.getNumbersBar();
        EXPECT_EQ (bar.isVisible(), c.bar);
        EXPECT_EQ (rows < static_cast<int> (c.sections), c.bar) << "a bar exactly when rows are hidden";
        if (! c.bar)
            continue;
        EXPECT_TRUE (window.numbersArea().contains (bar.getBounds()));
        // Asks for a start at the very end; the scroll bar limits it so that the last page stays
        // full. With ten sections and r visible rows the position becomes 10 - r. The synchronous
        // notification makes the window follow before the next line reads it.
        bar.setCurrentRangeStart (bar.getMaximumRangeLimit(), juce::sendNotificationSync);
        EXPECT_EQ (window.getNumbersScroll() + rows, static_cast<int> (c.sections)) << "the bar reaches the last row";
        window.setNumbersShown (false);
        EXPECT_FALSE (bar.isVisible()) << "and goes with the table";
    }
}
