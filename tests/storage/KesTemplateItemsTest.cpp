#include "storage/KesTemplateItems.h"
#include "storage/KesVersionSignature.h"

#include <gtest/gtest.h>

namespace
{
using Items = KesTemplateItems;

std::vector<float> bars (std::initializer_list<std::pair<int, float>> runs)
{
    std::vector<float> out;
    for (const auto& [count, value] : runs)
        out.insert (out.end(), static_cast<std::size_t> (count), value);
    return out;
}

TEST (KesTemplateItemsTest, ViewShapesKeepRisingAndFallingOnly)
{
    for (int shape : { -1, 0, 3, 99 })
    {
        EXPECT_EQ (Items::templateShapeForView (shape), 0) << shape;
        EXPECT_EQ (Items::templateShapeFromView (shape), 0) << shape;
    }
    for (int shape : { 1, 2 })
    {
        EXPECT_EQ (Items::templateShapeForView (shape), shape);
        EXPECT_EQ (Items::templateShapeFromView (shape), shape);
    }
}

TEST (KesTemplateItemsTest, MeasuredShapeComparesTheTwoHalves)
{
    struct Case
    {
        std::vector<float> energies;
        int first, end, shape;
        bool measured;
    };
    const Case cases[] = {
        { bars ({ { 4, 0.2f }, { 4, 0.35f } }), 1, 9, 1, true },   // +15: rising
        { bars ({ { 4, 0.2f }, { 4, 0.25f } }), 1, 9, 0, true },   // +5: flat, still measured
        { bars ({ { 4, 0.5f }, { 4, 0.3f } }), 1, 9, 2, true },    // -20: falling
        { bars ({ { 4, 0.2f }, { 4, 0.31f } }), 1, 9, 1, true },   // +11: rising
        { bars ({ { 4, 0.2f }, { 4, 0.29f } }), 1, 9, 0, true },   // +9: just short of rising
        { bars ({ { 8, 0.5f } }), 1, 2, 0, false },                 // one bar
        { bars ({ { 8, 0.5f } }), 5, 5, 0, false },                 // no bars
        { bars ({ { 8, 0.5f } }), 6, 3, 0, false },                 // end before first
        { {}, 1, 9, 0, false },                                     // no energies
        { bars ({ { 8, 0.5f } }), 9, 17, 0, false },                // wholly beyond the list
        { bars ({ { 8, 0.5f } }), 7, 11, 0, false },                // second half beyond the list
    };
    for (std::size_t i = 0; i < std::size (cases); ++i)
    {
        bool measured = ! cases[i].measured;
        EXPECT_EQ (Items::measuredShape (cases[i].energies, cases[i].first, cases[i].end, measured), cases[i].shape) << i;
        EXPECT_EQ (measured, cases[i].measured) << i;
    }
}

TEST (KesTemplateItemsTest, MeasuredShapeSplitsOddSpansAndSkipsBarsOutsideTheList)
{
    std::vector<float> energies (9, 0.0f);
    energies[4] = 0.5f;  // bar 5
    energies[5] = 0.5f;  // bar 6
    energies[6] = 0.0f;  // bar 7
    energies[7] = 0.55f; // bar 8
    energies[8] = 0.55f; // bar 9
    bool measured = false;
    // Bars 5 to 9: halves 5-6 (50) and 7-9 (36.7) fall; bar 7 in the first half would read 33.3 vs 55, rising.
    EXPECT_EQ (Items::measuredShape (energies, 5, 10, measured), 2);
    EXPECT_TRUE (measured);

    // Bars -1..2 with the list starting at bar 1: the first half (-1, 0) reads nothing.
    EXPECT_EQ (Items::measuredShape (energies, -1, 3, measured), 0);
    EXPECT_FALSE (measured);
    // Bars 0..3: first half 0 and 1 reads only bar 1 (0), second half 2 and 3 (0): flat, measured.
    EXPECT_EQ (Items::measuredShape (energies, 0, 4, measured), 0);
    EXPECT_TRUE (measured);
}

TEST (KesTemplateItemsTest, ShapeForSectionTakesTheNameOrMeasures)
{
    const auto rising = bars ({ { 4, 0.2f }, { 4, 0.6f } });
    bool measured = true;
    EXPECT_EQ (Items::shapeForSection (true, "Buildup", {}, 1, 9, measured), 1);
    EXPECT_FALSE (measured);
    EXPECT_EQ (Items::shapeForSection (true, "cooldown", rising, 1, 9, measured), 2); // a key names itself
    EXPECT_FALSE (measured);
    EXPECT_EQ (Items::shapeForSection (true, "Intro", rising, 1, 9, measured), 0);
    EXPECT_FALSE (measured);
    EXPECT_EQ (Items::shapeForSection (true, "Drop", rising, 1, 9, measured), 0); // the name wins over the energy
    EXPECT_FALSE (measured);
    EXPECT_EQ (Items::shapeForSection (true, "outro", {}, 1, 9, measured), 2);    // unknown words pass as they are

    // Without the name, or with an empty word, the energy decides.
    EXPECT_EQ (Items::shapeForSection (false, "Drop", rising, 1, 9, measured), 1);
    EXPECT_TRUE (measured);
    EXPECT_EQ (Items::shapeForSection (true, "", rising, 1, 9, measured), 1);
    EXPECT_TRUE (measured);
}

TEST (KesTemplateItemsTest, ShelfUsesEditedTemplateComparesExactNonEmptyIds)
{
    EXPECT_TRUE (Items::shelfUsesEditedTemplate ({ "user:3", "techno" }, { "", "user:3" }));
    EXPECT_FALSE (Items::shelfUsesEditedTemplate ({ "user:3" }, { "User:3", "user:30" }));
    EXPECT_FALSE (Items::shelfUsesEditedTemplate ({ "" }, { "", "techno" })); // empty shelf ids never match
    EXPECT_FALSE (Items::shelfUsesEditedTemplate ({}, { "techno" }));
    EXPECT_FALSE (Items::shelfUsesEditedTemplate ({ "techno" }, {}));
}

TEST (KesVersionSignatureTest, ChangedComparesKindAndKeyAtTheSameIndex)
{
    using Card = KesVersionSignature::Card;
    const std::vector<Card> before { { true, "original", "" }, { false, "version", "a" }, { false, "version", "b" } };
    const std::vector<Card> after { { false, "original", "" }, // only the flag differs
                                    { false, "version", "b" },  // equal to a card that moved
                                    { false, "version", "b" },
                                    { false, "version", "c" } }; // new card
    EXPECT_EQ (KesVersionSignature::changed (before, after), (std::vector<bool> { false, true, false, true }));

    EXPECT_EQ (KesVersionSignature::changed ({}, before), (std::vector<bool> { true, true, true }));
    EXPECT_TRUE (KesVersionSignature::changed (before, {}).empty());
    EXPECT_EQ (KesVersionSignature::changed ({ { false, "version", "a" } }, { { false, "mix", "a" } }), (std::vector<bool> { true }));
}
} // namespace
