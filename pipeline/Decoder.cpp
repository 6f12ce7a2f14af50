#include "pipeline/Decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace decoder
{
namespace
{
constexpr double kTargetRate = 22050.0;
constexpr int kTaps = 129;
constexpr int kCentreTap = 64;
constexpr std::size_t kCancelInterval = 4096;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;
constexpr double kHalfBandCutoff = 0.45; // of the slower side's Nyquist frequency, before scaling by the ratio
constexpr double kFullCutoff = 0.9;
constexpr double kSincZero = 1e-12;
constexpr double kRatioTolerance = 1e-12;

using Weights = std::array<double, kTaps>;

// One kernel: its 129 weights, the taps with a weight other than zero, and the sum of those
// weights in tap order (what a sample far from both ends divides by).
struct Kernel
{
    Weights weights{};
    int firstTap = 0; // taps firstTap..lastTap hold every non-zero weight
    int lastTap = -1;
    bool contiguous = true; // no zero weight between firstTap and lastTap
    double fullSum = 0.0;
};

Weights computeWeights (double phase, double cutoff)
{
    Weights w{};
    for (int j = 0; j < kTaps; ++j)
    {
        const double l = static_cast<double> (j - kCentreTap) - phase;
        const double a = cutoff * l;
        double sinc = 1.0;
        if (std::abs (a) >= kSincZero)
        {
            const double theta = a * kPi;
            sinc = std::sin (theta) / theta;
        }
        const double o = (l * 0.015625 + 1.0) * 0.5;
        if (o < 0.0 || o > 1.0)
        {
            w[static_cast<std::size_t> (j)] = 0.0;
            continue;
        }
        const double window = (std::cos (o * kTwoPi) * -0.5 + 0.42) + std::cos (o * kFourPi) * 0.08;
        w[static_cast<std::size_t> (j)] = window * sinc;
    }
    return w;
}

// The exact ratio of 2 (44100 Hz input) always sits at phase 0 with cutoff 0.45.
const Weights& ratioTwoWeights()
{
    static const Weights table = computeWeights (0.0, kHalfBandCutoff);
    return table;
}

Kernel makeKernel (const Weights& w)
{
    Kernel k;
    k.weights = w;
    for (int j = 0; j < kTaps; ++j)
    {
        if (w[static_cast<std::size_t> (j)] == 0.0)
            continue;
        if (k.lastTap < 0)
            k.firstTap = j;
        else if (k.lastTap != j - 1)
            k.contiguous = false;
        k.lastTap = j;
        k.fullSum += w[static_cast<std::size_t> (j)];
    }
    return k;
}

// Where the outputs go: all into one vector, or one window of them at a time to a sink. Each
// road opens the window of the outputs it computes next; opening one hands the last one over.
class Outputs
{
public:
    explicit Outputs (std::vector<double>& allOutputs)
        : whole (&allOutputs)
    {
    }
    explicit Outputs (const OutputSink& outputSink)
        : sink (&outputSink)
    {
    }

    /** Outputs from..to-1 come next; those opened before are complete. */
    void open (std::size_t from, std::size_t to)
    {
        handOver();
        openFrom = from;
        openTo = to;
        if (whole != nullptr)
        {
            whole->resize (to); // inside the reserved room: earlier outputs stay where they are
            first = whole->data();
            base = 0;
            return;
        }
        window.resize (to - from);
        first = window.data();
        base = from;
    }

    double& operator[] (std::size_t i) { return first[i - base]; }
    double* at (std::size_t i) { return first + (i - base); }

    /** Hands the last window over; call once every output is computed. */
    void finish() { handOver(); }

private:
    void handOver()
    {
        if (sink != nullptr && openTo > openFrom)
            (*sink) (openFrom, window.data(), openTo - openFrom);
        openFrom = openTo;
    }

    std::vector<double>* whole = nullptr;
    const OutputSink* sink = nullptr;
    std::vector<double> window;
    double* first = nullptr;
    std::size_t base = 0;
    std::size_t openFrom = 0;
    std::size_t openTo = 0;
};

// The samples of a signal the resampler is given, indexed by their place in the whole signal:
// a whole channel, or a window of it that starts at sample first and holds every sample the
// outputs asked for read.
template <typename Sample>
struct Held
{
    const Sample* samples = nullptr;
    std::int64_t first = 0;

    Sample operator[] (std::int64_t k) const { return samples[k - first]; }
    /** Where sample k is held; k lies inside the window or just past its end. */
    const Sample* at (std::int64_t k) const { return samples + (k - first); }
};

// One output sample with every bound checked (near the ends of the signal, or a kernel with gaps).
template <typename Sample>
double edgeSample (const Kernel& kernel, Held<Sample> input, std::int64_t length, std::int64_t n)
{
    double acc = 0.0;
    double weightSum = 0.0;
    for (int j = 0; j < kTaps; ++j)
    {
        const std::int64_t k = n - kCentreTap + j;
        const double w = kernel.weights[static_cast<std::size_t> (j)];
        if (k < 0 || k >= length || w == 0.0)
            continue;
        weightSum += w;
        acc += w * static_cast<double> (input[k]);
    }
    return weightSum == 0.0 ? 0.0 : acc / weightSum;
}

struct Pending
{
    const Kernel* kernel = nullptr;
    std::int64_t n = 0;
    std::size_t out = 0;
};

// A block of output samples whose kernels all cover the same contiguous taps and whose taps all
// fall inside the signal. Each sum runs over its taps in order; the block only interleaves
// independent sums so that they overlap in the processor. input holds the signal's samples,
// converted to double, from index base on.
template <int kBlock>
void interiorBlock (const Pending* p, const double* input, std::int64_t base, Outputs& output)
{
    const int first = p[0].kernel->firstTap;
    const int last = p[0].kernel->lastTap;
    std::array<double, kBlock> acc{};
    std::array<const double*, kBlock> w{};
    std::array<const double*, kBlock> x{};
    for (int q = 0; q < kBlock; ++q)
    {
        w[static_cast<std::size_t> (q)] = p[q].kernel->weights.data() + first;
        x[static_cast<std::size_t> (q)] = input + (p[q].n - kCentreTap + first - base);
    }
    const int taps = last - first + 1;
    for (int j = 0; j < taps; ++j)
        for (std::size_t q = 0; q < static_cast<std::size_t> (kBlock); ++q)
            acc[q] += w[q][j] * x[q][j];
    for (int q = 0; q < kBlock; ++q)
        output[p[q].out] = acc[static_cast<std::size_t> (q)] / p[q].kernel->fullSum;
}

// The widest vector unit the processor offers, looked up once: every unit gives the same bits,
// since each lane is its own sum, but wider ones keep more of them going at once.
VectorUnits widestUnits()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const VectorUnits widest = __builtin_cpu_supports ("avx512f") ? VectorUnits::avx512
                                      : __builtin_cpu_supports ("avx2")  ? VectorUnits::avx2
                                                                         : VectorUnits::sse2;
    return widest;
#else
    return VectorUnits::sse2;
#endif
}

VectorUnits usableUnits (VectorUnits asked)
{
    const auto widest = widestUnits();
    return asked == VectorUnits::widest || static_cast<int> (asked) > static_cast<int> (widest) ? widest : asked;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KES_VECTOR_TARGETS 1
#define KES_TARGET(units) __attribute__ ((target (units)))
#else
#define KES_VECTOR_TARGETS 0
#define KES_TARGET(units)
#endif
#define KES_INLINE inline __attribute__ ((always_inline))

// kWidth doubles side by side, loaded from any double address; each lane is an independent sum.
// (Spelled out per width: an alias template would drop the vector attributes.)
template <int kWidth>
struct LanesFor;
template <>
struct LanesFor<2>
{
    using type = double __attribute__ ((vector_size (16), aligned (8), may_alias));
};
template <>
struct LanesFor<4>
{
    using type = double __attribute__ ((vector_size (32), aligned (8), may_alias));
};
template <>
struct LanesFor<8>
{
    using type = double __attribute__ ((vector_size (64), aligned (8), may_alias));
};
template <int kWidth>
using LanesOf = typename LanesFor<kWidth>::type;
constexpr int kLargestIntegerRatio = 8;
constexpr int kGroupsInFlight = 8; // sums of one block in flight at once, enough to hide the additions' latency

// Inputs u × 2 and u × 2 + 1 of x for u in 0..count-1 into even and odd, as doubles, eight
// inputs at a time where the processor has 256-bit registers.
template <typename Sample>
void splitInTwo (const Sample* x, std::size_t count, double* even, double* odd)
{
    std::size_t u = 0;
    if constexpr (std::is_same_v<Sample, float>)
    {
        using Floats8 = float __attribute__ ((vector_size (32), aligned (4), may_alias));
        using Floats4 = float __attribute__ ((vector_size (16)));
        using Doubles4 = double __attribute__ ((vector_size (32)));
        for (; u + 4 <= count; u += 4)
        {
            const Floats8 v = *reinterpret_cast<const Floats8*> (x + 2 * u);
            const Floats4 e = __builtin_shufflevector (v, v, 0, 2, 4, 6);
            const Floats4 o = __builtin_shufflevector (v, v, 1, 3, 5, 7);
            const auto de = __builtin_convertvector(e, Doubles4);
            const auto d0 = __builtin_convertvector(o, Doubles4);
            std::memcpy (even + u, &de, sizeof (de));
            std::memcpy (odd + u, &d0, sizeof (d0));
        }
    }
    for (; u < count; ++u)
    {
        even[u] = static_cast<double> (x[2 * u]);
        odd[u] = static_cast<double> (x[2 * u + 1]);
    }
}

#if KES_VECTOR_TARGETS
KES_TARGET ("avx2")
void splitInTwoAvx2 (const float* x, std::size_t count, double* even, double* odd)
{
    splitInTwo (x, count, even, odd);
}
#endif

// The inputs of outputs from..from+count-1 of an integer ratio R, split by R into its phases:
// phase m holds inputs base + u × R + m with base = from × R - 64, so that the inputs one tap
// reads for neighbouring outputs lie next to each other. Only inputs some tap reads are copied.
template <typename Sample>
void splitPhases (const Kernel& kernel, Held<Sample> in, std::size_t ratio, std::size_t from, std::size_t count,
                  std::vector<double>& phases, std::size_t phaseLength, VectorUnits units)
{
    phases.resize (phaseLength * ratio);
    const auto base = static_cast<std::int64_t> (from * ratio) - kCentreTap; // taps before firstTap may lie before the signal
    const auto firstNeeded = static_cast<std::size_t> (kernel.firstTap);
    const std::size_t lastNeeded = (count - 1) * ratio + static_cast<std::size_t> (kernel.lastTap);
    const auto firstOf = [&] (std::size_t m)
    { return std::min (phaseLength, firstNeeded > m ? (firstNeeded - m + ratio - 1) / ratio : 0); };
    const auto endOf = [&] (std::size_t m)
    { return std::max (firstOf (m), lastNeeded >= m ? std::min (phaseLength, (lastNeeded - m) / ratio + 1) : 0); };

    // For a ratio of 2, both phases at once over the inputs both take.
    std::size_t bothFrom = 0;
    std::size_t bothTo = 0;
    if (ratio == 2)
    {
        bothFrom = std::max (firstOf (0), firstOf (1));
        bothTo = std::max (bothFrom, std::min (endOf (0), endOf (1)));
        const std::size_t both = bothTo - bothFrom;
        // Only a range that holds inputs is looked up: an empty one may start outside the window.
        const Sample* x = both > 0 ? in.at (base + static_cast<std::int64_t> (2 * bothFrom)) : nullptr;
        double* even = phases.data() + bothFrom;
        double* odd = phases.data() + phaseLength + bothFrom;
#if KES_VECTOR_TARGETS
        if constexpr (std::is_same_v<Sample, float>)
        {
            if (units != VectorUnits::sse2)
                splitInTwoAvx2 (x, both, even, odd);
            else
                splitInTwo (x, both, even, odd);
        }
        else
        {
            splitInTwo (x, both, even, odd);
        }
#else
        (void) units;
        splitInTwo (x, both, even, odd);
#endif
    }

    // Inputs u × R + m within firstNeeded..lastNeeded (those not split above); zeros around them.
    for (std::size_t m = 0; m < ratio; ++m)
    {
        double* phase = phases.data() + m * phaseLength;
        const std::size_t first = firstOf (m);
        const std::size_t end = endOf (m);
        std::fill (phase, phase + first, 0.0);
        const auto take = [&] (std::size_t u)
        { phase[u] = static_cast<double> (in[base + static_cast<std::int64_t> (u * ratio + m)]); };
        for (std::size_t u = first; u < std::min (end, bothFrom); ++u)
            take (u);
        for (std::size_t u = std::max (first, bothTo); u < end; ++u)
            take (u);
        std::fill (phase + end, phase + phaseLength, 0.0);
    }
}

// Blocks of kGroupsInFlight × kWidth outputs of one kernel over the taps' inputs laid side by
// side; each output its own sum in tap order, divided by the kernel's sum. Returns the number of
// outputs done (a whole number of blocks).
template <int kWidth>
KES_INLINE std::size_t phaseBlocks (const Kernel& kernel, const double* const* tapInput, std::size_t count, double* out)
{
    using V = LanesOf<kWidth>;
    constexpr std::size_t kBlock = static_cast<std::size_t> (kWidth * kGroupsInFlight);
    const double* w = kernel.weights.data();
    std::size_t t = 0;
    for (; t + kBlock <= count; t += kBlock)
    {
        V acc[kGroupsInFlight] = {};
        for (int j = kernel.firstTap; j <= kernel.lastTap; ++j)
        {
            const double* x = tapInput[j] + t;
            const double wj = w[j];
#pragma GCC unroll 8
            for (int g = 0; g < kGroupsInFlight; ++g)
                acc[g] += wj * *reinterpret_cast<const V*> (x + g * kWidth);
        }
#pragma GCC unroll 8
        for (int g = 0; g < kGroupsInFlight; ++g)
        {
            const V y = acc[g] / kernel.fullSum;
            std::memcpy (out + t + static_cast<std::size_t> (g * kWidth), &y, sizeof (y));
        }
    }
    return t;
}

#if KES_VECTOR_TARGETS
KES_TARGET ("avx512f")
std::size_t phaseBlocksAvx512 (const Kernel& kernel, const double* const* tapInput, std::size_t count, double* out)
{
    return phaseBlocks<8> (kernel, tapInput, count, out);
}

KES_TARGET ("avx2")
std::size_t phaseBlocksAvx2 (const Kernel& kernel, const double* const* tapInput, std::size_t count, double* out)
{
    return phaseBlocks<4> (kernel, tapInput, count, out);
}
#endif

// Outputs 0..count-1 of a run whose inputs splitPhases prepared, all far enough from both ends
// that every tap of the one kernel falls inside the signal.
void phaseRun (const Kernel& kernel, const double* phases, std::size_t phaseLength, std::size_t ratio, std::size_t count, double* out,
               VectorUnits units)
{
    std::array<const double*, kTaps> tapInput{};
    for (int j = kernel.firstTap; j <= kernel.lastTap; ++j)
    {
        const auto uj = static_cast<std::size_t> (j);
        tapInput[uj] = phases + (uj % ratio) * phaseLength + uj / ratio;
    }

    std::size_t t = 0;
#if KES_VECTOR_TARGETS
    if (units == VectorUnits::avx512)
        t = phaseBlocksAvx512 (kernel, tapInput.data(), count, out);
    else if (units == VectorUnits::avx2)
        t = phaseBlocksAvx2 (kernel, tapInput.data(), count, out);
    else
#endif
        t = phaseBlocks<2> (kernel, tapInput.data(), count, out);

    const double* w = kernel.weights.data();
    for (; t < count; ++t)
    {
        double acc = 0.0;
        for (int j = kernel.firstTap; j <= kernel.lastTap; ++j)
            acc += w[j] * tapInput[static_cast<std::size_t> (j)][t];
        out[t] = acc / kernel.fullSum;
    }
}

// An integer ratio from 1 to 8 (22050, 44100, 88200 Hz input): every output sits at phase 0 and
// uses one kernel. Fills outputs from..n-1; returns false when cancelled.
template <typename Sample>
bool resampleIntegerRatio (const Kernel& kernel, Held<Sample> in, std::int64_t length, int ratio, std::size_t from, std::size_t n,
                           Outputs& output, const std::atomic<bool>* cancel, VectorUnits units)
{
    const auto r = static_cast<std::int64_t> (ratio);
    const bool usable = kernel.contiguous && kernel.lastTap >= kernel.firstTap;
    // Outputs whose taps all fall inside the signal: i × R - 64 + firstTap >= 0 and i × R - 64 + lastTap < length.
    const std::int64_t lowest = usable ? (kCentreTap - kernel.firstTap + r - 1) / r : 0;
    const std::int64_t lastInside = length - 1 + kCentreTap - kernel.lastTap;
    const std::int64_t beyond = usable && lastInside >= 0 ? lastInside / r + 1 : 0;

    std::vector<double> phases;
    for (std::size_t start = from; start < n; start += kCancelInterval)
    {
        if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
            return false;
        const std::size_t end = std::min (n, start + kCancelInterval);
        output.open (start, end);
        const auto runFrom = static_cast<std::size_t> (std::clamp<std::int64_t> (lowest, static_cast<std::int64_t> (start), static_cast<std::int64_t> (end)));
        const auto runTo = static_cast<std::size_t> (std::clamp<std::int64_t> (beyond, static_cast<std::int64_t> (runFrom), static_cast<std::int64_t> (end)));
        for (std::size_t i = start; i < runFrom; ++i)
            output[i] = edgeSample (kernel, in, length, static_cast<std::int64_t> (i) * r);
        if (runTo > runFrom)
        {
            const std::size_t count = runTo - runFrom;
            const std::size_t phaseLength = count + static_cast<std::size_t> (kTaps) / static_cast<std::size_t> (ratio) + 1;
            splitPhases (kernel, in, static_cast<std::size_t> (ratio), runFrom, count, phases, phaseLength, units);
            phaseRun (kernel, phases.data(), phaseLength, static_cast<std::size_t> (ratio), count, output.at (runFrom), units);
        }
        for (std::size_t i = runTo; i < end; ++i)
            output[i] = edgeSample (kernel, in, length, static_cast<std::int64_t> (i) * r);
    }
    return true;
}

// One output of each of kWidth lanes for kCount positions at once: position g of lane q reads
// its inputs from lanes[(d[g] + j) × kWidth + q] for tap j and uses kernel[g]; all kernels cover
// the same taps. Each output is its own sum in tap order; the positions only keep several sums
// in flight. out[g × kWidth + q] receives position g of lane q.
template <int kWidth, int kCount>
KES_INLINE void laneSums (const Kernel* const* kernel, const double* lanes, const std::size_t* d, double* out)
{
    using V = LanesOf<kWidth>;
    const int firstTap = kernel[0]->firstTap;
    const int lastTap = kernel[0]->lastTap;
    V acc[kCount] = {};
    for (int j = firstTap; j <= lastTap; ++j)
    {
#pragma GCC unroll 8
        for (int g = 0; g < kCount; ++g)
            acc[g] += kernel[g]->weights[static_cast<std::size_t> (j)]
                      * *reinterpret_cast<const V*> (lanes + (d[g] + static_cast<std::size_t> (j)) * kWidth);
    }
#pragma GCC unroll 8
    for (int g = 0; g < kCount; ++g)
    {
        const V y = acc[g] / kernel[g]->fullSum;
        std::memcpy (out + g * kWidth, &y, sizeof (y));
    }
}

// count positions (up to kGroupsInFlight) of laneSums, as many as possible together.
template <int kWidth>
KES_INLINE void laneSumsOf (int count, const Kernel* const* kernel, const double* lanes, const std::size_t* d, double* out)
{
    if (count == kGroupsInFlight)
    {
        laneSums<kWidth, kGroupsInFlight> (kernel, lanes, d, out);
        return;
    }
    for (int g = 0; g < count; ++g)
        laneSums<kWidth, 1> (kernel + g, lanes, d + g, out + g * kWidth);
}

using LaneSums = void (*) (int count, const Kernel* const* kernel, const double* lanes, const std::size_t* d, double* out);

void laneSumsSse2 (int count, const Kernel* const* kernel, const double* lanes, const std::size_t* d, double* out)
{
    laneSumsOf<2> (count, kernel, lanes, d, out);
}

#if KES_VECTOR_TARGETS
KES_TARGET ("avx2")
void laneSumsAvx2 (int count, const Kernel* const* kernel, const double* lanes, const std::size_t* d, double* out)
{
    laneSumsOf<4> (count, kernel, lanes, d, out);
}

KES_TARGET ("avx512f")
void laneSumsAvx512 (int count, const Kernel* const* kernel, const double* lanes, const std::size_t* d, double* out)
{
    laneSumsOf<8> (count, kernel, lanes, d, out);
}
#endif

// For a whole-numbered rate whose ratio to 22050 Hz repeats after a few outputs (48000 Hz:
// every 147 outputs move 320 inputs on), the number of outputs in one repeat; 0 otherwise.
std::size_t repeatLength (double sourceRate)
{
    constexpr double kLargestWholeRate = 1.0e7;
    constexpr std::int64_t kLongestRepeat = 2048;
    if (sourceRate != std::floor (sourceRate) || sourceRate > kLargestWholeRate)
        return 0;
    const auto rate = static_cast<std::int64_t> (sourceRate);
    const auto target = static_cast<std::int64_t> (kTargetRate);
    std::int64_t a = rate;
    std::int64_t b = target;
    while (b != 0)
        a = std::exchange (b, a % b);
    const std::int64_t repeat = target / a;
    return repeat >= 2 && repeat <= kLongestRepeat ? static_cast<std::size_t> (repeat) : 0;
}

// Many kernels, but outputs one repeat apart almost always sit at the bit-same phase and the
// same distance from their lane's first centre. kWidth lanes, each a repeat long, run side by
// side over their inputs laid out interleaved; an output whose lanes differ, and every output
// of a block that reaches past either end, takes the plain one-at-a-time road.
// Fills outputs from..n-1; returns false when cancelled.
template <int kWidth, typename Sample, typename KernelFor>
bool resampleRepeating (Held<Sample> in, std::int64_t length, double r, std::size_t repeat, std::size_t from, std::size_t n, Outputs& output,
                        const KernelFor& kernelFor, LaneSums sums, const std::atomic<bool>* cancel)
{
    constexpr auto kLaneWidth = static_cast<std::size_t> (kWidth);
    const std::size_t span = repeat * kLaneWidth;
    const auto centre = [r] (std::size_t i)
    { return static_cast<std::int64_t> (std::floor (static_cast<double> (i) * r)); };
    const auto one = [&] (std::size_t i)
    {
        const double p = static_cast<double> (i) * r;
        const double nFloor = std::floor (p);
        output[i] = edgeSample (kernelFor (p - nFloor), in, length, static_cast<std::int64_t> (nFloor));
    };

    std::vector<double> lanes;
    // The kernel last used at each position of the repeat, and its phase's bits: a phase drifts
    // only now and then from one repeat to the next.
    std::vector<const Kernel*> known (repeat, nullptr);
    std::vector<std::uint64_t> knownPhase (repeat, 0);
    std::size_t nextCheck = from; // the next output at which the cancel flag is read
    for (std::size_t start = from; start < n; start += span)
    {
        const std::size_t end = std::min (n, start + span);
        if (nextCheck < end)
        {
            if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
                return false;
            while (nextCheck < end)
                nextCheck += kCancelInterval;
        }
        output.open (start, end);

        const bool whole = end - start == span && centre (start) - kCentreTap >= 0 && centre (end - 1) + kCentreTap < length;
        if (! whole)
        {
            for (std::size_t i = start; i < end; ++i)
                one (i);
            continue;
        }

        std::array<std::int64_t, kLaneWidth> first{};
        for (std::size_t q = 0; q < first.size(); ++q)
            first[q] = centre (start + q * repeat) - kCentreTap;
        const auto reach = static_cast<std::size_t> (centre (start + repeat - 1) - centre (start)) + static_cast<std::size_t> (kTaps) + 2;
        lanes.resize (reach * static_cast<std::size_t> (kLaneWidth));
        for (std::size_t u = 0; u < reach; ++u)
            for (std::size_t q = 0; q < first.size(); ++q)
            {
                const std::int64_t k = first[q] + static_cast<std::int64_t> (u);
                lanes[u * kLaneWidth + q] = k < length ? static_cast<double> (in[k]) : 0.0;
            }

        // Positions whose lanes agree wait in a batch until kBatch of one tap range are ready.
        constexpr int kBatch = kGroupsInFlight;
        std::array<const Kernel*, kBatch> batchKernel{};
        std::array<std::size_t, kBatch> batchD{};
        std::array<std::size_t, kBatch> batchM{};
        int batched = 0;
        std::array<double, kBatch * kLaneWidth> y{};
        const auto write = [&] (int count)
        {
            for (int g = 0; g < count; ++g)
                for (std::size_t q = 0; q < static_cast<std::size_t> (kLaneWidth); ++q)
                    output[start + q * repeat + batchM[static_cast<std::size_t> (g)]] = y[static_cast<std::size_t> (g * kLaneWidth) + q];
        };
        const auto flushBatch = [&]
        {
            sums (batched, batchKernel.data(), lanes.data(), batchD.data(), y.data());
            write (batched);
            batched = 0;
        };

        for (std::size_t m = 0; m < repeat; ++m)
        {
            std::array<std::uint64_t, kLaneWidth> phase{};
            std::array<std::int64_t, kLaneWidth> d{};
            bool same = true;
            for (std::size_t q = 0; q < phase.size(); ++q)
            {
                const double p = static_cast<double> (start + q * repeat + m) * r;
                const double nFloor = std::floor (p);
                phase[q] = std::bit_cast<std::uint64_t> (p - nFloor);
                d[q] = static_cast<std::int64_t> (nFloor) - kCentreTap - first[q];
                same = same && phase[q] == phase[0] && d[q] == d[0];
            }
            if (same && (known[m] == nullptr || knownPhase[m] != phase[0]))
            {
                known[m] = &kernelFor (std::bit_cast<double> (phase[0]));
                knownPhase[m] = phase[0];
            }
            const Kernel* k = same ? known[m] : nullptr;
            if (! (k != nullptr && k->contiguous && k->lastTap >= k->firstTap && d[0] >= 0
                   && static_cast<std::size_t> (d[0]) + static_cast<std::size_t> (k->lastTap) < reach))
            {
                for (std::size_t q = 0; q < phase.size(); ++q)
                    one (start + q * repeat + m);
                continue;
            }
            if (batched > 0 && (batchKernel[0]->firstTap != k->firstTap || batchKernel[0]->lastTap != k->lastTap))
                flushBatch();
            batchKernel[static_cast<std::size_t> (batched)] = k;
            batchD[static_cast<std::size_t> (batched)] = static_cast<std::size_t> (d[0]);
            batchM[static_cast<std::size_t> (batched)] = m;
            if (++batched == kBatch)
            {
                sums (kBatch, batchKernel.data(), lanes.data(), batchD.data(), y.data());
                write (kBatch);
                batched = 0;
            }
        }
        flushBatch();
    }
    return true;
}

// The number of outputs of an input of inputSize samples at sourceRate; 0 for a rate that is not a positive number.
std::size_t outputCount (std::size_t inputSize, double sourceRate)
{
    const double r = sourceRate / kTargetRate;
    if (! (r > 0.0) || ! std::isfinite (r))
        return 0;
    return static_cast<std::size_t> (std::floor (static_cast<double> (inputSize) / r));
}

// Computes outputs from..to-1 (to at most the output count) into output; false when cancelled
// or when there is no output sample. Each output is the same whatever range it is computed in.
template <typename Sample>
bool resample (Held<Sample> in, std::size_t inputSize, double sourceRate, const std::atomic<bool>* cancel, VectorUnits units,
               std::size_t from, std::size_t to, Outputs& output)
{
    const double r = sourceRate / kTargetRate;
    const auto outputLength = std::min (to, outputCount (inputSize, sourceRate));
    if (outputLength == 0 || from >= outputLength)
        return false;

    const double cutoff = r > 1.0 ? kHalfBandCutoff / r * 2.0 : kFullCutoff;
    const bool ratioTwo = std::abs (r - 2.0) < kRatioTolerance;

    std::unordered_map<std::uint64_t, Kernel> kernels;
    const auto kernelFor = [&] (double phase) -> const Kernel&
    {
        const auto key = std::bit_cast<std::uint64_t> (phase);
        auto found = kernels.find (key);
        if (found != kernels.end())
            return found->second;
        const Weights w = ratioTwo ? ratioTwoWeights() : computeWeights (phase, cutoff);
        return kernels.emplace (key, makeKernel (w)).first->second;
    };

    const auto length = static_cast<std::int64_t> (inputSize);
    if (r == std::floor (r) && r <= kLargestIntegerRatio)
        return resampleIntegerRatio (kernelFor (0.0), in, length, static_cast<int> (r), from, outputLength, output, cancel, units)
               && (output.finish(), true);
    if (const auto repeat = repeatLength (sourceRate); repeat > 0)
    {
        bool done = false;
#if KES_VECTOR_TARGETS
        if (units == VectorUnits::avx512)
            done = resampleRepeating<8> (in, length, r, repeat, from, outputLength, output, kernelFor, laneSumsAvx512, cancel);
        else if (units == VectorUnits::avx2)
            done = resampleRepeating<4> (in, length, r, repeat, from, outputLength, output, kernelFor, laneSumsAvx2, cancel);
        else
#endif
            done = resampleRepeating<2> (in, length, r, repeat, from, outputLength, output, kernelFor, laneSumsSse2, cancel);
        return done && (output.finish(), true);
    }

    constexpr int kBlock = 6; // outputs summed side by side
    std::vector<double> stretch;
    std::int64_t base = 0;
    std::array<Pending, kBlock> block{};
    int pending = 0;
    const auto flush = [&]
    {
        for (int q = 0; q < pending; ++q)
        {
            const auto& p = block[static_cast<std::size_t> (q)];
            output[p.out] = edgeSample (*p.kernel, in, length, p.n);
        }
        pending = 0;
    };

    for (std::size_t i = from; i < outputLength; ++i)
    {
        if ((i - from) % kCancelInterval == 0)
        {
            flush();
            if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
                return false;
            const std::size_t end = std::min (outputLength, i + kCancelInterval);
            output.open (i, end);
            // The inputs this interval's outputs can reach, as doubles in one stretch.
            base = std::max<std::int64_t> (0, static_cast<std::int64_t> (std::floor (static_cast<double> (i) * r)) - kCentreTap);
            const std::int64_t top = std::min<std::int64_t> (length, static_cast<std::int64_t> (std::floor (static_cast<double> (end - 1) * r)) + kCentreTap + 1);
            stretch.assign (in.at (base), in.at (std::max (base, top)));
        }

        const double p = static_cast<double> (i) * r;
        const double nFloor = std::floor (p);
        const double phase = p - nFloor;
        const auto n = static_cast<std::int64_t> (nFloor);
        const Kernel& kernel = kernelFor (phase);

        const bool inside = kernel.contiguous && kernel.lastTap >= kernel.firstTap
                            && n - kCentreTap + kernel.firstTap >= 0
                            && n - kCentreTap + kernel.lastTap < length;
        if (! inside)
        {
            output[i] = edgeSample (kernel, in, length, n);
            continue;
        }
        if (pending > 0)
        {
            const Kernel& head = *block[0].kernel;
            if (head.firstTap != kernel.firstTap || head.lastTap != kernel.lastTap)
                flush();
        }
        block[static_cast<std::size_t> (pending++)] = { &kernel, n, i };
        if (pending == kBlock)
        {
            interiorBlock<kBlock> (block.data(), stretch.data(), base, output);
            pending = 0;
        }
    }
    flush();
    output.finish();
    return true;
}

// The whole resampled signal in one vector: empty when cancelled or without output samples.
template <typename Sample>
std::vector<double> resampleWhole (const Sample* in, std::size_t inputSize, double sourceRate, const std::atomic<bool>* cancel, VectorUnits units)
{
    // The output grows one window at a time inside its reserved room, so that its memory is
    // first touched as it is computed and a cancel is seen before a fill of the whole length.
    const auto count = outputCount (inputSize, sourceRate);
    std::vector<double> output;
    output.reserve (count);
    Outputs outputs (output);
    if (! resample (Held<Sample>{ in }, inputSize, sourceRate, cancel, units, 0, count, outputs))
        return {};
    return output;
}
} // namespace

double largestMagnitude (const float* samples, std::size_t count)
{
    // Several running maxima side by side, so that the comparisons overlap; a maximum over the
    // same values in any order is the same (not-a-number samples are passed over either way).
    constexpr std::size_t kRunning = 8;
    std::array<float, kRunning> largest{};
    std::size_t k = 0;
    for (; k + kRunning <= count; k += kRunning)
        for (std::size_t q = 0; q < kRunning; ++q)
            largest[q] = std::max (largest[q], std::abs (samples[k + q]));
    for (; k < count; ++k)
        largest[0] = std::max (largest[0], std::abs (samples[k]));
    float result = 0.0f;
    for (const float v : largest)
        result = std::max (result, v);
    return static_cast<double> (result);
}

void addToMono (float* mono, const double* channel, std::size_t count, std::size_t channelCount)
{
    const auto channels = static_cast<double> (channelCount);
    for (std::size_t k = 0; k < count; ++k)
        mono[k] = static_cast<float> (channel[k] / channels + static_cast<double> (mono[k]));
}

std::vector<float> mixToMono (const std::vector<std::vector<double>>& channels)
{
    std::size_t longest = 0;
    for (const auto& c : channels)
        longest = std::max (longest, c.size());
    std::vector<float> mono (longest, 0.0f);
    for (const auto& c : channels)
        addToMono (mono.data(), c.data(), c.size(), channels.size());
    return mono;
}

std::vector<double> resampleSinc (const std::vector<double>& input, double sourceRate, const std::atomic<bool>* cancel)
{
    return resampleWhole (input.data(), input.size(), sourceRate, cancel, widestUnits());
}

std::vector<double> resampleSinc (const std::vector<float>& input, double sourceRate, const std::atomic<bool>* cancel)
{
    return resampleWhole (input.data(), input.size(), sourceRate, cancel, widestUnits());
}

std::vector<double> resampleSinc (const std::vector<float>& input, double sourceRate, const std::atomic<bool>* cancel, VectorUnits units)
{
    return resampleWhole (input.data(), input.size(), sourceRate, cancel, usableUnits (units));
}

std::size_t resampledLength (std::size_t inputLength, double sourceRate)
{
    return outputCount (inputLength, sourceRate);
}

bool resampleSincTo (const std::vector<float>& input, double sourceRate, const std::atomic<bool>* cancel, std::size_t from, std::size_t to,
                     const OutputSink& sink)
{
    Outputs outputs (sink);
    return resample (Held<float>{ input.data() }, input.size(), sourceRate, cancel, widestUnits(), from, to, outputs);
}

InputReach resampleReach (std::size_t inputLength, double sourceRate, std::size_t from, std::size_t to)
{
    const auto outputs = std::min (to, outputCount (inputLength, sourceRate));
    if (from >= outputs)
        return {};
    // Every road reads at most the kernel's taps around an output's centre, and a block of
    // lanes a few inputs beyond; the margin covers both for any ratio.
    const double r = sourceRate / kTargetRate;
    const auto margin = static_cast<std::int64_t> (kTaps + 64 + 8 * static_cast<int> (std::ceil (r)));
    const auto low = static_cast<std::int64_t> (std::floor (static_cast<double> (from) * r)) - margin;
    const auto high = static_cast<std::int64_t> (std::floor (static_cast<double> (outputs - 1) * r)) + margin + 1;
    const auto length = static_cast<std::int64_t> (inputLength);
    return { static_cast<std::size_t> (std::clamp<std::int64_t> (low, 0, length)), static_cast<std::size_t> (std::clamp<std::int64_t> (high, 0, length)) };
}

bool resampleSincTo (const float* window, std::size_t windowLength, std::size_t inputFirst, std::size_t inputLength, double sourceRate,
                     const std::atomic<bool>* cancel, std::size_t from, std::size_t to, const OutputSink& sink)
{
    // The resampler indexes the whole channel and reads only the reach of the outputs, which
    // the window must hold.
    const auto reach = resampleReach (inputLength, sourceRate, from, to);
    if (reach.end <= reach.first || inputFirst > reach.first || inputFirst + windowLength < reach.end)
        return false;
    Outputs outputs (sink);
    return resample (Held<float>{ window, static_cast<std::int64_t> (inputFirst) }, inputLength, sourceRate, cancel, widestUnits(), from, to, outputs);
}

VectorUnits widestVectorUnits()
{
    return widestUnits();
}
} // namespace decoder
