/*
 * Checks the header bar's layout arithmetic, its behaviour while it narrows, its clicks, tooltips
 * and painted colours. `measure` works out the text widths from the fonts and fixed paddings, so
 * the expected rectangles do not rest on the bar's own answers, and `Bar` pairs those numbers with
 * a bar that was given the same three texts. The layout tests compare the bar's areas and
 * `widthNeededAt` with sums of these widths and resize the bar to pass through levels 0 to 3. The
 * mouse tests put the bar into a `TestWindow` and count the callbacks that arrive.
 */
#include "ui/foundation/KesHeaderBar.h"
#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

int ceilOf (float w)
{
    return static_cast<int> (std::ceil (w));
}

// The pieces of the bar measured independently of it.
struct Measures
{
    // Whole pixels: scale dropdown, both tabs, wordmark, version, rubric with title, hint.
    // `measure` fills them by position and they are all `int`, so swapping two members here would
    // still compile and mix up the widths.
    int pd, pt, wm, vw, tt, hn;
};

Measures measure (const juce::String& version, const juce::String& title, const juce::String& hint)
{
    const auto bold13 = kesFont (13.0f, juce::Font::bold);
    float widestScale = 0.0f;
    // The expected dropdown width comes from the widest entry, not from the selected one, so this
    // list has to hold the widest entry the dropdown offers.
    for (const auto* item : { "50%", "75%", "100%", "125%", "150%", "200%", "300%" })
        widestScale = std::max (widestScale, KesNumber::measure (kesFont (13.0f, 0), item));
    // Rubric and title are rounded up separately, which can give one pixel more than rounding
    // their sum: 30.4 and 50.4 make 31 + 51 = 82, not 81.
    const auto rubric = ceilOf (kesFont (10.0f, juce::Font::bold).withExtraKerningFactor (0.12f).getStringWidthFloat ("SONG"));
    // Without a title the rubric and its 6 px gap go too, so that width is exactly 0.
    return {
        ceilOf (widestScale) + 60,
        ceilOf (bold13.getStringWidthFloat ("Import Assistant")) + 51 + ceilOf (bold13.getStringWidthFloat ("Arrangement View")) + 51 + 2,
        ceilOf (kesFont (11.0f, juce::Font::bold).withExtraKerningFactor (0.12f).getStringWidthFloat ("KESTROVA")),
        ceilOf (kesFont (9.0f, 0).getStringWidthFloat (version)),
        title.isEmpty() ? 0 : rubric + ceilOf (kesFont (12.0f, 0).getStringWidthFloat (title)) + 6,
        ceilOf (kesFont (11.0f, 0).getStringWidthFloat (hint)),
    };
}

struct Bar
{
    KesHeaderBar bar;
    Measures m;

    Bar (const juce::String& title = "Night Drive (extended mix)", const juce::String& hint = "Space play", const juce::String& version = "v0.1.0")
        : m (measure (version, title, hint))
    {
        // The bar must get the very strings that went into `measure`, or every comparison of
        // widths would be off. The size comes last, when all texts are in place.
        bar.setVersionText (version);
        bar.setSongTitle (title);
        bar.setHintText (hint);
        bar.setSize (1600, 38);
    }
};

