/*
 * Turns a loop into one shelf card by building an ordinary proposal and then thinning its drops.
 * The profile is filled first, because casting reads its focus and its per-track notes to decide
 * which lanes may change. Casting works only by setting bar gains to zero in the proposal's lanes.
 * Clips, tails and section counts are derived from those lanes, so they are made again once the
 * last drop is done. The small arithmetic helpers decide in which drop, and at which bar of it, a
 * held accent comes in.
 */
#include "pipeline/KesLoopVoicing.h"

#include "core/Fills.h"
#include "pipeline/KesProposal.h"

#include <algorithm>

namespace
{
using Job = KesLoopProfile::Job;
using Binding = KesLoopProfile::Binding;

bool isRhythmicRole (const std::string& role)
{
    return role == "kick" || role == "perc" || role == "drums";
}

// Silences bars first to last (1-based) of a lane; bars outside it are ignored.
void silence (kestro::proposal::Lane& lane, std::int32_t first, std::int32_t last)
{
    // Both ends are clamped in 64 bits, so the counter can step past a last bar at the int32
    // limit. With 4 gains, bars 3 to 9 silence indices 2 and 3 only.
    const auto size = static_cast<std::int64_t> (lane.gains.size());
    for (std::int64_t bar = std::max<std::int64_t> (first, 1); bar <= std::min<std::int64_t> (last, size); ++bar)
        lane.gains[static_cast<std::size_t> (bar - 1)] = 0.0f;
}

// One bar with a gain above zero is enough. A range that is reversed or lies wholly outside the
// lane counts as silent.
bool audibleWithin (const kestro::proposal::Lane& lane, std::int32_t first, std::int32_t last)
{
    const auto size = static_cast<std::int64_t> (lane.gains.size());
    for (std::int64_t bar = std::max<std::int64_t> (first, 1); bar <= std::min<std::int64_t> (last, size); ++bar)
        if (lane.gains[static_cast<std::size_t> (bar - 1)] > 0.0f)
            return true;
    return false;
}

// Clips, tails and per-section counts of the result made again from its changed lanes.
void refresh (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis, kestro::proposal::Result& result)
{
    const auto& measurement = analysis.measurement;
    kestro::proposal::Context context;
    context.grid.sourceBars = measurement.bars;
    context.grid.loop = true;
    context.grid.targetBars = result.endBar;
    context.barSeconds = measurement.barSeconds;
    context.mayMove = true;

    // One view per used track, in the same slot order as the lanes. The measurements are indexed
    // by track number instead, which is why castDrops checks their size against all tracks before
    // it gets here. Each view only points into the analysis.
    std::vector<kestro::proposal::TrackView> views;
    for (const auto i : kestro::usedTrackIndices (tracks))
    {
        kestro::proposal::TrackView view;
        view.sounds = &measurement.measurements[i].levelClass;
        views.push_back (view);
    }
    result.clips = kestro::proposal::buildClips (result.lanes, context);
    result.tails = kestro::proposal::buildTails (views, result.lanes, context);

    // The result already carries counts from before the lanes changed; without clearing, the new
    // ones would be appended to them.
    result.note.sectionCounts.clear();
    for (const auto& section : result.planSections)
    {
        kestro::proposal::SectionCount count;
        count.name = section.name;
        for (const auto& lane : result.lanes)
            count.count += audibleWithin (lane, section.from, section.to) ? 1 : 0;
        result.note.sectionCounts.push_back (count);
    }
}
} // namespace

std::string KesLoopVoicing::focusWord (Focus focus)
{
    switch (focus)
    {
        case Focus::Vocal:
            return "vocal";
        case Focus::Harmonic:
            return "harmonic";
        case Focus::Rhythmic:
            return "rhythmic";
        case Focus::None:
            break;
    }
    return "none";
}

