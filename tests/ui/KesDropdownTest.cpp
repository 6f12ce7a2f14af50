/*
 * Checks a dropdown from its selection rules up to the real popup menu. The direct tests set
 * items, indices and menu results by hand and compare the index with the recorded callbacks. The
 * menu tests press the button in a TestWindow, look for the popup among the desktop windows and
 * send keys to it; its result arrives later through the message loop, so they pump before judging.
 * The rest reads colours, widths and the tooltip from fixed component sizes.
 */
#include "ui/foundation/KesDropdown.h"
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

// The callback captures this object, so a Box has to stay at its address; the lifetime test
// therefore keeps it on the heap instead of moving it.
struct Box
{
    KesDropdown dropdown{ juce::StringArray{ "50%", "100%", "200%" } };
    std::vector<int> changes;

    Box()
    {
        dropdown.setSize (120, 26);
        dropdown.onChange = [this] (int i)
        { changes.push_back (i); };
    }
};

TEST (KesDropdown, SelectionClampsAndNotifiesOnlyOnChange)
{
    const struct
    {
        bool empty;
        // With three items the index is held within 0 to 2, so -4 gives 0 and 7 gives 2. On an
        // empty list, 0 and 5 both end at -1.
        int start, index, expected;
    } cases[] = {
        { false, 1, -4, 0 },
        { false, 0, 1, 1 },
        { false, 0, 7, 2 },
        { false, 2, 2, 2 },
        { true, 0, 0, -1 },
        { true, 0, 5, -1 },
        { true, -1, -1, 0 },
    };
    for (const auto& c : cases)
    {
        Box b;
        if (c.empty)
            b.dropdown.setItems ({});
        b.dropdown.setSelectedIndex (c.start, juce::dontSendNotification);
        b.changes.clear();
        // The start index is clamped as well, so a change is judged against what was really
        // stored. On the empty list a start of 0 is kept as -1, and asking for 5 gives -1 again:
        // no callback.
        const auto before = b.dropdown.getSelectedIndex();
        b.dropdown.setSelectedIndex (c.index, juce::sendNotificationSync);
        EXPECT_EQ (b.dropdown.getSelectedIndex(), c.expected) << c.empty << " " << c.index;
        EXPECT_EQ (b.changes, before == c.expected ? std::vector<int>{} : std::vector<int>{ c.expected });
    }
    Box quiet;
    quiet.dropdown.setSelectedIndex (2, juce::dontSendNotification);
    EXPECT_TRUE (quiet.changes.empty());
    EXPECT_EQ (quiet.dropdown.getSelectedText(), "200%");
    // With no items there is nothing to look up, and the text has to come back empty.
    quiet.dropdown.setItems ({});
    EXPECT_EQ (quiet.dropdown.getSelectedText(), juce::String());
}

TEST (KesDropdown, SetItemsResetsSilently)
{
    Box b;
    b.dropdown.setSelectedIndex (2, juce::dontSendNotification);
    // Clamping the old index 2 to the two new items would give 1, so the expected 0 shows a true
    // reset.
    b.dropdown.setItems ({ "a", "b" });
    EXPECT_EQ (b.dropdown.getSelectedIndex(), 0);
    EXPECT_TRUE (b.changes.empty());
}

TEST (KesDropdown, PreferredWidthUsesEqualDigitCells)
{
    Box b;
    // Digits share one cell width, so "100%" and "200%" are equally wide and measuring one of them
    // is enough.
    const auto widest = std::ceil (KesNumber::measure (kesFont (13.0f, 0), "100%"));
    EXPECT_EQ (b.dropdown.getPreferredWidth(), static_cast<int> (widest) + 39);
    b.dropdown.showSizeGlyph = true;
    // Showing the glyph adds 21 pixels to the 39 that go with the text.
    EXPECT_EQ (b.dropdown.getPreferredWidth(), static_cast<int> (widest) + 60);
}

TEST (KesDropdown, MenuResultMapsToAnIndex)
{
    const struct
    {
        // Menu results count from 1, so 3 means index 2. Zero and negative results stand for no
        // choice and keep index 1, while 99 is limited to the last item. Result 2 picks what is
        // already selected and stays silent.
        int result, expected;
    } cases[] = { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 99, 2 }, { 0, 1 }, { -1, 1 } };
    for (const auto& c : cases)
    {
        Box b;
        b.dropdown.setSelectedIndex (1, juce::dontSendNotification);
        b.dropdown.applyMenuResult (c.result);
        EXPECT_EQ (b.dropdown.getSelectedIndex(), c.expected) << c.result;
        EXPECT_EQ (b.changes.size(), c.expected == 1 ? 0u : 1u) << c.result;
    }
}

// The topmost desktop window other than the test window, i.e. an open popup menu.
juce::Component* openMenuWindow (const juce::Component& besides)
{
    auto& desktop = juce::Desktop::getInstance();
    // Counting down returns the matching window with the highest index; hidden windows are passed
    // over, and null means that no menu is open.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != &besides && c->isShowing())
            return c;
    return nullptr;
}

