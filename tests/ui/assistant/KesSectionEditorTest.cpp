/*
 * Drives the section editor through its setters, its menu handlers and simulated mouse input, and
 * checks the section list, the view, the playhead and the recorded callbacks. A fixture with known
 * geometry turns bars into pixels, so gestures can be aimed at a bar, a boundary or the middle of
 * a section. A split, merge, rename or boundary drag that takes effect publishes the new list,
 * while a plain click ends in a delayed seek that a double click cancels. Because seeks and menus
 * arrive asynchronously, the tests pump messages both to wait for an effect and to show that none
 * comes.
 */
#include "ui/assistant/KesSectionEditor.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using Section = KesSectionEditor::Section;

// A 32-bar song in an 800 x 363 editor: the picture spans x 16..783, 24 px per bar (bar b at 16 + 24 (b - 1)).
struct Fixture
{
    KesSectionEditor editor;
    std::vector<std::vector<Section>> published;
    std::vector<double> seeks;
    int saves = 0, checks = 0, confirms = 0;

    explicit Fixture (std::vector<int> starts = { 1, 17 }, int bars = 32)
    {
        editor.setSize (800, 363);
        // The bar count is set before the sections, since the editor drops sections that its bar
        // count cannot hold.
        editor.setTimeline (bars, 2.0);
        std::vector<Section> sections;
        for (const int s : starts)
            sections.push_back ({ s, "Part" + juce::String (s), "part", false });
        editor.setSections (sections);
        // The callbacks are attached after the first setSections, so the records hold later calls
        // alone. They capture this, so a Fixture must stay where it was built.
        editor.onSectionsChanged = [this] (const std::vector<Section>& s)
        { published.push_back (s); };
        editor.onSeekToBar = [this] (double b)
        { seeks.push_back (b); };
        editor.onSaveAsTemplate = [this]
        { ++saves; };
        editor.onCheckGrid = [this]
        { ++checks; };
        editor.onGridConfirmed = [this] (bool)
        { ++confirms; };
    }

    // First pixel of a bar, valid while all 32 bars are in view: bar 17 gives 16 + 24 * 16 = 400.
    [[nodiscard]] static int xOf (int bar) { return 16 + 24 * (bar - 1); }
    [[nodiscard]] std::vector<int> starts() const
    {
        std::vector<int> out;
        for (const auto& s : editor.getSections())
            out.push_back (s.startBar);
        return out;
    }
};

// A height inside the picture, which spans y 95 to 294; a drag 90 px further down still ends
// within it.
constexpr int kPictureY = 150;

TEST (KesSectionEditor, SettersKeepTheListValidAndFireNothing)
{
    // Sections need four bars: 3 and 6 come out as 5 and 9, and 30 is dropped because just bars 30
    // to 32 would be left for it.
    Fixture f ({ 1, 3, 6, 30 });
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 5, 9 }));
    EXPECT_TRUE (f.published.empty());
    f.editor.setTimeline (3, 2.0); // three bars hold no sections
    EXPECT_TRUE (f.editor.getSections().empty());
    f.editor.setTimeline (-4, 0.0);
    EXPECT_EQ (f.editor.getTotalBars(), 0);
    EXPECT_EQ (f.editor.getAxis().visibleBars, 1);
}

TEST (KesSectionEditor, MappingBetweenBarsAndPixels)
{
    Fixture f;
    EXPECT_EQ (f.editor.pictureArea(), juce::Rectangle<int> (16, 95, 768, 200));
    EXPECT_EQ (f.editor.xOfBar (17), 400);
    EXPECT_EQ (f.editor.barAtX (400), 17);
    // A bar owns its left edge: 400 is the first pixel of bar 17 and 399 the last of bar 16.
    EXPECT_EQ (f.editor.barAtX (399), 16);
    EXPECT_EQ (f.editor.barAtX (5000), 32);
    EXPECT_DOUBLE_EQ (f.editor.fractionalBarAtX (412), 17.5);
    EXPECT_EQ (f.editor.xOfFractionalBar (40.0), 783); // clamped to the song's end, then the last pixel
    EXPECT_EQ (f.editor.sectionAt (399), 0);
    EXPECT_EQ (f.editor.sectionAt (400), 1);
    // A boundary is caught up to 6 px away and carries the index of the section that starts there.
    EXPECT_EQ (f.editor.boundaryAt (406), 1);
    EXPECT_EQ (f.editor.boundaryAt (407), -1);
    // The picture gets the height left after 163 px: 363 - 163 = 200 before, 0 here.
    f.editor.setSize (800, 163); // no room for a picture
    EXPECT_EQ (f.editor.pictureArea().getHeight(), 0);
}

