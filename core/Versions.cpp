/*
 * Builds one input under a grid of lengths, breakdown depths and seeds, then picks a small set of
 * results that differ from one another. Each proposal is reduced to a clip key, which drops exact
 * repeats, and then to a Version holding per-bar counts and a few descriptive values. The
 * selection works on those Versions alone and never rebuilds a proposal. Candidate order matters
 * throughout: the first settings to yield an arrangement keep it, and the selection starts from
 * the first candidate and scans the rest in list order.
 */
#include "core/Versions.h"

#include "core/BuildProposal.h"
#include "core/Numbers.h"
#include "core/Windows.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace kestro::proposal
{
namespace
{
/** Lengths shorter than this many bars are not worth a version of their own. */
constexpr std::int32_t kShortestVersionBars = 48;

/** Below this share of differing bars a version without places of its own is too close to a picked one. */
constexpr double kMinimumDistance = 0.125;

/** The outro's breath notes name their bar right after this text. */
constexpr std::string_view kBreathMarker = "takes a breath from bar ";

/** The selection's seen sets behave like the keys of a script object: these names always count as present. */
constexpr std::array<std::string_view, 12> kObjectMemberNames {
    "valueOf", "toString", "__proto__", "constructor", "isPrototypeOf", "hasOwnProperty",
    "toLocaleString", "__defineGetter__", "__defineSetter__", "__lookupGetter__", "__lookupSetter__", "propertyIsEnumerable"
};

/** This many rounds in a row without a pick end the selection. */
constexpr int kFruitlessRoundsToStop = 4;

// Rounds the share to a multiple of four bars: 0.75 of 90 bars is 67.5, or 16.875 groups of four,
// which becomes 17 groups and 68 bars.
std::int32_t lengthOnGrid (double share, std::int64_t bars)
{
    return static_cast<std::int32_t> (4.0 * jsRound (share * static_cast<double> (bars) / 4.0));
}

// Reads 0 for a track without a lane or a bar past its gains, so callers can walk all input tracks
// and bars without checking the proposal's sizes.
float gainAt (const Result& proposal, std::size_t track, std::size_t bar)
{
    if (track >= proposal.lanes.size())
        return 0.0f;
    const auto& gains = proposal.lanes[track].gains;
    return bar < gains.size() ? gains[bar] : 0.0f;
}

// A version whose only carrier is named "constructor" therefore counts as seen on the carrier axis
// from the start and cannot be picked in that axis's rounds.
bool seenOn (const std::unordered_set<std::string>& seen, const std::string& value)
{
    return seen.contains (value) || std::find (kObjectMemberNames.begin(), kObjectMemberNames.end(), value) != kObjectMemberNames.end();
}

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::vector<std::int32_t> versionLengths (std::int64_t bars)
{
    // The leading 0 leaves the length to the build and is present for any input. 96 bars give 0,
    // 72 and 48; 80 bars give 0 and 60, because half would be 40 and falls below the minimum.
    std::vector<std::int32_t> lengths { 0 };
    const auto threeQuarters = lengthOnGrid (0.75, bars);
    if (threeQuarters >= kShortestVersionBars)
        lengths.push_back (threeQuarters);
    const auto half = lengthOnGrid (0.5, bars);
    if (half >= kShortestVersionBars && std::find (lengths.begin(), lengths.end(), half) == lengths.end())
        lengths.push_back (half);
    return lengths;
}

std::vector<Settings> candidateSettings (const Input& input, const Settings& settings)
{
    std::vector<std::int32_t> lengths { settings.targetBars };
    if (settings.variableLengths)
    {
        // Clamped before the cast, since a count above the signed range would otherwise turn
        // negative.
        auto base = static_cast<std::int64_t> (std::min<std::uint64_t> (input.bars, std::numeric_limits<std::int64_t>::max()));
        if (input.loop)
        {
            // A loop has no length of its own: the versions vary the length the build picks for it.
            auto own = settings;
            own.targetBars = 0;
            base = buildProposal (input, own).endBar;
        }
        lengths = versionLengths (base);
    }

    std::vector<Settings> all;
    all.reserve (lengths.size() * depths.size() * static_cast<std::size_t> (kVersionSeeds));
    // Seeds vary fastest and lengths slowest, so the first entry has the first length, the first
    // depth and seed 0.
    for (const auto length : lengths)
        for (const auto depth : depths)
            for (std::int64_t seed = 0; seed < kVersionSeeds; ++seed)
            {
                auto one = settings;
                one.targetBars = length;
                one.breakdownDepth = static_cast<BreakdownDepth> (depth);
                one.seed = seed;
                all.push_back (one);
            }
    return all;
}

// Two proposals share a key when their clips agree in order, track, bars, source bar and gain to
// three decimals; a smaller gain difference is treated as the same arrangement. A clip whose track
// index is out of range contributes an empty id.
std::string versionKey (const std::vector<TrackView>& tracks, const std::vector<Clip>& clips)
{
    std::string key;
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        const auto& clip = clips[i];
        if (i > 0)
            key += '|';
        if (clip.track < tracks.size())
            key += tracks[clip.track].id;
        key += ':';
        key += std::to_string (clip.bar);
        key += '-';
        key += std::to_string (clip.lastBar);
        key += '@';
        key += std::to_string (clip.sourceBar);
        key += 'g';
        key += jsToFixed (static_cast<double> (clip.gain), 3);
    }
    return key;
}

Version describeVersion (const Input& input, const Settings& used, const Result& proposal)
{
    Version version;
    version.seed = used.seed;
    version.targetBars = used.targetBars;
    version.depth = static_cast<std::int32_t> (used.breakdownDepth);
    version.breakdownStart = proposal.note.breakdownStart;
    version.outroStart = proposal.note.outroStart;
    version.endBar = proposal.endBar;
    version.carriers = proposal.note.breakdownCarrierNames;

    // A negative end is treated as an empty version, which keeps the later cast to an unsigned
    // reserve size valid.
    const auto endBar = static_cast<std::int64_t> (std::max (proposal.endBar, 0));
    const auto songBars = static_cast<std::int64_t> (std::min<std::uint64_t> (input.bars, std::numeric_limits<std::int64_t>::max()));
    // A loop is compared over the whole version against its repeated material; a song over its own bars.
    const std::int64_t examined = input.loop ? endBar : songBars;
    const auto& tracks = input.tracks;
    for (std::int64_t n = 0; n < examined; ++n)
    {
        // Wraps a version bar onto the loop: with 8 loop bars, version bar 10 is compared with
        // loop bar 2. The zero check avoids a modulo by zero.
        const std::int64_t songBar = ! input.loop ? n : songBars == 0 ? 0
                                                                      : n % songBars;
        bool differs = false;
        for (std::size_t k = 0; k < tracks.size() && ! differs; ++k)
        {
            const bool sounds = soundsAt (tracks[k], songBar);
            // Only sounding against not sounding is compared, so a mere level change leaves the
            // bar unchanged. Song bars beyond the version's end differ as soon as one track sounds
            // there; they raise changedBars but get no entry in changed.
            if (n < endBar)
                differs = (gainAt (proposal, k, static_cast<std::size_t> (n)) > 0.0f) != sounds;
            else
                differs = sounds;
        }
        if (differs)
            ++version.changedBars;
        if (n < endBar)
            version.changed.push_back (differs);
    }

    // Covers the full version length, whereas changed stops at the song's last bar when the
    // version runs longer.
    version.audible.reserve (static_cast<std::size_t> (endBar));
    for (std::int64_t i = 0; i < endBar; ++i)
    {
        std::int32_t count = 0;
        for (std::size_t k = 0; k < tracks.size(); ++k)
            if (gainAt (proposal, k, static_cast<std::size_t> (i)) > 0.0f)
                ++count;
        version.audible.push_back (count);
    }

    // A breakdown start of 0 means there is none; the breath bars read from the change titles then
    // serve as the version's places.
    if (version.breakdownStart != 0)
        version.places = { version.breakdownStart };
    else
        version.places = breathBars (proposal.changes);
    return version;
}

std::vector<Version> buildVersionCandidates (const Input& input, const Settings& settings)
{
    std::vector<Version> candidates;
    std::unordered_set<std::string> keys;
    for (const auto& one : candidateSettings (input, settings))
    {
        const auto proposal = buildProposal (input, one);
        // insert reports false for a key already present, so a repeated arrangement is skipped
        // before it is described.
        if (keys.insert (versionKey (input.tracks, proposal.clips)).second)
            candidates.push_back (describeVersion (input, one, proposal));
    }
    return candidates;
}

// Share of bars whose number of audible tracks differs, with missing bars of the shorter version
// read as 0. Counts {3, 3, 4} against {3, 2} differ in bars 1 and 2, giving 2/3. Swapping one
// track for another leaves the count, and so the distance, unchanged.
double versionDistance (const Version& a, const Version& b)
{
    const auto m = std::max (a.audible.size(), b.audible.size());
    if (m == 0)
        return 0.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < m; ++i)
    {
        const auto x = i < a.audible.size() ? a.audible[i] : 0;
        const auto y = i < b.audible.size() ? b.audible[i] : 0;
        if (x != y)
            ++differing;
    }
    return static_cast<double> (differing) / static_cast<double> (m);
}

