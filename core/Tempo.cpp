#include "core/Tempo.h"

#include "core/Numbers.h"
#include "core/Units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kestro::tempo
{
namespace
{
// The comb search tries 41 periods within +-3 % of the start period, 0.15 % apart.
constexpr int kRefineSteps = 20;
constexpr double kRefineStep = 0.0015;

// A refined tempo this close to an integer tempo gets the integer tempo tried as well.
constexpr double kIntegerTempoReach = 0.35;

// Start phases and bar offsets are tried on a half-frame raster.
constexpr double kHalfFrame = 0.5;

// Candidate tempos lie within this range (bpm) and at least this far apart.
constexpr double kLowestBpm = 60.0;
constexpr double kHighestBpm = 200.0;
constexpr double kCandidateSpacing = 0.5;

// Autocorrelation peaks: a further peak needs a quarter of the first peak's value and a lag
// at least three frames away from every lag taken; at most three lags are taken.
constexpr double kPeakShare = 0.25;
constexpr int kPeakLagSpacing = 3;
constexpr std::size_t kMaxBases = 3;

// The bar-start window of the grid quality is a twentieth of the bar.
constexpr double kGridWindowsPerBar = 20.0;

// The comb takes the largest value within one frame of each comb point, so its start may land
// anywhere on an onset's rise, up to a frame after the frame where the rise begins. A
// hypothesis's bar-start window opens this many frames before the comb's start, or it misses
// that frame and a slowly rising downbeat scores below a wrong tempo.
constexpr double kCombReach = 1.0;

// The grid search scores this many bar offsets at most side by side (a bar of a sensible length
// has a few hundred), in pieces of this many.
constexpr std::size_t kMostOffsetsAtOnce = 1 << 16;
constexpr std::size_t kOffsetsPerPiece = 16;

// Tempos within this share of each other are the same tempo.
constexpr double kSameTempoShare = 0.02;

// The weighted sort key replaces the tempo of the largest grid quality only by more than this share.
constexpr double kClearWin = 0.02;

// A hypothesis at another tempo scoring within this share of the best puts the tempo in doubt.
constexpr double kRivalShare = 0.1;

// A winner whose beats carry nothing between them is the song's smallest pulse, its eighths, and is
// read at half its tempo when its beats do not hold as beats either. Nothing between them: in no
// stem does a subdivision of the beat (its sixteenths, its eighth, a swung eighth at two thirds)
// carry this share of the stem's strongest beat, after the even and the odd beats alike. A true beat
// is subdivided on every beat; at twice the tempo the song's own eighths fall on the odd beats, its
// sixteenths on the subdivisions' eighths, and a swung eighth a third of a beat after the odd beats only.
constexpr double kSubdivisionShare = 1.0 / 6.0;
constexpr std::array<double, 4> kSubdivisions{ 0.25, 0.5, 2.0 / 3.0, 0.75 };
// Three eighths of a beat on, none of those sounds: what a stem gives there it gives anywhere.
constexpr double kOffSubdivision = 3.0 / 8.0;

// Its beats do not hold as beats when its odd beats carry under this share of its even beats'
// onsets...
constexpr double kOddBeatShare = 0.5;

// ... or when its bar's rhythm comes back only every second bar: the beats of one bar differ from
// those of the next by more than this share, so that its bar is half the song's.
constexpr double kBarChange = 0.3;

// Bar phases of one grid whose grid qualities lie within this share of its best are heard alike by
// the onset curve the tempo is read from.
constexpr double kAlikeBarPhases = 0.05;

// Offsets within the last 2 % of a bar count as the bar start.
constexpr double kBarEndShare = 0.02;

double curveAt (const std::vector<float>& curve, std::size_t i)
{
    return static_cast<double> (curve[i]);
}

double positionInBar (double frame, double offset, double bar)
{
    return std::fmod (std::fmod (frame - offset, bar) + bar, bar);
}

double curveTotal (const std::vector<float>& curve)
{
    double total = 0.0;
    for (float v : curve)
        total += static_cast<double> (v);
    return total;
}

// Sum of the curve over the frames inside a bar-start window, in frame order. Only the frames
// near each window are tested (with the same test as a scan over every frame), which gives the
// same sum at a fraction of the cost.
double barStartSum (const std::vector<float>& curve, double period, double offset)
{
    const double bar = 4.0 * period;
    const double window = bar / kGridWindowsPerBar;
    const auto n = static_cast<std::int64_t> (curve.size());
    double hit = 0.0;
    const bool windowed = std::isfinite (bar) && bar > 1.0 && std::isfinite (offset)
                          && std::abs (offset) < 1e9 && static_cast<double> (n) / bar < 1e9;
    if (! windowed)
    {
        for (std::int64_t i = 0; i < n; ++i)
            if (positionInBar (static_cast<double> (i), offset, bar) < window)
                hit += curveAt (curve, static_cast<std::size_t> (i));
        return hit;
    }
    const auto firstBar = static_cast<std::int64_t> (std::floor ((0.0 - offset - window) / bar)) - 1;
    const auto lastBar = static_cast<std::int64_t> (std::ceil ((static_cast<double> (n) - offset) / bar)) + 1;
    std::int64_t next = 0; // first frame not yet tested
    for (std::int64_t k = firstBar; k <= lastBar; ++k)
    {
        const double start = offset + static_cast<double> (k) * bar;
        const auto from = std::max (next, static_cast<std::int64_t> (std::floor (start)) - 1);
        const auto to = std::min (n - 1, static_cast<std::int64_t> (std::ceil (start + window)) + 1);
        for (std::int64_t i = from; i <= to; ++i)
            if (positionInBar (static_cast<double> (i), offset, bar) < window)
                hit += curveAt (curve, static_cast<std::size_t> (i));
        next = std::max (next, to + 1);
    }
    return hit;
}

double gridQualityWithTotal (const std::vector<float>& curve, double period, double offset, double total)
{
    const double hit = barStartSum (curve, period, offset);
    return total > 0.0 ? kGridWindowsPerBar * hit / total : 0.0;
}

double scaled (double x, double lo, double hi)
{
    return hi > lo ? (x - lo) / (hi - lo) : 0.5;
}

struct Range
{
    double lo = 0.0;
    double hi = 0.0;
};

template <typename Field>
Range rangeOf (const std::vector<Hypothesis>& hs, Field field)
{
    Range r{ hs.front().*field, hs.front().*field };
    for (const auto& h : hs)
    {
        r.lo = std::min (r.lo, h.*field);
        r.hi = std::max (r.hi, h.*field);
    }
    return r;
}

// The sort key: how strongly onsets gather at the bar starts, weighted by how strongly every stem's
// onsets fall on the candidate's beats (against the strongest candidate) and by whether its grid
// or the one half a beat away carries the bar starts. The grid quality alone always scores a faster
// commensurate tempo at least as high as the true one on sharp onsets, since the windows of a
// shorter bar also catch the true bar's middle beat; at that tempo half the beats are empty.
void scoreHypotheses (std::vector<Hypothesis>& hs)
{
    double strongest = 0.0;
    for (const auto& h : hs)
        strongest = std::max (strongest, h.beat_comb);
    for (auto& h : hs)
        h.value = strongest > 0.0 ? h.grid_quality * (h.beat_comb / strongest) * h.bar_comb : h.grid_quality;
}

// The stems' onset curves summed frame by frame, each scaled by its weight.
template <typename Weight>
std::vector<float> weightedOnsetSum (const std::vector<StemCurves>& stems, Weight weightOf)
{
    std::size_t length = 0;
    for (const auto& s : stems)
        length = std::max (length, s.onset.size());
    std::vector<float> out (length, 0.0f);
    for (const auto& s : stems)
    {
        const double w = weightOf (s);
        for (std::size_t i = 0; i < s.onset.size(); ++i)
            out[i] += static_cast<float> (w * static_cast<double> (s.onset[i]));
    }
    return out;
}

// Every used stem's onset curve summed: the evidence of what sounds on a beat, drums or not.
std::vector<float> allStemsOnset (const std::vector<StemCurves>& stems)
{
    return weightedOnsetSum (stems, [] (const StemCurves&)
                             { return 1.0; });
}

// Every stem's onset curve weighted by its downbeat role weight: bass, harmony and effects change
// at bar starts, a snare marks the backbeat.
std::vector<float> barEvidenceOnset (const std::vector<StemCurves>& stems)
{
    return weightedOnsetSum (stems, [] (const StemCurves& s)
                             { return s.track != nullptr ? roleWeight (*s.track) : 0.0; });
}

// The weighted key overrides the plain grid quality's tempo only when it decides clearly: when
// the best hypothesis at the tempo of the largest grid quality comes within this share of the
// winner, it goes first.
void keepPlainTempoWhenClose (std::vector<Hypothesis>& hs)
{
    const auto plain = std::max_element (hs.begin(), hs.end(), [] (const Hypothesis& a, const Hypothesis& b)
                                         { return a.grid_quality < b.grid_quality; });
    const double tempo = plain->bpm;
    if (std::abs (hs.front().bpm - tempo) <= kSameTempoShare * tempo)
        return;
    const auto at = std::find_if (hs.begin(), hs.end(), [tempo] (const Hypothesis& h)
                                  { return std::abs (h.bpm - tempo) <= kSameTempoShare * tempo; });
    if (at->value >= (1.0 - kClearWin) * hs.front().value)
        std::rotate (hs.begin(), at, at + 1);
}

// A kick on every beat (or on 1 and 3) hits those beats alike, so the grid quality of the curve the
// tempo is read from cannot tell which of them starts the bar; near-equal values there are noise.
// Among the winner's grid's bar phases that it hears alike, the bar starts where the stems weighted
// by their role gather: bass notes and chords change at bar starts, the snare's backbeat is light.
// Only the bar phase moves; the tempo and the grid stay the winner's.
void chooseAmongAlikeBarPhases (std::vector<Hypothesis>& hs)
{
    const auto& winner = hs.front();
    const auto sameGrid = [&winner] (const Hypothesis& h)
    { return h.bpm == winner.bpm && h.tempo_raw == winner.tempo_raw && h.beat_offset == winner.beat_offset; };
    double best = 0.0;
    for (const auto& h : hs)
        if (sameGrid (h))
            best = std::max (best, h.grid_quality);
    const auto alike = [&] (const Hypothesis& h)
    { return sameGrid (h) && h.grid_quality >= (1.0 - kAlikeBarPhases) * best; };
    if (! alike (winner))
        return;
    auto chosen = hs.begin();
    for (auto it = hs.begin(); it != hs.end(); ++it)
        if (alike (*it) && it->bar_evidence > chosen->bar_evidence)
            chosen = it;
    std::rotate (hs.begin(), chosen, chosen + 1);
}

// Mean over the beats of one parity (every second beat from start) of the comb response at the
// given share of the beat after each.
double subdivisionAt (const std::vector<float>& curve, double period, double start, double share)
{
    return combAt (curve, 2.0 * period, start + share * period);
}

// How much the beats of a bar differ from those of the next (0 alike, 1 nothing in common): the
// comb responses of the four beats of every second bar from start against those of the bars between.
double barToBarChange (const std::vector<float>& curve, double period, double start)
{
    const double bar = 4.0 * period;
    double change = 0.0, total = 0.0;
    for (int k = 0; k < 4; ++k)
    {
        const double a = combAt (curve, 2.0 * bar, start + static_cast<double> (k) * period);
        const double b = combAt (curve, 2.0 * bar, start + bar + static_cast<double> (k) * period);
        change += std::abs (a - b);
        total += a + b;
    }
    return total > 0.0 ? change / total : 0.0;
}

// How much one stem sounds between the beats of the grid from start, after its even and its odd
// beats alike, at a subdivision of the beat: as a share of its strongest beat of the bar, both
// above what the stem gives anywhere (a stem that plays only between the beats gives 1; a pad whose
// sound wavers all through its chords gives next to 0).
double shareBetweenBeats (const std::vector<float>& onset, double period, double start)
{
    const auto subdivided = [&] (double beat)
    {
        double most = 0.0;
        for (double share : kSubdivisions)
            most = std::max (most, subdivisionAt (onset, period, beat, share));
        return most;
    };
    const double background = std::max (subdivisionAt (onset, period, start, kOffSubdivision), subdivisionAt (onset, period, start + period, kOffSubdivision));
    const double between = std::min (subdivided (start), subdivided (start + period)) - background;
    double strongestBeat = between;
    for (int k = 0; k < 4; ++k)
        strongestBeat = std::max (strongestBeat, combAt (onset, 4.0 * period, start + static_cast<double> (k) * period) - background);
    return between > 0.0 && strongestBeat > 0.0 ? between / strongestBeat : 0.0;
}

// When no stem sounds between the winner's beats and its beats do not hold as beats on the sum of
// the stems (weak odd beats, or a bar that repeats only every second bar), its beats are the song's
// eighths: the best hypothesis at half its tempo goes first. Each stem is judged against its own
// beats, so quiet hats count as much as a loud kick.
void preferHalfOnBareBeats (std::vector<Hypothesis>& hs, const std::vector<StemCurves>& stems, const std::vector<float>& sum)
{
    const auto& winner = hs.front();
    if (! (winner.bpm > 0.0) || sum.empty())
        return;
    const double period = kFramesPerMinute / winner.bpm;
    // Beats are counted from the winner's bar one, on its comb grid.
    const double start = winner.beat_offset * kTempoFramesPerSecond + static_cast<double> (winner.bar_phase % 2) * period;
    const double even = combAt (sum, 2.0 * period, start);
    const double odd = combAt (sum, 2.0 * period, start + period);
    if (! (even > 0.0))
        return;
    for (const auto& stem : stems)
        if (shareBetweenBeats (stem.onset, period, start) >= kSubdivisionShare)
            return;
    const bool weakOddBeats = odd < kOddBeatShare * even;
    const bool halfBars = barToBarChange (sum, period, start) > kBarChange;
    if (! (weakOddBeats || halfBars))
        return;
    const double half = winner.bpm / 2.0;
    const auto at = std::find_if (hs.begin(), hs.end(), [half] (const Hypothesis& h)
                                  { return std::abs (h.bpm - half) <= kSameTempoShare * half; });
    if (at != hs.end())
        std::rotate (hs.begin(), at, at + 1);
}
} // namespace

double combAt (const std::vector<float>& curve, double period, double start)
{
    const auto n = static_cast<std::int64_t> (curve.size());
    // A period that is not above 0 would never leave its first comb point.
    if (n == 0 || ! (period > 0.0))
        return 0.0;
    const double end = static_cast<double> (n - 1);
    double sum = 0.0;
    std::int64_t count = 0;
    for (double t = start; t < end; t += period)
    {
        const double rounded = jsRound (t);
        if (! (rounded >= 0.0))
            continue;
        const auto r = static_cast<std::int64_t> (rounded);
        float v = curve[static_cast<std::size_t> (r)];
        if (r >= 1)
            v = std::max (v, curve[static_cast<std::size_t> (r - 1)]);
        if (r + 1 < n)
            v = std::max (v, curve[static_cast<std::size_t> (r + 1)]);
        sum += static_cast<double> (v);
        ++count;
    }
    return count > 0 ? sum / static_cast<double> (count) : 0.0;
}

FitAt combScore (const std::vector<float>& curve, double period, double base)
{
    if (! (period > 0.0))
        return { -1.0, 0.0 };
    if (curve.empty())
        return { 0.0, base };
    FitAt best{ -1.0, base };
    for (double e = 0.0; e < period; e += kHalfFrame)
    {
        const double response = combAt (curve, period, base + e);
        if (response > best.quality)
            best = { response, base + e };
    }
    return best;
}

double gridQuality (const std::vector<float>& curve, double period, double offset)
{
    return gridQualityWithTotal (curve, period, offset, curveTotal (curve));
}

FitAt bestGridFit (const std::vector<float>& curve, double period, const ForEach& forEach)
{
    const double bar = 4.0 * period;
    if (! (bar > 0.0))
        return { -1.0, 0.0 };
    if (curve.empty())
        return { 0.0, 0.0 };
    const double total = curveTotal (curve);
    FitAt best{ -1.0, 0.0 };
    // The offsets of the search, in order; a bar of a sensible length has a few hundred, which
    // are scored side by side and then compared in order. A longer one is searched as it comes.
    std::vector<double> offsets;
    double c = 0.0;
    for (; c < bar && offsets.size() < kMostOffsetsAtOnce; c += kHalfFrame)
        offsets.push_back (c);
    std::vector<double> qualities (offsets.size());
    forEachIndex (forEach, (offsets.size() + kOffsetsPerPiece - 1) / kOffsetsPerPiece, [&] (std::size_t piece)
                  {
                      for (std::size_t k = piece * kOffsetsPerPiece; k < std::min (offsets.size(), (piece + 1) * kOffsetsPerPiece); ++k)
                          qualities[k] = gridQualityWithTotal (curve, period, offsets[k], total); });
    for (std::size_t k = 0; k < offsets.size(); ++k)
        if (qualities[k] > best.quality)
            best = { qualities[k], offsets[k] };
    for (; c < bar; c += kHalfFrame)
    {
        const double q = gridQualityWithTotal (curve, period, c, total);
        if (q > best.quality)
            best = { q, c };
    }
    return best;
}

double tempoSureWithin (const std::vector<Hypothesis>& hypotheses, double chosenBpm)
{
    if (hypotheses.empty() || ! (chosenBpm > 0.0))
        return -1.0;
    const auto near = [chosenBpm] (const Hypothesis& h)
    { return std::abs (h.bpm - chosenBpm) <= kSameTempoShare * chosenBpm; };
    const double best = hypotheses.front().value;
    double spread = 0.0;
    bool found = false;
    for (const auto& h : hypotheses)
    {
        if (near (h))
        {
            spread = std::max (spread, std::abs (h.bpm - chosenBpm));
            found = true;
        }
        else if (best > 0.0 && h.value >= (1.0 - kRivalShare) * best)
        {
            return -1.0;
        }
    }
    return found ? std::max (spread, kRefineStep * chosenBpm) : -1.0;
}

double barOneToZero (double offset, double bar)
{
    return bar - offset < kBarEndShare * bar ? 0.0 : offset;
}

std::vector<int> tempoBases (const std::vector<float>& curve, int lowLag, int highLag)
{
    struct Peak
    {
        int lag = 0;
        double value = 0.0;
    };
    const auto n = static_cast<std::int64_t> (curve.size());
    std::vector<double> values;
    for (int lag = lowLag; lag <= highLag; ++lag)
    {
        double sum = 0.0;
        for (std::int64_t j = 0; j + lag < n; ++j)
            sum += curveAt (curve, static_cast<std::size_t> (j)) * curveAt (curve, static_cast<std::size_t> (j + lag));
        values.push_back (sum / static_cast<double> (n - lag));
    }

    std::vector<Peak> peaks;
    for (std::size_t i = 1; i + 1 < values.size(); ++i)
        if (values[i] > values[i - 1] && values[i] > values[i + 1])
            peaks.push_back ({ lowLag + static_cast<int> (i), values[i] });
    std::stable_sort (peaks.begin(), peaks.end(), [] (const Peak& a, const Peak& b)
                      { return jsDescending (a.value, b.value); });

    std::vector<int> taken;
    for (const auto& p : peaks)
    {
        if (taken.size() >= kMaxBases)
            break;
        if (! taken.empty())
        {
            if (! (p.value >= kPeakShare * peaks.front().value))
                continue;
            const bool apart = std::all_of (taken.begin(), taken.end(), [&] (int lag)
                                            { return std::abs (lag - p.lag) >= kPeakLagSpacing; });
            if (! apart)
                continue;
        }
        taken.push_back (p.lag);
    }
    return taken;
}

std::vector<double> tempoCandidates (const std::vector<double>& bases)
{
    std::vector<double> out;
    for (double d : bases)
        for (double v : { d, 2.0 * d, d / 2.0, 4.0 * d, d / 4.0 })
        {
            if (! (v >= kLowestBpm && v <= kHighestBpm))
                continue;
            const bool near = std::any_of (out.begin(), out.end(), [&] (double x)
                                           { return std::abs (x - v) < kCandidateSpacing; });
            if (! near)
                out.push_back (v);
        }
    return out;
}

TempoCandidate refineTempo (const std::vector<float>& curve, double bpm, const ForEach& forEach)
{
    const double p0 = kFramesPerMinute / bpm;
    // The periods' responses side by side, then compared in order.
    constexpr auto kPeriods = static_cast<std::size_t> (2 * kRefineSteps + 1);
    std::array<double, kPeriods> periods {};
    std::array<FitAt, kPeriods> responses {};
    forEachIndex (forEach, kPeriods, [&] (std::size_t at)
                  {
                      const int k = static_cast<int> (at) - kRefineSteps;
                      periods[at] = (static_cast<double> (k) * kRefineStep + 1.0) * p0;
                      responses[at] = combScore (curve, periods[at], 0.0); });
    double bestResponse = -1.0, bestStart = 0.0, bestPeriod = p0;
    for (std::size_t at = 0; at < kPeriods; ++at)
    {
        const auto& r = responses[at];
        if (r.quality > bestResponse)
        {
            bestResponse = r.quality;
            bestStart = r.offset;
            bestPeriod = periods[at];
        }
    }

    TempoCandidate c;
    c.tempoRefined = kFramesPerMinute / bestPeriod;
    c.tempoRounded = jsRound (c.tempoRefined);
    c.fitRefined = bestGridFit (curve, bestPeriod, forEach).quality;
    c.bpm = c.tempoRefined;
    c.period = bestPeriod;
    c.phase = bestStart;
    c.score = bestResponse;
    if (std::abs (c.tempoRefined - c.tempoRounded) < kIntegerTempoReach)
    {
        const double pI = kFramesPerMinute / c.tempoRounded;
        const auto r = combScore (curve, pI, 0.0);
        c.fitInteger = bestGridFit (curve, pI, forEach).quality;
        c.integerTried = true;
        if (c.fitInteger >= c.fitRefined)
        {
            c.integerTaken = true;
            c.bpm = c.tempoRounded;
            c.period = pI;
            c.phase = r.offset;
            c.score = r.quality;
        }
    }
    return c;
}

std::vector<Hypothesis> detectTempo (const std::vector<Track>& tracks, std::vector<float>& onsetCurve, const ForEach& forEach)
{
    onsetCurve.clear();
    const auto stems = buildStemCurves (usedTracks (tracks), forEach);
    auto curve = combinedOnsetCurve (stems);
    if (curve.empty())
        return {};

    const int lowLag = static_cast<int> (jsRound (25.83984375)), highLag = static_cast<int> (jsRound (kTempoFramesPerSecond));
    auto lags = tempoBases (curve, lowLag, highLag);
    // A kick on beats 1 and 3 alone repeats only every half bar, which at a slow tempo lies past
    // the lags searched; the snare and hats between its hits give the beat.
    if (lags.empty())
    {
        auto drums = drumsOnsetCurve (stems);
        if (drums != curve && ! drums.empty())
        {
            curve = std::move (drums);
            lags = tempoBases (curve, lowLag, highLag);
        }
    }
    if (lags.empty())
        return {};
    std::vector<double> bases;
    for (int lag : lags)
        bases.push_back (kFramesPerMinute / static_cast<double> (lag));

    // Each candidate tempo is refined and scored on its own; their hypotheses join in candidate order.
    const auto tempos = tempoCandidates (bases);
    const auto everyStem = allStemsOnset (stems);
    const auto barEvidence = barEvidenceOnset (stems);
    const double barEvidenceTotal = curveTotal (barEvidence);
    std::vector<std::vector<Hypothesis>> perCandidate (tempos.size());
    forEachIndex (forEach, tempos.size(), [&] (std::size_t ci)
                  {
        auto& out = perCandidate[ci];
        auto c = refineTempo (curve, tempos[ci], forEach);
        c.isBase = ci == 0;

        const double bar = 4.0 * c.period;
        const double beatComb = combScore (everyStem, c.period, 0.0).quality;
        // The bar phases of the comb's grid, then those of the grid half a beat later: a syncopated
        // part can pull the comb onto the off-beats.
        for (int moved = 0; moved < 2; ++moved)
        {
            const double start = c.phase + (moved == 1 ? 0.5 * c.period : 0.0);
            std::vector<TrackMeasurement> measurements;
            measurements.reserve (stems.size());
            for (const auto& stem : stems)
            {
                TrackMeasurement m;
                m.track = stem.track;
                m.samples = sampleCurve (stem, c.period, start);
                m.phaseValues = stemPhaseValues (m.samples);
                m.reliability = reliability (m.phaseValues);
                m.roleWeight = roleWeight (*stem.track);
                m.weight = m.roleWeight * m.reliability;
                measurements.push_back (std::move (m));
            }
            const auto simultaneous = simultaneousValues (measurements);

            std::vector<TrackEvidence> evidence;
            for (const auto& m : measurements)
                evidence.push_back ({ m.track->id, m.track->name, m.track->role, m.roleWeight, m.reliability, m.weight });

            for (int b = 0; b < 4; ++b)
            {
                const auto bi = static_cast<std::size_t> (b);
                double weighted = 0.0, weights = 0.0;
                for (const auto& m : measurements)
                {
                    weighted += m.weight * m.phaseValues[bi];
                    weights += m.weight;
                }
                const double stemPhase = weights != 0.0 ? weighted / weights : 0.0;
                const double rawOffset = std::fmod (std::fmod (static_cast<double> (b) * c.period + start, bar) + bar, bar);
                const double o = barOneToZero (rawOffset, bar);

                Hypothesis h;
                h.bpm = jsRound (c.bpm * 100.0) / 100.0;
                h.beat_offset = jsRound (start / kTempoFramesPerSecond * 1000.0) / 1000.0;
                h.bar_phase = b;
                h.offset = jsRound (o / kTempoFramesPerSecond * 1000.0) / 1000.0;
                h.tempo_raw = c.score;
                h.phase_raw = stemPhase + 0.5 * simultaneous[bi];
                h.simultaneous_raw = simultaneous[bi];
                // A grid whose first bar begins in the song's first frame lands a frame or two early,
                // just before the bar end; it is reported at zero, but scored from where it was found
                // (less the comb's reach), or the zero start, which misses the first bar's onsets,
                // loses to a wrong bar phase.
                h.grid_quality = gridQuality (curve, c.period, rawOffset - kCombReach);
                h.beat_comb = beatComb;
                h.bar_comb = combAt (barEvidence, bar, rawOffset);
                h.bar_evidence = gridQualityWithTotal (barEvidence, c.period, rawOffset - kCombReach, barEvidenceTotal);
                h.is_base = c.isBase;
                h.tempo_refined = c.tempoRefined;
                h.tempo_rounded = c.tempoRounded;
                h.fit_refined = c.fitRefined;
                h.integer_tried = c.integerTried;
                h.fit_integer = c.fitInteger;
                h.integer_taken = c.integerTaken;
                h.evidence = evidence;
                out.push_back (std::move (h));
            }
        }
        // Each grid's strongest bar start against the other grid's: which of the two carries the bars.
        std::array<double, 2> strongestOfGrid{};
        for (std::size_t i = 0; i < out.size(); ++i)
            strongestOfGrid[i / 4] = std::max (strongestOfGrid[i / 4], out[i].bar_comb);
        const double strongestBar = std::max (strongestOfGrid[0], strongestOfGrid[1]);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i].bar_comb = strongestBar > 0.0 ? strongestOfGrid[i / 4] / strongestBar : 0.0; });
    std::vector<Hypothesis> out;
    for (auto& hypotheses : perCandidate)
        for (auto& h : hypotheses)
            out.push_back (std::move (h));

    if (! out.empty())
    {
        const auto t = rangeOf (out, &Hypothesis::tempo_raw);
        const auto p = rangeOf (out, &Hypothesis::phase_raw);
        const auto s = rangeOf (out, &Hypothesis::simultaneous_raw);
        for (auto& h : out)
        {
            h.tempo_score = scaled (h.tempo_raw, t.lo, t.hi);
            h.phase_score = scaled (h.phase_raw, p.lo, p.hi);
            h.simultaneous_score = scaled (h.simultaneous_raw, s.lo, s.hi);
        }
        scoreHypotheses (out);
        std::stable_sort (out.begin(), out.end(), [] (const Hypothesis& a, const Hypothesis& b)
                          { return jsDescending (a.value, b.value); });
        keepPlainTempoWhenClose (out);
        preferHalfOnBareBeats (out, stems, everyStem);
        chooseAmongAlikeBarPhases (out);
        out.front().chosen = true;
        if (out.size() == 1)
            out.front().confidence = 1.0;
        else
            out.front().confidence = std::max ((out[0].value - out[1].value) / std::max (std::abs (out[0].value), 1e-9), 0.0);
    }

    onsetCurve = std::move (curve);
    return out;
}
} // namespace kestro::tempo
