/*
 * Drives a whole-number field through setters, synthesised mouse and key events, typed text and
 * rendered pixels, and compares the stored value with the list of callbacks. Setter values, drags
 * and typed text end in the same rule: land on the step grid, stay in the range, and report only
 * if the stored value moved. Mouse and keyboard tests put the field in a TestWindow first, and
 * wait on the message loop where the text editor answers late. The decimal setting only changes
 * how the whole number is written and read, not how it is stored.
 */
#include "ui/foundation/KesDragNumber.h"
#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

// A field at the default range (8..600, step 4, value 128) that counts its callbacks.
struct Field
{
    KesDragNumber number{ "bpm" };
    std::vector<int> changes;

    // The callback holds this object's address, so a Field must stay where it was built; the tests
    // create it in place and do not copy or move it.
    Field()
    {
        // At 26 pixels high, the y of 13 used by the mouse and pixel checks is the middle of the
        // field.
        number.setSize (200, 26);
        number.onValueChange = [this] (int v)
        { changes.push_back (v); };
    }
};

TEST (KesDragNumber, SetValueSnapsHalfAwayFromZeroAndClamps)
{
    const struct
    {
        // The in-between values are exact halves on the grid of 4: 130 is 32.5 steps and goes up
        // to 33, which is 132, and 126 is 31.5 steps and becomes 128. 9 is only a quarter step
        // above 8 and falls back. 1000, 0 and -5 end at the limits.
        int in, stored;
    } cases[] = { { 130, 132 }, { 126, 128 }, { 1000, 600 }, { 0, 8 }, { -5, 8 }, { 9, 8 }, { 10, 12 }, { 598, 600 }, { 128, 128 } };
    for (const auto& c : cases)
    {
        Field f;
        f.number.setValue (c.in, juce::sendNotificationSync);
        EXPECT_EQ (f.number.getValue(), c.stored) << c.in;
        // A new field holds 128, so an input that is stored as 128 is no change and must stay
        // silent. That covers 126 as well as 128 itself.
        EXPECT_EQ (f.changes.size(), c.stored == 128 ? 0u : 1u) << c.in;
    }
    Field quiet;
    quiet.number.setValue (200, juce::dontSendNotification);
    EXPECT_EQ (quiet.number.getValue(), 200);
    EXPECT_TRUE (quiet.changes.empty());
}

TEST (KesDragNumber, RangeRepairsAndResnapsSilently)
{
    Field f;
    // A maximum below the minimum is raised to it and a step of 0 becomes 1. The range then holds
    // just 10, which pulls the value down from 128 without a callback.
    f.number.setRange (10, 5, 0);
    EXPECT_EQ (f.number.getMinimum(), 10);
    EXPECT_EQ (f.number.getMaximum(), 10);
    EXPECT_EQ (f.number.getStep(), 1);
    EXPECT_EQ (f.number.getValue(), 10);
    EXPECT_TRUE (f.changes.empty());

    f.number.setRange (0, 100, 5);
    // 52 is not on the grid of 5, so the default is snapped when it is set: 10.4 steps become 10,
    // which is 50.
    f.number.setDefaultValue (52);
    EXPECT_EQ (f.number.getDefaultValue(), 50);
    // 50 is not a multiple of 7 (49 and 56 are its neighbours), so an unchanged 50 shows that a
    // new range leaves the stored default alone.
    f.number.setRange (0, 100, 7);
    EXPECT_EQ (f.number.getDefaultValue(), 50) << "the default is not re-snapped";
}