TEST (KesHeaderBar, WidthNeededPerLevel)
{
    Bar b;
    const auto& m = b.m;
    EXPECT_EQ (b.bar.scaleDropdown().getPreferredWidth(), m.pd);
    EXPECT_EQ (b.bar.screenTabs().getPreferredWidth(), m.pt);
    EXPECT_EQ (b.bar.titleTextWidth(), m.tt);
    EXPECT_EQ (b.bar.titleWidth(), m.tt + 28);
    // From level 0 to level 1 the need falls by vw + 8, the version with its margin. Level 2 saves
    // a further wm + 16 for the wordmark and tt + 44 for the title, which from there on only gets
    // room that is left over.
    EXPECT_EQ (b.bar.widthNeededAt (0), m.pd + m.pt + 64 + m.wm + m.vw + 24 + m.tt + 44 + m.hn + 32);
    EXPECT_EQ (b.bar.widthNeededAt (1), m.pd + m.pt + 64 + m.wm + 16 + m.tt + 44 + m.hn + 32);
    EXPECT_EQ (b.bar.widthNeededAt (2), m.pd + m.pt + 64 + m.hn + 32);
    // Level 3 has no smaller need of its own; it is the state in which even the need of level 2
    // exceeds the width.
    EXPECT_EQ (b.bar.widthNeededAt (3), b.bar.widthNeededAt (2));

    Bar bare ({}, {}, {});
    // Each padding goes with its text: no 44 for the title, no 32 for the hint, and 16 instead of
    // 24 behind the wordmark.
    EXPECT_EQ (bare.bar.widthNeededAt (0), bare.m.pd + bare.m.pt + 64 + bare.m.wm + 16) << "no version: as level 1";
    EXPECT_EQ (bare.bar.titleTextWidth(), 0);
    EXPECT_EQ (bare.bar.titleWidth(), 0);
}

TEST (KesHeaderBar, WideBarShowsEverythingInOrder)
{
    Bar b;
    EXPECT_EQ (b.bar.getLayoutLevel(), 0);
    EXPECT_TRUE (b.bar.isWordmarkShown());
    const auto& m = b.m;
    EXPECT_EQ (b.bar.getWordmarkArea(), juce::Rectangle<int> (14, 0, m.wm, 38));
    EXPECT_EQ (b.bar.getVersionArea(), juce::Rectangle<int> (14 + m.wm, 0, m.vw + 8, 38));
    // The 38 is the left margin 14, the 8 that belong to the version and a gap of 16.
    EXPECT_EQ (b.bar.screenTabs().getBounds(), juce::Rectangle<int> (m.wm + m.vw + 38, 8, m.pt, 30));
    EXPECT_EQ (b.bar.settingsGear().getBounds(), juce::Rectangle<int> (1600 - 12 - 26, 5, 26, 26));
    // The gear starts at 1600 - 38 = 1562, so the dropdown ends 6 px before it, at 1556.
    EXPECT_EQ (b.bar.scaleDropdown().getBounds(), juce::Rectangle<int> (1600 - 38 - 6 - m.pd, 5, m.pd, 26));
    const auto box = b.bar.getTitleBox();
    // The box is centred on the whole bar, not on the room between tabs and dropdown. Its extra 28
    // px are the 6 px gap and the 22 px folder button, and its height of 37 leaves the bottom row
    // to the separator line.
    EXPECT_EQ (box, juce::Rectangle<int> (800 - (m.tt + 28) / 2, 0, m.tt + 28, 37));
    EXPECT_EQ (b.bar.getTitleTextArea(), juce::Rectangle<int> (box.getX(), 0, m.tt, 37));
    EXPECT_FALSE (b.bar.isTitleInline());
    EXPECT_TRUE (b.bar.folderButton().isVisible());
    EXPECT_EQ (b.bar.folderButton().getBounds(), juce::Rectangle<int> (box.getX() + m.tt + 6, 7, 22, 22));
    // The hint fills what remains between box and dropdown: it starts 16 px after the box and
    // stops 22 px (6 + 16) before the dropdown.
    EXPECT_EQ (b.bar.getHintArea(), juce::Rectangle<int> (box.getRight() + 16, 0, b.bar.scaleDropdown().getX() - 6 - 16 - (box.getRight() + 16), 37));
    EXPECT_LT (b.bar.screenTabs().getRight(), box.getX());
    EXPECT_LT (b.bar.getHintArea().getRight(), b.bar.scaleDropdown().getX());
}

