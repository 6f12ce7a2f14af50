// Drives real components in tests and the gallery: a desktop window (on the virtual X server) that
// delivers synthesised mouse and key events through its peer exactly as a pointer and keyboard would,
// a message-loop pump for timers and posted calls, and pixels read from a component rendered offscreen.
// Message thread only; the GUI test binary's main owns the framework's GUI initialiser.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace kestro::test
{
/** Runs the message loop for the given time: timers fire, animations step, posted calls run. */
void pumpMessages (int milliseconds);

/** Runs the message loop until the condition holds or the time runs out; returns whether it held. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds);

/** The component (with its children) painted into an ARGB image at scale 1 over transparency. */
[[nodiscard]] juce::Image renderComponent (juce::Component& component);

/** The unpremultiplied colour of one pixel. */
[[nodiscard]] juce::Colour pixelAt (const juce::Image& image, int x, int y);

/** Succeeds when every channel (alpha included) of the colour lies within the tolerance of the expected ARGB. */
[[nodiscard]] testing::AssertionResult colourNear (juce::Colour actual, juce::uint32 expectedArgb, int tolerance = 2);

/** A window on the desktop holding one component at (0, 0); events go in through its peer and the real
    pointer follows them. Pump the message loop only while no button is held: the system's own pointer
    events would then read as a release. */
class TestWindow
{
public:
    /** Puts the content into a window of its current size (at least 1 x 1) and shows it without focus. */
    explicit TestWindow (juce::Component& content);
    ~TestWindow();

    /** The window's peer; reports a test failure and gives null when there is no display. */
    [[nodiscard]] juce::ComponentPeer* peer() const;

    /** Moves the pointer (no button held) to a point of the target, in the target's coordinates. */
    void move (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys = {});
    /** Presses the left button (or the buttons in `keys`) at a point of the target. */
    void press (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys = {});
    /** Moves the pointer with the button still held. */
    void drag (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys = {});
    /** Releases all buttons at a point of the target (dragging there first when the pointer is elsewhere). */
    void release (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys = {});
    /** Press and release at the same point. */
    void click (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys = {});
    /** Two clicks in quick succession at the same point. */
    void doubleClick (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys = {});
    /** Turns the mouse wheel over a point of the target. */
    void wheel (juce::Component& target, juce::Point<int> local, float deltaY);
    /** Moves the pointer out of the window. */
    void leave();

    /** Delivers a key press to the focused component (or the content); returns whether it was used. */
    bool key (const juce::KeyPress& keyPress);

private:
    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods);
    void pressAfter (int gapMs, juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys);

    juce::Component& content;
    juce::int64 clock;
    juce::ModifierKeys held;
    juce::Point<int> lastPoint;

    JUCE_DECLARE_NON_COPYABLE (TestWindow)
};

/** The left mouse button together with other modifier keys. */
[[nodiscard]] juce::ModifierKeys withLeftButton (juce::ModifierKeys keys = {});
} // namespace kestro::test
