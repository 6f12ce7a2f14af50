// The window's chrome in the test process on the virtual X server: every settings row acting on
// its key after its user line, the interface scale with its fit into the work area and its return
// after a restart, the about and help overlays, and the problem report. Boxes, links and the
// clipboard are answered and recorded by the test.
#include "tests/window/ChromeWindowFixture.h"
#include "tests/window/KestrovaProcess.h"
#include "ui/overlays/KesSettingsPages.h"

namespace
{
using kestro::test::ChromeWindow;
using kestro::test::findRow;
using kestro::test::linesStartingWith;
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;
} // namespace

// The window is closed before the settings are written and opened again afterwards, so the second
// half checks what a start reads from storage, not what a running window was told.
TEST_F (ChromeWindow, TheHeaderShowsTheVersionAndTheSettingsHoldTheirStoredValues)
{
    EXPECT_EQ (main().headerBar().getVersionText(), "v1.0.3");
    EXPECT_GE (overlay().getNumPages(), 3);
    // Rows are addressed by page, group and row, and findRow gets that place from the label. A row
    // may move to another page without breaking the tests, but a changed label has to be changed
    // here too.
    const auto scale = findRow (overlay(), "Interface scale");
    EXPECT_EQ (overlay().getRow (scale.page, scale.group, scale.row).chosen, 2) << "100%";
    const auto limit = findRow (overlay(), "Cache limit");
    EXPECT_EQ (overlay().getRow (limit.page, limit.group, limit.row).chosen, 2) << "the stored 8 GB is the third step";
    EXPECT_TRUE (main().tooltips().isEnabled());

    // A stored limit between steps reads as the step below it; tooltips switched off in the file are applied.
    window.reset();
    // Choice 1 is 4 GB and choice 2 is 8 GB, so 5 matches no step and has to show as choice 1. It
    // is written by key because no choice in the list produces it.
    settings().write ("trackCacheLimitGb", 5);
    settings().setTooltipsEnabled (false);
    settings().setPreviewVolumeDecibels (-6.5);
    open();
    EXPECT_EQ (main().arrangeView().transport.levelSlider.getValue(), -6.5) << "the stored volume on the transport";
    const auto volume = findRow (overlay(), "Preview volume");
    EXPECT_EQ (overlay().getRow (volume.page, volume.group, volume.row).valueText, "-6.5 dB");
    // The place is looked up again because the reopened window has an overlay of its own.
    const auto stored = findRow (overlay(), "Cache limit");
    EXPECT_EQ (overlay().getRow (stored.page, stored.group, stored.row).chosen, 1) << "4 GB";
    EXPECT_FALSE (main().tooltips().isEnabled());
    // Switched off means that no tooltip window exists at all, not that one exists and stays
    // hidden.
    EXPECT_EQ (main().tooltips().getWindow(), nullptr);
}

