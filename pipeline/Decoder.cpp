#include "pipeline/Decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

// One output sample with every bound checked (near the ends of the signal, or a kernel with gaps).
template <typename Sample>
double edgeSample (const Kernel& kernel, const Sample* input, std::int64_t length, std::int64_t n)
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
void interiorBlock (const Pending* p, const double* input, std::int64_t base, double* output)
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

// Where the platform picks a function's variant at load time, the side-by-side sums also get
// a variant for processors with 256-bit registers (clang does not clone templates). Not under
// ThreadSanitizer: the loader runs the variant picker before the sanitizer is set up.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && ! defined(__SANITIZE_THREAD__)
#define KES_WITH_AVX2_CLONE __attribute__ ((target_clones ("avx2", "default")))
#else
#define KES_WITH_AVX2_CLONE
#endif

// Four doubles side by side, loaded from any double address; four independent sums.
using Lanes = double __attribute__ ((vector_size (32), aligned (8), may_alias));
constexpr int kLaneWidth = 4;
constexpr int kLaneGroups = 4; // sums in flight at once, so the additions overlap
constexpr std::size_t kSideBySide = static_cast<std::size_t> (kLaneWidth * kLaneGroups);
constexpr int kLargestIntegerRatio = 8;

// The inputs of outputs from..from+count-1 of an integer ratio R, split by R into its phases:
// phase m holds inputs base + u × R + m with base = from × R - 64, so that the inputs one tap
// reads for neighbouring outputs lie next to each other. Only inputs some tap reads are copied.
template <typename Sample>
void splitPhases (const Kernel& kernel, const Sample* in, std::size_t ratio, std::size_t from, std::size_t count,
                  std::vector<double>& phases, std::size_t phaseLength)
{
    phases.resize (phaseLength * ratio);
    const auto base = static_cast<std::int64_t> (from * ratio) - kCentreTap; // taps before firstTap may lie before the signal
    const auto firstNeeded = static_cast<std::size_t> (kernel.firstTap);
    const std::size_t lastNeeded = (count - 1) * ratio + static_cast<std::size_t> (kernel.lastTap);
    for (std::size_t m = 0; m < ratio; ++m)
        for (std::size_t u = 0; u < phaseLength; ++u)
        {
            const std::size_t k = u * ratio + m;
            phases[m * phaseLength + u] = k >= firstNeeded && k <= lastNeeded ? static_cast<double> (in[base + static_cast<std::int64_t> (k)]) : 0.0;
        }
}

// Outputs 0..count-1 of a run whose inputs splitPhases prepared, all far enough from both ends
// that every tap of the one kernel falls inside the signal; 16 outputs run side by side, each
// still its own sum over the taps in tap order, divided by the kernel's sum.
KES_WITH_AVX2_CLONE
void phaseRun (const Kernel& kernel, const double* phases, std::size_t phaseLength, std::size_t ratio, std::size_t count, double* out)
{
    std::array<const double*, kTaps> tapInput{};
    for (int j = kernel.firstTap; j <= kernel.lastTap; ++j)
    {
        const auto uj = static_cast<std::size_t> (j);
        tapInput[uj] = phases + (uj % ratio) * phaseLength + uj / ratio;
    }

    const double* w = kernel.weights.data();
    std::size_t t = 0;
    for (; t + kSideBySide <= count; t += kSideBySide)
    {
        Lanes acc[kLaneGroups] = {};
        for (int j = kernel.firstTap; j <= kernel.lastTap; ++j)
        {
            const double* x = tapInput[static_cast<std::size_t> (j)] + t;
            const double wj = w[j];
            for (int g = 0; g < kLaneGroups; ++g)
                acc[g] += wj * *reinterpret_cast<const Lanes*> (x + g * kLaneWidth);
        }
        for (int g = 0; g < kLaneGroups; ++g)
        {
            const Lanes y = acc[g] / kernel.fullSum;
            for (int q = 0; q < kLaneWidth; ++q)
                out[t + static_cast<std::size_t> (g * kLaneWidth + q)] = y[q];
        }
    }
    for (; t < count; ++t)
    {
        double acc = 0.0;
        for (int j = kernel.firstTap; j <= kernel.lastTap; ++j)
            acc += w[j] * tapInput[static_cast<std::size_t> (j)][t];
        out[t] = acc / kernel.fullSum;
    }
}

