/*
 * Reproduces JavaScript number behaviour on plain doubles: rounding, comparing, printing and
 * logarithms, down to signed zeros and NaN. Printing goes through decimal text: jsToFixed rounds
 * the digits that fixedDecimals renders, and jsNumberToString tries ever longer renderings until
 * readDecimal gives the same double back. Logarithms split the bits of x into exponent and
 * mantissa, and jsLog10 and db both end in fdlibmLog. No function keeps state between calls, so
 * the order of calls is free.
 */
#include "core/Numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace kestro
{
namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/** Extra decimals printed beyond the requested ones before rounding by hand. */
constexpr int kFixedGuardDigits = 40;

/** A double has at most 1074 decimals after the point (2^-1074); beyond that all digits are 0. */
constexpr int kMaxMeaningfulDecimals = 1100;

/** Head room of the fixed-notation buffer beyond the decimals: sign, 309 integer digits, point, nul. */
constexpr int kFixedBufferSlack = 400;

/** Precision (digits after the first) that always reads back: 17 significant digits. */
constexpr int kFullPrecision = 16;

/** Buffer for one scientific rendering of a double at most kFullPrecision. */
constexpr int kExpBufferBytes = 64;

/** Buffer for a fixed rendering of any finite double with up to kMaxFixedText decimals. */
constexpr int kMaxFixedText = kMaxMeaningfulDecimals + kFixedGuardDigits;

/** Largest exponent printed without exponent notation, and smallest. */
constexpr int kMaxPlainExponent = 20;
constexpr int kMinPlainExponent = -6;

// The result is signed on purpose: the sign bit of x lands in the sign of the integer, so the
// logarithms catch negatives and tiny values with one comparison.
std::int32_t highWord (double x)
{
    return static_cast<std::int32_t> (std::bit_cast<std::uint64_t> (x) >> 32);
}

std::uint32_t lowWord (double x)
{
    return static_cast<std::uint32_t> (std::bit_cast<std::uint64_t> (x));
}

double withHighWord (double x, std::int32_t high)
{
    const auto bits = (static_cast<std::uint64_t> (static_cast<std::uint32_t> (high)) << 32) | lowWord (x);
    return std::bit_cast<double> (bits);
}

/** Adds one unit to the last digit of text, carrying leftwards over '9's; skips the point and a leading sign. */
void roundDigitsUp (std::string& text)
{
    // Every '9' becomes '0' and passes the carry on; the first other digit absorbs it and ends the
    // loop. "1.29" becomes "1.30".
    for (auto i = text.size(); i-- > 0;)
    {
        const char c = text[i];
        if (c == '.' || c == '-')
            continue;
        if (c != '9')
        {
            text[i] = static_cast<char> (c + 1);
            return;
        }
        text[i] = '0';
    }
    // Reached only when every digit was a '9', so the number grows by one digit: "-9.99" has
    // become "-0.00" and now turns into "-10.00".
    const std::size_t firstDigit = (! text.empty() && text[0] == '-') ? 1 : 0;
    text.insert (firstDigit, 1, '1');
}
} // namespace

double jsRound (double x)
{
    if (std::isnan (x) || std::isinf (x) || x == 0.0)
        return x;
    // Without this case 0.49999999999999994 would give 1, because adding 0.5 to it already rounds
    // up to 1.0 before floor sees it.
    if (x > 0.0 && x < 0.5)
        return 0.0;
    // floor (x + 0.5) would yield +0 here and lose the sign.
    if (x < 0.0 && x >= -0.5)
        return -0.0;
    // Halves go towards plus infinity: 2.5 gives 3, but -2.5 gives -2.
    return std::floor (x + 0.5);
}