// Presses the dropdown until its menu is open. On a heavily loaded machine the framework now and then
// drops the menu before the test sees it (its own pointer checks race the synthesised press), which says
// nothing about the dropdown; a few presses settle it. The button stays held when a menu is returned.
juce::Component* pressUntilMenuOpens (TestWindow& window, KesDropdown& dropdown)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        window.press (dropdown, { 60, 13 });
        if (auto* menu = openMenuWindow (dropdown))
            return menu;
        // A failed attempt is fully undone before the next: button up, leftover menus dismissed,
        // and their messages delivered, so a late menu cannot mix with the new press.
        window.release (dropdown, { 60, 13 });
        juce::PopupMenu::dismissAllActiveMenus();
        kestro::test::pumpMessages (100);
    }
    return nullptr;
}

TEST (KesDropdown, PressOpensTheMenuAndAKeyboardChoiceSelects)
{
    // The menu is driven by keys while the button is still held: the framework dismisses a menu whose
    // opening press is released outside it after a moment, which a loaded machine could reach.
    Box b;
    // With "50%" disabled, the first Down key lands on index 1. As the selection starts at 0,
    // choosing it is a change that must be reported.
    b.dropdown.setDisabledIndices ({ 0 });
    TestWindow window (b.dropdown);
    auto* menu = pressUntilMenuOpens (window, b.dropdown);
    ASSERT_NE (menu, nullptr) << "a press opens the menu";
    // The first enabled item is "100%": down selects it, return chooses it.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    window.release (b.dropdown, { 60, 13 });
    EXPECT_TRUE (kestro::test::pumpUntil ([&b]
                                          { return ! b.changes.empty(); },
                                          2000));
    EXPECT_EQ (b.changes, std::vector<int>{ 1 });
    EXPECT_EQ (b.dropdown.getSelectedText(), "100%");

    // The first menu window is finished with, so its pointer is replaced by that of a newly opened
    // one.
    menu = pressUntilMenuOpens (window, b.dropdown);
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    window.release (b.dropdown, { 60, 13 });
    kestro::test::pumpUntil ([&b]
                             { return openMenuWindow (b.dropdown) == nullptr; },
                             2000);
    // The window can vanish before its result is delivered; the extra pumping gives a wrong
    // callback time to show up in the count.
    kestro::test::pumpMessages (50);
    EXPECT_EQ (b.changes.size(), 1u) << "a dismissed menu changes nothing";

    b.dropdown.setEnabled (false);
    window.press (b.dropdown, { 60, 13 });
    EXPECT_EQ (openMenuWindow (b.dropdown), nullptr) << "disabled: no menu";
    window.release (b.dropdown, { 60, 13 });
}

TEST (KesDropdown, MenuWindowGoneBeforeItsResultIsHarmless)
{
    // Held by pointer so that the dropdown can be destroyed at a chosen moment, while its menu may
    // still be waiting to answer. The inner block ends the TestWindow first, because that was
    // built on the dropdown.
    auto b = std::make_unique<Box>();
    {
        TestWindow window (b->dropdown);
        ASSERT_NE (pressUntilMenuOpens (window, b->dropdown), nullptr);
        window.release (b->dropdown, { 60, 13 });
    }
    b.reset();
    // The dropdown is already gone when the menus are dismissed, and pumping then delivers any
    // result. Nothing is asserted: getting through without touching the dead object is the check.
    juce::PopupMenu::dismissAllActiveMenus();
    kestro::test::pumpMessages (100);
}

TEST (KesDropdown, ColoursAndDisabledAlpha)
{
    Box b;
    auto image = renderComponent (b.dropdown);
    EXPECT_TRUE (colourNear (pixelAt (image, 0, 13), 0xff333840, 3));
    EXPECT_TRUE (colourNear (pixelAt (image, 5, 3), 0xff121417, 3));
    EXPECT_TRUE (colourNear (pixelAt (image, 120 - 19 + 4, 13 - 1), 0xff8b9099, 40)) << "caret";
    b.dropdown.setEnabled (false);
    image = renderComponent (b.dropdown);
    // Disabling fades the whole drawing, so the opaque fill drops to 0.38 of 255, about 97.
    EXPECT_NEAR (pixelAt (image, 5, 3).getAlpha(), 0.38 * 255, 2);
}
} // namespace

TEST (KesDropdown, ALongChoiceEndsInAnEllipsisBeforeTheCaretAndIsWholeInTheTooltip)
{
    const juce::String device = "Playback/recording through the PulseAudio sound server";
    struct Case
    {
        int width;
        bool shortened;
    };
    // The same text is cut at 180 pixels and fits at 600, which shows both forms of the tooltip.
    for (const auto& c : { Case{ 180, true }, Case{ 600, false } })
    {
        SCOPED_TRACE (c.width);
        KesDropdown dropdown{ juce::StringArray{ device } };
        dropdown.setTooltip ("Where the preview plays");
        dropdown.setSize (c.width, 26);
        // When the text is cut, the full choice goes on a line above the tooltip that was set;
        // otherwise that tooltip stays alone.
        EXPECT_EQ (dropdown.getTooltip(), c.shortened ? device + "\nWhere the preview plays" : juce::String ("Where the preview plays"));
        // The caret still shows: its middle column keeps the muted glyph colour, not the text's.
        const auto image = renderComponent (dropdown);
        bool caret = false;
        // One matching row is enough, as the caret covers only part of this column. Text running
        // under the caret would leave no row in its colour.
        for (int y = 10; y < 16; ++y)
            caret = caret || static_cast<bool> (colourNear (pixelAt (image, c.width - 15, y), 0xff8b9099, 40));
        EXPECT_TRUE (caret);
    }
}