TEST (KesHeaderBar, NarrowingDropsVersionThenWordmarkThenMovesAndDropsTheTitle)
{
    Bar b;
    // The title alone, without the rubric that `tt` includes, because the text area of the inline
    // form may be no wider than this.
    const auto fullTitle = ceilOf (kesFont (12, 0).getStringWidthFloat ("Night Drive (extended mix)"));
    std::set<int> levels;
    int previous = 0;
    bool shortened = false, inlineShown = false, inlineGone = false;
    // One pixel at a time, so that no change of level is stepped over.
    for (int width = 2000; width >= 40; --width)
    {
        b.bar.setSize (width, 38);
        const auto level = b.bar.getLayoutLevel();
        SCOPED_TRACE (testing::Message() << "width " << width << " level " << level);
        ASSERT_GE (level, previous) << "narrowing never goes back to a wider level";
        previous = level;
        levels.insert (level);
        if (level < 3)
        {
            EXPECT_LE (b.bar.widthNeededAt (level), width);
        }
        else
        {
            // Only this direction is checked. A bar may also leave level 0 or 1 although the sum
            // of the widths fits, because the centred box would touch a neighbour.
            EXPECT_GT (b.bar.widthNeededAt (2), width);
        }
        EXPECT_EQ (b.bar.isWordmarkShown(), level <= 1);
        EXPECT_EQ (! b.bar.getVersionArea().isEmpty(), level == 0);
        // Level 0 puts the tabs at 14 + wm + vw + 8 + 16, level 1 at 14 + wm + 16, and level 2
        // moves them to the left margin of 14.
        EXPECT_EQ (b.bar.screenTabs().getX(), level <= 1 ? b.bar.getWordmarkArea().getRight() + (level == 0 ? b.m.vw + 8 : 0) + 16 : 14);
        EXPECT_EQ (b.bar.folderButton().isVisible(), ! b.bar.getTitleTextArea().isEmpty()) << "the folder button goes with the title";
        if (level <= 1)
        {
            EXPECT_FALSE (b.bar.isTitleInline());
            EXPECT_GE (b.bar.getTitleBox().getX(), b.bar.screenTabs().getRight() + 16) << "the centred box clears the tabs";
        }
        else if (b.bar.isTitleInline())
        {
            inlineShown = true;
            const auto area = b.bar.getTitleTextArea();
            EXPECT_GE (area.getWidth(), 60);
            EXPECT_LE (area.getWidth(), fullTitle);
            shortened = shortened || area.getWidth() < fullTitle;
            EXPECT_GE (area.getX(), b.bar.screenTabs().getRight() + 16);
        }
        else if (inlineShown)
        {
            // Counts only after the inline title has been seen, so a title that was never shown
            // cannot pass for one that was dropped.
            inlineGone = true;
            EXPECT_TRUE (b.bar.getTitleTextArea().isEmpty());
        }
    }
    // All four levels must have occurred, or some of the branches above would have checked
    // nothing.
    EXPECT_EQ (levels, (std::set<int>{ 0, 1, 2, 3 }));
    EXPECT_TRUE (shortened) << "the narrow title is shortened before it goes";
    EXPECT_TRUE (inlineGone) << "and disappears when fewer than 60 px remain";
}

TEST (KesHeaderBar, AShortTitleStaysWhereverALongOneIsShownInTheNarrowForm)
{
    Bar longTitle;
    Bar shortTitle ("song");
    const auto shortWidth = ceilOf (kesFont (12, 0).getStringWidthFloat ("song"));
    int narrowWidths = 0;
    for (int width = 1400; width >= 700; --width)
    {
        SCOPED_TRACE (testing::Message() << "width " << width);
        longTitle.bar.setSize (width, 38);
        shortTitle.bar.setSize (width, 38);
        // Only widths at which the long title has already moved next to the tabs matter here; the
        // short one may still be centred at the same width, since its box is smaller.
        if (! longTitle.bar.isTitleInline())
            continue;
        ++narrowWidths;
        EXPECT_FALSE (shortTitle.bar.getTitleTextArea().isEmpty());
        EXPECT_TRUE (shortTitle.bar.folderButton().isVisible());
        if (shortTitle.bar.isTitleInline())
        {
            EXPECT_EQ (shortTitle.bar.getTitleTextArea().getWidth(), shortWidth) << "in full, not shortened";
        }
    }
    // Fails if the loop skipped every width and so compared nothing.
    EXPECT_GT (narrowWidths, 0);
}

