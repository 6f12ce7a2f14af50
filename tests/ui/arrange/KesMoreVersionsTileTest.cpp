/*
 * Checks a tile with two halves, one for similar and one for wild versions, and its timed notice.
 * The 336 px width puts the split at 168, so x 60 hits the left half and x 200 the right; presses
 * count only once analysis is available.
 */
#include "ui/arrange/KesMoreVersionsTile.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
struct TileFixture
{
    KesMoreVersionsTile tile;
    int similar = 0, wild = 0;

    TileFixture()
    {
        tile.setSize (336, 52);
        tile.onSimilar = [this]
        { ++similar; };
        tile.onWild = [this]
        { ++wild; };
    }
};

TEST (KesMoreVersionsTile, HalvesFireOnThePress)
{
    TileFixture f;
    // The tile starts without analysis and ignores presses, so this has to come before the first
    // one.
    f.tile.setAnalysisAvailable (true);
    kestro::test::TestWindow window (f.tile);
    window.press (f.tile, { 60, 26 });
    EXPECT_EQ (f.similar, 1); // before any release
    window.release (f.tile, { 60, 26 });
    window.press (f.tile, { 200, 26 });
    EXPECT_EQ (f.wild, 1);
    EXPECT_EQ (f.tile.getLastClickedPart(), KesMoreVersionsTile::wild);
    window.release (f.tile, { 200, 26 });

    f.tile.setSimilarSpent (true);
    window.click (f.tile, { 60, 26 });
    // Still 1 from the first press: a spent left half no longer fires.
    EXPECT_EQ (f.similar, 1);
}

TEST (KesMoreVersionsTile, WithoutAnalysisEveryPressIsIgnored)
{
    TileFixture f;
    kestro::test::TestWindow window (f.tile);
    window.click (f.tile, { 60, 26 });
    window.click (f.tile, { 200, 26 });
    // Both counters only go up, so a sum of 0 proves that neither half fired.
    EXPECT_EQ (f.similar + f.wild, 0);
    EXPECT_FALSE (f.tile.isEnabled());
}

TEST (KesMoreVersionsTile, NoticeLastsThreeAndAHalfSeconds)
{
    TileFixture f;
    f.tile.showNotice ("Nothing new");
    EXPECT_EQ (f.tile.getNotice(), "Nothing new");
    // Waits in real time. The notice must survive 3 s and be gone within the next 1.5 s, which
    // brackets 3.5 s with room for a late timer.
    kestro::test::pumpMessages (3000);
    EXPECT_EQ (f.tile.getNotice(), "Nothing new");
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return f.tile.getNotice().isEmpty(); },
                                          1500));
}
} // namespace
