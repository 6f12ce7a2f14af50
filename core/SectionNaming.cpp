#include "core/SectionNaming.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <unordered_map>

namespace kestro::sections
{
namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kHalf = 0.5;
constexpr std::size_t kShapeSize = 6;

double averageOfFinite (std::initializer_list<double> values)
{
    double sum = 0.0;
    int count = 0;
    for (const double v : values)
        if (std::isfinite (v))
        {
            sum += v;
            ++count;
        }
    return count == 0 ? 0.0 : sum / count;
}

std::span<const VocabularyEntry> entriesOf (Vocabulary vocabulary)
{
    std::size_t count = 0;
    const auto* list = vocabularyEntries (vocabulary, count);
    return { list, std::min (count, kMaxNames) };
}

// The tent shared by the length and place scores: 1 at the median, 0.5 at the quartiles, and a
// linear fall to 0 at the ends of the range.
double tent (double x, double low, double high, double lowerQuartile, double median, double upperQuartile)
{
    if (x < median)
    {
        if (median > lowerQuartile && x >= lowerQuartile)
            return kHalf + kHalf * (x - lowerQuartile) / (median - lowerQuartile);
        const double c = std::min (median, lowerQuartile);
        return c > low ? kHalf * (x - low) / (c - low) : 0.0;
    }
    if (x > median)
    {
        if (upperQuartile > median && x <= upperQuartile)
            return 1.0 - kHalf * (x - median) / (upperQuartile - median);
        const double c = std::max (upperQuartile, median);
        return high > c ? kHalf * (high - x) / (high - c) : 0.0;
    }
    return 1.0;
}

// The fit of one name to a section from its normalised cues.
struct Cues
{
    double energy, low, kick, kickFlux, rise, melody, vocal, place;
};

double electronicFit (std::string_view key, const Cues& c)
{
    const double middle = 1.0 - 2.0 * std::abs (c.place - kHalf);
    if (key == "intro")
        return averageOfFinite ({ 1.0 - c.energy, c.kick, 1.0 - c.place });
    if (key == "altintro")
        return averageOfFinite ({ 1.0 - c.energy, 1.0 - c.kick, c.melody, 1.0 - c.place });
    if (key == "buildup")
        return averageOfFinite ({ c.rise, 1.0 - c.kick, c.energy });
    if (key == "drop")
        return averageOfFinite ({ c.energy, c.low, c.kick, c.kickFlux });
    if (key == "breakdown")
        return averageOfFinite ({ 1.0 - c.energy, 1.0 - c.low, 1.0 - c.kick });
    if (key == "cooldown")
        return averageOfFinite ({ 1.0 - c.rise, 1.0 - c.energy, c.kick });
    if (key == "bridge")
        return averageOfFinite ({ 1.0 - c.kick, c.melody, middle });
    if (key == "outro")
        return averageOfFinite ({ 1.0 - c.energy, c.kick, c.place });
    if (key == "altoutro")
        return averageOfFinite ({ 1.0 - c.energy, 1.0 - c.kick, c.melody, c.place });
    return 0.0;
}

// Names the sound of a section plainly contradicts, read from the fit definitions: a quiet section without kick is
// no drop; a loud section with the kick is no breakdown, cooldown, intro or outro. Bit k stands for entry k.
std::uint16_t electronicVetoes (std::span<const VocabularyEntry> entries, const Cues& c)
{
    constexpr double kNoKick = 0.2, kQuiet = 0.5, kLoud = 0.9, kWithKick = 0.5;
    const bool quietWithoutKick = c.kick < kNoKick && c.energy < kQuiet;
    const bool loudWithKick = c.energy >= kLoud && c.kick >= kWithKick;
    std::uint16_t vetoed = 0;
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        const std::string_view key = entries[k].key;
        const bool quietName = key == "breakdown" || key == "cooldown" || key == "intro" || key == "outro";
        if ((key == "drop" && quietWithoutKick) || (quietName && loudWithKick))
            vetoed = static_cast<std::uint16_t> (vetoed | (1u << k));
    }
    return vetoed;
}

