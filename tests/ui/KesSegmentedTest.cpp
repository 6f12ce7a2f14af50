/*
 * Covers the segmented control: clamped selection, sharing of the width, label measuring, mouse
 * and keyboard input, the timed flash and the painted colours. A fresh control with segments
 * starts on segment 0, so tests that expect a notification move away from that first. Clicks and
 * Return go through a test window, and anything posted or timed needs the message loop pumped
 * before it can be checked.
 */
#include "ui/foundation/KesSegmented.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

// Builds a 300 by 30 control that records each reported index. The callback holds this, so a Row
// must not be copied or moved once built.
struct Row
{
    KesSegmented control;
    std::vector<int> changes;

    explicit Row (const juce::StringArray& labels = { "Short", "Medium", "Long" })
        : control (labels)
    {
        control.setSize (300, 30);
        control.onChange = [this] (int i)
        { changes.push_back (i); };
    }
};

TEST (KesSegmented, SelectionClampsAndMinusOneMeansNone)
{
    // Three segments allow -1 to 2, so 7 becomes 2 and -9 becomes -1. Index 0 is already selected
    // in a new row, which is why that case expects no notification.
    const struct
    {
        int index, expected;
        bool notified;
    } cases[] = { { 1, 1, true }, { 7, 2, true }, { -1, -1, true }, { -9, -1, true }, { 0, 0, false } };
    for (const auto& c : cases)
    {
        // A new row per case keeps the starting selection at 0; a shared one would make the
        // notified column depend on the case before.
        Row r;
        r.control.setSelectedIndex (c.index, juce::sendNotificationSync);
        EXPECT_EQ (r.control.getSelectedIndex(), c.expected) << c.index;
        EXPECT_EQ (r.changes, c.notified ? std::vector<int>{ c.expected } : std::vector<int>{}) << c.index;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (r.control.getSegment (i)->isSelected(), i == c.expected);
    }
    Row quiet;
    quiet.control.setSelectedIndex (2, juce::dontSendNotification);
    EXPECT_TRUE (quiet.changes.empty());
}

TEST (KesSegmented, EmptyListHasNothingToSelect)
{
    Row r (juce::StringArray{});
    EXPECT_EQ (r.control.getSelectedIndex(), -1);
    r.control.setSelectedIndex (0, juce::sendNotificationSync);
    r.control.setSelectedIndex (-1, juce::sendNotificationSync);
    EXPECT_TRUE (r.changes.empty());
    // The width rule (widest + 3) * count + 3 leaves just the closing 3 pixels when the count is
    // zero.
    EXPECT_EQ (r.control.getPreferredWidth(), 3);
    EXPECT_EQ (r.control.getTightestSegmentSpare(), 0);
    EXPECT_EQ (r.control.getTightestTextSpare(), 0);
    EXPECT_EQ (r.control.getSegmentLabel (0), juce::String());
    EXPECT_FALSE (r.control.isSegmentEnabled (0));
    // These calls have no return value to check; the point is that an index outside the empty
    // list, and a layout with no segments, are tolerated.
    r.control.flashSegment (0);
    r.control.setSegmentEnabled (0, false);
    r.control.resized();
}

TEST (KesSegmented, LayoutSharesTheInnerWidth)
{
    // There are 3 pixels at each edge and between neighbours, so the segments share S = width - 3
    // * (count + 1). For 300 and three segments S = 288, which is 96 each. Right edges are the
    // floors of S * (i + 1) / count, so rounding never loses a pixel: for 10 and two segments S =
    // 1, the edges are 0 and 1, and the widths 0 and 1. For 4 and two S would be -5, and both
    // segments collapse to zero width at 3.
    const struct
    {
        int width, count;
        std::vector<int> xs, widths;
    } cases[] = {
        { 300, 3, { 3, 102, 201 }, { 96, 96, 96 } },
        { 100, 3, { 3, 35, 67 }, { 29, 29, 30 } }, // S = 88: floors 29, 58, 88
        { 10, 2, { 3, 6 }, { 0, 1 } },
        { 4, 2, { 3, 3 }, { 0, 0 } },
    };
    for (const auto& c : cases)
    {
        juce::StringArray labels;
        for (int i = 0; i < c.count; ++i)
            labels.add ("x");
        KesSegmented control (labels);
        control.setSize (c.width, 30);
        SCOPED_TRACE (c.width);
        for (int i = 0; i < c.count; ++i)
        {
            const auto b = control.getSegment (i)->getBounds();
            EXPECT_EQ (b.getY(), 3);
            // The same 3 pixel inset applies above and below: 30 - 6 = 24.
            EXPECT_EQ (b.getHeight(), 24);
            EXPECT_EQ (b.getWidth(), c.widths[static_cast<size_t> (i)]) << i;
            EXPECT_EQ (b.getX(), c.xs[static_cast<size_t> (i)]) << i;
        }
    }
}

TEST (KesSegmented, PreferredWidthAndSparesUseTheBoldLabelFont)
{
    Row r ({ "Off", "Gentle", "Full" });
    // The widest label plus 24 pixels of padding sets the width of every segment. If that label
    // took 40 pixels, a segment would need 64 and the control 67 * 3 + 3 = 204.
    const auto widest = std::max ({ kesSegmentLabelWidth ("Off"), kesSegmentLabelWidth ("Gentle"), kesSegmentLabelWidth ("Full") }) + 24;
    EXPECT_EQ (r.control.getPreferredWidth(), (widest + 3) * 3 + 3);
    r.control.setSize (r.control.getPreferredWidth(), 30);
    EXPECT_EQ (r.control.getTightestSegmentSpare(), r.control.getSegment (1)->getWidth() - kesSegmentLabelWidth ("Gentle") - 24);
    EXPECT_GE (r.control.getTightestSegmentSpare(), 0);
    // The segment spare counts the 24 pixels of padding as used, while the text spare counts them
    // as free, so the two differ by exactly 24.
    EXPECT_EQ (r.control.getTightestTextSpare(), r.control.getTightestSegmentSpare() + 24);
}

