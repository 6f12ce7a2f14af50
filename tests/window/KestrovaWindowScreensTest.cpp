// The desktop window inside the test process on the virtual X server: the main view in its frame,
// the demo arrangement at start, a stem folder filling both screens (read back through the views'
// own readers), and the user lines each wired action writes before it acts.
#include "window/KestrovaWindow.h"

#include "core/LoadEstimate.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/window/KestrovaProcess.h"
#include "tests/window/LoadedWindow.h"

#include <gtest/gtest.h>

namespace
{
// An upper limit, not a delay: each wait that uses it ends as soon as its condition holds, so only
// a load that hangs or fails takes the full minute.
constexpr int kLoadTimeoutMs = 60000;
// Also the number of stems the LoadedWindow tests expect in the song their fixture has loaded, so
// it has to agree with what the fixture writes.
constexpr int kStems = 4;
// The length of the songs written here. The drop test writes one of half this length, so that the
// bar count alone tells the new song from the old one.
constexpr int kBars = 64;

// The lines that start with "User | ", in log order.
juce::StringArray userLines (const juce::StringArray& lines)
{
    // Filters by prefix and keeps the order. Callers compare the joined result with a complete
    // list, so a missing, additional, reworded or misplaced user line fails the test, while lines
    // of other subsystems may come and go.
    juce::StringArray user;
    for (const auto& line : lines)
        if (line.startsWith ("User | "))
            user.add (line);
    return user;
}

using kestro::test::LoadedWindow;
} // namespace

// The window sits in an inner block so that its destruction is part of the test: the process-wide
// look and feel is compared while the window lives and once more after it is gone.
TEST (KestrovaWindowScreens, StartShowsTheDemoArrangementInTheFrame)
{
    kestro::test::TempFolder folder;
    auto* lookBefore = &juce::LookAndFeel::getDefaultLookAndFeel();
    {
        KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
        auto* main = window.getMainView();
        // An assertion rather than an expectation, because main is dereferenced further down and a
        // null pointer has to end the test here.
        ASSERT_NE (main, nullptr);
        ASSERT_NE (window.getFrame(), nullptr);
        EXPECT_EQ (window.getFrame()->getContentComponent(), main);
        EXPECT_TRUE (main->isShowing());
        EXPECT_NE (dynamic_cast<KestrovaLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
        EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), lookBefore);

        EXPECT_EQ (main->getScreen(), KesMainView::assistantScreen);
        const auto& arrange = main->arrangeView();
        EXPECT_FALSE (arrange.isLoaded());
        EXPECT_EQ (arrange.getTotalBars(), 128);
        EXPECT_EQ (arrange.getDisplayOrder().size(), 8u) << "the demo's eight sounding tracks";
        EXPECT_EQ (arrange.getSelectedFinding(), 0);
        EXPECT_FALSE (window.isLoading());
    }
    // Compares addresses, not looks. The default is shared by the whole process, so one left
    // behind by this window would carry over into the tests that run after it.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), lookBefore);
}

TEST_F (LoadedWindow, AStemFolderFillsBothScreens)
{
    auto& main = *window->getMainView();
    const auto& arrange = main.arrangeView();
    EXPECT_EQ (arrange.getDisplayOrder().size(), static_cast<std::size_t> (kStems));
    EXPECT_EQ (arrange.getMuteFlags(), std::vector<bool> (kStems, false));
    // The round brackets matter: they make four gains of 1.0. With braces the same arguments would
    // be a list of two values, 4 and 1.
    EXPECT_EQ (arrange.getVolumes(), std::vector<float> (kStems, 1.0f));
    EXPECT_GT (arrange.getAxis().secondsPerBar, 0.0);
    EXPECT_EQ (arrange.getAxis().firstBar, 1.0);
    // The bar count comes from analysing the audio, so it may fall up to two bars short of the
    // written length: 62 to 64 are accepted here.
    EXPECT_GE (arrange.getTotalBars(), kBars - 2);
    EXPECT_LE (arrange.getTotalBars(), kBars);
    // Segment 1 is the tab of the arrange screen, the same index the session state test passes to
    // onChange.
    EXPECT_TRUE (main.headerBar().screenTabs().isSegmentEnabled (1));

    auto& assistant = main.assistantView();
    EXPECT_EQ (assistant.getPath(), KesAssistantView::Path::stems);
    EXPECT_TRUE (assistant.getTempoSummary().isNotEmpty());
    const auto& roles = assistant.getRoleList().getTracks();
    // Ends the test on a wrong count, since the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ (roles.size(), static_cast<std::size_t> (kStems));
    for (const auto& row : roles)
    {
        EXPECT_TRUE (row.name.endsWith (".wav")) << row.name;
        EXPECT_FALSE (row.waveform.empty()) << row.name;
        EXPECT_LE (*std::max_element (row.waveform.begin(), row.waveform.end()), 1.0f) << row.name;
    }
    EXPECT_EQ (window->getTitle(), KestrovaWindow::titleWith ("song"));
}

