/*
 * Pins down the number helpers: rounding, printing and reading decimals, minimum and maximum,
 * orderings, logarithms and decibels. Tables fix the edge cases, above all signed zeros, NaN,
 * infinities and the borders between output formats. Seeded random sweeps then compare the helpers
 * with the C library or read printed text back, and a failure names the seed and the draw so it
 * can be repeated. One test changes the process-wide locale and must put it back, because the
 * printf comparison relies on a decimal point.
 */
#include "core/Numbers.h"
#include "core/Mulberry32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace
{
using kestro::db;
using kestro::jsLog;
using kestro::jsLog10;
using kestro::jsNumberToString;
using kestro::jsToFixed;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/** True when both are NaN or both have the same bits (so -0 differs from +0). */
bool same (double a, double b)
{
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b);
    return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
}

// EXPECT_EQ would not do here: it takes -0.0 and 0.0 as equal and NaN as different from itself.
// The predicate form also prints both arguments on failure.
#define EXPECT_SAME(actual, expected) EXPECT_PRED2 (same, actual, expected)

/** A uniformly random 64-bit pattern from two 32-bit draws. */
std::uint64_t randomBits (kestro::Mulberry32& rng)
{
    // The first draw has a statement of its own because the operands of | may be evaluated in
    // either order, and a seed would then not fix the pattern.
    const std::uint64_t high = rng.nextUint32();
    return (high << 32) | rng.nextUint32();
}

