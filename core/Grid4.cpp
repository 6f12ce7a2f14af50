#include "core/Grid4.h"

#include "core/Numbers.h"

#include <limits>

namespace kestro::proposal
{
int grid4 (int bar)
{
    constexpr double kGrid = 4.0;
    // The largest grid bar an int holds; only bars within two of the int limit need it.
    constexpr double kLastGridBar = static_cast<double> (std::numeric_limits<int>::max() - 2);

    const double snapped = kGrid * jsRound ((static_cast<double> (bar) - 1.0) / kGrid) + 1.0;
    if (snapped < 2.0)
        return 1;
    if (snapped > kLastGridBar)
        return static_cast<int> (kLastGridBar);
    return static_cast<int> (snapped);
}
} // namespace kestro::proposal