// Calls the views' callbacks directly, as their controls would, and compares every user line
// written since the start with one exact list. A new action therefore needs its call and its
// expected line at the same place in the two sequences.
TEST_F (LoadedWindow, EachWiredActionLogsItsUserLineBeforeItActs)
{
    auto& main = *window->getMainView();
    auto& arrange = main.arrangeView();
    auto& assistant = main.assistantView();
    // Marks the end of what the fixture's own load has logged; only lines from this index on are
    // compared.
    const int before = log.lines().size();

    // Mixing and playback.
    arrange.onMuteChanged (0, true);
    // The same action has a different wording for each view, "mute changed" from the arrange
    // screen and "track mute changed" from the assistant, so the list also shows which view's
    // callback was wired to which handler.
    assistant.onMuteChanged (1, false);
    // The flags are indexed by track and logged as the indexes that are set: false, true, false,
    // true becomes "1,3". The empty list in the next call clears the solo and is logged as "none".
    arrange.onSoloChanged ({ false, true, false, true });
    arrange.onSoloChanged ({});
    assistant.onSoloClicked (2);
    arrange.onPlayToggled (true);
    arrange.onPlayToggled (false);
    arrange.onSeekToBar (3.5);
    arrange.onJumpToStart();
    arrange.onPreviewLevelChanged (-3.25);
    assistant.onClickToggled (true);
    // The transport's own callback is used here. Its line has the same wording as the one from the
    // assistant's click switch above, unlike the mute and solo lines.
    arrange.transport.onClickToggled (false);
    arrange.onPlayRange (2.0, 3.5);
    assistant.onListenToggled (true);
    assistant.onListenToggled (false);
    assistant.onPlayAllToggled (true);
    assistant.onPlayAllToggled (false);
    assistant.onSectionsPlayToggled (true);
    assistant.onSectionsSeek (5.25);
    assistant.onSectionsPlayToggled (false);
    // A drag and its end are two callbacks with two lines, "changed" and then "saved", both with
    // five decimals: 0.5 is logged as 0.50000.
    arrange.onVolumeChanging (1, 0.5f);
    arrange.onVolumeChanged (1, 0.5f);
    // Arrange options and versions.
    arrange.onMayMoveChanged (false);
    arrange.onRebuildChanged (0);
    arrange.onGestureRollChanged (true);
    arrange.onGestureRollPiecesChanged (8);
    arrange.onReverseSwellChanged (true);
    arrange.onReverseSwellCutFromChanged (1);
    arrange.onGestureSweepChanged (true);
    arrange.onGestureCutFromChanged (2);
    arrange.onGestureStrengthChanged (0);
    arrange.onVersionChosen (0);
    // This call is needed for the last check of the test as well: the shelf line it causes is
    // searched for behind its user line.
    arrange.onStartOver();
    // Screens.
    assistant.onSkip();
    // The screen has to be read between the calls, because each of the following actions switches
    // it again: skip goes to arrange, loading stems back to the assistant, and build to arrange
    // once more.
    const int screenAfterSkip = main.getScreen();
    // Writes no user line: the expected list goes straight from "skip" to "build". Only the screen
    // change shows that this callback is wired.
    arrange.onLoadStems();
    const int screenAfterLoadStems = main.getScreen();
    assistant.onBuild();

    juce::StringArray after;
    // A copy taken once, so that lines logged while the loop runs change neither its bounds nor
    // its indexes.
    const auto all = log.lines();
    for (int i = before; i < all.size(); ++i)
        after.add (all[i]);
    const juce::StringArray expected{
        "User | mute changed | 0 | on",
        "User | track mute changed | 1 | off",
        "User | solo changed | 1,3",
        "User | solo changed | none",
        "User | track solo changed | 2",
        "User | play toggled | on",
        "User | play toggled | off",
        "User | seek | 3.50",
        "User | to start",
        "User | volume changed | -3.25",
        "User | click toggled | on",
        "User | click toggled | off",
        "User | play range | 2.00 | 3.50",
        "User | audition | on",
        "User | audition | off",
        "User | play all | on",
        "User | play all | off",
        "User | sections play | on",
        "User | sections seek | 5.25",
        "User | sections play | off",
        "User | track audition volume changed | 1 | 0.50000",
        "User | track audition volume saved | 1 | 0.50000",
        "User | may move changed | off",
        "User | rebuild changed | fix problems",
        "User | gesture roll changed | on",
        "User | gesture roll pieces changed | 8",
        "User | reverse swell changed | on",
        "User | reverse swell source changed | 1",
        "User | gesture sweep changed | on",
        "User | gesture cut from changed | 2",
        "User | gesture strength changed | 0",
        "User | version chosen | 0",
        "User | start over",
        "User | skip",
        "User | build",
    };
    // Compared as one text, so a failure prints both sequences in full instead of the first
    // differing index.
    EXPECT_EQ (userLines (after).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (screenAfterSkip, KesMainView::arrangeScreen);
    EXPECT_EQ (screenAfterLoadStems, KesMainView::assistantScreen);
    EXPECT_EQ (main.getScreen(), KesMainView::arrangeScreen);

    // The user line comes before what the action does: the shelf rebuilt by Start over logs after it.
    const int startOver = after.indexOf ("User | start over");
    // Stays -1 when no shelf line follows, which fails the comparison below because a found "start
    // over" has an index of at least 0. The loop stops at the first match after the user line.
    int shelfAfter = -1;
    for (int i = startOver + 1; i < after.size() && shelfAfter < 0; ++i)
        if (after[i].startsWith ("Proposal | shelf | "))
            shelfAfter = i;
    EXPECT_GT (shelfAfter, startOver) << after.joinIntoString ("\n");
}

// Follows a drop through the window's drop entry point until the new song is on the screen, then
// checks in the log that the user line was written before the load reported its result.
TEST_F (LoadedWindow, AFolderDroppedOnTheWindowLoadsAfterItsUserLine)
{
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("other"), kBars / 2, kStems));
    auto& main = *window->getMainView();
    const int before = log.lines().size();
    // Two paths are dropped but the expected line says "1 path(s)": the text file is left out
    // before the count is logged. It is never created on disk, so its name alone has to be enough
    // for that.
    main.filesDropped ({ folder.file ("other").getFullPathName(), folder.file ("notes.txt").getFullPathName() }, 5, 5);
    EXPECT_TRUE (window->isLoading());
    // The finished load is applied on the window's timer, after its task ends.
    EXPECT_TRUE (kestro::test::pumpUntil ([&main]
                                          { return main.arrangeView().getTotalBars() <= kBars / 2; },
                                          kLoadTimeoutMs));

    const auto all = log.lines();
    // Each index keeps the first match only, and -1 means not found. A missing load line thus
    // fails the order check as well, since -1 can't be greater than the index of the drop line.
    int dropped = -1, loaded = -1;
    for (int i = before; i < all.size(); ++i)
    {
        if (dropped < 0 && all[i] == "User | files dropped on window | 1 path(s)")
            dropped = i;
        if (loaded < 0 && all[i].startsWith ("Load | other | "))
            loaded = i;
    }
    EXPECT_GE (dropped, 0);
    EXPECT_GT (loaded, dropped) << all.joinIntoString ("\n");
}

