/*
 * Holds the built-in templates, guesses one from a tempo and turns a template into a plan of
 * consecutive bars near a target length. builtIn loads the lists once, and the lookups hand out
 * references into that shared, constant data. templatePlan and handPlanFor lead to scalePlan,
 * which scales and snaps each section, lets one of the adjust functions move the sum towards the
 * target and passes the lengths to layOut; hand lengths that already add up go straight to layOut.
 * An empty plan means the request was refused, and a plan may end off target when no section can
 * take another step.
 */
#include "core/Templates.h"

#include "core/Numbers.h"
#include "core/TemplateData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kestro::proposal
{
namespace
{
/** A template whose tempo is further than this from the song's (BPM) does not fit. */
constexpr double kGuessMaxDistance = 15.0;

/** Plan lengths snap to this many bars. */
constexpr double kGridBars = 4.0;

/** Shortest section of a scaled plan in bars. */
constexpr std::int64_t kMinSectionBars = 4;

/** Longest breakdown of a genre template under the section-length rules. */
constexpr std::int64_t kBreakdownCapBars = 16;

/** Largest change of one adjustment step in bars. */
constexpr std::int64_t kAdjustStepBars = 4;

/** The adjustment of a plan to its target gives up after this many steps. */
constexpr int kMaxAdjustSteps = 200;

/** Targets above this many bars (weeks of music) are refused: handing out the capped breakdown bars
    takes one step per four bars, so an unbounded target would stall the caller. */
constexpr std::int64_t kMaxTargetBars = 1000000;

/** Plans whose bars would not fit a 32-bit bar number are refused. */
constexpr std::int64_t kMaxPlanBar = std::numeric_limits<std::int32_t>::max();

// The array index doubles as the Vocabulary value: templates selects by it and
// vocabularyOfTemplate casts it back, so reordering the lists means changing both.
struct BuiltIn
{
    std::array<std::vector<Template>, 4> lists; // electronic, pop, hiphop, rock
};

// A function-local static is initialised once even when several threads arrive together, and it is
// constant afterwards, so the references handed out stay valid while the program runs.
const BuiltIn& builtIn()
{
    static const BuiltIn lists = [] {
        BuiltIn made;
        made.lists[0] = data::electronicTemplates();
        made.lists[1] = data::popTemplates();
        made.lists[2] = data::hiphopTemplates();
        made.lists[3] = data::rockTemplates();
        for (auto& list : made.lists)
            for (auto& tmpl : list)
                for (auto& section : tmpl.sections)
                    section.shape = shapeFromName (section.name);
        return made;
    }();
    return lists;
}

bool isSongFormId (std::string_view id)
{
    return id == "form:aaba" || id == "form:abab" || id == "form:ababcb" || id == "form:abcabc";
}

// One section while its length is being fitted. The entries keep the template's order, because
// layOut matches lengths to names by index. A positive deficit means the section is shorter than
// its scaled length: 9 bars snapped to 8 leave a deficit of 1.
struct Working
{
    std::int64_t length = 0;
    double scaled = 0.0; // template bars x scale: the length the section would have without the grid
    double energy = 0.0;
    bool peak = false;
    bool breakdown = false;

    double deficit() const { return scaled - static_cast<double> (length); }
};

// Numbers the bars from 1 with both ends inclusive: lengths 8 and 16 become 1 to 8 and 9 to 24. It
// needs one length per section, and returns no plan at all rather than a cut one when a bar number
// would not fit.
std::vector<PlanSection> layOut (const std::vector<TemplateSection>& sections, const std::vector<std::int64_t>& lengths)
{
    std::vector<PlanSection> plan;
    plan.reserve (sections.size());
    std::int64_t from = 1;
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        const std::int64_t to = from + lengths[i] - 1;
        if (to > kMaxPlanBar)
            return {};
        PlanSection section;
        section.name = sections[i].name;
        section.from = static_cast<std::int32_t> (from);
        section.to = static_cast<std::int32_t> (to);
        section.bars = static_cast<std::int32_t> (lengths[i]);
        section.energy = sections[i].energy;
        plan.push_back (std::move (section));
        from = to + 1;
    }
    return plan;
}

// Index of the best candidate: better (a, b) tells whether a beats the current best b; earlier wins otherwise.
template <typename Allowed, typename Better>
int pick (const std::vector<Working>& work, Allowed allowed, Better better)
{
    int best = -1;
    for (std::size_t i = 0; i < work.size(); ++i)
    {
        if (! allowed (work[i]))
            continue;
        if (best < 0 || better (work[i], work[static_cast<std::size_t> (best)]))
            best = static_cast<int> (i);
    }
    // Stays -1 when no section is allowed, which the adjust functions take as the signal to stop.
    return best;
}

// Cuts breakdowns to 16 bars and moves the excess to the peaks, up to four bars at a time, to the
// peak with the largest deficit. Each step lowers that deficit, so the peaks take turns: two peaks
// at deficit 0 share an excess of 12 as 8 and 4. The total is unchanged, since bars only move.
void capBreakdowns (std::vector<Working>& work, std::int64_t& total, bool& capped)
{
    std::int64_t excess = 0;
    for (auto& section : work)
    {
        if (section.breakdown && section.length > kBreakdownCapBars)
        {
            excess += section.length - kBreakdownCapBars;
            section.length = kBreakdownCapBars;
            capped = true;
        }
    }
    const bool hasPeak = std::any_of (work.begin(), work.end(), [] (const Working& w) { return w.peak; });
    if (! hasPeak)
    {
        // With no peak to receive the bars, the total must shrink with the lengths;
        // adjustWithRules then sees the gap and fills it from other sections.
        total -= excess;
        return;
    }
    while (excess > 0)
    {
        const std::int64_t step = std::min (excess, kAdjustStepBars);
        const int chosen = pick (
            work, [] (const Working& w) { return w.peak; }, [] (const Working& a, const Working& b) { return a.deficit() > b.deficit(); });
        // hasPeak guarantees a candidate, so the index cannot be -1 here.
        work[static_cast<std::size_t> (chosen)].length += step;
        excess -= step;
    }
}

// Growth goes to the section furthest below its scaled length, shrinking to the one furthest above
// it; equal deficits go to the higher energy, then to the earlier section. With 200 steps of four
// bars, the total moves by at most 800 bars.
void adjustWithRules (std::vector<Working>& work, std::int64_t& total, std::int64_t target, bool songForm, bool capped)
{
    const bool hasPeak = std::any_of (work.begin(), work.end(), [] (const Working& w) { return w.peak; });
    // After a cut, further bars go to the peaks alone, in line with where capBreakdowns sent the
    // excess.
    const bool onlyPeaksGrow = capped && hasPeak;
    for (int stepCount = 0; stepCount < kMaxAdjustSteps && total != target; ++stepCount)
    {
        // The last step may be smaller than four, which lets a target off the grid be met exactly
        // and leaves one section off the grid.
        const std::int64_t d = std::clamp (target - total, -kAdjustStepBars, kAdjustStepBars);
        int chosen = -1;
        if (d > 0)
        {
            chosen = pick (
                work,
                [&] (const Working& w) {
                    // Tests the length after the step: a breakdown of 12 bars may still take four,
                    // one of 16 takes none. Song forms are exempt, as they are from capBreakdowns.
                    if (! songForm && w.breakdown && w.length + d > kBreakdownCapBars)
                        return false;
                    return ! onlyPeaksGrow || w.peak;
                },
                [] (const Working& a, const Working& b) {
                    if (a.deficit() != b.deficit())
                        return a.deficit() > b.deficit();
                    return a.energy > b.energy;
                });
        }
        else
        {
            chosen = pick (
                work, [&] (const Working& w) { return w.length + d >= kMinSectionBars; },
                [] (const Working& a, const Working& b) {
                    if (a.deficit() != b.deficit())
                        return a.deficit() < b.deficit();
                    return a.energy > b.energy;
                });
        }
        if (chosen < 0)
            return;
        work[static_cast<std::size_t> (chosen)].length += d;
        total += d;
    }
}

// Looks at length alone. While growing, the chosen section stays the longest and receives each
// further step; while shrinking, the cuts pass between the longest sections.
void adjustWithoutRules (std::vector<Working>& work, std::int64_t& total, std::int64_t target)
{
    for (int stepCount = 0; stepCount < kMaxAdjustSteps && total != target; ++stepCount)
    {
        const std::int64_t d = std::clamp (target - total, -kAdjustStepBars, kAdjustStepBars);
        // The longest section takes the step; on equal lengths the later one.
        const int chosen = pick (
            work, [&] (const Working& w) { return d > 0 || w.length + d >= kMinSectionBars; },
            [] (const Working& a, const Working& b) { return a.length >= b.length; });
        if (chosen < 0)
            return;
        work[static_cast<std::size_t> (chosen)].length += d;
        total += d;
    }
}

// Takes barsTotal apart from the template because handPlanFor may have a sum larger than the
// template's own field can hold. Techno (216 bars) at a target of 108 has scale 0.5: its 24-bar
// intro becomes 12 bars, its 32-bar drops 16 and its breakdowns 8, which adds up to 108 with no
// adjustment.
std::vector<PlanSection> scalePlan (const Template& tmpl, std::int64_t barsTotal, std::int32_t targetBars, bool genreRules)
{
    if (tmpl.sections.empty() || targetBars > kMaxTargetBars)
        return {};
    if (barsTotal <= 0)
    {
        // No usable total: scale by the sections' own lengths instead, when they add up to something.
        barsTotal = 0;
        for (const auto& section : tmpl.sections)
            barsTotal += section.bars;
        if (barsTotal <= 0)
            return {};
    }
    const double scale = static_cast<double> (targetBars) / static_cast<double> (barsTotal);

    std::vector<Working> work;
    work.reserve (tmpl.sections.size());
    std::int64_t total = 0;
    for (const auto& section : tmpl.sections)
    {
        Working w;
        w.scaled = static_cast<double> (section.bars) * scale;
        double length = kGridBars * jsRound (w.scaled * 0.25);
        // Lengths are multiples of four here, so this catches 4 and below, and a section that
        // rounds to 0 still gets four bars.
        if (length < 5.0)
            length = static_cast<double> (kMinSectionBars);
        // Written as a negation so that NaN is refused too, and placed before the cast, which
        // needs a value in range.
        if (! (length <= static_cast<double> (kMaxPlanBar)))
            return {};
        w.length = static_cast<std::int64_t> (length);
        w.energy = section.energy;
        w.peak = isDropSection (section.name);
        w.breakdown = section.name == "breakdown";
        total += w.length;
        work.push_back (w);
    }
    // A total that no adjustment brings back within the longest target comes from a stored template whose
    // barsTotal disagrees with its sections; handing out its capped breakdown bars would stall the caller.
    if (total > kMaxTargetBars + kMaxAdjustSteps * kAdjustStepBars)
        return {};

    const std::int64_t target = targetBars;
    if (genreRules)
    {
        const bool songForm = isSongFormId (tmpl.id);
        bool capped = false;
        if (! songForm)
            capBreakdowns (work, total, capped);
        // Rock short at 99 bars snaps to a sum of 100. Two verses and the last chorus are each one
        // bar over; the chorus has the highest energy of them and drops from 16 to 15.
        adjustWithRules (work, total, target, songForm, capped);
    }
    else
    {
        adjustWithoutRules (work, total, target);
    }

    std::vector<std::int64_t> lengths;
    lengths.reserve (work.size());
    for (const auto& w : work)
        lengths.push_back (w.length);
    return layOut (tmpl.sections, lengths);
}

std::string beatsText (double distance)
{
    return distance == 1.0 ? " beat" : " beats";
}
} // namespace