TEST (KesSectionEditor, SplitMergeAndRename)
{
    Fixture f;
    // Names and keys pair up by index, so five names with four keys cannot be matched and the keys
    // are dropped.
    f.editor.setNameChoices ({ "Intro", "Drop", "Break", "Outro", "Build" }, { "intro", "drop", "break", "outro" }); // keys cleared
    EXPECT_TRUE (f.editor.getNameKeys().isEmpty());
    f.editor.splitSectionAt (0, 9);
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 9, 17 }));
    EXPECT_EQ (f.editor.getSections()[1].name, "Part1"); // the split copies name, key and flag
    EXPECT_EQ (f.editor.getSections()[1].key, "part");
    f.editor.mergeWithPrevious (0); // refused
    f.editor.splitSectionAt (0, 0); // nothing
    EXPECT_EQ (f.published.size(), 1u);
    // A rename marks the section as picked and takes the key of the choice, which is empty while
    // there are no keys.
    f.editor.renameSection (1, 2);
    EXPECT_EQ (f.editor.getSections()[1].name, "Break");
    EXPECT_EQ (f.editor.getSections()[1].key, "");
    EXPECT_TRUE (f.editor.getSections()[1].picked);
    EXPECT_TRUE (f.editor.isChoiceTicked (1, 2));
    f.editor.renameSection (1, 5); // no such choice
    // The section joins the one before it and its start bar goes. Split, rename and merge make
    // three published lists; the out-of-range choice adds none.
    f.editor.mergeWithPrevious (1);
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 17 }));
    EXPECT_EQ (f.published.size(), 3u);

    f.editor.setNameChoices ({ "Intro", "Drop" }, { "intro", "drop" });
    f.editor.renameSection (0, 1);
    EXPECT_EQ (f.editor.getSections()[0].key, "drop");
    EXPECT_TRUE (f.editor.isChoiceTicked (0, 1));
    EXPECT_FALSE (f.editor.isChoiceTicked (0, 0));
}

TEST (KesSectionEditor, ViewRangeAndZoomLabel)
{
    Fixture f ({ 1 }, 10);
    EXPECT_EQ (f.editor.getZoomLabel(), "all 10 bars");
    f.editor.setVisibleBars (40);
    EXPECT_EQ (f.editor.getAxis().visibleBars, 10);
    // Two bars is the least the view shows. The old view runs from 1 to 11 with its middle at 6,
    // so the new one starts at 5.
    f.editor.setVisibleBars (1);
    EXPECT_EQ (f.editor.getAxis().visibleBars, 2);
    EXPECT_EQ (f.editor.getZoomLabel(), "bars 5-6"); // kept around the middle of the view

    Fixture g ({ 1 }, 64);
    g.editor.setPlayheadBar (49.0);
    // The playhead is 48 bars into 64, three quarters across; three quarters of 16 is 12, so the
    // view starts at 49 - 12 = 37.
    g.editor.setVisibleBars (16); // the playhead keeps its screen fraction (48/64)
    EXPECT_DOUBLE_EQ (g.editor.getAxis().firstBar, 37.0);
    EXPECT_EQ (g.editor.getZoomLabel(), "bars 37-52");
    // The start is pulled back so that 8 bars still fit: the song ends at 65, and 65 - 8 = 57.
    g.editor.setViewRange (8, 70.5);
    EXPECT_DOUBLE_EQ (g.editor.getAxis().firstBar, 57.0);
    g.editor.setViewRange (8, 3.25);
    EXPECT_DOUBLE_EQ (g.editor.getAxis().firstBar, 3.25);
    EXPECT_EQ (g.editor.getZoomLabel(), "bars 3-11");
}

