/*
 * Checks the rail that shows findings as flags beside a head with a fold toggle and a next button.
 * The fixture gives it three findings and records its callbacks; tests then click at fixed points
 * or at a flag's placed bounds and compare what was reported. Folding empties the placed flags, so
 * flag positions have to be read while the rail is open.
 */
#include "ui/arrange/KesFindingRail.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
struct RailFixture
{
    KesFindingRail rail;
    std::vector<int> selected;
    int next = 0, toggled = 0;

    RailFixture()
    {
        rail.setSize (1340, 44);
        // One finding for each of the levels 0, 1 and 2, which is why countBad gives 1 below.
        rail.setFindings ({ { "a", 1, 5, 0 }, { "b", 3, 9, 1 }, { "c", 40, 48, 2 } });
        rail.onFindingSelected = [this] (int i)
        { selected.push_back (i); };
        rail.onNextFinding = [this]
        { ++next; };
        rail.onCollapseToggled = [this]
        { ++toggled; };
    }
};

TEST (KesFindingRail, PressingAFlagSelectsItOnce)
{
    RailFixture f;
    kestro::test::TestWindow window (f.rail);
    // A copy of the bounds, so both clicks hit the same point even if the selection makes the rail
    // place its flags anew.
    const auto flag = f.rail.getPlaced()[1].bounds;
    window.click (f.rail, flag.getCentre());
    window.click (f.rail, flag.getCentre()); // already selected: nothing
    EXPECT_EQ (f.selected, (std::vector<int>{ 1 }));
    f.rail.setSelectedIndex (2, juce::dontSendNotification);
    EXPECT_EQ (f.selected.size(), 1u);
}

TEST (KesFindingRail, HeadToggleFoldsAndNextAsksForTheNextFinding)
{
    RailFixture f;
    kestro::test::TestWindow window (f.rail);
    EXPECT_EQ (f.rail.countBad(), 1);
    window.click (f.rail, { 20, 20 });
    EXPECT_EQ (f.toggled, 1);
    EXPECT_TRUE (f.rail.isCollapsed());
    EXPECT_TRUE (f.rail.getPlaced().empty());
    window.click (f.rail, { 20, 20 });
    EXPECT_FALSE (f.rail.isCollapsed());
    window.click (f.rail, { 320, 22 }); // the next button sits at the head's right end
    EXPECT_EQ (f.next, 1);
}

TEST (KesFindingRail, TheNextButtonReadsNextAndOneArrow)
{
    const auto text = KesFindingRail::nextButtonText();
    // Built from the code point so the source file's encoding plays no part. The length of 6 is
    // four letters, a space and one arrow; its three UTF-8 bytes read as separate characters would
    // give 8.
    EXPECT_EQ (text, "next " + juce::String::charToString (static_cast<juce::juce_wchar> (0x203a)));
    EXPECT_EQ (text.length(), 6);
}

TEST (KesFindingRail, SelectionIsClampedByNewFindings)
{
    RailFixture f;
    f.rail.setSelectedIndex (2, juce::dontSendNotification);
    f.rail.setFindings ({ { "a", 1, 5, 0 } });
    // Index 2 no longer exists with one finding, so it falls to the last one, 0; with none left it
    // becomes -1.
    EXPECT_EQ (f.rail.getSelectedIndex(), 0);
    f.rail.setFindings ({});
    EXPECT_EQ (f.rail.getSelectedIndex(), -1);
    EXPECT_FALSE (f.rail.isIgnored (0));
}
} // namespace
