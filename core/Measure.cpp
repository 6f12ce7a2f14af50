/*
 * Measures every track on one shared bar grid, in two passes. The first pass takes levels,
 * envelope, spectrum and onsets from each track's own complete bars; the second places these on
 * the bar count of the longest track and derives classes, runs and the sound role. The second pass
 * can start only when the first has finished for all tracks, because the song's bar count is the
 * maximum over them, and it is skipped when that count is too small. Work is spread through the
 * caller's ForEach, with each task writing only to its own preallocated slots.
 */
#include "core/Measure.h"

#include "core/Fft.h"
#include "core/Numbers.h"
#include "core/Track.h"
#include "core/Units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kestro::measure
{
namespace
{
// A result is valid from this many bars on.
constexpr int kMinValidBars = 8;
// Envelope points spread over the longest track; never fewer than kMinPointsPerBar a bar.
constexpr double kEnvelopePoints = 320.0;
constexpr int kMinPointsPerBar = 5;
// A last bar ending at most this share of a bar past the track's end is moved onto the end.
constexpr double kEndTolerance = 0.02;
// Bars shorter than one spectrum frame cannot be measured; such a tempo gives no bars.
constexpr std::size_t kFrame = 512;
constexpr std::size_t kHalfFrame = kFrame / 2;
// Bar 0 may lie at most an hour away from the audio; further out a negative offset would only add
// millions of empty bars before the song.
constexpr double kMaxOffsetSeconds = 3600.0;
// Bins at or below this frequency count as low.
constexpr double kLowShareHz = 150.0;
constexpr double kNyquist = 11025.0;
constexpr int kOnsetWindows = 128;

// The single gate for a tempo and offset. The finite and positive tests come first, so barSamples
// is never asked about a zero or NaN tempo here.
bool usableGrid (double bpm, double offset)
{
    return std::isfinite (bpm) && bpm > 0.0 && std::isfinite (offset) && std::abs (offset) <= kMaxOffsetSeconds
           && barSamples (bpm) >= static_cast<double> (kFrame);
}

// The sample at index i as a double; 0 outside the signal and for non-finite samples.
double sampleAt (const std::vector<float>& samples, std::int64_t i)
{
    if (i < 0 || i >= static_cast<std::int64_t> (samples.size()))
        return 0.0;
    const double x = static_cast<double> (samples[static_cast<std::size_t> (i)]);
    return std::isfinite (x) ? x : 0.0;
}

int completeBars (const std::vector<std::int64_t>& boundaries, std::int64_t length)
{
    if (boundaries.size() < 2)
        return 0;
    // Boundary i closes bar i - 1, so the index of the last boundary inside the signal is the
    // number of complete bars. Boundaries 0, 100, 200 with length 150 give 1.
    for (std::size_t i = boundaries.size() - 1; i >= 1; --i)
        if (boundaries[i] <= length)
            return static_cast<int> (i);
    return 0;
}

std::vector<double> sortedAscending (std::vector<double> values)
{
    std::stable_sort (values.begin(), values.end(), jsAscending);
    return values;
}

std::size_t floorIndex (double x)
{
    return static_cast<std::size_t> (std::floor (x));
}

// Bars measured together as one piece of work.
constexpr std::size_t kBarsPerPiece = 8;

// First pass: levels, envelope and features of every complete bar of one track. Each bar's
// values depend on that bar alone, so groups of bars are measured side by side.
TrackMeasurement measureBars (const Track& track, double bpm, double offset, int pointsPerBar, const ForEach& forEach)
{
    TrackMeasurement m;
    m.pointsPerBar = pointsPerBar;
    const auto& samples = track.samples;
    const auto length = static_cast<std::int64_t> (samples.size());
    const auto boundaries = barBoundaries (length, bpm, offset);
    const int n = completeBars (boundaries, length);
    m.bars = n;

    const auto bars = static_cast<std::size_t> (n);
    const auto points = static_cast<std::size_t> (pointsPerBar);
    // All arrays get their final size before the parallel part; growing them inside it would move
    // memory that other pieces are writing to.
    m.barRms.resize (bars);
    m.envelope.resize (bars * points);
    m.lowShare.resize (bars);
    m.centroid.resize (bars);
    m.onsetSum.resize (bars);

    const auto measureBar = [&] (std::size_t j)
    {
        const std::int64_t s = boundaries[j];
        const std::int64_t e = boundaries[j + 1];
        const std::int64_t barLength = e - s;
        // With 1003 samples and 5 points, k is 200 and the last 3 samples belong to no point. The
        // minimum of 1 covers bars with fewer samples than points.
        const std::int64_t k = std::max<std::int64_t> (1, barLength / pointsPerBar);
        double sum = 0.0;
        for (std::int64_t l = 0; l < pointsPerBar; ++l)
        {
            const std::int64_t from = s + k * l;
            const std::int64_t to = std::min (e, from + k);
            double largest = 0.0;
            for (std::int64_t i = from; i < to; ++i)
            {
                const double x = sampleAt (samples, i);
                const double sq = x * x;
                sum += sq;
                largest = std::max (largest, sq);
            }
            // The root of the largest square is the point's absolute peak, whereas barRms is an
            // average over the bar.
            m.envelope[j * points + static_cast<std::size_t> (l)] = static_cast<float> (std::sqrt (largest));
        }
        m.barRms[j] = static_cast<float> (std::sqrt (sum / static_cast<double> (barLength)));

        const auto features = barFeatures (samples, s, std::min (e, length));
        m.lowShare[j] = static_cast<float> (features.lowShare);
        m.centroid[j] = static_cast<float> (features.centroid);
        m.onsetSum[j] = static_cast<float> (features.onsetSum);
    };
    // The piece count is rounded up: 20 bars make 3 pieces, the last holding bars 16 to 19.
    forEachIndex (forEach, (bars + kBarsPerPiece - 1) / kBarsPerPiece, [&] (std::size_t piece)
                  {
                      for (std::size_t j = piece * kBarsPerPiece; j < std::min (bars, (piece + 1) * kBarsPerPiece); ++j)
                          measureBar (j); });

    // From here on values are combined across bars, which needs all pieces to be finished.
    for (const float point : m.envelope)
        m.peakPoint = std::max (m.peakPoint, static_cast<double> (point));

    m.maxBarRms = n > 0 ? jsMaxOf (m.barRms) : 0.0;
    m.levelHigh = m.maxBarRms >= kAudibleRms ? robustRange (m.barRms).high : 0.0;

    std::vector<double> audibleOnsets;
    for (std::size_t j = 0; j < bars; ++j)
        if (static_cast<double> (m.barRms[j]) >= kAudibleRms)
            audibleOnsets.push_back (static_cast<double> (m.onsetSum[j]));
    audibleOnsets = sortedAscending (std::move (audibleOnsets));
    // The reference is the 90th percentile of the audible bars, so one extreme bar does not set
    // the scale: 20 audible bars take sorted index floor(17.1) = 17.
    m.onsetReference = audibleOnsets.empty() ? 1.0 : audibleOnsets[floorIndex (static_cast<double> (audibleOnsets.size() - 1) * 0.9)];

    // A perfectly even sound can have an onset reference of 0; the small floor keeps the division
    // finite.
    const double reference = jsMax (m.onsetReference, 1e-12);
    m.onsetRelative.reserve (bars);
    for (const float onset : m.onsetSum)
        m.onsetRelative.push_back (static_cast<float> (static_cast<double> (onset) / reference));
    return m;
}

// Second pass, for a valid result: level classes, runs, entries and the sustained and falling levels over the song's bars.
void measureSong (TrackMeasurement& m, const Track& track, std::size_t songBars)
{
    const auto n = static_cast<std::size_t> (m.bars);
    // Sized to the song and not to the track, so all tracks share one bar index; bars after a
    // shorter track's end stay silent.
    m.levelClass.assign (songBars, 0);
    m.level.assign (songBars, 0.0f);

    const auto [low, high] = robustRange (m.barRms);
    const double t = high - low;
    for (std::size_t i = 0; i < songBars && i < n; ++i)
    {
        const double rms = static_cast<double> (m.barRms[i]);
        if (rms >= kAudibleRms && m.maxBarRms > 0.0)
        {
            // With low 0.10 and high 0.20, an RMS of 0.18 gives level 0.8 and class 3. An audible
            // bar at or below low has level 0 but class 1, so silence must be read from levelClass
            // and not from level.
            const double level = jsMax (0.0, jsMin (1.0, (rms - low) / t));
            m.level[i] = static_cast<float> (level);
            m.levelClass[i] = level > 2.0 / 3.0 ? 3 : level > 1.0 / 3.0 ? 2
                                                                        : 1;
        }
    }

    int entries = 0;
    double onsetTotal = 0.0;
    double centroidTotal = 0.0;
    for (std::size_t i = 0; i < songBars; ++i)
    {
        if (m.levelClass[i] == 0)
            continue;
        ++m.activeBars;
        // An entry is a sounding bar at the start or after silence. Classes 1 1 0 1 have 2 entries
        // and 3 active bars, so barsPerEntry becomes 1.5.
        if (i == 0 || m.levelClass[i - 1] == 0)
            ++entries;
        if (i < n)
        {
            onsetTotal += jsOrZero (static_cast<double> (m.onsetSum[i]));
            centroidTotal += jsOrZero (static_cast<double> (m.centroid[i]));
        }
    }
    m.longestRun = longestRun (m.levelClass);
    // An active bar implies at least one entry, so neither division below can be by zero.
    if (m.activeBars > 0)
    {
        const auto active = static_cast<double> (m.activeBars);
        m.barsPerEntry = active / static_cast<double> (entries);
        m.meanCentroid = centroidTotal / active;
        if (m.levelHigh > 0.0)
            m.onsetDensity = (onsetTotal / active) / m.levelHigh;
    }

    // Unlike level, this is a plain ratio to the track's own high level without subtracting the
    // low one: RMS 0.05 against 0.2 gives 0.25. Return paths keep 0 throughout.
    m.ownLevel.assign (songBars, 0.0f);
    if (! track.returnPath && m.levelHigh > 0.0)
        for (std::size_t i = 0; i < songBars && i < n; ++i)
            if (const double rms = static_cast<double> (m.barRms[i]); rms >= kAudibleRms)
                m.ownLevel[i] = static_cast<float> (jsMin (1.0, rms / m.levelHigh));

    m.sustainedLevel.assign (songBars, 0.0f);
    m.fallingLevel.assign (songBars, 0.0f);
    const auto relative = sortedAscending (std::vector<double> (m.onsetRelative.begin(), m.onsetRelative.end()));
    const double median = relative.empty() ? 0.0 : jsOrZero (relative[relative.size() / 2]);
    // Bar 0 has no bar before it to fall from, so it is set apart from the loop: falling for a
    // return path, sustained for other tracks.
    if (songBars > 0)
        (track.returnPath ? m.fallingLevel : m.sustainedLevel)[0] = m.level[0];
    for (std::size_t k = 1; k < songBars; ++k)
    {
        // A drop is a loss of more than 6 percent against the previous bar: from 0.100 to 0.093
        // counts, to 0.095 does not.
        const bool drop = k<n&& static_cast<double> (m.barRms[k - 1]) * 0.94> static_cast<double> (m.barRms[k]);
        const bool strong = k < n && median < static_cast<double> (m.onsetRelative[k]);
        if (track.returnPath)
        {
            m.fallingLevel[k] = m.level[k];
            continue;
        }
        // A bar without a drop is only sustained, a drop with weak onsets only falling, and a drop
        // with onsets above the median goes into both, since new hits sound over the decay.
        if (! drop || strong)
            m.sustainedLevel[k] = m.level[k];
        if (drop)
            m.fallingLevel[k] = m.level[k];
    }
}
} // namespace

std::vector<std::int64_t> barBoundaries (std::int64_t length, double bpm, double offset)
{
    // An empty list is the answer for an unusable grid; completeBars turns it into 0 bars.
    if (! usableGrid (bpm, offset))
        return {};
    const double n = static_cast<double> (length);
    const double d = jsRound (kSampleRate * offset);
    const double bar = barSamples (bpm);
    // Rounding may count a last bar that is not quite complete; the steps after the loop settle
    // whether it stays. A negative d puts boundaries before the audio, and an offset past the end
    // leaves 0 bars.
    const double bars = std::max (0.0, jsRound ((n - d) / bar));
    const auto m = static_cast<std::int64_t> (bars);

    std::vector<std::int64_t> boundaries;
    boundaries.reserve (static_cast<std::size_t> (m) + 1);
    // Each boundary is computed from its index, so rounding errors do not add up. With 22050.4
    // samples a bar, boundary 5 lies 110252 samples after the first, where adding rounded bars
    // would give 110250.
    for (std::int64_t j = 0; j <= m; ++j)
        boundaries.push_back (static_cast<std::int64_t> (d + jsRound (static_cast<double> (j) * bar)));

    // For a bar of 20000 samples the tolerance is 400: a last boundary 300 past the end is pulled
    // back and its bar kept, one 500 past the end is removed below. Moving must come before
    // removing, or the nearly complete bar would be lost.
    if (m > 0 && boundaries.back() > length && static_cast<double> (boundaries.back() - length) <= kEndTolerance * bar)
        boundaries.back() = length;
    while (boundaries.size() > 1 && boundaries.back() > length)
        boundaries.pop_back();
    return boundaries;
}

// Counts bars by the same steps as measureTracks but without reading any samples, so trying a
// tempo costs little.
int barsAtGrid (const std::vector<Track>& tracks, double bpm, double offset)
{
    if (! (bpm > 0.0))
        return 0;
    int most = 0;
    for (const auto& track : tracks)
    {
        const auto length = static_cast<std::int64_t> (track.samples.size());
        most = std::max (most, completeBars (barBoundaries (length, bpm, offset), length));
    }
    return most;
}

BarFeatures barFeatures (const std::vector<float>& samples, std::int64_t start, std::int64_t end)
{
    const std::int64_t span = end - start;
    std::array<double, kHalfFrame> power{};
    std::array<double, kFrame> re{};
    std::array<double, kFrame> im{};
    for (const double q : { 0.5, 1.5, 2.5, 3.5 })
    {
        const auto centre = static_cast<std::int64_t> (std::floor (q * static_cast<double> (span) * 0.25));
        // The frames are centred at 1/8, 3/8, 5/8 and 7/8 of the bar and then pushed inside it. In
        // a bar of 2048 samples they start at 0, 512, 1024 and 1536. If the span is shorter than a
        // frame, start wins and the frame runs past the end.
        const std::int64_t frameStart = std::max (start, std::min (start + centre - static_cast<std::int64_t> (kHalfFrame),
                                                                   end - static_cast<std::int64_t> (kFrame)));
        for (std::size_t i = 0; i < kFrame; ++i)
        {
            re[i] = sampleAt (samples, frameStart + static_cast<std::int64_t> (i)) * hann (i, kFrame);
            im[i] = 0.0;
        }
        fft (re, im);
        // Bin 0 is left out, so a constant offset in the signal does not count as low energy.
        for (std::size_t k = 1; k < kHalfFrame; ++k)
            power[k] += re[k] * re[k] + im[k] * im[k];
    }

    double total = 0.0;
    double low = 0.0;
    double centroidSum = 0.0;
    for (std::size_t k = 1; k < kHalfFrame; ++k)
    {
        const double f = static_cast<double> (k) * kSampleRate / static_cast<double> (kFrame);
        total += power[k];
        // At 22050 Hz the bins are about 43 Hz apart, so bins 1 to 3 are the low ones.
        if (f <= kLowShareHz)
            low += power[k];
        centroidSum += f * power[k];
    }

    BarFeatures features;
    // A bar without power has no shares to compute; skipping it avoids 0 / 0.
    if (jsTruthy (total))
    {
        features.lowShare = low / total;
        features.centroid = centroidSum / total / kNyquist;
    }

    // A span of 22050 samples gives windows of 172. Spans below 128 samples use windows of 1, and
    // those past the end are empty, which is why the divisor below is kept at 1 or more.
    const auto step = static_cast<std::int64_t> (jsMax (1.0, std::floor (static_cast<double> (span) / kOnsetWindows)));
    double previous = 0.0;
    for (std::int64_t j = 0; j < kOnsetWindows; ++j)
    {
        const std::int64_t from = start + step * j;
        const std::int64_t to = std::min (from + step, end);
        double sum = 0.0;
        for (std::int64_t i = from; i < to; ++i)
        {
            const double x = sampleAt (samples, i);
            sum += x * x;
        }
        const double r = std::sqrt (sum / jsMax (1.0, static_cast<double> (to - from)));
        // Only rises add up: window levels 0.1, 0.4, 0.2, 0.3 give 0.3 + 0.1 = 0.4. The first
        // window has nothing to rise from and only sets the starting level.
        if (j > 0)
            features.onsetSum += jsMax (0.0, r - previous);
        previous = r;
    }
    return features;
}

RobustRange robustRange (const std::vector<float>& values)
{
    std::vector<double> audible;
    for (const float v : values)
        if (static_cast<double> (v) >= kAudibleRms)
            audible.push_back (static_cast<double> (v));
    // Callers divide by high - low, so even a silent track gets a range of width 1.
    if (audible.empty())
        return { 0.0, 1.0 };
    audible = sortedAscending (std::move (audible));
    const double last = static_cast<double> (audible.size() - 1);
    // Taking the 10th and 90th percentiles keeps a single very loud or quiet bar from stretching
    // the scale; 11 audible values use sorted indices 1 and 9.
    RobustRange range{ audible[floorIndex (0.1 * last)], audible[floorIndex (last * 0.9)] };
    // Equal percentiles, as with one audible bar or a constant level, are spread apart to keep the
    // width positive.
    if (! (range.high > range.low))
        range.high = range.low + kAudibleRms;
    return range;
}

int longestRun (const std::vector<std::uint8_t>& bytes)
{
    int best = 0;
    int run = 0;
    for (const auto b : bytes)
    {
        run = b != 0 ? run + 1 : 0;
        best = std::max (best, run);
    }
    return best;
}

Result measureTracks (const std::vector<Track>& tracks, double bpm, double offset, const ForEach& forEach)
{
    Result result;
    result.barSeconds = barSeconds (bpm);
    result.offsetSeconds = offset;

    std::size_t longest = 0;
    for (const auto& track : tracks)
        longest = std::max (longest, track.samples.size());
    const double gridBars = usableGrid (bpm, offset) ? jsRound (static_cast<double> (longest) / barSamples (bpm)) : 0.0;
    // One resolution serves all tracks, so their envelopes line up point by point. A grid of 40
    // bars gets 8 points a bar; 200 bars would get 2 and are raised to 5.
    const int pointsPerBar = std::max (kMinPointsPerBar, static_cast<int> (std::ceil (kEnvelopePoints / std::max (gridBars, 1.0))));

    // Every track is measured on its own: the tracks side by side, each one's bars too.
    result.measurements.resize (tracks.size());
    forEachIndex (forEach, tracks.size(), [&] (std::size_t t)
                  { result.measurements[t] = measureBars (tracks[t], bpm, offset, pointsPerBar, forEach); });
    for (const auto& m : result.measurements)
        result.bars = std::max (result.bars, m.bars);

    // The first-pass measurements and the bar count are still returned here, but the song-wide
    // fields and sound roles are not filled.
    if (result.bars < kMinValidBars)
        return result;
    result.valid = 1;
    const auto songBars = static_cast<std::size_t> (result.bars);
    forEachIndex (forEach, tracks.size(), [&] (std::size_t t)
                  {
                      auto& m = result.measurements[t];
                      // The order inside the task is fixed: soundRole is handed the measurement
                      // that measureSong completes, and the contradiction check must read sound
                      // before it is moved into the shared pointer.
                      measureSong (m, tracks[t], songBars);
                      auto sound = soundRole (tracks[t], m, result.barSeconds, offset, songBars, forEach);
                      m.soundRoleFlag = soundRoleContradicts (sound, tracks[t]);
                      m.soundRole = std::make_shared<const SoundRole> (std::move (sound)); });
    return result;
}
} // namespace kestro::measure
