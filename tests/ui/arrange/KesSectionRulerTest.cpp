/*
 * Drives a live section ruler with simulated mouse and keyboard input and checks what it reports
 * and paints. The fixture lays out three sections at 16 px per bar and stores seeks, boundary
 * moves, view ranges and chosen dots in separate lists, so a test can also show that a gesture did
 * not trigger a second kind of report. The outcome of a press depends on where it starts, how far
 * it moves and where it ends. Height matters too: y 10 lies in the box band and y 40 in the tick
 * area.
 */
#include "ui/arrange/KesSectionRuler.h"

#include "tests/support/GuiEvents.h"
#include "tests/support/TextProbe.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using Ruler = KesSectionRuler;

// 512 px of content for 32 bars: 16 px per bar after a 340 px head.
constexpr int kHead = 340;
int xOfBar (double bar)
{
    // The cast cuts off fractions of a pixel: bar 12.6 is 185.6 px into the content and gives 340
    // + 185 = 525.
    return kHead + static_cast<int> ((bar - 1.0) * 16.0);
}

struct RulerFixture : Ruler::FindingDotListener
{
    Ruler ruler;
    std::vector<double> seeks;
    std::vector<std::array<int, 3>> moves;
    std::vector<int> ranges, dotsChosen;

    RulerFixture()
    {
        ruler.setSize (kHead + 512, 51);
        KesTimeAxis axis;
        axis.visibleBars = 32;
        ruler.setAxis (axis);
        ruler.setSections ({ { "Intro", 1, 9 }, { "Verse", 9, 17 }, { "Drop", 17, 33 } });
        // An arbitrary plan number that has to come back as the first value of each reported move.
        ruler.planId = 7;
        ruler.onSeekToBar = [this] (double bar)
        { seeks.push_back (bar); };
        ruler.onBoundaryMoved = [this] (int plan, int boundary, int start)
        { moves.push_back ({ plan, boundary, start }); };
        // Only the visible bar count is kept, and no new axis is handed back to the ruler.
        ruler.onViewRange = [this] (int visible, double)
        { ranges.push_back (visible); };
        ruler.addFindingDotListener (this);
    }
    // The body runs before the ruler member is destroyed, so the listener is removed while the
    // ruler still exists.
    ~RulerFixture() override { ruler.removeFindingDotListener (this); }
    void sectionFindingDotChosen (int findingIndex) override { dotsChosen.push_back (findingIndex); }
};

TEST (KesSectionRuler, ABoundaryPressBelowThreePixelsSeeksAndFromThreeDrags)
{
    RulerFixture f;
    // Boundaries are locked unless this is set, and a drag on a locked one moves nothing.
    f.ruler.setBoundariesEditable (true);
    kestro::test::TestWindow window (f.ruler);
    const int bx = xOfBar (9);

    window.press (f.ruler, { bx, 10 });
    // Two pixels stay under the drag threshold of three, so the release counts as a click.
    window.drag (f.ruler, { bx + 2, 10 });
    window.release (f.ruler, { bx + 2, 10 });
    EXPECT_EQ (f.seeks, (std::vector<double>{ 9.0 })); // the box of Verse under the release
    EXPECT_TRUE (f.moves.empty());

    window.press (f.ruler, { bx, 10 });
    window.drag (f.ruler, { bx + 3, 10 });
    EXPECT_TRUE (f.ruler.isDraggingBoundary());
    // x 525 is about bar 12.56, which snaps to 13 on the four-bar grid.
    window.drag (f.ruler, { xOfBar (12.6), 10 });
    EXPECT_EQ (f.ruler.getProposedStart(), 13);
    EXPECT_EQ (f.ruler.shownSections()[1].startBar, 13); // boxes follow the drag
    // Drop starts at 17, and Verse must keep four bars before it, so 17 - 4 = 13 is the furthest
    // start.
    window.drag (f.ruler, { xOfBar (25), 10 }); // the drop keeps four bars: stops at 13
    EXPECT_EQ (f.ruler.getProposedStart(), 13);
    window.release (f.ruler, { xOfBar (25), 10 });
    // One report for the whole drag, made as plan 7, boundary 1, new start 13; the steps on the
    // way are not reported.
    EXPECT_EQ (f.moves, (std::vector<std::array<int, 3>>{ { 7, 1, 13 } }));
    // Still the seek from the first press: a release that ends a drag must not also seek.
    EXPECT_EQ (f.seeks.size(), 1u);
    EXPECT_TRUE (f.ranges.empty()); // a boundary drag never scrolls
}