TEST (KesHeaderBar, CentredTitleThatDoesNotFitMovesNextToTheTabs)
{
    // A long hint pushes the centred box's right edge past the dropdown's room.
    Bar b ("Title", juce::String::repeatedString ("hint ", 30));
    // Two pixels more than the parts add up to, so the sum alone would allow level 0. The centring
    // is what fails, and dropping the version frees room only on the left, so level 1 does not
    // help either.
    b.bar.setSize (b.bar.widthNeededAt (0) + 2, 38);
    EXPECT_GE (b.bar.getLayoutLevel(), 2);
}

TEST (KesHeaderBar, WithoutATitleTheHintFollowsTheTabs)
{
    Bar b ({}, "Space play");
    EXPECT_FALSE (b.bar.folderButton().isVisible());
    EXPECT_TRUE (b.bar.getTitleBox().isEmpty());
    EXPECT_EQ (b.bar.getHintArea().getX(), b.bar.screenTabs().getRight() + 16);
}

TEST (KesHeaderBar, SameTitleDoesNotRelayout)
{
    Bar b;
    // Bounds that no layout would produce serve as a marker: they survive only if `setSongTitle`
    // does not lay out the bar again.
    b.bar.folderButton().setBounds (1, 1, 5, 5);
    b.bar.setSongTitle ("Night Drive (extended mix)");
    EXPECT_EQ (b.bar.folderButton().getBounds(), juce::Rectangle<int> (1, 1, 5, 5));
    b.bar.setSongTitle ("Night Drive");
    EXPECT_NE (b.bar.folderButton().getBounds(), juce::Rectangle<int> (1, 1, 5, 5));
}

TEST (KesHeaderBar, WordmarkClickNeedsPressAndReleaseInsideAndAShownWordmark)
{
    Bar b;
    b.bar.setSize (1600, 38);
    int clicks = 0;
    EXPECT_FALSE (b.bar.clickWordmarkAtForTest ({ 20, 19 })) << "no callback";
    b.bar.onWordmarkClicked = [&clicks]
    { ++clicks; };
    TestWindow window (b.bar);
    window.click (b.bar, { 20, 19 });
    EXPECT_EQ (clicks, 1);
    // The wordmark ends at 14 + wm, so this press lands 46 px to the right of it, and the release
    // inside must not make it a click.
    window.press (b.bar, { 20 + b.m.wm + 40, 19 });
    window.release (b.bar, { 20, 19 });
    EXPECT_EQ (clicks, 1) << "a press that starts outside does not count";
    EXPECT_TRUE (b.bar.clickWordmarkAtForTest ({ 20, 19 }));
    EXPECT_EQ (clicks, 2);

    // Enough for level 2 but well below the need of level 1, so the wordmark is gone.
    b.bar.setSize (b.bar.widthNeededAt (2) + 5, 38);
    ASSERT_FALSE (b.bar.isWordmarkShown());
    // At this level the tabs start at x = 14, where the wordmark was. A click at y = 1 passes
    // above them and reaches the bar itself.
    window.click (b.bar, { 20, 1 });
    EXPECT_FALSE (b.bar.clickWordmarkAtForTest ({ 20, 19 }));
    EXPECT_EQ (clicks, 2) << "a hidden wordmark does not react";
}

