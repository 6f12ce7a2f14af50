/*
 * Checks kestro::proposal::grid4 against a table of bars and the grid line each must give, down to
 * the ends of the int range.
 */
#include "core/Grid4.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST (Grid4, SnapsToTheNearestFourBarLineWithTiesGoingUp)
{
    struct Case
    {
        int bar, grid;
    };
    // Bar 3 is two from both 1 and 5 and goes up. The largest int stays on 2147483645, as the next
    // line would not fit.
    const Case cases[] = {
        { 1, 1 },
        { 2, 1 },
        { 3, 5 },
        { 4, 5 },
        { 5, 5 },
        { 6, 5 },
        { 7, 9 },
        { 8, 9 },
        { 9, 9 },
        { 10, 9 },
        { 11, 13 },
        { 63, 65 },
        { 64, 65 },
        { 0, 1 },
        { -1, 1 },
        { -7, 1 },
        { std::numeric_limits<int>::min(), 1 },
        { 2147483641, 2147483641 },
        { 2147483645, 2147483645 },
        { std::numeric_limits<int>::max(), 2147483645 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        EXPECT_EQ (kestro::proposal::grid4 (c.bar), c.grid);
    }
}
} // namespace
