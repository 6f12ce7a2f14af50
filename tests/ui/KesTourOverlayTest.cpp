/*
 * Drives the guided tour at three levels: the overlay that shows one card at a time, the script
 * that supplies the eight real cards, and the record of whether the tour has been seen. Starting
 * the overlay with a list of steps shows the first card; entering a card runs its hook and places
 * the card by the step's target. An ending reports once through onFinished, with true after the
 * last card and false after a skip. The script tests replace the application with callbacks that
 * log what they are asked to do, and the last test connects onFinished to settings in a temporary
 * folder.
 */
#include "ui/overlays/KesTourOverlay.h"
#include "storage/KesLocalisation.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "ui/overlays/KesTourScript.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

// The steps have no target, so their cards are centred unless a test sets one. The hook keeps the
// pointer, not a copy, so a vector passed as shown must outlive the overlay's use of the steps.
std::vector<KesTourOverlay::Step> plainSteps (int count, std::vector<int>* shown = nullptr)
{
    std::vector<KesTourOverlay::Step> steps;
    for (int i = 0; i < count; ++i)
        steps.push_back ({ "Title " + juce::String (i), "A body text that wraps over a line or two inside the card.", [shown, i]
                           {
                               if (shown != nullptr)
                                   shown->push_back (i);
                           },
                           {} });
    return steps;
}

// The expected positions follow from four numbers: the spot is the target grown by 6 px, the card
// is 300 px wide, it keeps 14 px from the spot, and it stays 16 px inside the overlay.
TEST (KesTourOverlay, CardGoesBelowAboveLeftRightOrCentred)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> overlay, target;
        // A function of the height, because the card's height depends on how its text wraps and is
        // known only after the overlay has laid it out.
        std::function<juce::Point<int> (int h)> expected; // card position for its height
        int width;
    };
    // For the first row the spot starts at x = 100 - 6 = 94 and ends at y = 50 + 30 + 6 = 86, so
    // the card sits at (94, 100). At the right edge x is held at 1000 - 300 - 16 = 684. To the
    // left of a target x is 794 - 14 - 300 = 480. The shrunk card is 300 - 2 * 16 = 268 wide.
    const Case cases[] = {
        { "below", { 0, 0, 1000, 700 }, { 100, 50, 80, 30 }, [] (int)
          { return juce::Point<int> (94, 86 + 14); },
          300 },
        { "below, kept off the right edge", { 0, 0, 1000, 700 }, { 900, 50, 80, 30 }, [] (int)
          { return juce::Point<int> (684, 100); },
          300 },
        { "below, kept off the left edge", { 0, 0, 1000, 700 }, { 2, 50, 80, 30 }, [] (int)
          { return juce::Point<int> (16, 100); },
          300 },
        { "above", { 0, 0, 1000, 700 }, { 100, 600, 80, 30 }, [] (int h)
          { return juce::Point<int> (94, 594 - 14 - h); },
          300 },
        { "left", { 0, 0, 1000, 700 }, { 800, 0, 100, 700 }, [] (int h)
          { return juce::Point<int> (794 - 314, 350 - h / 2); },
          300 },
        { "right", { 0, 0, 1000, 700 }, { 20, 0, 100, 700 }, [] (int h)
          { return juce::Point<int> (126 + 14, 350 - h / 2); },
          300 },
        { "centred without a target", { 0, 0, 1000, 700 }, {}, [] (int h)
          { return juce::Point<int> (350, 350 - h / 2); },
          300 },
        { "centred and shrunk", { 0, 0, 300, 150 }, { 0, 0, 300, 150 }, [] (int)
          { return juce::Point<int> (16, 16); },
          268 },
    };
    for (const auto& c : cases)
    {
        KesTourOverlay overlay;
        overlay.setBounds (c.overlay);
        auto steps = plainSteps (1);
        const auto target = c.target;
        // A step's target is a function, not a rectangle. The row's value is captured by copy, so
        // the lambda does not depend on the loop variable.
        steps[0].target = [target]
        { return target; };
        overlay.start (steps);
        const auto card = overlay.getCard();
        EXPECT_EQ (card.getWidth(), c.width) << c.name;
        EXPECT_EQ (card.getPosition(), c.expected (card.getHeight())) << c.name << " h " << card.getHeight();
        // A target of { 2, 50, 80, 30 } grows to { -4, 44, 92, 42 } and is cut to { 0, 44, 88, 42
        // } by the overlay. An empty target needs its own branch, since growing it by 6 would give
        // a small visible box instead of none.
        EXPECT_EQ (overlay.getSpot(), c.target.isEmpty() ? juce::Rectangle<int>() : c.target.expanded (6).getIntersection (c.overlay)) << c.name;
        // The comparison goes through juce::String because two const char pointers would compare
        // addresses. The height limit is the overlay's 150 px less 16 px above and below.
        if (juce::String (c.name) == "centred and shrunk")
            EXPECT_LE (card.getHeight(), 150 - 32);
        else
            EXPECT_GT (card.getHeight(), overlay.titleHeight() + 76) << c.name << ": title, body and 76 px of padding and footer";
    }
}

