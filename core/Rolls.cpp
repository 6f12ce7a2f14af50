/*
 * Builds the roll before a drop by repeating one short snippet with a gain that rises from piece
 * to piece. searchSnippet chooses the snippet: snippetCandidates orders the tracks, snippetStart
 * finds the strongest attack in each, and the best of the first group with an attack wins.
 * placeRoll takes that result, fits the number of pieces to the gap, sets their level against the
 * mix of the lanes, limits it by headroom and appends pieces, level records and notes to the
 * Gestures. Positions are 1-based bars with fractions; source positions add offsetSeconds when
 * turned into samples, target positions do not.
 */
#include "core/Rolls.h"

#include "core/GestureReading.h"
#include "core/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace kestro::gestures
{
namespace
{
using detail::laneBar;

/** The attack window is one beat; the look-back before it is 30 ms. */
constexpr double kBeatBars = 0.25;
constexpr double kLookBackSeconds = 0.03;

/** Contrast cap of the attack score, and what keeps its division finite. */
constexpr double kMaxContrast = 20.0;
constexpr double kQuietFloor = 1e-6;

/** A later attack must beat the best by more than 0.1 % to replace it. */
constexpr double kBetterBy = 1.001;

/** Roll level relative to the mix: -2 dB. */
constexpr double kRollBelowMix = 0.7943282347242815;

/** Pieces per bar, and the fewest a roll needs room for (or the wanted count when that is smaller). */
constexpr double kPiecesPerBar = 8.0;
constexpr std::int64_t kMinRollPieces = 4;

/** A roll leaves the first half bar of the section before the drop free. */
constexpr double kRollLeadInBars = 0.5;

// The order is a preference: snippetCandidates walks the roles as listed, so VoiceOrHarmony offers
// vocals before harmony. The views point at string literals and stay valid after the return.
std::vector<std::string_view> cutRoles (CutFrom from)
{
    switch (from)
    {
        case CutFrom::VoiceOrHarmony:
            return { "vocal", "harm" };
        case CutFrom::Vocal:
            return { "vocal" };
        case CutFrom::Harmony:
            return { "harm" };
        case CutFrom::Drums:
            return { "drums", "perc" };
    }
    // A value outside the cases yields no roles and therefore no candidates.
    return {};
}

std::string noSourceReason (CutFrom from)
{
    switch (from)
    {
        case CutFrom::Vocal:
            return "no vocal to cut from";
        case CutFrom::Harmony:
            return "no harmony to cut from";
        case CutFrom::Drums:
            return "no drums to cut from";
        case CutFrom::VoiceOrHarmony:
            break;
    }
    return "no voice or harmony to cut from";
}

bool anyAboveZero (const std::vector<float>* values)
{
    if (values == nullptr)
        return false;
    return std::any_of (values->begin(), values->end(), [] (float v) { return v > 0.0f; });
}

// Averages the sounding bars only, so pauses do not pull the figure down: 0.2, 0 and 0.4 give 0.3,
// not 0.2. The result goes into the candidate record and plays no part in the choice.
double meanAboveZero (const std::vector<float>* values)
{
    if (values == nullptr)
        return 0.0;
    double sum = 0.0;
    std::size_t count = 0;
    for (const float v : *values)
        if (v > 0.0f)
        {
            sum += v;
            ++count;
        }
    return count == 0 ? 0.0 : sum / static_cast<double> (count);
}

/** A non-negative sample count from a double, truncated; 0 when not finite or negative. */
std::size_t sampleCount (double x)
{
    // Converting a double that does not fit the integer type is undefined, so values from 1e18
    // upward become 0 as well.
    constexpr double kLimit = 1e18;
    if (! std::isfinite (x) || x <= 0.0 || x >= kLimit)
        return 0;
    return static_cast<std::size_t> (x);
}

/** Where the snippet starting at source position sourceAt begins in the samples; false when that time is unusable. */
bool snippetFirstSample (const Input& input, double sourceAt, std::size_t& first)
{
    // With bars of 2 s and an offset of 0.5 s, position 3 lies at 2 * 2 + 0.5 = 4.5 s.
    // snippetStart does the reverse.
    const double t = (sourceAt - 1.0) * input.barSeconds + input.offsetSeconds;
    if (! std::isfinite (t) || t < 0.0)
        return false;
    first = sampleCount (input.sampleRate * t);
    return true;
}

double snippetLengthSamples (const Input& input)
{
    return input.barSeconds * kRollPieceBars * input.sampleRate;
}

/** RMS of the lanes under bars from floor(rollStart) to dropBar - 1, per bar over the tracks that sound there. */
double mixLevel (const Input& input, double rollStart, int dropBar)
{
    double sum = 0.0;
    std::int64_t counted = 0;
    const auto count = detail::laneTrackCount (input);
    for (auto b = static_cast<std::int64_t> (std::floor (rollStart)); b <= dropBar - 1; ++b)
    {
        double barSum = 0.0;
        bool counts = false;
        for (std::size_t k = 0; k < count; ++k)
        {
            const auto* barRms = input.tracks[k].barRms;
            const auto bar = laneBar ((*input.lanes)[k], b);
            if (barRms == nullptr || ! bar.valid || ! (bar.gain > 0.0) || bar.source < 1 || ! detail::hasIndex (barRms, bar.source - 1))
                continue;
            const double v = bar.gain * static_cast<double> ((*barRms)[static_cast<std::size_t> (bar.source - 1)]);
            if (! std::isfinite (v))
                continue;
            // Tracks are combined by adding squares: levels of 0.3 and 0.4 give 0.25 for the bar,
            // a level of 0.5.
            barSum += v * v;
            counts = true;
        }
        // Bars in which no track counts are left out of the average, so a pause under the roll
        // does not lower the level it is set against.
        if (counts)
        {
            sum += barSum;
            ++counted;
        }
    }
    return counted == 0 ? 0.0 : std::sqrt (sum / static_cast<double> (counted));
}

/** RMS of one snippet of the best track; 0 when it is empty or its level is not finite. */
double snippetLevel (const Input& input, const SnippetSearch& search)
{
    const auto* samples = input.tracks[search.track].samples;
    std::size_t first = 0;
    if (samples == nullptr || ! snippetFirstSample (input, search.sourceAt, first) || first >= samples->size())
        return 0.0;
    // Near the end of the track the snippet is cut to the samples left. The subtraction cannot
    // wrap, because first is below the size here.
    const auto length = std::min (sampleCount (snippetLengthSamples (input)), samples->size() - first);
    if (length == 0)
        return 0.0;
    const double level = detail::rms (samples->data() + first, length);
    return std::isfinite (level) ? level : 0.0;
}

/** The largest gain the roll can take before mix plus roll leave full scale anywhere; +inf when nothing limits it. */
double headroom (const Input& input, const SnippetSearch& search, std::int64_t pieces, double rollStart)
{
    const auto barSamples = sampleCount (input.sampleRate * input.barSeconds);
    const auto length = sampleCount (static_cast<double> (pieces) * kRollPieceBars * input.barSeconds * input.sampleRate);
    // A limit of 0 makes the caller's gain 0. Target bars begin at 1, so an earlier start has no
    // lane bar under it.
    if (barSamples == 0 || length == 0 || rollStart < 1.0)
        return 0.0;
    const auto start = sampleCount (input.sampleRate * (rollStart - 1.0) * input.barSeconds);

    std::vector<double> mix (length, 0.0);
    const auto count = detail::laneTrackCount (input);
    for (std::size_t k = 0; k < count; ++k)
    {
        const auto* samples = input.tracks[k].samples;
        if (! detail::hasData (samples))
            continue;
        const auto& lane = (*input.lanes)[k];
        // One bar of the lane at a time: its gain and source hold for the whole stretch.
        for (std::size_t at = 0; at < length;)
        {
            // The position in the target, counted in samples from bar 1. With 100 samples per bar,
            // a start of 150 and a length of 200, the stretches are 50, 100 and 50 samples long
            // and lie in bars 2, 3 and 4.
            const auto q = start + at;
            const auto within = q % barSamples;
            const auto stretch = std::min (length - at, barSamples - within);
            const auto j = at;
            // Advanced before the checks below, whose continue would otherwise repeat the same
            // stretch for ever. j keeps the old place for writing.
            at += stretch;
            const auto bar = laneBar (lane, static_cast<std::int64_t> (q / barSamples) + 1);
            if (! bar.valid || ! (bar.gain > 0.0) || bar.source < 1)
                continue;
            const double sourceStart = ((bar.source - 1) * input.barSeconds + input.offsetSeconds) * input.sampleRate;
            if (! std::isfinite (sourceStart) || sourceStart < 0.0)
                continue;
            const auto first = sampleCount (sourceStart) + within;
            // A source that begins past the last sample gives end equal to first, so this track
            // adds nothing to the stretch.
            const auto end = std::min (first + stretch, std::max (first, samples->size()));
            for (auto index = first; index < end; ++index)
                mix[j + (index - first)] += bar.gain * static_cast<double> ((*samples)[index]);
        }
    }

    // Rendered with its ramp but at gain 1, so the one factor that may still be applied to it is
    // the gain looked for.
    std::vector<double> roll (length, 0.0);
    // Dereferenced without a check: a found search means that snippetStart accepted this track,
    // which requires sample data. The search must therefore come from the same input.
    const auto& snippet = *input.tracks[search.track].samples;
    std::size_t first = 0;
    const auto pieceLength = sampleCount (snippetLengthSamples (input));
    if (snippetFirstSample (input, search.sourceAt, first))
    {
        // The lower bound of 1 keeps a single piece from dividing by zero. Four pieces get the
        // factors 1, 1.33, 1.67 and 2; rampLevel and placeRoll use the same formula and have to
        // agree with this one.
        const double d = static_cast<double> (std::max<std::int64_t> (1, pieces - 1));
        for (std::int64_t p = 0; p < pieces; ++p)
        {
            const double factor = static_cast<double> (p) / d + 1.0;
            for (std::size_t i = 0; i < pieceLength; ++i)
            {
                const auto j = static_cast<std::size_t> (p) * pieceLength + i;
                if (j >= length || first + i >= snippet.size())
                    break;
                roll[j] += factor * static_cast<double> (snippet[first + i]);
            }
        }
    }

    double smallest = std::numeric_limits<double>::infinity();
    bool limited = false;
    for (std::size_t j = 0; j < length; ++j)
    {
        // Samples where the mix alone reaches full scale are skipped. They would pull the limit to
        // 0 or below wherever the roll pushes the same way, although no roll gain could cure them.
        if (! std::isfinite (mix[j]) || ! (std::fabs (mix[j]) < 1.0) || ! std::isfinite (roll[j]) || roll[j] == 0.0)
            continue;
        // The roll pushes towards the side of its own sign. With the mix at 0.4, a roll sample of
        // 0.5 allows (1 - 0.4) / 0.5 = 1.2, and one of -0.5 allows (-1 - 0.4) / -0.5 = 2.8. The
        // smallest quotient holds for the whole roll.
        const double fullScale = roll[j] > 0.0 ? 1.0 : -1.0;
        const double quotient = (fullScale - mix[j]) / roll[j];
        if (! std::isfinite (quotient))
            continue;
        smallest = limited ? std::min (smallest, quotient) : quotient;
        limited = true;
    }
    return limited ? std::max (0.0, smallest) : std::numeric_limits<double>::infinity();
}

/** Attack positions scored together: their window sums are independent, so summing them side by side
    overlaps the additions without changing any one sum. */
constexpr std::size_t kScanBatch = 8;

/** Sums of squares of count samples from each of eight starts, every sum taken in sample order. */
void sumsOfSquares (const std::array<const float*, kScanBatch>& starts, std::size_t count, std::array<double, kScanBatch>& sums)
{
    // The pointers and sums below are written out one by one, so another batch size needs them
    // changed too.
    static_assert (kScanBatch == 8);
    // Eight named accumulators stay in registers, so the eight independent sums overlap.
    const float* const a = starts[0];
    const float* const b = starts[1];
    const float* const c = starts[2];
    const float* const d = starts[3];
    const float* const e = starts[4];
    const float* const f = starts[5];
    const float* const g = starts[6];
    const float* const h = starts[7];
    double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0, se = 0.0, sf = 0.0, sg = 0.0, sh = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Widened to double before squaring, so the products are not rounded to float.
        const double va = a[i], vb = b[i], vc = c[i], vd = d[i], ve = e[i], vf = f[i], vg = g[i], vh = h[i];
        sa += va * va;
        sb += vb * vb;
        sc += vc * vc;
        sd += vd * vd;
        se += ve * ve;
        sf += vf * vf;
        sg += vg * vg;
        sh += vh * vh;
    }
    sums = { sa, sb, sc, sd, se, sf, sg, sh };
}

/** Attack scores at positions first + i * hop for i below count (all above 0): the window's level after
    the position times its contrast against the look-back before it, capped. */
void scoreAttacks (const float* samples, std::int64_t first, std::int64_t hop, std::size_t count, std::size_t half, std::int64_t lookBack,
                   std::array<double, kScanBatch>& scores)
{
    // All eight starts are read whatever count is, so spare ones need a position that lies inside
    // the samples; the next grid position might not.
    std::array<const float*, kScanBatch> starts {};
    for (std::size_t i = 0; i < kScanBatch; ++i) // positions past count repeat the first, their scores unused
        starts[i] = samples + first + static_cast<std::int64_t> (i < count ? i : 0) * hop;
    std::array<double, kScanBatch> post {};
    sumsOfSquares (starts, half, post);

    std::array<double, kScanBatch> pre {};
    // If the first position has a full look-back, the later ones have it too, since hop is
    // positive. Otherwise each position measures its own look-back further down, cut to the
    // samples before it.
    if (first >= lookBack)
    {
        for (auto& start : starts)
            start -= lookBack;
        sumsOfSquares (starts, static_cast<std::size_t> (lookBack), pre);
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto p = first + static_cast<std::int64_t> (i) * hop;
        const auto before = std::min (lookBack, p);
        const double postLevel = std::sqrt (post[i] / static_cast<double> (half));
        const double preLevel = first >= lookBack ? std::sqrt (pre[i] / static_cast<double> (before))
                                                  : detail::rms (samples + (p - before), static_cast<std::size_t> (before));
        // The level counts twice, as a factor and within the contrast. A level of 0.5 after 0.1
        // scores about 5 * 0.5 = 2.5; after pure silence the ratio would be 500000, is held at 20
        // and scores 10.
        scores[i] = jsMin (kMaxContrast, postLevel / (preLevel + kQuietFloor)) * postLevel;
    }
}

/** Root mean square of the pieces' gain factors p / d + 1. */
double rampLevel (std::int64_t pieces)
{
    const double d = static_cast<double> (std::max<std::int64_t> (1, pieces - 1));
    double sum = 0.0;
    for (std::int64_t p = 0; p < pieces; ++p)
    {
        const double factor = static_cast<double> (p) / d + 1.0;
        sum += factor * factor;
    }
    // For four pieces the squares 1, 1.78, 2.78 and 4 average 2.39, so the ramp raises the level
    // of the snippet about 1.55 times.
    return std::sqrt (sum / static_cast<double> (pieces));
}
} // namespace

