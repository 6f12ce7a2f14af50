// One second-order filter section (transposed direct form II, a0 = 1) and its state, shared
// by the fixed band bank and the sweep filters. Value records and an inline step; any thread.
#pragma once

namespace kestro::bands
{
/** Coefficients of one second-order section; a0 is 1. */
struct Section
{
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

/** The two state words of one section; zero starts a fresh filter. */
struct SectionState
{
    double s1 = 0.0;
    double s2 = 0.0;
};

/** One sample x through one section; the state advances. */
[[nodiscard]] inline double processSection (const Section& f, SectionState& state, double x)
{
    const double y = f.b0 * x + state.s1;
    state.s1 = f.b1 * x - f.a1 * y + state.s2;
    state.s2 = f.b2 * x - f.a2 * y;
    return y;
}
} // namespace kestro::bands
