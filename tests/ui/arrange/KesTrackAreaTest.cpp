/*
 * Drives a track area with simulated mouse events and checks row layout, reordering, solo and
 * mute. A fixture fills it with four tracks and records what its callbacks report. A reorder goes
 * from a press on a row, through drags that shift the other rows, to one callback on release. In
 * each test the window is declared after the fixture, so it is destroyed before the area it shows.
 */
#include "ui/arrange/KesTrackArea.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using Role = KestrovaLookAndFeel::Role;

std::vector<KesTrackArea::Track> tracks (std::initializer_list<const char*> names)
{
    std::vector<KesTrackArea::Track> list;
    for (const auto* n : names)
    {
        KesTrackArea::Track t;
        t.name = n;
        t.role = Role::Drums;
        t.barLevels = std::vector<float> (32, 0.5f);
        list.push_back (t);
    }
    return list;
}

// The callbacks capture this, so a fixture must stay where it was built and must not be copied or
// moved.
struct AreaFixture
{
    KesTrackArea area;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::pair<int, bool>> mutes;

    AreaFixture()
    {
        // The height of 10 is a placeholder: setTracks resizes the area to 46 px per row.
        area.setSize (800, 10);
        area.onRowMoved = [this] (int from, int to)
        { moves.emplace_back (from, to); };
        area.onMuteChanged = [this] (int row, bool m)
        { mutes.emplace_back (row, m); };
        area.setTracks (tracks ({ "Kick", "Snare", "Hats", "Bass" }), {}, KesTimeAxis());
    }
};

TEST (KesTrackArea, RowsStackAt46PxAndQueriesGuardTheirIndex)
{
    AreaFixture f;
    EXPECT_EQ (f.area.getHeight(), 4 * 46);
    EXPECT_EQ (f.area.getRow (2)->getBounds(), juce::Rectangle<int> (0, 92, 800, 46));
    // The playhead covers the lanes only, starting after the 340 px head: 800 - 340 = 460.
    EXPECT_EQ (f.area.getPlayhead().getBounds(), juce::Rectangle<int> (340, 0, 460, 184));
    EXPECT_EQ (f.area.trackName (3), "Bass");
    EXPECT_EQ (f.area.trackName (4), "");
    EXPECT_EQ (f.area.trackName (-1), "");
    EXPECT_EQ (f.area.touchedKinds (9), "-");
    EXPECT_FALSE (f.area.touchedBadgeMuted (-3));
}

TEST (KesTrackArea, AReorderDragMovesARowAndTheOthersMakeRoom)
{
    AreaFixture f;
    kestro::test::TestWindow window (f.area);
    auto* kick = f.area.getRow (0);
    window.press (*kick, { 14, 12 });
    window.drag (f.area, { 14, 16 });
    // Drag positions are in area coordinates, which match row 0's own because it sits at the top.
    // Moving 92 px puts the row's top at 92, which is slot 2.
    window.drag (f.area, { 14, 12 + 2 * 46 });
    EXPECT_EQ (f.area.getDropSlot(), 2);
    // getRow still counts by track during the drag, so index 1 is Snare even though it is now on
    // top.
    EXPECT_EQ (f.area.getRow (1)->getY(), 0); // Snare moved up into the room
    window.release (f.area, { 14, 12 + 2 * 46 });
    EXPECT_EQ (f.moves, (std::vector<std::pair<int, int>>{ { 0, 2 } }));
}

TEST (KesTrackArea, ADropOnItsOwnSlotSnapsBack)
{
    AreaFixture f;
    kestro::test::TestWindow window (f.area);
    window.press (*f.area.getRow (1), { 14, 12 });
    // The press was at area y 58, so this moves the row 6 px and its top stays within slot 1.
    window.drag (f.area, { 14, 46 + 18 });
    window.release (f.area, { 14, 46 + 18 });
    EXPECT_TRUE (f.moves.empty());
    EXPECT_EQ (f.area.getRow (1)->getY(), 46);
    f.area.onRowMoved = nullptr; // without a listener a real move snaps back too
    window.press (*f.area.getRow (1), { 14, 12 });
    window.drag (f.area, { 14, 150 });
    window.release (f.area, { 14, 150 });
    EXPECT_EQ (f.area.getRow (1)->getY(), 46);
}

TEST (KesTrackArea, SettingTracksDuringADragCancelsIt)
{
    AreaFixture f;
    kestro::test::TestWindow window (f.area);
    window.press (*f.area.getRow (0), { 14, 12 });
    window.drag (*f.area.getRow (0), { 14, 100 });
    // The new list arrives while the button is still down; a drop slot of -1 means no drag is
    // running.
    f.area.setTracks (tracks ({ "A", "B" }), {}, KesTimeAxis());
    EXPECT_EQ (f.area.getDropSlot(), -1);
    EXPECT_EQ (f.area.trackCount(), 2);
}

TEST (KesTrackArea, SoloDimsTheOthersAndMuteReportsTheRowsState)
{
    AreaFixture f;
    // The list may be shorter than the rows: rows 2 and 3 have no entry and count as not soloed.
    // An empty list means no solo at all, so dimming ends.
    f.area.applySolo ({ false, true });
    EXPECT_TRUE (f.area.getRow (1)->isSoloed());
    EXPECT_TRUE (f.area.getRow (0)->isDimmed());
    EXPECT_TRUE (f.area.getRow (3)->isDimmed());
    EXPECT_FALSE (f.area.getRow (1)->isDimmed());
    f.area.applySolo ({});
    EXPECT_FALSE (f.area.getRow (0)->isDimmed());

    kestro::test::TestWindow window (f.area);
    window.click (f.area.getRow (2)->muteToggle, { 10, 10 });
    EXPECT_EQ (f.mutes, (std::vector<std::pair<int, bool>>{ { 2, true } }));
    f.area.applyMute (7, true); // out of range: ignored
}
} // namespace
