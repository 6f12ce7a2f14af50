/*
 * Exercises the settings window as a whole: page switching, controls that change rows, ways to
 * close it, the fade, and the layout with its colours. Rows are addressed by page, group and row
 * index, and a change is reported to the owner as those three numbers. The shown page holds live
 * values in its controls, which are stored back into the records when another page is chosen.
 * Closing is only requested by the window; hiding it is up to the owner through setOpen.
 */
#include "ui/overlays/KesSettingsWindow.h"
#include "tests/support/GuiEvents.h"
#include "ui/overlays/KesSettingsPages.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;
using kestro::test::renderComponent;
using kestro::test::TestWindow;
using Kind = KesSettingsWindow::Kind;

// An empty group is put in front on purpose of the indices: the rows given here are in group 1, so
// code that skipped empty groups when counting would report 0 instead.
KesSettingsWindow::Page pageWith (const juce::String& title, std::vector<KesSettingsWindow::Row> rows)
{
    return { title, "About " + title, { { "Empty", {} }, { "Group", std::move (rows) } } };
}

// Each row gets choices and a button label whatever its kind, so the same helper serves pills and
// buttons alike.
KesSettingsWindow::Row row (const char* key, int kind)
{
    KesSettingsWindow::Row r;
    r.key = key;
    r.title = key;
    r.kind = kind;
    r.description = "What it does.";
    r.choices = { "One", "Two", "Three" };
    r.buttonLabel = "Go";
    return r;
}

// The row order matters, because the tests address rows by number: 0 switch, 1 slider, 2 text
// entry, 3 button, 4 pills.
std::vector<KesSettingsWindow::Page> fourPages()
{
    std::vector<KesSettingsWindow::Page> pages;
    for (const char* t : { "A", "B", "C", "D" })
        pages.push_back (pageWith (t, { row ("Switch", Kind::Switch), row ("Slider", Kind::Slider), row ("Entry", Kind::TextEntry),
                                        row ("Button", Kind::Button), row ("Pills", Kind::Pills) }));
    return pages;
}

TEST (KesSettingsWindow, PageIndexIsClamped)
{
    KesSettingsWindow window;
    window.setSize (900, 700);
    window.setPages ({}, {});
    EXPECT_EQ (window.getCurrentPage(), 0);
    window.setPages ({ pageWith ("Only", { row ("Switch", Kind::Switch) }) }, {});
    window.setCurrentPage (5);
    EXPECT_EQ (window.getCurrentPage(), 0) << "one page";
    window.setPages (fourPages(), {});
    window.setCurrentPage (7);
    EXPECT_EQ (window.getCurrentPage(), 3);
    window.setCurrentPage (-2);
    EXPECT_EQ (window.getCurrentPage(), 0);
    window.setCurrentPage (3);
    auto pages = fourPages();
    pages.pop_back();
    pages.pop_back();
    // Tool pages are counted after the settings pages, so two plus one makes three and the earlier
    // page 3 is clamped to 2.
    window.setPages (pages, { pageWith ("Tool", {}) });
    EXPECT_EQ (window.getCurrentPage(), 2) << "three pages: 3 becomes the last";
    EXPECT_EQ (window.getNumPages(), 3);
    EXPECT_EQ (window.getNumSettingsPages(), 2);
    EXPECT_TRUE (window.getNavButton (2)->isSelected());
    // Ordinary neighbours are 3 pixels apart; the heading adds 14 + 14 + 5, so the first tool
    // button sits 36 pixels below the last settings button.
    EXPECT_EQ (window.getNavButton (2)->getY(), window.getNavButton (1)->getBottom() + 3 + 14 + 14 + 5) << "the TOOLS heading before the first tool page";
    EXPECT_EQ (window.getRow (9, 0, 0).key, "") << "out of range gives a default row";
    // Group 0 is the empty one, so the result is a default row, whose kind is TextOnly and whose
    // key is empty.
    EXPECT_EQ (window.getRow (0, 0, 0).kind, Kind::TextOnly) << "the empty group has no rows";
    EXPECT_EQ (window.getRow (0, 1, 7).key, "");
}

