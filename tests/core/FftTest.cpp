/*
 * Compares kestro::fft, which works in place, with two references: a direct sum in long double
 * that bounds the numerical error, and a plain radix-2 transform that has to agree in every bit.
 * Known impulses fix the sign convention, and unusable input must come back as it was. The Hann
 * tests hold the stored tables against the formula and check the lengths that have no table.
 */
#include "core/Fft.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace
{
// Plain O(n^2) transform in long double with exactly computed angles.
void plainDft (const std::vector<double>& re, const std::vector<double>& im, std::vector<long double>& outRe, std::vector<long double>& outIm)
{
    // Reducing k * m modulo n before the division keeps the angle within one turn and loses
    // nothing, because the terms repeat every n steps. For n = 8, k = 5, m = 7 the product 35
    // becomes 3, an angle of -2π · 3/8.
    const std::size_t n = re.size();
    outRe.assign (n, 0.0L);
    outIm.assign (n, 0.0L);
    const long double twoPi = 6.283185307179586476925286766559L;
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t m = 0; m < n; ++m)
        {
            const long double angle = -twoPi * static_cast<long double> ((k * m) % n) / static_cast<long double> (n);
            const long double c = std::cos (angle);
            const long double s = std::sin (angle);
            outRe[k] += re[m] * c - im[m] * s;
            outIm[k] += re[m] * s + im[m] * c;
        }
}

TEST (Fft, AgreesWithPlainDftAtEverySizeTheCoreUses)
{
    for (const std::size_t n : { 2u, 4u, 8u, 64u, 512u, 2048u })
    {
        // The seed depends on n, so the data of one size stays the same when sizes are added to or
        // removed from the list.
        const std::uint32_t seed = 7 + static_cast<std::uint32_t> (n);
        SCOPED_TRACE (::testing::Message() << "n " << n << " seed " << seed);
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> dist (-1.0, 1.0);
        std::vector<double> re (n), im (n);
        for (std::size_t i = 0; i < n; ++i)
        {
            re[i] = dist (rng);
            im[i] = i % 3 == 0 ? 0.0 : dist (rng);
        }
        std::vector<long double> refRe, refIm;
        // The reference has to be computed first, since the call below overwrites re and im.
        plainDft (re, im, refRe, refIm);
        kestro::fft (re, im);

        long double maxRef = 0.0L, maxErr = 0.0L;
        for (std::size_t k = 0; k < n; ++k)
        {
            maxRef = std::max (maxRef, std::hypot (refRe[k], refIm[k]));
            maxErr = std::max (maxErr, std::hypot (re[k] - refRe[k], im[k] - refIm[k]));
        }
        // The largest error is set against the largest bin, so a bin that happens to lie near zero
        // cannot blow up the ratio.
        EXPECT_LT (static_cast<double> (maxErr / maxRef), 1e-9);
    }
}

// The transform written as plainly as possible: bit reversal, then every stage with w starting
// at (1, 0) in each block and advancing by one multiplication per butterfly.
void plainFft (std::vector<double>& re, std::vector<double>& im)
{
    // n has to be a power of two here; j then counts in bit-reversed order by adding 1 at the top
    // bit and carrying downwards. For n = 8 it runs 4, 2, 6, 1, 5, 3, 7 as i goes from 1 to 7.
    const std::size_t n = re.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n / 2;
        for (; (j & bit) != 0; bit /= 2)
            j &= ~bit;
        j |= bit;
        // Each pair is met twice, once from either side; swapping only when i is smaller keeps the
        // second visit from undoing the first.
        if (i < j)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length *= 2)
    {
        const double angle = -6.283185307179586 / static_cast<double> (length);
        const double c = std::cos (angle);
        const double s = std::sin (angle);
        for (std::size_t b = 0; b < n; b += length)
        {
            double wr = 1.0;
            double wi = 0.0;
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const std::size_t p = b + k;
                const std::size_t q = p + length / 2;
                const double tr = wr * re[q] - wi * im[q];
                const double ti = im[q] * wr + re[q] * wi;
                const double ur = re[p];
                const double ui = im[p];
                re[p] = ur + tr;
                im[p] = ui + ti;
                re[q] = ur - tr;
                im[q] = ui - ti;
                // The next wi still needs the old wr, hence the temporary. Taking w from cos and
                // sin for each k instead would round differently and break the bitwise match.
                const double nextWr = c * wr - s * wi;
                wi = wi * c + wr * s;
                wr = nextWr;
            }
        }
    }
}