TEST (KesSectionEditor, ThePlayheadIsClamped)
{
    Fixture f;
    f.editor.setPlayheadBar (-3.0);
    EXPECT_EQ (f.editor.getPlayheadBar(), 0.0);
    Fixture one ({}, 1);
    // The upper limit is the end of the song, one past the last bar: 2 for a song of one bar.
    one.editor.setPlayheadBar (5.0);
    EXPECT_EQ (one.editor.getPlayheadBar(), 2.0);
}

TEST (KesSectionEditor, HoverNearABoundaryShowsTheResizeCursor)
{
    Fixture f;
    kestro::test::TestWindow window (f.editor);
    window.move (f.editor, { Fixture::xOf (17) + 6, kPictureY });
    EXPECT_EQ (f.editor.getHoveredBoundary(), 1);
    EXPECT_EQ (f.editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    window.move (f.editor, { Fixture::xOf (17) + 7, kPictureY });
    EXPECT_EQ (f.editor.getHoveredBoundary(), -1);
    EXPECT_EQ (f.editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (KesSectionEditor, AClickSeeksAfterTheWaitAndADoubleClickSplitsWithoutSeeking)
{
    Fixture f;
    kestro::test::TestWindow window (f.editor);
    // The point is 12 px into a bar of 24, so the seek goes to 5.5, not to the start of the bar.
    window.click (f.editor, { Fixture::xOf (5) + 12, kPictureY });
    EXPECT_TRUE (f.editor.isSeekPending());
    kestro::test::pumpMessages (120);
    EXPECT_TRUE (f.seeks.empty()); // still waiting
    ASSERT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return ! f.seeks.empty(); },
                                          3000));
    EXPECT_DOUBLE_EQ (f.seeks[0], 5.5);
    EXPECT_DOUBLE_EQ (f.editor.getPlayheadBar(), 5.5);

    kestro::test::pumpMessages (400); // out of the double-click time
    // A single click would leave a seek waiting, so the double click has to cancel it. The split
    // lands on bar 9, the nearest start on the four-bar grid (1, 5, 9, 13).
    window.doubleClick (f.editor, { Fixture::xOf (8) + 12, kPictureY });
    EXPECT_FALSE (f.editor.isSeekPending());
    kestro::test::pumpMessages (400);
    EXPECT_EQ (f.seeks.size(), 1u);
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 9, 17 }));

    kestro::test::pumpMessages (400);
    window.doubleClick (f.editor, { Fixture::xOf (9), kPictureY }); // on a boundary: it goes
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 17 }));
    kestro::test::pumpMessages (400);
    EXPECT_EQ (f.seeks.size(), 1u);
}

TEST (KesSectionEditor, APictureDragBeyondTwoPixelsScrollsAndOneWithinIsAClick)
{
    Fixture f ({ 1 }, 64);
    f.editor.setViewRange (16, 17.0);
    kestro::test::TestWindow window (f.editor);
    window.press (f.editor, { 400, kPictureY });
    window.drag (f.editor, { 402, kPictureY + 2 });
    window.release (f.editor, { 402, kPictureY + 2 });
    EXPECT_TRUE (f.editor.isSeekPending());
    EXPECT_DOUBLE_EQ (f.editor.getAxis().firstBar, 17.0);
    // Waiting for this seek to fire keeps it out of the pending check after the next drag.
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return f.seeks.size() == 1u; },
                                          3000));

    window.press (f.editor, { 400, kPictureY });
    window.drag (f.editor, { 304, kPictureY });
    window.release (f.editor, { 304, kPictureY });
    EXPECT_FALSE (f.editor.isSeekPending());
    EXPECT_DOUBLE_EQ (f.editor.getAxis().firstBar, 19.0); // 96 px at 48 px per bar
    EXPECT_EQ (f.editor.getAxis().visibleBars, 16);

    window.press (f.editor, { 400, kPictureY });
    window.drag (f.editor, { 400, kPictureY + 90 }); // down by 90 px doubles the bars shown
    window.release (f.editor, { 400, kPictureY + 90 });
    EXPECT_EQ (f.editor.getAxis().visibleBars, 32);
}

