#include "pipeline/KesRateConverter.h"

#include "pipeline/KesWorkPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
constexpr int kBlockFrames = 8192;
constexpr juce::int64 kStretch = 65536; // outputs of a whole buffer summed as one piece of work
constexpr int kGainProbe = 2048; // output samples of the unity-gain probe
constexpr int kGainProbeExtra = 400;
constexpr double kLatencyInputFrames = 100.0; // half the interpolator's points, in input frames
constexpr double kGainLow = 0.5; // a probe outside these bounds is not trusted
constexpr double kGainHigh = 1.5;

using Interpolator = juce::Interpolators::WindowedSinc; // 200 points

// The interpolator's sum, reproduced: output n adds, in this order, the 200 inputs it holds
// (oldest first) and then the oldest again, each times the weight its fractional offset gives.
// A weight is table[index] + frac * (table[index + 1] - table[index]), with one frac and an
// index falling by 100 a term up to the term where the sinc position turns non-negative, and
// another frac and an index rising by 100 from there. So an output's weights are base + frac x
// step, with base and step fixed by a few integers (its cell) that a ratio meets few of.
constexpr int kMemory = 200; // inputs the interpolator holds
constexpr int kCrossings = 100;
constexpr int kTableSteps = 100; // table entries per unit of sinc position
constexpr int kGroup = 16; // outputs summed side by side with the widest vectors
constexpr int kLoadRoom = 3 * kGroup; // inputs past the newest one that the widest loads may touch
constexpr int kFirstOutside = 1; // the oldest input's term lies outside the crossings (offset rounds to 1)
constexpr int kLastOutside = 2; // the newest input's term does (1 - offset rounds to 1)
constexpr int kZeroAtTurn = 4; // the sinc position is exactly 0 where it turns: that term's weight is 1
constexpr std::size_t kMostCells = 4096; // cells kept (6.6 MB)
constexpr std::size_t kMostGroups = 1024; // cells of kGroup outputs side by side (26 MB at most)

// The interpolator's weight table, reached through an explicit instantiation: the one place
// where the language lets a template argument name a private member.
using SincTable = const float[10001];
const float* sincTable();
template <SincTable& table>
struct SincTableAccess
{
    friend const float* sincTable() { return table; }
};
template struct SincTableAccess<juce::Interpolators::WindowedSincTraits::lookupTable>;

// What one output's weights depend on, found with the interpolator's own steps.
struct Cell
{
    int firstIndex = 0; // table index of the oldest input's term
    int turn = 0; // the term where the sinc position turns non-negative (99 or 100)
    int turnIndex = 0; // table index there
    int flags = 0;
    bool operator== (const Cell&) const = default;
};

struct Fractions
{
    float before = 0.0f; // frac of the terms before the turn
    float after = 0.0f; // from the turn on
};

// The interpolator's first step and its turn, in its own float operations: the sinc position
// of term i is (1 - offset) + i, below 0 up to the term -1 or 0 and at least 0 from there.
Cell cellOf (float offset, Fractions& fractions)
{
    Cell cell;
    const auto crossings = static_cast<float> (kCrossings);
    const auto steps = static_cast<float> (kTableSteps);
    const auto positionOf = [offset] (int i)
    { return (1.0f - offset) + static_cast<float> (i); };
    const auto outside = [crossings] (float sincPosition)
    { return ! (sincPosition == 0.0f) && ! (sincPosition < crossings && sincPosition > -crossings); };

    const float first = positionOf (-kCrossings);
    const float firstIndex = (first >= 0.f ? first : -first) * steps;
    const auto firstFloored = static_cast<float> (static_cast<int> (firstIndex)); // the floor: the index is not negative
    cell.firstIndex = static_cast<int> (firstFloored);
    fractions.before = firstIndex - firstFloored;

    const int turn = positionOf (-1) >= 0 ? -1 : 0;
    const float atTurn = positionOf (turn);
    const float turnIndex = (atTurn >= 0.f ? atTurn : -atTurn) * steps;
    const auto turnFloored = static_cast<float> (static_cast<int> (turnIndex));
    cell.turnIndex = static_cast<int> (turnFloored);
    fractions.after = turnIndex - turnFloored;
    cell.turn = turn + kCrossings;

    if (atTurn == 0.0f)
        cell.flags |= kZeroAtTurn;
    if (outside (first))
        cell.flags |= kFirstOutside;
    if (outside (positionOf (kCrossings - 1)))
        cell.flags |= kLastOutside;
    return cell;
}

struct CellHash
{
    std::size_t operator() (const Cell& c) const noexcept
    {
        return static_cast<std::size_t> (c.firstIndex) * 1000003u ^ static_cast<std::size_t> (c.turnIndex) * 7919u ^ static_cast<std::size_t> (c.turn * 8 + c.flags);
    }
};

