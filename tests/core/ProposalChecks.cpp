/*
 * Verifies a built proposal against its input and reports each broken rule as a sentence; an empty
 * list means that no rule was broken. The lanes are the ground truth: clips, tails, plan roles,
 * note figures and guard lines are worked out again from them and compared with what the result
 * claims. Change lines are matched against a table of patterns, whose captured values are then
 * checked slot by slot and by a rule of their own. proposalFaults runs the lane check first and
 * stops there on a fault, because later checks build on it. firstDifference compares two results
 * with each other instead.
 */
#include "tests/core/ProposalChecks.h"

#include "core/BuildState.h"
#include "core/Numbers.h"
#include "core/Windows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <regex>
#include <set>
#include <string_view>

namespace kestro::test
{
namespace
{
namespace pr = kestro::proposal;
using Faults = std::vector<std::string>;

/** The largest gain a step may give: the carrier boost tops out at three times the recorded level. */
constexpr float kMaxGain = 3.0f;

// Floating-point values come out in the short decimal form of std::to_string, so two gains that
// differ in their last bits can look alike in a fault message.
template <typename T>
std::string str (T value)
{
    return std::to_string (value);
}

std::string quoted (const std::string& text)
{
    return "\"" + text + "\"";
}

/** The result read together with the input it was built from. */
struct Proposal
{
    // Both are references, so the input and the result have to outlive this object.
    const pr::Input& input;
    const pr::Result& result;
    pr::Grid grid;

    Proposal (const pr::Input& in, const pr::Result& out)
        : input (in)
        , result (out)
    {
        // The grid is filled from the result's end bar, not from a requested length, so
        // tailsOfLanes maps source bars over the length that was really built.
        grid.sourceBars = static_cast<std::int32_t> (in.bars);
        grid.loop = in.loop;
        grid.targetBars = out.endBar;
    }

    // The fallback name serves checkLanes, which may meet more lanes than there are tracks.
    [[nodiscard]] std::string nameOf (std::size_t track) const { return track < input.tracks.size() ? input.tracks[track].name : "track " + str (track); }

    // The lane plays the track at 1-based bar and its material sounds at the source bar played there.
    [[nodiscard]] bool audible (std::size_t track, std::int32_t bar) const
    {
        // Bars and source bars count from 1, while the gains and soundsAt count from 0. Bar 33
        // reads index 32, and a source bar 12 found there is looked up as 11. Anything out of
        // range counts as not audible.
        if (track >= input.tracks.size() || track >= result.lanes.size() || bar < 1)
            return false;
        const auto& lane = result.lanes[track];
        const auto j = static_cast<std::size_t> (bar - 1);
        return j < lane.gains.size() && j < lane.sourceBars.size() && lane.gains[j] > 0.0f && pr::soundsAt (input.tracks[track], lane.sourceBars[j] - 1);
    }

    // A track whose lane is open over silent material does not count here, unlike in the section
    // counts of the note.
    [[nodiscard]] int audibleCount (std::int32_t bar) const
    {
        int count = 0;
        for (std::size_t k = 0; k < input.tracks.size(); ++k)
            count += audible (k, bar) ? 1 : 0;
        return count;
    }

    // Bars outside the lane read as silence, so a check for silence passes there and a check for a
    // playing bar fails.
    [[nodiscard]] float gainAt (std::size_t track, std::int32_t bar) const
    {
        if (track >= result.lanes.size() || bar < 1 || static_cast<std::size_t> (bar) > result.lanes[track].gains.size())
            return 0.0f;
        return result.lanes[track].gains[static_cast<std::size_t> (bar - 1)];
    }

    // 0 can stand for "nothing there" because source bars count from 1.
    [[nodiscard]] std::int32_t sourceAt (std::size_t track, std::int32_t bar) const
    {
        if (track >= result.lanes.size() || bar < 1 || static_cast<std::size_t> (bar) > result.lanes[track].sourceBars.size())
            return 0;
        return result.lanes[track].sourceBars[static_cast<std::size_t> (bar - 1)];
    }

    // The breakdown guard, the last step, may bring any track back into a planned breakdown.
    [[nodiscard]] bool inPlannedBreakdown (std::int32_t bar) const
    {
        return std::any_of (result.planSections.begin(), result.planSections.end(), [bar] (const auto& s)
                            { return s.name == "breakdown" && s.from <= bar && bar <= s.to; });
    }

    // The first bar of first..last outside planned breakdowns at which the track's gain is above 0; 0 when none.
    [[nodiscard]] std::int32_t firstPlayingBar (std::size_t track, std::int32_t first, std::int32_t last) const
    {
        // The gain alone decides, not whether the material sounds, so a lane left open over a
        // silent source bar is found as well. An empty range gives 0.
        for (std::int32_t bar = std::max (first, 1); bar <= last; ++bar)
            if (gainAt (track, bar) > 0.0f && ! inPlannedBreakdown (bar))
                return bar;
        return 0;
    }

    // Both ends belong to the breakdown: 33 to 48 is 48 - 33 + 1 = 16 bars. A start of 0 means
    // that there is no breakdown.
    [[nodiscard]] std::int32_t breakdownLength() const { return result.summary.breakdownStart == 0 ? 0 : result.summary.breakdownEnd - result.summary.breakdownStart + 1; }

