#include "core/NameTempo.h"

#include "core/NameText.h"
#include "core/Numbers.h"
#include "core/Units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace kestro
{
namespace
{
// A number followed by the word bpm counts within this range (bpm, inclusive).
constexpr double kWordLowest = 40.0;
constexpr double kWordHighest = 300.0;

// A bare number ending the folder name counts within this range (bpm, inclusive).
constexpr double kBareLowest = 60.0;
constexpr double kBareHighest = 200.0;

// Loop tempos lie within this range (bpm); loops are built of four-bar blocks.
constexpr double kLoopLowest = 60.0;
constexpr double kLoopHighest = 200.0;
constexpr std::int64_t kLoopBlockBars = 4;
constexpr double kSecondsPerMinute = 60.0;

// Loop tempos up to this factor of the nearest distance stay in the choice.
constexpr double kLoopNearShare = 1.1;

// Loop lengths beyond this many seconds (about 116 days) have no loop tempo.
constexpr double kLongestLoopSeconds = 1e7;

// A name tempo within this percentage of the detected one changes nothing.
constexpr double kAgreePercent = 2.0;

// A bar start this close to a beat of the name's grid (seconds) lands on it.
constexpr double kLandsOnBeatSeconds = 0.02;

// A loop tempo this close to the name tempo (bpm) confirms it.
constexpr double kLoopNameMatch = 0.01;

bool isDigit (char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isAsciiLetter (char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isLetterCaseBlind (char32_t c, char32_t lower)
{
    return c == lower || c == lower - (U'a' - U'A');
}

double readNumber (const std::string& text)
{
    double v = 0.0;
    const auto r = std::from_chars (text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() ? v : 0.0;
}

// Number, optional "." or "," decimals, whitespace, then bpm in any ASCII case not followed by
// a letter, matched at exactly position at. On a match the number's text is returned with the
// decimal comma turned into a point.
bool matchBpmAt (const std::u32string& s, std::size_t at, std::string& number)
{
    std::size_t i = at;
    std::string digits;
    while (i < s.size() && isDigit (s[i]))
        digits.push_back (static_cast<char> (s[i++]));
    if (digits.empty())
        return false;
    if (i + 1 < s.size() && (s[i] == U'.' || s[i] == U',') && isDigit (s[i + 1]))
    {
        digits.push_back ('.');
        ++i;
        while (i < s.size() && isDigit (s[i]))
            digits.push_back (static_cast<char> (s[i++]));
    }
    while (i < s.size() && text::isWhitespace (s[i]))
        ++i;
    if (i + 3 > s.size() || ! isLetterCaseBlind (s[i], U'b') || ! isLetterCaseBlind (s[i + 1], U'p')
        || ! isLetterCaseBlind (s[i + 2], U'm'))
        return false;
    if (i + 3 < s.size() && isAsciiLetter (s[i + 3]))
        return false;
    number = std::move (digits);
    return true;
}

tempo::NameTempo bareFolderNumber (const std::string& folder)
{
    auto s = text::toCodePoints (folder);
    while (! s.empty() && text::isWhitespace (s.back()))
        s.pop_back();
    std::size_t start = s.size();
    while (start > 0 && isDigit (s[start - 1]))
        --start;
    if (start == s.size())
        return {};
    if (start > 0)
    {
        const char32_t before = s[start - 1];
        if (! text::isWhitespace (before) && before != U'_' && before != U'-')
            return {};
    }
    std::string digits;
    for (std::size_t i = start; i < s.size(); ++i)
        digits.push_back (static_cast<char> (s[i]));
    const double v = readNumber (digits);
    if (! (v >= kBareLowest && v <= kBareHighest))
        return {};
    return { true, v, folder, "zahl" };
}

bool sameTempo (double a, double b)
{
    return std::abs (a - b) <= kAgreePercent / 100.0 * b;
}

struct RelatedOffset
{
    bool found = false;
    double offsetSeconds = 0.0;
};

// When the name tempo lies within 2 % of a metrical relation to the best hypothesis's tempo: bar
// one (seconds, within the name's bar) of the first hypothesis at the name tempo, else of the first
// hypothesis at the detected tempo whose bar start lands on a beat of the name's grid laid from the
// detected comb start, else of the best hypothesis.
RelatedOffset relatedNameOffset (const std::vector<tempo::Hypothesis>& hypotheses, double nameBpm)
{
    const auto& best = hypotheses.front();
    constexpr std::array<double, 6> kRelations{ 0.5, 2.0, 0.75, 4.0 / 3.0, 2.0 / 3.0, 1.5 };
    const bool related = std::any_of (kRelations.begin(), kRelations.end(), [&] (double r)
                                      { return sameTempo (nameBpm, r * best.bpm); });
    if (! related)
        return {};
    const double nameBeat = 60.0 / nameBpm;
    const double nameBar = static_cast<double> (kBeatsPerBar) * nameBeat;
    const tempo::Hypothesis* chosen = nullptr;
    for (const auto& h : hypotheses)
        if (sameTempo (h.bpm, nameBpm))
        {
            chosen = &h;
            break;
        }
    for (const auto& h : hypotheses)
    {
        if (chosen != nullptr)
            break;
        if (h.bpm != best.bpm)
            continue;
        const double beats = (h.offset - best.beat_offset) / nameBeat;
        if (std::abs (beats - std::round (beats)) * nameBeat <= kLandsOnBeatSeconds)
            chosen = &h;
    }
    if (chosen == nullptr)
        chosen = &best;
    const double inBar = std::fmod (std::fmod (chosen->offset, nameBar) + nameBar, nameBar);
    return { true, tempo::barOneToZero (inBar, nameBar) };
}

bool isPowerOfTwo (std::int64_t n)
{
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

namespace tempo
{
NameTempo tempoFromName (const std::string& folder, const std::vector<std::string>& files)
{
    std::vector<const std::string*> names;
    if (! folder.empty())
        names.push_back (&folder);
    for (const auto& f : files)
        names.push_back (&f);

    for (const auto* name : names)
    {
        const auto s = text::toCodePoints (*name);
        for (std::size_t at = 0; at < s.size(); ++at)
        {
            std::string number;
            if (! matchBpmAt (s, at, number))
                continue;
            const double v = readNumber (number);
            if (v >= kWordLowest && v <= kWordHighest)
                return { true, v, *name, "bpm" };
            break; // only the leftmost match of a name counts
        }
    }
    return bareFolderNumber (folder);
}

LoopTempo loopTempo (double seconds, double referenceBpm)
{
    LoopTempo out;
    if (! (std::isfinite (seconds) && seconds > 0.0 && std::isfinite (referenceBpm) && referenceBpm > 0.0))
        return out;
    // No decodable input is this long; the bound keeps the candidate list finite.
    if (seconds > kLongestLoopSeconds)
        return out;

    struct Candidate
    {
        std::int64_t bars = 0;
        double bpm = 0.0;
        double distance = 0.0;
    };
    std::vector<Candidate> candidates;
    const double beatsSeconds = static_cast<double> (kBeatsPerBar) * kSecondsPerMinute; // 240
    // Block counts well below the lowest tempo are skipped; they would not enter the list.
    const auto below = static_cast<std::int64_t> (std::floor (kLoopLowest * seconds / beatsSeconds / kLoopBlockBars)) - 1;
    const std::int64_t firstBars = std::max<std::int64_t> (1, below) * kLoopBlockBars;
    for (std::int64_t n = firstBars;; n += kLoopBlockBars)
    {
        const double bpm = static_cast<double> (n) * beatsSeconds / seconds;
        if (! (bpm <= kLoopHighest))
            break;
        if (bpm >= kLoopLowest)
            candidates.push_back ({ n, bpm, std::abs (bpm - referenceBpm) });
    }
    if (candidates.empty())
        return out;

    double nearest = candidates.front().distance;
    for (const auto& c : candidates)
        nearest = std::min (nearest, c.distance);
    std::vector<Candidate> near;
    for (const auto& c : candidates)
        if (c.distance <= kLoopNearShare * nearest)
            near.push_back (c);
    std::stable_sort (near.begin(), near.end(), [] (const Candidate& a, const Candidate& b)
                      {
        const bool pa = isPowerOfTwo (a.bars), pb = isPowerOfTwo (b.bars);
        if (pa != pb)
            return pa;
        const double fa = std::abs (a.bpm - jsRound (a.bpm)), fb = std::abs (b.bpm - jsRound (b.bpm));
        if (fa != fb)
            return fa < fb;
        return a.distance < b.distance; });

    const auto& best = near.front();
    out.ok = true;
    out.bpm = best.bpm;
    out.bars = best.bars;
    out.referenceBpm = referenceBpm;
    out.percent = best.distance / referenceBpm * 100.0;
    return out;
}
} // namespace tempo

TempoSnap chooseSnap (const std::vector<Track>& tracks, const std::string& folder,
                      const std::vector<tempo::Hypothesis>& hypotheses, const std::vector<float>& curve,
                      const sections::LoopRecommendation* loop, NameCheck& check)
{
    TempoSnap snap;
    if (hypotheses.empty())
        return snap;
    const auto& best = hypotheses.front();

    const bool isLoop = loop != nullptr && loop->recommended;
    if (isLoop && loop->tempoFound)
    {
        snap.active = true;
        snap.fromName = false;
        snap.bpm = loop->bpm;
        snap.bars = loop->bars;
        snap.percent = loop->percent;
        snap.detectedBpm = loop->referenceBpm;
        snap.offset = 0.0;
        snap.defaultOffset = true;
        snap.detectedOffset = best.offset;
    }

    std::vector<std::string> names;
    names.reserve (tracks.size());
    for (const auto& t : tracks)
        names.push_back (t.name);
    const auto name = tempo::tempoFromName (folder, names);
    if (! name.found)
        return snap;
    if (std::abs (name.bpm - best.bpm) / best.bpm * 100.0 <= kAgreePercent)
        return snap;

    TempoSnap fromName;
    fromName.active = true;
    fromName.fromName = true;
    fromName.bpm = name.bpm;
    fromName.detectedBpm = best.bpm;
    fromName.source = name.source;
    fromName.kind = name.kind;

    if (isLoop)
    {
        const auto l = tempo::loopTempo (sections::loopSeconds (tracks), name.bpm);
        if (! (l.ok && std::abs (l.bpm - name.bpm) <= kLoopNameMatch))
            return snap;
        fromName.bars = l.bars;
        fromName.percent = l.percent;
        fromName.offset = 0.0;
        fromName.defaultOffset = true;
        return fromName;
    }

    // A name tempo in a metrical relation to the detected one reads the same beats at another
    // level, where detection often errs by just that factor: the name is taken, with bar one from
    // the detected grid.
    if (const auto related = relatedNameOffset (hypotheses, name.bpm); related.found)
    {
        fromName.bars = 0;
        fromName.percent = 0.0;
        fromName.offset = related.offsetSeconds;
        fromName.defaultOffset = false;
        return fromName;
    }

    if (curve.empty())
        return snap;
    const auto detected = tempo::bestGridFit (curve, tempo::kFramesPerMinute / best.bpm);
    const double namePeriod = tempo::kFramesPerMinute / name.bpm;
    const auto atName = tempo::bestGridFit (curve, namePeriod);
    const double nameOffsetFrames = tempo::barOneToZero (atName.offset, 4.0 * namePeriod);
    check.found = true;
    check.bpm = name.bpm;
    check.source = name.source;
    check.kind = name.kind;
    check.detectedFit = detected.quality;
    check.detectedFitOffset = detected.offset;
    check.nameFit = atName.quality;
    check.nameFitOffset = atName.offset;
    check.nameOffset = nameOffsetFrames / kTempoFramesPerSecond;
    check.nameGridQuality = tempo::gridQuality (curve, namePeriod, nameOffsetFrames);
    if (! (atName.quality > detected.quality))
        return snap;
    fromName.bars = 0;
    fromName.percent = 0.0;
    fromName.offset = nameOffsetFrames / kTempoFramesPerSecond;
    fromName.defaultOffset = false;
    return fromName;
}

TempoChoice chooseTempo (const std::vector<tempo::Hypothesis>& hypotheses, const TempoSnap& snap)
{
    if (hypotheses.empty())
        return {};
    if (snap.active)
        return { readNumber (jsToFixed (snap.bpm, 2)), readNumber (jsToFixed (snap.offset, 3)) };
    return { hypotheses.front().bpm, hypotheses.front().offset };
}
} // namespace kestro