// Lists the tracks by role preference and then by index, with the fill tracks of all roles behind
// the others. A track without a sounding bar is left out.
std::vector<std::size_t> snippetCandidates (const std::vector<Track>& tracks, CutFrom from)
{
    std::vector<std::size_t> candidates;
    std::vector<std::size_t> fills;
    for (const auto role : cutRoles (from))
        for (std::size_t k = 0; k < tracks.size(); ++k)
            if (tracks[k].role == role && anyAboveZero (tracks[k].barRms))
                (tracks[k].isFill ? fills : candidates).push_back (k);
    candidates.insert (candidates.end(), fills.begin(), fills.end());
    return candidates;
}

// Scans the track on a grid of positions and returns the best attack as a source position in bars.
// start and score are written only on success.
bool snippetStart (const Track& track, const Input& input, double& start, double& score)
{
    if (! detail::hasData (track.samples) || ! detail::positiveFinite (input.sampleRate) || ! detail::positiveFinite (input.barSeconds))
        return false;
    const auto& samples = *track.samples;
    const auto window = sampleCount (kBeatBars * input.barSeconds * input.sampleRate);
    if (window == 0 || samples.size() < window)
        return false;
    const double firstSample = std::trunc (input.sampleRate * input.offsetSeconds);
    constexpr double kFarBefore = -1e15; // an offset this far before the samples is no timing at all
    // Checked before the cast to an integer below, which needs a finite value in range. A bar 1
    // beyond the last sample leaves nothing to scan.
    if (! std::isfinite (firstSample) || firstSample > static_cast<double> (samples.size()) || firstSample < kFarBefore)
        return false;

    // Four positions per window, and at least one sample apart so that the scan moves on.
    const auto hop = static_cast<std::int64_t> (std::max<std::size_t> (1, window / 4));
    const auto lookBack = static_cast<std::int64_t> (sampleCount (kLookBackSeconds * input.sampleRate));
    // Only the first half of the window is measured after an attack, while last keeps room for the
    // whole window.
    const auto half = window / 2;
    const auto last = static_cast<std::int64_t> (samples.size() - window);

    bool found = false;
    double best = 0.0;
    std::int64_t bestAt = 0;
    // Scan positions lie on the hop grid from bar 1; only those after the first sample are scored.
    auto p = static_cast<std::int64_t> (firstSample);
    // Position 0 has nothing before it to be contrasted with, so the scan begins at the first grid
    // position above it. With a hop of 100, p = 0 becomes 100 and p = -250 becomes -250 + 3 * 100
    // = 50.
    if (p <= 0)
        p += ((hop - p) / hop) * hop;
    // p is at or below last here, so a batch holds at least one position: with last 1000, hop 100
    // and p 700 it holds 300 / 100 + 1 = 4.
    while (p <= last)
    {
        // Score a batch of positions at once; each window is still summed in sample order.
        const auto batch = static_cast<std::size_t> (std::min<std::int64_t> (kScanBatch, (last - p) / hop + 1));
        std::array<double, kScanBatch> scores {};
        scoreAttacks (samples.data(), p, hop, batch, half, lookBack, scores);
        // p moves in the loop header, so a score skipped by continue still advances it.
        for (std::size_t i = 0; i < batch; ++i, p += hop)
        {
            const double candidate = scores[i];
            if (! std::isfinite (candidate))
                continue;
            // Near ties go to the earlier position: a best of 2.0 is replaced only by a score
            // above 2.002.
            if (! found || candidate > kBetterBy * best)
            {
                found = true;
                best = candidate;
                bestAt = p;
            }
        }
    }
    if (! found)
        return false;
    // firstSample was truncated, so the attack can lie a fraction of a sample before bar 1; the
    // lower bound keeps the position at 1 or later.
    start = std::max (1.0, (static_cast<double> (bestAt) / input.sampleRate - input.offsetSeconds) / input.barSeconds + 1.0);
    score = best;
    return true;
}

