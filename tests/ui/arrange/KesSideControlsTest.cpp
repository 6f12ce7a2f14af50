/*
 * Checks a panel of switches and selectors for transition effects and material movement. The
 * fixture sizes the panel to the height its own layout asks for and records four of its callbacks.
 * Tests mix clicks, which report, with setters, which update dependent controls silently. The
 * master switch sums up five effect switches, and opening an effect's details changes the panel's
 * height.
 */
#include "ui/arrange/KesSideControls.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
struct PanelFixture
{
    KesSideControls panel;
    std::vector<bool> all, roll, announce, mayMove;

    PanelFixture()
    {
        // layoutAt returns the height needed at this width, so the panel starts with room for its
        // content.
        panel.setSize (320, panel.layoutAt (320));
        panel.onAllTransitionFxChanged = [this] (bool on)
        { all.push_back (on); };
        panel.onGestureRollChanged = [this] (bool on)
        { roll.push_back (on); };
        panel.onAnnounceChanged = [this] (bool on)
        { announce.push_back (on); };
        panel.onMayMoveChanged = [this] (bool on)
        { mayMove.push_back (on); };
    }
};

TEST (KesSideControls, MasterSwitchShowsNoneSomeOrAllAndTurnsAllFiveAtOnce)
{
    PanelFixture f; // roll and fills start on
    EXPECT_EQ (f.panel.numTransitionFxOn(), 2);
    EXPECT_EQ (f.panel.allTransitionFxWord(), "some");
    EXPECT_TRUE (f.panel.allFx.isPartial());

    kestro::test::TestWindow window (f.panel);
    window.click (f.panel.allFx, { 20, 10 }); // "some": a click turns all five on
    EXPECT_EQ (f.panel.numTransitionFxOn(), 5);
    EXPECT_EQ (f.panel.allTransitionFxWord(), "all");
    EXPECT_EQ (f.all, (std::vector<bool>{ true }));
    EXPECT_TRUE (f.roll.empty()); // only the one master callback

    window.click (f.panel.allFx, { 20, 10 });
    EXPECT_EQ (f.panel.numTransitionFxOn(), 0);
    EXPECT_EQ (f.panel.allTransitionFxWord(), "none");
    EXPECT_EQ (f.all, (std::vector<bool>{ true, false }));
    EXPECT_FALSE (f.panel.allFx.isPartial());

    f.panel.setAnnounce (true); // setters update the master but never report
    EXPECT_TRUE (f.panel.allFx.isPartial());
    EXPECT_EQ (f.all.size(), 2u);
    // The master turned announce on and off and the setter turned it on again, yet its own
    // callback never ran.
    EXPECT_TRUE (f.announce.empty());

    // A mixed state reached from "all" (the switch itself still on) also turns all five on.
    window.click (f.panel.allFx, { 20, 10 });
    ASSERT_EQ (f.panel.numTransitionFxOn(), 5);
    // Four of five are on while the master's own toggle state is still on. Simply flipping that
    // state would turn everything off, so the click has to go by the partial state.
    f.panel.setFillsBeforeDrops (false);
    ASSERT_TRUE (f.panel.allFx.isPartial());
    window.click (f.panel.allFx, { 20, 10 });
    EXPECT_EQ (f.panel.numTransitionFxOn(), 5);
    EXPECT_EQ (f.all.back(), true);
    EXPECT_TRUE (f.panel.allFx.getToggleState());
}

TEST (KesSideControls, AnnounceNeedsMaterialFromOtherBars)
{
    PanelFixture f;
    EXPECT_TRUE (f.panel.announce.isEnabled());
    kestro::test::TestWindow window (f.panel);
    window.click (f.panel.mayMove, { 20, 10 });
    // The switch starts on, so the first click reports false, and announce is disabled along with
    // it.
    EXPECT_EQ (f.mayMove, (std::vector<bool>{ false }));
    EXPECT_FALSE (f.panel.announce.isEnabled());
    EXPECT_TRUE (f.panel.announce.getTooltip().startsWith ("Turn on Pull material"));
    f.panel.setMayMove (true);
    EXPECT_TRUE (f.panel.announce.isEnabled());
}

TEST (KesSideControls, SwitchingTheRollOnOpensItsDetailsAndGrowsThePanel)
{
    PanelFixture f;
    // The roll starts on, so it is switched off and the panel laid out again to get the closed
    // height for comparison.
    f.panel.setGestureRoll (false);
    f.panel.setSize (320, f.panel.layoutAt (320));
    const int closed = f.panel.getHeight();
    kestro::test::TestWindow window (f.panel);
    window.click (f.panel.snippetRoll, { 20, 10 });
    EXPECT_EQ (f.roll, (std::vector<bool>{ true }));
    EXPECT_EQ (f.panel.getTransitionDetails(), KesSideControls::rollDetails);
    EXPECT_GT (f.panel.getHeight(), closed);
    EXPECT_TRUE (f.panel.rollPieces.isVisible());
    window.click (f.panel.snippetRoll, { 20, 10 });
    EXPECT_EQ (f.panel.getTransitionDetails(), KesSideControls::noDetails);
    EXPECT_EQ (f.panel.getHeight(), closed);

    // a click on the row beside the switch opens and closes the details without switching
    const auto row = f.panel.toggleRowArea (f.panel.sweep);
    window.click (f.panel, { row.getX() + 100, row.getCentreY() });
    EXPECT_EQ (f.panel.getTransitionDetails(), KesSideControls::sweepDetails);
    EXPECT_FALSE (f.panel.sweep.getToggleState());
    // The row area is asked for again because the copy in row dates from before the details
    // opened.
    window.click (f.panel, { row.getX() + 100, f.panel.toggleRowArea (f.panel.sweep).getCentreY() });
    EXPECT_EQ (f.panel.getTransitionDetails(), KesSideControls::noDetails);
}

TEST (KesSideControls, SettersKeepTheirValuesInRange)
{
    PanelFixture f;
    f.panel.setGestureRollPieces (10);
    EXPECT_EQ (f.panel.rollPieces.getSelectedIndex(), 2);
    f.panel.setGestureRollPieces (24);
    EXPECT_EQ (f.panel.rollPieces.getSelectedIndex(), 5);
    // A maximum of 8 lies below the minimum of 16 and is raised to it, so the range never turns
    // inside out.
    f.panel.setTargetMaximum (8);
    EXPECT_EQ (f.panel.target.getMinimum(), 16);
    EXPECT_EQ (f.panel.target.getMaximum(), 16);
    // With false as second argument all three segments are disabled, and the reason given becomes
    // the tooltip.
    f.panel.setBreakdownDepth (1, false, "Nothing to thin out");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (f.panel.breakdownDepth.isSegmentEnabled (i));
    EXPECT_EQ (f.panel.tooltipAt (f.panel.breakdownDepth.getBounds().getCentre()), "Nothing to thin out");
    // The escapes are the two UTF-8 bytes of a middle dot, so the text does not depend on the
    // encoding of the source file. The space after each pair also ends the hex escape.
    EXPECT_EQ (f.panel.transitionSummary (KesSideControls::rollDetails), juce::String::fromUTF8 ("Snippet roll \xc2\xb7 vocal \xc2\xb7 24"));
    EXPECT_EQ (f.panel.rubricAbove (f.panel.announce), "TRANSITION FX");
}
} // namespace