TEST (KesDragNumber, FixedPointTextAndHint)
{
    Field f;
    const struct
    {
        // The digits are only split by a point, never rescaled: 1234 with two decimals reads
        // 12.34, and 7 with four is padded to 0.0007. The sign has to survive a zero whole part,
        // as in -0.05. Out-of-range settings are limited, so 9 acts as 4 and -2 as 0.
        int decimals, value;
        const char* text;
    } cases[] = { { 0, -5, "-5" }, { 0, 1234, "1234" }, { 2, -5, "-0.05" }, { 2, 1234, "12.34" }, { 2, 0, "0.00" }, { 1, 100, "10.0" }, { 4, 7, "0.0007" }, { 9, 12345, "1.2345" }, { -2, 12, "12" } };
    for (const auto& c : cases)
    {
        f.number.setDecimals (c.decimals);
        EXPECT_EQ (f.number.textFor (c.value), juce::String (c.text)) << c.decimals << " " << c.value;
    }
    f.number.setDecimals (0);

    EXPECT_EQ (f.number.hintText(), "drag");
    f.number.setDefaultValue (120);
    // The two escaped bytes are the UTF-8 form of the middle dot, and CharPointer_UTF8 is needed
    // because a plain char literal is taken as ASCII by juce::String. The longer hint appears here
    // because the value is still 128 while the default is 120.
    EXPECT_EQ (f.number.hintText(), juce::String (juce::CharPointer_UTF8 ("drag \xc2\xb7 alt-click 120")));
    f.number.setValue (120, juce::dontSendNotification);
    EXPECT_EQ (f.number.hintText(), "drag") << "only while the value differs from the default";
    f.number.clearDefaultValue();
    EXPECT_FALSE (f.number.hasDefault());
}

TEST (KesDragNumber, PreferredWidthIsMeasuredInTheFieldFonts)
{
    Field f;
    const auto ceilOf = [] (float w)
    { return static_cast<int> (std::ceil (w)); };
    // The room for the value is that of the wider limit, here 600 against 8, so it does not depend
    // on the current value.
    const auto value = ceilOf (std::max (KesNumber::measure (kesFont (13, 0), "600"), KesNumber::measure (kesFont (13, 0), "8")));
    const auto label = ceilOf (kesFont (11, 0).getStringWidthFloat ("bpm"));
    // Each text width is rounded up on its own before the sum. Rounding the total once could come
    // out a pixel or two smaller. The 37 is the part that does not depend on the texts.
    EXPECT_EQ (f.number.getPreferredWidth(), ceilOf (kesFont (10, 0).getStringWidthFloat ("drag")) + value + label + 37);
    f.number.setDefaultValue (120);
    // The default is 120, yet the expected hint carries 600, the top of the range.
    const auto hint = kesFont (10, 0).getStringWidthFloat (juce::String (juce::CharPointer_UTF8 ("drag \xc2\xb7 alt-click 600")));
    EXPECT_EQ (f.number.getPreferredWidth(), ceilOf (hint) + value + label + 37) << "the hint is measured with the maximum";
}

TEST (KesDragNumber, DragStepsDeadZoneAndDirection)
{
    // Range step 4 unless a case sets its own range step (then the range is 0..1000).
    const struct
    {
        // The travel is dx minus dy, since up counts as positive, and six pixels make one step
        // with the rest cut off: 11 gives one step, 12 gives two, and (4, -2) adds up to six. With
        // a plain step of 10, the start is first aligned against the direction: 128 goes down to
        // 120 and on to 130, or up to 130 and back to 120. Below six pixels no alignment happens,
        // so 128 stays. A plain step of 0 uses the range step.
        int dx, dy, rangeStep, plainStep, expected;
    } cases[] = {
        { 5, 0, 4, 0, 128 },
        { 6, 0, 4, 0, 132 },
        { 11, 0, 4, 0, 132 },
        { 12, 0, 4, 0, 136 },
        { 0, 6, 4, 0, 124 },
        { 0, -6, 4, 0, 132 },
        { 4, -2, 4, 0, 132 },
        { -5, 0, 4, 0, 128 },
        { -6, 0, 4, 0, 124 },
        { 3000, 0, 4, 0, 600 },
        { -900, 0, 4, 0, 8 },
        { 6, 0, 4, 1, 128 }, // a one-unit step still lands on the range grid
        { 6, 0, 1, 10, 130 },
        { -6, 0, 1, 10, 120 },
        { 18, 0, 1, 10, 150 },
        { 5, 0, 1, 10, 128 },
        { 6, 0, 1, 0, 129 },
    };
    for (const auto& c : cases)
    {
        Field f;
        // Rows with step 4 keep the default range, because their results depend on its ends of 8
        // and 600. The wider range has step 1, so the start value of 128 is left as it is.
        if (c.rangeStep != 4)
            f.number.setRange (0, 1000, c.rangeStep);
        f.number.setDragSteps (c.plainStep, 0);
        TestWindow window (f.number);
        window.press (f.number, { 100, 13 });
        // The press alone starts the drag, before the pointer has travelled at all.
        EXPECT_TRUE (f.number.isDragging());
        window.drag (f.number, { 100 + c.dx, 13 + c.dy });
        EXPECT_EQ (f.number.getValue(), c.expected) << c.dx << "," << c.dy << " steps " << c.rangeStep << "/" << c.plainStep;
        // Released where the drag ended, so the release adds no travel of its own.
        window.release (f.number, { 100 + c.dx, 13 + c.dy });
        EXPECT_FALSE (f.number.isDragging());
        // One mouse move gives at most one callback, however many steps it covers: 3000 pixels
        // jump to 600 in a single report.
        EXPECT_EQ (f.changes.size(), c.expected == 128 ? 0u : 1u);
    }
}