// Every preference checked below is first moved off its default, since one left alone would pass
// even if the reset skipped it. The stored values, the live objects and the rows are then checked
// separately, because each could be missed on its own.
TEST_F (ChromeWindow, ResetToDefaultsPutsThePreferencesBackAndTheRowsShowIt)
{
    change ("Tooltips");
    change ("Reopen last project");
    change ("Track cache");
    change ("Cache limit", 3);
    change ("Preview volume", 0, 0.5f);
    change ("Interface scale", 3);
    // A changed cache limit rebuilds the overlay one message later. That rebuild has to be over
    // before the reset button is fetched and clicked.
    pumpMessages (50);
    ASSERT_FALSE (settings().getTooltipsEnabled());

    // Counted after the changes above, so their own user lines stay out. The reset must then log
    // exactly one line, and none for the single rows it puts back.
    const int before = log.lines().size();
    overlay().getResetButton().onClick();
    pumpMessages (100);
    EXPECT_EQ (linesStartingWith (log.lines(), before, "User | ").joinIntoString ("\n"), "User | settings reset to defaults");

    EXPECT_TRUE (settings().getTooltipsEnabled());
    EXPECT_TRUE (settings().getReopenLastSession());
    EXPECT_TRUE (settings().getTrackCacheEnabled());
    EXPECT_EQ (settings().getTrackCacheLimitGb(), 8);
    EXPECT_EQ (settings().getPreviewVolumeDecibels(), 0.0);
    EXPECT_EQ (settings().getUiScale(), 1.0);
    EXPECT_TRUE (main().tooltips().isEnabled());
    EXPECT_EQ (main().arrangeView().transport.levelSlider.getValue(), 0.0);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
    struct Expected
    {
        const char* key;
        bool on;
        int chosen;
    };
    // A chosen of -1 marks a switch, which is compared by its on state. The lists are compared by
    // index, and their on value here is never read.
    for (const auto& e : { Expected{ "Tooltips", true, -1 }, Expected{ "Reopen last project", true, -1 }, Expected{ "Track cache", true, -1 },
                           Expected{ "Cache limit", false, 2 }, Expected{ "Interface scale", false, 2 } })
    {
        SCOPED_TRACE (e.key);
        const auto place = findRow (overlay(), e.key);
        const auto row = overlay().getRow (place.page, place.group, place.row);
        if (e.chosen < 0)
            EXPECT_EQ (row.on, e.on);
        else
            EXPECT_EQ (row.chosen, e.chosen);
    }
    // The volume is a slider, neither switch nor list, so its row is checked through the text it
    // shows.
    const auto volume = findRow (overlay(), "Preview volume");
    EXPECT_EQ (overlay().getRow (volume.page, volume.group, volume.row).valueText, "0.0 dB");
}