    // Name, first bar and last bar all have to match exactly; a section that merely contains the
    // range gives nullptr. The pointer leads into the result's own plan.
    [[nodiscard]] const pr::PlanSection* section (std::string_view key, std::int32_t from, std::int32_t to) const
    {
        for (const auto& s : result.planSections)
            if (s.name == key && s.from == from && s.to == to)
                return &s;
        return nullptr;
    }
};

// Track names may repeat, so the indices of all matches are returned in track order. An empty list
// means that no track has the name; callers that need one definite track test for size 1.
std::vector<std::size_t> tracksNamed (const pr::Input& input, const std::string& name)
{
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < input.tracks.size(); ++k)
        if (input.tracks[k].name == name)
            found.push_back (k);
    return found;
}

// Gives at least one part: an empty text yields one empty string, and a trailing separator yields
// an empty last part. The separator must not be empty, since it would be found at position 0
// forever and the loop would not end.
std::vector<std::string> split (std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    for (;;)
    {
        const auto at = text.find (separator);
        // When no separator is left, "at" is npos and substr takes the whole rest.
        parts.emplace_back (text.substr (0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix (at + separator.size());
    }
}

/** Names as the steps join them for a sentence: "A", "A and B", "A, B and C". */
std::vector<std::string> splitAndNames (const std::string& text)
{
    // Only the last " and " divides the list: "A, B and C" gives "A, B", which is split at the
    // commas, and then "C". The 5 below is the length of " and ".
    const auto lastAnd = text.rfind (" and ");
    if (lastAnd == std::string::npos)
        return { text };
    auto names = split (std::string_view (text).substr (0, lastAnd), ", ");
    names.push_back (text.substr (lastAnd + 5));
    return names;
}

// ---------------------------------------------------------------------------------------------
// Lanes, clips, tails, plan and note

void checkLanes (const Proposal& p, Faults& faults)
{
    // Establishes what the later readers rely on: one lane per track, and gains and source bars of
    // exactly endBar entries.
    const auto& r = p.result;
    if (r.lanes.size() != p.input.tracks.size())
        faults.push_back (str (r.lanes.size()) + " lanes for " + str (p.input.tracks.size()) + " tracks");
    for (std::size_t k = 0; k < r.lanes.size(); ++k)
    {
        const auto& lane = r.lanes[k];
        const auto name = "lane " + str (k) + " (" + p.nameOf (k) + ")";
        // A lane of the wrong length is reported once and its contents are skipped. The casts
        // expect an end bar that is not negative, which proposalFaults has tested before.
        if (lane.gains.size() != static_cast<std::size_t> (r.endBar) || lane.sourceBars.size() != static_cast<std::size_t> (r.endBar))
        {
            faults.push_back (name + " has " + str (lane.gains.size()) + " gains and " + str (lane.sourceBars.size()) + " source bars for end bar " + str (r.endBar));
            continue;
        }
        for (std::size_t j = 0; j < lane.gains.size(); ++j)
        {
            const float g = lane.gains[j];
            // Written as a negated range so that NaN is caught too: its comparisons are false, and
            // "g < 0 || g > kMaxGain" would let it through. One bad bar per lane is reported.
            if (! (g >= 0.0f && g <= kMaxGain))
            {
                faults.push_back (name + " has gain " + str (g) + " at bar " + str (j + 1));
                break;
            }
        }
        // A source bar lies in the song; a song (not a loop) shorter than its target plays its own bars past the end.
        for (std::size_t j = 0; j < lane.sourceBars.size(); ++j)
        {
            const auto s = lane.sourceBars[j];
            const auto bar = static_cast<std::int32_t> (j + 1);
            // The test for s >= 1 comes before the cast, where a negative number would turn into a
            // huge one. With a 96-bar song built to 128 bars, source bar 100 is accepted at bar
            // 100 but not at bar 97, and in a loop it is refused at both.
            const bool inSong = s >= 1 && static_cast<std::uint64_t> (s) <= p.input.bars;
            if (! inSong && ! (! p.input.loop && s == bar))
            {
                faults.push_back (name + " plays source bar " + str (s) + " at bar " + str (bar) + " of a " + str (p.input.bars) + "-bar song");
                break;
            }
        }
    }
}

// compareList picks between the two describe overloads by element type, so a new list type needs
// its own overload.
std::string describe (const pr::Clip& c)
{
    return "clip{track " + str (c.track) + ", bars " + str (c.bar) + ".." + str (c.lastBar) + ", source " + str (c.sourceBar) + ", gain " + str (c.gain)
           + (c.moved ? ", moved" : "") + (c.joinsPrevious ? ", joins previous" : "") + (c.joinsNext ? ", joins next at " + str (c.nextGain) : "") + "}";
}

std::string describe (const pr::Tail& t)
{
    return "tail{track " + str (t.track) + ", bar " + str (t.bar) + ", source " + str (t.sourceBar) + ", gain " + str (t.gain) + "}";
}

// Stricter than == for zeros, as 0.0 and -0.0 differ, and laxer for NaN, which equals itself when
// the bits agree. Comparisons of results therefore show whether a calculation was repeated
// exactly.
bool sameBits (float a, float b)
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

bool sameBits (double a, double b)
{
    return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
}

// nextGain is compared even when joinsNext is false, so a clip without a successor has to keep the
// default value that clipsOfLanes leaves in it.
bool sameClip (const pr::Clip& a, const pr::Clip& b)
{
    return a.track == b.track && a.bar == b.bar && a.lastBar == b.lastBar && a.sourceBar == b.sourceBar && sameBits (a.gain, b.gain) && a.moved == b.moved
           && a.joinsPrevious == b.joinsPrevious && a.joinsNext == b.joinsNext && sameBits (a.nextGain, b.nextGain);
}

bool sameTail (const pr::Tail& a, const pr::Tail& b)
{
    return a.track == b.track && a.bar == b.bar && a.sourceBar == b.sourceBar && sameBits (a.gain, b.gain);
}

// The clips that realise the lanes: maximal stretches of one gain over consecutive source bars,
// joined where only the gain changes.
std::vector<pr::Clip> clipsOfLanes (const Proposal& p)
{
    std::vector<pr::Clip> clips;
    // A negative end bar is raised to 0 before the cast; otherwise it would become a huge length.
    const auto end = static_cast<std::size_t> (std::max (p.result.endBar, 0));
    for (std::size_t k = 0; k < p.result.lanes.size(); ++k)
    {
        const auto& lane = p.result.lanes[k];
        const auto n = std::min ({ end, lane.gains.size(), lane.sourceBars.size() });
        std::size_t before = SIZE_MAX; // the previous clip of this lane, until a silent bar
        for (std::size_t j = 0; j < n;)
        {
            const float g = lane.gains[j];
            // The negated test treats NaN as silence, like a gain of 0. Silence also forgets the
            // previous clip, so nothing is joined across a gap.
            if (! (g > 0.0f))
            {
                before = SIZE_MAX;
                ++j;
                continue;
            }
            // e is the 0-based index after the stretch, which is also the 1-based number of its
            // last bar. Equal gains at indices 4 to 6 give e = 7 and a clip over bars 5 to 7.
            std::size_t e = j + 1;
            // Gains have to be exactly equal and source bars have to rise by one. A loop that goes
            // from source bar 32 back to 1 therefore starts a new clip even at the same gain.
            while (e < n && lane.gains[e] == g && lane.sourceBars[e] == lane.sourceBars[e - 1] + 1)
                ++e;
            pr::Clip clip;
            clip.track = k;
            clip.bar = static_cast<std::int32_t> (j + 1);
            clip.lastBar = static_cast<std::int32_t> (e);
            clip.sourceBar = lane.sourceBars[j];
            clip.gain = g;
            // In a loop the source bars repeat by design, so a differing source bar marks a clip
            // as moved only in a song.
            clip.moved = ! p.input.loop && clip.sourceBar != clip.bar;
            if (before != SIZE_MAX)
            {
                auto& previous = clips[before];
                // The clips join when the new one continues the previous material without a jump.
                // After a clip at bar 1 with source bar 1, a clip at bar 9 joins with source bar 1
                // + 9 - 1 = 9, but not with source bar 25.
                if (previous.lastBar == clip.bar - 1 && previous.sourceBar + clip.bar - previous.bar == clip.sourceBar)
                {
                    clip.joinsPrevious = true;
                    previous.joinsNext = true;
                    previous.nextGain = g;
                }
            }
            // The index is taken before the clip is appended, so it names the clip about to be
            // added. The append comes after the last use of "previous", because a growing vector
            // would leave that reference dangling.
            before = clips.size();
            clips.push_back (clip);
            j = e;
        }
    }
    return clips;
}

// A tail wherever a lane stops while its stem sounds on in the next source bar.
std::vector<pr::Tail> tailsOfLanes (const Proposal& p)
{
    std::vector<pr::Tail> tails;
    for (std::size_t k = 0; k < p.result.lanes.size() && k < p.input.tracks.size(); ++k)
    {
        const auto& lane = p.result.lanes[k];
        const auto& track = p.input.tracks[k];
        const auto n = std::min ({ static_cast<std::size_t> (std::max (p.result.endBar, 0)), lane.gains.size(), lane.sourceBars.size() });
        // The last bar is left out: a lane that plays to the end has no following bar in which a
        // tail could sound. Writing j + 1 < n also keeps an empty lane from underflowing.
        for (std::size_t j = 0; j + 1 < n; ++j)
        {
            // Three things are needed for a tail: the lane plays here, it is silent in the next
            // bar, and the source bar played here really sounds.
            if (! (lane.gains[j] > 0.0f) || lane.gains[j + 1] > 0.0f || ! pr::soundsAt (track, lane.sourceBars[j] - 1))
                continue;
            // The following source bar goes through the grid instead of being used as it is, so
            // that it is the bar the grid plays there.
            const auto next = pr::sourceBar (lane.sourceBars[j] + 1, p.grid);
            // j + 2 is the 1-based number of the first silent bar: a lane that stops after bar 8
            // has j = 7 there and gets its tail at bar 9, with the gain it had in bar 8.
            if (pr::soundsAt (track, next - 1))
                tails.push_back ({ k, static_cast<std::int32_t> (j + 2), next, lane.gains[j] });
        }
    }
    return tails;
}

// Stops at the first mismatch, since one extra or lacking entry shifts everything after it and
// would bury the cause under follow-up faults. Running to the longer length reports surplus
// entries on either side.
template <typename T, typename Same>
void compareList (const std::vector<T>& got, const std::vector<T>& want, const std::string& what, Same same, Faults& faults)
{
    for (std::size_t i = 0; i < std::max (got.size(), want.size()); ++i)
    {
        if (i < got.size() && i < want.size() && same (got[i], want[i]))
            continue;
        faults.push_back (what + " " + str (i) + " is " + (i < got.size() ? describe (got[i]) : "missing") + ", the lanes give "
                          + (i < want.size() ? describe (want[i]) : "none"));
        return;
    }
}

// The order counts too: the result has to list clips and tails lane by lane and by rising bar
// within a lane, as the two functions above produce them.
void checkClipsAndTails (const Proposal& p, Faults& faults)
{
    compareList (p.result.clips, clipsOfLanes (p), "clip", sameClip, faults);
    compareList (p.result.tails, tailsOfLanes (p), "tail", sameTail, faults);
}

void checkPlan (const Proposal& p, Faults& faults)
{
    const auto& plan = p.result.planSections;
    if (plan.empty())
    {
        faults.push_back ("the plan has no sections");
        return;
    }
    // The sections have to cover the proposal from bar 1 without gaps or overlaps; "next" is the
    // bar at which the coming section must start.
    std::int32_t next = 1;
    for (std::size_t i = 0; i < plan.size(); ++i)
    {
        const auto& s = plan[i];
        const auto name = "plan section " + str (i) + " (" + s.name + " " + str (s.from) + ".." + str (s.to) + ")";
        if (s.from != next || s.to < s.from || s.bars != s.to - s.from + 1)
            faults.push_back (name + " does not follow on bar " + str (next) + " with " + str (s.bars) + " bars");
        // Taken from the section's own end even after a fault, so one misplaced section does not
        // make the rest look wrong as well.
        next = s.to + 1;

        // The set sorts the roles and drops duplicates, so rolesAudible has to be in alphabetical
        // order with each role once. One audible bar is enough for a role to be listed.
        std::set<std::string> roles;
        for (std::size_t k = 0; k < p.input.tracks.size(); ++k)
            for (std::int32_t bar = std::max (s.from, 1); bar <= s.to; ++bar)
                if (p.audible (k, bar))
                {
                    roles.insert (p.input.tracks[k].role);
                    break;
                }
        if (s.rolesAudible != std::vector<std::string> (roles.begin(), roles.end()))
            faults.push_back (name + " lists other audible roles than its lanes play");
    }
    // After the last section "next" is one past its end. A plan that ends at bar 128 leaves 129
    // here.
    if (next != p.result.endBar + 1)
        faults.push_back ("the plan ends at bar " + str (next - 1) + ", the proposal at bar " + str (p.result.endBar));
}

void checkNote (const Proposal& p, const pr::Settings& settings, Faults& faults)
{
    const auto& r = p.result;
    const auto& note = r.note;
    // Records a failed expectation and carries on, so one call can report several faults. Code
    // further down must therefore not rely on an earlier expectation having held.
    const auto expect = [&faults] (bool holds, const std::string& what)
    {
        if (! holds)
            faults.push_back ("note: " + what);
    };
    const auto used = p.input.tracks.size();
    expect (note.targetBars == r.endBar, "target bars " + str (note.targetBars) + " for end bar " + str (r.endBar));
    expect (static_cast<std::uint64_t> (note.sourceBars) == p.input.bars, "source bars " + str (note.sourceBars));
    // input.tracks holds the tracks in use, while trackCount also includes those that are off; the
    // difference has to be the note's offTracks.
    expect (note.usedTracks == used && note.allTracks == p.input.trackCount && note.offTracks == p.input.trackCount - used, "track counts");
    // A bar has four beats, so the tempo is 4 * 60 / barSeconds: bars of 2 seconds give 120. The
    // bits have to agree, so the note must be calculated in a way that rounds to the same double.
    expect (sameBits (note.bpm, 240.0 / p.input.barSeconds) && sameBits (note.offsetSeconds, p.input.offsetSeconds), "tempo or offset");
    expect (note.modeText == std::string (p.input.loop ? "Loop" : "Diagnosis") + (p.input.modeSource == "auto" ? ", guessed from the material" : ", set by hand"),
            "mode text " + quoted (note.modeText));
    // A template chosen by hand leaves nothing to guess, so the guess text has to be empty then.
    expect (note.templateChosenByHand == p.input.templateChosenByHand && (! p.input.templateChosenByHand || note.templateGuessText.empty()), "template choice");
    // Without a template in the input, the note's id has to lead to a template with that same id
    // and name. A template handed in with the input is not looked up.
    if (p.input.template_.id.empty())
        expect (pr::templateWithId (note.templateId).id == note.templateId && pr::templateWithId (note.templateId).name == note.templateName,
                "template " + quoted (note.templateId) + " named " + quoted (note.templateName));
    expect (note.workMode == (settings.rebuildFully ? "Rebuild, rules run regardless of findings" : "Fix problems only"), "work mode");
    expect (note.versionText == (settings.seed == 0 ? std::string ("Default, not randomized") : "Version " + str (settings.seed)), "version text");

    expect (note.sectionCount == r.planSections.size() && note.sectionCounts.size() == r.planSections.size(), "section count");
    // Bounded by both lists, because a size mismatch was only recorded above and did not stop the
    // check.
    for (std::size_t i = 0; i < note.sectionCounts.size() && i < r.planSections.size(); ++i)
    {
        const auto& s = r.planSections[i];
        // Counts lanes with a gain above 0 somewhere in the section, whether or not their material
        // sounds. The roles in checkPlan need sounding material, so the two figures may differ for
        // the same section.
        std::uint64_t count = 0;
        for (const auto& lane : r.lanes)
            for (std::int32_t bar = std::max (s.from, 1); bar <= s.to && static_cast<std::size_t> (bar) <= lane.gains.size(); ++bar)
                if (lane.gains[static_cast<std::size_t> (bar - 1)] > 0.0f)
                {
                    ++count;
                    break;
                }
        expect (note.sectionCounts[i].name == s.name && note.sectionCounts[i].count == count,
                "section " + str (i) + " counts " + str (note.sectionCounts[i].count) + " playing lanes, the lanes give " + str (count));
    }

    // Breakdown and outro, as the summary and the note both give them.
    const auto& sum = r.summary;
    expect (note.breakdownStart == sum.breakdownStart && note.outroStart == sum.outroStart, "breakdown or outro start differs from the summary");
    // A start of 0 means no breakdown, and then neither an end nor carrier names may remain. The
    // chained comparisons keep a real one inside the proposal.
    if (sum.breakdownStart != 0)
        expect (sum.breakdownStart >= 1 && sum.breakdownStart <= sum.breakdownEnd && sum.breakdownEnd <= r.endBar,
                "breakdown " + str (sum.breakdownStart) + ".." + str (sum.breakdownEnd) + " outside 1.." + str (r.endBar));
    else
        expect (sum.breakdownEnd == 0 && note.breakdownCarrierNames.empty(), "carriers or an end without a breakdown");
    // 0 is allowed and means that there is no outro.
    expect (sum.outroStart >= 0 && sum.outroStart <= r.endBar, "outro start " + str (sum.outroStart));
    for (const auto& name : note.breakdownCarrierNames)
        expect (! tracksNamed (p.input, name).empty(), "carrier " + quoted (name) + " is no track");

    // Both lists are rebuilt in clip order, lane by lane, and the note has to use the same order.
    // One clip can appear in both.
    std::vector<pr::MovedClip> moved;
    std::vector<pr::RaisedClip> raised;
    for (const auto& c : r.clips)
    {
        const auto name = p.nameOf (static_cast<std::size_t> (c.track));
        if (c.moved)
            moved.push_back ({ name, c.sourceBar, c.bar, c.lastBar - c.bar + 1 });
        // The decibels are rounded to one decimal as text and read back, so the note has to hold
        // exactly that double: a value of 6.02 becomes 6.0. A gain of exactly 1 does not count as
        // raised.
        if (c.gain > 1.0f)
            raised.push_back ({ name, std::stod (jsToFixed (db (c.gain), 1)), c.bar, c.lastBar - c.bar + 1 });
    }
    expect (note.movedClipList == moved, "moved clips differ from the clips");
    expect (note.raisedClipList == raised, "raised clips differ from the clips");

    // The titles keep the order of the change lines; lines with the status "good" are left out.
    std::vector<std::string> problems;
    for (const auto& change : r.changes)
        if (change.status == "warn" || change.status == "bad")
            problems.push_back (change.title);
    expect (note.problemTitles == problems, "problem titles differ from the warn and bad lines");

    // The announced change begins one bar after the target bar and has to lie within the proposal.
    // With an end bar of 128 the last possible target is therefore 127.
    for (const auto bar : r.announcementTargetBars)
        expect (bar >= 1 && bar < r.endBar, "announcement target bar " + str (bar) + " outside 1.." + str (r.endBar - 1));
}

// Every bar of a planned breakdown that carries at most one track is reported by the guard, one line per run.
void checkGuard (const Proposal& p, const pr::Settings& settings, Faults& faults)
{
    // Guard lines are recognised by this sentence alone. The same words stand in shapes(), and the
    // two have to be changed together.
    const std::string reason = "Fewer than two audible source tracks are available for this breakdown passage.";
    std::vector<std::string> reported;
    for (const auto& change : p.result.changes)
        if (change.text == reason)
            reported.push_back (change.title);
    std::vector<std::string> thin;
    // With the genre rules off or without tracks nothing is expected, so a guard line that appears
    // all the same is a fault.
    if (settings.genreRules && ! p.input.tracks.empty())
    {
        for (const auto& s : p.result.planSections)
        {
            if (s.name != "breakdown")
                continue;
            for (std::int32_t d = s.from; d <= s.to; ++d)
            {
                // Bars without an audible track count as well, although the title speaks of one
                // track.
                if (p.audibleCount (d) > 1)
                    continue;
                // Extends the run to its last thin bar but not beyond the section. In a breakdown
                // over 33 to 48 with thin bars 35 to 37 and 40, this gives one line for bars 35 to
                // 37 and one for bar 40.
                std::int32_t m = d;
                while (m < s.to && p.audibleCount (m + 1) <= 1)
                    ++m;
                thin.push_back (d == m ? "Bar " + str (d) + " carries only one track." : "Bars " + str (d) + "\u2013" + str (m) + " carry only one track.");
                // Continues behind the run, so its remaining bars do not start lines of their own.
                d = m;
            }
        }
    }
    // Compares the titles in order, so a guard line that is lacking, surplus, repeated or out of
    // order is noticed.
    if (reported != thin)
    {
        std::string text;
        for (const auto& t : thin)
            text += (text.empty() ? "" : " ") + t;
        faults.push_back ("the guard reports " + str (reported.size()) + " thin breakdown runs, the lanes have " + str (thin.size()) + ": " + (text.empty() ? "none" : text));
    }
}

// ---------------------------------------------------------------------------------------------
// Change lines

/** What a placeholder of a line pattern stands for; each kind is checked against the proposal. */
enum class Slot
{
    track, // {T} one track name
    list, // {L} track names joined with ", "
    andList, // {A} track names joined as "A, B and C"
    bar, // {B} a bar of the proposal
    source, // {S} a bar of the song
    count, // {N} a number
    key, // {K} a plan section key
    time, // {M} "m:ss"
    any, // {X} free text, checked by the shape's own rule if at all
    word // [a|b] one of the given words
};

using Captures = std::vector<std::string>;
using Rule = void (*) (const Proposal&, const pr::Change&, const Captures&, Faults&);

// One kind of change line. Slots and captured groups run in parallel: the value of group i is
// checked as slots[i]. A pattern must therefore not bring further groups, for example through a
// parenthesis inside [a|b], or the later values would be checked as the wrong kind.
struct Shape
{
    int step = 0; // lines come in this order, one step after the other
    std::string statuses; // the allowed statuses, joined by "|"
    std::regex title;
    std::regex text;
    std::vector<Slot> slots; // title slots, then text slots
    Rule rule = nullptr;
};

// A line pattern as a regex: {X} placeholders become groups, [a|b] a group of words, the rest is literal.
std::string regexOf (std::string_view pattern, std::vector<Slot>& slots)
{
    // "{T} takes a breath from bar {B}" becomes "(.+?) takes a breath from bar (\d+)" and adds the
    // slots track and bar. Slots are appended, not replaced, so title and text can fill the same
    // list one after the other.
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        const char c = pattern[i];
        // A brace counts as a placeholder only with a closing brace two characters on; otherwise
        // it is escaped as a literal below.
        if (c == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}')
        {
            const char k = pattern[i + 1];
            const bool number = k == 'B' || k == 'S' || k == 'N';
            // {X} may be empty, which optional endings need. Names and keys need at least one
            // character and take as few as the rest of the pattern allows.
            out += number ? "(\\d+)" : k == 'M' ? "(\\d+:\\d\\d)"
                                   : k == 'X'   ? "(.*)"
                                                : "(.+?)";
            slots.push_back (k == 'T' ? Slot::track : k == 'L' ? Slot::list
                                                  : k == 'A'   ? Slot::andList
                                                  : k == 'B'   ? Slot::bar
                                                  : k == 'S'   ? Slot::source
                                                  : k == 'N'   ? Slot::count
                                                  : k == 'K'   ? Slot::key
                                                  : k == 'M'   ? Slot::time
                                                               : Slot::any);
            i += 2;
        }
        else if (c == '[')
        {
            // The words go into the group unescaped, so that "|" separates alternatives. An empty
            // alternative works too: "breakdown[s|]" matches both singular and plural. An opening
            // bracket in a pattern has to be closed.
            const auto close = pattern.find (']', i);
            out += "(" + std::string (pattern.substr (i + 1, close - i - 1)) + ")";
            slots.push_back (Slot::word);
            i = close;
        }
        else
        {
            // Characters with a meaning in a regex are escaped; a plain full stop would otherwise
            // match any character and let a changed sentence pass.
            if (std::string_view ("\\^$.|?*+()[]{}").find (c) != std::string_view::npos)
                out += '\\';
            out += c;
        }
    }
    return out;
}

Shape shape (int step, std::string statuses, std::string_view title, std::string_view text, Rule rule = nullptr)
{
    Shape s;
    s.step = step;
    s.statuses = std::move (statuses);
    // The title has to be converted before the text: both append to the same slots, and
    // changeLineFaults collects the captures in this order.
    s.title = std::regex (regexOf (title, s.slots));
    s.text = std::regex (regexOf (text, s.slots));
    s.rule = rule;
    return s;
}

// Nine digits fit into an int, while std::stoi would throw on a number that is too large. The -1
// lies below every valid bar, so range checks refuse it.
int number (const std::string& digits)
{
    return digits.size() > 9 ? -1 : std::stoi (digits);
}

void expectLine (bool holds, const pr::Change& change, const std::string& what, Faults& faults)
{
    if (! holds)
        faults.push_back ("line " + quoted (change.title) + ": " + what);
}

// The count before a singular or plural word agrees with the word and, when given, with the names.
void expectCount (const pr::Change& change, const std::string& count, const std::string& word, const std::string& singular, Faults& faults,
                  const std::string* names = nullptr)
{
    // A count of 1 has to come with the singular and other counts with the plural: "1 tracks join"
    // and "3 track joins" are both faults. With names given, "3" also needs three of them, as in
    // "A, B and C".
    const auto n = number (count);
    expectLine ((n == 1) == (word == singular), change, "count " + count + " with " + quoted (word), faults);
    if (names != nullptr)
        expectLine (static_cast<std::size_t> (n) == splitAndNames (*names).size(), change, "count " + count + " for " + quoted (*names), faults);
}

// Later steps leave what a step silenced alone, except the breakdown guard in planned breakdowns.
void expectSilent (const Proposal& p, const pr::Change& change, std::size_t track, std::int32_t first, std::int32_t last, Faults& faults)
{
    // Names the first playing bar and stays quiet about the others, so a lane that is wrong
    // throughout gives one fault per line and track.
    const auto bar = p.firstPlayingBar (track, first, last);
    expectLine (bar == 0, change, p.nameOf (track) + " plays at bar " + str (bar) + " of " + str (first) + ".." + str (last), faults);
}

// The time is that of the bar's start. A caller that wants the end of a passage passes the bar
// after it.
void expectTime (const Proposal& p, const pr::Change& change, const std::string& time, std::int32_t bar, Faults& faults)
{
    expectLine (time == pr::barTime (bar, p.input.barSeconds), change, "time " + time + " for bar " + str (bar), faults);
}

// A breakdown or outro line ends with the rebuild sentence exactly when the diagnosis did not ask for it.
void expectAnswer (bool asked, const pr::Change& change, const std::string& tail, const std::string& sentence, Faults& faults)
{
    // A finding in the diagnosis makes the line "bad" with no ending; without one it is "good" and
    // carries the sentence. The sentences start with a space because the ending is captured
    // directly after a full stop.
    expectLine (change.status == (asked ? "bad" : "good"), change, "status " + change.status, faults);
    expectLine (tail == (asked ? "" : sentence), change, "ending " + quoted (tail), faults);
}

// A carrier line names a track the note lists as carrying the breakdown (the note lists none for the depth WithoutKick).
void expectCarrier (const Proposal& p, const pr::Change& change, const std::string& name, Faults& faults)
{
    const auto& names = p.result.note.breakdownCarrierNames;
    expectLine (names.empty() || std::find (names.begin(), names.end(), name) != names.end(), change, name + " is not among the note's carriers", faults);
}

void expectRaised (const pr::Change& change, const std::string& tail, Faults& faults)
{
    // The ending is either empty or exactly this sentence. The regex is static so that it is
    // compiled once and not for each line.
    static const std::regex raised (" Raised by \\d+ decibels, otherwise the stem would not carry the section\\.");
    expectLine (tail.empty() || std::regex_match (tail, raised), change, "ending " + quoted (tail), faults);
}

// Stage lines of the outro: "Bar n: names drop out. " at the outro's first bar, 8 and 16 bars on, within the proposal.
void expectStages (const Proposal& p, const pr::Change& change, std::int32_t outro, std::string stages, Faults& faults)
{
    static const std::regex stage ("Bar (\\d+): (.+?) drop out\\. ");
    std::smatch m;
    std::int32_t previous = 0;
    // match_continuous ties each match to the start of the remaining text. Without it the search
    // would skip over unknown words between two stages and they would go unnoticed.
    while (! stages.empty() && std::regex_search (stages, m, stage, std::regex_constants::match_continuous))
    {
        const auto bar = number (m[1]);
        // For an outro from bar 97 the allowed stages are 97, 105 and 113. A stage may be left
        // out, but they have to rise, so none can appear twice.
        expectLine ((bar == outro || bar == outro + 8 || bar == outro + 16) && bar > previous && bar <= p.result.endBar, change, "stage at bar " + str (bar), faults);
        for (const auto& name : split (m[2].str(), ", "))
            expectLine (! tracksNamed (p.input, name).empty(), change, quoted (name) + " is no track", faults);
        previous = bar;
        // This has to be the last statement of the loop: the match refers to the characters of
        // "stages", and its groups can no longer be read once the string has changed.
        stages = m.suffix();
    }
    expectLine (stages.empty(), change, "unknown stage text " + quoted (stages), faults);
}

// "Name now plays one bar before bars 33, 65, copied from bar 12." per announcing track: the lanes play
// that bar there, and the bars before the announced changes are the result's announcement bars.
void expectAnnouncements (const Proposal& p, const pr::Change& change, const std::string& text, Faults& faults)
{
    static const std::regex sentence ("(.+?) now plays one bar before bars ([\\d, ]+), copied from bar (\\d+)\\.( |$)");
    // A multiset keeps repeats, so two tracks that announce the same change count as two targets.
    std::multiset<std::int32_t> targets;
    std::string rest = text;
    std::smatch m;
    while (! rest.empty() && std::regex_search (rest, m, sentence, std::regex_constants::match_continuous))
    {
        const auto tracks = tracksNamed (p.input, m[1]);
        const auto source = number (m[3]);
        expectLine (tracks.size() == 1, change, quoted (m[1]) + " is no single track", faults);
        for (const auto& digits : split (m[2].str(), ", "))
        {
            const auto bar = number (digits);
            // The text names the bar at which the change happens, the result the bar before it:
            // "bars 33, 65" gives the targets 32 and 64.
            targets.insert (bar - 1);
            expectLine (bar >= 2 && bar <= p.result.endBar, change, "announced bar " + digits, faults);
            // The copied bar has to play at exactly the recorded level and from the source bar
            // named in the text. With several tracks of that name it would be unclear which lane
            // is meant, so the lanes are not read then.
            if (tracks.size() == 1)
                expectLine (p.gainAt (tracks[0], bar - 1) == 1.0f && p.sourceAt (tracks[0], bar - 1) == source, change,
                            m[1].str() + " does not play source bar " + str (source) + " at bar " + str (bar - 1), faults);
        }
        rest = m.suffix();
    }
    expectLine (rest.empty(), change, "unknown text " + quoted (rest), faults);
    // The order of the bars does not matter here, but repeats do. There may be at most three
    // announcements in total.
    const std::multiset<std::int32_t> listed (p.result.announcementTargetBars.begin(), p.result.announcementTargetBars.end());
    expectLine (targets == listed && listed.size() <= 3, change, "announces other bars than the announcement target bars", faults);
}

// The rules of the line shapes below; the captures are the title's slots, then the text's, in order.

void templateGuessed (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    // The name is compared with the note only when the input brought no template of its own.
    expectLine (! p.input.template_.id.empty() || c[0] == p.result.note.templateName, change, "names another template than the note", f);
}

void loopRepeated (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    // The repeat count is a whole-number division: 128 bars from 8 bars of material are 16
    // repeats, and a remainder is dropped.
    const auto end = static_cast<std::uint64_t> (p.result.endBar);
    expectLine (p.input.loop && number (c[0]) == p.result.endBar && static_cast<std::uint64_t> (number (c[1])) == p.input.bars
                    && static_cast<std::uint64_t> (number (c[2])) == end / p.input.bars,
                change, "does not describe this loop", f);
}

// The title supplies captures 0 to 2, the count, the wording and the section key. The text
// supplies 3, the bar, and 4, the names, whose number has to equal the count.
void tracksJoin (const Proposal&, const pr::Change& change, const Captures& c, Faults& f)
{
    expectCount (change, c[0], c[1], "track joins", f, &c[4]);
}

// The solo bars name a planned solo section.
void soloBars (const Proposal& p, const pr::Change& change, const std::string& title, const std::string& from, const std::string& to, Faults& f)
{
    // Both ends have to match one planned solo section exactly. The first bar stands in the title
    // and in the text, and the two are compared as written.
    expectLine (title == from, change, "title and text name other first bars", f);
    expectLine (p.section ("solo", number (from), number (to)) != nullptr, change, "no solo section at bars " + from + " to " + to, f);
}

void vocalsMuted (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    soloBars (p, change, c[2], c[3], c[4], f);
    expectCount (change, c[0], c[1], "vocal track is", f, &c[5]);
    // Where several tracks share a muted name, each of them has to be a vocal track and silent
    // throughout the solo.
    for (const auto& name : splitAndNames (c[5]))
        for (const auto k : tracksNamed (p.input, name))
        {
            expectLine (p.input.tracks[k].role == "vocal", change, name + " is no vocal track", f);
            expectSilent (p, change, k, number (c[3]), number (c[4]), f);
        }
}

// Checks the bars and the wording of the count. The text names no tracks, so there is no list to
// compare the count with.
void vocalsStay (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    soloBars (p, change, c[0], c[1], c[2], f);
    expectCount (change, c[3], c[4], "vocal track stays as it was", f);
}

void breakdownNotBuilt (const Proposal& p, const pr::Change& change, const Captures&, Faults& f)
{
    expectLine (p.result.summary.breakdownStart == 0, change, "yet a breakdown was built", f);
}

void carrierStays (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    expectCarrier (p, change, c[0], f);
    expectRaised (change, c[2], f);
}

void carrierCopied (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    // The copied passage has to be as long as the breakdown: source bars 17 to 32 are 32 - 17 + 1
    // = 16 bars and fit a breakdown over 33 to 48.
    const auto start = number (c[3]);
    expectCarrier (p, change, c[0], f);
    expectLine (start == p.result.summary.breakdownStart, change, "copies to bar " + c[3] + " for a breakdown at " + str (p.result.summary.breakdownStart), f);
    expectLine (number (c[2]) - number (c[1]) + 1 == p.breakdownLength(), change, "copies other than the breakdown's length", f);
    expectTime (p, change, c[4], start, f);
    expectRaised (change, c[5], f);
}

// The cue plays the breakdown's last four bars, unless the outro took them.
void cueBeforeDrop (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    // For a breakdown that ends at bar 48 the cue starts at 45 and covers 45 to 48.
    const auto from = number (c[1]);
    expectLine (from == p.result.summary.breakdownEnd - 3, change, "the cue is not the breakdown's last four bars", f);
    // The test for outro > 0 matters: without an outro the start is 0, and "bar >= outro" would
    // excuse every silent bar.
    const auto outro = p.result.summary.outroStart;
    for (const auto k : tracksNamed (p.input, c[0]))
        for (std::int32_t bar = from; bar <= from + 3; ++bar)
            expectLine (p.gainAt (k, bar) > 0.0f || (outro > 0 && bar >= outro), change, c[0] + " is silent at bar " + str (bar), f);
}

// Serves two shapes with different wording. Both titles have their first words in brackets, so
// those take capture 0 and the bar, time, list, count and ending sit at the same indices in both.
void breakdownClosing (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    const auto start = number (c[1]);
    expectLine (start == p.result.summary.breakdownStart, change, "the summary's breakdown starts at " + str (p.result.summary.breakdownStart), f);
    expectTime (p, change, c[2], start, f);
    expectLine (number (c[4]) == p.breakdownLength(), change, c[4] + " bars for a breakdown of " + str (p.breakdownLength()), f);
    expectAnswer (p.input.diagnosis.kickNeverPauses, change, c[5], " The track did not lack a breakdown. This one was added because you asked for a rebuild.", f);
}

void runnerPause (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    const auto from = number (c[1]);
    // A pause covers eight bars including its first, so in a proposal of 128 bars the latest
    // possible start is 121.
    expectLine (from + 7 <= p.result.endBar, change, "the pause runs past the end", f);
    expectTime (p, change, c[2], from, f);
    for (const auto k : tracksNamed (p.input, c[0]))
        expectSilent (p, change, k, from, from + 7, f);
}

// The staged outro; its harmonies and vocals stay silent to the end.
void outroStages (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    const auto outro = number (c[0]);
    expectLine (outro == p.result.summary.outroStart, change, "the summary's outro starts at " + str (p.result.summary.outroStart), f);
    expectTime (p, change, c[1], outro, f);
    expectStages (p, change, outro, c[2], f);
    expectLine (number (c[3]) == p.result.endBar, change, "ends at bar " + c[3], f);
    // The end of the proposal is the start of the bar after it: with 128 bars of 2 seconds that is
    // bar 129, at 4:16.
    expectTime (p, change, c[4], p.result.endBar + 1, f);
    expectAnswer (p.input.diagnosis.endingStaysFull, change, c[5], " The ending already thinned out. This outro was added because you asked for a rebuild.", f);
    // These two roles leave at the first stage, so their silence is checked from the outro's first
    // bar on. Other roles may still play at that point and are not checked here.
    for (std::size_t k = 0; k < p.input.tracks.size(); ++k)
        if (p.input.tracks[k].role == "harm" || p.input.tracks[k].role == "vocal")
            expectSilent (p, change, k, outro, p.result.endBar, f);
}

void kickRemoved (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    const auto bar = number (c[0]);
    // The pause is one bar long: for a drop at bar 65 the title has to name bar 64.
    expectLine (bar == number (c[3]) - 1, change, "the kick bar is not the bar before the drop", f);
    expectTime (p, change, c[1], bar, f);
    for (const auto& name : split (c[2], ", "))
        for (const auto k : tracksNamed (p.input, name))
            expectLine (p.input.tracks[k].role == "kick" && p.gainAt (k, bar) == 0.0f, change, name + " is no kick silent at bar " + str (bar), f);
}

// The thinned passages lie in the proposal, and its kicks stay out of them.
void breakdownsThinned (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    static const std::regex passage ("bars (\\d+) to (\\d+)");
    const auto passages = split (c[2], ", ");
    // The plural "s" is captured by itself and is empty for a single passage: "1 breakdown" and "2
    // breakdowns" agree, "1 breakdowns" does not.
    expectLine (number (c[0]) == static_cast<int> (passages.size()) && (passages.size() == 1) == c[1].empty(), change, "passage count", f);
    for (const auto& text : passages)
    {
        std::smatch m;
        // The groups of m are read only after the match has succeeded, which the order of the
        // conditions ensures. A passage that fails is reported and its kicks are not looked at.
        const bool ok = std::regex_match (text, m, passage) && number (m[1]) >= 1 && number (m[1]) <= number (m[2]) && number (m[2]) <= p.result.endBar;
        expectLine (ok, change, "passage " + quoted (text), f);
        for (std::size_t k = 0; ok && k < p.input.tracks.size(); ++k)
            if (p.input.tracks[k].role == "kick")
                expectSilent (p, change, k, number (m[1]), number (m[2]), f);
    }
}

void fillsMoved (const Proposal&, const pr::Change& change, const Captures& c, Faults& f)
{
    expectCount (change, c[0], c[1], "fill moves", f, &c[2]);
}

void changesAnnounced (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    expectAnnouncements (p, change, c[0], f);
}

void thinRun (const Proposal&, const pr::Change& change, const Captures& c, Faults& f)
{
    // Strictly less, because a run of a single bar has its own title, "Bar n carries only one
    // track."
    expectLine (number (c[0]) < number (c[1]), change, "an empty run", f);
}

// Both times are ends, so they belong to the bar after each length. Cutting 160 bars of 2 seconds
// to 128 reads "from 5:20 to 4:16".
void trackShortened (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    const auto bars = static_cast<std::int32_t> (p.input.bars);
    expectLine (number (c[0]) == bars && number (c[1]) == p.result.endBar && p.result.endBar < bars, change, "does not describe the cut", f);
    expectTime (p, change, c[2], bars + 1, f);
    expectTime (p, change, c[3], p.result.endBar + 1, f);
}

void stemsPerSection (const Proposal& p, const pr::Change& change, const Captures& c, Faults& f)
{
    // Rebuilds the text from the note, for example "drop 6 of 8, outro 3 of 8.", with the number
    // of tracks in use after "of". The counts themselves are compared with the lanes in checkNote.
    std::string want;
    for (const auto& count : p.result.note.sectionCounts)
        want += (want.empty() ? "" : ", ") + count.name + " " + str (count.count) + " of " + str (p.input.tracks.size());
    expectLine (p.input.loop && c[0] == want + ".", change, "does not list the section counts", f);
}

// Every line the build writes, in the order of the steps that write them.
const std::vector<Shape>& shapes()
{
    static const std::string thinReason = "Fewer than two audible source tracks are available for this breakdown passage.";
    // The first shape that fits a line wins, so a more general pattern must not stand before a
    // narrower one it also matches. Shapes with the same step may follow one another in any order.
    // A changed wording in a build step has to be repeated here, or its line is reported as
    // unknown. The table is static, so the regexes are compiled once.
    static const std::vector<Shape> all{
        shape (0, "good", "Template {X}, inferred from tempo", "{X}", templateGuessed),
        shape (0, "good", "No template matches the tempo", "{X}"),
        shape (1, "good", "Built {N} bars from {N} bars of material, repeated {N} times.", "", loopRepeated),
        shape (2, "warn", "Section has no audible stem", "{K} has no audible source material between bar {B} and bar {B}."),
        shape (3, "warn", "Section stays silent", "{K} from bar {B} has no track that sounds there or could borrow material."),
        shape (3, "good", "{N} [track joins|tracks join] the {K}",
               "The section from bar {B} was thinner than the template intends. Added: {A}, each with material from a place where it really sounds.", tracksJoin),
        shape (3, "warn", "The front part stays as it was", "No track could be switched on: either everything already sounds full enough, or moving material is turned off."),
        shape (4, "good", "{N} [vocal track is|vocal tracks are] silent in the solo from bar {B}", "Bars {B} to {B}. Muted: {A}.", vocalsMuted),
        shape (4, "warn", "Vocals stay in the solo from bar {B}",
               "Without them nothing would be audible between bar {B} and {B}. {N} [vocal track stays as it was|vocal tracks stay as they were].", vocalsStay),
        shape (5, "warn", "Breakdown not built", "There is no stem that could carry a breakdown. Without pads, vocals or hi-hats, it would be 16 bars of silence.", breakdownNotBuilt),
        shape (5, "warn", "Material not moved", "{L} are missing from the breakdown because the tool does not fetch material from other bars."),
        shape (5, "warn", "{T} barely carries the breakdown", "There are no pads or vocals. The breakdown runs at half volume with this stem alone."),
        shape (5, "good", "{T} carries the breakdown", "The stem is already at this point and [stays there|is turned back on for the breakdown].{X}", carrierStays),
        shape (5, "good", "{T} copied into the breakdown", "Bars {S} to {S} now also play at bar {B} ({M}).{X}", carrierCopied),
        shape (5, "warn", "Turned off in the breakdown", "{L}. A breakdown only works when very little is playing."),
        shape (5, "good", "{T} as a cue before the drop", "Four bars starting at bar {B}.", cueBeforeDrop),
        shape (5, "good|bad", "[New breakdown] from bar {B}", "At {M}, {L} for {N} bars drop out. The last drop then feels twice as strong.{X}", breakdownClosing),
        shape (5, "good|bad", "[Breakdown] from bar {B}", "At {M}, {L} play for {N} bars.{X}", breakdownClosing),
        shape (6, "warn", "{T} takes a breath from bar {B}", "Eight-bar pause at {M}. When it returns, the stem sounds fresh again.", runnerPause),
        shape (7, "good|bad", "Outro from bar {B}", "From {M}, the track thins out in stages. {X}Ends at bar {B} ({M}).{X}", outroStages),
        shape (8, "good", "Kick removed before drop at bar {B}", "At {M}, {L} drop out for one bar before the drop at bar {B}.", kickRemoved),
        shape (9, "good", "Breakdowns thinned out", "Kick and drums drop out in {N} breakdown[s|]: {X}. Percussion [plays at half volume|keeps the pulse].", breakdownsThinned),
        shape (10, "good", "{T} stays where the breakdown needs it",
               "The track carries or announces the breakdown. Pulling it before the drops would leave a message standing that is no longer true."),
        shape (10, "good", "{T} has no continuous passage", "The track looks like a fill but sounds in no bar. It stays as it was."),
        shape (10, "good", "{T} finds no drop it fits before",
               "No planned drop has a section right before it that joins without a gap and is not a drop itself. The track stays as it was."),
        shape (10, "good", "{N} [fill moves|fills move] before the drops",
               "{A}: the track's longest passage now ends on the last bar before each drop instead of sitting in the drop. If the track has several passages of the same length, they take turns from drop to drop.",
               fillsMoved),
        shape (11, "good", "Section changes announced", "{X}", changesAnnounced),
        shape (12, "warn", "Bar {B} carries only one track.", thinReason),
        shape (12, "warn", "Bars {B}\u2013{B} carry only one track.", thinReason, thinRun),
        shape (13, "warn", "Track shortened", "From {N} to {N} bars, so from {M} to {M}.", trackShortened),
        shape (14, "good", "Stems per section", "{X}", stemsPerSection),
    };
    return all;
}

// Checks what holds for a kind of value in whichever line it stands. The three name kinds leave
// the switch with a list and share the test at the end, while the others return from their case.
void checkSlot (const Proposal& p, const pr::Change& change, Slot slot, const std::string& value, Faults& faults)
{
    const auto isTrack = [&p] (const std::string& name)
    { return ! tracksNamed (p.input, name).empty(); };
    std::vector<std::string> names;
    switch (slot)
    {
        case Slot::track:
            names = { value };
            break;
        case Slot::list:
            names = split (value, ", ");
            break;
        case Slot::andList:
            names = splitAndNames (value);
            break;
        case Slot::bar:
            expectLine (number (value) >= 1 && number (value) <= p.result.endBar, change, "bar " + value + " outside 1.." + str (p.result.endBar), faults);
            return;
        case Slot::source:
            // An overlong number arrives as -1 and fails the first condition, before the cast
            // could make it huge.
            expectLine (number (value) >= 1 && static_cast<std::uint64_t> (number (value)) <= p.input.bars, change, "source bar " + value + " outside the song", faults);
            return;
        case Slot::key:
        {
            const bool planned = std::any_of (p.result.planSections.begin(), p.result.planSections.end(), [&value] (const auto& s)
                                              { return s.name == value; });
            expectLine (planned, change, quoted (value) + " is no planned section", faults);
            return;
        }
        // Counts, times, free text and chosen words mean something only together with the rest of
        // their line, so the shape's rule deals with them.
        default:
            return;
    }
    for (const auto& name : names)
        expectLine (isTrack (name), change, quoted (name) + " is no track", faults);
}
} // namespace

// Can be called without proposalFaults, so the lane lengths may be unchecked here; the helpers in
// Proposal test their ranges for that reason. A line of unknown shape is reported and the
// following lines are still checked.
std::vector<std::string> changeLineFaults (const proposal::Input& input, const proposal::Result& result)
{
    Faults faults;
    const Proposal p (input, result);
    int step = 0;
    for (const auto& change : result.changes)
    {
        const Shape* found = nullptr;
        Captures captures;
        for (const auto& s : shapes())
        {
            std::smatch title;
            std::smatch text;
            // Title and text both have to match in full, so extra words before or after a known
            // sentence make the line unknown.
            if (! std::regex_match (change.title, title, s.title) || ! std::regex_match (change.text, text, s.text))
                continue;
            found = &s;
            // Group 0 is the whole match and is skipped. The title's groups go first and the
            // text's after them, in the order in which shape() filled the slots.
            for (std::size_t i = 1; i < title.size(); ++i)
                captures.push_back (title[i]);
            for (std::size_t i = 1; i < text.size(); ++i)
                captures.push_back (text[i]);
            break;
        }
        if (found == nullptr)
        {
            faults.push_back ("line of unknown shape: " + change.status + " " + quoted (change.title) + " " + quoted (change.text));
            continue;
        }
        // The bars around both strings make sure that a whole status is matched: "|good|" is found
        // in "|good|bad|", while a fragment such as "goo" is not.
        expectLine (("|" + found->statuses + "|").find ("|" + change.status + "|") != std::string::npos, change, "status " + quoted (change.status), faults);
        expectLine (found->step >= step, change, "comes after a line of a later step", faults);
        // Keeps the highest step reached, so a line that comes too late is reported without
        // lowering the mark for those after it.
        step = std::max (step, found->step);
        for (std::size_t i = 0; i < found->slots.size() && i < captures.size(); ++i)
            checkSlot (p, change, found->slots[i], captures[i], faults);
        // Some shapes have no rule; their lines are covered by the pattern and the slots alone.
        if (found->rule)
            found->rule (p, change, captures, faults);
    }
    // Covers the case in which no line exists and expectAnnouncements therefore did not run. When
    // the line is there, that function compares the bars itself.
    const bool announced = std::any_of (result.changes.begin(), result.changes.end(), [] (const auto& c)
                                        { return c.title == "Section changes announced"; });
    if (! announced && ! result.announcementTargetBars.empty())
        faults.push_back ("announcement target bars without an announcement line");
    return faults;
}

std::vector<std::string> proposalFaults (const proposal::Input& input, const proposal::Settings& settings, const proposal::Result& result)
{
    // Without tracks or bars the build has to return the untouched default result, so it is
    // compared with one and none of the other checks run.
    if (input.tracks.empty() || input.bars == 0)
    {
        const auto difference = firstDifference (result, proposal::Result{});
        return difference.empty() ? Faults{} : Faults{ "an input without tracks or bars gives a result other than the empty one: " + difference };
    }
    // An end bar below 1 has to be ruled out first, because checkLanes casts it to an unsigned
    // size.
    if (! result.built || result.endBar < 1)
        return { "not built, end bar " + str (result.endBar) };
    Faults faults;
    const Proposal p (input, result);
    checkLanes (p, faults);
    if (! faults.empty())
        return faults; // the readers below trust the lane lengths
    checkClipsAndTails (p, faults);
    checkPlan (p, faults);
    checkNote (p, settings, faults);
    checkGuard (p, settings, faults);
    const auto lines = changeLineFaults (input, result);
    faults.insert (faults.end(), lines.begin(), lines.end());
    return faults;
}

// Returns an empty text when the results agree, otherwise the name of the first part that differs.
// Floating-point values are compared by their bits, except where a type's own == is used, as for
// the summary.
std::string firstDifference (const proposal::Result& a, const proposal::Result& b)
{
    std::string first;
    // Keeps the first difference and ignores later ones, but does not end the comparison. The
    // loops below are therefore still reached after a size mismatch and have to stay within both
    // lists.
    const auto at = [&first] (bool same, const std::string& what)
    {
        if (first.empty() && ! same)
            first = what;
    };
    at (a.built == b.built && a.endBar == b.endBar && a.handPlanUse == b.handPlanUse && a.summary == b.summary, "built, end bar, hand plan use or summary");
    // The sizes are compared first, since std::equal with three iterators reads as many elements
    // from b as a has.
    at (a.clips.size() == b.clips.size() && std::equal (a.clips.begin(), a.clips.end(), b.clips.begin(), sameClip), "clips");
    at (a.tails.size() == b.tails.size() && std::equal (a.tails.begin(), a.tails.end(), b.tails.begin(), sameTail), "tails");
    at (a.changes == b.changes, "change lines");
    at (a.announcementTargetBars == b.announcementTargetBars, "announcement target bars");
    at (a.lanes.size() == b.lanes.size(), "lane count");
    for (std::size_t k = 0; k < a.lanes.size() && k < b.lanes.size(); ++k)
    {
        const auto& x = a.lanes[k];
        const auto& y = b.lanes[k];
        // Source bars are whole numbers, so == is exact for them; the gains below need the
        // comparison by bits.
        at (x.sourceBars == y.sourceBars, "source bars of lane " + str (k));
        at (x.gains.size() == y.gains.size() && std::equal (x.gains.begin(), x.gains.end(), y.gains.begin(), [] (float u, float v)
                                                            { return sameBits (u, v); }),
            "gains of lane " + str (k));
    }
    at (a.planSections.size() == b.planSections.size(), "plan section count");
    for (std::size_t i = 0; i < a.planSections.size() && i < b.planSections.size(); ++i)
    {
        const auto& x = a.planSections[i];
        const auto& y = b.planSections[i];
        at (x.name == y.name && x.from == y.from && x.to == y.to && x.bars == y.bars && sameBits (x.energy, y.energy) && x.rolesAudible == y.rolesAudible,
            "plan section " + str (i));
    }
    // The note: its doubles bit for bit, the rest as values.
    auto na = a.note;
    auto nb = b.note;
    at (sameBits (na.bpm, nb.bpm) && sameBits (na.offsetSeconds, nb.offsetSeconds), "note tempo or offset");
    at (na.raisedClipList.size() == nb.raisedClipList.size()
            && std::equal (na.raisedClipList.begin(), na.raisedClipList.end(), nb.raisedClipList.begin(), [] (const auto& u, const auto& v)
                           { return u.name == v.name && sameBits (u.decibels, v.decibels) && u.bar == v.bar && u.bars == v.bars; }),
        "note raised clips");
    // The comparison of the notes would judge these doubles by ==, where NaN differs from itself
    // and -0.0 equals 0.0. Emptied on both sides, they leave the verdict to the comparisons by
    // bits above. A new field of the note is then covered by its == without a change here.
    na.bpm = nb.bpm = 0.0;
    na.offsetSeconds = nb.offsetSeconds = 0.0;
    na.raisedClipList.clear();
    nb.raisedClipList.clear();
    at (na == nb, "note");
    return first;
}

// Puts each fault on a line of its own; no faults give an empty text.
std::string joinedFaults (const std::vector<std::string>& faults)
{
    std::string text;
    for (const auto& fault : faults)
        text += fault + "\n";
    return text;
}
} // namespace kestro::test
