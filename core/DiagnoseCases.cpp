/*
 * Turns track levels, section lists and bar features into the cases behind the findings. Section
 * names become corpus transitions, weighted level blocks become similarities of neighbouring or
 * repeated sections, and bar features become seams judged against thresholds taken from the same
 * song. A last step adds song-wide numbers such as peak, density per bar and the anchor's longest
 * pause. Sections count bars from 1 with both ends included, while levels and features are indexed
 * from 0, hence the shifts by one. No state is kept between calls.
 */
#include "core/DiagnoseCases.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kestro::diagnose
{
namespace
{
// Marks a missing level or an unknown role. It turns the similarity sums into NaN, so a gap does
// not pass for silence there.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Base weights of the roles in the track-activity comparison.
constexpr double kHeavyWeight = 1.5; // kick, bass
constexpr double kNormalWeight = 1.0; // perc, harm, drums, vocal
constexpr double kEffectWeight = 0.6; // fx
constexpr double kReturnPathWeight = 0.2;

// Similarity mixes closeness and overlap.
constexpr double kClosenessShare = 0.3;
// Both shares add up to 1, so two identical blocks with sound reach a similarity of 1.
constexpr double kOverlapShare = 0.7;

// Adjacent sections whose energies differ by less than this are flat.
constexpr double kFlatGap = 0.1;

// The seam thresholds are the upper tenth of the deviations.
constexpr double kThresholdQuantile = 0.9;

constexpr double kSecondPartStart = 0.35; // share of the bars before the second part
constexpr double kDenseShare = 0.7; // of the typical density

constexpr int kEndlessRun = 63; // a run above this many bars is endless
constexpr double kRareShare = 0.06;

struct ElectronicKey
{
    const char* word;
    const char* key;
};

const ElectronicKey kElectronicKeys[] = {
    { "Intro", "intro" },
    { "Intro (no beat)", "altintro" },
    { "Buildup", "buildup" },
    { "Drop", "drop" },
    { "Breakdown", "breakdown" },
    { "Cooldown", "cooldown" },
    { "Outro", "outro" },
    { "Outro (no beat)", "altoutro" },
};

double baseWeight (const std::string& role)
{
    if (role == "kick" || role == "bass")
        return kHeavyWeight;
    if (role == "perc" || role == "harm" || role == "drums" || role == "vocal")
        return kNormalWeight;
    if (role == "fx")
        return kEffectWeight;
    // A role outside the seven above gives a NaN weight, which carries into every similarity
    // computed with it.
    return kNaN;
}

std::size_t sectionLength (const sections::Section& s)
{
    // Both ends belong to the section, so bars 5 to 8 give 4. A range whose end lies before its
    // start yields 0.
    const std::int64_t length = static_cast<std::int64_t> (s.to) - s.from + 1;
    return length > 0 ? static_cast<std::size_t> (length) : 0;
}

// The level of a view at a 0-based bar index, NaN where there is none.
double levelAt (const TrackView& view, std::int64_t index)
{
    if (view.levels == nullptr || index < 0 || index >= static_cast<std::int64_t> (view.levels->size()))
        return kNaN;
    return jsOrZero ((*view.levels)[static_cast<std::size_t> (index)]);
}

bool soundsIn (const TrackView& view, const sections::Section& s)
{
    // One bar with a level above 0 is enough. NaN compares false, so bars without a level count as
    // silent here.
    for (std::int64_t bar = s.from; bar <= s.to; ++bar)
        if (levelAt (view, bar - 1) > 0)
            return true;
    return false;
}

Similarity compareSections (const std::vector<TrackView>& views, const std::vector<double>& weights, std::int32_t firstFrom, std::int32_t laterFrom, std::size_t rows)
{
    return blockSimilarity (blockFor (views, firstFrom, rows), blockFor (views, laterFrom, rows), weights);
}

// Picks a stored value without interpolating: 20 values give floor(0.9 * 19) = 17, the 18th
// smallest, with two values after it. For an empty list the result is empty and seams drops that
// criterion.
Maybe upperTenth (std::vector<double> values)
{
    if (values.empty())
        return {};
    std::stable_sort (values.begin(), values.end(), jsAscending);
    const auto index = static_cast<std::size_t> (std::floor (kThresholdQuantile * static_cast<double> (values.size() - 1)));
    return { true, values[index] };
}

// Expresses a change in multiples of its threshold: 0.3 against 0.2 is 1.5. A threshold of 0 or
// less gives no usable scale, so a positive change counts as infinite and anything else as 0.
double ratio (double change, const Maybe& threshold)
{
    if (threshold.value > 0)
        return change / threshold.value;
    return change > 0 ? kInfinity : 0.0;
}

bool startsWith (const std::string& text, const char* prefix)
{
    return text.rfind (prefix, 0) == 0;
}

std::string lowerAscii (const std::string& text)
{
    std::string out = text;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') // ASCII only, whatever the process locale
            c = static_cast<char> (c - 'A' + 'a');
    return out;
}
} // namespace

// Maps a display name to its corpus key by exact match. Vocabulary value 0 uses the table above,
// the others their entry list. An unmatched name gives an empty string, which transitions passes
// on to the lookups.
std::string shortSectionName (const std::string& name, Vocabulary vocabulary)
{
    if (static_cast<int> (vocabulary) == 0)
    {
        for (const auto& entry : kElectronicKeys)
            if (name == entry.word)
                return entry.key;
        return {};
    }
    std::size_t count = 0;
    const VocabularyEntry* entries = vocabularyEntries (vocabulary, count);
    for (std::size_t i = 0; entries != nullptr && i < count; ++i)
        if (entries[i].word != nullptr && name == entries[i].word)
            return entries[i].key != nullptr ? entries[i].key : "";
    return {};
}

std::vector<TransitionCase> transitions (const std::vector<sections::Section>& sections, Vocabulary vocabulary)
{
    std::vector<sections::Section> merged;
    for (const auto& s : sections)
    {
        // Adjacent sections of the same name fuse first: Drop 17 to 32 followed by Drop 33 to 48
        // becomes one Drop 17 to 48, and no Drop to Drop transition is reported.
        if (! merged.empty() && merged.back().name == s.name)
            merged.back().to = s.to;
        else
            merged.push_back (s);
    }

    std::vector<TransitionCase> cases;
    for (std::size_t i = 1; i < merged.size(); ++i)
    {
        const auto& from = merged[i - 1];
        const auto& to = merged[i];
        TransitionCase c;
        c.from = from.name;
        c.fromFirst = from.from;
        c.fromLast = from.to;
        c.to = to.name;
        c.bar = to.from;
        const auto fromKey = shortSectionName (from.name, vocabulary);
        const auto toKey = shortSectionName (to.name, vocabulary);
        double share = 0.0;
        c.known = vocabularyTransition (vocabulary, fromKey, toKey, share);
        c.share = share;
        c.basis = vocabularyTransitionBasis (vocabulary, fromKey);
        c.songs = vocabularyCorpusSongs (vocabulary);
        cases.push_back (std::move (c));
    }
    return cases;
}

// Splits the role weight among the tracks of that role and lowers it the longer a track sounds.
// With two perc tracks, one sounding in 32 of 64 bars gets 1.0 / 2 * (1 - 0.5 * 32 / 64) = 0.375.
// The result keeps the order of views, which blockSimilarity needs to pair weights with columns.
std::vector<double> trackWeights (const std::vector<TrackView>& views, std::size_t bars)
{
    std::vector<double> weights;
    weights.reserve (views.size());
    for (const auto& view : views)
    {
        const std::string role = view.role != nullptr ? *view.role : std::string();
        double weight = kReturnPathWeight;
        if (! view.returnPath)
        {
            const auto sameRole = std::count_if (views.begin(), views.end(), [&role] (const TrackView& other)
                                                 { return other.role != nullptr && *other.role == role; });
            weight = baseWeight (role) / static_cast<double> (sameRole);
        }
        const double spread = 1.0 - 0.5 * static_cast<double> (view.soundingBars) / static_cast<double> (bars);
        // The factor runs from 0.5 for a track that sounds throughout to 1 for one that does not
        // sound.
        weights.push_back (weight * jsMax (jsMin (spread, 1.0), 0.5));
    }
    return weights;
}

// Row i holds the levels at bar firstBar + i, and column j belongs to views[j]. A missing level is
// stored as NaN and not skipped, so the columns stay aligned with the weights.
Block blockFor (const std::vector<TrackView>& views, std::int32_t firstBar, std::size_t count)
{
    Block rows (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        rows[i].reserve (views.size());
        const std::int64_t index = static_cast<std::int64_t> (firstBar) - 1 + static_cast<std::int64_t> (i);
        for (const auto& view : views)
            rows[i].push_back (levelAt (view, index));
    }
    return rows;
}

Similarity blockSimilarity (const Block& a, const Block& b, const std::vector<double>& weights)
{
    double totalWeight = 0.0;
    for (const double w : weights)
        totalWeight += w;

    double sumMin = 0.0;
    double sumMax = 0.0;
    double sumDiff = 0.0;
    for (std::size_t r = 0; r < a.size(); ++r)
    {
        for (std::size_t j = 0; j < weights.size(); ++j)
        {
            const double x = j < a[r].size() ? a[r][j] : kNaN;
            const double y = r < b.size() && j < b[r].size() ? b[r][j] : kNaN;
            const double w = weights[j];
            sumMin += jsMin (x, y) * w;
            sumMax += jsMax (x, y) * w;
            sumDiff += std::abs (x - y) * w;
        }
    }

    Similarity result;
    // Two silent blocks, and blocks without rows, leave here without a similarity; going on would
    // divide by zero.
    if (sumMax == 0.0)
        return result;
    result.overlap = sumMin / sumMax;
    result.closeness = 1.0 - sumDiff / (totalWeight * static_cast<double> (a.size()));
    result.similarity = kClosenessShare * result.closeness + kOverlapShare * result.overlap;
    result.bars = static_cast<int> (a.size());
    result.has = true;
    return result;
}

std::vector<NeighbourCase> neighbours (const std::vector<TrackView>& views, const std::vector<sections::Section>& sections, std::size_t bars)
{
    std::vector<NeighbourCase> cases;
    if (sections.size() < 2)
        return cases;
    const auto weights = trackWeights (views, bars);
    for (std::size_t i = 1; i < sections.size(); ++i)
    {
        const auto& left = sections[i - 1];
        const auto& right = sections[i];
        NeighbourCase c;
        c.left = left.name;
        c.leftFrom = left.from;
        c.leftEnergy = left.energy;
        c.right = right.name;
        c.rightFrom = right.from;
        c.rightEnergy = right.energy;
        const double leftRounded = readDecimal (jsToFixed (left.energy, 3));
        const double rightRounded = readDecimal (jsToFixed (right.energy, 3));
        // flat tests this unrounded jump, while roundedJump is the difference of the energies at
        // three decimals. Energies 0.4004 and 0.5 jump by 0.0996, which is flat, yet their
        // roundedJump is 0.1.
        c.energyJump = std::abs (left.energy - right.energy);
        c.roundedJump = std::abs (leftRounded - rightRounded);
        c.flat = kFlatGap > c.energyJump;
        c.bars = std::min (sectionLength (left), sectionLength (right));
        c.similarity = compareSections (views, weights, left.from, right.from, c.bars);
        for (const auto& view : views)
        {
            const bool inLeft = soundsIn (view, left);
            const bool inRight = soundsIn (view, right);
            if (inRight && ! inLeft)
                ++c.entering;
            if (inLeft && ! inRight)
                ++c.leaving;
        }
        cases.push_back (std::move (c));
    }
    return cases;
}

// Compares each later section of a name with the first one of that name, not with its predecessor:
// three Drops give two cases, both against the first Drop. Cases come out grouped by name, and
// names that occur once give none.
std::vector<RepeatCase> repeats (const std::vector<TrackView>& views, const std::vector<sections::Section>& sections, std::size_t bars)
{
    // Groups of section indices by name, in order of the name's first appearance.
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        auto group = std::find_if (groups.begin(), groups.end(), [&] (const std::vector<std::size_t>& g)
                                   { return sections[g.front()].name == sections[i].name; });
        if (group == groups.end())
            groups.push_back ({ i });
        else
            group->push_back (i);
    }

    std::vector<RepeatCase> cases;
    std::vector<double> weights;
    for (const auto& group : groups)
    {
        if (group.size() < 2)
            continue;
        // The weights do not depend on the group, so one computation serves them all, and a song
        // without repeats needs none.
        if (weights.empty())
            weights = trackWeights (views, bars);
        const auto& first = sections[group.front()];
        for (std::size_t k = 1; k < group.size(); ++k)
        {
            const auto& later = sections[group[k]];
            RepeatCase c;
            c.key = first.name;
            c.firstFrom = first.from;
            c.laterFrom = later.from;
            c.bars = std::min (sectionLength (first), sectionLength (later));
            c.similarity = compareSections (views, weights, first.from, later.from, c.bars);
            cases.push_back (std::move (c));
        }
    }
    return cases;
}

