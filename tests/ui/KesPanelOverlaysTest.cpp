// The about and help overlays driven by real mouse and key events: Escape and a click outside ask to
// close (a click inside does not), the fade runs on its own timer and hides a closed overlay at its
// end, the about actions run with the update result shown, and the help opens at a step's section.
#include "tests/support/GuiEvents.h"
#include "ui/overlays/KesAboutWindow.h"
#include "ui/overlays/KesHelpWindow.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;
using kestro::test::TestWindow;

// Size of the host and of the overlay that fills it. The panel has to leave a margin in it, as the
// tests click at 5, 5 to hit the outside.
constexpr int kWidth = 900, kHeight = 700;

// Each overlay on a host of its own, opened without animation.
template <typename Overlay>
struct Hosted
{
    // The overlay is added as a child but not shown, so any visibility seen later comes from
    // setOpen. The close callback only counts and leaves the overlay open, which lets one test try
    // several gestures in a row. It captures this, so the object has to stay where it was built.
    Hosted()
    {
        host.setSize (kWidth, kHeight);
        overlay.setBounds (host.getLocalBounds());
        host.addChildComponent (overlay);
        overlay.onCloseRequested = [this]
        { ++closes; };
    }
    juce::Component host;
    Overlay overlay;
    int closes = 0;
};

// Leaves hosted.closes at 2 and the overlay open. A caller that goes on with the same host has to
// count from there, as the about test does with its Close button.
template <typename Overlay>
void checkClosingGestures (Hosted<Overlay>& hosted)
{
    auto& overlay = hosted.overlay;
    TestWindow test (hosted.host);
    overlay.setOpen (true, false);
    // Key presses go to the focused component, so the overlay takes the focus before Escape is
    // sent.
    overlay.grabKeyboardFocus();
    EXPECT_TRUE (overlay.isVisible());

    EXPECT_TRUE (test.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (hosted.closes, 1) << "Escape";
    // A key the overlay has no use for must be reported as not handled, so that it stays free for
    // others.
    EXPECT_FALSE (test.key (juce::KeyPress ('x')));
    test.click (overlay, { 5, 5 });
    EXPECT_EQ (hosted.closes, 2) << "a click outside the panel";
    test.click (overlay, overlay.getPanelBounds().getCentre());
    EXPECT_EQ (hosted.closes, 2) << "a click inside the panel";
}

// Walks one overlay through a full fade in and out. isOpen follows the request at once, while
// isVisible and the alpha follow the animation, so the checks between the two waits look at both.
template <typename Overlay>
void checkFade (Overlay& overlay)
{
    overlay.setOpen (true, true);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isOpen());
    // No messages have been pumped since setOpen, so the timer cannot have finished the fade yet.
    EXPECT_LT (overlay.getAlphaNow(), 1.0f) << "the fade has only started";
    // The wait ends as soon as the condition holds. Four fade lengths are only the upper limit,
    // which leaves room for a slow machine.
    EXPECT_TRUE (pumpUntil ([&overlay]
                            { return overlay.getAlphaNow() >= 1.0f; },
                            static_cast<int> (KesPanelOverlay::kFadeMs) * 4));
    overlay.setOpen (false, true);
    EXPECT_FALSE (overlay.isOpen());
    EXPECT_TRUE (overlay.isVisible()) << "still fading out";
    EXPECT_TRUE (pumpUntil ([&overlay]
                            { return ! overlay.isVisible(); },
                            static_cast<int> (KesPanelOverlay::kFadeMs) * 4));
    // Hiding and reaching zero belong together: an overlay that hid itself early would still
    // report a rest of alpha here.
    EXPECT_FLOAT_EQ (overlay.getAlphaNow(), 0.0f);
}
} // namespace

TEST (KesPanelOverlays, EscapeAndAClickOutsideAskToCloseButAClickInsideDoesNot)
{
    {
        SCOPED_TRACE ("about");
        Hosted<KesAboutWindow> about;
        checkClosingGestures (about);
        // The window made inside checkClosingGestures is gone by now, so the host needs a new one
        // for this click.
        TestWindow test (about.host);
        about.overlay.setOpen (true, false);
        test.click (about.overlay.closeButton(), about.overlay.closeButton().getLocalBounds().getCentre());
        // Two requests from the shared gestures plus this one make three.
        EXPECT_EQ (about.closes, 3) << "its Close button";
    }
    {
        SCOPED_TRACE ("help");
        Hosted<KesHelpWindow> help;
        checkClosingGestures (help);
    }
}

TEST (KesPanelOverlays, FadeInAndOutOnTheirTimerAndHideWhenClosed)
{
    {
        SCOPED_TRACE ("about");
        Hosted<KesAboutWindow> about;
        checkFade (about.overlay);
    }
    {
        SCOPED_TRACE ("help");
        Hosted<KesHelpWindow> help;
        checkFade (help.overlay);
    }
}