TEST (KesSettingsWindow, ChangesTravelAsPageGroupRowAndLiveValuesSurviveAPageSwitch)
{
    KesSettingsWindow window;
    window.setSize (900, 700);
    window.setPages (fourPages(), {});
    window.setOpen (true, false);
    std::vector<std::tuple<int, int, int>> changes;
    window.onRowChanged = [&] (int p, int g, int r)
    { changes.emplace_back (p, g, r); };
    TestWindow test (window);

    window.setCurrentPage (1);
    auto* switchRow = window.getBody().rowAt (1, 0);
    ASSERT_NE (switchRow, nullptr);
    auto* toggle = switchRow->getControl();
    test.click (*toggle, toggle->getLocalBounds().getCentre());
    ASSERT_EQ (changes.size(), 1u);
    EXPECT_EQ (changes[0], std::make_tuple (1, 1, 0)) << "the group counts the empty group before it";
    EXPECT_TRUE (window.getRow (1, 1, 0).on) << "live value of the shown page";

    auto* pillsRow = window.getBody().rowAt (1, 4);
    auto* pills = dynamic_cast<KesSegmented*> (pillsRow->getControl());
    ASSERT_NE (pills, nullptr);
    auto* third = pills->getSegment (2);
    test.click (*third, third->getLocalBounds().getCentre());
    EXPECT_EQ (changes.back(), std::make_tuple (1, 1, 4));
    EXPECT_EQ (window.getRow (1, 1, 4).chosen, 2);

    auto* sliderRow = window.getBody().rowAt (1, 1);
    auto* slider = sliderRow->getControl();
    // Two pixels from the right end, so the slider lands close to its maximum, which the check
    // above 0.8 relies on.
    test.click (*slider, { slider->getWidth() - 2, slider->getHeight() / 2 });
    EXPECT_EQ (changes.back(), std::make_tuple (1, 1, 1));
    // Changes only the text beside the slider; the position read next must still be the one set by
    // the click.
    window.setRowValueText (1, 1, 1, "loud");
    const float moved = window.getRow (1, 1, 1).sliderValue;
    EXPECT_GT (moved, 0.8f);

    auto* entry = window.getBody().rowAt (1, 2)->getEntry();
    ASSERT_NE (entry, nullptr);
    // The second argument makes the editor send its change message; without it the row would not
    // hear about the new text.
    entry->setText ("typed", true);
    EXPECT_EQ (window.getRow (1, 1, 2).valueText, "typed");

    auto* nav = window.getNavButton (0);
    test.click (*nav, nav->getLocalBounds().getCentre());
    EXPECT_EQ (window.getCurrentPage(), 0);
    EXPECT_TRUE (window.getNavButton (0)->isSelected());
    EXPECT_FALSE (window.getNavButton (1)->isSelected());
    // Page 0 is showing now, so these reads come from the stored records of page 1 and no longer
    // from its controls.
    const auto stored = window.getRow (1, 1, 0);
    EXPECT_TRUE (stored.on) << "stored back before the switch";
    EXPECT_EQ (window.getRow (1, 1, 4).chosen, 2);
    EXPECT_FLOAT_EQ (window.getRow (1, 1, 1).sliderValue, moved);
    EXPECT_EQ (window.getRow (1, 1, 1).valueText, "loud");
    EXPECT_EQ (window.getRow (1, 1, 2).valueText, "typed");
    EXPECT_FALSE (window.getRow (0, 1, 0).on) << "another page keeps its own";

    // Page 1 is not on screen, so this label is dropped and not remembered: the button still says
    // "Go" once the page is shown.
    window.setRowButtonLabel (1, 1, 3, "Copied");
    window.setCurrentPage (1);
    auto* button = dynamic_cast<KesButton*> (window.getBody().rowAt (1, 3)->getControl());
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "Go") << "a row on another page is left alone";
    // With the page showing, the label reaches the button but not the record, so it is a passing
    // display text and not part of the row's data.
    window.setRowButtonLabel (1, 1, 3, "Copied");
    EXPECT_EQ (button->getButtonText(), "Copied");
    EXPECT_EQ (window.getRow (1, 1, 3).buttonLabel, "Go") << "the record keeps its label";
    test.click (*button, button->getLocalBounds().getCentre());
    EXPECT_EQ (changes.back(), std::make_tuple (1, 1, 3));
}