// With no default label, compilers can warn about an enumerator that lacks a case; the final
// return covers values outside the enumeration.
const char* handPlanUseWord (HandPlanUse use)
{
    switch (use)
    {
        case HandPlanUse::none:
            return "none";
        case HandPlanUse::exact:
            return "exact";
        case HandPlanUse::stretched:
            return "stretched";
        case HandPlanUse::wrongCount:
            return "wrong_count";
        case HandPlanUse::tooShort:
            return "too_short";
        case HandPlanUse::tooLong:
            return "too_long";
    }
    return "none";
}

const std::vector<Template>& templates (Vocabulary vocabulary)
{
    // A value outside the four known ones falls to the electronic list instead of indexing past
    // the array.
    const auto& lists = builtIn().lists;
    switch (static_cast<int> (vocabulary))
    {
        case 1:
            return lists[1];
        case 2:
            return lists[2];
        case 3:
            return lists[3];
        default:
            return lists[0];
    }
}

// An unknown id yields techno without any sign of it, so a caller that must know whether an id
// exists should ask vocabularyOfTemplate.
const Template& templateWithId (std::string_view id)
{
    const auto& lists = builtIn().lists;
    for (const auto& list : lists)
        for (const auto& tmpl : list)
            if (tmpl.id == id)
                return tmpl;
    for (const auto& tmpl : lists[0])
        if (tmpl.id == "techno")
            return tmpl;
    return lists[0].front();
}

