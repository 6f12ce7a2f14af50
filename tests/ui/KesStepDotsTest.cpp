/*
 * Tests a row of step dots in three layers: the measured layout, the state derived from the
 * current step, and the reaction to rendering and mouse input. Expected positions are built from
 * the same fonts the component measures with, so they hold on machines with different typefaces.
 * Each slot carries the connector that leads into it, and the light slot, picked from the current
 * step, decides which connector shows the moving highlight and the progress. Layout checks need a
 * size and steps first, because slots are computed from both.
 */
#include "ui/foundation/KesStepDots.h"
#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;
using Step = KesStepDots::Step;

// Rounds the measured text width up to whole pixels. The expected slot positions are exact
// integers, so rounding down or to the nearest here would put them off by a pixel.
int widthOf (const juce::String& text, float points, bool bold)
{
    return static_cast<int> (std::ceil (kesFont (points, bold ? juce::Font::bold : juce::Font::plain).getStringWidthFloat (text)));
}

// The number is the step's state: 1 is done, 2 is current, 0 is upcoming. State 3, used further
// down, marks a placeholder.
std::vector<Step> threeSteps()
{
    return { { "Drop", {}, 1 }, { "Check", {}, 2 }, { "Build", {}, 0 } };
}

TEST (KesStepDots, LayoutSpreadsTheSlotsWithConnectorsBetween)
{
    KesStepDots dots;
    dots.setSize (400, 30);
    dots.setSteps (threeSteps());
    // A slot is its label plus 18 px. The current step is measured in bold, so "Check" needs the
    // bold width; a change of the current step can therefore move its neighbours.
    const int w0 = widthOf ("Drop", 10, false) + 18, w1 = widthOf ("Check", 10, true) + 18, w2 = widthOf ("Build", 10, false) + 18;
    const auto gap = (400 - (w0 + w1 + w2)) / 2;
    const auto& slots = dots.getSlots();
    ASSERT_EQ (slots.size(), 3u);
    EXPECT_EQ (slots[0].area(), juce::Rectangle<int> (0, 0, w0, 30));
    EXPECT_TRUE (slots[0].connector().isEmpty());
    EXPECT_EQ (slots[0].connectorHeight, 0);
    EXPECT_EQ (slots[1].area(), juce::Rectangle<int> (w0 + gap, 0, w1, 30));
    // The connector keeps 12 px clear of the slot on either side, hence gap - 24, and sits at half
    // the height of 30.
    EXPECT_EQ (slots[1].connector(), juce::Rectangle<int> (w0 + 12, 15, gap - 24, 1));
    EXPECT_EQ (slots[2].x, w0 + gap + w1 + gap);
    // The minimum width allows the two gaps 24 px each, 48 together.
    EXPECT_EQ (dots.getMinimumWidth(), w0 + w1 + w2 + 48);
    EXPECT_EQ (dots.getPreferredHeight(), std::max (static_cast<int> (std::ceil (kesFont (10, juce::Font::bold).getHeight())), 10));

    // Too narrow: a gap of 24 or less leaves no connector, the slots keep their spacing.
    dots.setSize (w0 + w1 + w2 + 40, 30);
    // The 40 spare pixels are shared by two gaps, 20 each. Taking 12 px off both ends would leave
    // -4 for the connector, so its width is 0.
    EXPECT_EQ (dots.getSlots()[1].x, w0 + 20);
    EXPECT_EQ (dots.getSlots()[1].connectorWidth, 0);
}

