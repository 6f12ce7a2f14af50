// The lane work of a built breakdown: muting by depth, the hi-hat carrier, the carriers and the cue.
#include "core/Breakdown.h"

#include "core/LaneEdit.h"
#include "core/Lanes.h"
#include "core/Numbers.h"
#include "core/TrackNames.h"
#include "core/Windows.h"

#include <string>

namespace kestro::proposal
{
namespace
{
/** Hi-hat carriers and percussion kept by the Percussion depth play at this gain. */
constexpr float kHalfGain = 0.5f;

/** A carrier raised by more than this factor says so in its line. */
constexpr double kRaisedAbove = 1.2;

/** The cue plays over the last four bars of the breakdown. */
constexpr std::int32_t kCueBars = 4;

/** Carrier bars without sound borrow the bar at the same place within four bars of a window. */
constexpr std::int32_t kBeatCycleBars = 4;

// Sets any gain, not only 0. A track index without a lane is ignored, so callers can pass indices
// unchecked.
void muteSpan (std::vector<Lane>& lanes, std::uint64_t track, std::int32_t first, std::int32_t last, float gain)
{
    if (track < lanes.size())
        setSpan (lanes[static_cast<std::size_t> (track)], first, last, gain);
}

std::string raisedText (double boost)
{
    // The negated test also gives no text for a NaN boost. A factor of exactly 1.2 stays
    // unmentioned too.
    if (! (boost > kRaisedAbove))
        return {};
    return " Raised by " + jsToFixed (db (boost), 0) + " decibels, otherwise the stem would not carry the section.";
}
} // namespace

// Except at the WithoutKick depth, it mutes every lane over the breakdown and then raises chosen
// stems again, so later steps override earlier ones: percussion, hi-hat, carriers, cue. The start,
// length and carriers must already be in build. What played before can be read only from
// gainsAtStart once the muting is done.
void layBreakdown (const std::vector<TrackView>& tracks,
                   const Roles& roles,
                   const Context& ctx,
                   double mixReference,
                   const std::vector<float>& gainsAtStart,
                   Build& build)
{
    const Grid& grid = ctx.grid;
    const std::int32_t start = build.breakdownStart;
    const std::int32_t length = build.breakdownLength;
    const std::int32_t last = start + length - 1;
    const double half = static_cast<double> (length) * 0.5;
    auto& lanes = build.lanes;
    // This is the same test as in buildBreakdown, so both agree on which stems carry the section
    // with their own bars.
    auto holds = [&] (std::uint64_t i) { return static_cast<double> (strongBarCount (tracks[i], start, last, grid)) >= half; };
    auto gainBefore = [&] (std::uint64_t i) { return i < gainsAtStart.size() ? gainsAtStart[static_cast<std::size_t> (i)] : 0.0f; };

    const BreakdownDepth depth = effectiveDepth (ctx.breakdownDepth);
    // This depth silences the kick stems and nothing else: no carrier or cue is laid, no line is
    // added, and breakdownCue keeps its value.
    if (depth == BreakdownDepth::WithoutKick)
    {
        for (const auto k : roles.kick)
            muteSpan (lanes, k, start, last, 0.0f);
        return;
    }
    for (std::uint64_t i = 0; i < lanes.size(); ++i)
        muteSpan (lanes, i, start, last, 0.0f);
    if (depth == BreakdownDepth::Percussion)
        for (const auto p : roles.perc)
            if (p < tracks.size() && holds (p))
                muteSpan (lanes, p, start, last, kHalfGain);

    // buildBreakdown adds a hi-hat only when it has found no melodic carrier.
    for (const auto h : build.hatCarriers)
    {
        if (h >= tracks.size())
            continue;
        muteSpan (lanes, h, start, last, kHalfGain);
        build.changes.push_back ({ "warn", tracks[h].name + " barely carries the breakdown",
                                   "There are no pads or vocals. The breakdown runs at half volume with this stem alone." });
    }

    const auto melodic = roles.melodic();
    const auto rhythm = roles.rhythm();
    std::vector<std::uint64_t> otherStems;
    // Stems in neither group that sound at the first bar are collected only for the list of
    // turned-off stems below.
    for (std::uint64_t i = 0; i < tracks.size(); ++i)
        if (! holdsIndex (melodic, i) && ! holdsIndex (rhythm, i) && levelInTarget (tracks[i], start - 1, grid) != 0)
            otherStems.push_back (i);

    for (const auto c : build.breakdownCarriers)
    {
        if (c >= tracks.size() || c >= lanes.size())
            continue;
        const TrackView& track = tracks[c];
        Lane& lane = lanes[static_cast<std::size_t> (c)];
        const bool own = holds (c);
        const float g0 = gainBefore (c);

        std::int32_t from = start;
        if (! own)
        {
            // A stem that is not strong here borrows a window of the same length. Without one it
            // stays as the muting left it and gets no line.
            const auto windows = bestWindows (track, length, grid.sourceBars);
            if (windows.empty())
                continue;
            from = windows[static_cast<std::size_t> (ctx.choose (static_cast<int> (windows.size())))];
        }
        const double boost = carrierBoost (track, from, length, mixReference, grid);
        const auto fallback = ctx.genreRules ? bestWindows (track, length, grid.sourceBars) : std::vector<std::int32_t> {};

        for (std::int32_t k = 0; k < length; ++k)
        {
            // With start 65, from 17 and length 16, lane bar 65 asks for position 17 and lane bar
            // 80 for position 32; sourceBar turns the position into a source bar.
            std::int32_t s = sourceBar (from + k, grid);
            if (ctx.genreRules && ! soundsAt (track, static_cast<std::int64_t> (s) - 1))
            {
                for (const auto w : fallback)
                {
                    if (w < 1)
                        continue;
                    // The replacement keeps its place in the four-bar cycle: for k = 6 and a
                    // window at 33 the offset is 6 % 4 = 2, so position 35 is tried. The first
                    // window with sound there wins; if there is none, s stays unchanged.
                    const std::int32_t s2 = sourceBar (w + k % kBeatCycleBars, grid);
                    if (soundsAt (track, static_cast<std::int64_t> (s2) - 1))
                    {
                        s = s2;
                        break;
                    }
                }
            }
            const std::int64_t bar = static_cast<std::int64_t> (start) + k;
            if (! laneHasBar (lane, bar))
                continue;
            lane.sourceBars[static_cast<std::size_t> (bar - 1)] = s;
            // A silent bar gets its source but no boost, so the gain left by the steps above
            // stays.
            if (soundsAt (track, static_cast<std::int64_t> (s) - 1))
                lane.gains[static_cast<std::size_t> (bar - 1)] = static_cast<float> (boost);
        }

        Change line { "good", {}, {} };
        if (own)
        {
            line.title = track.name + " carries the breakdown";
            line.text = g0 > 0.0f ? "The stem is already at this point and stays there." : "The stem is already at this point and is turned back on for the breakdown.";
        }
        else
        {
            line.title = track.name + " copied into the breakdown";
            line.text = "Bars " + std::to_string (from) + " to " + std::to_string (static_cast<std::int64_t> (from) + length - 1) + " now also play at bar "
                        + std::to_string (start) + " (" + barTime (start, ctx.barSeconds) + ").";
        }
        line.text += raisedText (boost);
        build.changes.push_back (std::move (line));
    }

    double best = 0.0;
    std::int64_t cue = -1;
    std::int32_t cueStart = 0;
    for (std::uint64_t i = 0; i < tracks.size(); ++i)
    {
        const TrackView& track = tracks[i];
        if (track.role == "kick" || track.role == "bass" || holdsIndex (build.breakdownCarriers, i))
            continue;
        const auto rising = risingWindows (track, kCueBars, grid.sourceBars);
        if (rising.empty())
            continue;
        const std::int32_t w = rising[static_cast<std::size_t> (ctx.choose (static_cast<int> (rising.size())))];
        // Without moving material a window is usable only where it already lies: with last at 80
        // it must start at bar 77.
        if (! ctx.mayMove && w != last - (kCueBars - 1))
            continue;
        // The rise from first to fourth bar is divided by the track's level so that quiet and loud
        // stems compare. As w is 1-based and rmsAt zero-based, w + 2 is the fourth bar. Values of
        // 0.1 and 0.3 at a level of 0.2 give 1.0.
        const double rise = (rmsAt (track, static_cast<std::int64_t> (w) + 2) - rmsAt (track, static_cast<std::int64_t> (w) - 1)) / track.level;
        // A rise must exceed 0 to count, and on a tie the earlier track stays the cue.
        if (rise > best)
        {
            best = rise;
            cue = static_cast<std::int64_t> (i);
            cueStart = w;
        }
    }

    std::vector<std::uint64_t> turnedOff;
    for (const auto m : melodic)
        if (m < tracks.size() && ! holdsIndex (build.breakdownCarriers, m) && gainBefore (m) > 0.0f)
            turnedOff.push_back (m);
    for (const auto o : otherStems)
        if (gainBefore (o) > 0.0f)
            turnedOff.push_back (o);
    // The cue stem is brought back for the last four bars, so it is not reported as turned off.
    if (cue >= 0)
        std::erase (turnedOff, static_cast<std::uint64_t> (cue));
    // The value is -1 when no stem rises; announceSectionChanges takes a negative cue as none.
    build.breakdownCue = static_cast<std::int32_t> (cue);
    if (! turnedOff.empty())
        build.changes.push_back ({ "warn", "Turned off in the breakdown", namesOf (tracks, turnedOff) + ". A breakdown only works when very little is playing." });

    if (cue >= 0 && static_cast<std::uint64_t> (cue) < lanes.size())
    {
        const TrackView& track = tracks[static_cast<std::size_t> (cue)];
        const auto g = static_cast<float> (carrierBoost (track, cueStart, kCueBars, mixReference, grid));
        Lane& lane = lanes[static_cast<std::size_t> (cue)];
        // With last at 80 this fills bars 77 to 80 from the window's four bars in order. It has to
        // follow the muting, which would otherwise silence the cue.
        for (std::int32_t j = 0; j < kCueBars; ++j)
            setBar (lane, static_cast<std::int64_t> (last) - (kCueBars - 1) + j, g, sourceBar (cueStart + j, grid));
        build.changes.push_back ({ "good", track.name + " as a cue before the drop", "Four bars starting at bar " + std::to_string (last - (kCueBars - 1)) + "." });
    }
}
} // namespace kestro::proposal
