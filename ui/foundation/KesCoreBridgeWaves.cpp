// The display waves of the measured song and of a proposal, and the song picture of the section editor.

#include "ui/foundation/KesCoreBridge.h"

#include "core/Fills.h"
#include "core/Rolls.h"
#include "pipeline/Decoder.h"
#include "pipeline/KesGestureRender.h"
#include "pipeline/KesWorkPool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace
{
// Bar lengths and offsets become sample counts through this rate, and proposalWaves indexes the
// track samples with them directly, so the samples must already be at this rate.
constexpr double kWaveRate = 22050.0;

enum class Band
{
    none,
    low,
    mid,
    high
};

// The match is exact; a track with any other role word adds nothing to the picture of sectionWave.
Band bandOf (const std::string& role)
{
    if (role == "kick" || role == "bass")
        return Band::low;
    if (role == "harm" || role == "vocal")
        return Band::mid;
    if (role == "perc" || role == "drums" || role == "fx")
        return Band::high;
    return Band::none;
}

/** The largest |sample| of samples[from, to); 0 for an empty range. */
float largestIn (const std::vector<float>& samples, std::int64_t from, std::int64_t to)
{
    // The range is not checked against the vector, so callers must keep it inside the samples.
    return to > from ? static_cast<float> (decoder::largestMagnitude (samples.data() + from, static_cast<std::size_t> (to - from))) : 0.0f;
}

/** Adds count samples of source from `from`, times gain, into target at `to`, cut at both ends. */
void addScaled (std::span<const float> source, std::int64_t from, std::span<float> target, std::int64_t to, std::int64_t count, float gain)
{
    const auto sourceSize = static_cast<std::int64_t> (source.size());
    const auto targetSize = static_cast<std::int64_t> (target.size());
    for (std::int64_t k = 0; k < count; ++k)
    {
        // A negative position is skipped because it moves into range as k grows; one past an end
        // stays past it, so the loop can stop there. From -2, the first two samples are dropped
        // and the rest keep their places.
        const auto s = from + k, d = to + k;
        if (s < 0 || d < 0)
            continue;
        if (s >= sourceSize || d >= targetSize)
            break;
        target[static_cast<std::size_t> (d)] += source[static_cast<std::size_t> (s)] * gain;
    }
}
} // namespace

std::vector<KesCoreBridge::DisplayWave> KesCoreBridge::displayWaves (const std::vector<kestro::Track>& tracks, double bpm, double offsetSeconds,
                                                                     int columnsPerBar)
{
    std::vector<DisplayWave> waves;
    if (! (bpm > 0.0) || columnsPerBar <= 0)
        return waves;
    const auto n = static_cast<std::int64_t> (columnsPerBar);
    for (const auto* track : kestro::usedTracks (tracks))
    {
        DisplayWave wave;
        const auto& samples = track->samples;
        const auto length = static_cast<std::int64_t> (samples.size());
        const auto starts = kestro::measure::barBoundaries (length, bpm, offsetSeconds);
        std::size_t bars = 0;
        // Searches down from the last boundary for the latest bar end that the samples reach.
        // Boundaries 0, 100, 200, 300 with 250 samples give k = 2, thus two whole bars; the
        // partial third is left out. Fewer than two boundaries leave bars at 0.
        for (std::size_t k = starts.size(); k-- > 1;)
            if (starts[k] <= length)
            {
                bars = k;
                break;
            }
        if (bars > 0)
        {
            wave.columnsPerBar = columnsPerBar;
            wave.cells.assign (bars * static_cast<std::size_t> (n), 0.0f);
            for (std::size_t j = 0; j < bars; ++j)
            {
                const std::int64_t start = starts[j];
                const std::int64_t barLength = std::max<std::int64_t> (0, starts[j + 1] - start);
                for (std::int64_t q = 0; q < n; ++q)
                {
                    // Multiplying before dividing makes each cell end where the next begins, even
                    // when the columns do not divide the bar: 10 samples in 4 cells split at 0, 2,
                    // 5, 7, 10. The clamp keeps a bar that starts before the first sample inside
                    // the vector.
                    const std::int64_t from = std::clamp<std::int64_t> (start + barLength * q / n, 0, length);
                    const std::int64_t to = std::clamp<std::int64_t> (start + barLength * (q + 1) / n, 0, length);
                    const auto largest = largestIn (samples, from, to);
                    wave.cells[j * static_cast<std::size_t> (n) + static_cast<std::size_t> (q)] = largest;
                    wave.peak = std::max (wave.peak, largest);
                }
            }
        }
        // Pushed even when empty, so that wave i still belongs to used track i.
        waves.push_back (std::move (wave));
    }
    return waves;
}

