/*
 * Derives a loop's profile from per-bar level classes and the mean run length of each used track.
 * read goes over the used tracks in passes: the first sets jobs and sounding patterns, the second
 * compares patterns to bind tracks, the third combines repeat periods into the phrase length. The
 * later passes rely on the pattern flags from the first. Slots index the used-track list, while
 * measurements are indexed by the full track list, so used[slot] translates between them.
 */
#include "pipeline/KesLoopProfile.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// Mean runs (sounding bars per entry) below this are short accents.
constexpr double kAccentRunBars = 4.0;

bool allEqual (const std::vector<std::uint8_t>& values)
{
    // Searches for the first neighbouring pair that differs; empty and single-value lists count as
    // equal.
    return std::adjacent_find (values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}
} // namespace

std::size_t KesLoopProfile::repeatPeriod (const std::vector<std::uint8_t>& values)
{
    const auto n = values.size();
    // Equal values return the full length rather than 1, so eight equal bars give 8. A caller
    // needs allEqual to tell that from eight bars without a repeat.
    if (n <= 1 || allEqual (values))
        return n;
    for (std::size_t j = 2; j < n; ++j)
    {
        if (n % j != 0)
            continue;
        // Compares the list with itself shifted by j. For 2 0 1 0 2 0 1 0, j = 2 fails because 2
        // meets 1, and j = 4 matches, so the period is 4.
        if (std::equal (values.begin(), values.end() - static_cast<std::ptrdiff_t> (j), values.begin() + static_cast<std::ptrdiff_t> (j)))
            return j;
    }
    return n;
}

bool KesLoopProfile::isAccent (double meanRun)
{
    return ! std::isfinite (meanRun) || meanRun < kAccentRunBars;
}

bool KesLoopProfile::isMelodic (const std::string& role)
{
    return role == "harm" || role == "vocal";
}

std::string KesLoopProfile::jobWord (Job job)
{
    switch (job)
    {
        case Job::Carrier:
            return "carrier";
        case Job::Addition:
            return "addition";
        case Job::Accent:
            return "accent";
        case Job::None:
            break;
    }
    return "unknown";
}

std::string KesLoopProfile::bindingWord (Binding binding)
{
    switch (binding)
    {
        case Binding::Independent:
            return "independent";
        case Binding::Bound:
            return "bound";
        case Binding::None:
            break;
    }
    return "unknown";
}

KesLoopProfile KesLoopProfile::read (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis)
{
    KesLoopProfile profile;
    const auto used = kestro::usedTrackIndices (tracks);
    profile.notes.resize (used.size());
    for (std::size_t slot = 0; slot < used.size(); ++slot)
        profile.notes[slot].slot = slot;

    const auto& measurement = analysis.measurement;
    // Past this check, every used index is valid in measurements and the bar count is positive,
    // which the unchecked lookups below depend on.
    if (measurement.bars <= 0 || measurement.valid == 0 || measurement.measurements.size() < tracks.size())
        return profile;
    const auto bars = static_cast<std::size_t> (measurement.bars);

    // A pattern is whether each of the song's bars sounds; only tracks whose levels cover every bar have one.
    std::vector<std::vector<bool>> patterns (used.size());
    std::vector<bool> hasPattern (used.size(), false);
    std::vector<bool> full (used.size(), false);
    for (std::size_t slot = 0; slot < used.size(); ++slot)
    {
        const auto& track = tracks[used[slot]];
        const auto& levels = measurement.measurements[used[slot]].levelClass;
        auto& note = profile.notes[slot];
        // The run length is tested before the role: a "vocal" track with a mean run of 3.5 bars is
        // an Accent, with 4.0 a Carrier. The job is set before the length check below, so a track
        // without a pattern still has one.
        note.job = isAccent (measurement.measurements[used[slot]].barsPerEntry) ? Job::Accent
                   : isMelodic (track.role)                                     ? Job::Carrier
                                                                                : Job::Addition;
        if (levels.size() < bars)
            continue;
        hasPattern[slot] = true;
        for (std::size_t b = 0; b < bars; ++b)
            patterns[slot].push_back (levels[b] != 0);
        full[slot] = std::find (patterns[slot].begin(), patterns[slot].end(), false) == patterns[slot].end();
    }

    for (std::size_t slot = 0; slot < used.size(); ++slot)
    {
        // Tracks sounding in every bar would all match each other without saying anything about
        // belonging together, so they stay at None.
        if (! hasPattern[slot] || full[slot])
            continue;
        auto& note = profile.notes[slot];
        bool identical = false;
        std::size_t partner = slot;
        for (std::size_t other = 0; other < used.size(); ++other)
        {
            if (other == slot || ! hasPattern[other] || full[other] || patterns[other] != patterns[slot])
                continue;
            identical = true;
            // Starting from the track's own slot gives a whole group one common partner: if slots
            // 1, 3 and 5 match, all three store 1, slot 1 included, and bound grows by 3.
            partner = std::min (partner, other);
        }
        note.binding = identical ? Binding::Bound : Binding::Independent;
        if (identical)
        {
            note.partner = partner;
            ++profile.bound;
        }
    }

    // The phrase is the least common multiple of the periods. Held at the bar count as it grows: the lcm
    // only grows, so min (bars, lcm) stays the same and the product stays in range.
    std::size_t phrase = 1;
    bool allPatterns = true;
    for (std::size_t slot = 0; slot < used.size(); ++slot)
    {
        if (! hasPattern[slot])
        {
            allPatterns = false;
            continue;
        }
        // Periods come from the levels, not the on/off pattern: 1 2 1 2 sounds in every bar yet
        // repeats after 2.
        const auto& levels = measurement.measurements[used[slot]].levelClass;
        const auto p = repeatPeriod (levels);
        auto& note = profile.notes[slot];
        note.period = static_cast<std::int32_t> (std::min (bars, p));
        note.varies = p != 0 && ! allEqual (levels);
        // Periods 4 and 6 in a 24-bar loop give 12, the first length at which both tracks start
        // over together.
        phrase = p == 0 ? 0 : std::min (bars, std::lcm (phrase, p));
    }
    // With no used track at all there is nothing the phrase could be read from.
    if (allPatterns && phrase != 0 && ! used.empty())
    {
        // One track without a pattern leaves the phrase unknown, since its period could lengthen
        // it; the periods already stored in the other notes remain.
        profile.loopBars = static_cast<std::int32_t> (std::min (bars, phrase));
        profile.loopKnown = true;
    }
    return profile;
}
