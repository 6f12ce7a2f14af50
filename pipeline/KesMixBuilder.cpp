#include "pipeline/KesMixBuilder.h"

#include "core/Fills.h"
#include "core/Numbers.h"
#include "core/Rolls.h"
#include "pipeline/KesGestureRender.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
using Clock = std::chrono::steady_clock;

/** Copies, sums and bar copies run in blocks of this many samples, testing cancel before each. */
constexpr std::size_t kBlock = 4096;

constexpr double kMixRate = 22050.0;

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
    const bool noSolo = std::none_of (input.soloed.begin(), input.soloed.end(), [] (bool s) { return s; });

    std::size_t length = 0;
    for (const auto& view : input.views)
        if (view.role != "off" && view.samples != nullptr)
            length = std::max (length, view.samples->size());

    auto mix = std::make_shared<KesMix>();
    mix->samples.assign (length, 0.0f);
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
            for (std::size_t i = b; i < end; ++i)
            {
                const float v = scaled ? x[i] * gain : x[i];
                mix->samples[i] += v;
                peaks[i / kMixPeakBlock] = std::max (peaks[i / kMixPeakBlock], std::abs (v));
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
        for (std::int64_t b = 0; b < w; b += static_cast<std::int64_t> (kBlock))
        {
            if (cancelled (cancel))
                return false;
            const std::int64_t end = std::min (w, b + static_cast<std::int64_t> (kBlock));
            for (std::int64_t i = b; i < end; ++i)
            {
                float v = x[static_cast<std::size_t> (S + i)] * g;
                if (scaled)
                    v *= rowGain;
                if (fades)
                {
                    const float in = fadeIn && i < F ? std::min (static_cast<float> (i + 1) / f, 1.0f) : 1.0f;
                    const float out = fadeOut && w - i <= F ? static_cast<float> (w - i) / f : 1.0f;
                    v *= std::min (in, out);
                }
                scratch[static_cast<std::size_t> (D + i)] += v;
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
    mix->samples.assign (static_cast<std::size_t> (M), 0.0f);
    mix->trackPeaks.assign (input.views.size(), std::vector<float> (peakCount (static_cast<std::size_t> (M)), 0.0f));

    std::vector<const MixTrackView*> used;
    for (const auto& view : input.views)
        if (view.role != "off")
            used.push_back (&view);
    const std::size_t n = std::min (input.proposal.lanes.size(), used.size());
    const std::size_t soloScan = std::min (input.soloed.size(), n);
    const bool noSolo = std::none_of (input.soloed.begin(), input.soloed.begin() + static_cast<std::ptrdiff_t> (soloScan), [] (bool s) { return s; });

    const KesGestureRender::Timing gestureTiming{ static_cast<double> (P), static_cast<double> (O), static_cast<double> (O), kMixRate };
    const KesSwellRender::Timing swellTiming{ static_cast<double> (P), static_cast<double> (O) };
    const KesGestureRender::Cancel sweepCancel = [cancel]
    { return cancelled (cancel); };

    std::vector<float> scratch (static_cast<std::size_t> (M));
    for (std::size_t k = 0; k < n; ++k)
    {
        if (cancelled (cancel))
            return std::nullopt;
        const bool muted = k < input.muted.size() && input.muted[k];
        const bool soloed = k < input.soloed.size() && input.soloed[k];
        if (muted || ! (soloed || noSolo))
            continue;
        const MixTrackView& view = *used[k];
        static const std::vector<float> kNoSamples;
        const auto& x = view.samples != nullptr ? *view.samples : kNoSamples;

        std::fill (scratch.begin(), scratch.end(), 0.0f);
        const bool scaled = k < input.gains.size();
        const LaneRender lane{ input.proposal.lanes[k], x, P, O, F, M, E, scaled, scaled ? clampedGain (input.gains[k]) : 1.0f };

        for (std::int64_t j = 0; j < E; ++j)
        {
            if (cancelled (cancel))
                return std::nullopt;
            if (! lane.copyBar (j, scratch, cancel))
                return std::nullopt;
        }

        for (const auto& tail : input.proposal.tails)
        {
            if (tail.track != k || tail.bar <= 0 || tail.sourceBar <= 0)
                continue;
            if (input.gestures && kestro::gestures::pieceCoversTail (*input.gestures, tail))
                continue;
            if (cancelled (cancel))
                return std::nullopt;
            lane.addTail (tail, scratch);
        }

        if (cancelled (cancel))
            return std::nullopt;
        if (input.gestures)
        {
            const auto& gestures = *input.gestures;
            built.piecesAdded += KesGestureRender::addPiecesMono (gestures, k, x, gestureTiming, scratch);

            if (input.swellClips != nullptr)
                for (const auto& clip : *input.swellClips)
                {
                    if (cancelled (cancel))
                        return std::nullopt;
                    if (clip.track == k && clip.swell < gestures.swells.size()
                        && KesSwellRender::placeDownmixedResampled (clip.result, swellTiming, kMixRate, scratch))
                        ++built.swellsPlaced;
                }

            if (cancelled (cancel))
                return std::nullopt;
            built.sweepsApplied += KesGestureRender::applySweepsMono (gestures, gestureTiming, k, scratch, sweepCancel);
            if (cancelled (cancel))
                return std::nullopt;
            for (const auto& sweep : gestures.sweeps)
                for (const auto& sweepLane : sweep.lanes)
                    if (sweepLane.track == k && sweepLane.on)
                        // Halves round up, by the core's rule, not to even as printf does.
                        built.logLines.push_back ("Gesture | sweep | drop bar " + std::to_string (std::llround (sweep.at + sweep.length))
                                                  + " | track " + view.name + " | peak " + kestro::jsToFixed (sweepLane.peak, 3) + " depth "
                                                  + kestro::jsToFixed (sweepLane.depth, 3));
        }

        auto* peaks = view.index < mix->trackPeaks.size() ? &mix->trackPeaks[view.index] : nullptr;
        for (std::size_t b = 0; b < scratch.size(); b += kBlock)
        {
            if (cancelled (cancel))
                return std::nullopt;
            const std::size_t end = std::min (scratch.size(), b + kBlock);
            for (std::size_t i = b; i < end; ++i)
            {
                mix->samples[i] += scratch[i];
                if (peaks != nullptr)
                    (*peaks)[i / kMixPeakBlock] = std::max ((*peaks)[i / kMixPeakBlock], std::abs (scratch[i]));
            }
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