// Per cell, the bases and steps of its 200 weights (a term outside the crossings has both 0, the
// term at an exact 0 has base 1 and step 0); and per kGroup cells side by side, the same term by
// term, for the widest vectors.
class Cells
{
public:
    int idOf (const Cell& cell)
    {
        // Every output looks its cell up: first among the last cells met at its first index
        // (which nearly fixes the rest), then in a flat table at most half full.
        auto& last = lastAt[static_cast<std::size_t> (cell.firstIndex) % kLastAt];
        if (last.id >= 0 && last.cell == cell)
            return last.id;
        const auto slot = slotOf (cell);
        last = { cell, slots[slot] >= 0 ? slots[slot] : add (cell, slot) };
        return last.id;
    }
    void startBlock()
    {
        if (keys.size() > kMostCells || groupKeys.size() >= kMostGroups)
        {
            slots.assign (kFirstCellSlots, -1);
            lastAt.fill ({});
            keys.clear();
            bases.clear();
            steps.clear();
            flags.clear();
            groupSlots.assign (kGroupSlots, -1);
            groupKeys.clear();
            groups.clear();
        }
    }

private:
    // A new cell into slot; the table doubles when it would be more than half full.
    [[gnu::noinline]] int add (const Cell& cell, std::size_t slot)
    {
        if (2 * (keys.size() + 1) > slots.size())
        {
            slots.assign (2 * slots.size(), -1);
            for (std::size_t id = 0; id < keys.size(); ++id)
                slots[slotOf (keys[id])] = static_cast<int> (id);
            slot = slotOf (cell);
        }
        const auto id = static_cast<int> (flags.size());
        bases.resize (bases.size() + kMemory);
        steps.resize (steps.size() + kMemory);
        float* base = bases.data() + static_cast<std::size_t> (id) * kMemory;
        float* step = steps.data() + static_cast<std::size_t> (id) * kMemory;
        const float* table = sincTable();
        for (int t = 0; t < kMemory; ++t)
        {
            const int index = t < cell.turn ? cell.firstIndex - kTableSteps * t : cell.turnIndex + kTableSteps * (t - cell.turn);
            const bool outside = (t == 0 && (cell.flags & kFirstOutside) != 0) || (t == kMemory - 1 && (cell.flags & kLastOutside) != 0);
            if (t == cell.turn && (cell.flags & kZeroAtTurn) != 0)
            {
                base[t] = 1.0f;
                step[t] = 0.0f;
            }
            else if (outside)
            {
                base[t] = 0.0f;
                step[t] = 0.0f;
            }
            else
            {
                base[t] = table[index];
                step[t] = table[index + 1] - table[index];
            }
        }
        flags.push_back (cell.flags);
        keys.push_back (cell);
        slots[slot] = id;
        return id;
    }

public:
    [[nodiscard]] const float* baseOf (int id) const { return bases.data() + static_cast<std::size_t> (id) * kMemory; }
    [[nodiscard]] const float* stepOf (int id) const { return steps.data() + static_cast<std::size_t> (id) * kMemory; }
    [[nodiscard]] int flagsOf (int id) const { return flags[static_cast<std::size_t> (id)]; }

    // The number of the pattern of kGroup cells side by side, whose bases then steps lie term by
    // term (2 x kMemory x kGroup) at groupData (number); -1 past the limit.
    int groupFor (const int* ids)
    {
        // Open addressing in a flat table at most half full: every kGroup outputs look theirs up.
        std::uint64_t hash = 0;
        for (int lane = 0; lane < kGroup; ++lane)
            hash = (hash + static_cast<std::uint32_t> (ids[lane])) * 0x9E3779B97F4A7C15u;
        constexpr auto kMask = kGroupSlots - 1;
        auto slot = static_cast<std::size_t> (hash >> 40) & kMask;
        for (; groupSlots[slot] >= 0; slot = (slot + 1) & kMask)
        {
            const int number = groupSlots[slot];
            if (std::equal (ids, ids + kGroup, groupKeys[static_cast<std::size_t> (number)].begin()))
                return number;
        }
        if (groupKeys.size() >= kMostGroups)
            return -1;
        const auto number = static_cast<int> (groupKeys.size());
        Group key{};
        std::copy (ids, ids + kGroup, key.begin());
        groupKeys.push_back (key);
        groupSlots[slot] = number;
        const auto at = groups.size();
        constexpr auto kHalf = static_cast<std::size_t> (kMemory * kGroup);
        groups.resize (at + 2 * kHalf);
        float* g = groups.data() + at;
        for (int lane = 0; lane < kGroup; ++lane)
        {
            const float* base = baseOf (ids[lane]);
            const float* step = stepOf (ids[lane]);
            for (int t = 0; t < kMemory; ++t)
            {
                g[t * kGroup + lane] = base[t];
                g[kHalf + static_cast<std::size_t> (t * kGroup + lane)] = step[t];
            }
        }
        return number;
    }
    [[nodiscard]] const float* groupData (int number) const { return groups.data() + static_cast<std::size_t> (number) * 2 * kMemory * kGroup; }
    [[nodiscard]] int groupCount() const { return static_cast<int> (groupKeys.size()); }

private:
    using Group = std::array<int, kGroup>;
    static constexpr std::size_t kGroupSlots = 4 * kMostGroups; // a power of two
    // The slot that holds the cell, or the empty one where it goes.
    [[nodiscard]] std::size_t slotOf (const Cell& cell) const
    {
        const auto mask = slots.size() - 1;
        auto slot = static_cast<std::size_t> ((static_cast<std::uint64_t> (CellHash{}(cell)) * 0x9E3779B97F4A7C15u) >> 40) & mask;
        while (slots[slot] >= 0 && ! (keys[static_cast<std::size_t> (slots[slot])] == cell))
            slot = (slot + 1) & mask;
        return slot;
    }
    static constexpr std::size_t kFirstCellSlots = 1024; // a power of two
    std::vector<int> slots = std::vector<int> (kFirstCellSlots, -1);
    struct Met
    {
        Cell cell;
        int id = -1;
    };
    static constexpr std::size_t kLastAt = 256; // more than the first indices a ratio meets (about 100)
    std::array<Met, kLastAt> lastAt{};
    std::vector<Cell> keys;
    std::vector<float> bases, steps;
    std::vector<int> flags;
    std::vector<int> groupSlots = std::vector<int> (kGroupSlots, -1);
    std::vector<Group> groupKeys;
    std::vector<float> groups;
};

// The outputs of one channel from one block. Output k's oldest input is inputs[first[k]]; its
// weights are its cell's bases plus its fractions times the steps. Terms outside the crossings
// add a weight of 0 times their input where the interpolator leaves them out: the same sum
// whenever that input is finite (the sum is never -0); otherwise the output is summed again
// without them.
struct BlockSums
{
    Cells* cells = nullptr;
    const float* inputs = nullptr;
    const int* first = nullptr;
    const int* cell = nullptr;
    const Fractions* fractions = nullptr;
    float gain = 1.0f;
    float* out = nullptr;

    [[nodiscard]] float weight (int k, int t) const
    {
        const int id = cell[k];
        const float frac = t < turnOf (k) ? fractions[k].before : fractions[k].after;
        return cells->baseOf (id)[t] + (frac * cells->stepOf (id)[t]);
    }
    [[nodiscard]] int turnOf (int k) const { return turns[k]; }
    const int* turns = nullptr;