TEST (KesStepDots, NumberedNotesAndHoverTilesChangeTheMeasures)
{
    KesStepDots dots;
    dots.setNumbered (true);
    dots.setHoverTiles (true);
    dots.setSteps ({ { "Drop", "stems or a mix", 2 }, { "Sections", {}, 0 } });
    dots.setSize (500, 60);
    EXPECT_TRUE (dots.hasNotes());
    // With a note under the label the wider of the two texts counts, and a numbered slot adds 26
    // px to it instead of 18.
    const auto w0 = std::max (widthOf ("Drop", 12, true), widthOf ("stems or a mix", 11, false)) + 8 + 18;
    const auto& slots = dots.getSlots();
    EXPECT_EQ (slots[0].area(), juce::Rectangle<int> (8, 6, w0, 48));
    // The hover tile reaches 8 px past the slot on the left and right and fills the full height of
    // 60; the slot itself keeps 6 px free above and below.
    EXPECT_EQ (dots.hotArea (0), juce::Rectangle<int> (0, 0, w0 + 16, 60));
    EXPECT_EQ (dots.hotArea (5), juce::Rectangle<int>());
    const auto text = static_cast<int> (std::ceil (kesFont (12, juce::Font::bold).getHeight())) + static_cast<int> (std::ceil (kesFont (11, 0).getHeight())) + 1;
    EXPECT_EQ (dots.getPreferredHeight(), std::max (text, 18) + 12);
    // Two slots, one gap of 24 and the 8 px tile margin at both ends, 16 together. "Sections" is
    // upcoming and has no note, so its plain label width counts.
    EXPECT_EQ (dots.getMinimumWidth(), w0 + widthOf ("Sections", 12, false) + 26 + 24 + 16);
}

TEST (KesStepDots, TrailingStopSitsRightAndNeverLeftOfTheSteps)
{
    KesStepDots dots;
    dots.setSteps ({ { "Drop", {}, 2 } });
    dots.setTrailingStop ("Next steps");
    // The 72 px are 54 px of lead-in before the trailing slot plus the usual 18 px of a slot. The
    // lead-in holds a 34 px connector with 10 px free on both sides.
    const auto tw = widthOf ("Next steps", 10, false) + 72;
    EXPECT_EQ (dots.trailingWidth(), tw);
    dots.setSize (500, 30);
    const auto& slots = dots.getSlots();
    EXPECT_EQ (slots.size(), 1u);
    EXPECT_EQ (slots[0].connectorWidth, 0) << "one step: no connector";
    EXPECT_EQ (dots.getTrailingSlot().area(), juce::Rectangle<int> (500 - tw + 54, 0, tw - 54, 30));
    EXPECT_EQ (dots.getTrailingSlot().connector(), juce::Rectangle<int> (500 - tw + 10, 15, 34, 1));

    dots.setSize (40, 30);
    // Aligned right in 40 px, the trailing slot would start at 22 px less its text width, inside
    // the step. The step's end plus the 54 px lead-in takes over, even though that runs past the
    // component's edge.
    const auto end = dots.getSlots()[0].x + dots.getSlots()[0].width;
    EXPECT_EQ (dots.getTrailingSlot().x, end + 54) << "never left of the step's end";
}

TEST (KesStepDots, CurrentStepKeepsPlaceholdersAndPicksTheLightSlot)
{
    KesStepDots dots;
    dots.setSize (500, 30);
    dots.setSteps ({ { "Drop", {}, 0 }, { "Check", {}, 0 }, { "?", "depends on what you drop", 3 }, { "Export", {}, 0 } });
    EXPECT_EQ (dots.getCurrentStep(), -1);
    EXPECT_EQ (dots.lightSlot(), -1);
    // The cases run on one object, so each starts from the states the previous one left: the last
    // must turn the done steps of case 9 back to 0. Steps before the current one become 1 and
    // later ones 0, while the placeholder keeps its 3. The light slot is the current step's own,
    // except that step 0 has no connector before it and lights slot 1. An index beyond either end
    // lights none.
    const struct
    {
        int current;
        std::vector<int> states;
        int light;
    } cases[] = { { 0, { 2, 0, 3, 0 }, 1 }, { 1, { 1, 2, 3, 0 }, 1 }, { 3, { 1, 1, 3, 2 }, 3 }, { 9, { 1, 1, 3, 1 }, -1 }, { -1, { 0, 0, 3, 0 }, -1 } };
    for (const auto& c : cases)
    {
        dots.setCurrentStep (c.current);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (dots.getStepState (i), c.states[static_cast<size_t> (i)]) << c.current << " step " << i;
        EXPECT_EQ (dots.lightSlot(), c.light) << c.current;
    }
    EXPECT_EQ (dots.getStepState (7), 0);
    EXPECT_EQ (dots.getStepLabel (2), "?");
    EXPECT_EQ (dots.getStepLabel (-1), juce::String());

    KesStepDots single;
    single.setSize (100, 30);
    single.setSteps ({ { "Only", {}, 2 } });
    EXPECT_EQ (single.lightSlot(), -1) << "step 0 with no slot after it";
}

