/*
 * Checks the overlay that covers a window while work is running: where its message box lies, what
 * it paints, and that it keeps clicks from the components beneath it. The box depends on both the
 * bounds and the message, so bounds are set before show, and hide clears the message and the box
 * again.
 */
#include "ui/foundation/KesBusyOverlay.h"
#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

TEST (KesBusyOverlay, BoxIsCentredAroundTheMessage)
{
    KesBusyOverlay overlay;
    EXPECT_EQ (overlay.getName(), "busyOverlay");
    EXPECT_FALSE (overlay.isVisible());
    // The second case has an offset and odd sizes. The box is in the overlay's own coordinates, so
    // the 10 and 5 do not appear in it, and halves round down: the top is 99 / 2 - 32 = 17.
    const struct
    {
        juce::Rectangle<int> bounds;
        const char* message;
    } cases[] = { { { 0, 0, 800, 600 }, "Exporting the Logic project" }, { { 10, 5, 301, 99 }, "Wait" } };
    for (const auto& c : cases)
    {
        overlay.setBounds (c.bounds);
        overlay.show (c.message);
        const auto w = static_cast<int> (std::ceil (kesFont (15, 0).getStringWidthFloat (c.message))) + 56;
        EXPECT_EQ (overlay.getBoxArea(), juce::Rectangle<int> (c.bounds.getWidth() / 2 - w / 2, c.bounds.getHeight() / 2 - 32, w, 64)) << c.message;
    }
    overlay.hide();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (overlay.getMessage().isEmpty());
    EXPECT_TRUE (overlay.getBoxArea().isEmpty());
}

TEST (KesBusyOverlay, DarkensAndSwallowsClicks)
{
    juce::Component window;
    window.setSize (400, 300);
    juce::TextButton below ("below");
    below.setBounds (10, 10, 80, 30);
    int clicks = 0;
    below.onClick = [&clicks]
    { ++clicks; };
    window.addAndMakeVisible (below);
    KesBusyOverlay overlay;
    overlay.setBounds (window.getLocalBounds());
    // Added without being made visible; show has to do that itself and bring the overlay to the
    // front.
    window.addChildComponent (overlay);
    TestWindow test (window);

    overlay.show ({});
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (window.getIndexOfChildComponent (&overlay), window.getNumChildComponents() - 1) << "in front";
    auto image = renderComponent (overlay);
    EXPECT_TRUE (colourNear (pixelAt (image, 200, 150), juce::Colour (0xff090a0c).withAlpha (0.66f).getARGB(), 2)) << "an empty message draws no box";

    test.click (window, { 50, 25 });
    EXPECT_EQ (clicks, 0) << "the overlay takes the click";
    EXPECT_EQ (overlay.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::WaitCursor));

    overlay.show ("Reading the stems");
    image = renderComponent (overlay);
    const auto box = overlay.getBoxArea();
    EXPECT_TRUE (colourNear (pixelAt (image, box.getX() + 4, box.getCentreY()), 0xff121417, 3)) << "box fill";
    EXPECT_TRUE (colourNear (pixelAt (image, box.getCentreX(), box.getY()), 0xff333840, 3)) << "box outline";
    overlay.hide();
    // The same click now reaches the button, which shows that the overlay alone stopped the first
    // one.
    test.click (window, { 50, 25 });
    EXPECT_EQ (clicks, 1);
}
} // namespace
