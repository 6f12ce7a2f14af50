#include "core/SweepFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace kestro::bands
{
namespace
{
using Complex = std::complex<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kMinCutoff = 1e-6;
constexpr double kMaxCutoff = 0.999;
// The angle used for any cutoff below kMinCutoff: pi / 2 * 1e-6.
constexpr double kMinAngle = 1.5707963267948965e-6;
// Bilinear transform with the sample rate normalised to 2, so 2 * fs = 4.
constexpr double kTwoFs = 4.0;

// Poles of the fourth-order Butterworth prototype (cutoff 1 rad/s).
constexpr double kPrototype[4][2] = {
    { -0.3826834323650897, 0.9238795325112867 },
    { -0.9238795325112867, 0.3826834323650899 },
    { -0.9238795325112868, -0.38268343236508967 },
    { -0.38268343236509034, -0.9238795325112865 },
};

double squaredMagnitude (Complex z)
{
    if (std::isinf (z.real()) || std::isinf (z.imag()))
        return HUGE_VAL;
    return z.real() * z.real() + z.imag() * z.imag();
}

Section poleSection (Complex z, double b0, double b1, double b2)
{
    return { b0, b1, b2, -2.0 * z.real(), squaredMagnitude (z) };
}

SweepDesign design (double x, bool highPass)
{
    // min (x, 0.999) that keeps a NaN cutoff NaN.
    const double held = x > kMaxCutoff ? kMaxCutoff : x;
    const double angle = x < kMinCutoff ? kMinAngle : held * kPi * 0.5;
    const double wc = kTwoFs * std::tan (angle);

    Complex poles[4];
    for (int k = 0; k < 4; ++k)
    {
        const Complex proto{ kPrototype[k][0], kPrototype[k][1] };
        poles[k] = highPass ? wc / proto : wc * proto;
    }

    Complex product = (kTwoFs - poles[0]) * (kTwoFs - poles[1]);
    product = product * (kTwoFs - poles[2]);
    product = product * (kTwoFs - poles[3]);

    const double gain = highPass ? (256.0 / product).real()
                                 : (((wc * wc) * wc) * wc) * (1.0 / product).real();

    // Stays NaN when fewer than two poles qualify (a NaN cutoff), so the design is NaN throughout.
    const double nan = std::nan ("");
    Complex digital[2] = { { nan, nan }, { nan, nan } };
    int found = 0;
    for (int k = 0; k < 4 && found < 2; ++k)
        if (poles[k].imag() > 0.0)
            digital[found++] = (kTwoFs + poles[k]) / (kTwoFs - poles[k]);

    // Ascending magnitude; equal magnitudes keep their order.
    if (std::hypot (digital[1].real(), digital[1].imag()) < std::hypot (digital[0].real(), digital[0].imag()))
        std::swap (digital[0], digital[1]);

    const double q = highPass ? -2.0 : 2.0;
    SweepDesign result;
    result.sections[0] = poleSection (digital[0], gain, q * gain, gain);
    result.sections[1] = poleSection (digital[1], 1.0, q, 1.0);
    return result;
}
} // namespace

SweepDesign designLowPass (double cutoff)
{
    return design (cutoff, false);
}

SweepDesign designHighPass (double cutoff)
{
    return design (cutoff, true);
}

double filterSweepSample (const SweepDesign& design, SweepState& state, double x)
{
    double y = std::isfinite (x) ? x : 0.0;
    y = processSection (design.sections[0], state.sections[0], y);
    return processSection (design.sections[1], state.sections[1], y);
}
} // namespace kestro::bands