TEST (KesStepDots, SearchlightRunsOnlyWithALightSlotAndRestsWhenOff)
{
    KesStepDots dots;
    dots.setSize (400, 30);
    dots.setSteps ({ { "Drop", {}, 0 }, { "Check", {}, 0 } });
    dots.setSearchlightEnabled (true);
    EXPECT_FALSE (dots.isSearchlightRunning()) << "no current step";
    dots.setCurrentStep (0);
    EXPECT_TRUE (dots.isSearchlightRunning()) << "step 0 lights the connector into step 1";
    // The phase moves by timer, so messages have to be pumped before it can leave its resting
    // value of 0.5.
    kestro::test::pumpMessages (150);
    EXPECT_NE (dots.getSearchlightPhase(), 0.5);
    EXPECT_GE (dots.getSearchlightPhase(), 0.0);
    EXPECT_LT (dots.getSearchlightPhase(), 1.0);
    dots.setSearchlightEnabled (false);
    EXPECT_FALSE (dots.isSearchlightRunning());
    EXPECT_EQ (dots.getSearchlightPhase(), 0.5);

    // Progress is clamped to the range -1 to 1.
    dots.setProgress (2.0);
    EXPECT_EQ (dots.getProgress(), 1.0);
    dots.setProgress (-3.0);
    EXPECT_EQ (dots.getProgress(), -1.0);
}

TEST (KesStepDots, ProgressFillsTheLightConnector)
{
    KesStepDots dots;
    dots.setSize (400, 31);
    dots.setSteps ({ { "Drop", {}, 1 }, { "Check", {}, 2 } });
    dots.setSearchlightEnabled (true);
    // Step 1 is current, so progress fills the connector into slot 1. Pump no messages before
    // rendering: the checks below count on the phase still resting at 0.5.
    dots.setProgress (0.5);
    const auto c = dots.getSlots()[1].connector();
    const auto image = renderComponent (dots);
    // Phase 0.5 puts the highlight in the middle; the start is filled, the end unlit.
    EXPECT_TRUE (colourNear (pixelAt (image, c.getX() + 1, c.getY()), 0xffff8c00, 3));
    // The right edge is exclusive, so -2 is one pixel inside the end, as +1 is at the start.
    EXPECT_TRUE (colourNear (pixelAt (image, c.getRight() - 2, c.getY()), 0xff333840, 3));
    dots.setSearchlightEnabled (false);
    const auto done = renderComponent (dots);
    EXPECT_TRUE (colourNear (pixelAt (done, c.getRight() - 2, c.getY()), 0xffa85c00, 3)) << "after a done step the connector is dark orange";
}