std::vector<KesCoreBridge::DisplayWave> KesCoreBridge::proposalWaves (const std::vector<kestro::Track>& tracks, const kestro::proposal::Result& proposal,
                                                                      const kestro::gestures::Gestures& gestures,
                                                                      const std::vector<KesSwellRender::FinishedClip>& finishedSwells,
                                                                      int columnsPerBar, double secondsPerBar, double offsetSeconds)
{
    std::vector<DisplayWave> waves;
    if (! proposal.built || columnsPerBar <= 0 || ! (secondsPerBar > 0.0) || proposal.endBar <= 0)
        return waves;
    // Every bar gets the same whole number of samples, at least 1; 2 seconds give 44100. A
    // negative offset becomes 0.
    const auto P = std::max<std::int64_t> (1, static_cast<std::int64_t> (std::round (secondsPerBar * kWaveRate)));
    const auto O = std::max<std::int64_t> (0, static_cast<std::int64_t> (std::round (offsetSeconds * kWaveRate)));
    const auto E = static_cast<std::int64_t> (proposal.endBar);
    const auto n = static_cast<std::int64_t> (columnsPerBar);
    const auto used = kestro::usedTracks (tracks);
    const auto count = std::min (proposal.lanes.size(), used.size());
    // Both timings take the rounded P and O, not the seconds passed in, so that pieces, sweeps and
    // swells use the same grid as the bars.
    const KesGestureRender::Timing timing { static_cast<double> (P), static_cast<double> (O), static_cast<double> (O), kWaveRate };
    const KesSwellRender::Timing swellTiming { static_cast<double> (P), static_cast<double> (O) };

    // Each row is mixed and measured on its own, the rows side by side on the work pool.
    waves.resize (count);
    // Each row writes only its own buffer and waves[t], whose slot the resize has already made, so
    // the rows need no lock. The captures are references to locals, so run must not return before
    // the last row is done.
    KesWorkPool::forMachine().run (count, [&] (std::size_t t)
                                   {
        const std::span<const float> source (used[t]->samples);
        const auto& lane = proposal.lanes[t];
        std::vector<float> buffer (static_cast<std::size_t> (P * E + O), 0.0f);

        for (std::int64_t i = 0; i < E && i < static_cast<std::int64_t> (lane.gains.size()); ++i)
        {
            const auto g = lane.gains[static_cast<std::size_t> (i)];
            if (! (g > 0.0f))
                continue;
            const auto bar = static_cast<std::size_t> (i);
            // h is the source bar counted from 0. With O = 1000 and P = 44100, bar index 4 playing
            // source bar 2 reads from sample 45100 and writes from 177400. What lies past the end
            // of the source adds nothing.
            const std::int64_t h = bar < lane.sourceBars.size() && lane.sourceBars[bar] > 0 ? lane.sourceBars[bar] - 1 : i;
            addScaled (source, O + h * P, buffer, O + i * P, P, g);
        }

        // Here a tail is added to whatever the lane already plays in that bar. A tail for which
        // pieceCoversTail returns true is left out.
        for (const auto& tail : proposal.tails)
        {
            if (tail.track != t || tail.bar <= 0 || tail.sourceBar <= 0 || kestro::gestures::pieceCoversTail (gestures, tail))
                continue;
            const auto from = O + static_cast<std::int64_t> (tail.sourceBar - 1) * P;
            const auto to = O + static_cast<std::int64_t> (tail.bar - 1) * P;
            for (std::int64_t k = 0; k < P; ++k)
            {
                if (from + k >= static_cast<std::int64_t> (source.size()) || to + k >= static_cast<std::int64_t> (buffer.size()))
                    break;
                // The fade position runs from 0 at the first sample of the bar to just under 1 at
                // the last.
                buffer[static_cast<std::size_t> (to + k)] += source[static_cast<std::size_t> (from + k)]
                                                             * kestro::proposal::tailGain (tail.gain, static_cast<double> (k) / static_cast<double> (P));
            }
        }

        KesGestureRender::addPiecesMono (gestures, t, source, timing, buffer);

        // A clip is placed only while its swell index exists and that swell still ends at the time
        // the clip was rendered for; a clip left from a swell that has since moved is skipped. The
        // index test must come before the lookup.
        for (const auto& clip : finishedSwells)
            if (clip.track == t && clip.swell < gestures.swells.size() && std::abs (clip.result.endAt - gestures.swells[clip.swell].endAt) <= 1e-12)
                (void) KesSwellRender::placeDownmixedResampled (clip.result, swellTiming, kWaveRate, buffer);

        // Runs after all mixing so that it works on bars, tails, pieces and swells together;
        // anything added later would miss the sweep.
        KesGestureRender::applySweepsMono (gestures, timing, t, buffer, {});

        DisplayWave wave;
        wave.columnsPerBar = columnsPerBar;
        wave.cells.assign (static_cast<std::size_t> (E * n), 0.0f);
        for (std::int64_t i = 0; i < E; ++i)
            for (std::int64_t q = 0; q < n; ++q)
            {
                // Cells begin at O, so the lead-in is not shown. The last cell ends at O + E * P,
                // exactly the buffer's size, so no clamp is needed. When P is smaller than n, some
                // cells cover no sample and stay 0.
                const auto from = O + i * P + P * q / n;
                const auto to = O + i * P + P * (q + 1) / n;
                const auto largest = largestIn (buffer, from, to);
                wave.cells[static_cast<std::size_t> (i * n + q)] = largest;
                wave.peak = std::max (wave.peak, largest);
            }
        waves[t] = std::move (wave); });
    return waves;
}

