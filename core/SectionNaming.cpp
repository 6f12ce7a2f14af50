#include "core/SectionNaming.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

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

double lengthScoreOf (const SectionLengths& l, double bars)
{
    if (bars < l.min || bars > l.max)
        return -kInfinity;
    return tent (bars, l.min, l.max, l.lowerQuartile, l.median, l.upperQuartile);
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

// The name search. Every key is looked up once into tables indexed by vocabulary position, so
// the inner loops compare small integers. A search node is one (run start, name) pair at one
// draft holding the best score of the sequences that reach it, and a link to the node at the
// previous draft it came from; the sequences are read back along those links.
struct Node
{
    int name = 0;
    int runStart = 0;
    double score = 0.0;
    int from = -1; // index in the previous draft's layer; -1 at the first draft
};

// The nodes of one draft, found by (run start, name) through a dense slot table: run starts of
// this draft's nodes are at least low.
struct Layer
{
    int low = 0;
    std::vector<Node> nodes;
    std::vector<int> slots; // (runStart - low) * names + name -> index in nodes, or -1

    [[nodiscard]] int find (int runStart, int name, int names) const
    {
        const auto at = static_cast<std::size_t> ((runStart - low) * names + name);
        return runStart < low || at >= slots.size() ? -1 : slots[at];
    }
};

// What the search needs of the drafts and the vocabulary, each scoring term computed once.
struct SearchTables
{
    int names = 0;
    int count = 0;
    std::span<const SectionDraft> drafts;
    std::array<double, kMaxNames> frequencyThird{}; // frequency score / 3
    std::array<SectionLengths, kMaxNames> lengths{};
    std::array<bool, kMaxNames> hasLengths{};
    std::array<std::array<double, kMaxNames>, kMaxNames> share{};
    std::array<std::array<bool, kMaxNames>, kMaxNames> follows{};
    std::array<int, kMaxNames> word{}; // index of the first entry with the same display word
    std::vector<double> local; // count x names: mean of the fit and the place score
    bool growing = true; // every draft ends after the one before, so a run only grows

    [[nodiscard]] double runBars (int runStart, int last) const
    {
        return static_cast<double> (drafts[static_cast<std::size_t> (last)].to - drafts[static_cast<std::size_t> (runStart)].from + 1);
    }
    [[nodiscard]] double runLength (int name, int runStart, int last) const
    {
        const auto k = static_cast<std::size_t> (name);
        return hasLengths[k] ? lengthScoreOf (lengths[k], runBars (runStart, last)) : -kInfinity;
    }
    // The draft's sound rules the name out (nodes with it are never made, so the alternatives skip it too).
    [[nodiscard]] bool vetoed (int i, int k) const
    {
        return ((drafts[static_cast<std::size_t> (i)].vetoed >> k) & 1u) != 0;
    }
    // A run that can never end inside the corpus range, so no sequence through it counts.
    [[nodiscard]] bool dead (int name, int runStart, int last) const
    {
        const auto k = static_cast<std::size_t> (name);
        return ! hasLengths[k] || (growing && runBars (runStart, last) > lengths[k].max);
    }
    // The score of a sequence at node reaching draft i with name k: on from the node's score.
    // False when the corpus has no such transition or the ending run's length is out of range.
    [[nodiscard]] bool step (const Node& node, int i, int k, double& score, int& runStart) const
    {
        const auto at = static_cast<std::size_t> (i * names + k);
        score = node.score + local[at] + frequencyThird[static_cast<std::size_t> (k)];
        runStart = node.runStart;
        if (k == node.name)
            return true;
        const double length = runLength (node.name, node.runStart, i - 1);
        const auto from = static_cast<std::size_t> (node.name);
        if (! std::isfinite (length) || ! follows[from][static_cast<std::size_t> (k)])
            return false;
        score += (share[from][static_cast<std::size_t> (k)] + length) / 3.0;
        runStart = i;
        return true;
    }
};

SearchTables searchTables (std::span<const SectionDraft> drafts, Vocabulary vocabulary)
{
    SearchTables t;
    const auto entries = entriesOf (vocabulary);
    t.names = static_cast<int> (entries.size());
    t.count = static_cast<int> (drafts.size());
    t.drafts = drafts;
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        t.frequencyThird[k] = frequencyScore (entries[k].key, vocabulary) / 3.0;
        t.hasLengths[k] = vocabularyLengths (vocabulary, entries[k].key, t.lengths[k]);
        for (std::size_t to = 0; to < entries.size(); ++to)
            t.follows[k][to] = vocabularyTransition (vocabulary, entries[k].key, entries[to].key, t.share[k][to]);
        t.word[k] = static_cast<int> (k);
        for (std::size_t other = 0; other < k; ++other)
            if (std::string_view (entries[other].word) == entries[k].word)
            {
                t.word[k] = static_cast<int> (other);
                break;
            }
    }
    t.local.resize (drafts.size() * entries.size());
    for (int i = 0; i < t.count; ++i)
    {
        const double place = i >= 1 ? static_cast<double> (i) / (t.count - 1) : 0.0;
        for (int k = 0; k < t.names; ++k)
        {
            const auto& entry = entries[static_cast<std::size_t> (k)];
            t.local[static_cast<std::size_t> (i * t.names + k)] = (drafts[static_cast<std::size_t> (i)].fits[static_cast<std::size_t> (k)] + positionScore (entry.key, place, vocabulary)) / 2.0;
        }
        if (i > 0 && drafts[static_cast<std::size_t> (i)].to < drafts[static_cast<std::size_t> (i - 1)].to)
            t.growing = false;
    }
    return t;
}