TEST (KesHeaderBar, FolderButtonShowsOrCopiesAndGearOpensSettings)
{
    Bar b;
    int shown = 0, copied = 0, settings = 0;
    b.bar.onShowStemFolder = [&shown]
    { ++shown; };
    b.bar.onCopyStemPath = [&copied]
    { ++copied; };
    b.bar.onSettingsClicked = [&settings]
    { ++settings; };
    EXPECT_EQ (b.bar.folderButton().getName(), "stemFolderButton");
    TestWindow window (b.bar);
    auto& folder = b.bar.folderButton();
    window.click (folder, { 11, 11 });
    EXPECT_EQ (shown, 1);
    window.click (folder, { 11, 11 }, juce::ModifierKeys::rightButtonModifier);
    // Control-click counts as a right click, as is usual on macOS, so both clicks copy and neither
    // shows the folder.
    window.click (folder, { 11, 11 }, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (copied, 2);
    EXPECT_EQ (shown, 1);
    window.click (b.bar.settingsGear(), { 13, 13 });
    EXPECT_EQ (settings, 1);
}

TEST (KesHeaderBar, ArrangementTabFollowsAvailabilityAndTexts)
{
    Bar b;
    EXPECT_EQ (b.bar.scaleDropdown().getSelectedText(), "100%");
    EXPECT_TRUE (b.bar.scaleDropdown().showSizeGlyph);
    EXPECT_EQ (b.bar.settingsGear().getTooltip(), "Scale, output device, log file, and how to reach me");
    EXPECT_EQ (b.bar.folderButton().getTooltip(), "Show the stem folder in the Finder\nRight-click copies the path");
    auto* arrange = b.bar.screenTabs().getTab (1);
    EXPECT_EQ (arrange->getTooltip(), "Open the screen for reviewing and rebuilding the arrangement");
    b.bar.setArrangeScreenAvailable (false);
    EXPECT_FALSE (b.bar.screenTabs().isSegmentEnabled (1));
    // The component keeps its alpha in 8 bits, so 0.34 comes back as 87 / 255, about 0.341; hence
    // the tolerance.
    EXPECT_NEAR (arrange->getAlpha(), 0.34f, 0.005f);
    EXPECT_EQ (arrange->getTooltip(), "A finished mix has no separate tracks to rebuild - the sections step is where it ends");
    // Setting the texts anew must keep the tooltip of the unavailable state and not bring back the
    // normal one.
    b.bar.relabel();
    EXPECT_EQ (arrange->getTooltip(), "A finished mix has no separate tracks to rebuild - the sections step is where it ends");
    b.bar.setArrangeScreenAvailable (true);
    EXPECT_NEAR (arrange->getAlpha(), 1.0f, 0.005f);
    EXPECT_EQ (arrange->getTooltip(), "Open the screen for reviewing and rebuilding the arrangement");
}

TEST (KesHeaderBar, BackgroundLineAndWordmarkColours)
{
    Bar b;
    b.bar.setSize (1600, 38);
    const auto image = renderComponent (b.bar);
    // x = 5 lies left of the wordmark, which starts at 14, so this is plain background; row 37 is
    // the last one and carries the line.
    EXPECT_TRUE (colourNear (pixelAt (image, 5, 5), 0xff1a1d21, 2));
    EXPECT_TRUE (colourNear (pixelAt (image, 5, 37), 0xff333840, 2));
    // Some pixel of the last three letters is in the accent, some of the first five in the muted grey.
    const auto [whole, first] = b.bar.measureWordmark();
    bool accent = false, muted = false;
    for (int x = 14; x < 14 + static_cast<int> (whole); ++x)
        for (int y = 10; y < 28; ++y)
        {
            const auto c = pixelAt (image, x, y);
            // Letter edges are blended with the background, so a single pixel close to the full
            // colour is enough. `first` is the width of the leading letters and splits the scan:
            // only pixels to the right of it count for the accent, only those to the left for the
            // grey.
            accent = accent || (x > 14 + first && colourNear (c, 0xffff8c00, 8));
            muted = muted || (x < 14 + first && colourNear (c, 0xff8b9099, 8));
        }
    EXPECT_TRUE (accent);
    EXPECT_TRUE (muted);
}
} // namespace