TEST (KesSectionRuler, BoundaryDragSnapsUnlessAltIsHeldAndReportsNothingWhenBack)
{
    RulerFixture f;
    f.ruler.setBoundariesEditable (true);
    kestro::test::TestWindow window (f.ruler);
    const int bx = xOfBar (9);
    window.press (f.ruler, { bx, 10 });
    // Alt is read on each drag event, not just at the press: bar 6 is taken as it is while Alt is
    // held, and the next event without it snaps back to 5.
    window.drag (f.ruler, { xOfBar (6), 10 }, juce::ModifierKeys::altModifier);
    EXPECT_EQ (f.ruler.getProposedStart(), 6);
    window.drag (f.ruler, { xOfBar (6) + 1, 10 });
    EXPECT_EQ (f.ruler.getProposedStart(), 5);
    window.drag (f.ruler, { bx, 10 });
    // The boundary did move in between, so this is neither a change to report nor a click to seek
    // with, although the release lies on a box.
    window.release (f.ruler, { bx, 10 }); // back on the starting bar
    EXPECT_TRUE (f.moves.empty());
    EXPECT_TRUE (f.seeks.empty());
}

TEST (KesSectionRuler, EscapeCancelsTheDragRestoresFocusAndTheReleaseDoesNotSeek)
{
    // Adding a child does not transfer ownership. The locals are destroyed in reverse order, so
    // the window goes first and the parent outlives both children.
    juce::Component parent;
    parent.setSize (kHead + 512, 80);
    RulerFixture f;
    juce::TextEditor editor;
    parent.addAndMakeVisible (f.ruler);
    parent.addAndMakeVisible (editor);
    editor.setBounds (0, 55, 100, 20);
    f.ruler.setBoundariesEditable (true);
    kestro::test::TestWindow window (parent);
    editor.grabKeyboardFocus();
    // The editor must really hold the focus first, or the check that it gets it back would prove
    // nothing.
    ASSERT_TRUE (editor.hasKeyboardFocus (false));

    const int bx = xOfBar (9);
    window.press (f.ruler, { bx, 10 });
    window.drag (f.ruler, { xOfBar (13), 10 });
    // The drag takes the keyboard focus so that Escape reaches the ruler instead of the editor.
    EXPECT_TRUE (f.ruler.hasKeyboardFocus (false));
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.ruler.isDraggingBoundary());
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    // The button is still down after Escape. The rest of the gesture must be swallowed: no new
    // drag, no scrolling and no seek on release.
    window.drag (f.ruler, { xOfBar (14), 10 });
    window.release (f.ruler, { xOfBar (14), 10 });
    EXPECT_TRUE (f.moves.empty());
    EXPECT_TRUE (f.seeks.empty());
    EXPECT_TRUE (f.ranges.empty());
}

TEST (KesSectionRuler, LockedBoundariesFlashTheHintForFourSeconds)
{
    RulerFixture f;
    // The fixture leaves the boundaries locked, so the hint is what hovering and dragging show.
    f.ruler.setLockedBoundaryHint ("Sections are fixed by the template");
    kestro::test::TestWindow window (f.ruler);
    const int bx = xOfBar (9);
    window.move (f.ruler, { bx, 10 });
    EXPECT_EQ (f.ruler.getTooltip(), "Sections are fixed by the template");

    window.press (f.ruler, { bx, 10 });
    // The flash uses the same three-pixel threshold as a real boundary drag: nothing at 2, the
    // hint at 3.
    window.drag (f.ruler, { bx + 2, 10 });
    EXPECT_EQ (f.ruler.lockedBoundaryFlash(), "");
    window.drag (f.ruler, { bx + 3, 10 });
    EXPECT_EQ (f.ruler.lockedBoundaryFlash(), "Sections are fixed by the template");
    window.release (f.ruler, { bx + 3, 10 });
    EXPECT_TRUE (f.seeks.empty()); // a press that flashed takes its release
    EXPECT_TRUE (f.moves.empty());

    // Still showing after 3.5 s and gone within another 1.5 s, which brackets the four seconds
    // without depending on exact timing.
    kestro::test::pumpMessages (3500);
    EXPECT_FALSE (f.ruler.lockedBoundaryFlash().isEmpty());
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return f.ruler.lockedBoundaryFlash().isEmpty(); },
                                          1500));

    window.click (f.ruler, { bx, 10 }); // a locked click that never flashed seeks
    EXPECT_EQ (f.seeks.size(), 1u);
}

