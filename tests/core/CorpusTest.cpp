/*
 * Pins figures of the section statistics and the way their lookups fail. The electronic tables are
 * reached through free functions by key, the song tables through a Which value plus a key. A
 * lookup that finds a row returns true and fills its output argument; a miss returns false and
 * leaves it as it was, while the basis and song counts answer a miss with 0. The last test walks
 * the key lists and checks that the separate tables agree with one another.
 */
#include "core/Corpus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using kestro::song::Which;

// No share or length can be negative, so a lookup that writes to its output despite a miss shows
// up as a changed value.
constexpr double kUntouched = -7.0;

TEST (Corpus, ElectronicTransitionsAreFoundOnlyAsExactPairs)
{
    double share = kUntouched;
    ASSERT_TRUE (kestro::transitionShare ("drop", "ende", share));
    // Shares are compared exactly, not within a tolerance, so a changed digit in a table fails
    // here.
    EXPECT_EQ (share, 0.013);
    ASSERT_TRUE (kestro::transitionShare ("breakdown", "drop", share));
    EXPECT_EQ (share, 0.8593);

    struct Miss
    {
        const char* from;
        const char* to;
    };
    const Miss misses[] = {
        { "intro", "intro" }, // no row
        { "ende", "drop" }, // the reverse of a row
        { "Drop", "ende" }, // no case folding
        { "drop ", "ende" }, // no trimming
        { "", "" },
    };
    for (const auto& m : misses)
    {
        SCOPED_TRACE (std::string (m.from) + " -> " + m.to);
        // Set again for each row, so that a write made by one miss is not blamed on the next.
        share = kUntouched;
        EXPECT_FALSE (kestro::transitionShare (m.from, m.to, share));
        EXPECT_EQ (share, kUntouched);
    }
}

TEST (Corpus, ElectronicKeyStatistics)
{
    kestro::NamePosition place;
    ASSERT_TRUE (kestro::namePosition ("outro", place));
    EXPECT_EQ (place.lowerQuartile, 0.9);
    EXPECT_EQ (place.median, 1.0);
    EXPECT_EQ (place.upperQuartile, 1.0);

    kestro::SectionLengths lengths;
    ASSERT_TRUE (kestro::sectionLengths ("altoutro", lengths));
    EXPECT_EQ (lengths.min, 3.0);
    EXPECT_EQ (lengths.max, 70.0);
    EXPECT_EQ (lengths.median, 16.0);
    EXPECT_EQ (lengths.lowerQuartile, 9.0);
    EXPECT_EQ (lengths.upperQuartile, 22.5);

    double share = kUntouched;
    ASSERT_TRUE (kestro::nameShare ("drop", share));
    EXPECT_EQ (share, 0.34461225675283186);
    // The basis belongs to the section a transition starts from. "ende" occurs only as a target,
    // so it has no basis and yields 0, although "drop" to "ende" has a share.
    EXPECT_EQ (kestro::transitionBasis ("breakdown"), 3191);
    EXPECT_EQ (kestro::transitionBasis ("ende"), 0);

    // The successful lookup above has overwritten the marker, so it is restored before the miss.
    share = kUntouched;
    EXPECT_FALSE (kestro::nameShare ("verse", share));
    EXPECT_EQ (share, kUntouched);

    const auto drop = kestro::firstDrop();
    EXPECT_EQ (drop.median, 0.239);
    EXPECT_EQ (drop.lowerQuartile, 0.178);
    EXPECT_EQ (drop.upperQuartile, 0.304);
    EXPECT_EQ (drop.songs, 1423);
}

TEST (Corpus, NameOrderListsTheNineElectronicKeys)
{
    std::size_t count = 0;
    const auto* keys = kestro::nameOrderKeys (count);
    ASSERT_EQ (count, 9u);
    const std::vector<std::string> expected{ "intro", "altintro", "buildup", "drop", "breakdown", "cooldown", "bridge", "outro", "altoutro" };
    // The list comes as a pointer and a length, which is why the end is computed from count. The
    // order is checked as well as the content.
    EXPECT_EQ (std::vector<std::string> (keys, keys + count), expected);
}