TEST_F (LoadedWindow, TheSessionStateTakesTheScreenAndScrollTheViewsShow)
{
    auto& main = *window->getMainView();
    auto& tabs = main.headerBar().screenTabs();
    // Calling an empty std::function throws, so a tab bar without a handler has to fail here with
    // a clear message.
    ASSERT_TRUE (tabs.onChange);
    tabs.onChange (1);
    // The arguments are the number of visible bars and then the first bar: 16 bars from bar 9,
    // read back below as visibleBars 16 and firstBar 9.
    main.arrangeView().setViewRange (16, 9.0);
    auto state = window->captureSessionState();
    EXPECT_EQ (state.screen, "arrange");
    EXPECT_EQ (state.firstBar, 9);
    EXPECT_EQ (state.visibleBars, 16);

    tabs.onChange (0);
    // The state is a snapshot by value, so it has to be captured again after the tab change; the
    // earlier one would still say "arrange".
    state = window->captureSessionState();
    EXPECT_EQ (state.screen, "assistant");
}

// Exercises calls that have little or nothing to do: a refused drop, indexes outside the list and
// a cancel without a load. The refused drop must leave no user line, the others must leave theirs.
TEST_F (LoadedWindow, LoadFamilyActionsLogFirstAndOwnFilesDroppedBackAreRefused)
{
    auto& main = *window->getMainView();
    auto& assistant = main.assistantView();
    const int before = log.lines().size();

    // A loaded source file dropped back on the window is the program's own: no line, no load.
    const auto source = folder.file ("song").findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_FALSE (source.isEmpty());
    EXPECT_FALSE (main.acceptsDrop ({ source[0].getFullPathName() }));
    // Drops the file although acceptsDrop has just refused it, so the refusal has to hold in the
    // drop itself and not only in the question asked while dragging.
    main.filesDropped ({ source[0].getFullPathName() }, 5, 5);
    EXPECT_FALSE (window->isLoading());

    // Neither 99 nor the -1 of the next call names a stored folder. Both are still logged as
    // given, which shows that the line is written without depending on a valid index.
    assistant.onRecentFolderForgotten (99);
    assistant.onRecentFolderChosen (-1);
    assistant.onCancelLoad();
    assistant.onRoleChanged (0, KestrovaLookAndFeel::Role::Bass);
    assistant.onTempoChanged (126.5);
    // The tempo change makes the window analyse the song again. Waiting for the end keeps that
    // work from running on into the end of the test; if nothing is loading, the wait ends at once.
    EXPECT_TRUE (kestro::test::pumpUntil ([this]
                                          { return ! window->isLoading(); },
                                          kLoadTimeoutMs));

    juce::StringArray after;
    const auto all = log.lines();
    for (int i = before; i < all.size(); ++i)
        after.add (all[i]);
    const juce::StringArray expected{
        "User | recent folder forgotten | 99",
        "User | recent folder chosen | -1",
        "User | cancel load",
        "User | role changed | 0 | " + juce::String (static_cast<int> (KestrovaLookAndFeel::Role::Bass)),
        "User | tempo changed | 126.50",
    };
    EXPECT_EQ (userLines (after).joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

namespace
{
// Boxes that answer nothing and remember what was asked of them.
struct RecordingBoxes : KesWindowBoxes
{
    // Only titles go into warnings and dialogs; the body of a warning is kept in warningTexts at
    // the same index, so a test that clears one of the two lists has to clear the other.
    juce::StringArray warnings, dialogs, copied;
    std::vector<juce::Component*> menuTargets;
    std::vector<juce::File> revealed;

    void warning (const juce::String& title, const juce::String& text) override
    {
        warnings.add (title);
        warningTexts.add (text);
    }
    juce::StringArray warningTexts;
    // Answers 0 before returning, so no test has to wait for a menu. The target is kept only to be
    // compared by address with the button that opened it and is not owned.
    void menu (const std::vector<KesAppPresentation::ExportMenuItem>&, juce::Component* target, ChoiceAnswer answer) override
    {
        menuTargets.push_back (target);
        answer (0);
    }
    // By default the dialog answers at once with an empty file, as if nothing had been chosen.
    // With holdDialogsOpen set, the callback is moved into held instead and the window goes on
    // waiting until the test calls it. The title is recorded in both cases.
    void chooseOpen (const juce::String& title, const juce::String&, FileAnswer answer) override
    {
        dialogs.add (title);
        if (holdDialogsOpen)
            held = std::move (answer);
        else
            answer ({});
    }
    bool holdDialogsOpen = false; // keep the dialog open until the test answers through held
    // Empty until a dialog has been held open; a second held dialog would replace the first one's
    // callback.
    FileAnswer held;
    void reveal (const juce::File& file) override { revealed.push_back (file); }
    void copyText (const juce::String& text) override { copied.add (text); }
};

// Copies the lines from index first to the end. A first equal to the number of lines gives an
// empty list, which is the result for an action that logged nothing.
juce::StringArray linesFrom (const kestro::test::CapturingLogger& log, int first)
{
    juce::StringArray lines;
    const auto all = log.lines();
    for (int i = first; i < all.size(); ++i)
        lines.add (all[i]);
    return lines;
}
} // namespace

// Runs the layout through a full round: values stored before the window exists, read by its
// constructor, changed one at a time through the view, and read again by a second window on the
// same data folder.
TEST (KestrovaWindowLayout, TheStoredLayoutComesBackAndEachChangeIsStored)
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    // Opened on the data folder the window gets, and filled before the window is built, because
    // the constructor reads the layout. The same object later reads back what the window has
    // stored.
    const KesSettings stored (folder.file ("data"));
    stored.setTrackSort ("role");
    stored.setTrackHeadWidth (380);
    stored.setSideDockWidth (420);
    stored.setSideDockCollapsed (true);
    stored.setEnergyStripCollapsed (true);
    stored.setFindingsStripCollapsed (true);

    KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
    auto& arrange = window.getMainView()->arrangeView();
    EXPECT_EQ (arrange.getTrackSort(), KesTrackSort::byRole);
    EXPECT_TRUE (arrange.isSideCollapsed());
    EXPECT_TRUE (arrange.energy.isCollapsed());
    EXPECT_TRUE (arrange.findingBar.isCollapsed());
    const auto read = log.lines();
    // The width in the view is asked of the view and not assumed to be 380, since the view may
    // settle on another width than the stored one; the line has to name both.
    EXPECT_TRUE (read.contains ("Settings | track head width read as 380 | view now at " + juce::String (arrange.getHeadWidth())))
        << read.joinIntoString ("\n");
    EXPECT_TRUE (read.contains ("Settings | side dock width read as 420 | view now at " + juce::String (arrange.getSideWidth())));
    EXPECT_TRUE (read.contains ("Settings | side dock collapsed read as yes | view now yes"));
    EXPECT_EQ (userLines (read).joinIntoString ("\n"), "") << "reading the layout is not a user action";

    // Each change logs first and is stored; widths are kept inside 1 .. 4096, a custom order as "name".
    struct Case
    {
        std::function<void()> act;
        const char* line;
        // Called only after act has run, so it reads the settings as the action left them.
        std::function<bool()> storedAsExpected;
    };
    // The order of the cases matters, as they share one store. The "role" case between the two
    // others makes the custom case meaningful: without it "name" would already be stored. The last
    // values are also what the second window is expected to show, with the side dock collapsed
    // again at the end.
    const std::vector<Case> cases{
        { [&]
          { arrange.onTrackSortChanged (KesTrackSort::byName); },
          "User | track sort changed | name",
          [&]
          { return stored.getTrackSort() == "name"; } },
        { [&]
          { arrange.onTrackSortChanged (KesTrackSort::byRole); },
          "User | track sort changed | role",
          [&]
          { return stored.getTrackSort() == "role"; } },
        { [&]
          { arrange.onTrackSortChanged (KesTrackSort::custom); },
          "User | track sort changed | custom",
          [&]
          { return stored.getTrackSort() == "name"; } },
        { [&]
          { arrange.onHeadWidthChanged (5000); },
          "User | changed track head width to 5000",
          [&]
          { return stored.getTrackHeadWidth() == 4096; } },
        { [&]
          { arrange.onHeadWidthChanged (-3); },
          "User | changed track head width to -3", [&]
          { return stored.getTrackHeadWidth() == 1; } },
        { [&]
          { arrange.onSideWidthChanged (512); },
          "User | changed side dock width to 512", [&]
          { return stored.getSideDockWidth() == 512; } },
        { [&]
          { arrange.onSideWidthChanged (0); },
          "User | changed side dock width to 0", [&]
          { return stored.getSideDockWidth() == 1; } },
        // Opening the collapsed dock, the energy strip and the findings strip as their chevrons do.
        { [&]
          { arrange.expandSide(); },
          "User | side dock collapsed | no", [&]
          { return ! stored.getSideDockCollapsed(); } },
        { [&]
          { arrange.energy.setCollapsed (false); },
          "User | measurement strip collapsed | no",
          [&]
          { return ! stored.getEnergyStripCollapsed(); } },
        { [&]
          { arrange.findingBar.setCollapsed (false, false); },
          "User | findings strip collapsed | no",
          [&]
          { return ! stored.getFindingsStripCollapsed(); } },
        { [&]
          { arrange.onSideCollapsedChanged (true); },
          "User | side dock collapsed | yes", [&]
          { return stored.getSideDockCollapsed(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const int before = log.lines().size();
        c.act();
        // The user line holds the requested value and the settings the limited one: for 5000 the
        // line says 5000 and 4096 is stored, for -3 the line says -3 and 1 is stored.
        EXPECT_EQ (userLines (linesFrom (log, before)).joinIntoString ("\n"), c.line);
        EXPECT_TRUE (c.storedAsExpected());
    }

    // The next window shows the layout as it was left.
    KestrovaWindow next (KesStartValues{}, KesPaths{ folder.file ("data") });
    const auto& again = next.getMainView()->arrangeView();
    EXPECT_EQ (again.getTrackSort(), KesTrackSort::byName) << "a custom order is stored as by name";
    // Both strips were stored as collapsed at the start, so an open strip here can only come from
    // the changes made through the first window.
    EXPECT_FALSE (again.energy.isCollapsed());
    EXPECT_FALSE (again.findingBar.isCollapsed());
    EXPECT_TRUE (again.isSideCollapsed());
}

TEST_F (LoadedWindow, TheExportButtonAndTheStemPathButtonsReachTheWindow)
{
    auto& main = *window->getMainView();
    auto& arrange = main.arrangeView();
    auto recording = std::make_unique<RecordingBoxes>();
    // Ownership moves to the window in the next line, so the recorder is reached through this
    // reference, which is valid as long as the window keeps these boxes.
    auto& boxes = *recording;
    window->setBoxes (std::move (recording));
    const int before = log.lines().size();

    // The Export button's menu opens below that button.
    ASSERT_TRUE (arrange.transport.exportButton.onClick);
    arrange.transport.exportButton.onClick();
    ASSERT_EQ (boxes.menuTargets.size(), 1u);
    EXPECT_EQ (boxes.menuTargets[0], &arrange.transport.exportButton);
    // With a song loaded the button leads to the menu; the warning belongs to the case with
    // nothing loaded, tested separately below.
    EXPECT_TRUE (boxes.warnings.isEmpty());

    auto& header = main.headerBar();
    header.onShowStemFolder();
    ASSERT_EQ (boxes.revealed.size(), 1u);
    // The item revealed is something inside the song folder and not the folder itself, so its
    // parent is compared.
    EXPECT_EQ (boxes.revealed[0].getParentDirectory(), folder.file ("song"));
    header.onCopyStemPath();
    EXPECT_EQ (boxes.copied, juce::StringArray (folder.file ("song").getFullPathName()));
    // The title serves as a short confirmation and then goes back to the song's name by itself,
    // which the wait below gives three seconds for.
    EXPECT_EQ (header.getSongTitle(), "Path copied");
    EXPECT_TRUE (kestro::test::pumpUntil ([&header]
                                          { return header.getSongTitle() == "song"; },
                                          3000));
    main.assistantView().onChooseFiles();
    EXPECT_EQ (boxes.dialogs, juce::StringArray ("Choose a stems folder, or one mixed file"));

    const juce::StringArray expected{ "User | export", "User | show stem folder", "User | copy stem path", "User | choose files" };
    // Compared before the drops below, so the lines those write are not part of the expected list.
    EXPECT_EQ (userLines (linesFrom (log, before)).joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // One mixed file copies its own path, also after a later stem load that failed.
    const auto mix = folder.file ("mix/song mix.wav");
    ASSERT_TRUE (mix.getParentDirectory().createDirectory());
    ASSERT_TRUE (kestro::test::writeSongMix (mix, kBars, kStems));
    main.onFilesDropped ({ mix.getFullPathName() });
    // Needs both conditions: the copied path of the stem folder doesn't end in .wav, so the wait
    // can't succeed on the old song before the mix has taken its place.
    ASSERT_TRUE (kestro::test::pumpUntil ([this]
                                          { return ! window->isLoading() && window->stemPathForClipboard().endsWith (".wav"); },
                                          kLoadTimeoutMs));
    ASSERT_TRUE (folder.file ("broken").createDirectory());
    ASSERT_TRUE (folder.file ("broken/Kick.wav").replaceWithText ("not audio"));
    main.onFilesDropped ({ folder.file ("broken").getFullPathName() });
    // The warning is part of the condition, because the end of loading alone would not show that
    // this folder was tried and failed.
    ASSERT_TRUE (kestro::test::pumpUntil ([&]
                                          { return ! window->isLoading() && boxes.warnings.contains ("Could not load stems"); },
                                          kLoadTimeoutMs));
    header.onCopyStemPath();
    EXPECT_EQ (boxes.copied[boxes.copied.size() - 1], mix.getFullPathName());
}

TEST (KestrovaWindowLayout, WithNothingLoadedTheExportButtonExplains)
{
    kestro::test::TempFolder folder;
    KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
    auto recording = std::make_unique<RecordingBoxes>();
    auto& boxes = *recording;
    window.setBoxes (std::move (recording));
    // The demo arrangement is on the screen at this point, but it doesn't count as something to
    // export.
    window.getMainView()->arrangeView().transport.exportButton.onClick();
    EXPECT_EQ (boxes.warnings, juce::StringArray ("Nothing to export"));
    EXPECT_TRUE (boxes.menuTargets.empty());
}

// Takes the import through its states in order: refused among other paths, waiting for a loop
// folder, running, and repeated with the folder now stored. The later steps rely on what the
// earlier ones left behind.
TEST_F (LoadedWindow, DroppedSessionsImportOneAtATimeAndNothingLoadsDuringAnImport)
{
    auto& main = *window->getMainView();
    auto recording = std::make_unique<RecordingBoxes>();
    auto& boxes = *recording;
    window->setBoxes (std::move (recording));
    // The extension is in capitals on purpose: the drop has to be recognised as a session
    // regardless of case. The recent folder test uses the same extension in small letters.
    const auto session = folder.file ("set.LCSESSION");
    ASSERT_TRUE (session.replaceWithText ("<session/>"));
    const auto stems = folder.file ("song").getFullPathName();

    // A session among other paths: the one-session box, and nothing loads.
    main.onFilesDropped ({ stems, session.getFullPathName() });
    EXPECT_EQ (boxes.warnings, juce::StringArray ("Loopcloud session"));
    EXPECT_FALSE (window->isLoading());

    // A session alone without a stored loop folder asks for one; while that dialog is open a drop does nothing.
    boxes.holdDialogsOpen = true;
    main.onFilesDropped ({ session.getFullPathName() });
    EXPECT_EQ (boxes.dialogs, juce::StringArray ("Choose loop folder"));
    main.onFilesDropped ({ stems });
    EXPECT_FALSE (window->isLoading()) << "the drop during the chooser is ignored";
    EXPECT_EQ (boxes.warnings.size(), 1);

    // The chosen folder is stored, the import runs, and the next session drop imports at once.
    ASSERT_TRUE (boxes.held);
    // Switched off before answering, so that a chooser opened by mistake later on would be
    // answered at once and show up in the dialog count instead of leaving the import waiting.
    boxes.holdDialogsOpen = false;
    const auto loops = folder.file ("loops");
    ASSERT_TRUE (loops.createDirectory());
    // Plays the user's choice: the held callback gets the folder, and the window continues from
    // where the dialog had stopped it.
    boxes.held (loops);
    // Counts over the whole log rather than from a mark, so the first import is awaited as 1 and
    // the second as 2.
    const auto finished = [this]
    {
        int count = 0;
        for (const auto& line : log.lines())
            count += line.startsWith ("Load | Loopcloud import finished | ") ? 1 : 0;
        return count;
    };
    EXPECT_TRUE (kestro::test::pumpUntil ([&]
                                          { return finished() == 1; },
                                          kLoadTimeoutMs));
    main.onFilesDropped ({ session.getFullPathName() });
    EXPECT_EQ (boxes.dialogs.size(), 1) << "no second chooser";
    EXPECT_TRUE (kestro::test::pumpUntil ([&]
                                          { return finished() == 2; },
                                          kLoadTimeoutMs));
}

namespace
{
// The bytes the memory guard reckons a load of these files needs, from their headers alone.
std::uint64_t decodedBytes (const juce::File& folder)
{
    juce::AudioFormatManager formats;
    // A new format manager knows no formats; without this call no reader would be created and the
    // estimate would cover no files.
    formats.registerBasicFormats();
    std::vector<double> seconds, rates;
    std::vector<std::int32_t> channels;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.wav"))
    {
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        // Files without a reader add to none of the three lists, which keeps them aligned: index i
        // has to mean the same file in each, as the estimate gets them as parallel arrays with one
        // count.
        if (reader == nullptr)
            continue;
        // Length in samples divided by the rate: 441000 samples at 44100 Hz give 10 seconds. No
        // audio is decoded for this.
        seconds.push_back (static_cast<double> (reader->lengthInSamples) / reader->sampleRate);
        rates.push_back (reader->sampleRate);
        channels.push_back (static_cast<std::int32_t> (reader->numChannels));
    }
    const auto estimate = kestro::load::decodedLoadBytes (seconds.data(), rates.data(), channels.data(), static_cast<std::int32_t> (seconds.size()));
    // An expectation, since the asserting macros return without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE (estimate.ok);
    return estimate.bytes;
}

bool loadsAndShows (KestrovaWindow& window, const juce::File& folder)
{
    window.getMainView()->onFilesDropped ({ folder.getFullPathName() });
    // Loading has to have begun by the time the drop call returns. If it was refused, the && skips
    // the wait, so a refusal fails at once instead of after the timeout.
    return window.isLoading()
           && kestro::test::pumpUntil ([&window]
                                       { return ! window.isLoading() && window.getMainView()->arrangeView().isLoaded(); },
                                       kLoadTimeoutMs);
}
} // namespace

TEST (KestrovaWindowShell, AFolderAboveTheMemoryLimitIsRefusedAndTheWindowGoesOn)
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    const auto song = folder.file ("song");
    ASSERT_TRUE (kestro::test::writeSongStems (song, kBars, kStems));
    const auto need = decodedBytes (song);
    ASSERT_GT (need, 0u);
    // Rounds up in whole numbers. For a need of 1000 bytes this gives 100059 / 60 = 1667, of which
    // 60 % is 1000.2 and enough, while 60 % of 1666 is 999.6 and too little.
    const auto atLimit = (need * 100 + 59) / 60; // the least memory of which the need is at most 60 %

    KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
    auto recording = std::make_unique<RecordingBoxes>();
    auto& boxes = *recording;
    window.setBoxes (std::move (recording));

    // One byte less than that refuses the load with the amounts; nothing starts.
    window.setPhysicalMemoryBytes (atLimit - 1);
    window.getMainView()->onFilesDropped ({ song.getFullPathName() });
    EXPECT_FALSE (window.isLoading());
    // Divides by 1024 to the third power and keeps two decimals. The message and the log line are
    // built with the same helper, so their amounts have to agree.
    const auto gb = [] (std::uint64_t bytes)
    { return juce::String (static_cast<double> (bytes) / 1073741824.0, 2); };
    EXPECT_EQ (boxes.warnings, juce::StringArray ("Not enough memory for these stems"));
    // The limit is named with its reason, so that a need below the computer's memory reads as no contradiction.
    const auto allowed = static_cast<std::uint64_t> (static_cast<long double> (atLimit - 1) * 60 / 100);
    EXPECT_EQ (boxes.warningTexts[0], "Loading these stems needs about " + gb (need) + " GB of memory. A load may use at most 60 % of this computer's memory, "
                                          + gb (allowed) + " of its " + gb (atLimit - 1)
                                          + " GB, so that the system and other programs keep enough. Loading was not started.");
    EXPECT_TRUE (log.lines().contains ("Load | memory limit | " + gb (need) + " GB | " + gb (atLimit - 1) + " GB physical | " + gb (allowed)
                                       + " GB allowed (60 %)"));
    EXPECT_FALSE (window.getMainView()->arrangeView().isLoaded()) << "the demo stays";

    // Exactly at the limit it loads.
    window.setPhysicalMemoryBytes (atLimit);
    EXPECT_TRUE (loadsAndShows (window, song));
    // Still the one warning from the refusal, so the load at the limit went through without a
    // second box.
    EXPECT_EQ (boxes.warnings.size(), 1);
}

TEST (KestrovaWindowShell, InputThatCannotBeLoadedSaysWhyAndTheNextFolderLoads)
{
    kestro::test::TempFolder folder;
    ASSERT_TRUE (folder.file ("empty").createDirectory());
    ASSERT_TRUE (folder.file ("broken").createDirectory());
    ASSERT_TRUE (folder.file ("broken/Kick.wav").replaceWithText ("not audio at all"));
    ASSERT_TRUE (folder.file ("broken/Bass.wav").replaceWithText ("nor this"));
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));

    KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
    auto recording = std::make_unique<RecordingBoxes>();
    auto& boxes = *recording;
    window.setBoxes (std::move (recording));

    struct Case
    {
        const char* name;
        juce::File input;
        const char* title;
    };
    // An empty folder and a path that doesn't exist get the same title. The other title is for
    // files that were found but could not be read.
    const Case cases[] = {
        { "empty folder", folder.file ("empty"), "No stems found" },
        { "path that does not exist", folder.file ("nowhere"), "No stems found" },
        { "unreadable files", folder.file ("broken"), "Could not load stems" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One window serves all cases, so the boxes are emptied first; otherwise the wait below
        // would be satisfied by the warning of the case before.
        boxes.warnings.clear();
        boxes.warningTexts.clear();
        window.getMainView()->onFilesDropped ({ c.input.getFullPathName() });
        ASSERT_TRUE (kestro::test::pumpUntil ([&]
                                              { return ! window.isLoading() && ! boxes.warnings.isEmpty(); },
                                              kLoadTimeoutMs));
        EXPECT_EQ (boxes.warnings[0], c.title);
        EXPECT_TRUE (boxes.warningTexts[0].isNotEmpty());
        // Checked after each failure: none of them may pass off the demo arrangement as a loaded
        // song.
        EXPECT_FALSE (window.getMainView()->arrangeView().isLoaded());
    }
    EXPECT_TRUE (loadsAndShows (window, folder.file ("song")));
}

TEST (KestrovaWindowShell, TheSkippedFilesAreToldOnceAndNotAgainByAReanalysis)
{
    kestro::test::TempFolder folder;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    // One unreadable file among four good ones: the load goes through and only reports what it
    // left out, unlike a folder in which nothing can be read.
    ASSERT_TRUE (folder.file ("song/Broken.wav").replaceWithText ("not audio at all"));
    KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
    auto recording = std::make_unique<RecordingBoxes>();
    auto& boxes = *recording;
    window.setBoxes (std::move (recording));

    ASSERT_TRUE (loadsAndShows (window, folder.file ("song")));
    EXPECT_EQ (boxes.warnings, juce::StringArray ("Some audio files were skipped"));

    const double bpm = window.analysisResult().bpm;
    // Analyses the loaded song again with the tempo and offset it already has, so the tempo
    // compared below has to come out unchanged.
    window.beginReanalysis (true, bpm, window.analysisResult().offset, -1);
    ASSERT_TRUE (window.isLoading());
    ASSERT_TRUE (kestro::test::pumpUntil ([&window]
                                          { return ! window.isLoading(); },
                                          kLoadTimeoutMs));
    EXPECT_DOUBLE_EQ (window.analysisResult().bpm, bpm);
    EXPECT_EQ (boxes.warnings, juce::StringArray ("Some audio files were skipped")) << "told once, with the load";
}

TEST (KestrovaWindowShell, ADamagedLibraryLeavesTheWindowLoadingFolders)
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    const auto library = KesDatabase::libraryFile (folder.file ("data"));
    // No window has used this data folder yet, so the directory has to be made before the damaged
    // file can be written into it.
    ASSERT_TRUE (library.getParentDirectory().createDirectory());
    ASSERT_TRUE (library.replaceWithText ("not a database, only what a broken disk might leave\n"));
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));

    KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
    EXPECT_FALSE (window.hasDatabase());
    EXPECT_TRUE (log.lines().contains ("Database | open failed, notice shown"));
    // The notice is a box on the desktop; closed here, so that it takes the focus from no later window.
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    // The cancelled box is closed through the message loop, so the loop has to run for a moment
    // before the test goes on.
    kestro::test::pumpMessages (50);
    // Set only now because the notice already comes from the constructor, before the boxes can be
    // replaced; that is why it was a real box on the desktop.
    window.setBoxes (std::make_unique<RecordingBoxes>());
    EXPECT_TRUE (loadsAndShows (window, folder.file ("song")));
    EXPECT_FALSE (window.shelf().empty()) << "versions are built without the library";
}

