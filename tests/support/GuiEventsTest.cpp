/*
 * Checks the event helpers against real components. A recording component writes each callback it
 * gets as a string, so the tests can compare the order and positions of what arrived. The other
 * tests cover the keyboard, a timer run by the pump, and pixels of an offscreen rendering.
 */
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::TestWindow;

// Moves without a button are not recorded, so the one that precedes a press shows only as an
// enter. Clicks and modifiers are taken on the press, and a release leaves them as they are.
struct Recorder : juce::Component
{
    juce::StringArray events;
    int lastClicks = 0;
    juce::ModifierKeys lastMods;

    void mouseEnter (const juce::MouseEvent&) override { events.add ("enter"); }
    void mouseExit (const juce::MouseEvent&) override { events.add ("exit"); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        events.add ("down " + e.getPosition().toString());
        lastClicks = e.getNumberOfClicks();
        lastMods = e.mods;
    }
    void mouseDrag (const juce::MouseEvent& e) override { events.add ("drag " + e.getPosition().toString()); }
    void mouseUp (const juce::MouseEvent&) override { events.add ("up"); }
    void mouseDoubleClick (const juce::MouseEvent&) override { events.add ("double"); }
    bool keyPressed (const juce::KeyPress& k) override
    {
        events.add ("key " + k.getTextDescription());
        // Marks the key as used, which is what window.key returns to the test.
        return true;
    }
};

TEST (GuiEvents, MouseEventsReachTheComponentUnderThePointer)
{
    juce::Component host;
    host.setSize (200, 100);
    Recorder child;
    child.setBounds (50, 20, 100, 60);
    host.addAndMakeVisible (child);
    TestWindow window (host);

    // Only shift is passed; press adds the left button, and both are checked below.
    window.press (child, { 10, 10 }, juce::ModifierKeys::shiftModifier);
    window.drag (child, { 30, 12 });
    // Same point as the drag, so release adds no drag of its own to the expected list.
    window.release (child, { 30, 12 });
    EXPECT_EQ (child.events.joinIntoString (", "), "enter, down 10, 10, drag 30, 12, up");
    EXPECT_EQ (child.lastClicks, 1);
    EXPECT_TRUE (child.lastMods.isShiftDown());
    EXPECT_TRUE (child.lastMods.isLeftButtonDown());

    child.events.clear();
    window.click (child, { 30, 12 });
    EXPECT_EQ (child.lastClicks, 1) << "separate clicks never count as a double-click";
    window.doubleClick (child, { 30, 12 });
    EXPECT_EQ (child.lastClicks, 2);
    EXPECT_TRUE (child.events.contains ("double"));

    child.events.clear();
    window.leave();
    EXPECT_EQ (child.events.joinIntoString (", "), "exit");
}

TEST (GuiEvents, KeysGoToTheFocusedComponentAndThePumpRunsTimers)
{
    Recorder content;
    content.setSize (50, 50);
    // Without this the component would refuse the focus grabbed below.
    content.setWantsKeyboardFocus (true);
    TestWindow window (content);
    content.grabKeyboardFocus();
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (content.events.contains ("key escape"));

    int calls = 0;
    juce::Timer::callAfterDelay (30, [&calls]
                                 { ++calls; });
    // The 2000 ms are only an upper limit; the wait ends soon after the timer fires at about 30
    // ms.
    EXPECT_TRUE (kestro::test::pumpUntil ([&calls]
                                          { return calls == 1; },
                                          2000));
}

TEST (GuiEvents, RenderedPixels)
{
    struct Square : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xff336699));
            g.fillRect (0, 0, 10, 10);
        }
    } square;
    square.setSize (20, 20);
    const auto image = kestro::test::renderComponent (square);
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 5, 5), 0xff336699, 0));
    // The square covers pixels 0 to 9 of 20, so (15, 15) keeps the cleared background.
    EXPECT_EQ (kestro::test::pixelAt (image, 15, 15).getAlpha(), 0);
    EXPECT_FALSE (kestro::test::colourNear (juce::Colour (0xff336699), 0xff336690, 2));
}
} // namespace
