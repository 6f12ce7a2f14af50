/*
 * Builds one lane per track, with a gain and a source bar for every target bar, and then thins or
 * fills the lanes section by section. layDown makes the starting lanes and entryThresholds gives
 * each track the energy it needs to play. fillSections compares those thresholds with each
 * section's energy, hands breakdowns to layBreakdown, and adds material where too little is
 * audible. fillRolesAudible reads the resulting gains, so it has to run after the last gain
 * change. mixReference and carrierBoost measure levels and touch no lane.
 */
#include "core/Lanes.h"

#include "core/Numbers.h"
#include "core/Windows.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <string_view>

namespace kestro::proposal
{
namespace
{
// A source bar joins the mix reference when its combined RMS is above this level.
constexpr double kSilentBarRms = 0.0003;

// Carriers below this mean or peak RMS cannot be measured and are not boosted.
constexpr double kBoostFloor = 0.000001;

// The boost lifts the carrier's mean to this share of the reference, or its peak to kBoostPeakShare.
constexpr double kBoostMeanShare = 0.22;
constexpr double kBoostPeakShare = 0.4;
// Upper limit of the boost factor, however quiet the carrier is.
constexpr double kBoostMax = 3.0;

// A breakdown keeps one melodic carrier per this many melodic tracks (at least one).
constexpr std::size_t kMelodicPerCarrier = 5;

// Tracks whose sounding stretches last this many bars on average enter before the others of their role.
constexpr double kLongRunBars = 4.0;

// Threshold of a track in no role list, and of roles without a base of their own.
constexpr double kNoRoleThreshold = 100.0;

// Pairs a role name, matched exactly, with the threshold of the first track in that role; later
// tracks are stepped up from it.
struct RoleBase
{
    std::string_view role;
    double threshold;
};

// The section energy from which on the first track of a role plays: kicks first, effects last.
constexpr RoleBase kRoleBases[] = {
    { "kick", 25.0 },
    { "perc", 30.0 },
    { "harm", 40.0 },
    { "bass", 45.0 },
    { "drums", 50.0 },
    { "vocal", 55.0 },
    { "fx", 85.0 },
};

double baseThreshold (const std::string& role)
{
    for (const auto& base : kRoleBases)
        if (base.role == role)
            return base.threshold;
    return kNoRoleThreshold;
}

// Sort key for ranks: "haupt" comes first, "neben" last, and any other text, including an empty
// one, lands between them.
int rankClass (const std::string& rank)
{
    if (rank == "haupt")
        return 0;
    return rank == "neben" ? 2 : 1;
}

// Keeps infinities and not-a-number out of the minimum and maximum searches, where one bad value
// would spoil the range for the whole role.
double finiteOrZero (double value)
{
    return std::isfinite (value) ? value : 0.0;
}

// A track beyond the end of the list counts like one without a role.
double thresholdOf (const std::vector<double>& thresholds, std::size_t track)
{
    return track < thresholds.size() ? thresholds[track] : kNoRoleThreshold;
}

// Without a flag list, or with one too short for this track, the track is not a fill.
bool isFill (const SectionFill& fill, std::size_t track)
{
    return fill.fillFlags != nullptr && track < fill.fillFlags->size() && (*fill.fillFlags)[track];
}

// Clips the span to the lane, so a section may reach past either end. The 64-bit counter can step
// beyond the largest 32-bit last without overflowing.
void setGains (Lane& lane, std::int32_t first, std::int32_t last, float gain)
{
    for (std::int64_t bar = std::max (first, 1); bar <= last && bar <= static_cast<std::int64_t> (lane.gains.size()); ++bar)
        lane.gains[static_cast<std::size_t> (bar - 1)] = gain;
}

// Gain 1 where the track's material sounds in first..last, 0 elsewhere; returns the sounding bars.
std::int64_t playWhereItSounds (const TrackView& track, Lane& lane, std::int32_t first, std::int32_t last)
{
    // Earlier gains in the span are overwritten in both directions, so a bar that was playing goes
    // silent if its material does. Callers use a count of 0 as the sign that borrowing may be
    // needed.
    std::int64_t sounding = 0;
    for (std::int64_t bar = std::max (first, 1); bar <= last && bar <= static_cast<std::int64_t> (lane.gains.size()); ++bar)
    {
        const bool sounds = materialSoundsAt (track, lane, static_cast<std::int32_t> (bar));
        lane.gains[static_cast<std::size_t> (bar - 1)] = sounds ? 1.0f : 0.0f;
        if (sounds)
            ++sounding;
    }
    return sounding;
}

// Only counts and leaves the gains alone, so layBreakdown can rank its candidates before it opens
// any lane.
std::int64_t soundingBarsIn (const TrackView& track, const Lane& lane, std::int32_t first, std::int32_t last)
{
    std::int64_t sounding = 0;
    for (std::int64_t bar = first; bar <= last; ++bar)
        if (materialSoundsAt (track, lane, static_cast<std::int32_t> (bar)))
            ++sounding;
    return sounding;
}

// Tracks with equal thresholds keep their previous order, which makes the result repeatable.
void sortByThreshold (std::vector<std::size_t>& order, const std::vector<double>& thresholds)
{
    std::stable_sort (order.begin(), order.end(), [&] (std::size_t a, std::size_t b)
                      { return jsAscending (thresholdOf (thresholds, a), thresholdOf (thresholds, b)); });
}

// Keeps a breakdown to its few melodic carriers.
void layBreakdown (const std::vector<TrackView>& tracks,
                   const PlanSection& section,
                   const std::vector<double>& thresholds,
                   const Roles& roles,
                   const Context& context,
                   const SectionFill& fill,
                   std::vector<Lane>& lanes)
{
    const auto first = section.from;
    const auto last = section.to;
    // Everything is muted first, including tracks in no melodic role; the carriers are then opened
    // one by one.
    for (auto& lane : lanes)
        setGains (lane, first, last, 0.0f);

    const auto count = std::min (tracks.size(), lanes.size());
    std::vector<std::size_t> candidates;
    for (const auto k : roles.melodic())
        if (k < count)
            candidates.push_back (static_cast<std::size_t> (k));
    sortByThreshold (candidates, thresholds);
    // Division rounded up: 5 candidates give 1 carrier, 6 give 2, 11 give 3.
    const auto carriersWanted = std::max<std::size_t> (1, (candidates.size() + kMelodicPerCarrier - 1) / kMelodicPerCarrier);

    // Without borrowing, the carriers with the lowest thresholds are opened for the whole section,
    // whether or not their material sounds there.
    if (! fill.borrowing)
    {
        for (std::size_t i = 0; i < carriersWanted && i < candidates.size(); ++i)
            setGains (lanes[candidates[i]], first, last, 1.0f);
        return;
    }
    if (last < first)
        return;

    std::vector<std::pair<std::size_t, std::int64_t>> counted;
    for (const auto k : candidates)
        counted.emplace_back (k, soundingBarsIn (tracks[k], lanes[k], first, last));
    // Candidates with the most sounding bars come first; on a tie the lower threshold still leads,
    // because the sort is stable and the list was already in threshold order.
    std::stable_sort (counted.begin(), counted.end(), [] (const auto& a, const auto& b)
                      { return a.second > b.second; });

    std::size_t carriers = 0;
    for (const auto& [k, sounding] : counted)
    {
        if (carriers >= carriersWanted)
            break;
        playWhereItSounds (tracks[k], lanes[k], first, last);
        // Borrowing is tried only for a candidate that is silent through the whole section, and
        // not for fills.
        if (sounding == 0 && ! isFill (fill, k))
            borrowIntoSilentBars (tracks[k], lanes[k], first, last, context);
        // A candidate that stays inaudible does not use up a place, so the loop goes on to the
        // next one.
        if (audibleIn (tracks[k], lanes[k], first, last))
            ++carriers;
    }
}
} // namespace

std::vector<Lane> layDown (const std::vector<TrackView>& tracks, const Context& context)
{
    const auto& grid = context.grid;
    // A negative length becomes 0 before the unsigned conversion, which would otherwise turn it
    // into a huge size.
    const auto targetBars = static_cast<std::size_t> (std::max (grid.targetBars, 0));
    const bool wraps = grid.loop && grid.sourceBars > 0;

    std::vector<Lane> lanes;
    lanes.reserve (tracks.size());
    for (const auto& track : tracks)
    {
        Lane lane;
        lane.gains.resize (targetBars);
        lane.sourceBars.resize (targetBars);
        for (std::size_t j = 0; j < targetBars; ++j)
        {
            // Positions are 0-based while sourceBars holds 1-based bars. With a loop of 4 source
            // bars, target index 5 reads position 1 and stores source bar 2.
            const auto position = wraps ? static_cast<std::int64_t> (j % static_cast<std::size_t> (grid.sourceBars))
                                        : static_cast<std::int64_t> (j);
            lane.gains[j] = soundsAt (track, position) ? 1.0f : 0.0f;
            lane.sourceBars[j] = static_cast<std::int32_t> (position + 1);
        }
        lanes.push_back (std::move (lane));
    }
    return lanes;
}

double mixReference (const std::vector<TrackView>& tracks, const Grid& grid)
{
    if (tracks.empty())
        return 0.0;
    std::vector<double> levels;
    for (std::int64_t i = 0; i < grid.sourceBars; ++i)
    {
        double sum = 0.0;
        for (const auto& track : tracks)
        {
            const double rms = rmsAt (track, i);
            // Track levels add up as powers: 0.3 and 0.4 together give 0.5. Comparing squares
            // below saves the root for bars that are dropped.
            sum += rms * rms;
        }
        if (sum > kSilentBarRms * kSilentBarRms)
            levels.push_back (std::sqrt (sum));
    }
    if (levels.empty())
        return 0.0;
    std::sort (levels.begin(), levels.end(), jsAscending);
    // The median resists single loud bars, and silent bars were left out above so that long pauses
    // do not pull it down. For an even count it takes the upper middle value: the third of four.
    return levels[levels.size() / 2];
}

double carrierBoost (const TrackView& track, std::int32_t first, std::int32_t count, double reference, const Grid& grid)
{
    if (count <= 0)
        return 1.0;
    double sum = 0.0;
    double peak = 0.0;
    for (std::int64_t k = 0; k < count; ++k)
    {
        std::int64_t index = static_cast<std::int64_t> (first) - 1 + k;
        if (grid.loop && grid.sourceBars > 0)
            index = ((index % grid.sourceBars) + grid.sourceBars) % grid.sourceBars;
        const double level = rmsAt (track, index);
        sum += level;
        if (level > peak)
            peak = level;
    }
    // Silent bars count towards the mean, so a carrier with gaps has a lower mean than its
    // sounding bars suggest.
    const double mean = sum / count;
    if (mean < kBoostFloor || peak < kBoostFloor || ! jsTruthy (reference))
        return 1.0;
    // The smaller of the two targets wins, so a high peak holds back the lift of a low mean. With
    // reference 0.5, mean 0.05 and peak 0.1, the targets are 2.2 and 2.0, and the result is 2.0.
    // The outer limits keep it between 1 and kBoostMax, so a carrier is not turned down.
    return jsMin (kBoostMax, jsMax (1.0, jsMin (kBoostMeanShare * reference / mean, kBoostPeakShare * reference / peak)));
}

std::vector<double> entryThresholds (const std::vector<TrackView>& tracks, const Roles& roles, const SectionFill& fill)
{
    // Tracks in none of the lists below keep this value. A track in several lists ends up with the
    // threshold from the last of them.
    std::vector<double> thresholds (tracks.size(), kNoRoleThreshold);

    for (const auto* list : { &roles.kick, &roles.drums, &roles.perc, &roles.bass, &roles.harm, &roles.vocal, &roles.fx })
    {
        std::vector<std::size_t> members;
        for (const auto k : *list)
            if (k < tracks.size())
                members.push_back (static_cast<std::size_t> (k));
        // The range search below starts from the first member and needs at least one.
        if (members.empty())
            continue;

        double brightLow = finiteOrZero (tracks[members.front()].brightness);
        double brightHigh = brightLow;
        double onsetLow = finiteOrZero (tracks[members.front()].onsetPerLevel);
        double onsetHigh = onsetLow;
        for (const auto k : members)
        {
            const double bright = finiteOrZero (tracks[k].brightness);
            const double onset = finiteOrZero (tracks[k].onsetPerLevel);
            brightLow = std::min (brightLow, bright);
            brightHigh = std::max (brightHigh, bright);
            onsetLow = std::min (onsetLow, onset);
            onsetHigh = std::max (onsetHigh, onset);
        }
        const auto normalised = [] (double value, double low, double high)
        {
            // If all members share one value the range is zero; returning 0 avoids the division
            // and leaves the decision to the other measure.
            return high > low ? (finiteOrZero (value) - low) / (high - low) : 0.0;
        };
        const auto score = [&] (std::size_t k)
        {
            // Lower scores enter earlier, so darker tracks with fewer onsets lead. With brightness
            // from 1000 to 3000, a track at 2000 with the lowest onset value scores (0.5 + 0) / 2
            // = 0.25.
            return (normalised (tracks[k].brightness, brightLow, brightHigh)
                    + normalised (tracks[k].onsetPerLevel, onsetLow, onsetHigh))
                   / 2.0;
        };
        const auto longRunning = [&] (std::size_t k)
        {
            return std::isfinite (tracks[k].meanRun) && tracks[k].meanRun >= kLongRunBars;
        };

        // The criteria apply strictly in turn: rank, long stretches, score, and finally the id,
        // which settles equal scores without depending on the list order.
        std::stable_sort (members.begin(), members.end(), [&] (std::size_t a, std::size_t b)
                          {
                              const auto rankA = rankClass (tracks[a].rank);
                              const auto rankB = rankClass (tracks[b].rank);
                              if (rankA != rankB)
                                  return rankA < rankB;
                              const bool longA = longRunning (a);
                              const bool longB = longRunning (b);
                              if (longA != longB)
                                  return longA;
                              const double scoreA = score (a);
                              const double scoreB = score (b);
                              if (std::isnan (scoreA) || std::isnan (scoreB))
                                  return false; // scores that do not compare leave the pair in place
                              if (scoreA != scoreB)
                                  return scoreA < scoreB;
                              return tracks[a].id < tracks[b].id; });

        // The base comes from the role text of the leading track, not from the list being
        // processed. With base 25 and a step of 5, three tracks get 25, 30 and 35.
        const double base = baseThreshold (tracks[members.front()].role);
        for (std::size_t i = 0; i < members.size(); ++i)
            thresholds[members[i]] = base + static_cast<double> (i) * fill.step;
    }
    return thresholds;
}

void fillSections (const std::vector<TrackView>& tracks,
                   const std::vector<PlanSection>& plan,
                   const std::vector<double>& thresholds,
                   const Roles& roles,
                   const Context& context,
                   const SectionFill& fill,
                   std::vector<Lane>& lanes,
                   std::vector<Change>& changes)
{
    // Material that does not loop keeps the lanes it came with unless thinning is asked for.
    if (! context.grid.loop && ! fill.thinSections)
        return;

    const auto count = std::min (tracks.size(), lanes.size());
    std::vector<std::size_t> order (count);
    std::iota (order.begin(), order.end(), std::size_t{ 0 });
    sortByThreshold (order, thresholds);

    // Reads the gains afresh on each call, so the result depends on when it is called within a
    // section.
    const auto audibleTracks = [&] (std::int32_t first, std::int32_t last)
    {
        std::int64_t audible = 0;
        for (std::size_t k = 0; k < count; ++k)
            if (audibleIn (tracks[k], lanes[k], first, last))
                ++audible;
        return audible;
    };

    for (const auto& section : plan)
    {
        const auto first = section.from;
        const auto last = section.to;
        const bool breakdown = section.name == "breakdown";

        // A threshold equal to the energy still plays: at energy 45 a track at 45 stays and one at
        // 50 is muted. Tracks that stay keep their present gains and are not switched on here.
        if (breakdown)
            layBreakdown (tracks, section, thresholds, roles, context, fill, lanes);
        else
            for (std::size_t k = 0; k < count; ++k)
                if (thresholdOf (thresholds, k) > section.energy)
                    setGains (lanes[k], first, last, 0.0f);

        // Tops the section up in threshold order, so the tracks nearest to playing anyway come
        // back first. The target may be missed when the order runs out.
        if (! breakdown && fill.minAudible > 0)
        {
            auto audible = audibleTracks (first, last);
            for (const auto k : order)
            {
                if (audible >= fill.minAudible)
                    break;
                if (audibleIn (tracks[k], lanes[k], first, last))
                    continue;
                // Borrowing is tried only if the track's own material is silent throughout the
                // section.
                if (playWhereItSounds (tracks[k], lanes[k], first, last) > 0)
                    ++audible;
                else if (fill.borrowing && ! isFill (fill, k)
                         && borrowIntoSilentBars (tracks[k], lanes[k], first, last, context) > 0)
                    ++audible;
            }
        }

        if (audibleTracks (first, last) > 0)
            continue;

        // Last resort for a section that is still silent, breakdowns included: a single bar is
        // opened, in the first track by threshold that has material there.
        bool placed = false;
        for (const auto k : order)
        {
            for (std::int64_t bar = std::max (first, 1); bar <= last && ! placed; ++bar)
            {
                if (materialSoundsAt (tracks[k], lanes[k], static_cast<std::int32_t> (bar))
                    && bar <= static_cast<std::int64_t> (lanes[k].gains.size()))
                {
                    lanes[k].gains[static_cast<std::size_t> (bar - 1)] = 1.0f;
                    placed = true;
                }
            }
            if (placed)
                break;
        }
        // No track has material of its own here, so the first non-fill track that manages to
        // borrow carries the section.
        if (! placed && fill.borrowing)
            for (const auto k : order)
                if (! isFill (fill, k) && borrowIntoSilentBars (tracks[k], lanes[k], first, last, context) > 0)
                {
                    placed = true;
                    break;
                }
        // Reached only after both attempts failed; the section stays silent and the user is told.
        if (! placed)
            changes.push_back ({ "warn",
                                 "Section has no audible stem",
                                 section.name + " has no audible source material between bar " + std::to_string (first)
                                     + " and bar " + std::to_string (last) + "." });
    }
}

void fillRolesAudible (const std::vector<TrackView>& tracks, const std::vector<Lane>& lanes, std::vector<PlanSection>& plan)
{
    const auto count = std::min (tracks.size(), lanes.size());
    for (auto& section : plan)
    {
        // The set drops duplicates and sorts by name, so three audible tracks of one role give one
        // entry. assign replaces any earlier list, which makes a repeated call harmless.
        std::set<std::string> audibleRoles;
        for (std::size_t k = 0; k < count; ++k)
            if (audibleIn (tracks[k], lanes[k], section.from, section.to))
                audibleRoles.insert (tracks[k].role);
        section.rolesAudible.assign (audibleRoles.begin(), audibleRoles.end());
    }
}
} // namespace kestro::proposal