// The index of the entry with key, or -1.
int entryIndex (std::span<const VocabularyEntry> entries, std::string_view key)
{
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (key == entries[k].key)
            return static_cast<int> (k);
    return -1;
}

// A build-up the corpus cannot see: its place, frequency and transitions all favour a breakdown, so it is named after
// the search from its sound. A section without kick, of at most 16 bars, whose brightness rises plainly (a tenth of
// the song's brightness range or more) and at least half as much as the song's strongest rise, right before a drop,
// is a build-up; the song's first section stays what it is. The search's own sequence names it differently, so its
// confidence is 0.
void nameBuildupsBeforeDrops (std::vector<NamedSection>& sections, std::span<const VocabularyEntry> entries)
{
    constexpr int kLongestBuildup = 16;
    constexpr double kNoKick = 0.2; // normalised kick level
    constexpr double kPlainRise = 0.1;
    constexpr double kShareOfStrongest = 0.5;
    const int buildup = entryIndex (entries, "buildup");
    const int drop = entryIndex (entries, "drop");
    if (buildup < 0 || drop < 0)
        return;
    const std::string buildupWord = entries[static_cast<std::size_t> (buildup)].word;
    const std::string dropWord = entries[static_cast<std::size_t> (drop)].word;
    double strongest = -kInfinity;
    for (const auto& s : sections)
        strongest = jsMax (strongest, s.brightnessRise);
    for (std::size_t j = 1; j + 1 < sections.size(); ++j)
    {
        auto& s = sections[j];
        const bool rises = s.brightnessRise >= kPlainRise && s.brightnessRise >= kShareOfStrongest * strongest;
        if (s.name == buildupWord || sections[j + 1].name != dropWord || s.to - s.from + 1 > kLongestBuildup || s.shape[2] >= kNoKick || ! rises)
            continue;
        s.name = buildupWord;
        s.confidence = 0.0;
        s.alternativeScore = s.score;
    }
}

double songFit (std::string_view key, const Cues& c)
{
    if (key == "intro")
        return averageOfFinite ({ 1.0 - c.energy, 1.0 - c.place });
    if (key == "verse")
        return averageOfFinite ({ c.melody, 1.0 - 2.0 * std::abs (c.energy - kHalf) });
    if (key == "prechorus")
        return averageOfFinite ({ c.rise, c.melody });
    if (key == "chorus")
        return averageOfFinite ({ c.energy, c.low, c.melody });
    if (key == "bridge")
        return averageOfFinite ({ 1.0 - c.kick, c.melody });
    if (key == "outro")
        return averageOfFinite ({ 1.0 - c.energy, c.place });
    if (key == "solo")
        return averageOfFinite ({ 1.0 - c.vocal });
    return 0.0;
}

// Song-wide range of one cue; a flat cue normalises to 0.5.
struct Range
{
    double low = kInfinity;
    double high = -kInfinity;
    void add (double v)
    {
        low = jsMin (low, v);
        high = jsMax (high, v);
    }
    [[nodiscard]] double normalise (double v) const { return low < high ? (v - low) / (high - low) : kHalf; }
};

double shapeDistance (const std::array<double, kShapeSize>& a, const std::array<double, kShapeSize>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < kShapeSize; ++i)
    {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt (sum / static_cast<double> (kShapeSize));
}

struct State
{
    int name = 0;
    int runStart = 0;
    double score = 0.0;
    std::vector<int> path;
};

std::uint64_t stateKey (int runStart, int name)
{
    constexpr int kNameShift = 32;
    return static_cast<std::uint64_t> (static_cast<std::uint32_t> (runStart)) | (static_cast<std::uint64_t> (static_cast<std::uint32_t> (name)) << kNameShift);
}
} // namespace

const std::vector<VocabularyEntry>& nameOrder()
{
    static const std::vector<VocabularyEntry> entries = []
    {
        const auto list = entriesOf (Vocabulary::electronic);
        return std::vector<VocabularyEntry> (list.begin(), list.end());
    }();
    return entries;
}

