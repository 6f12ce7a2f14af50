/*
 * Edits lanes in place in two independent steps: one mutes the opening bars of tracks that would
 * start together, the other borrows material into bars where a track is silent. Both pair track k
 * with lane k, stop at the shorter list and treat section bounds as 1-based and inclusive. The
 * filling step takes sections in plan order and adds the tracks each section's energy admits. Only
 * then does it test whether the section is still silent, so a rescue sees the lanes as the
 * additions left them.
 */
#include "core/FrontSections.h"

#include "core/Numbers.h"
#include "core/ProposalText.h"
#include "core/Windows.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace kestro::proposal
{
namespace
{
// A track without a threshold of its own plays only at full energy, like one of no role.
constexpr double kMissingThreshold = 100.0;

double thresholdOf (const std::vector<double>& thresholds, std::size_t track)
{
    return track < thresholds.size() ? thresholds[track] : kMissingThreshold;
}

bool isFill (const std::vector<bool>& flags, std::size_t track)
{
    return track < flags.size() && flags[track];
}

// Track indices that have a lane, stable-sorted by threshold, lowest first.
std::vector<std::size_t> byThreshold (std::size_t count, const std::vector<double>& thresholds)
{
    std::vector<std::size_t> order (count);
    std::iota (order.begin(), order.end(), std::size_t{ 0 });
    std::stable_sort (order.begin(), order.end(), [&] (std::size_t a, std::size_t b)
                      { return jsAscending (thresholdOf (thresholds, a), thresholdOf (thresholds, b)); });
    return order;
}

bool sectionAudible (const std::vector<TrackView>& tracks, const std::vector<Lane>& lanes, std::int32_t first, std::int32_t last)
{
    const auto count = std::min (tracks.size(), lanes.size());
    for (std::size_t k = 0; k < count; ++k)
        if (audibleIn (tracks[k], lanes[k], first, last))
            return true;
    return false;
}

bool isSpecial (const std::string& key)
{
    return key == "breakdown" || key == "outro";
}

bool mayBorrowPartly (const std::string& role)
{
    return role == "kick" || role == "drums" || role == "bass";
}

bool isMelodic (const std::string& role)
{
    return role == "harm" || role == "vocal";
}
} // namespace

std::int32_t staggerEntries (const std::vector<TrackView>& tracks,
                             const std::vector<PlanSection>& plan,
                             std::size_t section,
                             const std::vector<double>& thresholds,
                             std::int32_t stepBars,
                             std::vector<Lane>& lanes)
{
    if (section == 0 || stepBars <= 0 || section >= plan.size())
        return 0;
    const auto& current = plan[section];
    const auto& previous = plan[section - 1];
    const std::int64_t length = static_cast<std::int64_t> (current.to) - current.from + 1;
    // Two steps must fit, so a step of 4 bars needs a section of at least 8. The first bar must be
    // 1 or higher because from - 1 becomes the index into the gains.
    if (length < 2 * static_cast<std::int64_t> (stepBars) || current.from < 1)
        return 0;

    std::vector<std::size_t> entering;
    const auto count = std::min (tracks.size(), lanes.size());
    for (std::size_t k = 0; k < count; ++k)
    {
        // A track heard in the previous section is carrying on, not entering, and muting its first
        // bars would tear a hole in it.
        if (audibleIn (tracks[k], lanes[k], previous.from, previous.to))
            continue;
        if (audibleAt (tracks[k], lanes[k], current.from))
            entering.push_back (k);
    }
    // A single entering track has nothing to be staggered against.
    if (entering.size() < 2)
        return 0;

    // The lowest threshold comes first and keeps its entry on the section's first bar; the stable
    // sort leaves equal thresholds in track order.
    std::stable_sort (entering.begin(), entering.end(), [&] (std::size_t a, std::size_t b)
                      { return jsAscending (thresholdOf (thresholds, a), thresholdOf (thresholds, b)); });

    for (std::size_t k = 1; k < entering.size(); ++k)
    {
        // The delay is capped at two steps and leaves at least one step of the section untouched.
        // With a step of 4, a section of 16 bars gives delays of 4, 8, 8, while one of 8 bars
        // gives 4, 4, 4.
        const std::int64_t late = std::min ({ static_cast<std::int64_t> (k) * stepBars,
                                              2 * static_cast<std::int64_t> (stepBars),
                                              length - stepBars });
        auto& gains = lanes[entering[k]].gains;
        for (std::int64_t i = 0; i < late; ++i)
        {
            const std::int64_t index = current.from - 1 + i;
            // A lane may be shorter than the plan; bars past its end are skipped instead of
            // written.
            if (index < static_cast<std::int64_t> (gains.size()))
                gains[static_cast<std::size_t> (index)] = 0.0f;
        }
    }
    return static_cast<std::int32_t> (entering.size() - 1);
}

void fillFrontSections (const std::vector<TrackView>& tracks,
                        const std::vector<PlanSection>& plan,
                        const std::vector<double>& thresholds,
                        const std::vector<bool>& fillFlags,
                        const Context& context,
                        std::vector<Lane>& lanes,
                        std::vector<Change>& changes)
{
    // Loop material leaves before the closing warning too, so it gets no change line at all.
    if (context.grid.loop)
        return;

    const auto count = std::min (tracks.size(), lanes.size());
    std::int32_t added = 0;

    for (const auto& section : plan)
    {
        const auto first = section.from;
        const auto last = section.to;
        if (last < first)
            continue;
        const bool special = isSpecial (section.name);
        std::vector<std::string> names;

        if (! special)
        {
            for (std::size_t k = 0; k < count; ++k)
            {
                // A threshold equal to the section's energy still admits the track.
                if (isFill (fillFlags, k) || thresholdOf (thresholds, k) > section.energy)
                    continue;
                std::int64_t silentBars = 0;
                // The 64-bit counter can step past the largest 32-bit bar number without
                // overflowing.
                for (std::int64_t bar = first; bar <= last; ++bar)
                    if (! audibleAt (tracks[k], lanes[k], static_cast<std::int32_t> (bar)))
                        ++silentBars;
                if (silentBars == 0)
                    continue;
                const bool allSilent = silentBars == static_cast<std::int64_t> (last) - first + 1;
                // Kick, drums and bass may have single gaps closed, while other roles are filled
                // only when silent for the whole section. In bars 9 to 16, a bass missing 3 bars
                // borrows for them, but a harm track missing the same 3 is left alone.
                if (! allSilent && ! mayBorrowPartly (tracks[k].role))
                    continue;
                if (borrowIntoSilentBars (tracks[k], lanes[k], first, last, context) > 0)
                {
                    names.push_back (tracks[k].name);
                    ++added;
                }
            }
        }

        // This also covers breakdown and outro, which skipped the additions above. A sounding fill
        // track is enough to count as audible here, although fill tracks are never picked for the
        // rescue.
        if (! sectionAudible (tracks, lanes, first, last))
        {
            const auto order = byThreshold (count, thresholds);
            bool rescued = false;
            // Harmony and vocal tracks get the first try, the remaining roles the second. Within
            // each pass the lowest threshold goes first, and the first track that manages to
            // borrow ends the search.
            for (const bool melodicPass : { true, false })
            {
                for (const auto k : order)
                {
                    // The break leaves only the inner loop; the flag, still set, stops the second
                    // pass at its first track.
                    if (rescued)
                        break;
                    if (isMelodic (tracks[k].role) != melodicPass || isFill (fillFlags, k))
                        continue;
                    if (borrowIntoSilentBars (tracks[k], lanes[k], first, last, context) > 0)
                    {
                        rescued = true;
                        ++added;
                        // A rescued breakdown or outro gets no change line, yet it counts in added
                        // and so holds back the closing warning.
                        if (! special)
                            names.push_back (tracks[k].name);
                    }
                }
            }
            if (! rescued && ! special)
                changes.push_back ({ "warn",
                                     "Section stays silent",
                                     section.name + " from bar " + std::to_string (first)
                                         + " has no track that sounds there or could borrow material." });
        }

        if (! names.empty())
        {
            const auto title = std::to_string (names.size())
                               + (names.size() == 1 ? " track joins the " : " tracks join the ") + section.name;
            changes.push_back ({ "good",
                                 title,
                                 "The section from bar " + std::to_string (first)
                                     + " was thinner than the template intends. Added: " + joinNamesWithAnd (names)
                                     + ", each with material from a place where it really sounds." });
        }
    }

    // The count runs over the whole plan, so one added track anywhere suppresses this line. It can
    // follow a "Section stays silent" warning.
    if (added == 0)
        changes.push_back ({ "warn",
                             "The front part stays as it was",
                             "No track could be switched on: either everything already sounds full enough, or moving material is turned off." });
}
} // namespace kestro::proposal