TEST (KesSectionRuler, ClicksSeekDragsScrollAndTheHeadDoesNeither)
{
    RulerFixture f;
    kestro::test::TestWindow window (f.ruler);
    // Bar 20.5 lies in Drop, so the same x seeks to 17 in the box band and to 20.5 in the tick
    // area.
    window.click (f.ruler, { xOfBar (20.5), 10 }); // box band: the section start
    window.click (f.ruler, { xOfBar (20.5), 40 }); // tick area: the exact bar
    ASSERT_EQ (f.seeks.size(), 2u);
    EXPECT_EQ (f.seeks[0], 17.0);
    EXPECT_DOUBLE_EQ (f.seeks[1], 20.5);

    window.press (f.ruler, { xOfBar (5), 40 });
    // The drag ends at y 130, below the 51 px ruler, and still counts because the press began
    // inside it.
    window.drag (f.ruler, { xOfBar (5), 40 + 90 });
    window.release (f.ruler, { xOfBar (5), 40 + 90 });
    EXPECT_EQ (f.ranges, (std::vector<int>{ 64 })); // 90 px down doubles the bars
    EXPECT_EQ (f.seeks.size(), 2u);

    // x 200 lies in the 340 px head, where neither a click nor a 100 px drag may report anything.
    window.click (f.ruler, { 200, 40 });
    window.press (f.ruler, { 200, 40 });
    window.drag (f.ruler, { 200, 140 });
    window.release (f.ruler, { 200, 140 });
    EXPECT_EQ (f.seeks.size(), 2u);
    EXPECT_EQ (f.ranges.size(), 1u);
}

TEST (KesSectionRuler, FindingDotsSelectOnAReleaseOverTheSameDot)
{
    RulerFixture f;
    // 4 is the finding's index and 0 its level. The listener must receive this 4, not the marker's
    // position in the list, which is 0.
    f.ruler.setFindingMarkers ({ { "Too quiet", 10, 12, 4, 0 } }, -1);
    ASSERT_EQ (f.ruler.getFindingDots().size(), 1u);
    const auto dot = f.ruler.getFindingDots()[0].area;
    kestro::test::TestWindow window (f.ruler);
    window.click (f.ruler, dot.getCentre().translated (0, -3)); // within the widened area
    EXPECT_EQ (f.dotsChosen, (std::vector<int>{ 4 }));
    EXPECT_TRUE (f.seeks.empty());

    // Moving away and back scrolls, yet the dot is still chosen: what counts is that press and
    // release are on the same dot, not the path between.
    window.press (f.ruler, dot.getCentre());
    window.drag (f.ruler, dot.getCentre().translated (0, 30));
    window.drag (f.ruler, dot.getCentre());
    window.release (f.ruler, dot.getCentre()); // scrolled and selected
    EXPECT_EQ (f.dotsChosen.size(), 2u);
    EXPECT_FALSE (f.ranges.empty());

    window.press (f.ruler, dot.getCentre());
    window.release (f.ruler, { xOfBar (30), 40 }); // released elsewhere: nothing
    EXPECT_EQ (f.dotsChosen.size(), 2u);

    const auto image = renderComponent (f.ruler);
    EXPECT_TRUE (colourNear (pixelAt (image, dot.getCentreX(), dot.getCentreY()), 0xffe04040, 60));
}

TEST (KesSectionRuler, BoxesShowThePlayheadAndTheMarkedRange)
{
    RulerFixture f;
    // Bar 10 lies in Verse and bars 20 to 24 in Drop, while Intro has neither and shows the plain
    // colours. The frame colour is read at the middle of each box's top edge.
    f.ruler.setPlayheadBar (10.0);
    f.ruler.setMarkedRange (20, 24);
    const auto image = renderComponent (f.ruler);
    const auto verse = f.ruler.boxArea ({ "Verse", 9, 17 });
    const auto drop = f.ruler.boxArea ({ "Drop", 17, 33 });
    const auto intro = f.ruler.boxArea ({ "Intro", 1, 9 });
    EXPECT_TRUE (colourNear (pixelAt (image, verse.getCentreX(), verse.getY()), 0xffff8c00, 40));
    EXPECT_TRUE (colourNear (pixelAt (image, drop.getCentreX(), drop.getY()), 0xffecd23c, 40));
    EXPECT_TRUE (colourNear (pixelAt (image, intro.getCentreX(), intro.getY()), 0xff333840, 40));
    EXPECT_TRUE (colourNear (pixelAt (image, intro.getX() + 4, intro.getCentreY()), 0xff212429, 10));
}