SectionStats sectionStats (std::span<const Feature> features, int first, int last)
{
    const int n = static_cast<int> (features.size());
    const int begin = std::max (0, std::min (first - 1, n));
    const int end = std::max (begin, std::min (n, last));
    const auto range = features.subspan (static_cast<std::size_t> (begin), static_cast<std::size_t> (end - begin));

    const auto meanOf = [] (std::span<const Feature> bars, auto get)
    {
        std::vector<double> values;
        values.reserve (bars.size());
        for (const auto& f : bars)
            values.push_back (get (f));
        return mean (values);
    };

    const auto m = range.size();
    const auto headSize = std::min (m, std::max<std::size_t> (1, m / 3));
    const auto tailStart = (2 * m) / 3;
    const auto brightness = [] (const Feature& f) { return f.normBrightness; };

    SectionStats s;
    s.energy = meanOf (range, [] (const Feature& f) { return f.normLevel; });
    s.lowShare = meanOf (range, [] (const Feature& f) { return f.normLowShare; });
    s.brightness = meanOf (range, brightness);
    s.brightnessRise = meanOf (range.subspan (tailStart), brightness) - meanOf (range.first (headSize), brightness);
    s.flux = meanOf (range, [] (const Feature& f) { return f.normFlux; });
    s.kickFlux = meanOf (range, [] (const Feature& f) { return f.normKickFlux; });
    s.kickLevel = meanOf (range, [] (const Feature& f) { return f.kickLevel; });
    s.kick = meanOf (range, [] (const Feature& f) { return f.kick; });
    s.drums = meanOf (range, [] (const Feature& f) { return f.drums; });
    s.perc = meanOf (range, [] (const Feature& f) { return f.perc; });
    s.bass = meanOf (range, [] (const Feature& f) { return f.bass; });
    s.harm = meanOf (range, [] (const Feature& f) { return f.harm; });
    s.vocal = meanOf (range, [] (const Feature& f) { return f.vocal; });
    s.fx = meanOf (range, [] (const Feature& f) { return f.fx; });
    return s;
}

double lengthScore (std::string_view key, double bars, Vocabulary vocabulary)
{
    SectionLengths l;
    if (! vocabularyLengths (vocabulary, key, l))
        return -kInfinity;
    if (bars < l.min || bars > l.max)
        return -kInfinity;
    return tent (bars, l.min, l.max, l.lowerQuartile, l.median, l.upperQuartile);
}

double positionScore (std::string_view key, double place, Vocabulary vocabulary)
{
    NamePosition p;
    if (! vocabularyPosition (vocabulary, key, p))
        return 0.0;
    return tent (place, 0.0, 1.0, p.lowerQuartile, p.median, p.upperQuartile);
}

double frequencyScore (std::string_view key, Vocabulary vocabulary)
{
    const auto logShare = [vocabulary] (std::string_view k)
    {
        double share = 0.0;
        (void) vocabularyShare (vocabulary, k, share);
        return jsLog (share);
    };
    double lo = kInfinity;
    double hi = -kInfinity;
    for (const auto& entry : entriesOf (vocabulary))
    {
        const double v = logShare (entry.key);
        lo = jsMin (lo, v);
        hi = jsMax (hi, v);
    }
    return lo < hi ? (logShare (key) - lo) / (hi - lo) : 0.0;
}

double sectionDistance (const NamedSection& a, const NamedSection& b)
{
    return shapeDistance (a.shape, b.shape);
}

