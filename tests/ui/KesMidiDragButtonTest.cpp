/*
 * Drives a small drag grip with synthetic mouse events and checks when a press turns into a drag
 * of its MIDI file. The grip starts without a file, and setFile both changes the tooltip and makes
 * dragging possible. A drag that goes far enough asks onBeforeDrag, and the answer decides whether
 * getDragCount goes up. The two gesture tests therefore count questions and drags separately, and
 * release between gestures because one press yields one attempt at most.
 */
#include "ui/foundation/KesMidiDragButton.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "ui/foundation/KesFont.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::TestWindow;

TEST (KesMidiDragButton, TooltipAndWidth)
{
    KesMidiDragButton grip;
    EXPECT_EQ (grip.getTooltip(), "This grip needs a built arrangement before it can be dragged");
    kestro::test::TempFolder temp;
    const auto midi = temp.file ("structure.mid");
    ASSERT_TRUE (midi.replaceWithText ("MThd"));
    grip.setFile (midi);
    EXPECT_EQ (grip.getTooltip(), "Drag the arrangement's structure into a DAW as MIDI. This contains no audio effects");
    // The text width is fractional and is rounded up before the fixed 34 pixels are added, so the
    // label is never cut by a part of a pixel.
    EXPECT_EQ (grip.getPreferredWidth(), static_cast<int> (std::ceil (kesFont (11.0f, juce::Font::bold).getStringWidthFloat ("MIDI"))) + 34);
}

TEST (KesMidiDragButton, DragStartsPastFivePixelsOncePerPress)
{
    kestro::test::TempFolder temp;
    const auto midi = temp.file ("structure.mid");
    ASSERT_TRUE (midi.replaceWithText ("MThd"));
    KesMidiDragButton grip;
    grip.setSize (70, 24);
    int asked = 0;
    grip.onBeforeDrag = [&asked]
    {
        ++asked;
        return false; // refuse, so no real drag-and-drop session starts
    };
    kestro::test::CapturingLogger log;
    TestWindow window (grip);

    window.press (grip, { 10, 12 });
    window.drag (grip, { 14, 12 });
    EXPECT_EQ (asked, 0) << "four pixels is no drag yet";
    window.release (grip, { 14, 12 });
    EXPECT_EQ (asked, 0) << "no file is needed to stay a click";

    // An empty File takes the grip back to having nothing to drag, so even 20 pixels of travel
    // must not reach the callback.
    grip.setFile ({});
    window.press (grip, { 10, 12 });
    window.drag (grip, { 30, 12 });
    window.release (grip, { 30, 12 });
    EXPECT_EQ (asked, 0) << "no file: nothing to drag";

    grip.setFile (midi);
    window.press (grip, { 10, 12 });
    // From x 10 to 16 is six pixels, just past the limit. The move to 26 belongs to the same press
    // and must not ask again.
    window.drag (grip, { 16, 12 });
    window.drag (grip, { 26, 12 });
    EXPECT_EQ (asked, 1) << "one attempt per press";
    window.release (grip, { 26, 12 });
    window.press (grip, { 10, 12 });
    // Six pixels straight down count as well, so the distance is not measured along x alone.
    window.drag (grip, { 10, 18 });
    EXPECT_EQ (asked, 2) << "the next press may try again";
    window.release (grip, { 10, 18 });
    EXPECT_EQ (grip.getDragCount(), 0);
    // Two refused attempts leave two log lines: the line is written even when the callback says
    // no, while the short drag and the one without a file log nothing.
    EXPECT_EQ (log.lines().size(), 2);
    EXPECT_EQ (log.lines()[0], "User | external MIDI drag starting");

    window.press (grip, { 10, 12 }, juce::ModifierKeys::rightButtonModifier);
    window.drag (grip, { 30, 12 });
    window.release (grip, { 30, 12 });
    EXPECT_EQ (asked, 2) << "only the left button drags";
}
TEST (KesMidiDragButton, AnAllowedDragHandsTheFileToTheSystemOncePerPress)
{
    kestro::test::TempFolder temp;
    const auto midi = temp.file ("structure.mid");
    ASSERT_TRUE (midi.replaceWithText ("MThd"));
    KesMidiDragButton grip;
    grip.setSize (70, 24);
    grip.setFile (midi);
    int asked = 0;
    grip.onBeforeDrag = [&asked] {
        ++asked;
        return true;
    };
    TestWindow window (grip);
    window.press (grip, { 10, 12 });
    // Both moves lie past the limit, at 10 and 20 pixels, so a second hand-over within one press
    // would show up as a count of 2.
    window.drag (grip, { 20, 12 });
    window.drag (grip, { 30, 12 });
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (grip.getDragCount(), 1);
    window.release (grip, { 30, 12 });
    window.press (grip, { 10, 12 });
    window.drag (grip, { 20, 12 });
    EXPECT_EQ (grip.getDragCount(), 2) << "the next press may drag again";
    window.release (grip, { 20, 12 });
}
} // namespace