TEST (KesSectionRuler, SaveButtonTurnsCompactInANarrowHeadAndNoticesFallBackToTheirText)
{
    RulerFixture f;
    f.ruler.setSaveAsTemplateShown (true);
    f.ruler.setResetSectionsShown (true);
    EXPECT_FALSE (f.ruler.isSaveAsTemplateCompact());
    f.ruler.headWidth = 150;
    // Setting the width field does not lay the ruler out again, so resized is called by hand.
    f.ruler.resized();
    EXPECT_TRUE (f.ruler.isSaveAsTemplateCompact());
    EXPECT_EQ (f.ruler.saveAsTemplateBounds().getWidth(), 22);
    f.ruler.headWidth = kHead;
    f.ruler.resized();
    EXPECT_FALSE (f.ruler.isSaveAsTemplateCompact());

    // An empty second argument means no separate tooltip, so the notice text is used for it.
    f.ruler.setSectionNotice ("Sections moved by hand", "");
    EXPECT_EQ (f.ruler.sectionNoticeTooltip(), "Sections moved by hand");
    EXPECT_FALSE (f.ruler.sectionNoticeBounds().isEmpty());
    // An empty text removes the notice, and its area becomes empty.
    f.ruler.setSectionNotice ("", "");
    EXPECT_TRUE (f.ruler.sectionNoticeBounds().isEmpty());
}

TEST (KesSectionRuler, CustomSortIsOfferedOnlyOnceAvailable)
{
    RulerFixture f;
    std::vector<int> chosen;
    f.ruler.onTrackSortChosen = [&chosen] (int m)
    { chosen.push_back (m); };
    EXPECT_FALSE (f.ruler.getSortSelector().isSegmentEnabled (2));
    // Choosing custom sort from code also makes it available; withdrawing it while it is in use
    // falls back to sort 0.
    f.ruler.setTrackSort (2);
    EXPECT_TRUE (f.ruler.getSortSelector().isSegmentEnabled (2));
    EXPECT_EQ (f.ruler.getTrackSort(), 2);
    f.ruler.setCustomSortAvailable (false);
    EXPECT_EQ (f.ruler.getTrackSort(), 0);
    EXPECT_TRUE (chosen.empty()); // setters never report
}
} // namespace

TEST (KesSectionRuler, ANameShortenedInItsBoxEndsInAnEllipsisAndIsWholeInTheTooltip)
{
    // Outside the unnamed namespace, but in the same source file, so the fixture can still be
    // used.
    RulerFixture f;
    // 4 bars of 16 px give a 64 px box: "Intro" fits, "Breakdown (no beat)" does not.
    f.ruler.setSections ({ { "Intro", 1, 5 }, { "Breakdown (no beat)", 5, 9 }, { "Drop", 9, 33 } });
    kestro::test::TextProbe probe;
    juce::StringArray shown;
    // Names are drawn in capitals, so the probe is filtered by the capital forms.
    for (const auto& t : probe.render (f.ruler, 1.0f))
        if (t.drawn.text == "INTRO" || t.drawn.text == "BREAKDOWN (NO BEAT)")
        {
            EXPECT_EQ (t.drawn.ellipsis, t.drawn.text != "INTRO") << t.drawn.text;
            EXPECT_TRUE (kestro::test::TextProbe::faultOf (t).isEmpty()) << t.drawn.text;
            shown.add (t.drawn.text);
        }
    // Without this the loop would pass even if neither name was drawn. It also fixes that each is
    // drawn once and in this order.
    EXPECT_EQ (shown, (juce::StringArray{ "INTRO", "BREAKDOWN (NO BEAT)" }));

    kestro::test::TestWindow window (f.ruler);
    window.move (f.ruler, { xOfBar (6), 10 });
    // The line break after the name shows that the tooltip goes on with further text.
    EXPECT_TRUE (f.ruler.getTooltip().startsWith ("Breakdown (no beat)\n"));
    window.move (f.ruler, { xOfBar (2), 10 });
    EXPECT_FALSE (f.ruler.getTooltip().contains ("Intro")) << "a whole name needs no tooltip";
}