/** Distance in units in the last place between two finite doubles of the same sign. */
std::uint64_t ulpDistance (double a, double b)
{
    // Read as integers, the bits of negative doubles run backwards. Subtracting them from the
    // minimum turns them round: -0.0 maps to 0 like +0.0, and the smallest negative subnormal maps
    // to -1, so neighbouring doubles differ by one.
    const auto ordered = [] (double v)
    {
        const auto bits = std::bit_cast<std::int64_t> (v);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const auto ia = ordered (a), ib = ordered (b);
    return ia > ib ? static_cast<std::uint64_t> (ia - ib) : static_cast<std::uint64_t> (ib - ia);
}

// Halves go towards positive infinity, so 2.5 gives 3 but -2.5 gives -2, and a negative value that
// rounds to zero keeps its sign. The first row rules out a plain floor (x + 0.5): that sum is
// rounded to 1.0 and would give 1.
TEST (Numbers, JsRoundRoundsHalfUp)
{
    struct Case
    {
        double x, expected;
    };
    const Case cases[] = {
        { 0.49999999999999994, 0.0 },
        { 0.5, 1.0 },
        { -0.5, -0.0 },
        { -0.4, -0.0 },
        { 1e-300, 0.0 },
        { 2.5, 3.0 },
        { -2.5, -2.0 },
        { -2.6, -3.0 },
        { 1.4999999999999998, 1.0 },
        { 4503599627370497.0, 4503599627370498.0 }, // 2^52 + 1: the sum rounds to even
        { 0.0, 0.0 },
        { -0.0, -0.0 },
        { kInf, kInf },
        { -kInf, -kInf },
        { kNaN, kNaN },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_SAME (kestro::jsRound (c.x), c.expected);
    }
}

// Rounding works on the exact value of the double, and a true tie goes away from zero: 0.125 gives
// 0.13 and -2.5 gives -3. A carry may lengthen the integer part, as 9.99 to 10.0. The sign stays
// on -0.004 although its digits are zero, but -0.0 prints without one. A negative digit count acts
// as 0.
TEST (Numbers, JsToFixedRoundsTheDecimalExpansion)
{
    struct Case
    {
        double x;
        int digits;
        const char* expected;
    };
    const Case cases[] = {
        { 1.005, 2, "1.00" }, // the double lies below 1.005
        { 0.125, 2, "0.13" },
        { 2.5, 0, "3" },
        { -2.5, 0, "-3" },
        { 0.4, 0, "0" },
        { 9.99, 1, "10.0" },
        { -9.96, 1, "-10.0" },
        { 999.5, 0, "1000" },
        { -0.0, 1, "0.0" },
        { -0.004, 2, "-0.00" },
        { 1e21, 0, "1000000000000000000000" },
        { 1.25, -3, "1" },
        { 3.0, 3, "3.000" },
        { 123.456, 1, "123.5" },
        { 5e-324, 2, "0.00" },
        { kNaN, 2, "NaN" },
        { kInf, 2, "Infinity" },
        { -kInf, 0, "-Infinity" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.x << " digits " << c.digits);
        EXPECT_EQ (jsToFixed (c.x, c.digits), c.expected);
    }
}

TEST (Numbers, JsToFixedHandlesExtremeMagnitudesAndDigitCounts)
{
    const auto huge = jsToFixed (1.7976931348623157e308, 2);
    EXPECT_EQ (huge.size(), 309u + 3u);
    EXPECT_EQ (huge.substr (0, 6), "179769");
    EXPECT_EQ (huge.substr (huge.size() - 3), ".00");

    // 2^-1074 has 1074 decimals; far beyond that only zeros follow.
    const auto tiny = jsToFixed (5e-324, 1080);
    // The size must be asserted first, since substr throws when its start lies past the end. The
    // first nonzero digit is decimal 324, after 323 zeros, and the last is the 5 at decimal 1074,
    // followed by six zeros up to 1080.
    ASSERT_EQ (tiny.size(), 2u + 1080u);
    EXPECT_EQ (tiny.substr (0, 2), "0.");
    EXPECT_EQ (tiny.substr (2 + 323, 6), "494065");
    EXPECT_EQ (tiny.substr (2 + 1073), "5000000");

    const auto many = jsToFixed (0.5, 5000);
    ASSERT_EQ (many.size(), 2u + 5000u);
    EXPECT_EQ (many.find_first_not_of ('0', 3), std::string::npos);
}

// Decimal exponents from -6 to 20 print in plain form and others with an exponent. The digits are
// the shortest that read back to the same double, so 0.1 + 0.2 needs 17 of them, and plain form
// pads with zeros: 1.2345678901234568e20 is 17 digits and four zeros. Both zeros print as 0.
TEST (Numbers, JsNumberToStringLaysOutEveryExponentRange)
{
    struct Case
    {
        double x;
        const char* expected;
    };
    const Case cases[] = {
        { 0.1, "0.1" },
        { 100.0, "100" },
        { 123.456, "123.456" },
        { 1.5, "1.5" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { 1e21, "1e+21" }, // e = 21
        { 9.999999999999999e20, "999999999999999900000" }, // the largest double below 1e21, e = 20
        { 1.5e21, "1.5e+21" },
        { 1e20, "100000000000000000000" }, // e = 20
        { 1.5e20, "150000000000000000000" },
        { 1.2345678901234568e20, "123456789012345680000" },
        { 0.000001, "0.000001" }, // e = -6
        { 1.0000000000000002e-6, "0.0000010000000000000002" },
        { 9.999999999999997e-7, "9.999999999999997e-7" }, // the largest double below 1e-6, e = -7
        { 1.0000000000000001e-7, "1.0000000000000001e-7" },
        { 9.999999999999998e-8, "9.999999999999998e-8" }, // e = -8
        { 1.5e-6, "0.0000015" },
        { 0.0125, "0.0125" },
        { 1e-7, "1e-7" }, // e = -7
        { 1.5e-7, "1.5e-7" },
        { 5e-324, "5e-324" },
        { 1.7976931348623157e308, "1.7976931348623157e+308" },
        { -1.5, "-1.5" },
        { -1e-7, "-1e-7" },
        { 0.0, "0" },
        { -0.0, "0" },
        { kNaN, "NaN" },
        { kInf, "Infinity" },
        { -kInf, "-Infinity" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (jsNumberToString (c.x), c.expected);
    }
}

TEST (Numbers, JsNumberToStringReadsBackOverARandomSweep)
{
    // Random bit patterns (mostly 16 or 17 digits) and short decimals of 1 to 17 digits.
    constexpr std::uint32_t kSeed = 20240101u;
    constexpr int kCount = 40000;
    kestro::Mulberry32 rng (kSeed);
    const double plainLow = 1e-6, plainHigh = 1e21;
    for (int i = 0; i < kCount; ++i)
    {
        double x = 0.0;
        if (i % 2 == 0)
        {
            x = std::bit_cast<double> (randomBits (rng));
        }
        else
        {
            std::string digits = std::to_string (1 + rng.choose (9));
            const int more = rng.choose (17);
            for (int d = 0; d < more; ++d)
                digits += static_cast<char> ('0' + rng.choose (10));
            const int exponent = rng.choose (80) - 40;
            x = std::strtod ((digits + "e" + std::to_string (exponent)).c_str(), nullptr);
        }
        // Random patterns include NaN and infinities, which have no digits to check, and zero
        // would lose its sign in the text and fail the bitwise comparison.
        if (! std::isfinite (x) || x == 0.0)
            continue;
        const auto text = jsNumberToString (x);
        const double back = std::strtod (text.c_str(), nullptr);
        ASSERT_TRUE (same (back, x)) << "seed " << kSeed << " draw " << i << ": " << text;

        const double magnitude = std::fabs (x);
        const bool exponentForm = text.find ('e') != std::string::npos;
        ASSERT_EQ (exponentForm, magnitude < plainLow || magnitude >= plainHigh) << text;
        ASSERT_EQ (text[0] == '-', x < 0.0) << text;
    }
}

// An exact tie goes to the even digit, so 0.125 gives 0.12 and 0.375 gives 0.38. Negative zero
// keeps its sign, and a negative count of decimals acts as 0, so 7.25 with -2 gives 7.
TEST (Numbers, FixedDecimalsPrintsLikeCPrintfInTheClassicLocale)
{
    struct Case
    {
        double x;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        { 126.5, 6, "126.500000" },
        { 0.125, 2, "0.12" }, // an exact tie goes to even, unlike jsToFixed
        { 0.375, 2, "0.38" },
        { 2.5, 0, "2" },
        { 0.1, 20, "0.10000000000000000555" },
        { -0.0, 1, "-0.0" },
        { 1e21, 0, "1000000000000000000000" },
        { 7.25, -2, "7" },
        { kNaN, 2, "nan" },
        { kInf, 3, "inf" },
        { -kInf, 0, "-inf" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.x << " decimals " << c.decimals);
        EXPECT_EQ (kestro::fixedDecimals (c.x, c.decimals), c.expected);
    }

    constexpr std::uint32_t kSeed = 7031u;
    constexpr int kCount = 20000;
    kestro::Mulberry32 rng (kSeed);
    for (int i = 0; i < kCount; ++i)
    {
        const double x = std::bit_cast<double> (randomBits (rng));
        const int decimals = rng.choose (12);
        if (! std::isfinite (x) || std::fabs (x) > 1e30)
            continue;
        // With magnitudes up to 1e30 and at most 11 decimals, the text needs fewer than 50
        // characters, far below the buffer size.
        char expected[512];
        std::snprintf (expected, sizeof (expected), "%.*f", decimals, x);
        ASSERT_EQ (kestro::fixedDecimals (x, decimals), expected) << "seed " << kSeed << " draw " << i;
    }
}

// Leading spaces and one sign are accepted, and reading stops at the first character that does not
// fit. Text without a number gives 0, too large a number gives infinity with its sign, and too
// small a one gives 0.
TEST (Numbers, ReadDecimalReadsTheLeadingNumberLikeStrtod)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        { "3.14159", 3.14159 },
        { "  +2.5 dB", 2.5 },
        { "-0.004", -0.004 },
        { ".5", 0.5 },
        { "1e3", 1000.0 },
        { "3,5", 3.0 }, // a comma ends the number
        { "", 0.0 },
        { "abc", 0.0 },
        { "+-1", 0.0 },
        { "1e400", kInf },
        { "-1e400", -kInf },
        { "1e-400", 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (kestro::readDecimal (c.text), c.expected);
    }
}

TEST (Numbers, PrintingAndReadingIgnoreADecimalCommaLocale)
{
    // Applying the interface language can leave the process in the user's locale.
    ASSERT_NE (std::setlocale (LC_ALL, "de_DE.UTF-8"), nullptr) << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    char probe[16];
    std::snprintf (probe, sizeof (probe), "%.1f", 1.5);
    const std::string localeText = probe;
    const auto fixed = kestro::fixedDecimals (126.5, 6);
    const auto toFixed = jsToFixed (3.14159, 2);
    const auto shortest = jsNumberToString (0.1 + 0.2);
    const auto exponent = jsNumberToString (1.5e-7);
    const double read = kestro::readDecimal ("126.5");
    // The locale belongs to the whole process, so the results are collected first and the classic
    // locale is restored before any of them is checked. Later tests that call snprintf would
    // otherwise see a comma.
    std::setlocale (LC_ALL, "C");

    EXPECT_EQ (localeText, "1,5") << "the locale does not write a decimal comma, so this test proves nothing";
    EXPECT_EQ (fixed, "126.500000");
    EXPECT_EQ (toFixed, "3.14");
    EXPECT_EQ (shortest, "0.30000000000000004");
    EXPECT_EQ (exponent, "1.5e-7");
    EXPECT_EQ (read, 126.5);
}

// The two zeros compare equal, so a plain comparison would return whichever operand came first.
// The maximum must pick +0 and the minimum -0 in either order, and a NaN on either side wins.
TEST (Numbers, JsMaxAndJsMinPreferTheRightZero)
{
    struct Case
    {
        double a, b, max, min;
    };
    const Case cases[] = {
        { -0.0, 0.0, 0.0, -0.0 },
        { 0.0, -0.0, 0.0, -0.0 },
        { -0.0, -0.0, -0.0, -0.0 },
        { 1.0, kNaN, kNaN, kNaN },
        { kNaN, 1.0, kNaN, kNaN },
        { 1.0, 2.0, 2.0, 1.0 },
        { -kInf, 3.0, 3.0, -kInf },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.a << ", " << c.b);
        EXPECT_SAME (kestro::jsMax (c.a, c.b), c.max);
        EXPECT_SAME (kestro::jsMin (c.a, c.b), c.min);
    }
}

TEST (Numbers, JsOrZeroAndJsTruthyTreatNaNAsANumber)
{
    EXPECT_SAME (kestro::jsOrZero (kNaN), kNaN);
    EXPECT_SAME (kestro::jsOrZero (-0.0), 0.0);
    EXPECT_SAME (kestro::jsOrZero (-2.0), -2.0);
    EXPECT_TRUE (kestro::jsTruthy (kNaN));
    EXPECT_TRUE (kestro::jsTruthy (-1e-300));
    EXPECT_FALSE (kestro::jsTruthy (0.0));
    EXPECT_FALSE (kestro::jsTruthy (-0.0));
}

// A plain < is no valid ordering for a sort once NaN is present, so the comparators place it last
// in both directions. The two zeros are equivalent, so the stable sort leaves -0.0 before 0.0, as
// in the input, whether it sorts up or down.
TEST (Numbers, OrderingsPutNaNLastAndKeepEqualValuesInOrder)
{
    const std::vector<double> input = { kNaN, 2.0, -0.0, 1.0, 0.0 };

    auto up = input;
    std::stable_sort (up.begin(), up.end(), kestro::jsAscending);
    const std::vector<double> expectedUp = { -0.0, 0.0, 1.0, 2.0, kNaN };

    auto down = input;
    std::stable_sort (down.begin(), down.end(), kestro::jsDescending);
    const std::vector<double> expectedDown = { 2.0, 1.0, -0.0, 0.0, kNaN };

    for (std::size_t i = 0; i < input.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_SAME (up[i], expectedUp[i]);
        EXPECT_SAME (down[i], expectedDown[i]);
    }

    EXPECT_FALSE (kestro::jsAscending (kNaN, kNaN));
    EXPECT_FALSE (kestro::jsDescending (kNaN, kNaN));
    EXPECT_FALSE (kestro::jsAscending (0.0, -0.0));
    EXPECT_FALSE (kestro::jsAscending (-0.0, 0.0));
}

// An empty list gives negative infinity, and one NaN decides the result even when a larger value
// follows. The floats are widened, so 0.1f comes back as its own double value and not as 0.1.
TEST (Numbers, JsMaxOfFollowsJsMax)
{
    struct Case
    {
        std::vector<float> values;
        double expected;
    };
    const Case cases[] = {
        { {}, -kInf },
        { { -0.0f, 0.0f }, 0.0 },
        { { 0.0f, -0.0f }, 0.0 },
        { { -0.0f }, -0.0 },
        { { 1.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f }, kNaN },
        { { 0.1f, -5.0f }, static_cast<double> (0.1f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.values.size());
        EXPECT_SAME (kestro::jsMaxOf (c.values), c.expected);
    }
}

TEST (Numbers, LogarithmsGiveTheirExactValues)
{
    struct Case
    {
        double x, log, log10;
    };
    const Case cases[] = {
        { 1.0, 0.0, 0.0 },
        { 0.0, -kInf, -kInf },
        { -0.0, -kInf, -kInf },
        { -1.0, kNaN, kNaN },
        { -kInf, kNaN, kNaN },
        { -kNaN, kNaN, kNaN },
        { kNaN, kNaN, kNaN },
        { kInf, kInf, kInf },
        { 2.0, 0.6931471805599453, 0.3010299956639812 },
        { 1000.0, std::log (1000.0), 3.0 },
        { 0.1, std::log (0.1), -1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_SAME (jsLog (c.x), c.log);
        EXPECT_SAME (jsLog10 (c.x), c.log10);
    }
}

TEST (Numbers, Log10IsExactAtPowersOfTen)
{
    // Every power of ten in the normal range (below it, 1eN is not close to a power of ten).
    for (int n = -307; n <= 308; ++n)
    {
        SCOPED_TRACE (n);
        // strtod gives the double nearest to the power of ten, which a product of repeated
        // multiplications by ten need not be. The result must be the whole number exactly, not
        // just close to it.
        const double power = std::strtod (("1e" + std::to_string (n)).c_str(), nullptr);
        EXPECT_SAME (jsLog10 (power), static_cast<double> (n));
    }
}

// The values fit 20 * log10 (x + 1e-12): zero gives -240 instead of negative infinity, and -1e-12
// cancels the offset and gives negative infinity. The offset also lifts 0.001 to just above -60,
// so a test for less than -60 is false there and true at 0.0009.
TEST (Numbers, DbGivesItsExactValues)
{
    struct Case
    {
        double x, expected;
    };
    const Case cases[] = {
        { 0.0, -240.0 },
        { 1.0, 8.686661818707667e-12 },
        { 10.0, 20.00000000000087 },
        { -1e-12, -kInf },
        { -1.0, kNaN },
        { kNaN, kNaN },
        { kInf, kInf },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_SAME (db (c.x), c.expected);
    }
    EXPECT_FALSE (db (0.001) < -60.0);
    EXPECT_TRUE (db (0.0009) < -60.0);
}

TEST (Numbers, LogarithmsStayCloseToTheCLibrary)
{
    // jsLog stays within 1 ulp everywhere. jsLog10 does too, except in [0.5, 2), where the
    // algorithm's result is the product ivln10 * log (x) of two rounded values: 2 ulps there.
    constexpr std::uint32_t kSeed = 7321u;
    constexpr int kCount = 3000000;
    constexpr std::uint64_t kNoSign = 0x7fffffffffffffffull;
    constexpr std::uint64_t kMantissa = 0x000fffffffffffffull;
    kestro::Mulberry32 rng (kSeed);
    int checked = 0, subnormals = 0;
    for (int i = 0; i < kCount; ++i)
    {
        // Every eighth draw is a subnormal; the rest spread evenly over all exponents.
        auto bits = randomBits (rng) & kNoSign;
        if (i % 8 == 0)
            bits &= kMantissa;
        const double x = std::bit_cast<double> (bits);
        if (! std::isfinite (x) || x == 0.0)
            continue;
        ++checked;
        subnormals += x < std::numeric_limits<double>::min() ? 1 : 0;
        const auto dLog = ulpDistance (jsLog (x), std::log (x));
        const auto dLog10 = ulpDistance (jsLog10 (x), std::log10 (x));
        const std::uint64_t allowedLog10 = (x >= 0.5 && x < 2.0) ? 2 : 1;
        if (dLog > 1 || dLog10 > allowedLog10)
        {
            ADD_FAILURE() << "seed " << kSeed << " draw " << i << " x " << x << ": log off by " << dLog << " ulp, log10 off by " << dLog10 << " ulp";
            // Stopping at the first miss keeps a wrong constant from printing up to three million
            // failures.
            return;
        }
    }
    // These two checks guard the sweep itself: if the masks or the skip dropped too many draws, it
    // would pass without testing much. One draw in eight is 12.5 percent, so more than a tenth
    // must be subnormal.
    EXPECT_GT (checked, kCount * 9 / 10);
    EXPECT_GT (subnormals, kCount / 10);
}

} // namespace