TEST (Fft, MatchesThePlainRuleBitForBit)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    for (const std::size_t n : { 2u, 4u, 16u, 512u, 2048u, 8192u })
    {
        SCOPED_TRACE (n);
        std::vector<double> re (n), im (n);
        for (std::size_t i = 0; i < n; ++i)
        {
            re[i] = dist (rng);
            im[i] = i % 2 == 0 ? 0.0 : dist (rng);
        }
        auto plainRe = re;
        auto plainIm = im;
        plainFft (plainRe, plainIm);
        kestro::fft (re, im);
        for (std::size_t k = 0; k < n; ++k)
        {
            // Comparing the bit patterns also tells 0.0 from -0.0, which compare equal as doubles.
            ASSERT_EQ (std::bit_cast<std::uint64_t> (re[k]), std::bit_cast<std::uint64_t> (plainRe[k])) << "bin " << k;
            ASSERT_EQ (std::bit_cast<std::uint64_t> (im[k]), std::bit_cast<std::uint64_t> (plainIm[k])) << "bin " << k;
        }
    }
}

TEST (Fft, ImpulsesGiveFlatAndRotatingSpectra)
{
    std::vector<double> re{ 1, 0, 0, 0 }, im (4, 0.0);
    kestro::fft (re, im);
    EXPECT_EQ (re, (std::vector<double>{ 1, 1, 1, 1 }));
    EXPECT_EQ (im, (std::vector<double>{ 0, 0, 0, 0 }));

    // An impulse at index 1 turns by a quarter circle per bin: 1, -i, -1, i. The -1 in the
    // imaginary part of bin 1 pins the negative exponent. The cosine of a rounded π/2 is not
    // exactly 0, so a small tolerance is needed.
    re = { 0, 1, 0, 0 };
    im.assign (4, 0.0);
    kestro::fft (re, im);
    const double expectRe[] = { 1, 0, -1, 0 };
    const double expectIm[] = { 0, -1, 0, 1 };
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (re[k], expectRe[k], 1e-15) << k;
        EXPECT_NEAR (im[k], expectIm[k], 1e-15) << k;
    }
}

TEST (Fft, LeavesUnusableInputUnchanged)
{
    struct Case
    {
        const char* what;
        std::vector<double> re, im;
    };
    const std::vector<Case> cases = {
        { "empty", {}, {} },
        { "one point", { 3.0 }, { 1.0 } },
        { "lengths differ", { 1, 2, 3, 4 }, { 0, 0 } },
        { "not a power of two", { 1, 2, 3, 4, 5, 6 }, { 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto re = c.re;
        auto im = c.im;
        kestro::fft (re, im);
        EXPECT_EQ (re, c.re);
        EXPECT_EQ (im, c.im);
    }
}

TEST (Hann, StoredTablesAreTheSymmetricWindow)
{
    for (const std::size_t n : { 512u, 2048u })
    {
        SCOPED_TRACE (n);
        EXPECT_EQ (kestro::hann (0, n), 0.0);
        EXPECT_EQ (kestro::hann (n - 1, n), 0.0);
        for (std::size_t i = 0; i < n; ++i)
        {
            // -1 lies outside the window's range, so a lookup that reports success without writing
            // a value fails the comparison.
            double stored = -1.0;
            ASSERT_TRUE (kestro::hannFromTable (i, n, stored));
            const double formula = 0.5 - std::cos (static_cast<double> (i) * 6.283185307179586 / static_cast<double> (n - 1)) * 0.5;
            EXPECT_NEAR (stored, formula, 2e-16) << i;
            EXPECT_NEAR (stored, kestro::hann (n - 1 - i, n), 1e-15) << i;
        }
        // The window is centred between two samples, at 255.5 for n = 512, so sample 256 misses 1
        // by about 9.4e-6, just inside the tolerance.
        EXPECT_NEAR (kestro::hann (n / 2, n), 1.0, 1e-5);
    }
}

TEST (Hann, OtherLengthsUseTheFormulaAndTinyWindowsAreZero)
{
    // With n = 1 the divisor n - 1 would be 0, so such lengths yield 0 for whatever index is
    // passed.
    EXPECT_EQ (kestro::hann (5, 1), 0.0);
    EXPECT_EQ (kestro::hann (0, 0), 0.0);
    EXPECT_EQ (kestro::hann (3, 8), 0.5 - std::cos (3.0 * 6.283185307179586 / 7.0) * 0.5);

    double value = 42.0;
    // Length 8 has no table, and index 512 is one past the last entry of the 512 table. Both
    // lookups must leave the output variable alone.
    EXPECT_FALSE (kestro::hannFromTable (3, 8, value));
    EXPECT_FALSE (kestro::hannFromTable (512, 512, value));
    EXPECT_EQ (value, 42.0);
}
} // namespace