// Writes vocabulary only on a match; on false the caller's value is unchanged.
bool vocabularyOfTemplate (std::string_view id, Vocabulary& vocabulary)
{
    const auto& lists = builtIn().lists;
    for (std::size_t i = 0; i < lists.size(); ++i)
    {
        for (const auto& tmpl : lists[i])
        {
            if (tmpl.id == id)
            {
                vocabulary = static_cast<Vocabulary> (i);
                return true;
            }
        }
    }
    return false;
}

// The smallest tempo distance wins, then the larger basedOn, then the earlier entry. At 130 BPM
// Trance, Mainstage and Progressive House are each 2 away; Trance wins with 175 tracks, and the
// explanation names Mainstage, the runner-up with 126.
TemplateGuess guessTemplate (double bpm, Vocabulary vocabulary)
{
    const auto& list = templates (vocabulary);
    TemplateGuess guess;
    if (list.empty())
        return guess;

    const Template* nearest = &list.front();
    double nearestDistance = std::abs (bpm - nearest->bpm);
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        const double distance = std::abs (bpm - list[i].bpm);
        if (distance < nearestDistance || (distance == nearestDistance && list[i].basedOn > nearest->basedOn))
        {
            nearest = &list[i];
            nearestDistance = distance;
        }
    }

    guess.distance = nearestDistance;
    const std::string tempoText = jsNumberToString (bpm);
    const std::string distanceText = jsNumberToString (nearestDistance);
    // A tempo that is not a number fits nothing.
    if (! (nearestDistance <= kGuessMaxDistance))
    {
        guess.explanation = "Tempo " + tempoText + " is " + distanceText + " beats from the nearest template. None fits.";
        return guess;
    }

    guess.found = true;
    guess.id = nearest->id;
    guess.name = nearest->name;
    guess.explanation = "Tempo " + tempoText + " is " + distanceText + beatsText (nearestDistance) + " from " + nearest->name + ".";

    std::vector<const Template*> ties;
    for (const auto& tmpl : list)
        if (tmpl.id != nearest->id && std::abs (bpm - tmpl.bpm) == nearestDistance)
            ties.push_back (&tmpl);
    // The stable sort keeps list order among equal basedOn values, so the tie named in the text is
    // predictable.
    std::stable_sort (ties.begin(), ties.end(), [] (const Template* a, const Template* b) { return a->basedOn > b->basedOn; });
    if (! ties.empty())
    {
        const Template& tie = *ties.front();
        guess.explanation += " " + tie.name + " is equally far away, " + nearest->name + " is based on " + std::to_string (nearest->basedOn)
                             + " tracks instead of " + std::to_string (tie.basedOn) + ".";
    }
    return guess;
}

