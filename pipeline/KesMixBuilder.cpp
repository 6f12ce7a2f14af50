#include "pipeline/KesMixBuilder.h"

#include "core/Fills.h"
#include "core/Numbers.h"
#include "core/Rolls.h"
#include "pipeline/KesGestureRender.h"
#include "pipeline/KesWorkPool.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;

/** Copies, sums and bar copies run in blocks of this many samples, testing cancel before each. */
constexpr std::size_t kBlock = 4096;

constexpr double kMixRate = 22050.0;

/** Lanes rendered side by side at most; each needs a scratch buffer as long as the mix. */
constexpr std::size_t kLaneGroup = 4;

/** Bar fades never last longer than this many samples. */
constexpr std::int64_t kMaxFade = 110;

bool cancelled (const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

std::size_t peakCount (std::size_t samples)
{
    return (samples + kMixPeakBlock - 1) / kMixPeakBlock;
}

float clampedGain (float gain)
{
    return std::clamp (gain, 0.0f, 1.0f);
}

/** Seconds in samples at the mix rate, rounded halves away from zero, at least `least`. */
std::int64_t samplesOf (double seconds, std::int64_t least)
{
    const double r = std::round (seconds * kMixRate);
    if (! (r > static_cast<double> (least)))
        return least;
    return r >= 9.0e18 ? least : static_cast<std::int64_t> (r);
}

std::string fixed (double value, int decimals)
{
    return kestro::fixedDecimals (value, decimals);
}

/** Makes buffer n zeros long. A mix of a long song runs to tens of megabytes per buffer: asked for
    before the first write, large pages cut the page faults of filling it about five hundredfold. */
void zeroed (std::vector<float>& buffer, std::size_t n)
{
    buffer.clear();
    buffer.reserve (n);
#if defined(__linux__)
    constexpr std::uintptr_t kLargePage = 2u << 20;
    const auto begin = reinterpret_cast<std::uintptr_t> (buffer.data());
    const auto first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const auto last = (begin + n * sizeof (float)) & ~(kLargePage - 1);
    if (last > first)
        (void) madvise (reinterpret_cast<void*> (first), last - first, MADV_HUGEPAGE); // a hint: refused, it changes nothing
#endif
    buffer.resize (n, 0.0f);
}

/** Eight samples side by side per step, which the compiler turns into vector instructions. */
constexpr std::size_t kLanes = 8;

/** out[i] += (in[i] * gain) * rowGain for i below count, each sample on its own as in the plain loop; a factor of 1 changes nothing. */
void addInto (float* __restrict out, const float* __restrict in, std::size_t count, float gain, float rowGain)
{
    std::size_t i = 0;
    if (gain == 1.0f && rowGain == 1.0f)
    {
        for (; i + kLanes <= count; i += kLanes)
            for (std::size_t l = 0; l < kLanes; ++l)
                out[i + l] += in[i + l];
    }
    else
    {
        for (; i + kLanes <= count; i += kLanes)
            for (std::size_t l = 0; l < kLanes; ++l)
            {
                float v = in[i + l] * gain;
                v *= rowGain;
                out[i + l] += v;
            }
    }
    for (; i < count; ++i)
    {
        float v = in[i] * gain;
        v *= rowGain;
        out[i] += v;
    }
}

/** The largest of start and |source[i]| over [from, to); NaN samples are passed over, as std::max passes over them.
    Eight running maxima side by side let the compiler use vector registers; a maximum does not depend on the order. */
float largestMagnitude (const std::vector<float>& source, std::size_t from, std::size_t to, float start)
{
    float lanes[kLanes];
    std::fill (std::begin (lanes), std::end (lanes), start);
    std::size_t i = from;
    for (; i + kLanes <= to; i += kLanes)
        for (std::size_t l = 0; l < kLanes; ++l)
            lanes[l] = std::max (lanes[l], std::abs (source[i + l]));
    float peak = start;
    for (const float lane : lanes)
        peak = std::max (peak, lane);
    for (; i < to; ++i)
        peak = std::max (peak, std::abs (source[i]));
    return peak;
}

/** Adds source[from, to) into mix and raises peaks (when given) to the largest |sample| of each peak block.
    The peak of a block is kept in a register while the block runs, as a store per sample would chain every iteration. */
void addWithPeaks (const std::vector<float>& source, std::size_t from, std::size_t to, std::vector<float>& mix, std::vector<float>* peaks)
{
    if (to > from)
        addInto (mix.data() + from, source.data() + from, to - from, 1.0f, 1.0f);
    if (peaks == nullptr)
        return;
    for (std::size_t i = from; i < to;)
    {
        const std::size_t blockEnd = std::min (to, (i / kMixPeakBlock + 1) * kMixPeakBlock);
        (*peaks)[i / kMixPeakBlock] = largestMagnitude (source, i, blockEnd, (*peaks)[i / kMixPeakBlock]);
        i = blockEnd;
    }
}

BuiltMix headerOf (const MixInput& input)
{
    BuiltMix built;
    built.fromProposal = input.fromProposal;
    built.secondsPerBar = input.secondsPerBar;
    built.offsetSeconds = input.offsetSeconds;
    built.tracks = static_cast<std::int32_t> (input.views.size());
    return built;
}

std::optional<BuiltMix> buildTrackSet (const MixInput& input, const std::atomic<bool>* cancel, Clock::time_point start)
{
    BuiltMix built = headerOf (input);
    const bool noSolo = std::none_of (input.soloed.begin(), input.soloed.end(), [] (bool s)
                                      { return s; });

    std::size_t length = 0;
    for (const auto& view : input.views)
        if (view.role != "off" && view.samples != nullptr)
            length = std::max (length, view.samples->size());

    auto mix = std::make_shared<KesMix>();
    zeroed (mix->samples, length);
    mix->trackPeaks.resize (input.views.size());

    std::size_t u = 0;
    for (std::size_t t = 0; t < input.views.size(); ++t)
    {
        if (cancelled (cancel))
            return std::nullopt;
        const auto& view = input.views[t];
        if (view.role == "off")
            continue;
        const std::size_t used = u++;
        const bool muted = used < input.muted.size() && input.muted[used];
        const bool soloed = used < input.soloed.size() && input.soloed[used];
        const bool audible = ! muted && (soloed || noSolo);
        if (view.samples == nullptr)
            continue;

        const auto& x = *view.samples;
        auto& peaks = mix->trackPeaks[t];
        peaks.assign (peakCount (x.size()), 0.0f);
        if (! audible)
            continue;

        const bool scaled = used < input.gains.size();
        const float gain = scaled ? clampedGain (input.gains[used]) : 1.0f;
        for (std::size_t b = 0; b < x.size(); b += kBlock)
        {
            if (cancelled (cancel))
                return std::nullopt;
            const std::size_t end = std::min (x.size(), b + kBlock);
            if (! scaled)
            {
                addWithPeaks (x, b, end, mix->samples, &peaks);
                continue;
            }
            for (std::size_t i = b; i < end;)
            {
                const std::size_t blockEnd = std::min (end, (i / kMixPeakBlock + 1) * kMixPeakBlock);
                float peak = peaks[i / kMixPeakBlock];
                for (; i < blockEnd; ++i)
                {
                    const float v = x[i] * gain;
                    mix->samples[i] += v;
                    peak = std::max (peak, std::abs (v));
                }
                peaks[(blockEnd - 1) / kMixPeakBlock] = peak;
            }
        }
    }

    built.mix = std::move (mix);
    built.buildMilliseconds = millisecondsSince (start);
    return built;
}

/** One lane of a proposal with its track's audio, rendered into the scratch buffer. */
struct LaneRender
{
    const kestro::proposal::Lane& lane;
    const std::vector<float>& x;
    std::int64_t P;
    std::int64_t O;
    std::int64_t F;
    std::int64_t M;
    std::int64_t E;
    bool scaled;
    float rowGain;

    bool hasGain (std::int64_t j) const { return j >= 0 && j < static_cast<std::int64_t> (lane.gains.size()); }

    /** The 1-based source bar played at bar index j; its own bar when none is given. */
    std::int64_t sourceBar (std::int64_t j) const
    {
        if (j < static_cast<std::int64_t> (lane.sourceBars.size()) && lane.sourceBars[static_cast<std::size_t> (j)] >= 1)
            return lane.sourceBars[static_cast<std::size_t> (j)];
        return j + 1;
    }

    std::int64_t sourceStart (std::int64_t s) const { return (s - 1) * P + O; }

    /** Bar index n continues bar j without a seam: same gain, next source bar, source inside the track alike. */
    bool continues (std::int64_t j, std::int64_t n, std::int64_t step) const
    {
        if (! hasGain (n) || lane.gains[static_cast<std::size_t> (n)] != lane.gains[static_cast<std::size_t> (j)])
            return false;
        const std::int64_t s = sourceBar (j);
        if (sourceBar (n) != s + step)
            return false;
        const std::int64_t L = static_cast<std::int64_t> (x.size());
        return (sourceStart (s + step) < L) == (sourceStart (s) < L);
    }

    /** Copies bar index j; false on cancel. */
    bool copyBar (std::int64_t j, std::vector<float>& scratch, const std::atomic<bool>* cancel) const
    {
        if (! hasGain (j))
            return true;
        const float g = lane.gains[static_cast<std::size_t> (j)];
        if (! (g > 0.0f))
            return true;
        const std::int64_t L = static_cast<std::int64_t> (x.size());
        const std::int64_t s = sourceBar (j);
        const std::int64_t S = sourceStart (s);
        const std::int64_t D = j * P + O;
        const std::int64_t w = std::min ({ P, std::max<std::int64_t> (0, L - S), std::max<std::int64_t> (0, M - D) });
        if (w <= 0)
            return true;

        const bool fadeIn = j > 0 && ! continues (j, j - 1, -1);
        const bool fadeOut = ! (j + 1 < E && w == P && continues (j, j + 1, 1));
        const bool fades = P > 3 && (fadeIn || fadeOut);
        const float f = static_cast<float> (F);
        // Between the fades every factor is 1, which changes no sample: that stretch runs without them.
        const std::int64_t headEnd = fades && fadeIn ? std::min (w, F) : 0;
        const std::int64_t tailStart = fades && fadeOut ? std::max (headEnd, w - F) : w;
        const float* from = x.data() + S;
        float* to = scratch.data() + D;
        for (std::int64_t b = 0; b < w; b += static_cast<std::int64_t> (kBlock))
        {
            if (cancelled (cancel))
                return false;
            const std::int64_t end = std::min (w, b + static_cast<std::int64_t> (kBlock));
            for (std::int64_t i = b; i < end;)
            {
                if (i >= headEnd && i < tailStart)
                {
                    const std::int64_t stop = std::min (end, tailStart);
                    addInto (to + i, from + i, static_cast<std::size_t> (stop - i), g, scaled ? rowGain : 1.0f);
                    i = stop;
                    continue;
                }
                float v = from[i] * g;
                if (scaled)
                    v *= rowGain;
                if (fades)
                {
                    const float in = fadeIn && i < F ? std::min (static_cast<float> (i + 1) / f, 1.0f) : 1.0f;
                    const float out = fadeOut && w - i <= F ? static_cast<float> (w - i) / f : 1.0f;
                    v *= std::min (in, out);
                }
                to[i] += v;
                ++i;
            }
        }
        return true;
    }

    void addTail (const kestro::proposal::Tail& tail, std::vector<float>& scratch) const
    {
        const std::int64_t L = static_cast<std::int64_t> (x.size());
        const std::int64_t source = (static_cast<std::int64_t> (tail.sourceBar) - 1) * P + O;
        const std::int64_t destination = (static_cast<std::int64_t> (tail.bar) - 1) * P + O;
        for (std::int64_t i = 0; i < P; ++i)
        {
            if (source + i >= L || destination + i >= M)
                break;
            const double t = static_cast<double> (i) / static_cast<double> (P);
            scratch[static_cast<std::size_t> (destination + i)] +=
                kestro::proposal::tailGain (tail.gain, t) * x[static_cast<std::size_t> (source + i)];
        }
    }
};

std::optional<BuiltMix> buildProposal (const MixInput& input, const std::atomic<bool>* cancel)
{
    BuiltMix built = headerOf (input);
    if (! input.proposal.built || ! (input.secondsPerBar > 0.0))
    {
        built.empty = true;
        return built;
    }

    const auto start = Clock::now();
    const std::int64_t P = samplesOf (input.secondsPerBar, 1);
    const std::int64_t O = samplesOf (input.offsetSeconds, 0);
    const std::int64_t F = std::min (P / 4, kMaxFade);
    const std::int64_t E = std::max<std::int64_t> (0, input.proposal.endBar);
    const std::int64_t M = O + P * E;

    auto mix = std::make_shared<KesMix>();
    zeroed (mix->samples, static_cast<std::size_t> (M));
    mix->trackPeaks.assign (input.views.size(), std::vector<float> (peakCount (static_cast<std::size_t> (M)), 0.0f));

    std::vector<const MixTrackView*> used;
    for (const auto& view : input.views)
        if (view.role != "off")
            used.push_back (&view);
    const std::size_t n = std::min (input.proposal.lanes.size(), used.size());
    const std::size_t soloScan = std::min (input.soloed.size(), n);
    const bool noSolo = std::none_of (input.soloed.begin(), input.soloed.begin() + static_cast<std::ptrdiff_t> (soloScan), [] (bool s)
                                      { return s; });

    const KesGestureRender::Timing gestureTiming{ static_cast<double> (P), static_cast<double> (O), static_cast<double> (O), kMixRate };
    const KesSwellRender::Timing swellTiming{ static_cast<double> (P), static_cast<double> (O) };
    const KesGestureRender::Cancel sweepCancel = [cancel]
    { return cancelled (cancel); };

    // What one lane adds to the counters and the log, merged in track order after its group.
    struct LaneOutcome
    {
        bool rendered = false;
        bool cancelled = false;
        std::int32_t pieces = 0, swells = 0, sweeps = 0;
        std::vector<std::string> logLines;
    };

    // Renders lane k into a zeroed scratch buffer; false when it takes no part.
    const auto renderLane = [&] (std::size_t k, std::vector<float>& scratch, LaneOutcome& outcome)
    {
        const bool muted = k < input.muted.size() && input.muted[k];
        const bool soloed = k < input.soloed.size() && input.soloed[k];
        if (muted || ! (soloed || noSolo))
            return;
        outcome.rendered = true;
        const auto stop = [&]
        {
            outcome.cancelled = cancelled (cancel);
            return outcome.cancelled;
        };
        const MixTrackView& view = *used[k];
        static const std::vector<float> kNoSamples;
        const auto& x = view.samples != nullptr ? *view.samples : kNoSamples;

        const bool scaled = k < input.gains.size();
        const LaneRender lane{ input.proposal.lanes[k], x, P, O, F, M, E, scaled, scaled ? clampedGain (input.gains[k]) : 1.0f };

        for (std::int64_t j = 0; j < E; ++j)
            if (stop() || ! lane.copyBar (j, scratch, cancel))
            {
                outcome.cancelled = true;
                return;
            }

        for (const auto& tail : input.proposal.tails)
        {
            if (tail.track != k || tail.bar <= 0 || tail.sourceBar <= 0)
                continue;
            if (input.gestures && kestro::gestures::pieceCoversTail (*input.gestures, tail))
                continue;
            if (stop())
                return;
            lane.addTail (tail, scratch);
        }

        if (stop() || ! input.gestures)
            return;
        const auto& gestures = *input.gestures;
        outcome.pieces += KesGestureRender::addPiecesMono (gestures, k, x, gestureTiming, scratch);

        if (input.swellClips != nullptr)
            for (const auto& clip : *input.swellClips)
            {
                if (stop())
                    return;
                if (clip.track == k && clip.swell < gestures.swells.size()
                    && KesSwellRender::placeDownmixedResampled (clip.result, swellTiming, kMixRate, scratch))
                    ++outcome.swells;
            }

        if (stop())
            return;
        outcome.sweeps += KesGestureRender::applySweepsMono (gestures, gestureTiming, k, scratch, sweepCancel);
        if (stop())
            return;
        for (const auto& sweep : gestures.sweeps)
            for (const auto& sweepLane : sweep.lanes)
                if (sweepLane.track == k && sweepLane.on)
                    // Halves round up, by the core's rule, not to even as printf does.
                    outcome.logLines.push_back ("Gesture | sweep | drop bar " + std::to_string (std::llround (sweep.at + sweep.length))
                                                + " | track " + view.name + " | peak " + kestro::jsToFixed (sweepLane.peak, 3) + " depth "
                                                + kestro::jsToFixed (sweepLane.depth, 3));
    };

    // Lanes are independent until they are summed: a group of them renders side by side, each into
    // a scratch buffer of its own, and the group is then added to the mix in track order, sample by
    // sample, so that every sum is the one a single thread would make.
    auto& pool = KesWorkPool::forMachine();
    const std::size_t group = std::clamp<std::size_t> (static_cast<std::size_t> (pool.threads()), 1, kLaneGroup);
    std::vector<std::vector<float>> scratch (std::min (group, std::max<std::size_t> (n, 1)));
    for (auto& buffer : scratch)
        zeroed (buffer, static_cast<std::size_t> (M));
    const std::size_t chunks = (static_cast<std::size_t> (M) + kBlock - 1) / kBlock;
    for (std::size_t first = 0; first < n; first += group)
    {
        if (cancelled (cancel))
            return std::nullopt;
        const std::size_t count = std::min (group, n - first);
        std::vector<LaneOutcome> outcomes (count);
        pool.run (count, [&] (std::size_t g)
                  { renderLane (first + g, scratch[g], outcomes[g]); });
        for (const auto& outcome : outcomes)
            if (outcome.cancelled)
                return std::nullopt;

        // Each chunk is a whole number of peak blocks, so that no peak is written by two threads.
        pool.run (chunks, [&] (std::size_t c)
                  {
            const std::size_t from = c * kBlock;
            const std::size_t to = std::min (static_cast<std::size_t> (M), from + kBlock);
            for (std::size_t g = 0; g < count; ++g)
            {
                if (! outcomes[g].rendered)
                    continue;
                const auto index = used[first + g]->index;
                auto* peaks = index < mix->trackPeaks.size() ? &mix->trackPeaks[index] : nullptr;
                addWithPeaks (scratch[g], from, to, mix->samples, peaks);
                std::fill (scratch[g].begin() + static_cast<std::ptrdiff_t> (from), scratch[g].begin() + static_cast<std::ptrdiff_t> (to), 0.0f);
            } });
        for (auto& outcome : outcomes)
        {
            built.piecesAdded += outcome.pieces;
            built.swellsPlaced += outcome.swells;
            built.sweepsApplied += outcome.sweeps;
            for (auto& line : outcome.logLines)
                built.logLines.push_back (std::move (line));
        }
    }

    built.mix = std::move (mix);
    built.buildMilliseconds = millisecondsSince (start);
    built.logLines.push_back ("Mix | proposal built | " + fixed (built.buildMilliseconds, 2) + " ms");
    return built;
}
} // namespace

