/*
 * Turns stems into evidence of where the bar starts. Audio is first reduced to level and onset
 * curves per frame; these are either summed over chosen stems into one onset curve or sampled at
 * the beats of a given grid. The sampled lists are scaled to 0..1 and compared across the four
 * beat phases, by which each phase gets a score per stem and, with the stems' weights, a score for
 * what they do together. No state is kept between calls, so a grid can be tried without affecting
 * another.
 */
#include "core/StemCurves.h"

#include "core/NameText.h"
#include "core/Numbers.h"
#include "core/Units.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestro::tempo
{
namespace
{
// Curves shorter than this many frames (about 2.3 s) carry too little to find a tempo in.
constexpr std::size_t kMinCombinedFrames = 200;

// Beat grids finer than this many beats per frame are not sampled.
constexpr double kMostBeatsPerFrame = 16.0;

// A stem counts as sounding at a beat whose normalised level lies above this.
constexpr double kSoundingLevel = 0.08;

// Weights of the evidence lists in a stem's phase value.
constexpr double kLevelWeight = 0.35;
constexpr double kLevelChangeWeight = 0.8;
// The largest of the five weights, as hits count with 1. Since the lists lie in 0..1, a phase
// value stays within -4.05..4.05.
constexpr double kEntriesWeight = 1.2;
constexpr double kHitsBeforeWeight = 0.7;

// Entries count three times as much as hits in the shared evidence of several stems.
constexpr double kSimultaneousEntryWeight = 3.0;

// Stems of exactly this role, in their given order; those without a track are skipped. The
// pointers lead into stems and hold only while that vector is alive and unchanged.
std::vector<const StemCurves*> withRole (const std::vector<StemCurves>& stems, std::string_view role)
{
    std::vector<const StemCurves*> out;
    for (const auto& s : stems)
        if (s.track != nullptr && s.track->role == role)
            out.push_back (&s);
    return out;
}

// The chosen stems' onset curves added frame by frame in float; empty when the longest is under 200 frames.
std::vector<float> onsetSum (const std::vector<const StemCurves*>& chosen)
{
    std::size_t length = 0;
    for (const auto* s : chosen)
        length = std::max (length, s->onset.size());
    // Also covers an empty choice, whose length is 0.
    if (length < kMinCombinedFrames)
        return {};
    // As long as the longest curve; shorter stems simply add nothing past their end.
    std::vector<float> out (length, 0.0f);
    for (const auto* s : chosen)
        for (std::size_t i = 0; i < s->onset.size(); ++i)
            out[i] += s->onset[i];
    return out;
}

// Finds the words inside longer ones too, so "clap" matches "handclaps". It is case-sensitive, so
// the caller lowers the text first.
bool containsAnyOf (const std::string& text, const std::vector<std::string_view>& words)
{
    for (const auto word : words)
        if (text.find (word) != std::string::npos)
            return true;
    return false;
}

// ASCII letters, digits and underscore; bytes of multi-byte UTF-8 characters do not count and so
// act as word borders.
bool isWordByte (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// True when "snr" stands alone as a word: "snr 2" and "top-snr" match, "snr2" and "my_snr" do not.
// The search goes on after a failed spot, as a later one may be free.
bool hasWordSnr (const std::string& text)
{
    constexpr std::string_view word = "snr";
    for (auto at = text.find (word); at != std::string::npos; at = text.find (word, at + 1))
    {
        const bool freeBefore = at == 0 || ! isWordByte (static_cast<unsigned char> (text[at - 1]));
        const auto after = at + word.size();
        const bool freeAfter = after >= text.size() || ! isWordByte (static_cast<unsigned char> (text[after]));
        if (freeBefore && freeAfter)
            return true;
    }
    return false;
}

// Mean of the positions i with i mod 4 == phase minus the mean of the others.
double phaseDifference (const std::vector<double>& v, int phase)
{
    if (v.empty())
        return 0.0;
    double onSum = 0.0, offSum = 0.0;
    std::size_t onCount = 0, offCount = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        if (static_cast<int> (i % 4) == phase)
        {
            onSum += v[i];
            ++onCount;
        }
        else
        {
            offSum += v[i];
            ++offCount;
        }
    }
    // Lists under four values leave some phase without positions; its mean is then 0. For 1 0 0 0
    // 1 0 0 0, phase 0 gives 1 - 0 = 1 and phase 1 gives 0 - 2/6, about -0.33.
    const double onMean = onCount > 0 ? onSum / static_cast<double> (onCount) : 0.0;
    const double offMean = offCount > 0 ? offSum / static_cast<double> (offCount) : 0.0;
    return onMean - offMean;
}

// A zero or not-a-number curve value counts as 0.
double valueOrZero (float v)
{
    return std::isnan (v) ? 0.0 : static_cast<double> (v);
}

double clamp01 (double x)
{
    return jsMax (0.0, jsMin (1.0, x));
}
} // namespace

// Each call of the body touches only its own entry of out, which is sized beforehand, so tracks
// can be worked on in parallel.
std::vector<StemCurves> buildStemCurves (const std::vector<const Track*>& tracks, const ForEach& forEach)
{
    std::vector<StemCurves> out (tracks.size());
    forEachIndex (forEach, tracks.size(), [&] (std::size_t t)
                  {
        const auto* track = tracks[t];
        auto& c = out[t];
        c.track = track;
        // Whole frames only: 600 samples give 2 frames and the last 88 are dropped. A null track
        // gets 0 frames, which keeps the loops below from touching it.
        const std::size_t frames = track != nullptr ? track->samples.size() / kTempoFrameSamples : 0;
        c.rms.resize (frames);
        c.onset.resize (frames);
        for (std::size_t i = 0; i < frames; ++i)
        {
            const float* x = track->samples.data() + i * kTempoFrameSamples;
            double sum = 0.0;
            for (int j = 0; j < kTempoFrameSamples; ++j)
            {
                const double v = x[j];
                sum += v * v;
            }
            c.rms[i] = static_cast<float> (std::sqrt (sum / kTempoFrameSamples));
        }
        for (std::size_t i = 1; i < frames; ++i)
        {
            // Only rises count: levels 0.1, 0.3, 0.2 give onsets 0, 0.2, 0. The first frame has no
            // predecessor and keeps its 0. A NaN level fails the comparison and gives 0 here,
            // though it stays in rms.
            const double d = static_cast<double> (c.rms[i]) - static_cast<double> (c.rms[i - 1]);
            c.onset[i] = d > 0.0 ? static_cast<float> (d) : 0.0f;
        } });
    return out;
}

// The fallback depends on which roles are present, not on curve length: kick stems that are too
// short give an empty result, and the drums are not tried.
std::vector<float> combinedOnsetCurve (const std::vector<StemCurves>& stems)
{
    auto chosen = withRole (stems, "kick");
    if (chosen.empty())
        chosen = withRole (stems, "drums");
    if (chosen.empty())
        for (const auto& s : stems)
            chosen.push_back (&s);
    return onsetSum (chosen);
}

// Unlike combinedOnsetCurve it adds the three roles up and has no fallback, so without any of them
// the result is empty.
std::vector<float> drumsOnsetCurve (const std::vector<StemCurves>& stems)
{
    auto chosen = withRole (stems, "kick");
    for (const char* role : { "drums", "perc" })
        for (const auto* s : withRole (stems, role))
            chosen.push_back (s);
    return onsetSum (chosen);
}

std::vector<double> robustNormalise (const std::vector<double>& values)
{
    if (values.empty())
        return {};
    auto sorted = values;
    std::stable_sort (sorted.begin(), sorted.end(), jsAscending);
    const auto last = static_cast<double> (sorted.size() - 1);
    // For 11 values these are the sorted positions 1 and 9, so one outlier at either end does not
    // set the scale. Below 11 values the lower one is the minimum.
    const double lo = sorted[static_cast<std::size_t> (std::floor (0.1 * last))];
    const double hi = sorted[static_cast<std::size_t> (std::floor (0.9 * last))];
    std::vector<double> out (values.size(), 0.0);
    // A flat list stays at 0 rather than being divided by almost nothing. The same happens when
    // peaks are too rare to reach the upper position: one hit in 20 beats leaves position 17 at 0,
    // so the whole list is 0.
    if (hi - lo > 1e-12)
        for (std::size_t i = 0; i < values.size(); ++i)
            out[i] = clamp01 ((values[i] - lo) / (hi - lo));
    return out;
}

double mean (const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double> (values.size());
}

BeatSamples sampleCurve (const StemCurves& curves, double period, double firstBeat)
{
    BeatSamples out;
    const auto frames = static_cast<std::int64_t> (curves.rms.size());
    const auto onsetFrames = static_cast<std::int64_t> (curves.onset.size());
    // Leaves the last beat at least one period and one frame before the end. With 1000 frames,
    // first beat 10 and period 40 it is floor (989 / 40) = 24 beats, the last at frame 930.
    const double quotient = std::floor ((static_cast<double> (frames) - firstBeat - 1.0) / period);
    // Not-a-number and negative counts give no beats; so does a period under a sixteenth of a
    // frame (above 80000 bpm), whose beat lists would not fit in memory for a long stem.
    if (! (quotient >= 1.0) || quotient > kMostBeatsPerFrame * (static_cast<double> (frames) + 1.0))
        return out;
    const auto beats = static_cast<std::size_t> (quotient);

    // Checks no bounds; each use below tests the index first.
    auto onsetAt = [&] (std::int64_t g)
    { return valueOrZero (curves.onset[static_cast<std::size_t> (g)]); };

    std::vector<double> rawHits (beats, 0.0), rawLevels (beats, 0.0);
    for (std::size_t k = 0; k < beats; ++k)
    {
        // Worked out from k each time, so rounding does not add up along the grid: with period
        // 40.3 and first beat 10, beat 3 lies at 130.9 and goes to frame 131.
        const double at = jsRound (static_cast<double> (k) * period + firstBeat);
        const auto g = static_cast<std::int64_t> (at);
        // The strongest onset of the nearest frame and its two neighbours, so a hit one frame
        // (about 11.6 ms) off the grid still counts.
        double h = 0.0;
        if (g >= 0)
        {
            if (g < onsetFrames)
                h = onsetAt (g);
            if (g >= 1 && g - 1 < onsetFrames)
                h = std::max (h, onsetAt (g - 1));
            if (g + 1 < onsetFrames)
                h = std::max (h, onsetAt (g + 1));
        }
        else if (g == -1 && onsetFrames > 0 && onsetAt (0) > 0.0)
        {
            h = onsetAt (0);
        }
        rawHits[k] = h;
        // The level comes from the nearest frame alone, without neighbours.
        if (g >= 0 && g < frames)
            rawLevels[k] = valueOrZero (curves.rms[static_cast<std::size_t> (g)]);
    }

    // Scaled per stem, so a quiet stem's evidence has the same range as a loud one's.
    out.hits = robustNormalise (rawHits);
    out.level = robustNormalise (rawLevels);

    std::vector<double> changes (beats, 0.0);
    // Taken from the raw levels, before scaling clips them. Rises and drops count alike, and beat
    // 0 keeps 0.
    for (std::size_t k = 1; k < beats; ++k)
        changes[k] = std::abs (rawLevels[k] - rawLevels[k - 1]);
    out.levelChange = robustNormalise (changes);

    out.entries.assign (beats, 0.0);
    out.hitsBefore.assign (beats, 0.0);
    // Silence is assumed before the grid, so a stem already sounding at beat 0 enters there. At
    // least one beat exists at this point.
    out.entries[0] = out.level[0] > kSoundingLevel ? 1.0 : 0.0;
    for (std::size_t k = 1; k < beats; ++k)
    {
        const bool now = out.level[k] > kSoundingLevel;
        const bool before = out.level[k - 1] > kSoundingLevel;
        // Marks stops as well as starts: levels 0, 0.5, 0.6, 0.05 give 0, 1, 0, 1.
        out.entries[k] = now != before ? 1.0 : 0.0;
        out.hitsBefore[k] = out.hits[k - 1];
    }
    return out;
}

std::array<double, 4> stemPhaseValues (const BeatSamples& s)
{
    std::array<double, 4> out {};
    // Each term is a difference of means, so a list that is constant over the beats favours no
    // phase, and empty lists give 0.
    for (int p = 0; p < 4; ++p)
        out[static_cast<std::size_t> (p)] = phaseDifference (s.hits, p)
                                            + kLevelWeight * phaseDifference (s.level, p)
                                            + kLevelChangeWeight * phaseDifference (s.levelChange, p)
                                            + kEntriesWeight * phaseDifference (s.entries, p)
                                            + kHitsBeforeWeight * phaseDifference (s.hitsBefore, p);
    return out;
}

double reliability (const std::array<double, 4>& a)
{
    const double m = (a[0] + a[1] + a[2] + a[3]) * 0.25;
    const double deviation = (std::abs (a[0] - m) + std::abs (a[1] - m) + std::abs (a[2] - m) + std::abs (a[3] - m)) * 0.25;
    // Written as a negation so that NaN also ends here with 0.
    if (! (deviation > 1e-9))
        return 0.0;
    auto sorted = a;
    std::stable_sort (sorted.begin(), sorted.end(), jsDescending);
    // Lead of the best value over the second, measured against the spread. For 3, 2, 1, 0 the mean
    // deviation is 1 and the result 1 / 2 = 0.5; for 3, 1, 1, 1 it is 2 / 1.5, clamped to 1.
    return clamp01 ((sorted[0] - sorted[1]) / (2.0 * deviation));
}

std::array<double, 4> simultaneousValues (const std::vector<TrackMeasurement>& measurements)
{
    std::array<double, 4> out {};
    if (measurements.empty())
        return out;
    // The shortest list sets the range, so one stem without beats makes the whole result zero. The
    // hits must be at least as long as the entries, as sampleCurve makes them.
    std::size_t count = measurements.front().samples.entries.size();
    for (const auto& m : measurements)
        count = std::min (count, m.samples.entries.size());
    if (count == 0)
        return out;

    std::vector<float> acc (count, 0.0f);
    for (std::size_t j = 0; j < count; ++j)
        for (const auto& m : measurements)
        {
            const double term = (kSimultaneousEntryWeight * m.samples.entries[j] + m.samples.hits[j]) * m.weight;
            // Rounded to float after every addition, so the order of the measurements can affect
            // the last digits.
            acc[j] = static_cast<float> (static_cast<double> (acc[j]) + term);
        }

    double totalWeight = 0.0;
    for (const auto& m : measurements)
        totalWeight += m.weight;

    for (int p = 0; p < 4; ++p)
    {
        double onSum = 0.0, offSum = 0.0;
        std::size_t onCount = 0, offCount = 0;
        for (std::size_t j = 0; j < count; ++j)
        {
            // Weighted mean over the stems; a total weight of 0 gives 0 instead of a division by
            // zero.
            const double x = totalWeight != 0.0 ? static_cast<double> (acc[j]) / totalWeight : 0.0;
            if (static_cast<int> (j % 4) == p)
            {
                // Squaring favours beats that stems share. Two stems of weight 1 entering on one
                // beat give (6 / 2)² = 9; on separate beats each gives (3 / 2)² = 2.25, together
                // 4.5.
                onSum += x * x;
                ++onCount;
            }
            else
            {
                offSum += x * x;
                ++offCount;
            }
        }
        const double onMean = onCount > 0 ? onSum / static_cast<double> (onCount) : 0.0;
        const double offMean = offCount > 0 ? offSum / static_cast<double> (offCount) : 0.0;
        out[static_cast<std::size_t> (p)] = onMean - offMean;
    }
    return out;
}

double roleWeight (const Track& track)
{
    const auto& role = track.role;
    // Comes first, so a telling name cannot give weight to a stem that is off.
    if (role == "off")
        return 0.0;
    if (role == "fx")
        return 2.5;
    const auto name = text::toUtf8 (text::toLowerCase (text::toCodePoints (track.name)));
    // Before the remaining roles, so a kick or drums stem named "Impact" gets 2.5 rather than 1.
    if (containsAnyOf (name, { "crash", "impact", "downlift", "uplift" }))
        return 2.5;
    if (role == "bass" || role == "harm" || role == "vocal")
        return 2.0;
    if (role == "kick")
        return 1.0;
    // Applies to drums only; a perc stem named "Clap" goes on to the next test and gets 1.
    if (role == "drums" && (containsAnyOf (name, { "clap", "snare" }) || hasWordSnr (name)))
        return 0.5;
    if (role == "drums" || role == "perc")
        return 1.0;
    // Any other role, the empty one included, carries no weight.
    return 0.0;
}
} // namespace kestro::tempo
