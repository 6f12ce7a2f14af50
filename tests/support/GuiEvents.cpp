/*
 * Turns a test's pointer and key calls into peer events with a made-up clock, so click timing does
 * not depend on how fast the machine runs. Gestures are built from move, press, drag and release,
 * which end in send; send converts the point, moves the real pointer and hands the event to the
 * peer. The calls share the clock, the held buttons and the last point: a press stores the
 * buttons, a drag repeats them and a release clears them. The free functions pump the message loop
 * and read back painted pixels.
 */
#include "tests/support/GuiEvents.h"

namespace kestro::test
{
namespace
{
constexpr int kSeparateClicksMs = 1000; // beyond the framework's double-click time
// The two presses of a double-click end up 65 ms apart on the clock: 5 for the release, 50 for
// this gap, 5 for the move and 5 for the press itself.
constexpr int kDoubleClickGapMs = 50;
constexpr int kEventStepMs = 5;
const juce::Point<int> kFarAway{ 4000, 4000 }; // off every test window
} // namespace

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    // The condition is tested before the deadline, so a timeout of 0 still tests it once and a
    // condition met during the last pump still counts.
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        pumpMessages (5);
    }
    return true;
}

juce::Image renderComponent (juce::Component& component)
{
    const auto bounds = component.getLocalBounds();
    // An image needs at least one pixel each way, so an empty component gives 1 x 1. The last
    // argument clears it to transparent, which lets a test tell unpainted pixels by alpha 0.
    juce::Image image (juce::Image::ARGB, std::max (bounds.getWidth(), 1), std::max (bounds.getHeight(), 1), true);
    juce::Graphics g (image);
    // The flag ignores the component's own alpha level, so a faded component is painted at full
    // strength.
    component.paintEntireComponent (g, true);
    return image;
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

testing::AssertionResult colourNear (juce::Colour actual, juce::uint32 expectedArgb, int tolerance)
{
    const juce::Colour expected (expectedArgb);
    const auto diff = [] (juce::uint8 a, juce::uint8 b)
    { return std::abs (static_cast<int> (a) - static_cast<int> (b)); };
    // The largest channel difference decides: 0xff336699 against 0xff336690 differs only in blue,
    // by 9, and fails at a tolerance of 2.
    const auto worst = std::max ({ diff (actual.getAlpha(), expected.getAlpha()),
                                   diff (actual.getRed(), expected.getRed()),
                                   diff (actual.getGreen(), expected.getGreen()),
                                   diff (actual.getBlue(), expected.getBlue()) });
    if (worst <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true)
                                       << " (off by " << worst << ")";
}

juce::ModifierKeys withLeftButton (juce::ModifierKeys keys)
{
    return keys.withFlags (juce::ModifierKeys::leftButtonModifier);
}

// The content is held by reference and not owned, so it must outlive the window.
TestWindow::TestWindow (juce::Component& c)
    : content (c)
    , clock (juce::Time::currentTimeMillis())
{
    // Keep the real pointer away from the test window so it sends no enter or exit events of its own.
    juce::Desktop::setMousePosition (kFarAway);
    content.setTopLeftPosition (0, 0);
    if (content.getWidth() < 1 || content.getHeight() < 1)
        content.setSize (std::max (content.getWidth(), 1), std::max (content.getHeight(), 1));
    content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    content.setVisible (true);
    // The failure is recorded but does not stop the test, so later calls have to cope with a null
    // peer.
    if (content.getPeer() == nullptr)
        ADD_FAILURE() << "could not open a test window: is the virtual X server running?";
}

TestWindow::~TestWindow()
{
    // The current modifiers are global to the framework; a button left in them would leak into the
    // next test.
    juce::ModifierKeys::currentModifiers = {};
    content.removeFromDesktop();
}

juce::ComponentPeer* TestWindow::peer() const
{
    auto* p = content.getPeer();
    if (p == nullptr)
        ADD_FAILURE() << "the test window has no peer: is the virtual X server running?";
    return p;
}

void TestWindow::send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods)
{
    clock += kEventStepMs;
    // Code that asks for the current modifiers instead of the event's own must see the same keys
    // and buttons.
    juce::ModifierKeys::currentModifiers = mods;
    // With a child at (50, 20), its local point (10, 10) becomes (60, 30) in the content, the
    // coordinates the peer expects.
    lastPoint = content.getLocalPoint (&target, local);
    const auto inContent = lastPoint.toFloat();
    // The framework asks the system where the pointer is (hover tests, buttons during a drag), so the
    // real pointer goes along. Its own motion events arrive only when the loop is pumped, at the same point.
    juce::Desktop::setMousePosition (content.localPointToGlobal (lastPoint));
    if (auto* p = peer())
        p->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inContent, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
}

void TestWindow::move (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys)
{
    send (target, local, keys.withoutMouseButtons());
}

void TestWindow::press (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys)
{
    pressAfter (kSeparateClicksMs, target, local, keys);
}

void TestWindow::pressAfter (int gapMs, juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys)
{
    clock += gapMs;
    // A button given by the caller, such as the right one, is kept; the left one is added only
    // when there is none.
    if (! keys.isAnyMouseButtonDown())
        keys = withLeftButton (keys);
    held = keys;
    // The pointer arrives without buttons first, so the component gets its enter before the press.
    move (target, local, keys);
    send (target, local, keys);
}

void TestWindow::drag (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys)
{
    // The buttons come from the press and the other modifiers from this call, so a right-button
    // drag stays one when the caller passes no keys. Without an earlier press the left button is
    // used.
    const auto buttons = held.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers;
    send (target, local, keys.withoutMouseButtons().withFlags (buttons != 0 ? buttons : juce::ModifierKeys::leftButtonModifier));
}

void TestWindow::release (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys)
{
    // The framework reports a button change at the pointer's last position, so move there first.
    if (held.isAnyMouseButtonDown() && content.getLocalPoint (&target, local) != lastPoint)
        drag (target, local, keys);
    // Cleared before sending, so a later drag does not repeat buttons that are already up.
    held = {};
    send (target, local, keys.withoutMouseButtons());
}

void TestWindow::click (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys)
{
    press (target, local, keys);
    release (target, local, keys);
}

void TestWindow::doubleClick (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys)
{
    click (target, local, keys);
    pressAfter (kDoubleClickGapMs, target, local, keys);
    release (target, local, keys);
}

void TestWindow::wheel (juce::Component& target, juce::Point<int> local, float deltaY)
{
    // This also sets lastPoint, where the wheel event below is delivered.
    move (target, local);
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    if (auto* p = peer())
        p->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, lastPoint.toFloat(), clock, details);
}

void TestWindow::leave()
{
    clock += kEventStepMs;
    juce::Desktop::setMousePosition (kFarAway);
    juce::ModifierKeys::currentModifiers = {};
    // The point lies outside the content, so the framework sends an exit to the component that was
    // under the pointer.
    if (auto* p = peer())
        p->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -1000.0f, -1000.0f }, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
}

bool TestWindow::key (const juce::KeyPress& keyPress)
{
    // Set for the length of the call only, so shortcuts that read the current modifiers work and
    // later events start without them.
    juce::ModifierKeys::currentModifiers = keyPress.getModifiers();
    auto* p = peer();
    const auto used = p != nullptr && p->handleKeyPress (keyPress);
    juce::ModifierKeys::currentModifiers = {};
    return used;
}
} // namespace kestro::test