std::vector<MixTrackView> mixViewsOf (const std::vector<kestro::Track>& tracks)
{
    std::vector<MixTrackView> views;
    views.reserve (tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i)
        views.push_back ({ tracks[i].role, tracks[i].name, &tracks[i].samples, i });
    return views;
}

MixInput mixInputForTracks (const std::vector<kestro::Track>& tracks, std::vector<bool> muted, std::vector<bool> soloed, std::vector<float> gains)
{
    MixInput input;
    input.views = mixViewsOf (tracks);
    input.muted = std::move (muted);
    input.soloed = std::move (soloed);
    input.gains = std::move (gains);
    return input;
}

MixInput mixInputForProposal (const std::vector<kestro::Track>& tracks, const kestro::proposal::Result& proposal, double secondsPerBar,
                              double offsetSeconds, std::vector<bool> muted, std::vector<bool> soloed, const kestro::gestures::Gestures* gestures,
                              const std::vector<KesSwellRender::FinishedClip>* swellClips, std::vector<float> gains)
{
    MixInput input = mixInputForTracks (tracks, std::move (muted), std::move (soloed), std::move (gains));
    input.fromProposal = true;
    input.proposal = proposal;
    input.secondsPerBar = secondsPerBar;
    input.offsetSeconds = offsetSeconds;
    if (gestures != nullptr)
        input.gestures = *gestures;
    if (swellClips != nullptr)
        input.swellClips = std::shared_ptr<const std::vector<KesSwellRender::FinishedClip>> (std::shared_ptr<void>(), swellClips);
    return input;
}

std::vector<std::size_t> usedViewIndices (const MixInput& input)
{
    std::vector<std::size_t> indices;
    for (const auto& view : input.views)
        if (view.role != "off")
            indices.push_back (view.index);
    return indices;
}

std::optional<BuiltMix> buildMix (const MixInput& input, const std::atomic<bool>* cancel)
{
    const auto start = Clock::now();
    if (! input.fromProposal)
        return buildTrackSet (input, cancel, start);
    return buildProposal (input, cancel);
}