// Judges how far the last bar before a section change stands out from the rest of its section. The
// first pass collects the deviations of the inner bars of the whole song for the thresholds; the
// second measures the last bars against them, so the first has to finish before a case is built.
std::vector<SeamCase> seams (const std::vector<sections::Section>& sections, const std::vector<sections::BarFeature>& barFeatures, bool kick)
{
    const auto featureCount = static_cast<std::int64_t> (barFeatures.size());
    const auto inRange = [featureCount] (std::int64_t i) { return i >= 0 && i < featureCount; };
    // At least three bars, which leaves two inner bars to average beside the last one.
    const auto takesPart = [] (const sections::Section& s) { return static_cast<std::int64_t> (s.to) - s.from >= 2; };

    struct Means
    {
        double kick = 0.0, flux = 0.0, fx = 0.0;
    };
    // Means over the inner bars (all bars but the last) that have features.
    const auto innerMeans = [&] (const sections::Section& s)
    {
        Means sum;
        std::int64_t n = 0;
        // For bars 1 to 8 this covers indices 0 to 6. Index 7, the last bar, stays out so that it
        // does not pull the mean it is compared with.
        for (std::int64_t i = s.from - 1; i <= static_cast<std::int64_t> (s.to) - 2; ++i)
        {
            if (! inRange (i))
                continue;
            const auto& f = barFeatures[static_cast<std::size_t> (i)];
            if (kick)
                sum.kick += f.kickFlux;
            sum.flux += f.flux;
            sum.fx += f.fx;
            ++n;
        }
        const auto count = static_cast<double> (n);
        return Means { kick ? sum.kick / count : 0.0, sum.flux / count, sum.fx / count };
    };

    std::vector<double> kickDeviations, onsetDeviations, effectDeviations;
    for (const auto& s : sections)
    {
        if (! takesPart (s))
            continue;
        const Means m = innerMeans (s);
        for (std::int64_t i = s.from - 1; i <= static_cast<std::int64_t> (s.to) - 2; ++i)
        {
            if (! inRange (i))
                continue;
            const auto& f = barFeatures[static_cast<std::size_t> (i)];
            // The kick deviation is positive when the kick weakens, the other two when onsets or
            // effects grow. Without a kick this list stays empty, so its threshold is missing and
            // the criterion drops out.
            if (kick)
                kickDeviations.push_back (m.kick - f.kickFlux);
            onsetDeviations.push_back (f.flux - m.flux);
            // An effect counts in this bar or the one before it; index 0 has no bar before it and
            // uses its own value alone.
            if (i >= 1)
                effectDeviations.push_back (jsMax (f.fx - m.fx, barFeatures[static_cast<std::size_t> (i - 1)].fx - m.fx));
            else
                effectDeviations.push_back (barFeatures[0].fx - m.fx);
        }
    }

    const Maybe kickThreshold = upperTenth (kickDeviations);
    const Maybe onsetThreshold = upperTenth (onsetDeviations);
    const Maybe effectThreshold = upperTenth (effectDeviations);

    std::vector<SeamCase> cases;
    for (std::size_t k = 1; k < sections.size(); ++k)
    {
        const auto& earlier = sections[k - 1];
        const auto& later = sections[k];
        const std::int64_t b = static_cast<std::int64_t> (earlier.to) - 1;
        // Once the last bar has features, so do the inner bars of a section that starts at bar 1
        // or later, and the mean below does not divide by zero.
        if (! takesPart (earlier) || ! inRange (b))
            continue;
        const Means m = innerMeans (earlier);
        const auto& last = barFeatures[static_cast<std::size_t> (b)];

        SeamCase c;
        c.bar = later.from;
        c.from = earlier.name;
        c.to = later.name;
        // Signed as last bar minus mean, so a weakening kick is negative and the tests below
        // negate it: mean 0.6 and last bar 0.1 give -0.5, which passes a threshold of 0.2.
        if (kick)
            c.kickGap = { true, last.kickFlux - m.kick };
        c.onsetRise = last.flux - m.flux;
        c.effectRise = b >= 1 ? jsMax (last.fx - m.fx, barFeatures[static_cast<std::size_t> (b - 1)].fx - m.fx)
                              : last.fx - m.fx;
        c.kickThreshold = kickThreshold;
        c.onsetThreshold = onsetThreshold;
        c.effectThreshold = effectThreshold;
        // One criterion above its threshold suffices; a value equal to the threshold does not
        // count.
        c.prepared = (c.kickGap.has && kickThreshold.has && -c.kickGap.value > kickThreshold.value)
                     || (onsetThreshold.has && c.onsetRise > onsetThreshold.value)
                     || (effectThreshold.has && c.effectRise > effectThreshold.value);

        std::vector<double> ratios;
        if (kickThreshold.has)
            ratios.push_back (ratio (c.kickGap.has ? -c.kickGap.value : 0.0, kickThreshold));
        if (onsetThreshold.has)
            ratios.push_back (ratio (c.onsetRise, onsetThreshold));
        if (effectThreshold.has)
            ratios.push_back (ratio (c.effectRise, effectThreshold));
        c.strength = 0.0;
        if (! ratios.empty())
        {
            c.strength = ratios.front();
            for (std::size_t r = 1; r < ratios.size(); ++r)
                c.strength = jsMax (c.strength, ratios[r]);
        }
        cases.push_back (std::move (c));
    }
    return cases;
}