NameSequence bestNameSequence (std::span<const SectionDraft> drafts, int excluded, std::string_view excludedWord, Vocabulary vocabulary)
{
    NameSequence best;
    const auto entries = entriesOf (vocabulary);
    const int names = static_cast<int> (entries.size());
    const int count = static_cast<int> (drafts.size());
    if (count == 0 || names == 0)
        return best;

    std::array<double, kMaxNames> frequency {};
    for (int k = 0; k < names; ++k)
        frequency[static_cast<std::size_t> (k)] = frequencyScore (entries[static_cast<std::size_t> (k)].key, vocabulary);
    const auto keyOf = [&entries] (int k) { return std::string_view (entries[static_cast<std::size_t> (k)].key); };
    const auto barred = [&entries, &drafts, excluded, excludedWord] (int i, int k)
    { return (i == excluded && excludedWord == entries[static_cast<std::size_t> (k)].word) || ((drafts[static_cast<std::size_t> (i)].vetoed >> k) & 1u) != 0; };
    const auto local = [&] (int k, int i)
    {
        const double place = i >= 1 ? static_cast<double> (i) / (count - 1) : 0.0;
        return (drafts[static_cast<std::size_t> (i)].fits[static_cast<std::size_t> (k)] + positionScore (keyOf (k), place, vocabulary)) / 2.0;
    };
    const auto runBars = [&drafts] (int runStart, int last) { return static_cast<double> (drafts[static_cast<std::size_t> (last)].to - drafts[static_cast<std::size_t> (runStart)].from + 1); };

    std::vector<State> states;
    for (int k = 0; k < names; ++k)
        if (! barred (0, k))
            states.push_back ({ k, 0, local (k, 0) + frequency[static_cast<std::size_t> (k)] / 3.0, { k } });

    for (int i = 1; i < count; ++i)
    {
        std::vector<State> next;
        std::unordered_map<std::uint64_t, std::size_t> where;
        for (const auto& state : states)
        {
            for (int k = 0; k < names; ++k)
            {
                if (barred (i, k))
                    continue;
                double score = state.score + local (k, i) + frequency[static_cast<std::size_t> (k)] / 3.0;
                int runStart = state.runStart;
                if (k != state.name)
                {
                    const double length = lengthScore (keyOf (state.name), runBars (state.runStart, i - 1), vocabulary);
                    double share = 0.0;
                    if (! std::isfinite (length) || ! vocabularyTransition (vocabulary, keyOf (state.name), keyOf (k), share))
                        continue;
                    score += (share + length) / 3.0;
                    runStart = i;
                }
                const auto key = stateKey (runStart, k);
                const auto found = where.find (key);
                if (found == where.end())
                {
                    where.emplace (key, next.size());
                    auto path = state.path;
                    path.push_back (k);
                    next.push_back ({ k, runStart, score, std::move (path) });
                }
                else if (score > next[found->second].score)
                {
                    auto& replaced = next[found->second];
                    replaced.score = score;
                    replaced.path = state.path;
                    replaced.path.push_back (k);
                }
            }
        }
        states = std::move (next);
    }

    bool any = false;
    for (const auto& state : states)
    {
        const double length = lengthScore (keyOf (state.name), runBars (state.runStart, count - 1), vocabulary);
        if (! std::isfinite (length))
            continue;
        const double total = state.score + length / 3.0;
        if (! any || total > best.score)
        {
            best.score = total;
            best.path = state.path;
            any = true;
        }
    }
    return best;
}