std::string jsToFixed (double x, int digits)
{
    if (std::isnan (x))
        return "NaN";
    if (std::isinf (x))
        return x > 0.0 ? "Infinity" : "-Infinity";

    const int wanted = std::max (digits, 0);
    if (x == 0.0)
        x = 0.0; // -0 prints as 0

    // Digits past the last meaningful decimal are zeros: print only as far as needed and pad.
    const int printed = std::min (wanted, kMaxMeaningfulDecimals);
    // The guard digits keep the library's own rounding far away from the digit that decides. 1.005
    // is stored as 1.00499999999999989..., so with two decimals the first dropped digit is a 4 and
    // the result is "1.00"; rendering only three decimals would show 1.005 and round up wrongly.
    const int precision = printed + kFixedGuardDigits;
    std::string text = fixedDecimals (x, precision);

    const auto point = text.find ('.');
    if (point == std::string::npos)
        return text;

    // Index of the last character kept. For 2.5 with no decimals, point and keep are both 1, the
    // dropped digit is '5', the point is cut as well, and "2" is rounded up to "3".
    const auto keep = point + static_cast<std::size_t> (printed);
    const char firstDropped = keep + 1 < text.size() ? text[keep + 1] : '0';
    text.resize (printed == 0 ? point : keep + 1);
    if (firstDropped >= '5')
        roundDigitsUp (text);
    if (wanted > printed)
        text.append (static_cast<std::size_t> (wanted - printed), '0');
    return text;
}

std::string fixedDecimals (double x, int decimals)
{
    const int precision = std::clamp (decimals, 0, kMaxFixedText);
    // The slack covers the longest integer part of a double, so the conversion always fits; the
    // clamp bounds the allocation for huge requests.
    std::vector<char> buffer (static_cast<std::size_t> (precision + kFixedBufferSlack));
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, precision);
    return result.ec == std::errc() ? std::string (buffer.data(), result.ptr) : std::string();
}

double readDecimal (std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' || text[at] == '\f' || text[at] == '\v'))
        ++at;
    // from_chars accepts no leading '+', so one is skipped here. "+-5" keeps its plus and
    // therefore fails to parse and reads as 0, instead of turning into -5.
    if (at < text.size() && text[at] == '+' && (at + 1 >= text.size() || text[at + 1] != '-'))
        ++at;
    double value = 0.0;
    const auto result = std::from_chars (text.data() + at, text.data() + text.size(), value);
    // from_chars leaves value untouched when out of range, so the result is rebuilt from the text:
    // "-1e400" gives minus infinity and "1e-400" gives 0.
    if (result.ec == std::errc::result_out_of_range)
    {
        // Like strtod: overflow reads as an infinity, underflow as a zero, both with their sign.
        const bool negative = at < text.size() && text[at] == '-';
        const auto digitsEnd = text.find_first_of ("eE", at);
        const bool tiny = digitsEnd != std::string_view::npos && digitsEnd + 1 < text.size() && text[digitsEnd + 1] == '-';
        const double magnitude = tiny ? 0.0 : kInfinity;
        return negative ? -magnitude : magnitude;
    }
    return result.ec == std::errc() ? value : 0.0;
}