TEST (KesSectionEditor, BoundaryDragsSnapToTheGridUnlessAltIsHeld)
{
    Fixture f ({ 1, 9, 25 });
    kestro::test::TestWindow window (f.editor);
    window.press (f.editor, { Fixture::xOf (9), kPictureY });
    EXPECT_EQ (f.editor.getDraggedBoundary(), 1);
    // The pointer is 5 px into bar 12 and the nearest grid start is 13. The list shows the new
    // start during the drag, before anything is published.
    window.drag (f.editor, { Fixture::xOf (12) + 5, kPictureY });
    EXPECT_EQ (f.editor.getSections()[1].startBar, 13);
    EXPECT_TRUE (f.published.empty()); // published only on release
    window.release (f.editor, { Fixture::xOf (12) + 5, kPictureY });
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 13, 25 }));
    ASSERT_EQ (f.published.size(), 1u);

    // With alt held the boundary follows single bars, so it can rest on 15, off the four-bar grid.
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    window.press (f.editor, { Fixture::xOf (13), kPictureY }, alt);
    window.drag (f.editor, { Fixture::xOf (15) + 5, kPictureY }, alt);
    window.release (f.editor, { Fixture::xOf (15) + 5, kPictureY }, alt);
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 15, 25 }));
    kestro::test::pumpMessages (300);
    EXPECT_TRUE (f.seeks.empty()); // a boundary press never seeks

    // The middle start must stay four bars from both 1 and 9, so 5 is the one place allowed and
    // even alt cannot move it.
    Fixture tight ({ 1, 5, 9 });
    kestro::test::TestWindow window2 (tight.editor);
    window2.press (tight.editor, { Fixture::xOf (5), kPictureY });
    window2.drag (tight.editor, { Fixture::xOf (7), kPictureY }, alt);
    window2.release (tight.editor, { Fixture::xOf (7), kPictureY }, alt);
    EXPECT_EQ (tight.starts(), (std::vector<int>{ 1, 5, 9 })); // neighbours eight bars apart: no room
}

TEST (KesSectionEditor, TheSaveQuestionAsksUntilTheGridIsConfirmed)
{
    Fixture f;
    kestro::test::TestWindow window (f.editor);
    const auto clickButton = [&window] (juce::Button& b)
    { window.click (b, b.getLocalBounds().getCentre()); };
    EXPECT_TRUE (f.editor.saveButton().isVisible());
    clickButton (f.editor.saveButton());
    EXPECT_TRUE (f.editor.isAsking());
    EXPECT_FALSE (f.editor.saveButton().isVisible());
    EXPECT_TRUE (f.editor.confirmButton().isVisible());
    EXPECT_TRUE (f.editor.checkButton().isVisible());
    EXPECT_EQ (f.saves, 0);
    clickButton (f.editor.checkButton());
    EXPECT_FALSE (f.editor.isAsking());
    EXPECT_EQ (f.checks, 1);

    clickButton (f.editor.saveButton());
    // Setting the grid as unconfirmed closes the question as well, and the next save asks again.
    f.editor.setGridConfirmed (false); // leaves the question
    EXPECT_FALSE (f.editor.isAsking());
    EXPECT_TRUE (f.editor.saveButton().isVisible());

    clickButton (f.editor.saveButton());
    // Confirming answers the question and carries on with the save that raised it, so one click
    // counts in both.
    clickButton (f.editor.confirmButton());
    EXPECT_TRUE (f.editor.isGridConfirmed());
    EXPECT_FALSE (f.editor.isAsking());
    EXPECT_EQ (f.confirms, 1);
    EXPECT_EQ (f.saves, 1);
    clickButton (f.editor.saveButton()); // confirmed: saves at once
    EXPECT_EQ (f.saves, 2);
    EXPECT_FALSE (f.editor.isAsking());
}

