// The main view: screen switching through the header tabs, the drop rule for drops anywhere on the
// window, the interface scale read from the header and the header hint on the assistant's steps.
#include "ui/KesMainView.h"

#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::TestWindow;

constexpr int kWidth = 1200, kHeight = 800;

struct DropCase
{
    const char* name;
    std::vector<juce::String> paths; // relative to the fixture folder
    std::vector<juce::String> passedOn; // what reaches onFilesDropped, in order
};

// Gives every test a view of normal size and a temporary folder with real entries: a stem folder
// holding one sound file, a text file and a mix. `dropped` gets one element per call of
// `onFilesDropped`, so a test can tell one call with two paths from two calls.
class MainViewDrops : public testing::Test
{
protected:
    void SetUp() override
    {
        // The directory has to exist before the file inside it is written. An assertion that fails
        // here ends the setup, so no test runs on half a fixture.
        ASSERT_TRUE (folder.file ("stems").createDirectory());
        ASSERT_TRUE (folder.file ("stems/Kick.wav").replaceWithText ("x"));
        ASSERT_TRUE (folder.file ("notes.txt").replaceWithText ("x"));
        ASSERT_TRUE (folder.file ("Mix.flac").replaceWithText ("x"));
        view.setSize (kWidth, kHeight);
        view.onFilesDropped = [this] (const juce::StringArray& paths)
        { dropped.push_back (paths); };
    }

    // Keeps the given order, which the tests rely on when they compare lists.
    juce::StringArray pathsOf (const std::vector<juce::String>& relative) const
    {
        juce::StringArray paths;
        for (const auto& r : relative)
            paths.add (folder.file (r).getFullPathName());
        return paths;
    }

    kestro::test::TempFolder folder;
    KesMainView view;
    std::vector<juce::StringArray> dropped;
};
} // namespace