TEST_F (LoadedWindow, TheAssistantsTemplateAndLengthChoicesLogFirstAndAreKept)
{
    auto& assistant = window->getMainView()->assistantView();
    // Looked up by id, so the test doesn't depend on the order of the menu. The log names the
    // position in the menu, while the session state keeps the id.
    const int trance = window->menuIndexForId ("trance");
    ASSERT_GE (trance, 0);
    const int before = log.lines().size();
    assistant.onTemplateChosen (trance);
    assistant.onTargetBarsChanged (48);
    const juce::StringArray expected{ "User | template chosen | " + juce::String (trance), "User | target bars changed | 48" };
    EXPECT_EQ (userLines (linesFrom (log, before)).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    const auto state = window->captureSessionState();
    EXPECT_EQ (state.templateId, "trance");
    EXPECT_TRUE (state.templateChosenByHand);
    EXPECT_EQ (state.targetBars, 48);
}

TEST (KestrovaWindowLayout, ARecentFolderWithADamagedStoredStateLoadsAsAFolderWithoutOne)
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), kBars, kStems));
    // A damaged or crafted library: states nested 50,000 deep (the framework's parser recurses once a
    // level) or with a number beyond 64 bits, stored for the folder.
    const auto deep = juce::String::repeatedString ("{\"a\":", 50000) + "1" + juce::String::repeatedString ("}", 50000);
    // The third text has to be wrapped in juce::String, because the list needs elements of one
    // type. The first text is complete and only deep, the second never closes its brackets, and
    // the third is well formed but for the size of its number.
    for (const auto& stored : { deep, juce::String::repeatedString ("[", 50000), juce::String (R"({"path": "x", "targetBars": 999999999999999999999999999999})") })
    {
        // Only the first 24 characters go into the trace: the first text alone is 300,001
        // characters long.
        SCOPED_TRACE (stored.substring (0, 24));
        {
            // The database lives in its own block, so it is closed before the window opens the
            // same file.
            KesDatabase library;
            ASSERT_TRUE (library.open (KesDatabase::libraryFile (folder.file ("data"))));
            const auto id = library.rememberFolder (folder.file ("song"));
            ASSERT_NE (id, 0);
            ASSERT_TRUE (library.setSessionState (id, stored));
        }
        // Keeps the window from loading the folder by itself at the start, so that the stored
        // state is reached only through the click on the row.
        KesSettings (folder.file ("data")).setReopenLastSession (false);

        KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
        window.setBoxes (std::make_unique<RecordingBoxes>());
        auto& recent = window.getMainView()->assistantView().getRecentFolders();
        ASSERT_TRUE (recent.isShowing());
        const auto row = recent.rowBounds (0);
        ASSERT_FALSE (row.isEmpty());
        // The row clicked as the user clicks it: the pointer goes down and up on it.
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto at = row.getCentre().withX (row.getX() + 40).toFloat();
        // The pointer is placed in screen coordinates, while the events below carry positions
        // inside the list; both have to mean the same point.
        source.setScreenPosition (recent.localPointToGlobal (at));
        const auto now = juce::Time::getCurrentTime();
        // Down and up share position and time, with a click count of 1 and the moved flag false,
        // so the pair reads as a single click and not as a drag. The release carries no modifiers,
        // as the button is no longer held.
        recent.mouseDown (juce::MouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                                            0.0f, 0.0f, &recent, &recent, now, at, now, 1, false));
        recent.mouseUp (juce::MouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &recent, &recent, now, at,
                                          now, 1, false));
        EXPECT_TRUE (log.lines().contains ("User | recent folder chosen | 0")) << log.lines().joinIntoString ("\n");
        EXPECT_TRUE (kestro::test::pumpUntil ([&window]
                                              { return ! window.isLoading() && window.getMainView()->arrangeView().isLoaded(); },
                                              kLoadTimeoutMs))
            << "the folder loads as one without a stored state";
        EXPECT_EQ (window.getMainView()->arrangeView().getDisplayOrder().size(), static_cast<std::size_t> (kStems));
    }
}