// An integer ratio from 1 to 8 (22050, 44100, 88200 Hz input): every output sits at phase 0 and
// uses one kernel. Fills output up to n outputs; returns false when cancelled.
template <typename Sample>
bool resampleIntegerRatio (const Kernel& kernel, const Sample* in, std::int64_t length, int ratio, std::size_t n,
                           std::vector<double>& output, const std::atomic<bool>* cancel)
{
    const auto r = static_cast<std::int64_t> (ratio);
    const bool usable = kernel.contiguous && kernel.lastTap >= kernel.firstTap;
    // Outputs whose taps all fall inside the signal: i × R - 64 + firstTap >= 0 and i × R - 64 + lastTap < length.
    const std::int64_t lowest = usable ? (kCentreTap - kernel.firstTap + r - 1) / r : 0;
    const std::int64_t lastInside = length - 1 + kCentreTap - kernel.lastTap;
    const std::int64_t beyond = usable && lastInside >= 0 ? lastInside / r + 1 : 0;

    std::vector<double> phases;
    for (std::size_t start = 0; start < n; start += kCancelInterval)
    {
        if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
            return false;
        const std::size_t end = std::min (n, start + kCancelInterval);
        output.resize (end);
        const auto runFrom = static_cast<std::size_t> (std::clamp<std::int64_t> (lowest, static_cast<std::int64_t> (start), static_cast<std::int64_t> (end)));
        const auto runTo = static_cast<std::size_t> (std::clamp<std::int64_t> (beyond, static_cast<std::int64_t> (runFrom), static_cast<std::int64_t> (end)));
        for (std::size_t i = start; i < runFrom; ++i)
            output[i] = edgeSample (kernel, in, length, static_cast<std::int64_t> (i) * r);
        if (runTo > runFrom)
        {
            const std::size_t count = runTo - runFrom;
            const std::size_t phaseLength = count + static_cast<std::size_t> (kTaps) / static_cast<std::size_t> (ratio) + 1;
            splitPhases (kernel, in, static_cast<std::size_t> (ratio), runFrom, count, phases, phaseLength);
            phaseRun (kernel, phases.data(), phaseLength, static_cast<std::size_t> (ratio), count, output.data() + runFrom);
        }
        for (std::size_t i = runTo; i < end; ++i)
            output[i] = edgeSample (kernel, in, length, static_cast<std::int64_t> (i) * r);
    }
    return true;
}

// One output of each of four lanes for kCount positions at once: position g of lane q reads its
// inputs from lanes[(d[g] + j) × 4 + q] for tap j and uses kernel[g]; all kernels cover the
// same taps. Each output is its own sum in tap order; the positions only keep several sums in
// flight. out[g × 4 + q] receives position g of lane q.
template <int kCount>
KES_WITH_AVX2_CLONE void fourLaneSums (const Kernel* const* kernel, const double* lanes, const std::size_t* d, double* out)
{
    const int firstTap = kernel[0]->firstTap;
    const int lastTap = kernel[0]->lastTap;
    Lanes acc[kCount] = {};
    for (int j = firstTap; j <= lastTap; ++j)
        for (int g = 0; g < kCount; ++g)
            acc[g] += kernel[g]->weights[static_cast<std::size_t> (j)]
                      * *reinterpret_cast<const Lanes*> (lanes + (d[g] + static_cast<std::size_t> (j)) * kLaneWidth);
    for (int g = 0; g < kCount; ++g)
    {
        const Lanes y = acc[g] / kernel[g]->fullSum;
        for (int q = 0; q < kLaneWidth; ++q)
            out[g * kLaneWidth + q] = y[q];
    }
}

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
// same distance from their lane's first centre. Four lanes, each a repeat long, run side by
// side over their inputs laid out interleaved; an output whose four lanes differ, and every
// output of a block that reaches past either end, takes the plain one-at-a-time road.
// Fills output up to n outputs; returns false when cancelled.
template <typename Sample, typename KernelFor>
bool resampleRepeating (const Sample* in, std::int64_t length, double r, std::size_t repeat, std::size_t n, std::vector<double>& output,
                        const KernelFor& kernelFor, const std::atomic<bool>* cancel)
{
    const std::size_t span = repeat * static_cast<std::size_t> (kLaneWidth);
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
    std::size_t nextCheck = 0; // the next multiple of the cancel interval
    for (std::size_t start = 0; start < n; start += span)
    {
        const std::size_t end = std::min (n, start + span);
        if (nextCheck < end)
        {
            if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
                return false;
            while (nextCheck < end)
                nextCheck += kCancelInterval;
        }
        output.resize (end);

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

        // Positions whose four lanes agree wait in a batch until four of one tap range are ready.
        constexpr int kBatch = 4;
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
            for (int g = 0; g < batched; ++g)
            {
                fourLaneSums<1> (batchKernel.data() + g, lanes.data(), batchD.data() + g, y.data() + g * kLaneWidth);
            }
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
                fourLaneSums<kBatch> (batchKernel.data(), lanes.data(), batchD.data(), y.data());
                write (kBatch);
                batched = 0;
            }
        }
        flushBatch();
    }
    return true;
}

