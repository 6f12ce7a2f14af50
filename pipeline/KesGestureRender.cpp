/*
 * Renders gestures into sample buffers, for one track per call. Pieces are copied from the track's
 * source and added to the target with short fades, while sweeps filter the samples in place. Both
 * turn 1-based bar positions into sample positions through the same Timing, and both return how
 * many gestures took effect. Pieces and sweeps are separate calls, and their order matters: pieces
 * added before the sweeps are filtered along with the rest, pieces added afterwards are not.
 */
#include "pipeline/KesGestureRender.h"

#include "core/SweepFilter.h"
#include "core/Sweeps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace KesGestureRender
{
namespace
{
using kestro::gestures::Gestures;
using kestro::gestures::Piece;
using kestro::gestures::Sweep;
using kestro::gestures::SweepLane;

/** Each piece fades in and out over this many seconds. */
constexpr double kFadeSeconds = 0.005;

/** Samples read from a file at once. */
constexpr int kReadBlock = 4096;

/** The sweep filter is redesigned once per this many samples. */
constexpr std::int64_t kSweepBlock = 512;

/** A sample position rounded to the nearest integer, halves away from zero; false when it is no usable position. */
bool roundedSamples (double x, std::int64_t& result)
{
    // Slightly below the largest 64-bit integer, about 9.22e18, so the cast below stays defined.
    constexpr double kLimit = 9.0e18;
    const double r = std::round (x);
    if (! std::isfinite (r) || r >= kLimit || r <= -kLimit)
        return false;
    result = static_cast<std::int64_t> (r);
    return true;
}

/** Where one piece lands: n samples from source index `source` added at target index `target`, fading over `fade`. */
struct Placement
{
    std::int64_t target = 0;
    std::int64_t source = 0;
    std::int64_t length = 0;
    std::int64_t fade = 0;
};

// At 48000 samples a second this gives 240 samples; an unusable sample rate gives no fade instead
// of an error.
std::int64_t fadeLength (const Timing& timing)
{
    std::int64_t n = 0;
    return roundedSamples (timing.sampleRate * kFadeSeconds, n) ? std::max<std::int64_t> (0, n) : 0;
}

/** The piece's place in source and target; false for a piece that falls outside either or has no length. */
bool place (const Piece& piece, const Timing& timing, std::int64_t fade, std::int64_t sourceLength, std::int64_t targetLength,
            Placement& placement)
{
    // Written as a negation so that a NaN length is refused as well.
    if (! (piece.length > 0.0))
        return false;
    std::int64_t t = 0, s = 0, q = 0;
    // Bar 1 is sample 0 before the offset is added: at 96000 samples per bar, a piece at bar 3
    // with offset 0 starts at sample 192000.
    if (! roundedSamples ((piece.at - 1.0) * timing.samplesPerBar + timing.targetOffset, t)
        || ! roundedSamples ((piece.sourceAt - 1.0) * timing.samplesPerBar + timing.sourceOffset, s)
        || ! roundedSamples (piece.length * timing.samplesPerBar, q))
        return false;
    if (q < 1 || t < 0 || s < 0)
        return false;
    // The piece is cut to what both source and target still hold. A start beyond either end makes
    // n zero or negative and the piece is dropped.
    const auto n = std::min ({ q, sourceLength - s, targetLength - t });
    if (n <= 0)
        return false;
    // Limiting the fade to half the piece keeps the two ramps from overlapping: 100 samples with a
    // fade of 240 get 50 in and 50 out. The length used is the one after cutting, so a shortened
    // piece still fades out.
    placement = { t, s, n, std::min (fade, n / 2) };
    return true;
}

/** The fade factor of sample i of a piece of n samples with fades of f samples. */
double fadeAt (std::int64_t i, std::int64_t n, std::int64_t f)
{
    if (f == 0)
        return 1.0;
    // With f = 240 the first sample gets 1/240 and sample 239 the full level; the fade out mirrors
    // this and ends on 1/240.
    if (i < f)
        return static_cast<double> (i + 1) / static_cast<double> (f);
    if (n - 1 - i < f)
        return static_cast<double> (n - i) / static_cast<double> (f);
    return 1.0;
}

/** Adds count source samples, the part of a piece that starts at sample `done`, into target. */
void addFaded (const float* source, float* target, std::int64_t done, std::int64_t count, const Placement& placement, float gain)
{
    // done places this block within the whole piece, so the fade runs on across block borders
    // instead of starting again with each block.
    for (std::int64_t j = 0; j < count; ++j)
    {
        const double h = fadeAt (done + j, placement.length, placement.fade);
        target[j] = static_cast<float> (static_cast<double> (target[j]) + static_cast<double> (source[j]) * static_cast<double> (gain) * h);
    }
}

bool cancelled (const Cancel& cancel)
{
    // An empty callback is tested before the call and means that nothing cancels.
    return cancel && cancel();
}

/** The first lane of the sweep that filters the track and is on; null when none does. */
const SweepLane* laneFor (const Sweep& sweep, std::size_t track)
{
    for (const auto& lane : sweep.lanes)
        if (lane.track == track && lane.on)
            return &lane;
    return nullptr;
}

/** Runs the sweeps over the channels (all of `length` samples); returns the sweeps completed, stopping at a cancel. */
int runSweeps (const Gestures& gestures, const Timing& timing, std::size_t track, float* const* channels, int channelCount,
               std::int64_t length, const Cancel& cancel)
{
    if (! (timing.samplesPerBar > 0.0) || ! (timing.sampleRate > 0.0) || channelCount <= 0)
        return 0;
    // Each channel needs its own filter memory, or the channels would leak into one another.
    std::vector<kestro::bands::SweepState> states (static_cast<std::size_t> (channelCount));
    int count = 0;
    // Sweeps work in place and in list order, so where two overlap the later one filters the
    // output of the earlier one.
    for (const auto& sweep : gestures.sweeps)
    {
        const auto* lane = laneFor (sweep, track);
        if (lane == nullptr)
            continue;
        std::int64_t t = 0, q = 0;
        if (! roundedSamples ((sweep.at - 1.0) * timing.samplesPerBar + timing.targetOffset, t)
            || ! roundedSamples (timing.samplesPerBar * sweep.length, q))
            continue;
        if (! (q > 0 && t >= 0 && length > t))
            continue;
        const auto n = std::min (q, length - t);

        // Every sweep starts from a cleared filter, without remains of the previous sweep, which
        // may lie elsewhere in the song.
        std::fill (states.begin(), states.end(), kestro::bands::SweepState{});
        for (std::int64_t b = 0; b < n; b += kSweepBlock)
        {
            // A cancel leaves the blocks filtered so far as they are, and the unfinished sweep is
            // not counted.
            if (cancelled (cancel))
                return count;
            // The position is measured against the full length q, not the shortened n, so a sweep
            // cut off by the end of the buffer keeps its pace. If only half of it fits, it stops
            // near position 0.5.
            const double position = static_cast<double> (b) / static_cast<double> (q);
            const double cutoff = kestro::gestures::sweepCutoffHz (sweep, position, timing.sampleRate, lane->peak, lane->depth);
            // The filter design takes the cutoff as a fraction of half the sample rate: 12000 Hz
            // at 48000 gives 0.5.
            const double normalised = cutoff / (timing.sampleRate * 0.5);
            const auto design = sweep.kind == kestro::gestures::SweepKind::LowPass ? kestro::bands::designLowPass (normalised)
                                                                                   : kestro::bands::designHighPass (normalised);
            const auto end = std::min (n, b + kSweepBlock);
            for (int c = 0; c < channelCount; ++c)
            {
                // The state is held by reference and carries over from block to block, so the
                // filter runs on without a restart when its design changes.
                auto& state = states[static_cast<std::size_t> (c)];
                float* samples = channels[c] + t;
                for (auto i = b; i < end; ++i)
                    samples[i] = static_cast<float> (kestro::bands::filterSweepSample (design, state, static_cast<double> (samples[i])));
            }
        }
        ++count;
    }
    return count;
}
} // namespace

int addPiecesMono (const Gestures& gestures, std::size_t track, std::span<const float> source, const Timing& timing, std::span<float> target)
{
    if (gestures.pieces.empty() || ! (timing.samplesPerBar > 0.0))
        return 0;
    const auto fade = fadeLength (timing);
    int count = 0;
    for (const auto& piece : gestures.pieces)
    {
        Placement p;
        if (piece.track != track
            || ! place (piece, timing, fade, static_cast<std::int64_t> (source.size()), static_cast<std::int64_t> (target.size()), p))
            continue;
        // The samples are added to what the target already holds, so overlapping pieces sum up.
        addFaded (source.data() + p.source, target.data() + p.target, 0, p.length, p, piece.gain);
        ++count;
    }
    return count;
}

int addPiecesStereo (const Gestures& gestures, std::size_t track, juce::AudioFormatReader& reader, const Timing& timing,
                     juce::AudioBuffer<float>& target, const Cancel& cancel)
{
    if (gestures.pieces.empty() || ! (timing.samplesPerBar > 0.0))
        return 0;
    const auto fileChannels = static_cast<int> (reader.numChannels);
    if (fileChannels <= 0 || target.getNumChannels() <= 0 || target.getNumSamples() <= 0)
        return 0;
    const auto fade = fadeLength (timing);
    juce::AudioBuffer<float> block (std::max (2, fileChannels), kReadBlock);
    int count = 0;
    for (const auto& piece : gestures.pieces)
    {
        Placement p;
        if (piece.track != track || ! place (piece, timing, fade, reader.lengthInSamples, target.getNumSamples(), p))
            continue;
        bool added = false;
        for (std::int64_t done = 0; done < p.length;)
        {
            if (cancelled (cancel))
                return count;
            const auto n = static_cast<int> (std::min<std::int64_t> (kReadBlock, p.length - done));
            // A failed read ends only this piece. Blocks already added stay in the target, and the
            // piece counts if at least one of them got through.
            if (! reader.read (block.getArrayOfWritePointers(), fileChannels, p.source + done, n))
                break;
            added = true;
            // Target channels beyond those of the file repeat its last channel, so a mono file
            // feeds both sides of a stereo target. Surplus file channels are ignored.
            for (int c = 0; c < target.getNumChannels(); ++c)
                addFaded (block.getReadPointer (std::min (c, fileChannels - 1)), target.getWritePointer (c, static_cast<int> (p.target + done)),
                          done, n, p, piece.gain);
            done += n;
        }
        if (added)
            ++count;
    }
    return count;
}

int applySweepsMono (const Gestures& gestures, const Timing& timing, std::size_t track, std::span<float> samples, const Cancel& cancel)
{
    // A one-element pointer list lets mono samples take the same path as a multichannel buffer.
    float* channels[] = { samples.data() };
    return runSweeps (gestures, timing, track, channels, 1, static_cast<std::int64_t> (samples.size()), cancel);
}

int applySweepsStereo (const Gestures& gestures, const Timing& timing, std::size_t track, juce::AudioBuffer<float>& buffer, const Cancel& cancel)
{
    return runSweeps (gestures, timing, track, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), cancel);
}
} // namespace KesGestureRender