TEST_F (ChromeWindow, SwitchesSliderAndListsWriteTheirSettingAfterTheirUserLine)
{
    const int before = log.lines().size();
    // Without further arguments, change flips a switch. The three switches start on, so one call
    // each turns them off.
    change ("Tooltips");
    EXPECT_FALSE (main().tooltips().isEnabled());
    EXPECT_EQ (main().tooltips().getWindow(), nullptr);
    EXPECT_FALSE (settings().getTooltipsEnabled());

    change ("Reopen last project");
    EXPECT_FALSE (settings().getReopenLastSession());

    change ("Track cache");
    EXPECT_FALSE (settings().getTrackCacheEnabled());

    change ("Cache limit", 3);
    EXPECT_EQ (settings().getTrackCacheLimitGb(), 16);

    // The 0.5 is the slider's value in the row, not decibels. It has to arrive as -9.0 dB in the
    // setting, on the transport and in the row's text alike.
    change ("Preview volume", 0, 0.5f);
    EXPECT_EQ (settings().getPreviewVolumeDecibels(), -9.0);
    EXPECT_EQ (main().arrangeView().transport.levelSlider.getValue(), -9.0);
    const auto volume = findRow (overlay(), "Preview volume");
    EXPECT_EQ (overlay().getRow (volume.page, volume.group, volume.row).valueText, "-9.0 dB");

    // One line format serves every kind of row, so a list or slider also carries a switch field,
    // and a list's new index stands in the choice field. Comparing the joined text fixes the order
    // as well and lets no extra user line through.
    const juce::StringArray expected{
        "User | setting changed | Tooltips | switch off | choice 0",
        "User | setting changed | Reopen last project | switch off | choice 0",
        "User | setting changed | Track cache | switch off | choice 0",
        "User | setting changed | Cache limit | switch off | choice 3",
        "User | setting changed | Preview volume | switch off | choice 0",
    };
    EXPECT_EQ (linesStartingWith (log.lines(), before, "User | ").joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // The cache limit rebuilds the overlay one message later, on the page that was shown.
    const int page = findRow (overlay(), "Cache limit").page;
    // The rebuild is still waiting in the message queue here, so the page set now is the one it
    // has to return to.
    overlay().setCurrentPage (page);
    pumpMessages (50);
    EXPECT_EQ (overlay().getCurrentPage(), page);
    const auto limit = findRow (overlay(), "Cache limit");
    EXPECT_EQ (overlay().getRow (limit.page, limit.group, limit.row).chosen, 3);
    // This row was switched off before the rebuild, so the new rows must be filled from the
    // settings and not from their defaults.
    const auto cache = findRow (overlay(), "Track cache");
    EXPECT_FALSE (overlay().getRow (cache.page, cache.group, cache.row).on);
}

// The boxes object records what would be revealed, opened or copied. Comparing the joined list
// with a single value also proves that the action happened just once.
TEST_F (ChromeWindow, SupportRowsRevealMailCopyAndOpen)
{
    const int before = log.lines().size();
    change ("Data folder");
    EXPECT_EQ (boxes->revealed.joinIntoString (","), folder.file ("data").getFullPathName());

    change ("Report a problem");
    ASSERT_EQ (boxes->opened.size(), 1);
    // Parsing the address as a juce::URL undoes its escaping, so the body can be compared as plain
    // text with its CRLF line ends. Index 1 is the body because the names come in the order
    // subject, body.
    const juce::URL mail (boxes->opened[0]);
    EXPECT_TRUE (boxes->opened[0].startsWith ("mailto:" + KesSettingsPages::supportAddress())) << boxes->opened[0];
    EXPECT_EQ (mail.getParameterNames().joinIntoString (","), "subject,body");
    EXPECT_TRUE (mail.getParameterValues()[1].contains ("Version: 1.0.3\r\n")) << mail.getParameterValues()[1];
    EXPECT_TRUE (mail.getParameterValues()[1].endsWith ("Home: ~"));

    change ("Contact");
    EXPECT_EQ (boxes->copied.joinIntoString (","), KesSettingsPages::supportAddress());
    const auto contact = findRow (overlay(), "Contact");
    // rowAt takes no page, so it reads the body as it stands now. The button pointer is kept
    // across the waits below and stays valid only while nothing rebuilds the overlay.
    auto* copyButton = dynamic_cast<KesButton*> (overlay().getBody().rowAt (contact.group, contact.row)->getControl());
    ASSERT_NE (copyButton, nullptr);
    EXPECT_EQ (copyButton->getButtonText(), "Copied");
    // The first wait ends before the 1500 ms are over, and the second allows up to about 2500 ms
    // in total. A label that returns too early fails the first check, one that never returns fails
    // the second.
    pumpMessages (1000);
    EXPECT_EQ (copyButton->getButtonText(), "Copied") << "still within 1500 ms";
    EXPECT_TRUE (pumpUntil ([copyButton]
                            { return copyButton->getButtonText() == "Copy"; },
                            1500));

    change ("Clear caches now");
    EXPECT_EQ (linesStartingWith (log.lines(), before, "Cache | cleared | ").size(), 1);

    change ("About Kestrova");
    EXPECT_TRUE (main().aboutWindow().isOpen());

    // Opened directly, so that the closed state checked below can only come from the tour row,
    // however the About row left the overlay. Opening it this way writes no user line, which is
    // why the list below has none for it.
    overlay().setOpen (true, false);
    change ("Show tour again");
    EXPECT_FALSE (overlay().isOpen()) << "the settings close before the tour";

    const juce::StringArray expected{
        "User | setting changed | Data folder | switch off | choice 0",
        "User | setting changed | Report a problem | switch off | choice 0",
        "User | setting changed | Contact | switch off | choice 0",
        "User | setting changed | Clear caches now | switch off | choice 0",
        "User | setting changed | About Kestrova | switch off | choice 0",
        "User | setting changed | Show tour again | switch off | choice 0",
    };
    EXPECT_EQ (linesStartingWith (log.lines(), before, "User | ").joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (ChromeWindow, TheCopiedLabelTimerTouchesNothingOnceTheWindowIsGone)
{
    change ("Contact");
    window.reset();
    // 1700 ms is longer than the 1500 ms of the label, so the moment of the callback passes while
    // the window is gone. Getting to the end is the whole check.
    pumpMessages (1700);
    SUCCEED();
}

TEST_F (ChromeWindow, TheLoopcloudFolderRowStoresTheChosenFolderAndShowsItWithoutImporting)
{
    const auto loops = folder.file ("loops");
    ASSERT_TRUE (loops.createDirectory().wasOk());
    boxes->folderToChoose = loops;
    const int before = log.lines().size();
    change ("Loopcloud folder");
    EXPECT_EQ (boxes->chooserTitles.joinIntoString (","), "Choose loop folder");
    EXPECT_EQ (settings().getLoopcloudFolder(), loops.getFullPathName());
    const auto row = findRow (overlay(), "Loopcloud folder");
    EXPECT_EQ (overlay().getRow (row.page, row.group, row.row).description, loops.getFullPathName()) << "the overlay is filled anew";
    // isLoading is also false right after a Loopcloud import has started, as the reopen test at
    // the end shows. It only rules out a stem load, so the log is read as well to rule out an
    // import.
    EXPECT_FALSE (window->isLoading());
    EXPECT_TRUE (linesStartingWith (log.lines(), before, "Loopcloud | ").isEmpty());

    // A cancelled chooser keeps the stored folder.
    boxes->folderToChoose = juce::File();
    // The default juce::File stands for a cancelled dialog. Its path is empty, so storing it
    // unchecked would wipe the folder chosen before.
    change ("Loopcloud folder");
    EXPECT_EQ (settings().getLoopcloudFolder(), loops.getFullPathName());
}

TEST_F (ChromeWindow, TheLanguageChangesAfterTheRowCallbackAndKeepsThePage)
{
    // Looked up before the change, because findRow searches by the English label. The same place
    // is used afterwards, so the rebuilt overlay must keep the row where it was.
    const auto place = findRow (overlay(), "Interface language");
    change ("Interface language", 2); // "de"
    EXPECT_EQ (settings().getUiLanguage(), "de");
    // No message has run yet: the setting is stored, but the labels are still the old ones.
    // Rebuilding at once would replace the row while its own callback is still running.
    EXPECT_EQ (main().headerBar().screenTabs().getTabLabel (0), "Import Assistant") << "relabelled one message later";
    pumpMessages (50);
    EXPECT_EQ (main().headerBar().screenTabs().getTabLabel (0), juce::String::fromUTF8 ("Import-Assistent"));
    EXPECT_EQ (overlay().getCurrentPage(), place.page);
    EXPECT_EQ (overlay().getRow (place.page, place.group, place.row).chosen, 2);
}

TEST_F (ChromeWindow, AScaleChoiceAppliesFitsAndIsRemembered)
{
    auto& frame = *window->getFrame();
    // The work area in the window's units at the scale in force.
    const auto workArea = []
    { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea; };
    // The sides are top, left, bottom and right. These values hold when there is no peer or the
    // peer doesn't know its frame size yet, and the window has to reckon with the same border for
    // the bounds expected below to match.
    juce::BorderSize<int> border (48, 16, 16, 16);
    if (auto* peer = frame.getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            border = *size;

    // The same scale changes neither size nor place, but is still written.
    settings().write ("uiScaleFactor", 0.75);
    const auto bounds = frame.getBounds();
    const int before = log.lines().size();
    const auto scaleRow = findRow (overlay(), "Interface scale");
    overlay().setCurrentPage (scaleRow.page);
    // The row's callback is called directly with the row unchanged, which is what choosing the
    // current entry again amounts to. The stored 0.75 differs from the scale in force on purpose:
    // only then does reading 1.0 afterwards prove that the value was written.
    overlay().onRowChanged (scaleRow.page, scaleRow.group, scaleRow.row); // "100%" chosen again
    EXPECT_EQ (frame.getBounds(), bounds);
    EXPECT_EQ (settings().getUiScale(), 1.0);

    // A window that fits keeps its size and only moves back into the area.
    const auto area = workArea();
    // Only 100 units of the frame are left inside the area in each direction. With an area of 1920
    // by 1080 at the origin and the fallback border, the fit moves it to x = 1920 - 16 - 1000 =
    // 904 and y = 1080 - 16 - 700 = 364, its size unchanged.
    frame.setBounds (area.getRight() - 100, area.getBottom() - 100, 1000, 700);
    window->fitToWorkArea();
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (area.getRight() - border.getRight() - 1000, area.getBottom() - border.getBottom() - 700, 1000, 700));

    // 150 %: a window larger than the area shrinks to exactly the available size, inside it.
    frame.setBounds (0, 0, 2400, 1500);
    change ("Interface scale", 4);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
    EXPECT_EQ (main().headerBar().scaleDropdown().getSelectedIndex(), 4);
    EXPECT_EQ (settings().getUiScale(), 1.5);
    // The area is read again because its units change with the scale: 1920 wide at 100 % is 1280
    // at 150 %. The earlier area would be too large to compare with.
    const auto scaled = workArea();
    EXPECT_EQ (scaled.getWidth(), juce::roundToInt (area.getWidth() / 1.5)) << "the framework gives the area in scaled units";
    // For example, a scaled area of 1280 by 720 with the fallback border leaves 1248 by 656 at
    // (16, 48), so the title bar and the edges stay inside the area too.
    EXPECT_EQ (frame.getBounds(), border.subtractedFrom (scaled));

    // The header's own dropdown does the same through the main view.
    main().headerBar().scaleDropdown().setSelectedIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.25f);
    EXPECT_EQ (settings().getUiScale(), 1.25);
    EXPECT_EQ (window->indexOfCurrentScale(), 3);

    // The settings row logs the index, the header's dropdown the factor. Choosing 150 % in the
    // settings also moves the dropdown to index 4, but must not set off its callback, or a second
    // line for the same choice would appear here.
    const juce::StringArray expected{
        "User | setting changed | Interface scale | switch off | choice 2",
        "User | setting changed | Interface scale | switch off | choice 4",
        "User | scale chosen | 1.25",
    };
    EXPECT_EQ (linesStartingWith (log.lines(), before, "User | ").joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (ChromeWindow, SizeAndScaleComeBackOnASecondStart)
{
    change ("Interface scale", 3); // 125 %
    window->getFrame()->setBounds (120, 90, 1000, 640);
    // The bounds are read back instead of reusing the numbers above, so the comparison holds even
    // if the frame adjusted them.
    const auto bounds = window->getFrame()->getBounds();
    window.reset();
    // The desktop's scale belongs to the process and outlives the window. Without this line the
    // check for 1.25 below would pass even if the start never applied the stored scale.
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); // a new process starts at 1

    open();
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.25f);
    EXPECT_EQ (main().headerBar().scaleDropdown().getSelectedIndex(), 3);
    const auto scale = findRow (overlay(), "Interface scale");
    EXPECT_EQ (overlay().getRow (scale.page, scale.group, scale.row).chosen, 3);
    EXPECT_EQ (window->getFrame()->getBounds(), bounds);
}

TEST (KestrovaWindowScale, ChoicesAndTheirFactors)
{
    // The index is what the dropdown, the settings row and scaleFactorAt share. An option inserted
    // in the middle shifts the choices 2, 3 and 4 that the tests above use.
    EXPECT_EQ (KestrovaWindow::kScaleOptions.joinIntoString (","), "50%,75%,100%,125%,150%,200%,300%");
    struct Case
    {
        int index;
        double factor;
    };
    // An index outside the list is held at its nearest end: -3 gives the factor of index 0, and 9
    // that of index 6, the last one.
    for (const auto& c : { Case{ -3, 0.5 }, Case{ 0, 0.5 }, Case{ 2, 1.0 }, Case{ 3, 1.25 }, Case{ 6, 3.0 }, Case{ 9, 3.0 } })
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (KestrovaWindow::scaleFactorAt (c.index), c.factor);
    }
}

TEST_F (ChromeWindow, AboutAndHelpOpenAndCloseWithTheirUserLines)
{
    auto& about = main().aboutWindow();
    auto& help = main().helpWindow();
    const int before = log.lines().size();

    // Calling an empty std::function throws, so the callback is checked before it is used.
    ASSERT_TRUE (main().headerBar().onWordmarkClicked);
    main().headerBar().onWordmarkClicked();
    EXPECT_TRUE (about.isOpen());
    EXPECT_EQ (about.getTitle(), "Kestrova");
    EXPECT_EQ (about.getLines().size(), 5u);
    EXPECT_EQ (about.getLines()[0].label, "Version");
    EXPECT_TRUE (about.getPicture().isValid());
    EXPECT_FALSE (about.getFinePrint().isEmpty());
    EXPECT_TRUE (pumpUntil ([&about]
                            { return about.getAlphaNow() >= 1.0f; },
                            1000))
        << "fades in on its timer";

    about.manualButton().onClick();
    about.changelogButton().onClick();
    // Each recorded entry begins with the document's file name and ends with the path it can be
    // downloaded from.
    EXPECT_EQ (boxes->documents.size(), 2);
    EXPECT_TRUE (boxes->documents[0].startsWith ("Kestrova_Manual.pdf ")) << boxes->documents[0];
    EXPECT_TRUE (boxes->documents[0].endsWith ("/downloads/kestrova/Kestrova_Manual.pdf"));
    EXPECT_TRUE (boxes->documents[1].endsWith ("/downloads/kestrova/changelog.txt"));

    EXPECT_TRUE (main().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // isOpen turns false as soon as closing begins, while the component stays visible until its
    // fade has ended. Code that asks whether the overlay is in use has to choose between the two.
    EXPECT_FALSE (about.isOpen());
    EXPECT_TRUE (about.isVisible()) << "fading out";
    EXPECT_TRUE (pumpUntil ([&about]
                            { return ! about.isVisible(); },
                            1000));

    main().assistantView().onHelp();
    EXPECT_TRUE (help.isOpen());
    // Help opens scrolled to the section of the assistant's current step, so the expected position
    // is worked out from that step and not from a fixed number.
    EXPECT_EQ (help.getScrollY(), help.getSectionTops()[static_cast<std::size_t> (KesHelpWindow::sectionIndexForStep (main().assistantView().getStep()))]);
    ASSERT_TRUE (help.onCloseRequested);
    help.onCloseRequested(); // as a click outside the panel asks
    EXPECT_FALSE (help.isOpen());

    main().headerBar().onSettingsClicked();
    EXPECT_TRUE (overlay().isOpen());
    EXPECT_TRUE (main().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay().isOpen());

    // Escape and a click outside end in the same kind of closing line, and the fades add none. The
    // step can be read here at the end because nothing in this test moves the assistant on.
    const juce::StringArray expected{
        "User | wordmark clicked, about opened",
        "User | about | manual",
        "User | about | changelog",
        "User | about closed",
        "User | help opened | step " + juce::String (main().assistantView().getStep()),
        "User | help closed",
        "User | settings opened",
        "User | settings closed",
    };
    EXPECT_EQ (linesStartingWith (log.lines(), before, "User | ").joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (ChromeWindow, AReopenedLoopcloudSessionIsImportedAgainWhileItsFilesRemain)
{
    // The remembered folder holds rendered stems; the session names a loop its sound folder lacks,
    // so a restarted import ends at the question for another folder without rendering anything.
    const auto rendered = folder.file ("rendered");
    ASSERT_TRUE (kestro::test::writeSongStems (rendered, 16, 2));
    const auto sounds = folder.file ("sounds");
    ASSERT_TRUE (sounds.createDirectory().wasOk());
    const auto session = folder.file ("Set.lcsession");
    ASSERT_TRUE (session.replaceWithText ("<?xml version='1.0' encoding='UTF-8'?><project><library><folder>"
                                          "<CloudItemLite uuid='00000000-aaaa-4000-8000-000000000000' name='Gone.wav' bpm='128'/>"
                                          "</folder></library><editorSession tempo='128'><tracks><editorTrack><loopMarkers start='0' end='16'/>"
                                          "<sequence><region sourceUuid='00000000-aaaa-4000-8000-000000000000' length='16'/></sequence>"
                                          "</editorTrack></tracks></editorSession></project>"));
    // Writes the library entry directly, as an earlier run would have left it. The state is stored
    // under the id of the rendered folder and only names the session file. The database is local,
    // so it is closed again before a window opens the same library.
    const auto remember = [&] (const juce::File& sessionFile)
    {
        KesDatabase database;
        ASSERT_TRUE (database.open (KesDatabase::libraryFile (folder.file ("data"))));
        KesSessionState state;
        state.path = rendered.getFullPathName();
        state.sourceKind = "loopcloud";
        state.loopcloudSession = sessionFile.getFullPathName();
        state.soundFolder = sounds.getFullPathName();
        const auto id = database.rememberFolder (rendered);
        ASSERT_GT (id, 0);
        ASSERT_TRUE (database.setSessionState (id, juce::JSON::toString (state.toJson(), true)));
    };
    const auto askedForAnotherFolder = [this]
    {
        return log.lines().joinIntoString ("\n").contains ("Box | No Loopcloud sounds found | ");
    };

    struct Case
    {
        const char* name;
        bool sessionRemains;
    };
    // The order matters: the second case ends with the folder loaded as plain stems, and the
    // checks after the loop start from that.
    for (const auto& c : { Case{ "at start", true }, Case{ "session gone", false } })
    {
        SCOPED_TRACE (c.name);
        // The window goes first, so that nothing it saves while closing can overwrite the entry
        // written next.
        window.reset();
        remember (c.sessionRemains ? session : folder.file ("gone.lcsession"));
        open();
        if (c.sessionRemains)
        {
            // An import doesn't count as loading, so a true value here would mean that the
            // rendered folder was being loaded as stems.
            EXPECT_FALSE (window->isLoading()) << "no plain load of the rendered folder";
            EXPECT_TRUE (pumpUntil (askedForAnotherFolder, 10000));
        }
        else
        {
            EXPECT_TRUE (window->isLoading()) << "without its session the folder loads as stems";
            EXPECT_TRUE (pumpUntil ([this]
                                    { return ! window->isLoading(); },
                                    60000));
        }
    }

    // While its source is a Loopcloud session, the captured state names the session and its sounds.
    const auto captured = window->captureSessionState();
    EXPECT_EQ (captured.sourceKind, "stems") << "the folder loaded without its session";
    window->startLoopcloudImport (session, sounds);
    // Captured with no messages run since the start of the import, so the state has to name the
    // new source at once and not only when the import has finished.
    const auto imported = window->captureSessionState();
    EXPECT_EQ (imported.sourceKind, "loopcloud");
    EXPECT_EQ (imported.loopcloudSession, session.getFullPathName());
    EXPECT_EQ (imported.soundFolder, sounds.getFullPathName());
    EXPECT_TRUE (pumpUntil (askedForAnotherFolder, 10000));

    // Choosing the remembered folder from the recent list takes the same road.
    window.reset();
    // Written again because the last case left an entry whose session file is gone. With reopening
    // switched off, the start leaves the entry alone and only the recent list can begin the
    // import.
    remember (session);
    settings().setReopenLastSession (false);
    open();
    const int before = log.lines().size();
    main().assistantView().onRecentFolderChosen (0);
    EXPECT_FALSE (window->isLoading());
    // Only lines after the count taken above are searched, because the imports before have already
    // left the same box line in the log.
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! linesStartingWith (log.lines(), before, "Box | No Loopcloud sounds found | ").isEmpty(); },
                            10000));
}
