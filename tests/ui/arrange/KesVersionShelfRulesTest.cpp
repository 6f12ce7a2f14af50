/*
 * Checks the rules behind the version shelf that can be computed without a window: spreading
 * curves over cells, scaling differences, deletability, hit areas and menu entries. The functions
 * under test are static or free, so plain tables of inputs and results are enough. A card's
 * difference is its curve minus its reference, cell by cell, and scaleDifferences then writes one
 * common scale into the cards that can be compared.
 */
#include "ui/arrange/KesMoreVersionsTile.h"
#include "ui/arrange/KesVersionBar.h"
#include "ui/arrange/KesVersionCard.h"

#include <gtest/gtest.h>

namespace
{
using Card = KesVersionCard;

Card::Data version (std::vector<float> curve, std::vector<float> reference, bool original = false)
{
    Card::Data d;
    d.curve = std::move (curve);
    d.reference = std::move (reference);
    d.original = original;
    return d;
}

TEST (KesVersionCard, CellsSpreadACurveByTruncation)
{
    std::vector<float> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back (static_cast<float> (i));
    struct Case
    {
        int cell;
        float value;
    };
    // The table follows cell * 10 / 48 cut to a whole number: 4 gives 40 / 48 = 0, 5 gives 50 / 48
    // = 1, 47 gives 470 / 48 = 9. Cells outside 0 to 47 take the nearest end value.
    const Case cases[]{ { 0, 0.0f }, { 4, 0.0f }, { 5, 1.0f }, { 47, 9.0f }, { -3, 0.0f }, { 99, 9.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (Card::cellValue (ten, c.cell), c.value) << c.cell;
    // An empty curve reads 0 instead of indexing into nothing.
    EXPECT_EQ (Card::cellValue ({}, 3), 0.0f);
}

TEST (KesVersionCard, DifferencesShareTheLargestScale)
{
    // The original would differ by 1.0 and the last card has no curve. Neither may count, or the
    // shared scale would not be 0.4.
    std::vector<Card::Data> cards{ version ({ 1.0f }, { 0.0f }, true), version ({ 0.5f, 0.9f }, { 0.5f, 0.5f }), version ({ 0.2f }, { 0.5f }),
                                   version ({}, { 0.1f }) };
    EXPECT_EQ (Card::cellDifference (cards[0], 0), 0.0f); // the original never differs
    // Cell 47 of two values is 47 * 2 / 48 = 1, so 0.9 - 0.5 = 0.4.
    EXPECT_FLOAT_EQ (Card::cellDifference (cards[1], 47), 0.4f);
    EXPECT_FLOAT_EQ (Card::cellDifference (cards[2], 0), -0.3f);
    Card::scaleDifferences (cards);
    EXPECT_EQ (cards[0].differenceScale, 0.0f);
    EXPECT_FLOAT_EQ (cards[1].differenceScale, 0.4f);
    // Its own largest difference is 0.3, but it takes the 0.4 of its neighbour, so equal
    // differences look equal on both cards.
    EXPECT_FLOAT_EQ (cards[2].differenceScale, 0.4f);
    EXPECT_EQ (cards[3].differenceScale, 0.0f);

    std::vector<Card::Data> equal{ version ({ 0.3f }, { 0.3f }) };
    Card::scaleDifferences (equal);
    // A curve equal to its reference gives scale 0, the same as a card without a comparison.
    EXPECT_EQ (equal[0].differenceScale, 0.0f);
}

TEST (KesVersionBar, OnlyVersionsOfAShelfOfThreeOrMoreAreDeletable)
{
    struct Case
    {
        int index, count;
        bool deletable;
    };
    // Deletable needs an index from 1 to count - 1 and a count of at least 3. { 3, 3 } is one past
    // the end.
    const Case cases[]{ { 0, 3, false }, { 1, 2, false }, { 1, 3, true }, { 2, 3, true }, { 3, 3, false }, { -1, 5, false } };
    for (const auto& c : cases)
        EXPECT_EQ (KesVersionBar::isDeletableIn (c.index, c.count), c.deletable) << c.index << " of " << c.count;
}

TEST (KesMoreVersionsTile, PartsAndMenuItems)
{
    struct Case
    {
        juce::Point<int> p;
        KesMoreVersionsTile::Part part;
    };
    // At 336 px the menu takes the last 22, from 314. The other 314 split in half: 0 to 156 is
    // similar, 157 to 313 is wild.
    const Case cases[]{ { { 0, 10 }, KesMoreVersionsTile::similar }, { { 156, 51 }, KesMoreVersionsTile::similar }, { { 157, 0 }, KesMoreVersionsTile::wild }, { { 313, 30 }, KesMoreVersionsTile::wild }, { { 314, 30 }, KesMoreVersionsTile::menuPart }, { { 335, 0 }, KesMoreVersionsTile::menuPart } };
    for (const auto& c : cases)
        EXPECT_EQ (KesMoreVersionsTile::partIn (c.p, 336, 52), c.part) << c.p.toString();

    // A right click opens the menu wherever it lands, while a left click keeps the part under it.
    EXPECT_EQ (KesMoreVersionsTile::classify (juce::ModifierKeys::rightButtonModifier, KesMoreVersionsTile::similar), KesMoreVersionsTile::menuPart);
    EXPECT_EQ (KesMoreVersionsTile::classify (juce::ModifierKeys::leftButtonModifier, KesMoreVersionsTile::wild), KesMoreVersionsTile::wild);

    // The first argument ticks entry 0, the second enables entry 2.
    const auto items = KesVersionActions::menu (true, false);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_TRUE (items[0].ticked);
    EXPECT_EQ (items[1].text, juce::String::fromUTF8 ("Choose another template \xe2\x80\xa6"));
    EXPECT_TRUE (items[2].disabled);
    EXPECT_TRUE (items[2].separatorBefore);
    EXPECT_FALSE (KesVersionActions::menu (false, true)[2].disabled);
}
} // namespace
