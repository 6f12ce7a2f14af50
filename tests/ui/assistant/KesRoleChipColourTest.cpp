#include "ui/assistant/KesRoleChip.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using Role = KesRoleChip::Role;

// The fill at 14 % and the outline at 50 % (full while hovered) in the role's colour.
TEST (KesRoleChipColour, FillAndOutlineTakeTheRoleColour)
{
    const std::pair<int, juce::uint32> roles[] = { { 0, 0xff3ee3ce }, { 1, 0xff1fb9aa }, { 2, 0xff16887f }, { 3, 0xff4a9eff }, { 4, 0xffa06ce8 }, { 5, 0xffe878b4 }, { 6, 0xff7f8ca3 }, { 9, 0xff8b9099 } };
    for (const auto& [value, argb] : roles)
    {
        SCOPED_TRACE (value);
        KesRoleChip chip (static_cast<Role> (value), false);
        chip.setSize (60, 18);
        const auto image = kestro::test::renderComponent (chip);
        const juce::Colour c (argb);
        // At 14 % alpha the premultiplied channels round coarsely: a wider tolerance.
        EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 3, 9), c.withAlpha (0.14f).getARGB(), 7));
        // The outline row composites 50 % over the 14 % fill: alpha 0.5 + 0.14 * 0.5.
        EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 30, 0), c.withAlpha (0.57f).getARGB(), 3));
    }
}

TEST (KesRoleChipColour, TheOutlineBrightensUnderThePointerEvenWhenNotEditable)
{
    KesRoleChip chip (Role::Bass, false);
    chip.setSize (60, 18);
    kestro::test::TestWindow window (chip);
    window.move (chip, { 30, 9 });
    const auto image = kestro::test::renderComponent (chip);
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 30, 0), 0xff4a9eff, 3));
    window.leave();
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (kestro::test::renderComponent (chip), 30, 0), juce::Colour (0xff4a9eff).withAlpha (0.57f).getARGB(), 3));
}
} // namespace