KesLoopVoicing::Built KesLoopVoicing::buildConservative (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                                         const kestro::proposal::Settings& settings, const std::string& templateId,
                                                         bool templateChosenByHand, kestro::Vocabulary vocabulary,
                                                         const kestro::proposal::Template& tmpl, const std::vector<std::int32_t>& handPlan)
{
    if (analysis.hypotheses.empty() || analysis.measurement.valid == 0 || analysis.sections.sections.empty() || ! analysis.diagnosis.valid
        || ! analysis.loop.recommended)
        return {};

    Built built;
    auto& profile = built.profile;
    // A role outside these three groups adds to no count, so a loop made only of such tracks ends
    // with no focus.
    for (const auto i : kestro::usedTrackIndices (tracks))
    {
        const auto& role = tracks[i].role;
        profile.rhythmic += isRhythmicRole (role) ? 1 : 0;
        profile.harmonic += role == "harm" || role == "bass" ? 1 : 0;
        profile.vocal += role == "vocal" ? 1 : 0;
    }
    // Presence decides, not majority: 1 vocal beside 3 harmonic and 4 rhythmic tracks still gives
    // a vocal focus.
    profile.focus = profile.vocal > 0      ? Focus::Vocal
                    : profile.harmonic > 0 ? Focus::Harmonic
                    : profile.rhythmic > 0 ? Focus::Rhythmic
                                           : Focus::None;
    if (profile.focus == Focus::None)
        return {};

    profile.loop = KesLoopProfile::read (tracks, analysis);
    built.result = KesProposal::build (tracks, analysis, settings, templateId, templateChosenByHand, vocabulary, tmpl, handPlan);
    // A proposal that failed to build is returned unlabelled but with its profile filled, so
    // callers must test result.built as well as the focus.
    if (built.result.built)
    {
        built.result.note.workMode = "Conservative loop voicing (A-derived)";
        built.result.note.versionText = "loop-voicing-a1";
    }
    return built;
}

std::pair<std::size_t, std::size_t> KesLoopVoicing::accentEntry (std::size_t i, std::size_t count, std::size_t drops)
{
    if (count == 0 || drops == 0)
        return { 0, drops };
    // Spreads the accents evenly, in order, over the drops: 3 accents over 2 drops give entries 0,
    // 0 and 1, with remainders 0, 2 and 1. For i below count the entry stays below drops, so every
    // accent gets in.
    return { i * drops / count, i * drops % count };
}

std::int32_t KesLoopVoicing::entryBar (std::int32_t first, std::int32_t last, std::int32_t period)
{
    if (period <= 0 || last < first)
        return 0;
    // Wide arithmetic: bars near the int32 limits must not wrap.
    const std::int64_t f = first, l = last, p = period;
    // The remainder of a negative number is negative in C++, so p is added and the remainder taken
    // again. First bar 0 with period 4 gives 3, not -1.
    const auto intoPhrase = ((f - 1) % p + p) % p;
    // Lies 1 to p bars after first, never on it: with period 4, both bar 17 and bar 18 lead to bar
    // 21. A last bar of 24 just holds the phrase 21 to 24, while 23 gives 0.
    const auto entry = f + p - intoPhrase;
    return entry + p - 1 > l ? 0 : static_cast<std::int32_t> (entry);
}