// Tries the candidates in order and leaves a record for each one tried, including those without an
// attack.
SnippetSearch searchSnippet (const Input& input, CutFrom from)
{
    SnippetSearch search;
    const std::size_t laneCount = input.lanes != nullptr ? input.lanes->size() : 0;
    auto candidates = snippetCandidates (input.tracks, from);
    // Done before anyCandidate is set, so tracks without a lane do not count as a source when
    // placeRoll words its note.
    std::erase_if (candidates, [laneCount] (std::size_t k) { return k >= laneCount; });
    search.anyCandidate = ! candidates.empty();

    double bestScore = 0.0;
    for (const auto k : candidates)
    {
        const auto& track = input.tracks[k];
        // Candidates come grouped by fill flag and role, so the first change of either after a
        // find ends the search. An attack in a vocal is therefore not replaced by a stronger one
        // in harmony.
        if (search.found && (track.role != input.tracks[search.track].role || track.isFill != input.tracks[search.track].isFill))
            break;
        SnippetCandidate record;
        record.track = k;
        record.meanRms = meanAboveZero (track.barRms);
        double start = 0.0;
        double score = 0.0;
        if (snippetStart (track, input, start, score))
        {
            record.attack = true;
            record.value = score;
            if (! search.found || score > kBetterBy * bestScore)
            {
                search.found = true;
                search.track = k;
                search.sourceAt = start;
                bestScore = score;
            }
        }
        search.records.push_back (record);
    }
    // Marked only after the loop, because a later track of the group may still replace the choice.
    if (search.found)
        for (auto& record : search.records)
            record.chosen = record.track == search.track;
    return search;
}

