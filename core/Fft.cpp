/*
 * Transforms complex samples in place: a bit-reversal reorder comes first, then butterfly stages
 * of doubling length, each turning its factors by one base rotation. The base rotations up to
 * length 65536 and the windows of 512 and 2048 points sit in function-local tables, and other
 * sizes use the same formulas directly. hann asks the table first and falls back to the formula.
 */
#include "core/Fft.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace kestro
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Stage lengths 2, 4, ..., 65536 have stored twiddles; longer stages compute theirs.
constexpr int kTwiddleStages = 16;

struct Twiddle
{
    double c = 1.0;
    double s = 0.0;
};

const std::array<Twiddle, kTwiddleStages>& twiddles()
{
    static const auto table = []
    {
        std::array<Twiddle, kTwiddleStages> t{};
        for (int stage = 0; stage < kTwiddleStages; ++stage)
        {
            // Entry 0 belongs to length 2 and entry 15 to length 65536.
            const double length = static_cast<double> (std::size_t{ 2 } << stage);
            const double angle = -kTwoPi / length;
            t[static_cast<std::size_t> (stage)] = { std::cos (angle), std::sin (angle) };
        }
        return t;
    }();
    return table;
}

// Expects a power of two: length 8 passes 2 and 4 and stops at stage 2. Any other length would get
// the rotation of the next larger stage.
Twiddle twiddleFor (std::size_t length)
{
    std::size_t stage = 0;
    while ((std::size_t{ 2 } << stage) < length)
        ++stage;
    if (stage < kTwiddleStages)
        return twiddles()[stage];
    const double angle = -kTwoPi / static_cast<double> (length);
    return { std::cos (angle), std::sin (angle) };
}

// Dividing by n - 1 puts zeros at both ends: for n = 5, index 2 gives 1 and index 4 gives 0. n
// must be at least 2.
double hannFormula (std::size_t i, std::size_t n)
{
    return 0.5 - std::cos (static_cast<double> (i) * kTwoPi / static_cast<double> (n - 1)) * 0.5;
}

std::vector<double> hannTable (std::size_t n)
{
    std::vector<double> t (n);
    for (std::size_t i = 0; i < n; ++i)
        t[i] = hannFormula (i, n);
    return t;
}

const std::vector<double>& hann512()
{
    static const auto table = hannTable (512);
    return table;
}

const std::vector<double>& hann2048()
{
    static const auto table = hannTable (2048);
    return table;
}
} // namespace

void fft (std::span<double> re, std::span<double> im)
{
    const std::size_t n = re.size();
    if (n < 2 || im.size() != n || (n & (n - 1)) != 0)
        return;

    // j counts in bit-reversed order by carrying from the top bit down; for n = 8 it runs 0, 4, 2,
    // 6, 1, 5, 3, 7. Swapping only when i < j handles each pair once, since a second swap would
    // undo the first.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n / 2;
        while ((j & bit) != 0)
        {
            j &= ~bit;
            bit /= 2;
        }
        j |= bit;
        if (i < j)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }

    // w advances by repeated multiplication from (1, 0) in every block; the sequence is the same
    // for all blocks of a stage, so it is worked out once per stage and the butterflies read it.
    std::vector<double> twr (n / 2);
    std::vector<double> twi (n / 2);
    for (std::size_t length = 2; length <= n; length *= 2)
    {
        const auto [c, s] = twiddleFor (length);
        const std::size_t half = length / 2;
        double wr = 1.0;
        double wi = 0.0;
        for (std::size_t k = 0; k < half; ++k)
        {
            twr[k] = wr;
            twi[k] = wi;
            // Held apart because the next line still needs the old wr.
            const double nextWr = c * wr - s * wi;
            wi = wi * c + wr * s;
            wr = nextWr;
        }
        for (std::size_t b = 0; b < n; b += length)
        {
            double* const reP = re.data() + b;
            double* const imP = im.data() + b;
            double* const reQ = reP + half;
            double* const imQ = imP + half;
            for (std::size_t k = 0; k < half; ++k)
            {
                // All four inputs are read before any write, as the results replace them in the
                // same places.
                const double ur = reP[k];
                const double ui = imP[k];
                const double vr = reQ[k];
                const double vi = imQ[k];
                const double tr = twr[k] * vr - twi[k] * vi;
                const double ti = vi * twr[k] + vr * twi[k];
                reP[k] = ur + tr;
                imP[k] = ui + ti;
                reQ[k] = ur - tr;
                imQ[k] = ui - ti;
            }
        }
    }
}

bool hannFromTable (std::size_t i, std::size_t n, double& value)
{
    if (i >= n)
        return false;
    if (n == 512)
    {
        value = hann512()[i];
        return true;
    }
    if (n == 2048)
    {
        value = hann2048()[i];
        return true;
    }
    return false;
}

double hann (std::size_t i, std::size_t n)
{
    // Keeps the formula from dividing by zero at n = 1 and from wrapping n - 1 at n = 0.
    if (n < 2)
        return 0.0;
    double value = 0.0;
    if (hannFromTable (i, n, value))
        return value;
    return hannFormula (i, n);
}
} // namespace kestro