TEST (KesSectionEditor, PlayAndZoomButtons)
{
    Fixture f ({ 1 }, 64);
    std::vector<bool> plays;
    f.editor.onPlayToggled = [&plays] (bool p)
    { plays.push_back (p); };
    kestro::test::TestWindow window (f.editor);
    // The button reports the opposite of the state last given to setPlaying: true while stopped,
    // false while playing.
    window.click (f.editor.playButton(), { 10, 10 });
    f.editor.setPlaying (true);
    EXPECT_EQ (f.editor.playButton().getIcon(), KesIconButton::Icon::Pause);
    window.click (f.editor.playButton(), { 10, 10 });
    EXPECT_EQ (plays, (std::vector<bool>{ true, false }));
    window.click (f.editor.zoomInButton(), { 10, 10 });
    EXPECT_EQ (f.editor.getAxis().visibleBars, 32);
    window.click (f.editor.zoomOutButton(), { 10, 10 });
    EXPECT_EQ (f.editor.getAxis().visibleBars, 64);
    f.editor.setVisibleBars (8);
    window.doubleClick (f.editor, f.editor.zoomLabelArea().getCentre());
    EXPECT_EQ (f.editor.getAxis().visibleBars, 64);
}

TEST (KesSectionEditor, BandColoursAndBoundaryNumbers)
{
    EXPECT_EQ (KesSectionEditor::bandColour ({ 0, 0, 0 }).getARGB(), 0xff333840u);
    // The shares of the bands set the colour, not their sum: 0.8 of the low band alone gives the
    // pure low colour.
    EXPECT_EQ (KesSectionEditor::bandColour ({ 0.8f, 0, 0 }).getARGB(), KesSectionEditor::kBandLow);
    EXPECT_EQ (KesSectionEditor::bandColour ({ 0.5f, 0.5f, 0 }).getARGB(), 0xffbac282u);

    Fixture f ({ 1, 9, 17 });
    const auto numbers = f.editor.boundaryNumbers();
    const auto& ticks = f.editor.getRuler().getTickBars();
    // The number at a start must keep clear of the ruler's ticks: at 24 px per bar, more than 49
    // px means at least three bars away.
    for (const int bar : numbers.starts)
    {
        EXPECT_EQ (std::find (ticks.begin(), ticks.end(), bar), ticks.end()) << bar;
        for (const int tick : ticks)
            EXPECT_GT (std::abs (f.editor.xOfBar (bar) - f.editor.xOfBar (tick)), 49) << bar << " near " << tick;
    }
    ASSERT_TRUE (numbers.end);
    EXPECT_EQ (numbers.endText, juce::String (juce::CharPointer_UTF8 ("33 \xc2\xb7 ")) + f.editor.getAxis().timeLabelForBar (33));
}

TEST (KesSectionEditor, WithoutColumnsThePictureShowsTheEnvelopeOrNothingLoaded)
{
    KesSectionEditor empty;
    empty.setSize (800, 363);
    const auto blank = kestro::test::renderComponent (empty);
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (blank, 20, 290), 0xff121417)); // the picture, no legend drawn
    Fixture f;
    // One full value per bar, so the probed pixel, low in the picture, lies inside the fill of the
    // envelope.
    f.editor.setEnvelope (std::vector<float> (32, 1.0f));
    const auto image = kestro::test::renderComponent (f.editor);
    // Bar 3 lies in section 0: orange at 55 % over the picture colour.
    const auto expected = juce::Colour (0xff121417).interpolatedWith (juce::Colour (0xffff8c00), 0.55f).getARGB();
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, Fixture::xOf (3) + 10, 260), expected, 3));
}
} // namespace