TEST (KesDragNumber, ShiftReanchorsWithoutAJump)
{
    Field f;
    // The first argument of 0 leaves the plain drag on the range step of 4, and the second sets
    // the step used while shift is held.
    f.number.setDragSteps (0, 20);
    TestWindow window (f.number);
    window.press (f.number, { 50, 13 });
    // Twelve pixels are two plain steps, from 128 to 136.
    window.drag (f.number, { 62, 13 });
    ASSERT_EQ (f.number.getValue(), 136);
    window.drag (f.number, { 63, 13 }, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (f.number.getValue(), 136) << "pressing shift re-anchors at the current value";
    // Six pixels from the new anchor at 63 make one step. Measured from the press at 50 it would
    // be 19 pixels, or three shift steps from 120, and the value would leap to 180.
    window.drag (f.number, { 69, 13 }, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (f.number.getValue(), 140) << "aligned down to 120, then one shift step of 20";
    window.drag (f.number, { 70, 13 });
    EXPECT_EQ (f.number.getValue(), 140) << "releasing shift re-anchors again";
    // The anchor is now x = 70 with the value 140, so six more pixels add one plain step of 4.
    window.drag (f.number, { 76, 13 });
    EXPECT_EQ (f.number.getValue(), 144);
    window.release (f.number, { 76, 13 });
}

TEST (KesDragNumber, AltClickRestoresTheDefaultOnlyWhenItDiffers)
{
    Field f;
    TestWindow window (f.number);
    window.click (f.number, { 50, 13 }, juce::ModifierKeys::altModifier);
    EXPECT_EQ (f.number.getValue(), 128);
    EXPECT_TRUE (f.changes.empty()) << "no default: nothing";

    f.number.setDefaultValue (120);
    // The value is 128 here, so restoring 120 is a real change and is reported like any other.
    window.click (f.number, { 50, 13 }, juce::ModifierKeys::altModifier);
    EXPECT_EQ (f.number.getValue(), 120);
    EXPECT_EQ (f.changes, std::vector<int>{ 120 });
    EXPECT_FALSE (f.number.isDragging());
    window.click (f.number, { 50, 13 }, juce::ModifierKeys::altModifier);
    EXPECT_EQ (f.changes.size(), 1u) << "already at the default";
}

// Types characters into the focused editor through the window.
void type (TestWindow& window, const juce::String& text)
{
    // Steps through whole characters rather than bytes, so text outside ASCII would also arrive
    // one key press per character.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // The character is passed twice, as the key code and as the text of the key press; the
        // editor inserts the latter.
        window.key (juce::KeyPress (static_cast<int> (c), {}, c));
    }
}

TEST (KesDragNumber, TypingCommitsOnReturnAndEscapeKeepsTheValue)
{
    Field f;
    // The default range ends at 600 and would cut 1234 down. Step 1 keeps the typed results free
    // of snapping.
    f.number.setRange (0, 100000, 1);
    f.number.setDecimals (2);
    f.number.setValue (1234, juce::dontSendNotification);
    TestWindow window (f.number);

    window.doubleClick (f.number, { 50, 13 });
    ASSERT_TRUE (f.number.isTyping());
    // The field removes its editor once typing has ended, so this pointer is used only up to the
    // Return key below.
    auto* editor = f.number.getEditor();
    EXPECT_EQ (editor->getText(), "12.34");
    EXPECT_EQ (editor->getHighlightedText(), "12.34") << "all selected";
    EXPECT_EQ (editor->getBounds(), f.number.getLocalBounds());
    EXPECT_TRUE (editor->hasKeyboardFocus (false));

    // The filter drops the minus, and the first accepted character replaces the selected text.
    // With two decimals, 1.5 is then stored as 150.
    type (window, "-1.5");
    EXPECT_EQ (editor->getText(), "1.5") << "no minus sign can be typed";
    window.key (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return ! f.number.isTyping(); },
                                          1000))
        << "the editor reports Return on the next message";
    EXPECT_EQ (f.number.getValue(), 150);
    EXPECT_EQ (f.changes, std::vector<int>{ 150 });
    EXPECT_FALSE (f.number.isTyping());
    // Typing counts as over before the editor component is gone, so the two states are waited for
    // separately.
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return f.number.getNumChildComponents() == 0; },
                                          1000))
        << "the editor goes on the next message";

    window.doubleClick (f.number, { 50, 13 });
    ASSERT_TRUE (f.number.isTyping());
    type (window, "99");
    window.key (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return ! f.number.isTyping(); },
                                          1000));
    EXPECT_EQ (f.number.getValue(), 150) << "Escape keeps the value";

    window.doubleClick (f.number, { 50, 13 });
    // Set without a change message, so only the explicit finish below decides what happens to the
    // blank text.
    f.number.getEditor()->setText ("   ", false);
    f.number.finishTyping (true);
    EXPECT_EQ (f.number.getValue(), 150) << "an empty text changes nothing";
    EXPECT_EQ (f.changes.size(), 1u);
    // A second finish with no typing in progress; the pumping afterwards lets queued messages run
    // while the field still exists.
    f.number.finishTyping (true);
    kestro::test::pumpMessages (20);
}