TEST (KesTourOverlay, ButtonsStepFinishOnceAndRerunHooks)
{
    juce::Component host;
    host.setSize (900, 600);
    KesTourOverlay overlay;
    overlay.setBounds (host.getLocalBounds());
    // Added without being made visible, because showing the overlay is the job of start.
    host.addChildComponent (overlay);
    TestWindow test (host);
    std::vector<int> shown;
    std::vector<bool> finished;
    overlay.onFinished = [&] (bool done)
    { finished.push_back (done); };
    EXPECT_FALSE (overlay.isVisible());
    overlay.start (plainSteps (3, &shown));
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (overlay.getBackButton().isEnabled());
    EXPECT_FLOAT_EQ (overlay.getBackButton().getAlpha(), 0.4f);
    EXPECT_EQ (overlay.getNextButton().getButtonText(), "Next");
    // Centred in 900 x 600: x is (900 - 300) / 2 = 300, and y is 300 less half the card's height.
    EXPECT_EQ (overlay.getCard().getPosition(), juce::Point<int> (300, 300 - overlay.getCard().getHeight() / 2));
    EXPECT_EQ (overlay.getNextButton().getBounds(), juce::Rectangle<int> (overlay.getCard().getRight() - 16 - 90, overlay.getCard().getBottom() - 16 - 24, 90, 24));
    EXPECT_EQ (overlay.getSkipButton().getRight(), overlay.getCard().getRight() - 16);
    EXPECT_EQ (overlay.getSkipButton().getY(), overlay.getCard().getY() + 16);

    auto click = [&] (KesButton& b)
    { test.click (b, b.getLocalBounds().getCentre()); };
    click (overlay.getNextButton());
    EXPECT_EQ (overlay.getCurrentStep(), 1);
    EXPECT_TRUE (overlay.getBackButton().isEnabled());
    EXPECT_FLOAT_EQ (overlay.getBackButton().getAlpha(), 1.0f);
    click (overlay.getBackButton());
    EXPECT_EQ (overlay.getCurrentStep(), 0);
    click (overlay.getNextButton());
    click (overlay.getNextButton());
    EXPECT_EQ (overlay.getNextButton().getButtonText(), "Done");
    // The hook runs on every entry to a card: 0 on start, 1 on Next, 0 on Back, then 1 and 2.
    EXPECT_EQ (shown, (std::vector<int>{ 0, 1, 0, 1, 2 })) << "stepping back runs the earlier hook again";
    click (overlay.getNextButton());
    EXPECT_EQ (finished, (std::vector<bool>{ true }));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (overlay.getCard().isEmpty());
    // The tour has already ended through the Done button, so neither of these calls may report a
    // second ending.
    overlay.finish (false);
    overlay.skip();
    EXPECT_EQ (finished.size(), 1u) << "at most once per start";

    // A new start allows one more report, and the Skip button delivers it as false.
    overlay.start (plainSteps (3));
    click (overlay.getSkipButton());
    EXPECT_EQ (finished, (std::vector<bool>{ true, false }));
}

TEST (KesTourOverlay, ClicksOnTheDimmedAreaReachNothing)
{
    juce::Component host;
    host.setSize (800, 600);
    juce::TextButton below ("below");
    below.setBounds (20, 20, 100, 30);
    int clicks = 0;
    below.onClick = [&clicks]
    { ++clicks; };
    host.addAndMakeVisible (below);
    KesTourOverlay overlay;
    overlay.setBounds (host.getLocalBounds());
    // Added after the button, so the overlay lies above it and is the first to be hit by a click.
    host.addChildComponent (overlay);
    TestWindow test (host);
    int finished = 0;
    overlay.onFinished = [&finished] (bool)
    { ++finished; };
    overlay.start (plainSteps (2));
    // The point is inside the button, which covers 20 to 120 across and 20 to 50 down, so an
    // overlay that let the click through would raise the count.
    test.click (host, { 60, 35 });
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (finished, 0);
    EXPECT_TRUE (overlay.isRunning());
    // Passing false leaves child components out: the overlay itself must hold the focus, not one
    // of its buttons, so that the tour's keys reach it.
    EXPECT_TRUE (overlay.hasKeyboardFocus (false));
}