// Half-open range of 0-based bars: 64 bars give 48 to 56, which are bars 49 to 56 of the song.
// Songs of up to 9 bars get index 0 alone, so the window is not empty and endingMean can divide by
// its length.
EndingWindow endingWindow (std::size_t bars)
{
    constexpr std::size_t kReach = 16; // the window starts this many bars before the end
    constexpr std::size_t kGap = 8; // and stops this many bars before the end
    return { bars >= kReach ? bars - kReach : 0, bars >= kGap + 1 ? bars - kGap : 1 };
}

double endingMean (const std::vector<std::uint8_t>& perBar, std::size_t bars)
{
    const auto window = endingWindow (bars);
    double sum = 0.0;
    for (std::size_t i = window.start; i < window.end; ++i)
        sum += i < perBar.size() ? perBar[i] : 0;
    return sum / static_cast<double> (window.end - window.start);
}

// The result is 0-based: 64 bars give floor(22.4) = 22, so the second part begins with bar 23.
std::int32_t secondPartStart (std::size_t bars)
{
    return static_cast<std::int32_t> (std::floor (static_cast<double> (bars) * kSecondPartStart));
}

// With a typical density of 8 the mean of the ending window must reach 5.6.
bool denseEnding (const std::vector<std::uint8_t>& perBar, std::int32_t typical, std::size_t bars)
{
    return endingMean (perBar, bars) >= kDenseShare * static_cast<double> (typical);
}