std::string placesKey (const Version& version)
{
    std::string key;
    for (std::size_t i = 0; i < version.places.size(); ++i)
    {
        // The separator keeps different lists apart: {6, 4} gives "6,4" while {64} gives "64".
        if (i > 0)
            key += ',';
        key += std::to_string (version.places[i]);
    }
    return key;
}

std::string axisValue (int axis, const Version& version)
{
    switch (axis)
    {
        case 0:
            return placesKey (version);
        case 1:
            return std::to_string (version.endBar);
        case 2:
        {
            // Sorted in a copy so that the same carriers in another order give the same value:
            // "Pad", "Bass" and "Bass", "Pad" both become "Bass+Pad".
            auto sorted = version.carriers;
            std::sort (sorted.begin(), sorted.end());
            std::string joined;
            for (std::size_t i = 0; i < sorted.size(); ++i)
            {
                if (i > 0)
                    joined += '+';
                joined += sorted[i];
            }
            return joined;
        }
        case 3:
            return breakdownDepthWord (static_cast<BreakdownDepth> (version.depth));
        default:
            return {};
    }
}

// Picks greedily, one axis per round, taking the first candidate that brings a new value on that
// axis and also passes the distance tests. The result is in pick order, and may hold fewer than
// maximum entries.
std::vector<Version> selectVersions (const std::vector<Version>& candidates, std::size_t maximum)
{
    std::vector<Version> picked;
    if (candidates.empty() || maximum == 0)
        return picked;

    std::array<std::unordered_set<std::string>, kVersionAxes> seen;
    std::vector<bool> taken (candidates.size(), false);
    auto pick = [&] (std::size_t index)
    {
        picked.push_back (candidates[index]);
        taken[index] = true;
        // Records the values on every axis, not just the one that led to the pick, so later rounds
        // must beat all earlier picks on their own axis.
        for (int axis = 0; axis < kVersionAxes; ++axis)
            seen[static_cast<std::size_t> (axis)].insert (axisValue (axis, candidates[index]));
    };
    pick (0);

    auto qualifies = [&] (const Version& candidate, int axis)
    {
        if (seenOn (seen[static_cast<std::size_t> (axis)], axisValue (axis, candidate)))
            return false;
        const auto places = placesKey (candidate);
        bool placesOwn = ! places.empty();
        bool farFromAll = true;
        for (const auto& other : picked)
        {
            const auto distance = versionDistance (candidate, other);
            // Equal bar counts rule a candidate out even if its places or carriers are new.
            if (! (distance > 0.0))
                return false;
            // Exactly one eighth still passes: 12 differing bars of 96 are enough, 11 are not
            // unless the candidate has places of its own.
            if (distance < kMinimumDistance)
                farFromAll = false;
            if (placesOwn && placesKey (other) == places)
                placesOwn = false;
        }
        // Places must be present and unlike those of every pick to excuse a small distance; an
        // empty list never does.
        return placesOwn || farFromAll;
    };

    int fruitless = 0;
    for (int round = 0; picked.size() < maximum && fruitless < kFruitlessRoundsToStop; ++round)
    {
        const int axis = round % kVersionAxes;
        bool found = false;
        for (std::size_t i = 0; i < candidates.size() && ! found; ++i)
        {
            if (taken[i] || ! qualifies (candidates[i], axis))
                continue;
            pick (i);
            found = true;
        }
        // A single pick resets the count, because the loop ends only after consecutive rounds
        // without one.
        fruitless = found ? 0 : fruitless + 1;
    }
    return picked;
}

std::vector<std::int32_t> breathBars (const std::vector<Change>& changes)
{
    std::vector<std::int32_t> bars;
    for (const auto& change : changes)
    {
        const std::string_view title = change.title;
        // Takes at most one bar per change. An occurrence without a digit right after the marker
        // is passed over and the search goes on; "takes a breath from bar 64" yields 64.
        for (auto at = title.find (kBreathMarker); at != std::string_view::npos; at = title.find (kBreathMarker, at + 1))
        {
            auto digit = at + kBreathMarker.size();
            if (digit >= title.size() || ! isDigit (title[digit]))
                continue;
            std::int64_t bar = 0;
            // Capping after each digit keeps the next multiplication within 64 bits however long
            // the number is, and the final cast within 32.
            for (; digit < title.size() && isDigit (title[digit]); ++digit)
                bar = std::min<std::int64_t> (bar * 10 + (title[digit] - '0'), std::numeric_limits<std::int32_t>::max());
            bars.push_back (static_cast<std::int32_t> (bar));
            break;
        }
    }
    return bars;
}
} // namespace kestro::proposal
