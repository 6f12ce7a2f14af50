/*
 * Checks the pure helpers of the track area: turning levels into one-bar spans, and working out a
 * row's drop slot and the order shown during a drag. No mouse events are needed, as the helpers
 * take plain numbers and lists.
 */
#include "ui/arrange/KesTrackArea.h"

#include <gtest/gtest.h>

namespace
{
TEST (KesTrackArea, SpansComeFromBarLevelsOrSectionBySection)
{
    const std::vector<KesSectionRuler::Section> sections{ { "a", 1, 3 }, { "b", 3, 5 } };
    KesTrackArea::Track bars;
    bars.barLevels = { 0.5f, 0.0f, 1.0f };
    bars.sectionLevels = { 0.9f, 0.9f };
    const auto fromBars = KesTrackArea::spansFor (bars, sections);
    ASSERT_EQ (fromBars.size(), 3u);
    // Element 2 covers bar 3, with an exclusive end. Bar levels win over the section levels that
    // are also set.
    EXPECT_EQ (fromBars[2].startBar, 3);
    EXPECT_EQ (fromBars[2].endBar, 4);
    EXPECT_EQ (fromBars[2].level, 1.0f);

    KesTrackArea::Track bySection;
    bySection.sectionLevels = { 0.25f }; // the second section has no entry: level 0
    const auto fromSections = KesTrackArea::spansFor (bySection, sections);
    ASSERT_EQ (fromSections.size(), 4u);
    EXPECT_EQ (fromSections[1].startBar, 2);
    EXPECT_EQ (fromSections[1].level, 0.25f);
    EXPECT_EQ (fromSections[3].startBar, 4);
    EXPECT_EQ (fromSections[3].level, 0.0f);

    EXPECT_TRUE (KesTrackArea::spansFor (KesTrackArea::Track(), {}).empty());
}

TEST (KesTrackArea, ReorderDragMakesRoomAtTheDropSlot)
{
    struct Case
    {
        int y, rows, slot;
    };
    // Slots are 46 px high, so the step comes between 45 and 46; results are held to 0 and the
    // last row.
    const Case slots[]{ { 0, 4, 0 }, { 45, 4, 0 }, { 46, 4, 1 }, { 1000, 4, 3 }, { -45, 4, 0 }, { -100, 4, 0 } };
    for (const auto& c : slots)
        EXPECT_EQ (KesTrackArea::dropSlotAt (c.y, c.rows), c.slot) << c.y;

    // The target is the position in the finished list: row 0 is taken out and put back at index 2.
    // A source of -1 leaves the order alone.
    EXPECT_EQ (KesTrackArea::provisionalOrder (4, 0, 2), (std::vector<int>{ 1, 2, 0, 3 }));
    EXPECT_EQ (KesTrackArea::provisionalOrder (4, 3, 0), (std::vector<int>{ 3, 0, 1, 2 }));
    EXPECT_EQ (KesTrackArea::provisionalOrder (4, 1, 1), (std::vector<int>{ 0, 1, 2, 3 }));
    EXPECT_EQ (KesTrackArea::provisionalOrder (4, -1, 2), (std::vector<int>{ 0, 1, 2, 3 }));
}
} // namespace
