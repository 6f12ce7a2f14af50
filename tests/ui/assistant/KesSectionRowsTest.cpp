#include "ui/assistant/KesSectionRows.h"

#include <gtest/gtest.h>

namespace
{
using Section = KesSectionRows::Section;

std::vector<Section> sectionsAt (const std::vector<int>& starts)
{
    std::vector<Section> out;
    for (const int s : starts)
        out.push_back ({ s, "S" + juce::String (s), "k" + juce::String (s), false });
    return out;
}

std::vector<int> startsOf (const std::vector<Section>& sections)
{
    std::vector<int> out;
    for (const auto& s : sections)
        out.push_back (s.startBar);
    return out;
}

TEST (KesSectionRows, MakeValidKeepsFourBarsBetweenStartsAndDropsWhatDoesNotFit)
{
    struct Case
    {
        std::vector<int> starts;
        int total;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { { 1, 3, 6, 30 }, 32, { 1, 5, 9 } }, // 30 > 29: the last section would span under four bars
        { { 1, 3, 6, 29 }, 32, { 1, 5, 9, 29 } },
        { { 9 }, 32, { 1 } },
        { { 9, 9 }, 32, { 1, 9 } },
        { { 1, 1 }, 32, { 1, 5 } }, // the same start: four bars apart
        { { 17, 1, 40 }, 32, { 1, 17 } }, // sorted; a start past the end is clamped to bar 32, then dropped
        { { 1, 5 }, 3, {} },
        { {}, 32, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.starts) + " in " + std::to_string (c.total));
        std::vector<Section> sections;
        for (const int s : c.starts)
            sections.push_back ({ s, {}, {}, false });
        KesSectionRows::makeValid (sections, c.total);
        EXPECT_EQ (startsOf (sections), c.expected);
    }
}

TEST (KesSectionRows, MakeValidDropsTheNameWithTheSection)
{
    auto sections = sectionsAt ({ 1, 3, 6, 30 });
    KesSectionRows::makeValid (sections, 32);
    ASSERT_EQ (sections.size(), 3u);
    EXPECT_EQ (sections[1].name, "S3");
    EXPECT_EQ (sections[2].key, "k6");
}

TEST (KesSectionRows, SnapsToTheNearestFourBarGridBar)
{
    const std::pair<double, int> cases[] = { { 3, 5 }, { 2, 1 }, { 7, 9 }, { 1, 1 }, { 9.4, 9 }, { 11, 13 } };
    for (const auto& [bar, snapped] : cases)
        EXPECT_EQ (KesSectionRows::snapToFourBars (bar), snapped) << bar;
}

TEST (KesSectionRows, SplitBarsLieOnTheClickGridInsideTheSection)
{
    struct Case
    {
        std::vector<int> starts;
        int total, section;
        double bar;
        int expected;
    };
    const Case cases[] = {
        { { 1, 17 }, 32, 0, 8, 9 },
        { { 1, 17 }, 32, 0, 15, 13 }, // 17 would leave the next section no room: 17 minus 4
        { { 1, 17 }, 32, 0, 2, 5 }, // stepped up from the snapped bar 1 to the first allowed
        { { 1, 8 }, 32, 0, 4, 0 }, // seven bars: too short
        { { 1, 17 }, 32, 1, 30, 29 }, // the last section keeps four bars at the end
        { { 1, 7 }, 32, 1, 20, 21 }, // an off-grid start still splits on the grid of the snapped click
        { { 1, 17 }, 32, 2, 8, 0 },
        { { 1, 17 }, 32, -1, 8, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "section " << c.section << " bar " << c.bar);
        EXPECT_EQ (KesSectionRows::splitBarFor (sectionsAt (c.starts), c.total, c.section, c.bar), c.expected);
    }
}

TEST (KesSectionRows, BoundaryTargetsSnapUnlessFreeAndKeepTheNeighboursFourBars)
{
    const auto sections = sectionsAt ({ 1, 9, 25 });
    EXPECT_EQ (KesSectionRows::boundaryTarget (sections, 32, 1, 12, false), 13);
    EXPECT_EQ (KesSectionRows::boundaryTarget (sections, 32, 1, 12, true), 12);
    EXPECT_EQ (KesSectionRows::boundaryTarget (sections, 32, 1, 2, true), 5);
    EXPECT_EQ (KesSectionRows::boundaryTarget (sections, 32, 1, 30, false), 21);
    EXPECT_EQ (KesSectionRows::boundaryTarget (sections, 32, 2, 31, true), 29);
    // Neighbours eight bars apart: the boundary between them cannot move.
    EXPECT_EQ (KesSectionRows::boundaryTarget (sectionsAt ({ 1, 5, 9 }), 32, 1, 7, true), 5);
}

TEST (KesSectionRows, EndBarsAndSectionsOfBars)
{
    const auto sections = sectionsAt ({ 1, 9, 25 });
    EXPECT_EQ (KesSectionRows::sectionEndBar (sections, 32, 0), 9);
    EXPECT_EQ (KesSectionRows::sectionEndBar (sections, 32, 2), 33);
    EXPECT_EQ (KesSectionRows::sectionEndBar (sections, 32, 3), 0);
    EXPECT_EQ (KesSectionRows::sectionOfBar (sections, 8), 0);
    EXPECT_EQ (KesSectionRows::sectionOfBar (sections, 9), 1);
    EXPECT_EQ (KesSectionRows::sectionOfBar (sections, 40), 2);
    EXPECT_EQ (KesSectionRows::sectionOfBar (sections, 0), 0);
    EXPECT_EQ (KesSectionRows::sectionOfBar ({}, 3), -1);
}
} // namespace