template <typename Sample>
std::vector<double> resample (const Sample* in, std::size_t inputSize, double sourceRate, const std::atomic<bool>* cancel)
{
    const double r = sourceRate / kTargetRate;
    if (! (r > 0.0) || ! std::isfinite (r))
        return {};
    const auto inputLength = static_cast<double> (inputSize);
    const auto outputLength = static_cast<std::size_t> (std::floor (inputLength / r));
    if (outputLength == 0)
        return {};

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

    // The output grows one cancel interval at a time inside its reserved room, so that its memory
    // is first touched as it is computed and a cancel is seen before a fill of the whole length.
    std::vector<double> output;
    output.reserve (outputLength);
    const auto length = static_cast<std::int64_t> (inputSize);
    if (r == std::floor (r) && r <= kLargestIntegerRatio)
    {
        if (! resampleIntegerRatio (kernelFor (0.0), in, length, static_cast<int> (r), outputLength, output, cancel))
            return {};
        return output;
    }
    if (const auto repeat = repeatLength (sourceRate); repeat > 0)
    {
        if (! resampleRepeating (in, length, r, repeat, outputLength, output, kernelFor, cancel))
            return {};
        return output;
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

    for (std::size_t i = 0; i < outputLength; ++i)
    {
        if (i % kCancelInterval == 0)
        {
            flush();
            if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
                return {};
            const std::size_t end = std::min (outputLength, i + kCancelInterval);
            output.resize (end);
            // The inputs this interval's outputs can reach, as doubles in one stretch.
            base = std::max<std::int64_t> (0, static_cast<std::int64_t> (std::floor (static_cast<double> (i) * r)) - kCentreTap);
            const std::int64_t top = std::min<std::int64_t> (length, static_cast<std::int64_t> (std::floor (static_cast<double> (end - 1) * r)) + kCentreTap + 1);
            stretch.assign (in + base, in + std::max (base, top));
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
            interiorBlock<kBlock> (block.data(), stretch.data(), base, output.data());
            pending = 0;
        }
    }
    flush();
    return output;
}
} // namespace

std::vector<float> mixToMono (const std::vector<std::vector<double>>& channels)
{
    if (channels.empty())
        return {};
    std::size_t longest = 0;
    for (const auto& c : channels)
        longest = std::max (longest, c.size());
    std::vector<float> mono (longest, 0.0f);
    const auto count = static_cast<double> (channels.size());
    for (const auto& c : channels)
        for (std::size_t k = 0; k < c.size(); ++k)
            mono[k] = static_cast<float> (c[k] / count + static_cast<double> (mono[k]));
    return mono;
}

std::vector<double> resampleSinc (const std::vector<double>& input, double sourceRate, const std::atomic<bool>* cancel)
{
    return resample (input.data(), input.size(), sourceRate, cancel);
}

std::vector<double> resampleSinc (const std::vector<float>& input, double sourceRate, const std::atomic<bool>* cancel)
{
    return resample (input.data(), input.size(), sourceRate, cancel);
}
} // namespace decoder