// The order of the tests matters: Drop to Drop gets 2 for the repeated name and does not reach the
// 4 for Drop, and a name beginning with Outro gets 1 whatever comes before it.
int seamWeight (const SeamCase& seam)
{
    if (startsWith (seam.to, "Outro"))
        return 1;
    if (seam.from == seam.to)
        return 2;
    if (seam.to == "Drop")
        return 4;
    if (seam.to == "Breakdown")
        return 3;
    return 2;
}

// Without prefer the seam of lowest strength wins. With prefer, unprepared seams are ranked by
// seamWeight, then by lower strength; if all are prepared, the weakest is returned after all. Ties
// go to the earlier seam. The pointer refers into seams and lasts only as long as that vector is
// unchanged.
const SeamCase* namedSeam (const std::vector<SeamCase>& seams, bool prefer)
{
    if (seams.empty())
        return nullptr;
    const SeamCase* weakest = &seams.front();
    for (const auto& seam : seams)
        if (seam.strength < weakest->strength)
            weakest = &seam;
    if (! prefer)
        return weakest;

    const SeamCase* chosen = nullptr;
    for (const auto& seam : seams)
    {
        if (seam.prepared)
            continue;
        if (chosen == nullptr)
        {
            chosen = &seam;
            continue;
        }
        const int weight = seamWeight (seam);
        const int chosenWeight = seamWeight (*chosen);
        if (weight > chosenWeight || (weight == chosenWeight && seam.strength < chosen->strength))
            chosen = &seam;
    }
    return chosen != nullptr ? chosen : weakest;
}