TEST (KestrovaWindowLayout, ARecentFolderFromALoopcloudSessionIsImportedAgain)
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    const auto session = folder.file ("set.lcsession");
    ASSERT_TRUE (session.replaceWithText ("<session/>"));
    ASSERT_TRUE (folder.file ("loops").createDirectory());
    // Proper stems that could be loaded, so that the check for no loading after the choice shows a
    // decision of the window and not a failed load.
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("rendered"), kBars, kStems));
    {
        KesDatabase library;
        ASSERT_TRUE (library.open (KesDatabase::libraryFile (folder.file ("data"))));
        // Written through the state's own toJson, so the stored text has the form the window
        // itself uses. The source kind, the session file and the loop folder together describe
        // where the rendered folder came from.
        KesSessionState state;
        state.path = folder.file ("rendered").getFullPathName();
        state.sourceKind = "loopcloud";
        state.loopcloudSession = session.getFullPathName();
        state.soundFolder = folder.file ("loops").getFullPathName();
        const auto id = library.rememberFolder (folder.file ("rendered"));
        ASSERT_NE (id, 0);
        ASSERT_TRUE (library.setSessionState (id, juce::JSON::toString (state.toJson(), true)));
    }

    KesSettings (folder.file ("data")).setReopenLastSession (false);

    KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
    window.setBoxes (std::make_unique<RecordingBoxes>());
    ASSERT_FALSE (window.isLoading());
    window.getMainView()->assistantView().onRecentFolderChosen (0);
    // Read directly after the choice: the import runs without counting as a load, so its end has
    // to be awaited through the log and not through isLoading.
    EXPECT_FALSE (window.isLoading()) << "the rendered folder itself is not loaded";
    EXPECT_TRUE (kestro::test::pumpUntil ([&log]
                                          {
                                              for (const auto& line : log.lines())
                                                  if (line.startsWith ("Load | Loopcloud import finished | "))
                                                      return true;
                                              return false; },
                                          kLoadTimeoutMs))
        << log.lines().joinIntoString ("\n");
}