using NameSet = std::array<bool, kMaxNames>;

// The layers of the search in which the draft at excluded may take no name of barred.
std::vector<Layer> searchLayers (const SearchTables& t, int excluded, const NameSet& barred)
{
    std::vector<Layer> layers (static_cast<std::size_t> (t.count));
    auto& first = layers.front();
    first.slots.assign (static_cast<std::size_t> (t.names), -1);
    for (int k = 0; k < t.names; ++k)
        if (! (excluded == 0 && barred[static_cast<std::size_t> (k)]) && ! t.vetoed (0, k) && ! t.dead (k, 0, 0))
        {
            first.slots[static_cast<std::size_t> (k)] = static_cast<int> (first.nodes.size());
            first.nodes.push_back ({ k, 0, t.local[static_cast<std::size_t> (k)] + t.frequencyThird[static_cast<std::size_t> (k)], -1 });
        }

    for (int i = 1; i < t.count; ++i)
    {
        const auto& previous = layers[static_cast<std::size_t> (i - 1)];
        auto& layer = layers[static_cast<std::size_t> (i)];
        layer.low = i;
        for (const auto& node : previous.nodes)
            layer.low = std::min (layer.low, node.runStart);
        layer.slots.assign (static_cast<std::size_t> ((i - layer.low + 1) * t.names), -1);
        for (std::size_t p = 0; p < previous.nodes.size(); ++p)
        {
            const auto& node = previous.nodes[p];
            for (int k = 0; k < t.names; ++k)
            {
                if ((i == excluded && barred[static_cast<std::size_t> (k)]) || t.vetoed (i, k))
                    continue;
                double score = 0.0;
                int runStart = 0;
                if (! t.step (node, i, k, score, runStart) || t.dead (k, runStart, i))
                    continue;
                auto& slot = layer.slots[static_cast<std::size_t> ((runStart - layer.low) * t.names + k)];
                if (slot < 0)
                {
                    slot = static_cast<int> (layer.nodes.size());
                    layer.nodes.push_back ({ k, runStart, score, static_cast<int> (p) });
                }
                else if (score > layer.nodes[static_cast<std::size_t> (slot)].score)
                {
                    layer.nodes[static_cast<std::size_t> (slot)].score = score;
                    layer.nodes[static_cast<std::size_t> (slot)].from = static_cast<int> (p);
                }
            }
        }
    }
    return layers;
}

