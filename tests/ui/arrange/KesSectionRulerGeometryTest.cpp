/*
 * Checks the section ruler's geometry through static functions that take a frame (size, head width
 * and axis) instead of a live component. The same small frame and three sections serve nearly all
 * cases, so x converts to a bar as 1 + (x - 100) / 4. Covered are the section boxes, finding dots,
 * grabbing and dragging of boundaries, and the bar a click seeks to.
 */
#include "ui/arrange/KesSectionRuler.h"

#include <gtest/gtest.h>

namespace
{
using Ruler = KesSectionRuler;

// 128 px of content for 32 bars: 4 px per bar, head 100 px.
Ruler::Frame frameOf (double first = 1.0, int visible = 32)
{
    Ruler::Frame f;
    f.width = 228;
    f.height = 51;
    f.headWidth = 100;
    f.axis.firstBar = first;
    f.axis.visibleBars = visible;
    return f;
}

// End bars are exclusive: Intro ends at 9, where Verse starts. Together the sections fill the 32
// visible bars exactly.
const std::vector<Ruler::Section> kSections{ { "Intro", 1, 9 }, { "Verse", 9, 17 }, { "Drop", 17, 33 } };

TEST (KesSectionRulerGeometry, BoxesLeaveAOnePixelGapAndVanishWithoutRoom)
{
    const auto f = frameOf();
    // Eight bars are 32 px, less the 1 px gap: 31.
    EXPECT_EQ (Ruler::boxAreaIn (f, kSections[0]), juce::Rectangle<int> (100, 4, 31, 22));
    EXPECT_EQ (Ruler::boxAreaIn (f, kSections[2]), juce::Rectangle<int> (164, 4, 63, 22));
    EXPECT_TRUE (Ruler::boxAreaIn (f, { "empty", 5, 5 }).isEmpty());
    EXPECT_TRUE (Ruler::boxAreaIn (frameOf (1.0, 0), kSections[0]).isEmpty()); // no visible bars
    EXPECT_TRUE (Ruler::boxAreaIn (frameOf (40.0), kSections[0]).isEmpty()); // left of the view
    // Start bars come back sorted and without duplicates, so the two sections starting at 9 give
    // one entry.
    EXPECT_EQ (Ruler::startsOf ({ { "b", 9, 17 }, { "a", 1, 9 }, { "c", 9, 12 } }), (std::vector<int>{ 1, 9 }));
}

TEST (KesSectionRulerGeometry, DotTakesTheWorstLevelAndTheSelectedText)
{
    // The last two numbers are the finding's index and its level, where 0 is the worst.
    const std::vector<Ruler::FindingMarker> markers{
        { "warn here", 10, 12, 0, 1 },
        { "bad here", 11, 13, 1, 0 },
        { "good", 2, 4, 2, 2 },
        { "whole song", 1, 40, 3, 0 },
    };
    struct Case
    {
        const char* name;
        int selected;
        const char* text;
        int index;
        bool selectedDot;
    };
    // The selection decides text and index but not colour: with the warning selected, the dot
    // stays red because the section also holds a level 0 finding.
    const Case cases[]{ { "nothing selected", -1, "bad here", 1, false }, { "warn selected", 0, "warn here", 0, true }, { "bad selected", 1, "bad here", 1, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto dots = Ruler::dotsFor (frameOf(), kSections, markers, c.selected);
        ASSERT_EQ (dots.size(), 1u); // good and too-long markers give none
        EXPECT_EQ (dots[0].sectionIndex, 1);
        EXPECT_EQ (dots[0].text, c.text);
        EXPECT_EQ (dots[0].findingIndex, c.index);
        EXPECT_EQ (dots[0].colour, juce::Colour (0xffe04040));
        EXPECT_EQ (dots[0].selected, c.selectedDot);
        // Verse's box is x 132, width 31, bottom 26. The dot is inset by 1 px at the left, right
        // and bottom.
        EXPECT_EQ (dots[0].area, juce::Rectangle<int> (133, 22, 29, 3));
    }
    // the selected whole-song marker takes over a section that already has a dot
    const auto dots = Ruler::dotsFor (frameOf(), kSections, markers, 3);
    ASSERT_EQ (dots.size(), 1u);
    EXPECT_EQ (dots[0].findingIndex, 3);
}

TEST (KesSectionRulerGeometry, BoundariesAreGrabbedNearTheirXInTheBoxBand)
{
    const auto f = frameOf(); // boundary of section 1 at x 132, of section 2 at x 164
    struct Case
    {
        const char* name;
        juce::Point<int> p;
        int expected;
    };
    // The result is the index of the section that starts at the boundary. The band reaches
    // slightly above the box, since y 3 still counts, and ends before y 26.
    const Case cases[]{ { "on it", { 132, 10 }, 1 }, { "within 4 px", { 136, 10 }, 1 }, { "5 px off", { 137, 10 }, -1 }, { "second", { 163, 3 }, 2 }, { "below the band", { 132, 26 }, -1 }, { "in the head", { 99, 10 }, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (Ruler::boundaryUnderIn (f, kSections, c.p), c.expected);
    }
    // Section "b" starts exactly at x 136, so only the free bar between 9 and 10 makes this a
    // miss.
    EXPECT_EQ (Ruler::boundaryUnderIn (f, { { "a", 1, 9 }, { "b", 10, 17 } }, { 136, 10 }), -1); // a gap is no boundary
    EXPECT_EQ (Ruler::boundaryUnderIn (f, { { "a", 1, 2 }, { "b", 2, 17 } }, { 104, 10 }), -1); // a 3 px box
}

TEST (KesSectionRulerGeometry, BoundaryDragSnapsToTheGridAndKeepsFourBars)
{
    const auto f = frameOf();
    const Ruler::BoundaryLimits limits{ 1, 17 }; // the boundary at 9 between 1-9 and 9-17 (extended to 33 below)
    const Ruler::BoundaryLimits wide{ 1, 33 };
    struct Case
    {
        const char* name;
        int x;
        bool free;
        Ruler::BoundaryLimits limits;
        int expected;
    };
    // The grid runs 1, 5, 9, 13 and so on. x 120 is bar 6, nearest to 5; x 144 is bar 12, nearest
    // to 13. Four bars must remain on each side, so limits 1 and 17 allow 5 to 13, and x 227, near
    // bar 33, stops at 13.
    const Case cases[]{
        { "snaps to 5", 100 + 4 * 5, false, limits, 5 },
        { "snaps to 13", 100 + 4 * 11, false, limits, 13 },
        { "right stops at 13", 227, false, limits, 13 },
        { "left stops at 5", 100, false, limits, 5 },
        { "free takes any bar", 100 + 4 * 6, true, limits, 7 },
        { "grid 17 in a wider plan", 100 + 4 * 17, false, wide, 17 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (Ruler::boundaryBarAt (f, c.x, c.free, c.limits, 9), c.expected);
    }
    // 1-5 and 5-9: both limits are 5, the drag never proposes another bar
    EXPECT_EQ (Ruler::boundaryBarAt (f, 200, false, { 1, 9 }, 5), 5);
    // The lowest allowed bar is 1 + 4 = 5 and the highest 8 - 4 = 4, so the range is empty and the
    // current bar is returned.
    EXPECT_EQ (Ruler::boundaryBarAt (f, 200, false, { 1, 8 }, 5), 5); // no bar fits: unchanged
    // The bar counts left and right of the boundary: 9 - 1 = 8 and 21 - 9 = 12.
    EXPECT_EQ (Ruler::boundaryDragTextFor ({ 1, 21 }, 9), "8 | 12");
}

TEST (KesSectionRulerGeometry, ClicksSeekToTheSectionStartInTheBoxBandElseTheExactBar)
{
    const auto f = frameOf();
    // x 150 is bar 1 + 50 / 4 = 13.5. Within the box band this becomes 9, the start of Verse;
    // below the band, or with no sections, it stays exact.
    EXPECT_EQ (Ruler::seekBarAt (f, kSections, { 150, 10 }), 9.0);
    EXPECT_DOUBLE_EQ (Ruler::seekBarAt (f, kSections, { 150, 30 }), 13.5);
    EXPECT_DOUBLE_EQ (Ruler::seekBarAt (f, {}, { 150, 10 }), 13.5);
    // Without visible bars x cannot be turned into a bar, so the view's first bar is used.
    EXPECT_EQ (Ruler::seekBarAt (frameOf (5.0, 0), kSections, { 150, 30 }), 5.0);
}
} // namespace
