/*
 * Pins the generator's raw output to fixed values, then checks that the fractional and index draws
 * come from that same stream. State is compared directly, which shows whether a call used up a
 * draw even when its result is 0.
 */
#include "core/Mulberry32.h"

#include <gtest/gtest.h>

namespace
{
TEST (Mulberry32, StreamMatchesThePublishedGenerator)
{
    struct Case
    {
        std::uint32_t seed;
        std::uint32_t first, second, third;
    };
    const Case cases[] = {
        { 0u, 0x4434b462u, 0x00159c37u, 0x39285b08u },
        { 12345u, 0xfacf78c5u, 0x4e875100u, 0x7bf4e2f2u },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seed);
        kestro::Mulberry32 rng (c.seed);
        EXPECT_EQ (rng.nextUint32(), c.first);
        EXPECT_EQ (rng.state, c.seed + kestro::Mulberry32::kIncrement);
        EXPECT_EQ (rng.nextUint32(), c.second);
        EXPECT_EQ (rng.nextUint32(), c.third);
    }

    kestro::Mulberry32 wrapping (0xffffffffu); // the state wraps around on the first step
    EXPECT_EQ (wrapping.nextUint32(), 0xe57bf3d3u);
    EXPECT_EQ (wrapping.state, 0x6D2B79F4u);
}

TEST (Mulberry32, NextScalesTheDrawIntoTheUnitInterval)
{
    kestro::Mulberry32 rng (0u);
    // Dividing by 2^32 is exact in a double, so strict equality holds; the largest draw,
    // 0xffffffff, still lands below 1.0.
    EXPECT_EQ (rng.next(), 0x4434b462u / 4294967296.0);

    for (std::uint32_t seed = 0; seed < 2000; ++seed)
    {
        kestro::Mulberry32 a (seed);
        const double v = a.next();
        ASSERT_GE (v, 0.0) << "seed " << seed;
        ASSERT_LT (v, 1.0) << "seed " << seed;
    }
}

TEST (Mulberry32, ChooseSkipsEmptyCountsAndAdvancesOtherwise)
{
    kestro::Mulberry32 reference (7u);
    kestro::Mulberry32 rng (7u);
    EXPECT_EQ (rng.choose (0), 0);
    EXPECT_EQ (rng.choose (-3), 0);
    EXPECT_EQ (rng.state, reference.state);

    // A count of 1 can only give 0 but still uses a draw, so the reference must step once to stay
    // level.
    EXPECT_EQ (rng.choose (1), 0);
    (void) reference.nextUint32();
    EXPECT_EQ (rng.state, reference.state);

    const double v = reference.next();
    EXPECT_EQ (rng.choose (10), static_cast<int> (10 * v));

    kestro::Mulberry32 sweep (99u);
    for (int i = 0; i < 5000; ++i)
    {
        // Counts cycle from 1 (i = 0) to 37 (i = 36), then restart.
        const int count = 1 + i % 37;
        const int index = sweep.choose (count);
        ASSERT_GE (index, 0);
        ASSERT_LT (index, count);
    }
}

TEST (Mulberry32, CopiesContinueTheSameStream)
{
    kestro::Mulberry32 a (42u);
    (void) a.nextUint32();
    // Copying after a draw shows that the current state carries over, not just the seed.
    kestro::Mulberry32 b = a;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (a.nextUint32(), b.nextUint32());
}
} // namespace
