/*
 * Checks a small toggle button in two ways: by clicking it in a test window and by rendering it to
 * an image and sampling single pixels. The click test records the state that onToggle sees, and
 * the colour test sets state, hover and enablement directly and needs no window.
 */
#include "ui/foundation/KesMiniToggle.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

TEST (KesMiniToggle, ClickFlipsTheStateBeforeTheCallback)
{
    KesMiniToggle mute ("mute", KesMiniToggle::Glyph::Letter, "M");
    mute.setSize (18, 18);
    std::vector<bool> seen;
    // The state is read inside the callback, so the recorded list proves the order: starting from
    // off, the first click has to be seen as true and the second as false.
    mute.onToggle = [&]
    { seen.push_back (mute.getToggleState()); };
    TestWindow window (mute);
    window.click (mute, { 9, 9 });
    window.click (mute, { 9, 9 });
    EXPECT_EQ (seen, (std::vector<bool>{ true, false }));
    // A disabled toggle neither flips nor calls back, so the list stays at two entries.
    mute.setEnabled (false);
    window.click (mute, { 9, 9 });
    EXPECT_EQ (seen.size(), 2u);
}

TEST (KesMiniToggle, ColoursPerState)
{
    const struct
    {
        bool on, hovered, enabled;
        juce::uint32 fill, outline;
    } cases[] = {
        { true, false, true, 0xffff8c00, 0xffa85c00 },
        { false, true, true, 0xff121417, 0xff454b56 },
        { false, false, true, 0xff121417, 0xff333840 },
        { true, false, false, juce::Colour (0xffff8c00).withMultipliedAlpha (0.38f).getARGB(), juce::Colour (0xffa85c00).withMultipliedAlpha (0.38f).getARGB() },
    };
    for (const auto& c : cases)
    {
        KesMiniToggle solo ("solo", KesMiniToggle::Glyph::Letter, "S");
        solo.setSize (18, 18);
        solo.setToggleState (c.on, juce::dontSendNotification);
        solo.setEnabled (c.enabled);
        // Hover is forced through the button state, since there is no mouse over a component that
        // is only rendered.
        if (c.hovered)
            solo.setState (juce::Button::buttonOver);
        const auto image = renderComponent (solo);
        SCOPED_TRACE (testing::Message() << "on " << c.on << " hovered " << c.hovered << " enabled " << c.enabled);
        EXPECT_TRUE (colourNear (pixelAt (image, 2, 9), c.fill, 3));
        // The outline is painted over the fill. With an opaque outline the result is simply the
        // outline colour, but in the disabled row both have alpha 0.38, so the edge pixel is a
        // blend with a combined alpha of about 0.62.
        EXPECT_TRUE (colourNear (pixelAt (image, 0, 9), juce::Colour (c.fill).overlaidWith (juce::Colour (c.outline)).getARGB(), 3));
    }

    KesMiniToggle play ("play", KesMiniToggle::Glyph::Play, {});
    play.setSize (18, 18);
    // In an 18 by 18 button, pixel 8, 9 is next to the centre and so falls inside the triangle.
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (play), 8, 9), 0xff8b9099, 3)) << "the triangle in the muted glyph colour";
    play.setState (juce::Button::buttonOver);
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (play), 8, 9), 0xffe6e8ea, 3)) << "brighter while hovered";
}
} // namespace