TEST (KesAboutWindow, RunsItsActionsAndShowsTheUpdateResultOnlyWhileItExists)
{
    Hosted<KesAboutWindow> hosted;
    auto& about = hosted.overlay;
    about.setContent ("Kestrova", "Tagline", { { "Version", "1.0.3" }, { "System", "Linux" } }, { "Built with a framework." });
    juce::StringArray done;
    // Keeps the function that the overlay hands to its update check, so the test can deliver the
    // result when it chooses, as a slow network reply would.
    std::function<void (const juce::String&)> pendingResult;
    // Replaces the opening of addresses, so the web button adds to the list instead of starting a
    // browser.
    about.openAddress = [&done] (const juce::String& address)
    { done.add ("open " + address); };
    about.setActions (
        "https://example.org", [&done]
        { done.add ("manual"); },
        [&done]
        { done.add ("changelog"); },
        [&pendingResult] (std::function<void (const juce::String&)> show)
        { pendingResult = std::move (show); });
    TestWindow test (hosted.host);
    about.setOpen (true, false);

    EXPECT_FALSE (about.downloadButton().isVisible()) << "no download before a newer version is known";
    // The update button comes last and adds nothing to the list. Its action only stores the result
    // function, which is why three entries are expected for four clicks.
    for (auto* button : { &about.webButton(), &about.manualButton(), &about.changelogButton(), &about.updateButton() })
        test.click (*button, button->getLocalBounds().getCentre());
    EXPECT_EQ (done.joinIntoString (","), "open https://example.org,manual,changelog");
    // Calling an empty std::function throws, so the test stops here if the click did not reach the
    // action.
    ASSERT_TRUE (pendingResult);
    EXPECT_TRUE (about.getResultText().isNotEmpty()) << "the check shows that it runs";
    pendingResult ("Version 2.0 is available.");
    EXPECT_EQ (about.getResultText(), "Version 2.0 is available.");

    int downloads = 0;
    about.onDownload = [&downloads]
    { ++downloads; };
    // Knowing an address is what brings the download button into view.
    about.setDownloadUrl ("https://example.org/get");
    ASSERT_TRUE (about.downloadButton().isVisible());
    // Being visible is not enough: the button must also have been given a place in the layout, or
    // the click below would have nothing to hit.
    EXPECT_FALSE (about.downloadButton().getBounds().isEmpty());
    test.click (about.downloadButton(), about.downloadButton().getLocalBounds().getCentre());
    EXPECT_EQ (downloads, 1);
}

// The stored function outlives the overlay that made it. It must notice that its target is gone
// and do nothing; there is no expectation after the call, because returning normally is the
// result.
TEST (KesAboutWindow, AResultArrivingAfterTheOverlayIsGoneTouchesNothing)
{
    std::function<void (const juce::String&)> pendingResult;
    {
        KesAboutWindow about;
        about.setSize (kWidth, kHeight);
        about.setActions ({}, nullptr, nullptr, [&pendingResult] (std::function<void (const juce::String&)> show)
                          { pendingResult = std::move (show); });
        // There is no window in this test, so the click handler is called directly. It is checked
        // first because it could be empty.
        ASSERT_TRUE (about.updateButton().onClick);
        about.updateButton().onClick();
    }
    ASSERT_TRUE (pendingResult);
    pendingResult ("Kestrova is up to date.");
}

TEST (KesHelpWindow, OpensAtTheSectionOfEachAssistantStep)
{
    Hosted<KesHelpWindow> hosted;
    auto& help = hosted.overlay;
    hosted.host.setSize (kWidth, 400); // short, so that every section has to scroll
    // The host was built 700 pixels high, and the overlay does not follow its new size by itself
    // here, so it is fitted again.
    help.setBounds (hosted.host.getLocalBounds());
    const auto sections = KesHelpWindow::sections();
    // One section for each step, plus the overview in front and the keys at the end: 5 + 2 = 7.
    ASSERT_EQ (sections.size(), static_cast<std::size_t> (KesHelpWindow::kNumSteps + 2)) << "overview, five steps, keys";
    for (const auto& section : sections)
    {
        EXPECT_TRUE (section.title.isNotEmpty());
        EXPECT_TRUE (section.body.isNotEmpty());
    }
    EXPECT_TRUE (sections.back().body.contains ("Space")) << "the keys section lists the keys";
    const auto& tops = help.getSectionTops();
    ASSERT_EQ (tops.size(), sections.size());

    struct Case
    {
        int step;
        int section;
    };
    // Step n opens section n + 1, as section 0 is the overview. Steps outside 0 to 4, such as -1
    // and 9, fall back to the overview.
    for (const auto& c : { Case{ 0, 1 }, Case{ 1, 2 }, Case{ 2, 3 }, Case{ 3, 4 }, Case{ 4, 5 }, Case{ -1, 0 }, Case{ 9, 0 } })
    {
        SCOPED_TRACE (c.step);
        EXPECT_EQ (KesHelpWindow::sectionIndexForStep (c.step), c.section);
        help.showSectionForStep (c.step);
        // The scroll position must be exactly the top of the section, not merely somewhere that
        // shows it.
        EXPECT_EQ (help.getScrollY(), tops[static_cast<std::size_t> (c.section)]);
    }
    help.showSectionForStep (4);
    // A width of 800 instead of 900 can wrap the text differently and move the sections. The tops
    // are therefore read again below, and step 4 must still be at section 5.
    help.setSize (kWidth - 100, 420);
    EXPECT_EQ (help.getScrollY(), help.getSectionTops()[5]) << "a new size keeps the shown section";
}