TEST (Corpus, SongTransitions)
{
    double share = kUntouched;
    ASSERT_TRUE (kestro::song::transition (Which::Pop, "intro", "verse", share));
    EXPECT_EQ (share, 0.7921052631578948);
    ASSERT_TRUE (kestro::song::transition (Which::Pop, "outro", "outro", share));
    // The table must hold the double nearest to one sixth; a shortened decimal such as 0.1667
    // would fail the exact comparison.
    EXPECT_EQ (share, 1.0 / 6.0);
    ASSERT_TRUE (kestro::song::transition (Which::HipHop, "outro", "intro", share));
    EXPECT_EQ (share, 1.0 / 6.0);
    ASSERT_TRUE (kestro::song::transition (Which::Rock, "outro", "solo", share));
    EXPECT_EQ (share, 1.0 / 7.0);

    share = kUntouched;
    EXPECT_FALSE (kestro::song::transition (Which::Pop, "verse", "verse", share));
    EXPECT_FALSE (kestro::song::transition (Which::Pop, "chorus", "solo", share));
    // The value 3 belongs to none of the three corpora and has to be treated as a miss, not used
    // as an index.
    EXPECT_FALSE (kestro::song::transition (static_cast<Which> (3), "intro", "verse", share));
    // One check serves the three misses, since a write by any of them would still be visible here.
    EXPECT_EQ (share, kUntouched);
}

TEST (Corpus, SongKeyStatistics)
{
    kestro::SectionLengths lengths;
    // A struct output follows the same rule as a plain share: a miss must not touch it.
    lengths.min = kUntouched;
    EXPECT_FALSE (kestro::song::lengths (Which::Pop, "solo", lengths));
    EXPECT_EQ (lengths.min, kUntouched);

    ASSERT_TRUE (kestro::song::lengths (Which::Rock, "solo", lengths));
    EXPECT_EQ (lengths.min, 4.0);
    EXPECT_EQ (lengths.max, 64.0);
    EXPECT_EQ (lengths.median, 16.0);
    EXPECT_EQ (lengths.lowerQuartile, 8.0);
    EXPECT_EQ (lengths.upperQuartile, 24.0);

    EXPECT_EQ (kestro::song::transitionBasis (Which::Rock, "chorus"), 290);
    EXPECT_EQ (kestro::song::transitionBasis (Which::HipHop, "outro"), 1);
    EXPECT_EQ (kestro::song::transitionBasis (Which::Pop, "solo"), 0);
    EXPECT_EQ (kestro::song::transitionBasis (static_cast<Which> (3), "chorus"), 0);

    kestro::NamePosition place;
    ASSERT_TRUE (kestro::song::position (Which::HipHop, "bridge", place));
    EXPECT_EQ (place.upperQuartile, 0.8900000000000002);
    double share = 0.0;
    ASSERT_TRUE (kestro::song::share (Which::Rock, "solo", share));
    EXPECT_EQ (share, 0.08963367108339829);

    EXPECT_EQ (kestro::song::corpusSongs (Which::Pop), 422);
    EXPECT_EQ (kestro::song::corpusSongs (Which::HipHop), 140);
    EXPECT_EQ (kestro::song::corpusSongs (Which::Rock), 124);
    EXPECT_EQ (kestro::song::corpusSongs (static_cast<Which> (3)), 0);
}

