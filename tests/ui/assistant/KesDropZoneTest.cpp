/*
 * Checks which dropped paths the zone accepts, what it hands on after a drop, and how it lays out
 * and colours itself. Path rules run against a real temporary folder, because a folder is judged
 * by the files in it; the drag tests use made-up paths that are judged by extension. The layout
 * and drawing tests share one list of four ways and read geometry or rendered pixels, with real
 * pointer events supplied by a test window.
 */
#include "ui/assistant/KesDropZone.h"

#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::TempFolder;

// Four entries matter to the height test, which multiplies the row height by 4.
std::vector<KesDropZone::WayLine> fourWays()
{
    return { { KesWay::fullMix, "One full mix", "structure, saved as a template" },
             { KesWay::loops, "Loops, same length", "a full arrangement" },
             { KesWay::session, "Loopcloud session", "a full arrangement" },
             { KesWay::stems, "Stems of a track", "arrangement variants" } };
}

TEST (KesDropZone, TakesFoldersWithAudioDirectlyInThemAndPathsWithAnImportExtension)
{
    TempFolder temp;
    // One importable file is enough: the text file beside the song does not spoil the folder.
    const auto withMp3 = temp.file ("withMp3");
    ASSERT_TRUE (withMp3.createDirectory());
    ASSERT_TRUE (withMp3.getChildFile ("notes.txt").replaceWithText ("x"));
    ASSERT_TRUE (withMp3.getChildFile ("Song.mp3").replaceWithText ("x"));
    const auto nested = temp.file ("nested");
    ASSERT_TRUE (nested.getChildFile ("inner").createDirectory());
    ASSERT_TRUE (nested.getChildFile ("inner/kick.wav").replaceWithText ("x"));
    // Extension matching ignores case, for files inside a folder and for plain paths such as
    // a.Flac below.
    const auto upper = temp.file ("upper");
    ASSERT_TRUE (upper.createDirectory());
    ASSERT_TRUE (upper.getChildFile ("KICK.WAV").replaceWithText ("x"));
    const auto hidden = temp.file ("hidden");
    ASSERT_TRUE (hidden.createDirectory());
    ASSERT_TRUE (hidden.getChildFile (".take.aif").replaceWithText ("x"));
    const auto onlyText = temp.file ("onlyText");
    ASSERT_TRUE (onlyText.createDirectory());
    ASSERT_TRUE (onlyText.getChildFile ("readme.txt").replaceWithText ("x"));
    const auto session = temp.file ("Set.lcsession");
    ASSERT_TRUE (session.replaceWithText ("{}"));
    const auto textFile = temp.file ("notes.txt");
    ASSERT_TRUE (textFile.replaceWithText ("x"));

    const auto exts = KesDropZone::defaultExtensions();
    const std::pair<juce::String, bool> cases[] = {
        { withMp3.getFullPathName(), true },
        { nested.getFullPathName(), false }, // no descent into subfolders
        { upper.getFullPathName(), true },
        { hidden.getFullPathName(), true }, // hidden files count
        { onlyText.getFullPathName(), false },
        { session.getFullPathName(), true },
        { textFile.getFullPathName(), false },
        { temp.file ("missing/Song.WAV").getFullPathName(), true }, // need not exist
        { temp.file ("a.Flac").getFullPathName(), true },
        { "", false },
    };
    for (const auto& [path, taken] : cases)
        EXPECT_EQ (KesDropZone::takesPath (path, exts), taken) << path;
    // The extension list is the caller's choice: the folder accepted above is refused once .mp3 is
    // not in the list.
    EXPECT_FALSE (KesDropZone::takesPath (withMp3.getFullPathName(), { ".wav" }));
}

TEST (KesDropZone, ADropPassesOnOnlyTheImportablePaths)
{
    KesDropZone zone ("head", "sub");
    std::vector<juce::StringArray> dropped;
    zone.onFilesDropped = [&dropped] (const juce::StringArray& p)
    { dropped.push_back (p); };
    // The drag state does not depend on the files: even a lone text file sets it, and a drop
    // clears it.
    zone.fileDragEnter ({ "/x/notes.txt" }, 1, 1);
    EXPECT_TRUE (zone.isDragOver());
    zone.filesDropped ({ "/x/notes.txt", "/x/kick.wav" }, 1, 1);
    EXPECT_FALSE (zone.isDragOver());
    // With nothing importable left after filtering, the callback is not called at all, so the
    // count stays at 1 instead of gaining an empty list.
    zone.filesDropped ({ "/x/notes.txt" }, 1, 1);
    ASSERT_EQ (dropped.size(), 1u);
    EXPECT_EQ (dropped[0], juce::StringArray ("/x/kick.wav"));
    // One importable path makes the whole drag interesting; filtering waits until the drop.
    EXPECT_TRUE (zone.isInterestedInFileDrag ({ "/x/notes.txt", "/x/a.aiff" }));
    EXPECT_FALSE (zone.isInterestedInFileDrag ({ "/x/notes.txt" }));
}