TEST (KesSettingsWindow, EscapeAndOutsideClicksClose)
{
    juce::Component host;
    host.setSize (900, 700);
    KesSettingsWindow window;
    window.setBounds (host.getLocalBounds());
    // Added without being made visible, so the check after setOpen shows that opening is what
    // makes the window appear.
    host.addChildComponent (window);
    window.setPages (fourPages(), {});
    int closes = 0, resets = 0;
    // The handler only counts and does not close the window, which therefore stays open for all
    // the keys and clicks below.
    window.onCloseRequested = [&]
    { ++closes; };
    window.onResetToDefaults = [&]
    { ++resets; };
    TestWindow test (host);
    window.setOpen (true, false);
    EXPECT_TRUE (window.isVisible());

    auto* entry = window.getBody().rowAt (1, 2)->getEntry();
    entry->grabKeyboardFocus();
    ASSERT_TRUE (entry->hasKeyboardFocus (false));
    EXPECT_TRUE (test.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpMessages (30);
    EXPECT_EQ (closes, 0) << "Escape in a text field only drops the focus";
    // Focus has to be on the window itself for Escape to mean close; while the entry had it, the
    // key was used up there.
    window.grabKeyboardFocus();
    EXPECT_FALSE (entry->hasKeyboardFocus (false));
    EXPECT_TRUE (test.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    // A key that the window has no use for must come back as unhandled, so that others can still
    // receive it.
    EXPECT_FALSE (test.key (juce::KeyPress ('x')));

    test.click (window, { 5, 5 });
    EXPECT_EQ (closes, 2) << "a click outside the panel";
    test.click (window, window.getPanelBounds().getCentre());
    EXPECT_EQ (closes, 2) << "inside the panel";
    test.click (window.getResetButton(), window.getResetButton().getLocalBounds().getCentre());
    EXPECT_EQ (resets, 1);
    test.click (window.getCloseButton(), window.getCloseButton().getLocalBounds().getCentre());
    EXPECT_EQ (closes, 3);
}

TEST (KesSettingsWindow, FadesWithTheQuarticCurve)
{
    KesSettingsWindow window;
    window.setSize (900, 700);
    window.setOpen (true, true);
    EXPECT_TRUE (window.isVisible());
    // Straight after an animated opening the window is already visible but almost transparent; the
    // opacity rises only as the message loop runs.
    EXPECT_LT (window.getAlphaNow(), 0.01f);
    EXPECT_TRUE (pumpUntil ([&]
                            { return window.getAlphaNow() >= 1.0f; },
                            2000));
    window.setOpen (false, true);
    EXPECT_TRUE (window.isVisible()) << "visible while fading out";
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! window.isVisible(); },
                            2000));
    // The opacity has to end at exactly 0 when the window hides. Without animation, as below,
    // opacity and visibility change within the call itself.
    EXPECT_FLOAT_EQ (window.getAlphaNow(), 0.0f);
    window.setOpen (true, false);
    EXPECT_FLOAT_EQ (window.getAlphaNow(), 1.0f);
    window.setOpen (false, false);
    EXPECT_FALSE (window.isVisible());
}

TEST (KesSettingsWindow, LayoutAndColours)
{
    KesSettingsWindow window;
    window.setSize (1000, 800);
    window.setPages (KesSettingsPages::build ({}), {});
    window.setOpen (true, false);
    // The panel is 684 by 680 and centred: (1000 - 684) / 2 = 158 and (800 - 680) / 2 = 60.
    EXPECT_EQ (window.getPanelBounds(), juce::Rectangle<int> (158, 60, 684, 680));
    // To the right of the 186 pixel navigation column the page keeps 24 pixels free on both sides,
    // and the 46 pixel footer is taken off its height. That gives x = 368, a width of 450 and a
    // height of 590.
    EXPECT_EQ (window.getPageViewBounds(), juce::Rectangle<int> (158 + 186 + 24, 80, 684 - 186 - 48, 680 - 46 - 44));
    EXPECT_GT (window.getPageContentHeight(), 200);
    // The first button is 10 pixels inside the column on both sides, so 186 - 20 = 166 wide, and
    // sits below a heading of 14 + 14 + 5 pixels.
    EXPECT_EQ (window.getNavButton (0)->getBounds(), juce::Rectangle<int> (168, 60 + 14 + 14 + 5, 166, 31));
    EXPECT_EQ (window.getNavButton (1)->getY(), window.getNavButton (0)->getBottom() + 3);
    // 842 is the panel's right edge, 158 + 684, and 740 in the next check is its bottom, 60 + 680.
    EXPECT_EQ (window.getCloseButton().getRight(), 842 - 16);
    EXPECT_EQ (window.getCloseButton().getY(), 740 - 46 + 11);
    EXPECT_EQ (window.getResetButton().getRight(), window.getCloseButton().getX() - 8);

    const auto image = renderComponent (window);
    // This pixel is outside the panel, where the dark backdrop is drawn at 66 per cent opacity.
    EXPECT_TRUE (colourNear (pixelAt (image, 20, 20), juce::Colour (0xff090a0c).withAlpha (0.66f).getARGB()));
    EXPECT_TRUE (colourNear (pixelAt (image, 600, 90), 0xff17191c)) << "panel";
    // Three buttons of 31 pixels with gaps of 3 end at y = 192, so 400 is bare column.
    EXPECT_TRUE (colourNear (pixelAt (image, 170, 400), 0xff1a1d21)) << "navigation column";
    const auto nav = window.getNavButton (0)->getBounds();
    EXPECT_TRUE (colourNear (pixelAt (image, nav.getRight() - 4, nav.getCentreY()), 0xffff8c00)) << "selected page";
}
} // namespace
