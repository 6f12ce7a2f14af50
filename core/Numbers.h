// Number rules shared by the whole core: rounding, maxima, orderings and printing with the
// semantics of the ECMA-262 number type, fdlibm logarithms and the decibel helper.
// Pure functions of their arguments; any thread. Returned strings are owned by the caller.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestro
{
/** x rounded half up (ECMA-262 Math.round); NaN, zeros and infinities come back unchanged, -0.5 <= x < 0 gives -0. */
[[nodiscard]] double jsRound (double x);

/** x printed with exactly max(digits, 0) decimals, rounding half away from zero; "NaN", "Infinity", "-Infinity" for non-finite x. */
[[nodiscard]] std::string jsToFixed (double x, int digits);

/** x in fixed notation with max(decimals, 0) decimals (at most 1140), rounded to nearest with ties to even
    like C printf "%.*f", always with a point whatever the process locale; "nan", "inf" or "-inf" for non-finite x. */
[[nodiscard]] std::string fixedDecimals (double x, int decimals);

/** The number at the start of text (leading blanks and one "+" skipped) read with a point whatever the
    process locale, like C strtod in the classic locale; 0 when none is there; out of range, a signed zero
    when its exponent is negative, else a signed infinity. */
[[nodiscard]] double readDecimal (std::string_view text);

/** The shortest decimal text that reads back to x, laid out as ECMA-262 Number::toString; "NaN", "Infinity", "0" for both zeros. */
[[nodiscard]] std::string jsNumberToString (double x);

/** The larger of a and b; NaN when either is NaN, +0 wins over -0. */
[[nodiscard]] double jsMax (double a, double b);

/** The smaller of a and b; NaN when either is NaN, -0 wins over +0. */
[[nodiscard]] double jsMin (double a, double b);

/** +0 when x is +0 or -0, otherwise x unchanged (NaN stays NaN). */
[[nodiscard]] double jsOrZero (double x);

/** False only for +0 and -0; NaN counts as true. */
[[nodiscard]] bool jsTruthy (double x);

/** Rising order for stable sorts: true when a orders before b, every NaN after all numbers. */
[[nodiscard]] bool jsAscending (double a, double b);

/** Falling order for stable sorts: true when a orders before b, every NaN after all numbers. */
[[nodiscard]] bool jsDescending (double a, double b);

/** The largest value widened to double; NaN when any value is NaN, -Infinity for an empty list. */
[[nodiscard]] double jsMaxOf (std::span<const float> values);

/** Natural logarithm by the fdlibm algorithm; -Infinity for zeros, NaN for negatives and NaN. */
[[nodiscard]] double fdlibmLog (double x);

/** Natural logarithm (fdlibmLog); -Infinity for zeros, NaN for negatives and NaN. */
[[nodiscard]] double jsLog (double x);

/** Decimal logarithm by the fdlibm algorithm, exact at powers of ten; -Infinity for zeros, NaN for negatives and NaN. */
[[nodiscard]] double jsLog10 (double x);

/** Level of a linear value in decibels, 20 * log10 (x + 1e-12); -240 for 0, NaN for a negative sum. */
[[nodiscard]] double db (double x);
} // namespace kestro