// Appends either the whole roll or a note that tells why there is none; the early returns leave
// the pieces untouched.
void placeRoll (const Input& input, const Settings& settings, const SnippetSearch& search, int dropBar, int gap, Gestures& gestures)
{
    const auto tag = "bar " + std::to_string (dropBar) + ": ";
    if (! search.anyCandidate)
    {
        gestures.notes.push_back (tag + "no roll, " + noSourceReason (settings.rollCutFrom));
        return;
    }
    if (! search.found)
    {
        gestures.notes.push_back (tag + "no roll, no attack found in the snippet track");
        return;
    }

    const std::int64_t wanted = std::max (1, settings.rollPieces);
    // A gap of 1 bar has room for (1 - 0.5) * 8 = 4 pieces. With 8 wanted this just passes and the
    // roll is shortened to 4; with 2 wanted, room for 2 would be enough.
    const auto room = static_cast<std::int64_t> (std::floor ((gap - kRollLeadInBars) * kPiecesPerBar));
    if (gap <= 0 || room < std::min (wanted, kMinRollPieces))
    {
        gestures.notes.push_back (tag + "no roll, only " + std::to_string (gap) + " bars before it");
        return;
    }
    const auto pieces = std::min (wanted, room);
    if (wanted > room)
        gestures.notes.push_back (tag + "roll shortened to " + std::to_string (pieces) + " pieces, only " + std::to_string (gap) + " bars before it");

    // Counted back from the drop, so a shortened roll starts later but still ends where the drop
    // begins.
    const double rollStart = dropBar - static_cast<double> (pieces) * kRollPieceBars;
    RollLevel level;
    level.dropBar = dropBar;
    level.mixRms = mixLevel (input, rollStart, dropBar);
    level.snippetRms = snippetLevel (input, search);
    const double ramp = rampLevel (pieces);
    // Written as "not above 0" so that NaN is caught too; the gain below divides by two of these.
    // The level record is stored even without a roll.
    if (! (level.mixRms > 0.0) || ! (level.snippetRms > 0.0) || ! (ramp > 0.0))
    {
        gestures.notes.push_back (tag + "no roll, nothing to set the level against (" + (level.mixRms > 0.0 ? "snippet" : "mix") + " is silent)");
        gestures.rollLevels.push_back (level);
        return;
    }

    // Solves snippetRms * ramp * gain = kRollBelowMix * mixRms. A mix of 0.2, a snippet of 0.1 and
    // four pieces give about 0.159 / 0.155 = 1.03.
    const double wantedGain = kRollBelowMix * level.mixRms / (level.snippetRms * ramp);
    const double limit = headroom (input, search, pieces, rollStart);
    // An infinite limit leaves the wanted gain as it is.
    const double gain = std::min (limit, wantedGain);
    level.capped = wantedGain > limit;
    level.gainFrom = gain;
    level.gainTo = 2.0 * gain;
    gestures.rollLevels.push_back (level);

    const double d = static_cast<double> (std::max<std::int64_t> (1, pieces - 1));
    for (std::int64_t p = 0; p < pieces; ++p)
    {
        Piece piece;
        piece.track = search.track;
        // The pieces follow each other without gaps and replay the same source position; only
        // place and gain differ.
        piece.at = rollStart + static_cast<double> (p) * kRollPieceBars;
        piece.sourceAt = search.sourceAt;
        piece.length = kRollPieceBars;
        piece.gain = static_cast<float> ((static_cast<double> (p) / d + 1.0) * gain);
        gestures.pieces.push_back (piece);
    }
}

// Returns the first kind, in the order vocal, drums, harmony, in which some track has an attack,
// however weak. Vocal is also the answer when none has.
CutFrom preferredCutFrom (const Input& input)
{
    for (const auto from : { CutFrom::Vocal, CutFrom::Drums, CutFrom::Harmony })
        for (const auto k : snippetCandidates (input.tracks, from))
        {
            double start = 0.0;
            double score = 0.0;
            if (snippetStart (input.tracks[k], input, start, score))
                return from;
        }
    return CutFrom::Vocal;
}

bool pieceCoversTail (const Gestures& gestures, const proposal::Tail& tail)
{
    // Both ranges exclude their end: a piece at 8.875 with a length of 0.125 ends at 9 and does
    // not cover a tail in bar 9, while a piece starting at 9 does.
    const double bar = tail.bar;
    return std::any_of (gestures.pieces.begin(), gestures.pieces.end(), [&] (const Piece& piece)
                        { return piece.track == tail.track && piece.at < bar + 1.0 && bar < piece.at + piece.length; });
}
} // namespace kestro::gestures