std::vector<PlanSection> templatePlan (const Template& tmpl, std::int32_t targetBars, bool genreRules)
{
    return scalePlan (tmpl, tmpl.barsTotal, targetBars, genreRules);
}

// Matches hand lengths to sections by position. Unusable lengths fall back to the template's own
// plan, with use giving the reason; use is set on each path, but the plan can still come back
// empty when the target is refused.
std::vector<PlanSection> handPlanFor (const Template& tmpl, const std::vector<std::int32_t>& lengths, std::int32_t targetBars, HandPlanUse& use, bool genreRules)
{
    if (lengths.empty())
    {
        use = HandPlanUse::none;
        return templatePlan (tmpl, targetBars, genreRules);
    }
    if (lengths.size() != tmpl.sections.size())
    {
        use = HandPlanUse::wrongCount;
        return templatePlan (tmpl, targetBars, genreRules);
    }
    std::int64_t sum = 0;
    for (const auto length : lengths)
    {
        if (length < kHandPlanMinBars || length > kHandPlanMaxBars)
        {
            // The first length out of range decides the word, even if a later one fails the other
            // way.
            use = length < kHandPlanMinBars ? HandPlanUse::tooShort : HandPlanUse::tooLong;
            return templatePlan (tmpl, targetBars, genreRules);
        }
        sum += length;
    }
    if (sum == targetBars)
    {
        use = HandPlanUse::exact;
        // Lengths that already add up are laid out as they are, with no grid, breakdown cap or
        // four-bar minimum from scalePlan.
        return layOut (tmpl.sections, std::vector<std::int64_t> (lengths.begin(), lengths.end()));
    }

    use = HandPlanUse::stretched;
    // Works on a copy, so the shared template keeps its bars. The hand lengths set only the
    // proportions: 10 and 30 bars for a target of 80 become 20 and 60 before adjustment.
    Template stretched = tmpl;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        stretched.sections[i].bars = lengths[i];
    stretched.barsTotal = static_cast<std::int32_t> (std::min (sum, kMaxPlanBar));
    // The sum of many long sections may not fit the record's total; scale by the true sum.
    return scalePlan (stretched, sum, targetBars, genreRules);
}

// Compares whole keys, so a breakdown, a drop or an unknown key is flat. builtIn applies it to
// each stored section.
SectionShape shapeFromName (std::string_view key)
{
    if (key == "buildup" || key == "riser" || key == "prechorus")
        return SectionShape::Rising;
    if (key == "cooldown" || key == "outro" || key == "altoutro")
        return SectionShape::Falling;
    return SectionShape::Flat;
}

// Finds "drop" anywhere in the key but needs "chorus" as the whole key, so a prechorus does not
// count. The answer decides which sections receive capped breakdown bars and which ones get a
// reverse swell.
bool isDropSection (std::string_view key)
{
    return key.find ("drop") != std::string_view::npos || key == "chorus";
}
} // namespace kestro::proposal