std::string jsNumberToString (double x)
{
    if (std::isnan (x))
        return "NaN";
    if (x == 0.0)
        return "0";
    // The sign is taken off before the infinity test, so minus infinity comes out as "-Infinity".
    // Both zeros have already returned, so -0 never gets a minus.
    if (x < 0.0)
        return "-" + jsNumberToString (-x);
    if (std::isinf (x))
        return "Infinity";

    // Printed and read back with a point whatever the process locale.
    char buffer[kExpBufferBytes] = {};
    std::string rendered;
    // The smallest precision that reads back wins: 0.1 stops at p = 0 with "1e-01". The last round
    // needs no check, since 17 significant digits identify any double.
    for (int p = 0; p <= kFullPrecision; ++p)
    {
        const auto end = std::to_chars (buffer, buffer + sizeof (buffer), x, std::chars_format::scientific, p).ptr;
        rendered.assign (buffer, end);
        if (p == kFullPrecision || readDecimal (rendered) == x)
            break;
    }

    // rendered reads d[.ddd]e±xx
    const auto ePos = rendered.find ('e');
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (rendered[i] != '.')
            digits += rendered[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // The exponent text carries a sign and padding, such as "+03"; readDecimal skips the plus that
    // from_chars would reject.
    const int e = static_cast<int> (readDecimal (rendered.substr (ePos + 1)));
    const int k = static_cast<int> (digits.size());
    const int n = e + 1;

    // Here the point would fall at or after the last digit, so zeros fill up the integer: 1500 has
    // digits "15", e = 3, n = 4, and gets two zeros. A negative e cannot enter, because k is at
    // least 1.
    if (e <= kMaxPlainExponent && k <= n)
        return digits + std::string (static_cast<std::size_t> (n - k), '0');
    // The point falls inside the digits: 123.45 has digits "12345" and n = 3.
    if (e >= 0 && e <= kMaxPlainExponent)
        return digits.substr (0, static_cast<std::size_t> (n)) + "." + digits.substr (static_cast<std::size_t> (n));
    // 0.00015 has digits "15" and e = -4, so three zeros follow the point.
    if (e >= kMinPlainExponent && e <= -1)
        return "0." + std::string (static_cast<std::size_t> (-e - 1), '0') + digits;

    // Exponent notation for what is left, without padding in the exponent: 1.5e-7 or 1e+21.
    std::string text (1, digits[0]);
    if (k > 1)
        text += "." + digits.substr (1);
    text += e < 0 ? "e-" : "e+";
    text += std::to_string (e < 0 ? -e : e);
    return text;
}

double jsMax (double a, double b)
{
    if (std::isnan (a) || std::isnan (b))
        return kNaN;
    // Equal values differ only when they are zeros of opposite sign, so the sign bit decides for
    // +0.
    if (a == b)
        return std::signbit (a) ? b : a;
    return a > b ? a : b;
}

double jsMin (double a, double b)
{
    if (std::isnan (a) || std::isnan (b))
        return kNaN;
    if (a == b)
        return std::signbit (a) ? a : b;
    return a < b ? a : b;
}

double jsOrZero (double x)
{
    return x == 0.0 ? 0.0 : x;
}

bool jsTruthy (double x)
{
    return x != 0.0;
}

bool jsAscending (double a, double b)
{
    if (std::isnan (a))
        return false;
    // Two NaNs compare as equivalent, since a NaN on the left has already returned false. This
    // keeps the strict weak ordering that std::sort and std::stable_sort require; a bare a < b
    // would break it.
    return a < b || std::isnan (b);
}

bool jsDescending (double a, double b)
{
    if (std::isnan (a))
        return false;
    // Only the comparison of numbers is turned round. Calling jsAscending with swapped arguments
    // would move the NaNs to the front.
    return b < a || std::isnan (b);
}

double jsMaxOf (std::span<const float> values)
{
    double m = -kInfinity;
    for (const float value : values)
    {
        const double v = value;
        // Once m is NaN it stays NaN through all later values.
        if (std::isnan (m) || std::isnan (v))
            m = kNaN;
        else if (m == v)
            m = std::signbit (m) ? v : m;
        else if (v > m)
            m = v;
    }
    return m;
}

double fdlibmLog (double x)
{
    constexpr double ln2_hi = 6.93147180369123816490e-01;
    constexpr double ln2_lo = 1.90821492927058770002e-10;
    constexpr double two54 = 1.80143985094819840000e+16;
    constexpr double Lg1 = 6.666666666666735130e-01;
    constexpr double Lg2 = 3.999999999940941908e-01;
    constexpr double Lg3 = 2.857142874366239149e-01;
    constexpr double Lg4 = 2.222219843214978396e-01;
    constexpr double Lg5 = 1.818357216161805012e-01;
    constexpr double Lg6 = 1.531383769920937332e-01;
    constexpr double Lg7 = 1.479819860511658591e-01;

    std::int32_t hx = highWord (x);
    const std::uint32_t lx = lowWord (x);

    std::int32_t k = 0;
    if (hx < 0x00100000) // x < 2^-1022: zero, negative, subnormal (or a NaN with the sign set)
    {
        if (((hx & 0x7fffffff) | static_cast<std::int32_t> (lx)) == 0)
            return -kInfinity;
        if (hx < 0)
            return kNaN;
        // Subnormals have no implicit leading bit, so x is scaled by 2^54 into the normal range
        // and k takes the 54 back.
        k -= 54;
        x *= two54;
        hx = highWord (x);
    }
    if (hx >= 0x7ff00000)
        return x + x;
    k += (hx >> 20) - 1023;
    hx &= 0x000fffff;
    // Picks k so that x = 2^k * (1 + f) with 1 + f between about 0.707 and 1.414; a mantissa above
    // the square root of 2 is halved and k raised. For 3 the mantissa 1.5 becomes 0.75, k becomes
    // 2 and f is -0.25.
    std::int32_t i = (hx + 0x95f64) & 0x100000;
    x = withHighWord (x, hx | (i ^ 0x3ff00000)); // normalise x or x/2
    k += (i >> 20);
    const double f = x - 1.0;
    if ((0x000fffff & (2 + hx)) < 3) // |f| < 2^-20
    {
        if (f == 0.0)
        {
            if (k == 0)
                return 0.0;
            // ln 2 is split in two: the high part has enough trailing zero bits for dk * ln2_hi to
            // be exact, and the low part restores the lost precision.
            const double dk = static_cast<double> (k);
            return dk * ln2_hi + dk * ln2_lo;
        }
        const double R = f * f * (0.5 - 0.33333333333333333 * f);
        if (k == 0)
            return f - R;
        const double dk = static_cast<double> (k);
        return dk * ln2_hi - ((R - dk * ln2_lo) - f);
    }
    const double s = f / (2.0 + f);
    const double dk = static_cast<double> (k);
    const double z = s * s;
    i = hx - 0x6147a;
    const double w = z * z;
    const std::int32_t j = 0x6b851 - hx;
    const double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
    const double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
    // The bitwise or is positive only when neither i nor j is negative, that is for mantissas of
    // about 1.38 to 1.42. There f is large enough that f*f/2 is split off to hold the error down.
    i |= j;
    const double R = t2 + t1;
    if (i > 0)
    {
        const double hfsq = 0.5 * f * f;
        // fma rounds once where a separate product and sum round twice, so writing these terms out
        // can change the last bit of the result.
        if (k == 0)
            return f - std::fma (-s, hfsq + R, hfsq);
        return dk * ln2_hi - ((hfsq - std::fma (s, hfsq + R, dk * ln2_lo)) - f);
    }
    if (k == 0)
        return std::fma (-s, f - R, f);
    return dk * ln2_hi - (std::fma (s, f - R, -(dk * ln2_lo)) - f);
}

double jsLog (double x)
{
    return fdlibmLog (x);
}

double jsLog10 (double x)
{
    constexpr double two54 = 1.80143985094819840000e+16;
    constexpr double ivln10 = 4.34294481903251816668e-01;
    constexpr double log10_2hi = 3.01029995663611771306e-01;
    constexpr double log10_2lo = 3.69423907715893078616e-13;

    std::int32_t hx = highWord (x);
    const std::uint32_t lx = lowWord (x);

    std::int32_t k = 0;
    if (hx < 0x00100000)
    {
        if (((hx & 0x7fffffff) | static_cast<std::int32_t> (lx)) == 0)
            return -kInfinity;
        if (hx < 0)
            return kNaN;
        k -= 54;
        x *= two54;
        hx = highWord (x);
    }
    if (hx >= 0x7ff00000)
        return x + x;
    k += (hx >> 20) - 1023;
    // For negative k the mantissa is moved to [0.5, 1) and y raised by one, so y and the logarithm
    // never have opposite signs and cannot cancel. 0.25 has k = -2, which gives y = -1 and x =
    // 0.5.
    const std::int32_t i = k < 0 ? 1 : 0;
    hx = (hx & 0x000fffff) | ((0x3ff - i) << 20);
    const double y = static_cast<double> (k + i);
    x = withHighWord (x, hx);
    // The small terms are added first and the large y * log10_2hi last, which keeps the rounding
    // error low.
    const double z = y * log10_2lo + ivln10 * fdlibmLog (x);
    return z + y * log10_2hi;
}

double db (double x)
{
    constexpr double kFloor = 1e-12; // keeps silence finite: db (0) = -240
    constexpr double kDecibelsPerDecade = 20.0;
    return kDecibelsPerDecade * jsLog10 (x + kFloor);
}
} // namespace kestro