    [[nodiscard]] float sumOf (int k, int from, int to) const
    {
        const float* x = inputs + first[k];
        float acc = 0.0f;
        for (int t = from; t < to; ++t)
            acc += x[t] * weight (k, t);
        return acc;
    }
    [[nodiscard]] float finish (int k, float acc) const
    {
        const float* x = inputs + first[k];
        const int flags = cells->flagsOf (cell[k]);
        const bool firstOut = (flags & kFirstOutside) != 0 && ! std::isfinite (x[0]);
        const bool lastOut = (flags & kLastOutside) != 0 && ! std::isfinite (x[kMemory - 1]);
        if (firstOut || lastOut)
            acc = sumOf (k, (flags & kFirstOutside) != 0 ? 1 : 0, (flags & kLastOutside) != 0 ? kMemory - 1 : kMemory);
        return acc * gain;
    }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KES_RATE_VECTORS 1
// One term of sixteen sums: inputs x[spread] (within 32 of x), weights base + frac x step.
__attribute__ ((target ("avx512f"), always_inline)) inline __m512 addTerm (__m512 acc, const float* x, __m512i spread, const float* base, const float* step, __m512 frac)
{
    const __m512 xs = _mm512_permutex2var_ps (_mm512_loadu_ps (x), spread, _mm512_loadu_ps (x + kGroup));
    const __m512 w = _mm512_add_ps (_mm512_loadu_ps (base), _mm512_mul_ps (frac, _mm512_loadu_ps (step)));
    return _mm512_add_ps (acc, _mm512_mul_ps (xs, w));
}

// The same where the inputs lie within 48 of x: lanes further than 32 take theirs from the
// third sixteen alone.
__attribute__ ((target ("avx512f"), always_inline)) inline __m512 addTermWide (__m512 acc, const float* x, __m512i spread, __mmask16 far, __m512i farSpread,
                                                                               const float* base, const float* step, __m512 frac)
{
    const __m512 middle = _mm512_loadu_ps (x + kGroup);
    const __m512 nearer = _mm512_permutex2var_ps (_mm512_loadu_ps (x), spread, middle);
    const __m512 xs = _mm512_mask_permutexvar_ps (nearer, far, farSpread, _mm512_loadu_ps (x + 2 * kGroup));
    const __m512 w = _mm512_add_ps (_mm512_loadu_ps (base), _mm512_mul_ps (frac, _mm512_loadu_ps (step)));
    return _mm512_add_ps (acc, _mm512_mul_ps (xs, w));
}

// Sixteen outputs side by side, each lane its own sum in term order: where their inputs lie
// within 32 of each other and their cells' weights are laid side by side, two loads and a
// permutation give the inputs of one term, and the weights come from plain loads.
__attribute__ ((target ("avx512f"))) void sumGroupAvx512 (const BlockSums& b, int k, const float* group)
{
    constexpr int kLanes = kGroup;
    constexpr int kWindow = 2 * kLanes;
    constexpr int kWideWindow = 3 * kLanes;
    constexpr auto kHalf = static_cast<std::size_t> (kMemory * kGroup);
    const int base = b.first[k];
    const int reach = b.first[k + kLanes - 1] - base;
    const bool near = reach < kWindow;
    const bool wide = reach < kWideWindow;
    alignas (64) float before[kLanes];
    alignas (64) float after[kLanes];
    int earliestTurn = kMemory;
    int latestTurn = 0;
    for (int g = 0; g < kLanes; ++g)
    {
        before[g] = b.fractions[k + g].before;
        after[g] = b.fractions[k + g].after;
        earliestTurn = std::min (earliestTurn, b.turns[k + g]);
        latestTurn = std::max (latestTurn, b.turns[k + g]);
    }
    const __m512 fBefore = _mm512_load_ps (before);
    const __m512 fAfter = _mm512_load_ps (after);
    const __m512i turns = _mm512_loadu_si512 (b.turns + k);
    const float* steps = group + kHalf;
    __m512 acc = _mm512_setzero_ps();
    if (near)
    {
        const __m512i spread = _mm512_sub_epi32 (_mm512_loadu_si512 (b.first + k), _mm512_set1_epi32 (base));
        const float* x = b.inputs + base;
        int t = 0;
        for (; t < earliestTurn; ++t)
            acc = addTerm (acc, x + t, spread, group + t * kLanes, steps + t * kLanes, fBefore);
        for (; t <= latestTurn && t < kMemory; ++t)
            acc = addTerm (acc, x + t, spread, group + t * kLanes, steps + t * kLanes,
                           _mm512_mask_blend_ps (_mm512_cmpgt_epi32_mask (turns, _mm512_set1_epi32 (t)), fAfter, fBefore));
        for (; t < kMemory; ++t)
            acc = addTerm (acc, x + t, spread, group + t * kLanes, steps + t * kLanes, fAfter);
    }
    else if (wide)
    {
        const __m512i firsts = _mm512_sub_epi32 (_mm512_loadu_si512 (b.first + k), _mm512_set1_epi32 (base));
        const __mmask16 far = _mm512_cmpge_epi32_mask (firsts, _mm512_set1_epi32 (kWindow));
        const __m512i farSpread = _mm512_sub_epi32 (firsts, _mm512_set1_epi32 (kWindow));
        const float* x = b.inputs + base;
        for (int t = 0; t < kMemory; ++t)
        {
            const __m512 frac = _mm512_mask_blend_ps (_mm512_cmpgt_epi32_mask (turns, _mm512_set1_epi32 (t)), fAfter, fBefore);
            acc = addTermWide (acc, x + t, firsts, far, farSpread, group + t * kLanes, steps + t * kLanes, frac);
        }
    }
    else
    {
        // Inputs further apart (a ratio above 3) are gathered.
        __m512i at = _mm512_loadu_si512 (b.first + k);
        const __m512i one = _mm512_set1_epi32 (1);
        for (int t = 0; t < kMemory; ++t)
        {
            const __m512 frac = _mm512_mask_blend_ps (_mm512_cmpgt_epi32_mask (turns, _mm512_set1_epi32 (t)), fAfter, fBefore);
            const __m512 xs = _mm512_mask_i32gather_ps (_mm512_setzero_ps(), static_cast<__mmask16> (0xffff), at, b.inputs, 4);
            const __m512 w = _mm512_add_ps (_mm512_loadu_ps (group + t * kLanes), _mm512_mul_ps (frac, _mm512_loadu_ps (steps + t * kLanes)));
            acc = _mm512_add_ps (acc, _mm512_mul_ps (xs, w));
            at = _mm512_add_epi32 (at, one);
        }
    }
    alignas (64) float sums[kLanes];
    _mm512_store_ps (sums, acc);
    for (int g = 0; g < kLanes; ++g)
        b.out[k + g] = b.finish (k + g, sums[g]);
}

// The fractions before and after the turn of the sixteen outputs from k on.
__attribute__ ((target ("avx512f"), always_inline)) inline void loadFractions (const BlockSums& b, int k, __m512& before, __m512& after)
{
    alignas (64) float earlier[kGroup];
    alignas (64) float later[kGroup];
    for (int lane = 0; lane < kGroup; ++lane)
    {
        earlier[lane] = b.fractions[k + lane].before;
        later[lane] = b.fractions[k + lane].after;
    }
    before = _mm512_load_ps (earlier);
    after = _mm512_load_ps (later);
}

// The earliest and latest turn among the sixteen outputs from k on.
inline std::pair<int, int> turnsOf (const BlockSums& b, int k)
{
    int earliest = kMemory;
    int latest = 0;
    for (int lane = 0; lane < kGroup; ++lane)
    {
        earliest = std::min (earliest, b.turns[k + lane]);
        latest = std::max (latest, b.turns[k + lane]);
    }
    return { earliest, latest };
}

// n groups' sums on m channels, finished into their outputs.
template <int n, int m>
__attribute__ ((target ("avx512f"), always_inline)) inline void finishGroups (const BlockSums* channel, const int* ks, const __m512 (&acc)[n][m])
{
#pragma GCC unroll 8
    for (int g = 0; g < n; ++g)
#pragma GCC unroll 8
        for (int c = 0; c < m; ++c)
        {
            alignas (64) float sums[kGroup];
            _mm512_store_ps (sums, acc[g][c]);
            for (int lane = 0; lane < kGroup; ++lane)
                channel[c].out[ks[g] + lane] = channel[c].finish (ks[g] + lane, sums[lane]);
        }
}

// Term t's weights of n groups of one pattern: base + frac x step, with the fractions after the
// turn in the lanes of afterTurn.
template <int n>
__attribute__ ((target ("avx512f"), always_inline)) inline void weightsAt (__m512 (&w)[n], int t, const __m512 (&fBefore)[n], const __m512 (&fAfter)[n],
                                                                           const float* group, const float* steps, __mmask16 afterTurn)
{
    const __m512 base = _mm512_loadu_ps (group + t * kGroup);
    const __m512 step = _mm512_loadu_ps (steps + t * kGroup);
#pragma GCC unroll 8
    for (int g = 0; g < n; ++g)
        w[g] = _mm512_add_ps (base, _mm512_mul_ps (_mm512_mask_blend_ps (afterTurn, fBefore[g], fAfter[g]), step));
}

// Term t of n groups' sums on m channels: the fractions after the turn in the lanes of
// afterTurn. A group's weights serve every channel.
template <int n, int m, bool wide>
__attribute__ ((target ("avx512f"), always_inline)) inline void addTerms (__m512 (&acc)[n][m], const float* const (&x)[n][m], int t,
                                                                          const __m512i (&spread)[n], const __mmask16 (&far)[n],
                                                                          const __m512i (&farSpread)[n], const __m512 (&fBefore)[n],
                                                                          const __m512 (&fAfter)[n], const float* group, const float* steps,
                                                                          __mmask16 afterTurn)
{
    constexpr int kLanes = kGroup;
    __m512 w[n];
    weightsAt<n> (w, t, fBefore, fAfter, group, steps, afterTurn);
#pragma GCC unroll 8
    for (int g = 0; g < n; ++g)
    {
#pragma GCC unroll 8
        for (int c = 0; c < m; ++c)
        {
            const float* at = x[g][c] + t;
            __m512 xs;
            if constexpr (wide)
            {
                const __m512 middle = _mm512_loadu_ps (at + kLanes);
                const __m512 nearer = _mm512_permutex2var_ps (_mm512_loadu_ps (at), spread[g], middle);
                xs = _mm512_mask_permutexvar_ps (nearer, far[g], farSpread[g], _mm512_loadu_ps (at + 2 * kLanes));
            }
            else
                xs = _mm512_permutex2var_ps (_mm512_loadu_ps (at), spread[g], _mm512_loadu_ps (at + kLanes));
            acc[g][c] = _mm512_add_ps (acc[g][c], _mm512_mul_ps (xs, w[g]));
        }
    }
}

// n groups of sixteen outputs that share one weight pattern, on m channels, summed side by
// side: each term's bases and steps are read once for all of them, each group's weights are
// made once for every channel, and the n x m sums (each its own, in term order) do not wait on
// each other's additions. Every group's inputs lie within 32 of its first one (within 48 when
// wide); the pattern fixes the turns, so they are the same in every group.
template <int n, int m, bool wide>
__attribute__ ((target ("avx512f"))) void sumGroupsAvx512 (const BlockSums* channel, const int* ks, const float* group)
{
    constexpr int kLanes = kGroup;
    constexpr int kWindow = 2 * kLanes;
    constexpr auto kHalf = static_cast<std::size_t> (kMemory * kGroup);
    const BlockSums& b = channel[0]; // the outputs' positions and weights, the same on every channel
    const float* steps = group + kHalf;
    __m512 fBefore[n];
    __m512 fAfter[n];
    __m512 acc[n][m];
    __m512i spread[n];
    __m512i farSpread[n];
    __mmask16 far[n];
    const float* x[n][m];
#pragma GCC unroll 8
    for (int g = 0; g < n; ++g)
    {
        const int k = ks[g];
        loadFractions (b, k, fBefore[g], fAfter[g]);
        spread[g] = _mm512_sub_epi32 (_mm512_loadu_si512 (b.first + k), _mm512_set1_epi32 (b.first[k]));
        far[g] = _mm512_cmpge_epi32_mask (spread[g], _mm512_set1_epi32 (kWindow));
        farSpread[g] = _mm512_sub_epi32 (spread[g], _mm512_set1_epi32 (kWindow));
#pragma GCC unroll 8
        for (int c = 0; c < m; ++c)
        {
            acc[g][c] = _mm512_setzero_ps();
            x[g][c] = channel[c].inputs + b.first[k];
        }
    }
    const auto [earliestTurn, latestTurn] = turnsOf (b, ks[0]);
    const __m512i turns = _mm512_loadu_si512 (b.turns + ks[0]);
    int t = 0;
    for (; t < earliestTurn; ++t)
        addTerms<n, m, wide> (acc, x, t, spread, far, farSpread, fBefore, fAfter, group, steps, 0);
    for (; t <= latestTurn && t < kMemory; ++t)
        addTerms<n, m, wide> (acc, x, t, spread, far, farSpread, fBefore, fAfter, group, steps,
                              static_cast<__mmask16> (~_mm512_cmpgt_epi32_mask (turns, _mm512_set1_epi32 (t))));
    for (; t < kMemory; ++t)
        addTerms<n, m, wide> (acc, x, t, spread, far, farSpread, fBefore, fAfter, group, steps, static_cast<__mmask16> (0xffff));
    finishGroups<n, m> (channel, ks, acc);
}

// One term's inputs of a group of sixteen outputs whose lane l takes input at + l + d, d being its
// number in lanes (below loads): a plain load for each d, blended in by the lanes' masks, with no
// permutation.
template <int loads>
__attribute__ ((target ("avx512f"), always_inline)) inline __m512 spreadInputs (const float* x, const __mmask16 (&lanes)[loads])
{
    __m512 v = _mm512_loadu_ps (x);
#pragma GCC unroll 4
    for (int d = 1; d < loads; ++d)
        v = _mm512_mask_blend_ps (lanes[d], v, _mm512_loadu_ps (x + d));
    return v;
}

// Term t of n groups' sums on m channels, their inputs as spreadInputs takes them.
template <int n, int m, int loads>
__attribute__ ((target ("avx512f"), always_inline)) inline void addSpreadTerms (__m512 (&acc)[n][m], const BlockSums* channel, const int (&at)[n], int t,
                                                                                const __mmask16 (&lanes)[n][loads], const __m512 (&fBefore)[n],
                                                                                const __m512 (&fAfter)[n], const float* group, const float* steps,
                                                                                __mmask16 afterTurn)
{
    __m512 w[n];
    weightsAt<n> (w, t, fBefore, fAfter, group, steps, afterTurn);
#pragma GCC unroll 8
    for (int g = 0; g < n; ++g)
#pragma GCC unroll 8
        for (int c = 0; c < m; ++c)
            acc[g][c] = _mm512_add_ps (acc[g][c], _mm512_mul_ps (spreadInputs<loads> (channel[c].inputs + at[g] + t, lanes[g]), w[g]));
}

// As sumGroupsAvx512, for groups whose lane l's inputs lie l to l + loads - 1 after the first
// lane's: each term's inputs come from plain loads and blends.
template <int n, int m, int loads>
__attribute__ ((target ("avx512f"))) void sumSpreadGroupsAvx512 (const BlockSums* channel, const int* ks, const float* group)
{
    constexpr auto kHalf = static_cast<std::size_t> (kMemory * kGroup);
    const BlockSums& b = channel[0];
    const float* steps = group + kHalf;
    const __m512i lanesIn = _mm512_set_epi32 (15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    __m512 fBefore[n];
    __m512 fAfter[n];
    __m512 acc[n][m];
    __mmask16 lanes[n][loads];
    int at[n];
#pragma GCC unroll 8
    for (int g = 0; g < n; ++g)
    {
        const int k = ks[g];
        loadFractions (b, k, fBefore[g], fAfter[g]);
        at[g] = b.first[k];
        const __m512i d = _mm512_sub_epi32 (_mm512_sub_epi32 (_mm512_loadu_si512 (b.first + k), _mm512_set1_epi32 (b.first[k])), lanesIn);
#pragma GCC unroll 4
        for (int j = 0; j < loads; ++j)
            lanes[g][j] = _mm512_cmpeq_epi32_mask (d, _mm512_set1_epi32 (j));
#pragma GCC unroll 8
        for (int c = 0; c < m; ++c)
            acc[g][c] = _mm512_setzero_ps();
    }
    const auto [earliestTurn, latestTurn] = turnsOf (b, ks[0]);
    const __m512i turns = _mm512_loadu_si512 (b.turns + ks[0]);
    int t = 0;
    for (; t < earliestTurn; ++t)
        addSpreadTerms<n, m, loads> (acc, channel, at, t, lanes, fBefore, fAfter, group, steps, 0);
    for (; t <= latestTurn && t < kMemory; ++t)
        addSpreadTerms<n, m, loads> (acc, channel, at, t, lanes, fBefore, fAfter, group, steps,
                                     static_cast<__mmask16> (~_mm512_cmpgt_epi32_mask (turns, _mm512_set1_epi32 (t))));
    for (; t < kMemory; ++t)
        addSpreadTerms<n, m, loads> (acc, channel, at, t, lanes, fBefore, fAfter, group, steps, static_cast<__mmask16> (0xffff));
    finishGroups<n, m> (channel, ks, acc);
}

// The loads sumSpreadGroupsAvx512 needs for the n groups at ks (0 when they do not fit it).
template <int n>
int spreadLoads (const BlockSums& b, const int* ks)
{
    constexpr int kMostLoads = 4;
    int lowest = 0;
    int highest = 0;
    for (int g = 0; g < n; ++g)
        for (int lane = 0; lane < kGroup; ++lane)
        {
            const int d = b.first[ks[g] + lane] - b.first[ks[g]] - lane;
            lowest = std::min (lowest, d);
            highest = std::max (highest, d);
        }
    return lowest < 0 || highest >= kMostLoads ? 0 : highest + 1;
}

template <int n, int m>
__attribute__ ((target ("avx512f"))) bool sumSpreadGroups (const BlockSums* channel, const int* ks, const float* group)
{
    switch (spreadLoads<n> (channel[0], ks))
    {
        case 1:
            sumSpreadGroupsAvx512<n, m, 1> (channel, ks, group);
            return true;
        case 2:
            sumSpreadGroupsAvx512<n, m, 2> (channel, ks, group);
            return true;
        case 3:
            sumSpreadGroupsAvx512<n, m, 3> (channel, ks, group);
            return true;
        case 4:
            sumSpreadGroupsAvx512<n, m, 4> (channel, ks, group);
            return true;
        default:
            return false;
    }
}

// The groups firsts[0..count) of one weight pattern on m channels, as many side by side as their
// inputs allow; the rest one at a time.
template <int n, int m>
__attribute__ ((target ("avx512f"))) void sumPatternAvx512 (const BlockSums* channel, const int* firsts, int count, const float* group)
{
    const BlockSums& b = channel[0];
    const auto reach = [&b] (int k)
    { return b.first[k + kGroup - 1] - b.first[k]; };
    int i = 0;
    for (; i + n <= count; i += n)
    {
        if (sumSpreadGroups<n, m> (channel, firsts + i, group))
            continue;
        int widest = 0;
        for (int g = 0; g < n; ++g)
            widest = std::max (widest, reach (firsts[i + g]));
        if (widest < 2 * kGroup)
            sumGroupsAvx512<n, m, false> (channel, firsts + i, group);
        else if (widest < 3 * kGroup)
            sumGroupsAvx512<n, m, true> (channel, firsts + i, group);
        else
            break;
    }
    for (; i < count; ++i)
        for (int c = 0; c < m; ++c)
            sumGroupAvx512 (channel[c], firsts[i], group);
}
#else
#define KES_RATE_VECTORS 0
#endif

// Outputs from..count-1 one at a time, eight side by side so that their sums run at once.
void sumBlockSideBySide (const BlockSums& b, int from, int count)
{
    constexpr int kSide = 8;
    int k = from;
    for (; k + kSide <= count; k += kSide)
    {
        float acc[kSide] = {};
        for (int t = 0; t < kMemory; ++t)
            for (int g = 0; g < kSide; ++g)
                acc[g] += b.inputs[b.first[k + g] + t] * b.weight (k + g, t);
        for (int g = 0; g < kSide; ++g)
            b.out[k + g] = b.finish (k + g, acc[g]);
    }
    for (; k < count; ++k)
        b.out[k] = b.finish (k, b.sumOf (k, 0, kMemory));
}

#if KES_RATE_VECTORS
bool hasWidestVectors()
{
    static const bool wide = __builtin_cpu_supports ("avx512f");
    return wide;
}
#endif

// The groups of sixteen outputs of a block in the order of their weights' pattern, so that each
// pattern's table is read while it is at hand (every output is its own sum, so the order is
// free), and those past the limit of patterns kept. The same for every channel of the block.
struct GroupOrder
{
    std::vector<int> firsts; // the first outputs of the kept groups, pattern by pattern
    std::vector<std::pair<int, int>> runs; // each pattern's number and how many of firsts are its
    std::vector<int> unkept;
    std::vector<int> patternOf, counts; // while planning
};

void planGroups (Cells& cells, const int* cellOfOutput, int count, GroupOrder& plan)
{
    plan.firsts.clear();
    plan.runs.clear();
    plan.unkept.clear();
#if KES_RATE_VECTORS
    if (! hasWidestVectors())
        return;
    // Counted out by pattern number, in output order within a pattern.
    auto& patternOf = plan.patternOf;
    patternOf.clear();
    for (int k = 0; k + kGroup <= count; k += kGroup)
    {
        const int number = cells.groupFor (cellOfOutput + k);
        patternOf.push_back (number);
        if (number < 0)
            plan.unkept.push_back (k);
    }
    auto& counts = plan.counts;
    counts.assign (static_cast<std::size_t> (cells.groupCount()) + 1, 0);
    for (const int number : patternOf)
        if (number >= 0)
            ++counts[static_cast<std::size_t> (number) + 1];
    for (std::size_t number = 0; number + 1 < counts.size(); ++number)
        if (counts[number + 1] > 0)
            plan.runs.emplace_back (static_cast<int> (number), counts[number + 1]);
    for (std::size_t number = 1; number < counts.size(); ++number)
        counts[number] += counts[number - 1];
    plan.firsts.resize (static_cast<std::size_t> (counts.back()));
    for (std::size_t g = 0; g < patternOf.size(); ++g)
        if (const int number = patternOf[g]; number >= 0)
            plan.firsts[static_cast<std::size_t> (counts[static_cast<std::size_t> (number)]++)] = static_cast<int> (g) * kGroup;
#else
    (void) cells;
    (void) cellOfOutput;
    (void) count;
#endif
}

// The outputs 0..count-1 of one block on every channel (channel[c] for c < channels; they differ
// only in their inputs and outputs).
void sumBlock (const BlockSums* channel, int channels, int count, const GroupOrder& plan)
{
    int k = 0;
#if KES_RATE_VECTORS
    if (hasWidestVectors())
    {
        for (const int first : plan.unkept)
            for (int c = 0; c < channels; ++c)
                sumBlockSideBySide (channel[c], first, first + kGroup);
        // The kept groups lie in runs of one pattern: two groups on two channels at a time, or
        // four groups on a channel left alone.
        const int* firsts = plan.firsts.data();
        for (const auto& [number, groups] : plan.runs)
        {
            const float* group = channel[0].cells->groupData (number);
            int c = 0;
            for (; c + 2 <= channels; c += 2)
                sumPatternAvx512<2, 2> (channel + c, firsts, groups, group);
            if (c < channels)
                sumPatternAvx512<4, 1> (channel + c, firsts, groups, group);
            firsts += groups;
        }
        k = count - count % kGroup;
    }
#else
    (void) plan;
#endif
    for (int c = 0; c < channels; ++c)
        sumBlockSideBySide (channel[c], k, count);
}

// What one stretch of a whole buffer works in, kept for the next stretch a worker sums: its
// memory is touched once per worker rather than once per stretch, and the cells and patterns
// found (fixed by the table alone) serve the later stretches too.
struct StretchScratch
{
    Cells cells;
    GroupOrder plan;
    std::vector<int> cellOfOutput, turnOfOutput, firsts;
    std::vector<Fractions> fractions;
    std::vector<juce::int64> firstInput;
    std::vector<float> inputs; // every channel's, one after another
    std::vector<BlockSums> sums;
};

class Scratches
{
public:
    std::unique_ptr<StretchScratch> take()
    {
        {
            const std::scoped_lock lock (mutex);
            if (! idle.empty())
            {
                auto scratch = std::move (idle.back());
                idle.pop_back();
                return scratch;
            }
        }
        return std::make_unique<StretchScratch>();
    }
    void give (std::unique_ptr<StretchScratch> scratch)
    {
        const std::scoped_lock lock (mutex);
        idle.push_back (std::move (scratch));
    }

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<StretchScratch>> idle;
};

// A long output's memory is first touched by many workers at once; in pages of 2 MiB rather
// than 4 KiB that costs a few hundred faults instead of tens of thousands. Only a request:
// where it is refused, or on other systems, the pages stay as they are.
void askForLargePages (juce::AudioBuffer<float>& buffer)
{
#if defined(__linux__)
    constexpr std::uintptr_t kLargePage = 2u << 20;
    if (buffer.getNumChannels() < 1)
        return;
    const auto* start = reinterpret_cast<const char*> (buffer.getReadPointer (0));
    const auto* end = reinterpret_cast<const char*> (buffer.getReadPointer (buffer.getNumChannels() - 1) + buffer.getNumSamples());
    const auto first = (reinterpret_cast<std::uintptr_t> (start) + kLargePage - 1) & ~(kLargePage - 1);
    const auto last = reinterpret_cast<std::uintptr_t> (end) & ~(kLargePage - 1);
    if (last > first)
        (void) madvise (reinterpret_cast<void*> (first), last - first, MADV_HUGEPAGE);
#else
    (void) buffer;
#endif
}

// The interpolator does not keep a constant signal at its level; this gain brings it back to 1.
double unityGain (double ratio)
{
    Interpolator probe;
    std::vector<float> ones (static_cast<std::size_t> (std::ceil (kGainProbe * ratio)) + kGainProbeExtra, 1.0f);
    std::vector<float> out (kGainProbe);
    probe.process (ratio, ones.data(), out.data(), kGainProbe);
    const double d = out[kGainProbe / 2];
    return d > kGainLow && d < kGainHigh ? 1.0 / d : 1.0;
}
} // namespace

namespace KesRateConverter
{
juce::int64 convertedLength (juce::int64 inputFrames, double sourceRate, double targetRate)
{
    if (! (sourceRate > 0.0) || ! (targetRate > 0.0) || inputFrames <= 0)
        return 0;
    return static_cast<juce::int64> (std::llround (targetRate * static_cast<double> (inputFrames) / sourceRate));
}

bool convert (int channels, juce::int64 inputFrames, double sourceRate, double targetRate, const ReadBlock& read, const WriteBlock& write,
              const Stop& stop)
{
    if (channels < 1 || ! (sourceRate > 0.0) || ! (targetRate > 0.0))
        return false;
    const double ratio = sourceRate / targetRate;
    const auto outputLength = convertedLength (inputFrames, sourceRate, targetRate);
    if (outputLength <= 0)
        return true;
    const auto latency = static_cast<juce::int64> (std::llround (kLatencyInputFrames / ratio));
    const auto gain = static_cast<float> (unityGain (ratio));

    // The interpolator's position runs on from output to output: inputs taken in so far and the
    // fractional offset of the next output. The outputs before the latency are only counted.
    double position = 1.0;
    juce::int64 taken = 0;
    const auto advance = [&position, &taken, ratio]
    {
        while (position >= 1.0)
        {
            ++taken;
            position -= 1.0;
        }
        const auto offset = static_cast<float> (position);
        position += ratio;
        return offset;
    };
    for (juce::int64 n = 0; n < latency; ++n)
        (void) advance();

    // Each channel's inputs from historyStart on (silence before the signal and after its end).
    std::vector<std::vector<float>> history (static_cast<std::size_t> (channels));
    juce::int64 historyStart = -kMemory;
    juce::int64 historyEnd = 0;
    for (auto& h : history)
        h.assign (static_cast<std::size_t> (kMemory), 0.0f);
    juce::AudioBuffer<float> input (channels, kBlockFrames);
    juce::AudioBuffer<float> output (channels, kBlockFrames);
    std::vector<juce::int64> firstInput (kBlockFrames);
    std::vector<int> cellOfOutput (kBlockFrames);
    std::vector<int> turnOfOutput (kBlockFrames);
    std::vector<Fractions> fractions (kBlockFrames);
    std::vector<int> firsts (kBlockFrames);
    Cells cells;
    GroupOrder plan;
    std::vector<BlockSums> sums (static_cast<std::size_t> (channels));

    juce::int64 written = 0;
    while (written < outputLength)
    {
        if (stop && stop())
            return false;
        const int count = static_cast<int> (std::min<juce::int64> (kBlockFrames, outputLength - written));
        cells.startBlock();
        for (int k = 0; k < count; ++k)
        {
            const auto at = static_cast<std::size_t> (k);
            const auto cell = cellOf (advance(), fractions[at]);
            cellOfOutput[at] = cells.idOf (cell);
            turnOfOutput[at] = cell.turn;
            firstInput[at] = taken - kMemory;
        }

        // The inputs these outputs hold, read in blocks; what no longer counts is dropped.
        while (historyEnd < taken + kLoadRoom)
        {
            input.clear();
            if (historyEnd < inputFrames)
            {
                const int frames = static_cast<int> (std::min<juce::int64> (kBlockFrames, inputFrames - historyEnd));
                if (! read (input, historyEnd, frames))
                    return false;
            }
            for (int c = 0; c < channels; ++c)
            {
                const float* x = input.getReadPointer (c);
                history[static_cast<std::size_t> (c)].insert (history[static_cast<std::size_t> (c)].end(), x, x + kBlockFrames);
            }
            historyEnd += kBlockFrames;
        }
        for (int k = 0; k < count; ++k)
            firsts[static_cast<std::size_t> (k)] = static_cast<int> (firstInput[static_cast<std::size_t> (k)] - historyStart);
        planGroups (cells, cellOfOutput.data(), count, plan);
        for (int c = 0; c < channels; ++c)
            sums[static_cast<std::size_t> (c)] = { &cells, history[static_cast<std::size_t> (c)].data(), firsts.data(), cellOfOutput.data(),
                                                   fractions.data(), gain, output.getWritePointer (c), turnOfOutput.data() };
        sumBlock (sums.data(), channels, count, plan);
        if (! write (output, 0, count))
            return false;
        written += count;

        const auto keepFrom = taken - kMemory;
        if (keepFrom - historyStart >= kBlockFrames)
        {
            const auto drop = static_cast<std::ptrdiff_t> (keepFrom - historyStart);
            for (auto& h : history)
                h.erase (h.begin(), h.begin() + drop);
            historyStart = keepFrom;
        }
    }
    return true;
}

bool convertBuffer (const juce::AudioBuffer<float>& input, double sourceRate, double targetRate, juce::AudioBuffer<float>& output, const Stop& stop)
{
    const int channels = input.getNumChannels();
    const auto length = convertedLength (input.getNumSamples(), sourceRate, targetRate);
    if (channels < 1 || length <= 0 || length > std::numeric_limits<int>::max())
    {
        output.setSize (0, 0);
        return false;
    }
    output.setSize (channels, static_cast<int> (length));
    askForLargePages (output);
    const double ratio = sourceRate / targetRate;
    const auto gain = static_cast<float> (unityGain (ratio));
    const juce::int64 inputFrames = input.getNumSamples();

    // Where the interpolator stands at the start of each stretch of outputs: the positions run on
    // from output to output, so one quick pass finds them, while the stretches whose starts are
    // known are already summed on the work pool, each output as the interpolator gives it. The
    // pass is the pool's first piece, so it is always under way before any stretch waits on it.
    struct Start
    {
        double position = 1.0;
        juce::int64 taken = 0;
    };
    const auto advance = [ratio] (Start& s)
    {
        while (s.position >= 1.0)
        {
            ++s.taken;
            s.position -= 1.0;
        }
        const auto offset = static_cast<float> (s.position);
        s.position += ratio;
        return offset;
    };
    // The same steps with the whole inputs taken at once: taking 1 away from a position below
    // 2^53 is exact, so taking its whole part away gives what taking 1 away as often does, with no
    // branch to guess.
    const auto advanceWhole = [ratio] (Start& s)
    {
        const auto whole = static_cast<juce::int64> (s.position);
        s.taken += whole;
        s.position -= static_cast<double> (whole);
        const auto offset = static_cast<float> (s.position);
        s.position += ratio;
        return offset;
    };
    const auto latency = static_cast<juce::int64> (std::llround (kLatencyInputFrames / ratio));
    const auto stretches = static_cast<std::size_t> ((length + kStretch - 1) / kStretch);
    std::vector<Start> starts (stretches);
    std::atomic<std::size_t> known{ 0 }; // stretches whose start is in starts
    const auto findStarts = [&]
    {
        Start at;
        for (juce::int64 n = 0; n < latency; ++n)
            (void) advance (at);
        for (std::size_t k = 0; k < stretches; ++k)
        {
            starts[k] = at;
            known.store (k + 1);
            known.notify_all();
            const auto count = std::min<juce::int64> (kStretch, length - static_cast<juce::int64> (k) * kStretch);
            for (juce::int64 n = 0; n < count; ++n)
                (void) advance (at);
        }
    };

    Scratches scratches;
    std::atomic<bool> stopped{ false };
    KesWorkPool::forMachine().run (stretches + 1, [&] (std::size_t piece)
                                   {
        if (piece == 0)
        {
            findStarts();
            return;
        }
        const auto k = piece - 1;
        if (stopped.load() || (stop && stop()))
        {
            stopped = true;
            return;
        }
        for (auto seen = known.load(); seen <= k; seen = known.load())
            known.wait (seen);
        const auto first = static_cast<juce::int64> (k) * kStretch;
        const int count = static_cast<int> (std::min<juce::int64> (kStretch, length - first));
        Start s = starts[k];
        auto scratch = scratches.take();
        auto& cells = scratch->cells;
        cells.startBlock();
        const auto n = static_cast<std::size_t> (count);
        auto& cellOfOutput = scratch->cellOfOutput;
        auto& turnOfOutput = scratch->turnOfOutput;
        auto& fractions = scratch->fractions;
        auto& firstInput = scratch->firstInput;
        auto& firsts = scratch->firsts;
        cellOfOutput.resize (n);
        turnOfOutput.resize (n);
        fractions.resize (n);
        firstInput.resize (n);
        firsts.resize (n);
        for (std::size_t i = 0; i < n; ++i)
        {
            const auto cell = cellOf (advanceWhole (s), fractions[i]);
            cellOfOutput[i] = cells.idOf (cell);
            turnOfOutput[i] = cell.turn;
            firstInput[i] = s.taken - kMemory;
        }
        // The inputs these outputs hold, with silence before and after the signal.
        const auto from = firstInput.front();
        const auto to = firstInput.back() + kMemory;
        for (std::size_t i = 0; i < n; ++i)
            firsts[i] = static_cast<int> (firstInput[i] - from);
        auto& inputs = scratch->inputs;
        const auto span = static_cast<std::size_t> (to - from) + kLoadRoom;
        inputs.assign (span * static_cast<std::size_t> (channels), 0.0f);
        auto& sums = scratch->sums;
        sums.resize (static_cast<std::size_t> (channels));
        const auto begin = std::max<juce::int64> (from, 0);
        const auto end = std::min<juce::int64> (to, inputFrames);
        planGroups (cells, cellOfOutput.data(), count, scratch->plan);
        for (int c = 0; c < channels; ++c)
        {
            float* channelInputs = inputs.data() + span * static_cast<std::size_t> (c);
            if (end > begin)
                std::copy (input.getReadPointer (c) + begin, input.getReadPointer (c) + end, channelInputs + (begin - from));
            sums[static_cast<std::size_t> (c)] = { &cells, channelInputs, firsts.data(), cellOfOutput.data(), fractions.data(), gain, output.getWritePointer (c) + first, turnOfOutput.data() };
        }
        sumBlock (sums.data(), channels, count, scratch->plan);
        scratches.give (std::move (scratch)); });
    if (stopped.load())
    {
        output.setSize (0, 0);
        return false;
    }
    return true;
}
} // namespace KesRateConverter