// The best ending of the last layer (the first on ties), or -1 when no run ends in range.
int bestEnding (const SearchTables& t, const std::vector<Node>& last, double& total)
{
    int best = -1;
    for (std::size_t n = 0; n < last.size(); ++n)
    {
        const double length = t.runLength (last[n].name, last[n].runStart, t.count - 1);
        if (! std::isfinite (length))
            continue;
        const double candidate = last[n].score + length / 3.0;
        if (best < 0 || candidate > total)
        {
            total = candidate;
            best = static_cast<int> (n);
        }
    }
    return best;
}

NameSequence sequenceOf (const SearchTables& t, const std::vector<Layer>& layers)
{
    NameSequence result;
    if (layers.empty())
        return result;
    double total = 0.0;
    int at = bestEnding (t, layers.back().nodes, total);
    if (at < 0)
        return result;
    result.score = total;
    result.path.resize (layers.size());
    for (auto i = layers.size(); i-- > 0;)
    {
        const auto& node = layers[i].nodes[static_cast<std::size_t> (at)];
        result.path[i] = node.name;
        at = node.from;
    }
    return result;
}

// Per node, whether some ending in range follows it and about how much the best one adds
// (summed from the end, so not bit for bit what the forward sums give).
struct Remainder
{
    std::vector<std::vector<double>> best;
    std::vector<std::vector<char>> reachable;
};

Remainder remainders (const SearchTables& t, const std::vector<Layer>& layers)
{
    Remainder r;
    r.best.resize (layers.size());
    r.reachable.resize (layers.size());
    for (auto i = layers.size(); i-- > 0;)
    {
        const auto& nodes = layers[i].nodes;
        auto& best = r.best[i];
        auto& reachable = r.reachable[i];
        best.assign (nodes.size(), -kInfinity);
        reachable.assign (nodes.size(), 0);
        const int draft = static_cast<int> (i);
        for (std::size_t n = 0; n < nodes.size(); ++n)
        {
            const auto& node = nodes[n];
            if (draft == t.count - 1)
            {
                const double length = t.runLength (node.name, node.runStart, draft);
                reachable[n] = std::isfinite (length) ? 1 : 0;
                best[n] = reachable[n] != 0 ? length / 3.0 : -kInfinity;
                continue;
            }
            Node fromZero = node;
            fromZero.score = 0.0;
            for (int k = 0; k < t.names; ++k)
            {
                double score = 0.0;
                int runStart = 0;
                if (! t.step (fromZero, draft + 1, k, score, runStart))
                    continue;
                const int next = layers[i + 1].find (runStart, k, t.names);
                if (next < 0 || r.reachable[i + 1][static_cast<std::size_t> (next)] == 0)
                    continue;
                reachable[n] = 1;
                best[n] = std::max (best[n], score + r.best[i + 1][static_cast<std::size_t> (next)]);
            }
        }
    }
    return r;
}

