#include "pipeline/UnicodeLetters.h"

#include "pipeline/UnicodeLettersData.h"

#include <algorithm>

namespace unicodeLetters
{
bool isLetterMarkOrNumber (char32_t c)
{
    // The first range that ends at or after c holds c when it starts at or before it.
    const auto range = std::lower_bound (kLetterRanges.begin(), kLetterRanges.end(), c,
                                         [] (const Range& r, char32_t x)
                                         { return r.last < x; });
    return range != kLetterRanges.end() && range->first <= c;
}
} // namespace unicodeLetters