namespace
{
// Menus open as desktop components of their own, so a rise in this count is how the tests see one
// open.
int desktopWindows()
{
    return juce::Desktop::getInstance().getNumComponents();
}

TEST (KesSectionEditor, APopupClickOnABoundaryOrASectionOpensAMenuAndNeverDragsOrSeeks)
{
    Fixture f ({ 1, 9, 25 });
    kestro::test::TestWindow window (f.editor);
    const int before = desktopWindows();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    for (const auto& [point, keys] : { std::pair{ juce::Point<int> (Fixture::xOf (9), kPictureY), right },
                                       std::pair{ juce::Point<int> (Fixture::xOf (9), kPictureY), ctrl },
                                       std::pair{ juce::Point<int> (Fixture::xOf (15), kPictureY), right } })
    {
        window.press (f.editor, point, keys);
        EXPECT_EQ (f.editor.getDraggedBoundary(), -1);
        window.release (f.editor, point, keys);
        EXPECT_TRUE (kestro::test::pumpUntil ([before]
                                              { return desktopWindows() > before; },
                                              2000));
        juce::PopupMenu::dismissAllActiveMenus();
        // Waiting for the old menu to go keeps it from passing for the one that the next press
        // should open.
        kestro::test::pumpUntil ([before]
                                 { return desktopWindows() == before; },
                                 2000);
    }
    kestro::test::pumpMessages (300);
    EXPECT_TRUE (f.seeks.empty());
    EXPECT_TRUE (f.published.empty()); // a dismissed menu changes nothing
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 9, 25 }));
}
} // namespace

namespace
{
TEST (KesSectionEditor, MenuChoicesFindTheirSectionAgainByItsStartBar)
{
    Fixture f ({ 1, 9, 25 });
    f.editor.setNameChoices ({ "Intro", "Drop" }, { "intro", "drop" });
    // The arguments are the menu result, the start bar of the section the menu was opened on, and
    // the bar for a split.
    f.editor.applySectionMenuChoice (0, 9, 13); // dismissed
    f.editor.applySectionMenuChoice (2, 10, 13); // no section starts at bar 10 any more
    EXPECT_TRUE (f.published.empty());
    // Name ids start at 1, as 0 stands for a dismissed menu, so id 2 picks the second name.
    f.editor.applySectionMenuChoice (2, 9, 0);
    EXPECT_EQ (f.editor.getSections()[1].name, "Drop");
    EXPECT_EQ (f.editor.getSections()[1].key, "drop");
    f.editor.applySectionMenuChoice (KesSectionEditor::kSplitMenuId, 9, 17);
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 9, 17, 25 }));
    f.editor.applySectionMenuChoice (KesSectionEditor::kMergeMenuId, 17, 0);
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 9, 25 }));
    f.editor.applyBoundaryMenuChoice (KesSectionEditor::kMergeMenuId, 25);
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 9 }));
    f.editor.applyBoundaryMenuChoice (KesSectionEditor::kMergeMenuId, 1); // the first section has no boundary
    f.editor.applyBoundaryMenuChoice (0, 9);
    EXPECT_EQ (f.starts(), (std::vector<int>{ 1, 9 }));
    // One rename, one split and two merges; the dismissed, stale and impossible choices published
    // nothing.
    EXPECT_EQ (f.published.size(), 4u);
}

TEST (KesSectionEditor, AMenuThatOutlivesItsEditorDoesNothing)
{
    const int before = desktopWindows();
    {
        // The window goes first at the end of the block, then the fixture, so the editor dies with
        // its menu still open.
        auto fixture = std::make_unique<Fixture> (std::vector<int>{ 1, 9 });
        kestro::test::TestWindow window (fixture->editor);
        window.click (fixture->editor, { Fixture::xOf (9), kPictureY }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        // One more than before is the test window itself, so the menu shows as a second addition.
        ASSERT_TRUE (kestro::test::pumpUntil ([before]
                                              { return desktopWindows() > before + 1; },
                                              2000));
    }
    // The menu is dismissed when its editor is already gone, so its result must not reach the
    // editor.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (kestro::test::pumpUntil ([before]
                                          { return desktopWindows() == before; },
                                          2000));
}
} // namespace