// The score of the best sequence in which the draft at excluded takes no name of barred, as
// the search with that exclusion gives it: its layers agree with the unrestricted ones up to
// the excluded draft, and past it only the nodes whose estimated best sequence comes near the
// best estimate are followed (the estimates are off by far less than the margin), with the
// same sums in the same order. False when no sequence is possible.
bool alternativeScore (const SearchTables& t, const std::vector<Layer>& layers, const Remainder& r, int excluded, const NameSet& barred, double& score)
{
    const auto& start = layers[static_cast<std::size_t> (excluded)].nodes;
    double estimate = -kInfinity;
    bool any = false;
    for (std::size_t n = 0; n < start.size(); ++n)
        if (! barred[static_cast<std::size_t> (start[n].name)] && r.reachable[static_cast<std::size_t> (excluded)][n] != 0)
        {
            any = true;
            estimate = std::max (estimate, start[n].score + r.best[static_cast<std::size_t> (excluded)][n]);
        }
    if (! any)
        return false;
    if (! std::isfinite (estimate))
    {
        score = estimate;
        return true;
    }
    constexpr double kMargin = 1e-6; // relative to the size of the sums, far above their rounding
    const double threshold = estimate - kMargin * (1.0 + std::abs (estimate) + t.count);
    const auto near = [&r, threshold] (std::size_t i, std::size_t n, double s)
    { return r.reachable[i][n] != 0 && s + r.best[i][n] >= threshold; };

    struct Open
    {
        int node; // index in the unrestricted layer
        double score;
    };
    std::vector<Open> open;
    for (std::size_t n = 0; n < start.size(); ++n)
        if (! barred[static_cast<std::size_t> (start[n].name)] && near (static_cast<std::size_t> (excluded), n, start[n].score))
            open.push_back ({ static_cast<int> (n), start[n].score });

    std::vector<Open> next;
    std::vector<int> where; // index in next of an unrestricted node, -1 when not yet there
    for (int i = excluded + 1; i < t.count; ++i)
    {
        const auto& previous = layers[static_cast<std::size_t> (i - 1)].nodes;
        const auto& layer = layers[static_cast<std::size_t> (i)];
        if (where.size() < layer.nodes.size())
            where.resize (layer.nodes.size(), -1);
        next.clear();
        for (const auto& o : open)
        {
            Node node = previous[static_cast<std::size_t> (o.node)];
            node.score = o.score;
            for (int k = 0; k < t.names; ++k)
            {
                double s = 0.0;
                int runStart = 0;
                if (! t.step (node, i, k, s, runStart))
                    continue;
                const int at = layer.find (runStart, k, t.names);
                if (at < 0 || ! near (static_cast<std::size_t> (i), static_cast<std::size_t> (at), s))
                    continue;
                auto& slot = where[static_cast<std::size_t> (at)];
                if (slot < 0)
                {
                    slot = static_cast<int> (next.size());
                    next.push_back ({ at, s });
                }
                else if (s > next[static_cast<std::size_t> (slot)].score)
                    next[static_cast<std::size_t> (slot)].score = s;
            }
        }
        for (const auto& o : next)
            where[static_cast<std::size_t> (o.node)] = -1;
        std::swap (open, next);
    }

    std::vector<Node> last;
    last.reserve (open.size());
    for (const auto& o : open)
    {
        Node node = layers.back().nodes[static_cast<std::size_t> (o.node)];
        node.score = o.score;
        last.push_back (node);
    }
    return bestEnding (t, last, score) >= 0;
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
    return lengthScoreOf (l, bars);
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
    const auto entries = entriesOf (vocabulary);
    if (drafts.empty() || entries.empty())
        return {};
    const auto tables = searchTables (drafts, vocabulary);
    NameSet barred{};
    for (std::size_t k = 0; k < entries.size(); ++k)
        barred[k] = excludedWord == entries[k].word;
    return sequenceOf (tables, searchLayers (tables, excluded, barred));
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
    if (entries.empty())
        return sections;
    auto tables = searchTables (drafts, vocabulary);
    auto layers = searchLayers (tables, -1, {});
    auto chosen = sequenceOf (tables, layers);
    if (chosen.path.empty())
    {
        // The vetoes never leave a song unnamed: where no sequence fits with them, the corpus alone decides.
        for (std::size_t j = 0; j < count; ++j)
            drafts[j].vetoed = sections[j].vetoed = 0;
        tables = searchTables (drafts, vocabulary);
        layers = searchLayers (tables, -1, {});
        chosen = sequenceOf (tables, layers);
    }
    if (chosen.path.empty())
        return sections;

    for (std::size_t j = 0; j < count; ++j)
        sections[j].name = entries[static_cast<std::size_t> (chosen.path[j])].word;
    const double first = chosen.score;
    const auto remainder = remainders (tables, layers);
    for (std::size_t j = 0; j < count; ++j)
    {
        auto& s = sections[j];
        NameSet barred{};
        for (std::size_t k = 0; k < entries.size(); ++k)
            barred[k] = tables.word[k] == tables.word[static_cast<std::size_t> (chosen.path[j])];
        double alternative = 0.0;
        if (alternativeScore (tables, layers, remainder, static_cast<int> (j), barred, alternative) && first > 0.0)
        {
            s.confidence = jsMax (0.0, jsMin (1.0, (first - alternative) / first));
            s.alternativeScore = alternative;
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