TEST_F (MainViewDrops, OnlyImportablePathsArePassedOnInTheirOrder)
{
    const std::vector<DropCase> cases{
        { "only a text file", { "notes.txt" }, {} },
        { "a folder of stems and a text file", { "notes.txt", "stems" }, { "stems" } },
        { "a mix and a folder", { "Mix.flac", "notes.txt", "stems" }, { "Mix.flac", "stems" } },
        // Only the ending counts for a file; the load then reports that it is missing.
        { "a missing sound file", { "missing.wav", "missing.txt" }, { "missing.wav" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // All cases share one view and one record, so the calls of the previous case have to go
        // first.
        dropped.clear();
        const auto paths = pathsOf (c.paths);
        // One importable path is enough to show interest; the others in the same drag are filtered
        // out at the drop.
        EXPECT_EQ (view.isInterestedInFileDrag (paths), ! c.passedOn.empty());
        view.fileDragEnter (paths, 10, 10);
        // The hover state follows entering and dropping alone: it is set even for the text file,
        // for which the view has just shown no interest.
        EXPECT_TRUE (view.isDragHovering());
        view.filesDropped (paths, 10, 10);
        EXPECT_FALSE (view.isDragHovering());
        // With nothing to import the receiver is not called at all, rather than called with an
        // empty list.
        if (c.passedOn.empty())
        {
            EXPECT_TRUE (dropped.empty());
            continue;
        }
        ASSERT_EQ (dropped.size(), 1u);
        EXPECT_EQ (dropped.front(), pathsOf (c.passedOn));
    }
}

TEST_F (MainViewDrops, RefusedWhileBusyForOwnFilesAndWithoutAReceiver)
{
    const auto paths = pathsOf ({ "stems" });

    view.showBusy ("Working");
    view.filesDropped (paths, 1, 1);
    EXPECT_TRUE (dropped.empty());
    // The same paths go through once the busy state ends, so that state was the only reason for
    // the refusal.
    view.hideBusy();
    view.filesDropped (paths, 1, 1);
    EXPECT_EQ (dropped.size(), 1u);

    dropped.clear();
    view.isOwnDrop = [] (const juce::StringArray&)
    { return true; };
    EXPECT_FALSE (view.acceptsDrop (paths));
    view.filesDropped (paths, 1, 1);
    EXPECT_TRUE (dropped.empty());

    // The own-file rule is taken away first, so that the refusal can only come from the missing
    // receiver.
    view.isOwnDrop = nullptr;
    view.onFilesDropped = nullptr;
    EXPECT_FALSE (view.acceptsDrop (paths));
}

TEST (MainView, StartsOnTheAssistantAndTheTabsSwitchScreens)
{
    KesMainView view;
    view.setSize (kWidth, kHeight);
    EXPECT_EQ (view.getScreen(), KesMainView::assistantScreen);
    EXPECT_TRUE (view.assistantView().isVisible());
    EXPECT_FALSE (view.arrangeView().isVisible());
    EXPECT_EQ (view.headerBar().getBounds(), juce::Rectangle<int> (0, 0, kWidth, 38));
    // The header takes the top 38 px and the screen gets the rest, here 800 - 38 = 762.
    EXPECT_EQ (view.arrangeView().getBounds(), juce::Rectangle<int> (0, 38, kWidth, kHeight - 38));

    TestWindow window (view);
    auto& tabs = view.headerBar().screenTabs();
    // Lays out the tabs before their bounds are read for the click. The bounds are in the tabs'
    // own coordinates, as the click expects.
    tabs.resized();
    window.click (tabs, tabs.getTabBounds (1).getCentre());
    EXPECT_EQ (view.getScreen(), KesMainView::arrangeScreen);
    EXPECT_TRUE (view.arrangeView().isVisible());
    EXPECT_FALSE (view.assistantView().isVisible());
    window.click (tabs, tabs.getTabBounds (0).getCentre());
    EXPECT_EQ (view.getScreen(), KesMainView::assistantScreen);

    // Switching by the setter selects the tab without calling the tab's callback.
    int tabCalls = 0;
    // Assigning `onChange` replaces the handler that was there, so this comes after the checks
    // that click the tabs.
    tabs.onChange = [&tabCalls] (int)
    { ++tabCalls; };
    view.setScreen (KesMainView::arrangeScreen);
    EXPECT_EQ (tabs.getSelectedIndex(), 1);
    EXPECT_EQ (tabCalls, 0);
}

TEST (MainView, TheLoadButtonOfTheArrangeScreenLeadsToTheAssistant)
{
    KesMainView view;
    view.setScreen (KesMainView::arrangeScreen);
    // Calling an empty `std::function` throws, so the test stops here if the view has not
    // connected the button.
    ASSERT_TRUE (view.arrangeView().onLoadStems);
    view.arrangeView().onLoadStems();
    EXPECT_EQ (view.getScreen(), KesMainView::assistantScreen);
    view.assistantView().onSkip();
    EXPECT_EQ (view.getScreen(), KesMainView::arrangeScreen);
}

TEST (MainView, AShortViewGivesItsWholeHeightToTheHeader)
{
    KesMainView view;
    // Less than the header's usual 38 px. The header shrinks to 20 and the screens get empty
    // bounds instead of a height of 20 - 38 = -18.
    view.setSize (kWidth, 20);
    EXPECT_EQ (view.headerBar().getHeight(), 20);
    EXPECT_TRUE (view.arrangeView().getBounds().isEmpty());
    EXPECT_TRUE (view.assistantView().getBounds().isEmpty());
}

TEST (MainView, HintShowsSpacePlayOnTheGridAndRoleStepsOnly)
{
    KesMainView view;
    view.setSize (kWidth, kHeight);
    view.assistantView().setPath (KesAssistantView::Path::stems);
    for (int step = 0; step < 5; ++step)
    {
        SCOPED_TRACE (step);
        view.assistantView().setStep (step);
        // Asks which step is really shown, since `setStep` need not land on the requested one; the
        // expected hint depends on the step reached.
        const int shown = view.assistantView().getStep();
        EXPECT_EQ (view.assistantHint(), shown == 1 || shown == 2 ? juce::String ("Space play") : juce::String());
    }
    // Step 1 would show the hint, so the empty answer below is due to the arrange screen alone.
    view.assistantView().setStep (1);
    view.setScreen (KesMainView::arrangeScreen);
    EXPECT_EQ (view.assistantHint(), juce::String());
}

TEST (MainView, ScaleIsTheHeaderPercentOrOneWhenItIsNoPositiveNumber)
{
    KesMainView view;
    auto& scale = view.headerBar().scaleDropdown();
    // A space before the percent sign is accepted. Zero, a negative number and a word without a
    // number all fall back to 1.0, so the scale never becomes zero or negative.
    const std::vector<std::pair<juce::String, double>> cases{ { "150%", 1.5 }, { "75 %", 0.75 }, { "0%", 1.0 }, { "-50%", 1.0 }, { "auto", 1.0 } };
    juce::StringArray items;
    for (const auto& c : cases)
        items.add (c.first);
    scale.setItems (items);
    // Starts on the last entry, so that choosing index 0 in the first round is a real change and
    // not a repeated selection.
    scale.setSelectedIndex (items.size() - 1, juce::dontSendNotification);
    double told = 0.0;
    view.onScaleChanged = [&told] (double s)
    { told = s; };
    for (int i = 0; i < static_cast<int> (cases.size()); ++i)
    {
        SCOPED_TRACE (cases[static_cast<std::size_t> (i)].first);
        // Synchronous, so `onScaleChanged` has already run when `told` is compared.
        scale.setSelectedIndex (i, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (view.getScale(), cases[static_cast<std::size_t> (i)].second);
        EXPECT_DOUBLE_EQ (told, cases[static_cast<std::size_t> (i)].second);
    }
}

TEST (MainView, TheSettingsWindowOpensFromTheGearAndCommandCommaAndTakesTheKeys)
{
    KesMainView view;
    view.setSize (kWidth, kHeight);
    auto& settings = view.settingsWindow();
    EXPECT_FALSE (settings.isOpen());
    EXPECT_EQ (settings.getBounds(), view.getLocalBounds());

    ASSERT_TRUE (view.headerBar().onSettingsClicked);
    view.headerBar().onSettingsClicked();
    EXPECT_TRUE (settings.isOpen());
    // The settings window only asks to be closed; the main view is what closes it.
    settings.onCloseRequested();
    EXPECT_FALSE (settings.isOpen());

    EXPECT_TRUE (view.keyPressed (juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (settings.isOpen());

    // With the settings open, Space goes to them and not to the arrange screen's play button.
    view.setScreen (KesMainView::arrangeScreen);
    int plays = 0;
    view.arrangeView().onPlayToggled = [&plays] (bool)
    { ++plays; };
    (void) view.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (plays, 0);
    settings.setOpen (false, false);
    (void) view.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (plays, 1);
}

TEST (MainView, AboutAndHelpCloseOnRequestTakeTheKeysAndGiveWayToTheSettings)
{
    KesMainView view;
    view.setSize (kWidth, kHeight);
    auto& about = view.aboutWindow();
    auto& help = view.helpWindow();
    auto& settings = view.settingsWindow();
    EXPECT_FALSE (about.isVisible());
    EXPECT_FALSE (help.isVisible());
    EXPECT_EQ (about.getBounds(), view.getLocalBounds());
    EXPECT_EQ (help.getBounds(), view.getLocalBounds());

    // Command + comma closes the about window and opens the settings.
    about.setOpen (true, false);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (about.isOpen());
    EXPECT_TRUE (settings.isOpen());
    // Closed again, because open settings would take the keys meant for the about window below.
    settings.setOpen (false, false);

    // While the about window is open, Escape closes it and Space does not reach the screen.
    view.setScreen (KesMainView::arrangeScreen);
    int plays = 0;
    view.arrangeView().onPlayToggled = [&plays] (bool)
    { ++plays; };
    about.setOpen (true, false);
    (void) view.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (plays, 0);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (about.isOpen());

    // The assistant's help button opens the help at the section of its step.
    view.setScreen (KesMainView::assistantScreen);
    auto& assistant = view.assistantView();
    ASSERT_TRUE (assistant.onHelp);
    assistant.onHelp();
    EXPECT_TRUE (help.isOpen());
    // The help opens scrolled to the top of one section. For the assistant's current step,
    // `sectionIndexForStep` gives the section and `getSectionTops` its offset.
    EXPECT_EQ (help.getScrollY(), help.getSectionTops()[static_cast<std::size_t> (KesHelpWindow::sectionIndexForStep (assistant.getStep()))]);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (help.isOpen());
}

TEST (MainView, TooltipsStartOnAndFollowTheirSwitch)
{
    KesMainView view;
    EXPECT_TRUE (view.tooltips().isEnabled());
    EXPECT_NE (view.tooltips().getWindow(), nullptr);
    view.tooltips().setEnabled (false);
    // Switching off removes the tooltip window itself, so `getWindow` returns null and callers
    // have to allow for that.
    EXPECT_EQ (view.tooltips().getWindow(), nullptr);
}

TEST (MainView, TheTemplateManagerAndTheSaveDialogForwardTheirEventsAndCoverTheView)
{
    KesMainView view;
    view.setSize (kWidth, kHeight);
    EXPECT_EQ (view.templateWindow().getBounds(), view.getLocalBounds());
    EXPECT_EQ (view.saveTemplateOverlay().getBounds(), view.getLocalBounds());
    EXPECT_FALSE (view.templateWindow().isVisible());
    EXPECT_FALSE (view.saveTemplateOverlay().isVisible());

    juce::StringArray heard;
    // Makes a callback that logs its label and arguments, separated by spaces: `note ("genre")`
    // called with "g" and "pop" adds "genre g pop". The label is captured by value because the
    // returned lambda outlives the call, while `heard` is shared by reference.
    const auto note = [&heard] (const juce::String& what)
    {
        return [&heard, what] (const auto&... args)
        {
            juce::StringArray parts{ what };
            (parts.add (juce::String (args)), ...);
            heard.add (parts.joinIntoString (" "));
        };
    };
    view.onTemplateApply = note ("apply");
    view.onTemplateDuplicate = note ("duplicate");
    view.onTemplateRename = note ("rename");
    view.onTemplateDelete = note ("delete");
    view.onTemplateSelected = note ("selected");
    view.onTemplateEditStarted = note ("edit");
    view.onTemplateGenreChanged = note ("genre");
    view.onSaveTemplate = note ("save");
    view.onSaveTemplateCancelled = note ("cancelled");
    view.onTemplateWindowClosed = note ("closed");
    view.onOpenGenreEditor = note ("genre editor");
    // These two need lambdas of their own: the flag is logged as words, and a vector of sections
    // cannot become a `juce::String`, so its size is logged.
    view.onTemplateNumbersShown = [&heard] (bool shown)
    { heard.add (shown ? "numbers on" : "numbers off"); };
    view.onTemplateSectionsEdited = [&heard] (const juce::String& id, const std::vector<KesTemplateRows::Section>& rows)
    { heard.add ("sections " + id + " " + juce::String (static_cast<int> (rows.size()))); };

    auto& manager = view.templateWindow();
    // The callbacks are called directly, so the test needs neither entries nor an open window and
    // checks the forwarding alone.
    manager.onApply ("a");
    manager.onDuplicate ("b");
    manager.onRename ("c");
    manager.onDelete ("d");
    manager.onSelectionChanged ("e");
    manager.onEditBegun ("f");
    manager.onGenreChanged ("g", "pop");
    // Two default sections, which the log shows as the count in "sections h 2".
    manager.onSectionsEdited ("h", { {}, {} });
    manager.onNumbersShownChanged (false);
    manager.onOpenGenreEditor();
    manager.onClosed();
    view.saveTemplateOverlay().onSave ("Mine", "rock");
    view.saveTemplateOverlay().onCancel();
    // Each event must arrive once, under its own label and with its arguments in order; two
    // crossed connections would show up as swapped labels.
    EXPECT_EQ (heard.joinIntoString ("|"), "apply a|duplicate b|rename c|delete d|selected e|edit f|genre g pop|sections h 2|numbers off|genre editor|"
                                           "closed|save Mine rock|cancelled");
}
