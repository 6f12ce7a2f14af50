/*
 * Tests a single version card: mouse and keyboard selection, the delete cross, the border colour
 * and the size it asks for. CardFixture sizes the card to its own preferred width and counts the
 * two callbacks. Events go through a test window, while colours are read from a rendered image.
 */
#include "ui/arrange/KesVersionCard.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;

struct CardFixture
{
    KesVersionCard card;
    int selects = 0, deletes = 0;

    // dataOf is static, so it can supply the card's data while the fixture's members are still
    // being built.
    explicit CardFixture (bool original = false, bool selected = false)
        : card (dataOf (original), selected)
    {
        card.setSize (card.preferredWidth(), 52);
        card.onSelect = [this]
        { ++selects; };
        card.onDeleteRequested = [this]
        { ++deletes; };
    }

    static KesVersionCard::Data dataOf (bool original)
    {
        KesVersionCard::Data d;
        d.title = original ? "Original" : "Version 2";
        d.subtitle = "Club, long intro";
        d.resultLine = "128 bars";
        d.original = original;
        d.energyCurve = { 0.2f, 0.8f };
        return d;
    }
};

TEST (KesVersionCard, SelectsOnReleaseAndDeletesOnlyByAClickOnTheCross)
{
    CardFixture f;
    f.card.setDeletable (true);
    kestro::test::TestWindow window (f.card);
    window.press (f.card, { 20, 30 });
    EXPECT_EQ (f.selects, 0); // nothing on the press
    window.release (f.card, { 20, 30 });
    EXPECT_EQ (f.selects, 1);

    const auto cross = f.card.crossArea().getCentre();
    window.click (f.card, cross);
    EXPECT_EQ (f.deletes, 1);
    EXPECT_EQ (f.selects, 1);

    // The press decides: it began on the body, so releasing on the cross does not delete. It does
    // not select either, since the next plain click brings selects from 1 to just 2.
    window.press (f.card, { 20, 30 });
    window.drag (f.card, cross);
    window.release (f.card, cross); // a drag onto the cross deletes nothing
    EXPECT_EQ (f.deletes, 1);

    f.card.setDeletable (false);
    window.click (f.card, cross); // without a cross the click selects
    EXPECT_EQ (f.selects, 2);
    EXPECT_EQ (f.deletes, 1);
}

TEST (KesVersionCard, ReturnSelects)
{
    CardFixture f;
    EXPECT_TRUE (f.card.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Returning false leaves the space key to the parent components.
    EXPECT_FALSE (f.card.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (f.selects, 1);
}

TEST (KesVersionCard, SelectedBorderIsOrangeForVersionsAndBlueForTheOriginal)
{
    struct Case
    {
        bool original, selected;
        juce::uint32 border;
    };
    // These colours differ from one another by more than 100 in at least one channel, so a slack
    // of 40 cannot pass one for another.
    const Case cases[]{ { false, true, 0xffff8c00 }, { true, true, 0xff5f9fc4 }, { false, false, 0xff333840 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.original << c.selected);
        CardFixture f (c.original, c.selected);
        const auto image = renderComponent (f.card);
        // Row 0 at half the width lies on the top edge, away from the corners and the text.
        EXPECT_TRUE (colourNear (pixelAt (image, f.card.getWidth() / 2, 0), c.border, 40)) << pixelAt (image, f.card.getWidth() / 2, 0).toDisplayString (true);
    }
}

TEST (KesVersionCard, PreferredWidthIsNeverBelow104)
{
    // Default data has no title, which leaves the lower limit to set the width. The long title
    // must then push it above 104.
    KesVersionCard::Data d;
    KesVersionCard card (d, false);
    EXPECT_EQ (card.preferredWidth(), 104);
    d.title = "A very long version title indeed, much wider";
    KesVersionCard wide (d, false);
    EXPECT_GT (wide.preferredWidth(), 104);
    EXPECT_EQ (KesVersionCard::neededHeight(), 50);
}
} // namespace