TEST (KesSegmented, LabelsChangeOnlyForTheSameCount)
{
    Row r;
    // A list of another length is refused as a whole; the old labels stay, even for the positions
    // it does cover.
    EXPECT_FALSE (r.control.setSegmentLabels ({ "a", "b" }));
    EXPECT_EQ (r.control.getSegmentLabel (0), "Short");
    EXPECT_TRUE (r.control.setSegmentLabels ({ "Kurz", "Mittel", "Lang" }));
    EXPECT_EQ (r.control.getSegmentLabel (2), "Lang");
    EXPECT_EQ (r.control.getSegment (2)->getButtonText(), "Lang");
    r.control.setTooltip ("How long");
    EXPECT_EQ (r.control.getSegment (1)->getTooltip(), "How long");
}

TEST (KesSegmented, ClicksSelectOnceAndDisabledSegmentsIgnoreThem)
{
    Row r;
    TestWindow window (r.control);
    auto* medium = r.control.getSegment (1);
    window.click (*medium, { 20, 10 });
    EXPECT_EQ (r.changes, std::vector<int>{ 1 });
    window.click (*medium, { 20, 10 });
    EXPECT_EQ (r.changes.size(), 1u) << "the selected segment sends nothing";

    r.control.setSegmentEnabled (2, false);
    EXPECT_NEAR (r.control.getSegment (2)->getAlpha(), 0.34f, 0.005f);
    EXPECT_FALSE (r.control.isSegmentEnabled (2));
    window.click (*r.control.getSegment (2), { 20, 10 });
    EXPECT_EQ (r.changes.size(), 1u);
    // Enabling again has to bring back both the full opacity and the response to clicks.
    r.control.setSegmentEnabled (2, true);
    EXPECT_FLOAT_EQ (r.control.getSegment (2)->getAlpha(), 1.0f);
    window.click (*r.control.getSegment (2), { 20, 10 });
    EXPECT_EQ (r.changes, (std::vector<int>{ 1, 2 }));
}

TEST (KesSegmented, ReturnClicksTheFocusedSegment)
{
    Row r;
    r.control.setWantsKeyboardFocus (true);
    TestWindow window (r.control);
    // Focus can only be taken by a component that is showing, so the test window has to exist
    // before this call.
    r.control.getSegment (2)->grabKeyboardFocus();
    window.key (juce::KeyPress (juce::KeyPress::returnKey));
    // The click triggered by Return arrives through the message loop, not inside the key call.
    EXPECT_TRUE (kestro::test::pumpUntil ([&r]
                                          { return ! r.changes.empty(); },
                                          1000));
    EXPECT_EQ (r.control.getSelectedIndex(), 2);
}

TEST (KesSegmented, FlashLastsASecondThenTheTimerStops)
{
    Row r;
    r.control.flashSegment (1);
    EXPECT_TRUE (r.control.getSegment (1)->isFlashing());
    EXPECT_FALSE (r.control.getSegment (0)->isFlashing());
    EXPECT_TRUE (r.control.isFlashTimerRunning());
    // The flash must still show after 600 ms, and its timer must have stopped within a further
    // 1500 ms. Checking the timer as well as the flag shows that it does not keep running idle.
    kestro::test::pumpMessages (600);
    EXPECT_TRUE (r.control.getSegment (1)->isFlashing());
    EXPECT_TRUE (kestro::test::pumpUntil ([&r]
                                          { return ! r.control.isFlashTimerRunning(); },
                                          1500));
    EXPECT_FALSE (r.control.getSegment (1)->isFlashing());
}

TEST (KesSegmented, Pixels)
{
    Row r;
    auto image = renderComponent (r.control);
    EXPECT_TRUE (colourNear (pixelAt (image, 0, 15), 0xff333840, 3)) << "outline";
    // At width 300 the first segment covers x 3 to 98 and the second starts at 102, so x = 101
    // lies in the gap between them.
    EXPECT_TRUE (colourNear (pixelAt (image, 101, 15), 0xff121417, 3)) << "the gap shows the background";
    EXPECT_TRUE (colourNear (pixelAt (image, 8, 15), 0xffff8c00, 3)) << "the selected segment";
    EXPECT_TRUE (colourNear (pixelAt (image, 110, 15), 0xff121417, 3)) << "an idle segment has no fill";
    r.control.flashSegment (2);
    // The image is a snapshot, so the control has to be rendered again after each change of state.
    image = renderComponent (r.control);
    EXPECT_TRUE (colourNear (pixelAt (image, 201 + 48, 3), 0xffff8c00, 3)) << "flash outline";
    r.control.setSegmentEnabled (0, false);
    image = renderComponent (r.control);
    // A disabled segment is drawn at 34 per cent opacity, so the expected colour is the selected
    // fill blended over the background.
    EXPECT_TRUE (colourNear (pixelAt (image, 8, 15), juce::Colour (0xff121417).overlaidWith (juce::Colour (0xffff8c00).withAlpha (0.34f)).getARGB(), 3));
}
} // namespace
