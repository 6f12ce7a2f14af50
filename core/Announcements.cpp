/*
 * Lets short-run drum, percussion or effects stems play one bar just before weak seams and
 * explains it in one change line. Candidate stems are gathered from the tracks and seams are
 * sorted weakest first; each accepted seam edits a lane and adds an Announcement, from which the
 * text is made. The breakdown cue, the breakdown carriers and the kick drop bar are read from
 * build, so they must be settled before the call.
 */
#include "core/Announcements.h"

#include "core/LaneEdit.h"
#include "core/Numbers.h"
#include "core/Windows.h"

#include <algorithm>
#include <string>

namespace kestro::proposal
{
namespace
{
/** At most this many changes are announced, by at most this many stems. */
constexpr std::size_t kMaxAnnouncements = 3;
constexpr std::size_t kMaxAnnouncers = 3;

/** Stems whose sounding runs last this many bars on average or longer are no short bursts. */
constexpr double kShortRunBars = 4.0;

struct Candidate
{
    std::size_t track = 0;
    double meanRun = 0.0;
    std::int32_t loudestBar = 0; // 1-based source bar
};

struct Announcement
{
    std::string name;
    std::int32_t bar = 0; // first bar of the announced section
    std::int32_t sourceBar = 0;
};

bool isFill (const std::vector<bool>& flags, std::size_t track)
{
    return track < flags.size() && flags[track];
}

// The loudest sounding bar among the track's first bars, the first on equal level; 0 when none sounds.
std::int32_t loudestBar (const TrackView& track, const Grid& grid)
{
    const std::int64_t listed = track.rms != nullptr ? static_cast<std::int64_t> (track.rms->size()) : 0;
    const std::int64_t n = std::min<std::int64_t> (listed, grid.sourceBars);
    std::int32_t best = 0;
    double loudest = 0.0;
    for (std::int64_t i = 0; i < n; ++i)
    {
        const double rms = rmsAt (track, i);
        if (soundsAt (track, i) && rms > 0.0 && (best == 0 || rms > loudest))
        {
            // The index is zero-based and the result 1-based, which leaves 0 free to mean no bar.
            best = static_cast<std::int32_t> (i + 1);
            loudest = rms;
        }
    }
    return best;
}

bool insideBreakdown (const std::vector<PlanSection>& plan, std::int32_t bar)
{
    // The first bar of a breakdown does not count as inside, its last bar does. For a section from
    // 33 to 48, bar 33 gives false and bars 34 to 48 give true, so the entry into a breakdown can
    // still be announced.
    for (const auto& section : plan)
        if (section.name == "breakdown" && section.from < bar && section.to >= bar)
            return true;
    return false;
}
} // namespace

void announceSectionChanges (const std::vector<TrackView>& tracks,
                             const std::vector<PlanSection>& plan,
                             const DiagnosisView& diagnosis,
                             const Context& ctx,
                             const std::vector<bool>& fillFlags,
                             Build& build)
{
    if (ctx.grid.loop || ! ctx.mayMove || diagnosis.seams.empty())
        return;

    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < tracks.size(); ++i)
    {
        const TrackView& track = tracks[i];
        // The negated range also turns away a NaN mean run, together with 0 and with 4 bars or
        // more.
        if (! (track.meanRun > 0.0 && track.meanRun < kShortRunBars))
            continue;
        if (track.role != "drums" && track.role != "perc" && track.role != "fx")
            continue;
        // Stems that already have a job as cue, fill or breakdown carrier are left out. A negative
        // cue means none and has to be ruled out before the cast to an unsigned index.
        if ((build.breakdownCue >= 0 && static_cast<std::size_t> (build.breakdownCue) == i) || isFill (fillFlags, i) || holdsIndex (build.breakdownCarriers, i))
            continue;
        const std::int32_t loudest = loudestBar (track, ctx.grid);
        if (loudest > 0)
            candidates.push_back ({ i, track.meanRun, loudest });
    }
    if (candidates.empty())
        return;
    // Shortest runs come first, ties in track order, so the cut below keeps the three briefest
    // stems.
    std::stable_sort (candidates.begin(), candidates.end(), [] (const Candidate& a, const Candidate& b) { return a.meanRun < b.meanRun; });
    if (candidates.size() > kMaxAnnouncers)
        candidates.resize (kMaxAnnouncers);

    std::vector<const SeamView*> seams;
    // A seam at bar 1 has no bar before it to play in, hence the lower limit of 2.
    for (const auto& seam : diagnosis.seams)
        if (! seam.marked && seam.bar >= 2 && seam.bar <= ctx.grid.targetBars)
            seams.push_back (&seam);
    std::stable_sort (seams.begin(), seams.end(), [] (const SeamView* a, const SeamView* b) { return jsAscending (a->strength, b->strength); });

    std::vector<Announcement> announcements;
    for (const SeamView* seam : seams)
    {
        // The limit counts announcements made, so a seam skipped below does not use up a place.
        if (announcements.size() >= kMaxAnnouncements)
            break;
        const std::int32_t b = seam->bar;
        if (b - 1 == build.kickDropBar)
            continue;
        if (ctx.genreRules && insideBreakdown (plan, b))
            continue;
        // One candidate already playing in the bar before is enough to skip the seam. The lanes
        // are read afresh for each seam, after the edits of earlier rounds.
        const bool taken = std::any_of (candidates.begin(), candidates.end(), [&] (const Candidate& c) {
            return c.track < build.lanes.size() && playsAt (build.lanes[c.track], b - 1);
        });
        if (taken)
            continue;
        const Candidate& chosen = candidates[static_cast<std::size_t> (ctx.choose (static_cast<int> (candidates.size())))];
        // A seam at bar 33 sets lane bar 32, at full gain, with the stem's loudest bar as its
        // source.
        if (chosen.track < build.lanes.size())
            setBar (build.lanes[chosen.track], b - 1, 1.0f, chosen.loudestBar);
        announcements.push_back ({ tracks[chosen.track].name, b, chosen.loudestBar });
        build.announcementTargetBars.push_back (b - 1);
    }
    if (announcements.empty())
        return;

    std::stable_sort (announcements.begin(), announcements.end(), [] (const Announcement& a, const Announcement& b) { return a.bar < b.bar; });
    std::vector<std::string> order;
    for (const auto& a : announcements)
        if (std::find (order.begin(), order.end(), a.name) == order.end())
            order.push_back (a.name);

    std::string text;
    for (const auto& name : order)
    {
        // A stem used before bars 33 and 65 gets one sentence with "33, 65" rather than two
        // sentences.
        std::string bars;
        std::int32_t source = 0;
        for (const auto& a : announcements)
        {
            if (a.name != name)
                continue;
            bars += (bars.empty() ? "" : ", ") + std::to_string (a.bar);
            source = a.sourceBar;
        }
        if (! text.empty())
            text += " ";
        text += name + " now plays one bar before bars " + bars + ", copied from bar " + std::to_string (source) + ".";
    }
    build.changes.push_back ({ "good", "Section changes announced", std::move (text) });
}
} // namespace kestro::proposal