std::vector<NamedSection> nameSections (std::span<const Feature> features, std::span<const int> starts, Vocabulary vocabulary)
{
    const int n = static_cast<int> (features.size());
    std::vector<int> edges;
    edges.reserve (starts.size() + 2);
    edges.push_back (1);
    edges.insert (edges.end(), starts.begin(), starts.end());
    edges.push_back (n + 1);

    std::vector<NamedSection> sections;
    sections.reserve (edges.size() - 1);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
    {
        NamedSection s;
        s.from = edges[i];
        s.to = edges[i + 1] - 1;
        const auto stats = sectionStats (features, s.from, s.to);
        s.energy = stats.energy;
        s.lowShare = stats.lowShare;
        s.brightness = stats.brightness;
        s.brightnessRise = stats.brightnessRise;
        s.flux = stats.flux;
        s.kickFlux = stats.kickFlux;
        s.kickLevel = stats.kickLevel;
        s.kick = stats.kick;
        s.drums = stats.drums;
        s.perc = stats.perc;
        s.bass = stats.bass;
        s.harm = stats.harm;
        s.vocal = stats.vocal;
        s.fx = stats.fx;
        sections.push_back (std::move (s));
    }

    Range energy, low, kick, kickFlux, rise, melody, vocal;
    const bool rock = vocabulary == Vocabulary::rock;
    for (const auto& s : sections)
    {
        energy.add (s.energy);
        low.add (s.lowShare);
        kick.add (s.kickLevel);
        kickFlux.add (s.kickFlux);
        rise.add (s.brightnessRise);
        melody.add (s.harm + s.vocal);
        if (rock)
            vocal.add (s.vocal);
    }

    const auto entries = entriesOf (vocabulary);
    const bool electronic = vocabulary == Vocabulary::electronic;
    const auto count = sections.size();
    for (std::size_t j = 0; j < count; ++j)
    {
        auto& s = sections[j];
        Cues c {};
        c.energy = energy.normalise (s.energy);
        c.low = low.normalise (s.lowShare);
        c.kick = kick.normalise (s.kickLevel);
        c.kickFlux = kickFlux.normalise (s.kickFlux);
        c.rise = rise.normalise (s.brightnessRise);
        c.melody = melody.normalise (s.harm + s.vocal);
        c.vocal = vocal.normalise (s.vocal);
        c.place = count > 1 ? static_cast<double> (j) / static_cast<double> (count - 1) : 0.0;
        for (std::size_t k = 0; k < entries.size(); ++k)
            s.fits[k] = electronic ? electronicFit (entries[k].key, c) : songFit (entries[k].key, c);
        s.vetoed = electronic ? electronicVetoes (entries, c) : 0;
        s.shape = { c.energy, c.low, c.kick, c.kickFlux, c.rise, c.melody };
    }

    std::vector<SectionDraft> drafts (sections.begin(), sections.end());
    auto chosen = bestNameSequence (drafts, -1, {}, vocabulary);
    if (chosen.path.empty())
    {
        // The vetoes never leave a song unnamed: where no sequence fits with them, the corpus alone decides.
        for (std::size_t j = 0; j < count; ++j)
            drafts[j].vetoed = sections[j].vetoed = 0;
        chosen = bestNameSequence (drafts, -1, {}, vocabulary);
    }
    if (chosen.path.empty())
        return sections;

    for (std::size_t j = 0; j < count; ++j)
        sections[j].name = entries[static_cast<std::size_t> (chosen.path[j])].word;
    const double first = chosen.score;
    for (std::size_t j = 0; j < count; ++j)
    {
        auto& s = sections[j];
        const auto alternative = bestNameSequence (drafts, static_cast<int> (j), s.name, vocabulary);
        if (! alternative.path.empty() && first > 0.0)
        {
            s.confidence = jsMax (0.0, jsMin (1.0, (first - alternative.score) / first));
            s.alternativeScore = alternative.score;
        }
        else
        {
            s.confidence = 1.0;
            s.alternativeScore = -kInfinity;
        }
        s.score = first;
    }

    if (electronic)
        nameBuildupsBeforeDrops (sections, entries);

    std::vector<double> distances;
    for (std::size_t j = 1; j < count; ++j)
        distances.push_back (sectionDistance (sections[j - 1], sections[j]));
    std::vector<double> sorted = distances;
    std::stable_sort (sorted.begin(), sorted.end(), jsAscending);
    const double median = sorted.empty() ? 0.0 : jsOrZero (sorted[sorted.size() / 2]);
    for (std::size_t j = 1; j < count; ++j)
    {
        auto& s = sections[j];
        if (s.name != sections[j - 1].name)
            continue;
        s.sameAsPrevious = true;
        s.distanceToPrevious = distances[j - 1];
        s.medianDistance = median;
        s.similarToPrevious = distances[j - 1] <= median;
    }
    return sections;
}
} // namespace kestro::sections