TEST (KesDragNumber, TypedNumbersAreScaledSnappedAndClamped)
{
    Field f;
    f.number.setDecimals (1);
    TestWindow window (f.number);
    const struct
    {
        // With one decimal the text is worth ten times as much before snapping: 13 becomes 130 and
        // rounds to 132, 20.1 becomes 201 and falls to 200, 0.1 becomes 1 and is raised to 8.
        const char* typed;
        int value;
    } cases[] = { { "12.8", 128 }, { "13", 132 }, { "0.1", 8 }, { "99999", 600 }, { "20.1", 200 } };
    for (const auto& c : cases)
    {
        f.number.beginTyping();
        f.number.getEditor()->setText (c.typed, false);
        f.number.finishTyping (true);
        EXPECT_EQ (f.number.getValue(), c.value) << c.typed;
    }

    // Losing the focus commits too.
    juce::Component other;
    other.setWantsKeyboardFocus (true);
    other.setBounds (0, 0, 10, 10);
    f.number.beginTyping();
    f.number.getEditor()->setText ("30", false);
    // A component can only take the keyboard focus while it is showing, so the second one is
    // placed inside the field that is already on screen.
    f.number.addAndMakeVisible (other);
    other.grabKeyboardFocus();
    // The last table row left 200, so reaching 300 proves that the lost focus committed the text.
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return f.number.getValue() == 300; },
                                          1000));
    f.number.removeChildComponent (&other);
    kestro::test::pumpMessages (20);
}

TEST (KesDragNumber, OutlinePerState)
{
    Field f;
    // (0, 13) lies on the left outline and (30, 2) on the fill above the texts, so each colour is
    // read without any glyph in the way.
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (f.number), 0, 13), 0xff333840, 3));
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (f.number), 30, 2), 0xff121417, 3));
    TestWindow window (f.number);
    window.move (f.number, { 50, 13 });
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (f.number), 0, 13), 0xff454b56, 3)) << "hovered";
    window.press (f.number, { 50, 13 });
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (f.number), 0, 13), 0xffa85c00, 3)) << "dragging";
    // The fill changes during a drag too, not just the outline.
    EXPECT_TRUE (colourNear (pixelAt (renderComponent (f.number), 30, 2), 0xff131719, 3));
    window.release (f.number, { 50, 13 });
}
} // namespace
