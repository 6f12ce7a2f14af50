/*
 * Checks the tab strip's geometry, selection rules and painting. Widths are derived from the bold
 * label font, so the expected rectangles are computed with the same font instead of fixed numbers.
 * Selection is clamped to the existing tabs, with -1 meaning none, and a change is reported only
 * when the index really moves.
 */
#include "ui/foundation/KesScreenTabs.h"
#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

// Mirrors the width rule: the bold text width is rounded up, then 51 pixels are added for
// everything around the label. A text of 100.2 pixels gives 101 + 51 = 152.
int tabWidth (const juce::String& label)
{
    return static_cast<int> (std::ceil (kesFont (13.0f, juce::Font::bold).getStringWidthFloat (label))) + 51;
}

// The callback captures this, so a copied Strip would still report into the original's list.
struct Strip
{
    KesScreenTabs tabs{ { { "Import Assistant", 0 }, { "Arrangement View", 1 } } };
    std::vector<int> changes;

    Strip()
    {
        tabs.setSize (tabs.getPreferredWidth(), 30);
        tabs.onChange = [this] (int i)
        { changes.push_back (i); };
    }
};

TEST (KesScreenTabs, LayoutMeasuresEveryTabInBold)
{
    Strip s;
    const auto first = tabWidth ("Import Assistant"), second = tabWidth ("Arrangement View");
    // The 2 is the gap between the two tabs; there is no margin before the first or after the
    // last.
    EXPECT_EQ (s.tabs.getPreferredWidth(), first + second + 2);
    EXPECT_EQ (s.tabs.getTabBounds (0), juce::Rectangle<int> (0, 0, first, 30));
    EXPECT_EQ (s.tabs.getTabBounds (1), juce::Rectangle<int> (first + 2, 0, second, 30));
    // The glyph is 14 pixels square, 13 in from the tab's left edge and centred in the height: (30
    // - 14) / 2 = 8.
    EXPECT_EQ (s.tabs.getGlyphArea (1), juce::Rectangle<int> (first + 2 + 13, 8, 14, 14));
    EXPECT_TRUE (s.tabs.getGlyphArea (2).isEmpty());
    EXPECT_TRUE (s.tabs.getTabBounds (-1).isEmpty());

    s.tabs.setSelectedIndex (1, juce::dontSendNotification);
    EXPECT_EQ (s.tabs.getTabBounds (1).getWidth(), second) << "selection does not change the layout";

    // The second tab starts at first + 2, so a strip of first + 10 leaves it 8 pixels, however
    // wide its label is.
    s.tabs.setSize (first + 10, 30);
    EXPECT_EQ (s.tabs.getTabBounds (1), juce::Rectangle<int> (first + 2, 0, 8, 30)) << "clipped to what remains";
}

TEST (KesScreenTabs, SelectionLabelsAndClicks)
{
    Strip s;
    // With two tabs, 5 is clamped to 1, and below -2 is clamped to -1. The callback gets the
    // clamped values, not the ones asked for.
    s.tabs.setSelectedIndex (5, juce::sendNotificationSync);
    EXPECT_EQ (s.tabs.getSelectedIndex(), 1);
    s.tabs.setSelectedIndex (-2, juce::sendNotificationSync);
    EXPECT_EQ (s.tabs.getSelectedIndex(), -1);
    EXPECT_EQ (s.changes, (std::vector<int>{ 1, -1 }));
    // A list of labels with the wrong count is refused; only texts can be swapped, not the number
    // of tabs.
    EXPECT_FALSE (s.tabs.setTabLabels ({ "one" }));
    EXPECT_TRUE (s.tabs.setTabLabels ({ "Assistent", "Arrangement" }));
    EXPECT_EQ (s.tabs.getTabLabel (0), "Assistent");
    EXPECT_EQ (s.tabs.getTabLabel (3), juce::String());
    s.tabs.setTooltip ("Switch");
    EXPECT_EQ (s.tabs.getTab (1)->getTooltip(), "Switch");

    // The selection is -1 at this point, so the first click on tab 0 is a real change and the
    // second is not.
    s.changes.clear();
    TestWindow window (s.tabs);
    window.click (*s.tabs.getTab (0), { 20, 15 });
    window.click (*s.tabs.getTab (0), { 20, 15 });
    EXPECT_EQ (s.changes, std::vector<int>{ 0 }) << "a click on the selected tab sends nothing";
    s.tabs.setSegmentEnabled (1, false);
    EXPECT_NEAR (s.tabs.getTab (1)->getAlpha(), 0.34f, 0.005f);
    window.click (*s.tabs.getTab (1), { 20, 15 });
    EXPECT_EQ (s.changes.size(), 1u);
}

TEST (KesScreenTabs, EmptyStripSelectsNothing)
{
    KesScreenTabs tabs ({});
    std::vector<int> changes;
    tabs.onChange = [&changes] (int i) { changes.push_back (i); };
    EXPECT_EQ (tabs.getSelectedIndex(), -1);
    tabs.setSelectedIndex (0, juce::sendNotificationSync);
    tabs.setSelectedIndex (-1, juce::sendNotificationSync);
    EXPECT_TRUE (changes.empty());
    EXPECT_EQ (tabs.getPreferredWidth(), 0);
    EXPECT_FALSE (tabs.setTabLabels ({ "x" }));
    // An empty list matches the count of zero, so it is accepted where { "x" } is not.
    EXPECT_TRUE (tabs.setTabLabels ({}));
    tabs.setSize (100, 30);
    tabs.setSelectedSurface (juce::Colours::red);
    // Index 0 does not exist here; the call must be harmless and the tab must still read as
    // disabled.
    tabs.setSegmentEnabled (0, false);
    EXPECT_FALSE (tabs.isSegmentEnabled (0));
}

TEST (KesScreenTabs, SelectedTabPixels)
{
    Strip s;
    s.tabs.setSelectedSurface (juce::Colour (0xff202020));
    EXPECT_EQ (s.tabs.getSelectedSurface().getARGB(), 0xff202020);
    const auto image = renderComponent (s.tabs);
    // The first tab is selected from the start, so its accent bar fills pixel rows 0 and 1 without
    // any call to select it.
    EXPECT_TRUE (colourNear (pixelAt (image, 60, 0), 0xffff8c00, 3)) << "accent bar along the top";
    EXPECT_TRUE (colourNear (pixelAt (image, 60, 1), 0xffff8c00, 3));
    EXPECT_TRUE (colourNear (pixelAt (image, 30, 27), 0xff202020, 3)) << "selected surface";
    EXPECT_TRUE (colourNear (pixelAt (image, 0, 20), 0xff333840, 40)) << "side outline";
    const auto unselected = s.tabs.getTabBounds (1);
    EXPECT_EQ (pixelAt (image, unselected.getX() + 60, 27).getAlpha(), 0) << "an unselected tab has no fill";
}
} // namespace