TEST (KesStepDots, DotColoursPerState)
{
    KesStepDots dots;
    dots.setSize (400, 30);
    dots.setSteps ({ { "Drop", {}, 1 }, { "Check", {}, 0 }, { "?", {}, 3 } });
    const auto image = renderComponent (dots);
    // The dot's centre lies 5 px into its slot and halfway down the 30 px. Only a done dot has its
    // fill colour there; upcoming and placeholder dots show the dark background colour.
    const auto centreOf = [&] (int i)
    { return juce::Point<int> (dots.getSlots()[static_cast<size_t> (i)].x + 5, 15); };
    EXPECT_TRUE (colourNear (pixelAt (image, centreOf (0).x, centreOf (0).y), 0xffff8c00, 3)) << "done";
    EXPECT_TRUE (colourNear (pixelAt (image, centreOf (1).x, centreOf (1).y), 0xff121417, 3)) << "upcoming";
    EXPECT_TRUE (colourNear (pixelAt (image, centreOf (2).x, centreOf (2).y), 0xff121417, 3)) << "placeholder";
}

TEST (KesStepDots, ClicksAndHoverReportStepsAndTheTrailingStopApart)
{
    KesStepDots dots;
    dots.setSize (500, 30);
    dots.setSteps (threeSteps());
    dots.setTrailingStop ("More");
    std::vector<int> clicked;
    int trailing = 0;
    TestWindow window (dots);
    const auto step1 = dots.getSlots()[1].area().getCentre();
    window.click (dots, step1);
    EXPECT_TRUE (clicked.empty()) << "no callback set: nothing";
    dots.onStepClicked = [&clicked] (int i)
    { clicked.push_back (i); };
    dots.onTrailingClicked = [&trailing]
    { ++trailing; };
    // One pixel away from the last click, so that the pointer really moves and the hover is
    // updated.
    window.move (dots, step1 + juce::Point<int> (1, 0));
    EXPECT_EQ (dots.getHoveredStep(), 1);
    window.click (dots, step1);
    EXPECT_EQ (clicked, std::vector<int>{ 1 });
    window.click (dots, dots.getTrailingSlot().area().getCentre());
    EXPECT_EQ (trailing, 1);
    EXPECT_EQ (clicked.size(), 1u) << "the trailing stop never also reports a step";
    EXPECT_TRUE (dots.isTrailingHovered());
    EXPECT_EQ (dots.getHoveredStep(), -1);
    window.leave();
    EXPECT_FALSE (dots.isTrailingHovered());
    window.click (dots, { dots.getSlots()[1].x - 2, 15 });
    EXPECT_EQ (clicked.size(), 1u) << "between slots";
}
} // namespace

// Squeezes long labels and notes to widths at, above and well below the natural minimum. Whatever
// gives way, the steps must not overlap and the trailing stop must stay inside the bar and to the
// right of the last step.
TEST (KesStepDots, TooNarrowForItsTextsTheWidestStepsGiveWayAndTheTrailingStopStaysWhole)
{
    KesStepDots dots;
    dots.setNumbered (true);
    dots.setHoverTiles (true);
    dots.setTrailingStop ("Skip, I know my stems");
    dots.setSteps ({ { "Drop your loops, stems or track", "WAV, FLAC, AIFF or MP3", 1 },
                     { "Does the grid fit?", "tempo and bar one", 1 },
                     { "Check the roles", "role, waveform, how sure", 2 },
                     { "Where should it end up?", "genre, template and length", 0 } });
    const int natural = dots.getMinimumWidth();
    for (const int width : { natural + 40, natural, natural - 60, natural - 200, 860 })
    {
        SCOPED_TRACE (width);
        dots.setSize (width, 48);
        const auto& slots = dots.getSlots();
        ASSERT_EQ (slots.size(), 4u);
        // 16 px is the least distance that has to remain even when the bar is 200 px too narrow;
        // at the minimum width it would be 24.
        for (size_t i = 1; i < slots.size(); ++i)
            EXPECT_GE (slots[i].x, slots[i - 1].x + slots[i - 1].width + 16) << "steps keep apart";
        const auto trailing = dots.getTrailingSlot();
        EXPECT_LE (trailing.x + trailing.width, width) << "the trailing stop stays inside the bar";
        EXPECT_GE (trailing.x, slots.back().x + slots.back().width);
    }
}