TEST (KesTourOverlay, RelabelsAfterALanguageChange)
{
    KesTourOverlay overlay;
    overlay.setSize (800, 600);
    overlay.start (plainSteps (2));
    KesLocalisation::applyLanguage ("fr");
    overlay.relabel();
    // The language applies to the whole process, so the French labels are copied out and English
    // is put back before anything is compared. The check for "Done" at the end relies on that as
    // well.
    const auto back = overlay.getBackButton().getButtonText();
    const auto next = overlay.getNextButton().getButtonText();
    const auto skip = overlay.getSkipButton().getButtonText();
    KesLocalisation::useEnglish();
    EXPECT_EQ (back, "Retour");
    EXPECT_EQ (next, "Suivant");
    EXPECT_EQ (skip, "Passer la visite");
    // Step 1 is the last of two, so relabelling has to choose the button's text by the current
    // step and must not fall back to "Next".
    overlay.goToStep (1);
    overlay.relabel();
    EXPECT_EQ (overlay.getNextButton().getButtonText(), "Done");
}

// Calls keyPressed directly, so no window or focus is needed, and the return value tells whether
// the overlay consumed the key.
TEST (KesTourOverlay, Keys)
{
    KesTourOverlay overlay;
    overlay.setSize (800, 600);
    std::vector<bool> finished;
    overlay.onFinished = [&] (bool done)
    { finished.push_back (done); };
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "not running: not consumed";
    overlay.start (plainSteps (2));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (overlay.getCurrentStep(), 0) << "nothing before the first card, key still consumed";
    // A plain letter is swallowed without moving the tour: the right key after it still leads from
    // card 0 to card 1.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('o', juce::ModifierKeys::commandModifier, 0))) << "shortcuts pass";
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (overlay.getCurrentStep(), 1);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (overlay.getCurrentStep(), 0);
    // Return acts like the Next button: the first press moves from card 0 to card 1, the second
    // finishes on the last card and reports true.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (finished, (std::vector<bool>{ true }));
    overlay.start (plainSteps (2));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (finished, (std::vector<bool>{ true, false }));
}

// The target { 100, 100, 200, 60 } gives a spot of { 94, 94, 212, 72 }, and the sampled points are
// chosen from that.
TEST (KesTourOverlay, PaintsTheVeilTheLitHoleAndTheCard)
{
    KesTourOverlay overlay;
    overlay.setSize (800, 600);
    auto steps = plainSteps (1);
    steps[0].target = []
    { return juce::Rectangle<int> (100, 100, 200, 60); };
    overlay.start (steps);
    const auto image = renderComponent (overlay);
    // The point lies outside both spot and card, so only the veil is there, with its own 0.66
    // alpha still readable in the image.
    EXPECT_TRUE (colourNear (pixelAt (image, 700, 20), juce::Colour (0xff090a0c).withAlpha (0.66f).getARGB()));
    EXPECT_EQ (pixelAt (image, 200, 130).getAlpha(), 0) << "the hole is not dimmed";
    // y = 94 is the top edge of the spot. The wider tolerance leaves room for the blending at the
    // edge of a drawn line.
    EXPECT_TRUE (colourNear (pixelAt (image, 200, 94), 0xffff8c00, 8)) << "spot outline";
    const auto card = overlay.getCard();
    // 50 px above the card's bottom is clear of the buttons, which occupy the strip from 40 to 16
    // px above it.
    EXPECT_TRUE (colourNear (pixelAt (image, card.getX() + 8, card.getBottom() - 50), 0xff212429));
}

// Stands in for the application: calls keeps the order in which the script used the view and the
// hooks, and screen is the value the script reads back as the current one.
struct ScriptLog
{
    std::vector<juce::String> calls;
    int screen = 1;
};