void KesCoreBridge::applyProposalWaves (std::vector<KesTrackArea::Track>& rows, const std::vector<DisplayWave>& waves)
{
    // Replaces the envelope a row already has, even with an empty wave; rows beyond the waves keep
    // theirs.
    for (std::size_t i = 0; i < rows.size() && i < waves.size(); ++i)
    {
        rows[i].envelope = waves[i].cells;
        rows[i].envelopeColumns = waves[i].columnsPerBar;
        rows[i].envelopePeak = waves[i].peak;
    }
}

std::vector<KesSectionRows::WaveColumn> KesCoreBridge::sectionWave (const std::vector<kestro::Track>& tracks, const std::vector<DisplayWave>& waves,
                                                                    int wanted)
{
    std::vector<KesSectionRows::WaveColumn> out;
    const auto used = kestro::usedTracks (tracks);
    if (wanted <= 0 || waves.empty() || used.size() != waves.size())
        return out;
    std::size_t cells = 0;
    // The longest wave sets the time axis; shorter tracks add nothing past their own end.
    for (const auto& wave : waves)
        cells = std::max (cells, wave.cells.size());
    if (cells == 0)
        return out;
    // Never more columns than cells, so each column covers at least one: 10 cells in 4 columns
    // split at 0, 2, 5, 7, 10.
    const auto count = std::min (cells, static_cast<std::size_t> (wanted));
    out.resize (count);
    float largest = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto from = cells * i / count;
        const auto to = cells * (i + 1) / count;
        auto& column = out[i];
        for (std::size_t t = 0; t < used.size(); ++t)
        {
            const auto band = bandOf (used[t]->role);
            if (band == Band::none)
                continue;
            // A reference into the column, so tracks of the same band combine by their largest
            // cell and are not summed.
            auto& value = band == Band::low ? column.low : (band == Band::mid ? column.mid : column.high);
            const auto& waveCells = waves[t].cells;
            for (auto c = from; c < to && c < waveCells.size(); ++c)
                value = std::max (value, waveCells[c]);
        }
        largest = std::max ({ largest, column.low, column.mid, column.high });
    }
    // Also keeps the division below from dividing by 0.
    if (! (largest > 0.0f))
        return {};
    for (auto& column : out)
    {
        // All three bands share one divisor, which keeps their proportions to each other; the
        // largest value of the whole picture becomes 1.
        column.low /= largest;
        column.mid /= largest;
        column.high /= largest;
    }
    return out;
}