KesLoopVoicing::CastCounts KesLoopVoicing::castDrops (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                                      const Profile& profile, kestro::proposal::Result& result)
{
    // Lanes and notes are addressed by slot, the position in this list, and tracks through
    // used[slot]. The size checks below keep both kinds of index in range, and they run before
    // anything in result is touched.
    const auto used = kestro::usedTrackIndices (tracks);
    if (profile.focus == Focus::None || profile.focus == Focus::Rhythmic || ! result.built || result.lanes.empty()
        || result.lanes.size() < used.size() || analysis.measurement.measurements.size() < tracks.size()
        || profile.loop.notes.size() != used.size())
        return {};
    const auto& notes = profile.loop.notes;

    // Vocal and harm carriers rotate separately. A lone carrier forms no group, as silencing it
    // would leave nobody to take its turn. Without any group the accents are not held back either.
    std::vector<std::vector<std::size_t>> groups;
    for (const auto* role : { "vocal", "harm" })
    {
        std::vector<std::size_t> group;
        for (std::size_t slot = 0; slot < used.size(); ++slot)
            if (tracks[used[slot]].role == role && notes[slot].job == Job::Carrier)
                group.push_back (slot);
        if (group.size() >= 2)
            groups.push_back (std::move (group));
    }
    if (groups.empty())
        return {};

    std::vector<const kestro::proposal::PlanSection*> drops;
    for (const auto& section : result.planSections)
        if (section.name == "drop")
            drops.push_back (&section);
    // The last of several drops keeps every carrier.
    const auto voiced = drops.size() >= 2 ? drops.size() - 1 : drops.size();

    std::vector<std::size_t> accents;
    for (std::size_t slot = 0; slot < used.size(); ++slot)
        if (notes[slot].job == Job::Accent && notes[slot].binding != Binding::Bound)
            accents.push_back (slot);
    // A flag per accent instead of a counter, so an accent silent in two drops counts once.
    std::vector<bool> held (accents.size(), false);

    CastCounts counts;
    for (std::size_t g = 0; g < voiced; ++g)
    {
        const auto first = drops[g]->from;
        const auto last = drops[g]->to;
        // A drop shorter than one loop is left whole, yet it still uses up its turn g, so the
        // rotation and the accent entries do not shift.
        if (profile.loop.loopKnown && static_cast<std::int64_t> (last) - first + 1 < profile.loop.loopBars)
            continue;

        for (const auto& group : groups)
        {
            // With carriers in slots 1 and 4, drop 0 keeps slot 1 and drop 1 keeps slot 4. The
            // comparison below relies on each note's slot being its own index in notes.
            const auto& playing = notes[group[g % group.size()]];
            for (const auto slot : group)
            {
                const auto& note = notes[slot];
                // Bound carriers with the same partner value are kept or silenced as one, so a
                // turn never splits them.
                const bool together = note.binding == Binding::Bound && playing.binding == Binding::Bound && note.partner == playing.partner;
                if (slot != playing.slot && ! together)
                    silence (result.lanes[slot], first, last);
            }
        }

        for (std::size_t i = 0; i < accents.size(); ++i)
        {
            const auto entry = accentEntry (i, accents.size(), voiced).first;
            auto& lane = result.lanes[accents[i]];
            if (g < entry)
            {
                silence (lane, first, last);
                held[i] = true;
            }
            else if (g == entry)
            {
                const auto& note = notes[accents[i]];
                // A period of 0 makes entryBar return 0, so an accent that does not vary plays the
                // whole drop. With period 8 in a drop of bars 17 to 32, the entry is bar 25 and
                // bars 17 to 24 fall silent.
                const auto bar = entryBar (first, last, note.varies ? note.period : 0);
                if (bar > first)
                {
                    silence (lane, first, bar - 1);
                    ++counts.lateEntries;
                }
            }
        }
        ++counts.dropsCast;
    }
    // Every drop was skipped or there was none, so no lane has changed and nothing needs deriving
    // again.
    if (counts.dropsCast == 0)
        return {};

    counts.accentsHeld = static_cast<std::size_t> (std::count (held.begin(), held.end(), true));
    // Must follow the last change to a lane, or clips, tails and counts would describe gains that
    // no longer hold.
    refresh (tracks, analysis, result);
    return counts;
}

std::vector<KesLoopVoicing::Card> KesLoopVoicing::cards (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                                         const kestro::proposal::Settings& settings, const std::string& templateId,
                                                         bool templateChosenByHand, kestro::Vocabulary vocabulary,
                                                         const kestro::proposal::Template& tmpl, const std::vector<std::int32_t>& handPlan)
{
    auto built = buildConservative (tracks, analysis, settings, templateId, templateChosenByHand, vocabulary, tmpl, handPlan);
    if (built.profile.focus == Focus::None || ! built.result.built)
        return {};
    const auto& profile = built.profile;
    // The card is offered even when nothing could be cast; its text then reports zeros.
    const auto cast = castDrops (tracks, analysis, profile, built.result);

    const auto phrase = profile.loop.loopKnown ? std::to_string (profile.loop.loopBars) + " bar phrase" : std::string ("phrase unknown");
    Card card;
    card.title = "Loop development";
    card.text = "new loop path, " + focusWord (profile.focus) + " focus, " + std::to_string (profile.rhythmic) + " rhythmic / "
                + std::to_string (profile.harmonic) + " harmonic / " + std::to_string (profile.vocal) + " vocal, " + phrase + ", "
                + std::to_string (profile.loop.bound) + " bound, " + std::to_string (cast.dropsCast) + " drops cast, "
                + std::to_string (cast.accentsHeld) + " accents held, " + std::to_string (cast.lateEntries) + " late entries";
    card.templateId = built.result.note.templateId;
    card.bars = built.result.endBar;
    // Moved last, since the template id and the end bar are read from the same result just above.
    card.result = std::move (built.result);
    return { std::move (card) };
}

bool KesLoopVoicing::sameClips (const kestro::proposal::Result& a, const kestro::proposal::Result& b)
{
    // Clip equality compares gains with ==, so a NaN gain never matches.
    return a.built && b.built && a.endBar == b.endBar && a.clips == b.clips;
}

// The bar count shown is the caller's argument, not the result's end bar. Passing the same built
// result twice yields "like card 1" unless a gain is NaN.
std::string KesLoopVoicing::cardMeta (const kestro::proposal::Result& result, const kestro::proposal::Result& first, std::int32_t bars,
                                      const std::string& text)
{
    return std::to_string (bars) + " bars \u00B7 " + (sameClips (result, first) ? std::string ("like card 1") : text);
}