// The callbacks hold a reference to log, so log must outlive the returned view and any overlay
// started with it.
KesTourScript::View viewFor (ScriptLog& log)
{
    KesTourScript::View v;
    v.setScreen = [&log] (int s)
    {
        log.screen = s;
        log.calls.push_back ("screen " + juce::String (s));
    };
    v.currentScreen = [&log]
    { return log.screen; };
    v.expandSideDock = [&log]
    { log.calls.push_back ("dock"); };
    v.firstTab = []
    { return juce::Rectangle<int> (10, 10, 80, 20); };
    // An empty rectangle stands for tiles that cannot be pointed at; the third card then has no
    // spot.
    v.stepTiles = []
    { return juce::Rectangle<int>(); };
    v.secondTab = []
    { return juce::Rectangle<int> (100, 10, 80, 20); };
    v.versionBar = []
    { return juce::Rectangle<int> (0, 60, 600, 80); };
    v.sectionRuler = []
    { return juce::Rectangle<int> (0, 150, 600, 20); };
    v.sideDock = []
    { return juce::Rectangle<int> (600, 60, 200, 400); };
    v.transportControl = []
    { return juce::Rectangle<int> (700, 560, 40, 24); };
    return v;
}

TEST (KesTourScript, EightCardsWithTheirScreensDemoAndTargets)
{
    ScriptLog log;
    // The first card switches to screen 1, so beginning on 0 makes the return to the earlier
    // screen visible at the end.
    log.screen = 0;
    std::vector<juce::String> finishedWith;
    KesTourScript::Hooks hooks;
    hooks.showDemo = [&log] (bool on)
    { log.calls.push_back (on ? "demo on" : "demo off"); };
    hooks.onFinished = [&finishedWith, &log] (bool done)
    { finishedWith.push_back (done ? "done" : "skipped"); log.calls.push_back ("finished"); };

    KesTourOverlay overlay;
    overlay.setSize (800, 600);
    KesTourScript::start (overlay, viewFor (log), hooks);
    ASSERT_EQ (overlay.getNumSteps(), 8);
    // A second list built from the same view and hooks, used only to read titles, body and
    // targets; the overlay runs on the steps that start gave it.
    const auto steps = KesTourScript::steps (viewFor (log), hooks);
    const char* titles[] = { "Welcome to Kestrova", "Start here: Import Assistant", "Step by step", "Then: Arrangement View",
                             "Your versions", "Change the sections", "Shape a new version", "Export when you are happy" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (steps[static_cast<std::size_t> (i)].title, titles[i]);
    EXPECT_TRUE (steps[2].body.contains (juce::String::fromUTF8 ("\u201cSkip, I know my stems\u201d")));
    EXPECT_FALSE (static_cast<bool> (steps[0].target)) << "the welcome card is centred";
    EXPECT_TRUE (overlay.getSpot().isEmpty());

    // Each spot is the view's rectangle grown by 6 px and cut to the 800 x 600 overlay. The
    // version bar { 0, 60, 600, 80 } grows to { -6, 54, 612, 92 } and is cut to { 0, 54, 606, 92
    // }.
    const struct
    {
        juce::Rectangle<int> spot;
        std::vector<juce::String> calls;
    } expected[] = {
        { {}, { "screen 1", "demo off" } },
        { { 4, 4, 92, 32 }, { "screen 1", "demo off" } },
        { {}, { "screen 1", "demo off" } },
        { { 94, 4, 92, 32 }, { "screen 1", "demo off" } },
        { { 0, 54, 606, 92 }, { "screen 0", "demo on" } },
        { { 0, 144, 606, 32 }, { "screen 0", "demo on" } },
        { { 594, 54, 206, 412 }, { "screen 0", "demo on", "dock" } },
        { { 694, 554, 52, 36 }, { "screen 0", "demo on" } },
    };
    // Card 1 is already showing after start, so only the last two calls logged so far are compared
    // for it. For the others the log is cleared before stepping, so that it holds the calls of
    // that card alone.
    for (int i = 0; i < 8; ++i)
    {
        if (i > 0)
        {
            log.calls.clear();
            overlay.advanceOrFinish();
        }
        else
            log.calls = { log.calls.end() - 2, log.calls.end() };
        EXPECT_EQ (overlay.getSpot(), expected[i].spot) << "card " << i + 1;
        EXPECT_EQ (log.calls, expected[i].calls) << "card " << i + 1;
    }
    log.calls.clear();
    overlay.advanceOrFinish();
    // The order matters: the demo is switched off and the screen restored before the ending is
    // reported, so whoever handles the report finds the application as it was.
    EXPECT_EQ (log.calls, (std::vector<juce::String>{ "demo off", "screen 0", "finished" })) << "the screen shown before comes back";
    EXPECT_EQ (finishedWith, (std::vector<juce::String>{ "done" }));
}

TEST (KesTourScript, StepTilesAndTargetBounds)
{
    EXPECT_TRUE (KesTourScript::unionOfTiles ({ {}, {} }, {}).isEmpty());
    // The empty tile is passed over. The union runs from (10, 10) to x = 50 + 20 = 70 and y = 12 +
    // 20 = 32, hence 60 x 22.
    EXPECT_EQ (KesTourScript::unionOfTiles ({ { 10, 10, 20, 20 }, {}, { 50, 12, 20, 20 } }, {}), juce::Rectangle<int> (10, 10, 60, 22));
    // The second argument is the fallback, used when the list has no tile to offer.
    EXPECT_EQ (KesTourScript::unionOfTiles ({}, { 5, 5, 4, 4 }), juce::Rectangle<int> (5, 5, 4, 4));
    juce::Component root, inner, leaf;
    root.setSize (500, 400);
    inner.setBounds (40, 30, 200, 200);
    leaf.setBounds (10, 20, 30, 40);
    root.addAndMakeVisible (inner);
    inner.addAndMakeVisible (leaf);
    // The leaf's position is added up through its parent: 40 + 10 = 50 across and 30 + 20 = 50
    // down.
    EXPECT_EQ (KesTourScript::boundsIn (&leaf, root), juce::Rectangle<int> (50, 50, 30, 40));
    // A missing component gives an empty rectangle.
    EXPECT_TRUE (KesTourScript::boundsIn (nullptr, root).isEmpty());
}

TEST (KesTourSeen, SkipAndDoneMarkTheTourSeenALoadDoesNot)
{
    // Of the combinations tried, only the first flag set with the other two clear starts the tour;
    // changing any single one of them prevents it.
    EXPECT_TRUE (KesTourSeen::shouldStart (true, false, false));
    EXPECT_FALSE (KesTourSeen::shouldStart (false, false, false));
    EXPECT_FALSE (KesTourSeen::shouldStart (true, true, false));
    EXPECT_FALSE (KesTourSeen::shouldStart (true, false, true));
    // Without settings there is nowhere to remember the answer, and the tour does not start.
    EXPECT_FALSE (KesTourSeen (nullptr).shouldStartNow (false));

    const struct
    {
        const char* how;
        bool seen;
    } cases[] = { { "skip", true }, { "done", true }, { "escape", true }, { "load", false } };
    for (const auto& c : cases)
    {
        // A new folder for every row, so that a mark saved by one way of ending cannot decide the
        // next row.
        const kestro::test::TempFolder temp;
        const KesSettings settings (temp.folder());
        KesTourSeen seen (&settings);
        EXPECT_TRUE (seen.shouldStartNow (false));
        KesTourOverlay overlay;
        overlay.setSize (800, 600);
        KesTourScript::Hooks hooks;
        hooks.onFinished = [&seen] (bool done)
        { seen.finished (done); };
        seen.started();
        // The view is empty, so this also needs the script to run with none of its callbacks set.
        KesTourScript::start (overlay, {}, hooks);
        // In the "done" row seven of the eight advances move through the cards and the eighth
        // finishes.
        const juce::String how = c.how;
        if (how == "skip")
            overlay.getSkipButton().triggerClick();
        else if (how == "escape")
            overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else if (how == "done")
            for (int i = 0; i < 8; ++i)
                overlay.advanceOrFinish();
        else
            seen.cutOffByLoad (overlay);
        // triggerClick only posts the click, so the messages have to run before the skip row has
        // ended its tour.
        kestro::test::pumpMessages (5);
        EXPECT_FALSE (overlay.isRunning()) << c.how;
        // Read through a second settings object on the same folder, which shows that the mark was
        // saved and not just held in memory.
        EXPECT_EQ (KesSettings (temp.folder()).getTourSeen(), c.seen) << c.how;
        EXPECT_EQ (seen.shouldStartNow (false), ! c.seen) << c.how;
        // The tour has already ended, so this cut-off has nothing to stop and must leave no mark
        // behind. The ending reported after it counts as a normal skip, which marks the tour as
        // seen even in the "load" row.
        seen.cutOffByLoad (overlay);
        seen.finished (false);
        EXPECT_TRUE (KesSettings (temp.folder()).getTourSeen()) << "the cut-off mark lasts for one ending only";
    }
}
} // namespace