TEST (Corpus, SongEntryLists)
{
    struct Case
    {
        Which which;
        std::size_t count;
        const char* sixth;
    };
    // Rock has one entry more than the others, with "solo" in sixth place, so a list mixed up with
    // another corpus is noticed.
    const Case cases[] = { { Which::Pop, 6, "outro" }, { Which::HipHop, 6, "outro" }, { Which::Rock, 7, "solo" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.which));
        std::size_t count = 0;
        const auto* list = kestro::song::entries (c.which, count);
        // These two are ASSERTs because the lines below read list[0] and list[5], which needs a
        // non-null list of at least six entries.
        ASSERT_NE (list, nullptr);
        ASSERT_EQ (count, c.count);
        EXPECT_STREQ (list[0].key, "intro");
        EXPECT_STREQ (list[5].key, c.sixth);
    }
    // Starts at 5 so that the reset to 0 for an unknown corpus can be seen.
    std::size_t count = 5;
    EXPECT_EQ (kestro::song::entries (static_cast<Which> (3), count), nullptr);
    EXPECT_EQ (count, 0u);
}

// Every key of an entry list has its length, share, position and basis rows, and the shares out of
// one key never add up to more than the whole (catches a mistyped key or a shifted digit).
TEST (Corpus, EveryListedKeyHasItsRowsAndSharesStayWithinTheWhole)
{
    std::size_t count = 0;
    const auto* electronicKeys = kestro::nameOrderKeys (count);
    const std::vector<std::string> electronic (electronicKeys, electronicKeys + count);
    // The targets are the nine listed keys plus "ende", which stands for no listed section.
    // Without it the sum for "drop" would lack 0.013 and come to about 0.987, well outside the
    // tolerance.
    const std::vector<std::string> toKeys{ "intro", "altintro", "buildup", "drop", "breakdown", "cooldown", "bridge", "outro", "altoutro", "ende" };
    for (const auto& key : electronic)
    {
        SCOPED_TRACE (key);
        kestro::SectionLengths lengths;
        kestro::NamePosition place;
        double share = 0.0;
        EXPECT_TRUE (kestro::sectionLengths (key, lengths));
        EXPECT_LE (lengths.min, lengths.lowerQuartile);
        EXPECT_LE (lengths.upperQuartile, lengths.max);
        EXPECT_TRUE (kestro::nameShare (key, share));
        EXPECT_TRUE (kestro::namePosition (key, place));
        EXPECT_GT (kestro::transitionBasis (key), 0);
        // Ten shares, each rounded to four decimals, can be off by 10 × 0.00005 = 5e-4 together,
        // which is the tolerance below. A pair without a row adds nothing, because share still
        // holds an older value then.
        double sum = 0.0;
        for (const auto& to : toKeys)
            if (kestro::transitionShare (key, to, share))
                sum += share;
        // The electronic shares are printed to four decimals and add up to one.
        EXPECT_NEAR (sum, 1.0, 5e-4);
    }

    for (const auto which : { Which::Pop, Which::HipHop, Which::Rock })
    {
        SCOPED_TRACE (static_cast<int> (which));
        // The call also rewrites count, which until here held the number of electronic keys.
        const auto* list = kestro::song::entries (which, count);
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::string key = list[i].key;
            SCOPED_TRACE (key);
            kestro::SectionLengths lengths;
            kestro::NamePosition place;
            double share = 0.0;
            EXPECT_TRUE (kestro::song::lengths (which, key, lengths));
            EXPECT_LE (lengths.min, lengths.lowerQuartile);
            EXPECT_LE (lengths.upperQuartile, lengths.max);
            EXPECT_TRUE (kestro::song::share (which, key, share));
            EXPECT_TRUE (kestro::song::position (which, key, place));
            EXPECT_GT (kestro::song::transitionBasis (which, key), 0);
            double sum = 0.0;
            for (std::size_t j = 0; j < count; ++j)
                if (kestro::song::transition (which, key, list[j].key, share))
                    sum += share;
            // Only an upper bound is checked, since just the listed keys are tried as targets and
            // their shares need not reach 1. The 1e-12 leaves room for rounding while adding.
            EXPECT_LE (sum, 1.0 + 1e-12);
        }
    }
}
} // namespace