Overview overview (const std::vector<StemView>& stems, const std::vector<TrackView>& views, std::size_t bars)
{
    Overview o;

    // 1. A mix file among the stems gives the peak; otherwise the peak of the summed used tracks.
    for (const auto& stem : stems)
    {
        const auto lower = lowerAscii (stem.name);
        if (lower.find ("master") != std::string::npos || lower.find ("summe") != std::string::npos
            || lower.find ("mixdown") != std::string::npos)
        {
            o.hasMaster = true;
            o.peak = stem.peak;
            break;
        }
    }
    if (! o.hasMaster)
    {
        std::size_t longest = 0;
        for (const auto& view : views)
            if (view.samples != nullptr)
                longest = std::max (longest, view.samples->size());
        // Sample by sample the sum runs over the tracks in order; a block of samples at a time
        // keeps each track's samples in one stretch.
        constexpr std::size_t kBlock = 4096;
        std::vector<double> sums (std::min (longest, kBlock));
        double peak = 0.0;
        for (std::size_t from = 0; from < longest; from += kBlock)
        {
            const std::size_t count = std::min (kBlock, longest - from);
            std::fill (sums.begin(), sums.begin() + static_cast<std::ptrdiff_t> (count), 0.0);
            for (const auto& view : views)
            {
                // Skipping tracks that ended before this block also keeps the unsigned subtraction
                // below from wrapping round.
                if (view.samples == nullptr || view.samples->size() <= from)
                    continue;
                const float* x = view.samples->data() + from;
                const std::size_t here = std::min (count, view.samples->size() - from);
                for (std::size_t k = 0; k < here; ++k)
                    sums[k] += x[k];
            }
            for (std::size_t k = 0; k < count; ++k)
                if (! std::isnan (sums[k]))
                    peak = std::max (peak, std::abs (sums[k]));
        }
        o.peak = peak;
    }

    // 2. Used tracks sounding in each bar.
    const auto soundsAt = [] (const TrackView& view, std::size_t bar)
    { return view.sounding != nullptr && bar < view.sounding->size() && (*view.sounding)[bar] != 0; };
    o.perBar.assign (bars, 0);
    for (std::size_t bar = 0; bar < bars; ++bar)
    {
        int count = 0;
        for (const auto& view : views)
            if (soundsAt (view, bar))
                ++count;
        // Capped at 255 before the cast, since a count of 256 would otherwise be stored as 0.
        o.perBar[bar] = static_cast<std::uint8_t> (std::min (count, static_cast<int> (std::numeric_limits<std::uint8_t>::max())));
    }

    // 3. The anchor (first kick, else first drums) and its longest pause in the second part.
    for (const char* anchorRole : { "kick", "drums" })
    {
        // The kick search covers all views before drums gets a turn, so a kick late in the list
        // beats earlier drums. The stored anchor is an index into views, not into the track list.
        for (std::size_t i = 0; i < views.size() && ! o.hasAnchor; ++i)
        {
            if (views[i].role != nullptr && *views[i].role == anchorRole)
            {
                o.hasAnchor = true;
                o.anchor = i;
            }
        }
        if (o.hasAnchor)
            break;
    }
    if (o.hasAnchor)
    {
        const auto& anchor = views[o.anchor];
        const auto start = secondPartStart (bars);
        const std::int64_t end = std::min (static_cast<std::int64_t> (anchor.bars), static_cast<std::int64_t> (bars));
        std::int32_t run = 0;
        for (std::int64_t bar = start; bar < end; ++bar)
        {
            if (soundsAt (anchor, static_cast<std::size_t> (bar)))
            {
                run = 0;
                continue;
            }
            ++run;
            if (run > o.longestPause)
            {
                o.longestPause = run;
                // The + 2 leads from the 0-based index to the 1-based first bar of the pause:
                // silence at indices 24 to 27 gives 27 - 4 + 2 = 25. A pause already under way
                // when the second part starts is counted from that start.
                o.pauseBar = static_cast<std::int32_t> (bar - run + 2);
            }
        }
        o.noLongPause = o.longestPause < kLongPauseBars;
    }

    // 4. The upper median of the density, at least 1.
    if (! o.perBar.empty())
    {
        auto sorted = o.perBar;
        std::stable_sort (sorted.begin(), sorted.end());
        o.typical = std::max<std::int32_t> (sorted[sorted.size() / 2], 1);
    }

    // 5. The density of the early ending window against the typical density.
    o.denseEnding = denseEnding (o.perBar, o.typical, bars);

    // 6. Tracks that run without a pause, and tracks that barely sound.
    for (std::size_t i = 0; i < views.size(); ++i)
    {
        const auto& view = views[i];
        const bool isKick = view.role != nullptr && *view.role == "kick";
        // The kick is exempt; other tracks are listed from 64 bars in a row.
        if (! isKick && view.longestRun > kEndlessRun)
            o.endless.push_back (i);
        // Of 64 bars, 3 sounding ones (about 0.047) make a track rare and 4 (0.0625) do not. A
        // track without a sounding bar is not listed.
        if (view.soundingBars > 0 && static_cast<double> (view.soundingBars) / static_cast<double> (bars) < kRareShare)
            o.rare.push_back (i);
    }
    return o;
}
} // namespace kestro::diagnose