TEST (KesDropZone, ListsTheWaysFrom480PixelsAndSizesItselfForTheForm)
{
    KesDropZone zone ("head", "sub");
    // Without ways the zone keeps its simple form at any width, so 800 pixels alone is not enough.
    EXPECT_FALSE (zone.showsWays (800));
    zone.setWays (fourWays(), "Drop them here, or choose a folder or session");
    EXPECT_FALSE (zone.showsWays (479));
    EXPECT_TRUE (zone.showsWays (480));
    // Expected heights come from the zone's own fonts, rounded up to whole pixels, so only the
    // paddings are fixed numbers here. With four ways the height is the hint line, four rows with
    // 4 pixels each, and 24 more.
    const int h15 = static_cast<int> (std::ceil (KesDropZone::headFont().getHeight()));
    const int h12 = static_cast<int> (std::ceil (KesDropZone::subFont().getHeight()));
    const int hint = static_cast<int> (std::ceil (KesDropZone::wayHintFont().getHeight()));
    EXPECT_EQ (zone.getPreferredHeight (479), h15 + h12 + 55);
    EXPECT_EQ (zone.getPreferredHeight (480), hint + (zone.wayRowHeight() + 4) * 4 + 24);
    EXPECT_GE (zone.wayRowHeight(), 20);
    // At the narrowest width that lists the ways, 480 - 322 = 158 pixels go to everything other
    // than the text.
    EXPECT_EQ (KesDropZone::wayTextWidth (480), 322);
    // The arrow is not ASCII, so its bytes must be wrapped as UTF-8 for juce::String to read them
    // properly.
    EXPECT_EQ (KesDropZone::wayResultText ({ KesWay::loops, "h", "a full arrangement" }), juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 a full arrangement")));
}

// The outline is dashed: the brightest pixel of the top edge's run tells its colour.
bool topEdgeHas (const juce::Image& image, juce::uint32 argb)
{
    // Scanning 48 pixels lets the check meet a dash even if some columns fall in the gaps. A
    // tolerance of 3 per comparison keeps blended edge pixels from passing as the full colour.
    for (int x = 12; x < 60; ++x)
        if (kestro::test::colourNear (kestro::test::pixelAt (image, x, 0), argb, 3))
            return true;
    return false;
}

TEST (KesDropZone, TheOutlineTurnsOrangeUnderThePointerAndADragDimsOnlyTheWays)
{
    KesDropZone zone ("head", "sub");
    zone.setSize (600, 200);
    zone.setWays (fourWays(), "Drop them here");
    EXPECT_TRUE (topEdgeHas (kestro::test::renderComponent (zone), 0xff454b56));
    EXPECT_FALSE (topEdgeHas (kestro::test::renderComponent (zone), 0xffa85c00));

    int clicks = 0;
    zone.onClicked = [&clicks]
    { ++clicks; };
    {
        kestro::test::TestWindow window (zone);
        window.move (zone, { 300, 100 });
        EXPECT_TRUE (zone.isHovered());
        EXPECT_TRUE (topEdgeHas (kestro::test::renderComponent (zone), 0xffa85c00));
        window.click (zone, { 300, 100 });
        window.leave();
        EXPECT_FALSE (zone.isHovered());
    }
    EXPECT_EQ (clicks, 1);

    // The first way's pictogram (input bar at x 14..51) dims to 28 % while a drag is over the zone.
    const auto before = kestro::test::renderComponent (zone);
    zone.fileDragEnter ({ "/x/a.wav" }, 1, 1);
    const auto during = kestro::test::renderComponent (zone);
    EXPECT_TRUE (topEdgeHas (during, 0xffa85c00));
    int dimmed = 0;
    // Column 30 runs through the pictogram. A pixel counts when it was the resting grey before and
    // no longer is during the drag. The outline shares that grey and turns orange, so a dash
    // crossing the column counts too; more than 10 changed pixels are required.
    for (int y = 0; y < 200; ++y)
        if (kestro::test::colourNear (kestro::test::pixelAt (before, 30, y), 0xff454b56, 3) && ! kestro::test::colourNear (kestro::test::pixelAt (during, 30, y), 0xff454b56, 3))
            ++dimmed;
    EXPECT_GT (dimmed, 10);
}
} // namespace
