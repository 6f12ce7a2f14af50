/*
 * Exercises the song-plan functions of kestro::proposal with GoogleTest: the built-in template
 * lists, guessing a template from a tempo, scaling a template to a number of bars, and plans drawn
 * by hand as section lengths. Built-in templates are fetched by id or vocabulary and stored ones
 * are built by hand; both go through templatePlan or handPlanFor, and the resulting sections are
 * checked against literal bar ranges or general rules. The helpers carry those checks: expectPlan
 * compares exact ranges, while expectTiles proves that the sections join without gaps. The tests
 * share no mutable state, so they can run in any order.
 */
#include "core/Templates.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <sstream>

namespace
{
using namespace kestro::proposal;
using kestro::Vocabulary;

// Expected position of one section. Both bar numbers are inclusive and count from 1, so { "intro",
// 1, 24 } means 24 bars.
struct Span
{
    const char* name;
    std::int32_t from, to;
};

// Turns a plan into one line such as "intro 1-16, drop 17-48, " so that a failed check prints the
// whole layout, not just the one number that differs.
std::string describe (const std::vector<PlanSection>& plan)
{
    std::ostringstream out;
    for (const auto& s : plan)
        out << s.name << ' ' << s.from << '-' << s.to << ", ";
    return out.str();
}

void expectPlan (const std::vector<PlanSection>& plan, const std::vector<Span>& want)
{
    SCOPED_TRACE (describe (plan));
    // A fatal assertion leaves only this helper, and the calling test goes on. It must come before
    // the loop, which indexes plan by the size of want.
    ASSERT_EQ (plan.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (plan[i].name, want[i].name);
        EXPECT_EQ (plan[i].from, want[i].from);
        EXPECT_EQ (plan[i].to, want[i].to);
        // The length follows from the inclusive ends: bars 25 to 48 are 48 - 25 + 1 = 24. This
        // checks the stored bars field separately from the positions.
        EXPECT_EQ (plan[i].bars, want[i].to - want[i].from + 1);
    }
}

// Collects pointers into the lists that templates() returns by reference, so nothing is copied and
// the pointers are good only as long as those lists are.
std::vector<const Template*> allBuiltIns()
{
    std::vector<const Template*> all;
    // The vocabularies are visited by number. A number outside the enum would not fail but bring
    // back the electronic list, so a new vocabulary is covered only once its value is added here.
    for (const int v : { 0, 1, 2, 3 })
        for (const auto& t : templates (static_cast<Vocabulary> (v)))
            all.push_back (&t);
    return all;
}

std::int32_t planLength (const std::vector<PlanSection>& plan)
{
    // Adds the bars fields rather than reading the last section's end, so it relies on expectTiles
    // to show that lengths and positions agree.
    return std::accumulate (plan.begin(), plan.end(), 0, [] (std::int32_t sum, const PlanSection& s) { return sum + s.bars; });
}

// The invariant of every plan: it starts at bar 1, each section follows the previous one, bars = to - from + 1.
void expectTiles (const std::vector<PlanSection>& plan)
{
    // The bar at which the next section has to start. An empty plan passes this loop without a
    // check, which is why callers assert the number of sections first.
    std::int32_t next = 1;
    for (const auto& s : plan)
    {
        EXPECT_EQ (s.from, next) << describe (plan);
        EXPECT_EQ (s.bars, s.to - s.from + 1);
        // Plans laid out from templates or drawn lengths carry no audible roles; the list has to
        // stay empty here.
        EXPECT_TRUE (s.rolesAudible.empty());
        next = s.to + 1;
    }
}

TEST (Templates, ListsPerVocabularyInMenuOrder)
{
    // Keeps the order of the list, so the comparisons below fail on a reordered entry as well as
    // on a wrong one. The order also matters to guessTemplate, where an earlier entry wins a tie.
    auto ids = [] (Vocabulary v) {
        std::vector<std::string> out;
        for (const auto& t : templates (v))
            out.push_back (t.id);
        return out;
    };
    using Ids = std::vector<std::string>;
    EXPECT_EQ (ids (Vocabulary::electronic), (Ids { "techno", "trance", "techhouse", "dnb", "mainstage", "proghouse" }));
    EXPECT_EQ (ids (Vocabulary::pop), (Ids { "pop", "pop2" }));
    EXPECT_EQ (ids (Vocabulary::hiphop), (Ids { "hiphop", "hiphop2" }));
    EXPECT_EQ (ids (Vocabulary::rock), (Ids { "rock", "rock2" }));
    // Comparing addresses shows that a value outside the enum gets the very same electronic list,
    // not an equal copy.
    EXPECT_EQ (&templates (static_cast<Vocabulary> (7)), &templates (Vocabulary::electronic));
    EXPECT_EQ (&templates (static_cast<Vocabulary> (-1)), &templates (Vocabulary::electronic));
}

TEST (Templates, BuiltInTotalsAreTheSumOfTheirSectionsAndShapesFollowTheKeys)
{
    for (const Template* t : allBuiltIns())
    {
        SCOPED_TRACE (t->id);
        std::int32_t sum = 0;
        for (const auto& s : t->sections)
        {
            sum += s.bars;
            // The shape stored in a built-in section has to match what its key gives, and
            // shapeMeasured stays false because it was not taken from audio.
            EXPECT_EQ (s.shape, shapeFromName (s.name));
            EXPECT_FALSE (s.shapeMeasured);
        }
        EXPECT_EQ (sum, t->barsTotal);
    }
    const Template& techno = templateWithId ("techno");
    EXPECT_EQ (techno.sections[1].shape, SectionShape::Rising); // buildup
    EXPECT_EQ (techno.sections[8].shape, SectionShape::Falling); // cooldown
    EXPECT_EQ (techno.sections[3].shape, SectionShape::Flat); // drop
}

TEST (Templates, LookUpById)
{
    EXPECT_EQ (templateWithId ("rock2").name, "Rock long");
    EXPECT_EQ (templateWithId ("hiphop").name, "Hip-Hop long");
    EXPECT_EQ (templateWithId ("pop2").barsTotal, 92);
    // Ids are matched exactly: a capital letter or a trailing space is enough to miss. An unknown
    // id, including a user or form id, yields techno instead of an error, so a caller cannot
    // notice a miss from the result alone.
    for (const char* unknown : { "form:abab", "", "user:3", "Techno", "rock " })
    {
        SCOPED_TRACE (unknown);
        EXPECT_EQ (templateWithId (unknown).id, "techno");
    }

    // Starts at a value that differs from the first expected answer, so a call that returns true
    // without writing v would show.
    Vocabulary v = Vocabulary::pop;
    EXPECT_TRUE (vocabularyOfTemplate ("hiphop2", v));
    EXPECT_EQ (v, Vocabulary::hiphop);
    EXPECT_TRUE (vocabularyOfTemplate ("dnb", v));
    EXPECT_EQ (v, Vocabulary::electronic);
    // On failure the output argument has to keep its value. Rock is set first because v held
    // electronic, which could otherwise pass for a fallback written by the function.
    v = Vocabulary::rock;
    EXPECT_FALSE (vocabularyOfTemplate ("user:12", v));
    EXPECT_FALSE (vocabularyOfTemplate ("form:aaba", v));
    EXPECT_EQ (v, Vocabulary::rock);
}

TEST (Templates, GuessesTheNearestTemplateWithItsExplanation)
{
    // One tempo with the full guess expected for it. An unfound guess still reports the distance
    // to the nearest template, but no id or name.
    struct Case
    {
        double bpm;
        Vocabulary vocabulary;
        bool found;
        const char* id;
        double distance;
        const char* explanation;
    };
    // The limit is 15 beats, inclusive: 147 lies 147 - 132 = 15 from Trance and fits, while 188.5
    // lies 15.5 from Drum and Bass and does not. In the ties the winner stands earlier in its list
    // and has at least as many tracks; with equal counts, as for pop's 422 and 422, the order
    // alone separates them. The text names just one rival, even at 130, where Mainstage and
    // Progressive House are both 2 away.
    const Case cases[] = {
        { 124, Vocabulary::electronic, true, "techhouse", 0, "Tempo 124 is 0 beats from Tech House." },
        { 128, Vocabulary::electronic, true, "mainstage", 0,
          "Tempo 128 is 0 beats from Mainstage. Progressive House is equally far away, Mainstage is based on 126 tracks instead of 48." },
        { 127, Vocabulary::electronic, true, "techno", 1,
          "Tempo 127 is 1 beat from Techno. Mainstage is equally far away, Techno is based on 547 tracks instead of 126." },
        { 120, Vocabulary::pop, true, "pop", 1.5,
          "Tempo 120 is 1.5 beats from Pop short. Pop long is equally far away, Pop short is based on 422 tracks instead of 422." },
        { 147, Vocabulary::electronic, true, "trance", 15, "Tempo 147 is 15 beats from Trance." },
        { 150, Vocabulary::electronic, false, "", 18, "Tempo 150 is 18 beats from the nearest template. None fits." },
        // The borders between neighbours: 125 sits 1 from Techno and Tech House; Techno has more songs.
        { 125, Vocabulary::electronic, true, "techno", 1,
          "Tempo 125 is 1 beat from Techno. Tech House is equally far away, Techno is based on 547 tracks instead of 143." },
        { 129, Vocabulary::electronic, true, "mainstage", 1,
          "Tempo 129 is 1 beat from Mainstage. Progressive House is equally far away, Mainstage is based on 126 tracks instead of 48." },
        { 152.5, Vocabulary::electronic, false, "", 20.5, "Tempo 152.5 is 20.5 beats from the nearest template. None fits." },
        { 188, Vocabulary::electronic, true, "dnb", 15, "Tempo 188 is 15 beats from Drum and Bass." },
        { 188.5, Vocabulary::electronic, false, "", 15.5, "Tempo 188.5 is 15.5 beats from the nearest template. None fits." },
        { 83, Vocabulary::hiphop, true, "hiphop", 15, "Tempo 83 is 15 beats from Hip-Hop long. Hip-Hop short is equally far away, Hip-Hop long is based on 140 tracks instead of 140." },
        { 82.9, Vocabulary::hiphop, false, "", 15.099999999999994, "Tempo 82.9 is 15.099999999999994 beats from the nearest template. None fits." },
        { 0, Vocabulary::rock, false, "", 124, "Tempo 0 is 124 beats from the nearest template. None fits." },
        // Between Trance and the two 128 templates: the earlier and larger Trance keeps the tie.
        { 130, Vocabulary::electronic, true, "trance", 2,
          "Tempo 130 is 2 beats from Trance. Mainstage is equally far away, Trance is based on 175 tracks instead of 126." },
        { 109, Vocabulary::rock, true, "rock", 15, "Tempo 109 is 15 beats from Rock short. Rock long is equally far away, Rock short is based on 124 tracks instead of 124." },
        { 139.5, Vocabulary::rock, false, "", 15.5, "Tempo 139.5 is 15.5 beats from the nearest template. None fits." },
        // Only the vocabulary's own list is searched.
        { 98, Vocabulary::hiphop, true, "hiphop", 0, "Tempo 98 is 0 beats from Hip-Hop long. Hip-Hop short is equally far away, Hip-Hop long is based on 140 tracks instead of 140." },
        { 98, Vocabulary::electronic, false, "", 26, "Tempo 98 is 26 beats from the nearest template. None fits." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        const TemplateGuess g = guessTemplate (c.bpm, c.vocabulary);
        EXPECT_EQ (g.found, c.found);
        EXPECT_EQ (g.id, c.id);
        // The name is looked up only for a found guess, since templateWithId would answer an
        // unknown id with techno rather than with nothing.
        EXPECT_EQ (g.name, c.found ? templateWithId (c.id).name : "");
        // Doubles are compared exactly, and the explanation prints the same value: 98 - 82.9 gives
        // 15.099999999999994, not 15.1.
        EXPECT_EQ (g.distance, c.distance);
        EXPECT_EQ (g.explanation, c.explanation);
    }
}

TEST (Templates, GuessOfATempoThatIsNotANumberFitsNothing)
{
    // NaN has a test of its own because it is not equal to itself, so the table's exact comparison
    // of distances could not hold for it.
    const TemplateGuess g = guessTemplate (std::numeric_limits<double>::quiet_NaN(), Vocabulary::electronic);
    EXPECT_FALSE (g.found);
    EXPECT_TRUE (g.id.empty());
    EXPECT_EQ (g.explanation, "Tempo NaN is NaN beats from the nearest template. None fits.");
}

TEST (Templates, PlanScalingWorkedExamples)
{
    const Template& techno = templateWithId ("techno");
    expectPlan (templatePlan (techno, 216, true),
                { { "intro", 1, 24 }, { "buildup", 25, 48 }, { "breakdown", 49, 64 }, { "drop", 65, 96 }, { "breakdown", 97, 112 },
                  { "drop", 113, 136 }, { "breakdown", 137, 152 }, { "drop", 153, 184 }, { "cooldown", 185, 200 }, { "outro", 201, 216 } });
    // Compared with the 216-bar plan, a 24-bar section scales to 24 * 128 / 216 = 14.2 and lands
    // on 16, a 32-bar one to 19.0 and lands on 20, and a 16-bar one to 9.5 and lands on 8. These
    // roundings to the nearest multiple of 4 already add up to 128.
    expectPlan (templatePlan (techno, 128, true),
                { { "intro", 1, 16 }, { "buildup", 17, 32 }, { "breakdown", 33, 40 }, { "drop", 41, 60 }, { "breakdown", 61, 68 },
                  { "drop", 69, 84 }, { "breakdown", 85, 92 }, { "drop", 93, 112 }, { "cooldown", 113, 120 }, { "outro", 121, 128 } });

    const Template& trance = templateWithId ("trance");
    const auto capped = templatePlan (trance, 240, true);
    expectPlan (capped, { { "intro", 1, 16 }, { "buildup", 17, 32 }, { "breakdown", 33, 48 }, { "drop", 49, 80 }, { "cooldown", 81, 96 },
                          { "breakdown", 97, 112 }, { "drop", 113, 152 }, { "breakdown", 153, 168 }, { "drop", 169, 208 },
                          { "cooldown", 209, 224 }, { "outro", 225, 240 } });
    // With the rules off, 240 bars give back the template's own section lengths, so a difference
    // between this plan and the capped one comes from the rules alone.
    const auto free = templatePlan (trance, 240, false);
    ASSERT_EQ (free.size(), trance.sections.size());
    for (std::size_t i = 0; i < free.size(); ++i)
        EXPECT_EQ (free[i].bars, trance.sections[i].bars) << i;

    const Template& pop = templateWithId ("pop");
    // 78 is not a multiple of 4, so 2 bars have to leave the grid somewhere. Under the rules the
    // first chorus takes 10 bars and the last keeps 16; without them the first has 12 and the last
    // 14.
    const auto withRules = templatePlan (pop, 78, true);
    expectPlan (withRules, { { "intro", 1, 4 }, { "verse", 5, 16 }, { "chorus", 17, 26 }, { "verse", 27, 34 }, { "chorus", 35, 46 },
                             { "bridge", 47, 54 }, { "chorus", 55, 70 }, { "outro", 71, 78 } });
    const auto withoutRules = templatePlan (pop, 78, false);
    expectPlan (withoutRules, { { "intro", 1, 4 }, { "verse", 5, 16 }, { "chorus", 17, 28 }, { "verse", 29, 36 }, { "chorus", 37, 48 },
                                { "bridge", 49, 56 }, { "chorus", 57, 70 }, { "outro", 71, 78 } });
    // The energy travels from the template section into the plan section unchanged by the scaling.
    EXPECT_EQ (withRules[2].energy, 95.0);
}

TEST (Templates, EveryBuiltInScalesOntoTheFourBarGrid)
{
    for (const Template* t : allBuiltIns())
    {
        // A section cannot be shorter than 4 bars, so the ten sections of techno need at least 40.
        const auto minimum = static_cast<std::int32_t> (4 * t->sections.size());
        for (const std::int32_t target : { 32, 48, 64, 96, 128, 160, 192, 216, 256, 320, 512 })
        {
            // A target below the minimum cannot be met exactly, so the length check would fail:
            // techno skips 32 and starts at 48. Such targets have their own test further down.
            if (target < minimum)
                continue;
            for (const bool rules : { true, false })
            {
                SCOPED_TRACE (testing::Message() << t->id << " at " << target << (rules ? " with rules" : " without rules"));
                const auto plan = templatePlan (*t, target, rules);
                ASSERT_EQ (plan.size(), t->sections.size());
                expectTiles (plan);
                EXPECT_EQ (planLength (plan), target);
                for (std::size_t i = 0; i < plan.size(); ++i)
                {
                    EXPECT_EQ (plan[i].bars % 4, 0) << describe (plan);
                    EXPECT_GE (plan[i].bars, 4);
                    EXPECT_EQ (plan[i].name, t->sections[i].name);
                    // The cap of 16 bars belongs to the rules, so it is checked only when they are
                    // on. The bars cut off must turn up in other sections, because the total above
                    // still has to equal the target.
                    if (rules && plan[i].name == "breakdown")
                    {
                        EXPECT_LE (plan[i].bars, 16) << describe (plan);
                    }
                }
                EXPECT_EQ (templatePlan (*t, target, rules), plan); // the same call gives the same plan
            }
        }
    }
}

TEST (Templates, ImpossibleTargetsGiveTheShortestPlanOrARefusal)
{
    for (const Template* t : allBuiltIns())
    {
        SCOPED_TRACE (t->id);
        const auto minimum = static_cast<std::int32_t> (4 * t->sections.size());
        // Below the minimum every section keeps 4 bars: nothing may shrink further.
        for (const std::int32_t target : { 0, -1, -100000, 8, minimum - 4, std::numeric_limits<std::int32_t>::min() })
        {
            SCOPED_TRACE (target);
            for (const bool rules : { true, false })
            {
                const auto plan = templatePlan (*t, target, rules);
                ASSERT_EQ (plan.size(), t->sections.size());
                expectTiles (plan);
                for (const auto& s : plan)
                    EXPECT_EQ (s.bars, 4);
            }
        }

        // A very long target is still met exactly, on the grid, with the breakdowns capped under the rules.
        for (const std::int32_t longTarget : { 100000, 1000000 })
        {
            for (const bool rules : { true, false })
            {
                SCOPED_TRACE (testing::Message() << longTarget << (rules ? " with rules" : " without rules"));
                const auto huge = templatePlan (*t, longTarget, rules);
                ASSERT_EQ (huge.size(), t->sections.size());
                expectTiles (huge);
                EXPECT_EQ (planLength (huge), longTarget);
                for (const auto& s : huge)
                {
                    EXPECT_EQ (s.bars % 4, 0);
                    if (rules && s.name == "breakdown")
                    {
                        // Exactly 16, not merely at most 16: at these lengths a breakdown's share
                        // is far above the cap, so the cap decides each time.
                        EXPECT_EQ (s.bars, 16);
                    }
                }
            }
        }

        // Targets beyond any real song are refused with an empty plan, at once.
        for (const std::int32_t absurd : { 1000001, std::numeric_limits<std::int32_t>::max() })
        {
            EXPECT_TRUE (templatePlan (*t, absurd, true).empty());
            EXPECT_TRUE (templatePlan (*t, absurd, false).empty());
        }
    }
}

TEST (Templates, AStoredTotalFarBelowItsSectionsIsRefusedAtOnce)
{
    // Each breakdown scales to 1e9 bars: the layout would still fit a bar number, but handing the excess out
    // four bars at a time would take half a billion steps for a plan no song can use.
    Template stored;
    // A stored template may carry a total that does not match its sections. Here the factor is
    // 1000000 / 1, and the three sections would come to 1000000000 + 1000000000 + 1000000 =
    // 2001000000 bars, just inside the 2147483647 of a 32-bit number.
    stored.id = "user:7";
    stored.barsTotal = 1;
    stored.sections = { { "breakdown", 1000, 20.0, SectionShape::Flat, false },
                        { "breakdown", 1000, 20.0, SectionShape::Flat, false },
                        { "drop", 1, 95.0, SectionShape::Flat, false } };
    EXPECT_TRUE (templatePlan (stored, 1000000, true).empty());
    EXPECT_TRUE (templatePlan (stored, 1000000, false).empty());

    // The same template at a target whose layout stays within the longest target is scaled as usual.
    const auto small = templatePlan (stored, 4, true);
    // At target 4 the scaled lengths are 4000, 4000 and 4, or 8004 bars, well within the limit.
    // Three sections cannot fit into 4 bars at the 4-bar minimum, so only the count and the tiling
    // are asserted, not the total.
    ASSERT_EQ (small.size(), stored.sections.size());
    expectTiles (small);
}

TEST (Templates, StoredTemplateKeysAreComparedExactly)
{
    // The sections add up to 16 + 32 + 32 + 16 = 96, the target used below. The scale is therefore
    // 1, and a length that changes does so because of the rules and the spelling of the two keys.
    auto stored = [] (const char* breakdownKey, const char* dropKey) {
        Template t;
        t.id = "user:3";
        t.barsTotal = 96;
        t.sections = { { "intro", 16, 30.0, SectionShape::Flat, false },
                       { breakdownKey, 32, 20.0, SectionShape::Flat, false },
                       { dropKey, 32, 95.0, SectionShape::Flat, false },
                       { "hook", 16, 60.0, SectionShape::Flat, false } };
        return t;
    };
    // "Breakdown" is a key of its own: no cap, the plan keeps the template's lengths.
    expectPlan (templatePlan (stored ("Breakdown", "drop"), 96, true), { { "intro", 1, 16 }, { "Breakdown", 17, 48 }, { "drop", 49, 80 }, { "hook", 81, 96 } });
    // "breakdown" is cut to 16 and its excess goes to the peak section.
    expectPlan (templatePlan (stored ("breakdown", "drop"), 96, true), { { "intro", 1, 16 }, { "breakdown", 17, 32 }, { "drop", 33, 80 }, { "hook", 81, 96 } });
    // "Drop" is no peak: the excess is dropped, and the growth back to the target goes to every section but the
    // capped breakdown, by deficit, then energy.
    expectPlan (templatePlan (stored ("breakdown", "Drop"), 96, true), { { "intro", 1, 20 }, { "breakdown", 21, 36 }, { "Drop", 37, 76 }, { "hook", 77, 96 } });
}

TEST (Templates, DegenerateTemplatesDoNotFail)
{
    Template none;
    none.id = "user:1";
    // Without sections there is nothing to lay out, and the result is an empty plan rather than an
    // error.
    EXPECT_TRUE (templatePlan (none, 64, true).empty());

    Template zeroTotal = templateWithId ("pop");
    zeroTotal.barsTotal = 0; // scaled by the sum of its sections instead
    EXPECT_EQ (templatePlan (zeroTotal, 78, true), templatePlan (templateWithId ("pop"), 78, true));

    // The total is negative and the section weighs 0, so the sum of the sections cannot stand in
    // for the total either. With nothing to scale by, the plan is empty.
    Template emptyWeights;
    emptyWeights.sections.push_back (TemplateSection { "verse", 0, 50.0, SectionShape::Flat, false });
    emptyWeights.barsTotal = -3;
    EXPECT_TRUE (templatePlan (emptyWeights, 64, true).empty());

    // Without a peak section a capped breakdown's excess is dropped, and it may not grow back.
    Template onlyBreakdowns;
    onlyBreakdowns.id = "user:2";
    onlyBreakdowns.barsTotal = 64;
    onlyBreakdowns.sections = { { "breakdown", 32, 20.0, SectionShape::Flat, false }, { "intro", 32, 30.0, SectionShape::Flat, false } };
    // The breakdown is cut from 32 to 16 bars. The intro, as the only section that may grow, goes
    // from 32 to 48 to reach 64.
    expectPlan (templatePlan (onlyBreakdowns, 64, true), { { "breakdown", 1, 16 }, { "intro", 17, 64 } });
}

// Covers the outcomes of handPlanFor. The use argument reports what happened to the lengths, and
// refused lengths are replaced by the template's own plan, so a plan comes back even for bad
// input.
TEST (Templates, HandPlansAreCheckedInOrder)
{
    const Template& techno = templateWithId ("techno");
    const auto own = templatePlan (techno, 128, true);
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> lengths;
        HandPlanUse use;
    };
    // The count is compared with techno's ten sections, then the lengths are checked from left to
    // right against 4 and 100000. In the last case 100001 comes before 2, so the answer is tooLong
    // although a short one follows.
    const Case refused[] = {
        { "none given", {}, HandPlanUse::none },
        { "two lengths for ten sections", { 4, 8 }, HandPlanUse::wrongCount },
        { "eleven lengths", std::vector<std::int32_t> (11, 8), HandPlanUse::wrongCount },
        { "a length of 3", { 16, 16, 3, 16, 8, 16, 8, 16, 16, 16 }, HandPlanUse::tooShort },
        { "a length of 0", { 16, 16, 0, 16, 8, 16, 8, 16, 16, 16 }, HandPlanUse::tooShort },
        { "a negative length", { 16, 16, -8, 16, 8, 16, 8, 16, 16, 16 }, HandPlanUse::tooShort },
        { "a length of 100001", { 16, 16, 100001, 16, 8, 16, 8, 16, 16, 16 }, HandPlanUse::tooLong },
        { "the first fault counts", { 16, 100001, 2, 16, 8, 16, 8, 16, 16, 16 }, HandPlanUse::tooLong },
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.what);
        // Set to a value that no refused case expects, so a call that forgets to write it fails
        // the check below.
        HandPlanUse use = HandPlanUse::exact;
        EXPECT_EQ (handPlanFor (techno, c.lengths, 128, use, true), own);
        EXPECT_EQ (use, c.use);
    }

    // Lengths adding up to the target are the plan as drawn, also off the grid.
    const std::vector<std::int32_t> exact { 10, 14, 9, 23, 8, 16, 8, 20, 10, 10 };
    HandPlanUse use = HandPlanUse::none;
    // The lengths add up to 128, so they are kept bar for bar. Sections of 9 and 23 bars stay as
    // they are, since the 4-bar grid is not applied to an exact plan.
    const auto drawn = handPlanFor (techno, exact, 128, use, true);
    EXPECT_EQ (use, HandPlanUse::exact);
    ASSERT_EQ (drawn.size(), exact.size());
    expectTiles (drawn);
    for (std::size_t i = 0; i < exact.size(); ++i)
    {
        EXPECT_EQ (drawn[i].bars, exact[i]);
        EXPECT_EQ (drawn[i].name, techno.sections[i].name);
        EXPECT_EQ (drawn[i].energy, techno.sections[i].energy);
    }

    // Other sums are stretched like a template whose sections are the drawn lengths.
    const std::vector<std::int32_t> half { 12, 12, 8, 16, 8, 12, 8, 16, 8, 8 }; // 108 bars
    // 216 is twice 108, so each length simply doubles. The breakdowns go from 8 to 16, just
    // reaching the cap without being cut.
    const auto stretched = handPlanFor (techno, half, 216, use, true);
    EXPECT_EQ (use, HandPlanUse::stretched);
    Template copy = techno;
    for (std::size_t i = 0; i < half.size(); ++i)
        copy.sections[i].bars = half[i];
    // The total has to change together with the section lengths, because templatePlan scales by
    // it; techno's old total would give a different factor.
    copy.barsTotal = 108;
    EXPECT_EQ (stretched, templatePlan (copy, 216, true));
    EXPECT_EQ (planLength (stretched), 216);

    // Valid lengths for a target below the template's minimum are stretched to the shortest plan.
    for (const std::int32_t target : { 0, -16 })
    {
        SCOPED_TRACE (target);
        const auto shortest = handPlanFor (techno, half, target, use, true);
        EXPECT_EQ (use, HandPlanUse::stretched);
        ASSERT_EQ (shortest.size(), half.size());
        expectTiles (shortest);
        for (const auto& s : shortest)
            EXPECT_EQ (s.bars, 4);
    }

    // A stored template's own keys are laid out as drawn.
    Template stored;
    stored.id = "user:5";
    stored.barsTotal = 24;
    stored.sections = { { "hook", 8, 70.0, SectionShape::Flat, false }, { "Drop", 16, 90.0, SectionShape::Flat, false } };
    // 5 + 7 = 12 meets the target, so the keys of the stored template appear unchanged and the
    // sections lie at bars 1 to 5 and 6 to 12.
    expectPlan (handPlanFor (stored, { 5, 7 }, 12, use, true), { { "hook", 1, 5 }, { "Drop", 6, 12 } });
    EXPECT_EQ (use, HandPlanUse::exact);

    // The largest allowed lengths are taken, not refused.
    const std::vector<std::int32_t> longest (10, 100000);
    // Ten times 100000 is 1000000 bars, squeezed into 128. The result must report stretched, not
    // tooLong, which makes 100000 an inclusive limit.
    const auto big = handPlanFor (techno, longest, 128, use, false);
    EXPECT_EQ (use, HandPlanUse::stretched);
    EXPECT_EQ (big.size(), 10u);
}

TEST (Templates, HandPlansPassTheRulesFlagOn)
{
    // Pop at 78 bars differs with and without the rules, so a flag dropped on the way shows.
    const Template& pop = templateWithId ("pop");
    // The precondition of this test: if both plans were equal, the comparisons below would pass
    // even with a lost flag.
    ASSERT_NE (templatePlan (pop, 78, true), templatePlan (pop, 78, false));
    for (const bool rules : { true, false })
    {
        SCOPED_TRACE (rules);
        HandPlanUse use = HandPlanUse::exact;
        // Both fallbacks, no lengths and a wrong count, have to hand the flag on to templatePlan.
        EXPECT_EQ (handPlanFor (pop, {}, 78, use, rules), templatePlan (pop, 78, rules));
        EXPECT_EQ (handPlanFor (pop, { 4, 8 }, 78, use, rules), templatePlan (pop, 78, rules));
        // Drawn as the template's own lengths but meant for another target: stretched like the template.
        const std::vector<std::int32_t> own { 4, 12, 10, 9, 10, 9, 16, 8 };
        // The lengths add up to 78, the target, so both calls give the plan as drawn whatever the
        // flag says. Both write use in an order that C++ leaves open, which does no harm because
        // each sets exact.
        EXPECT_EQ (handPlanFor (pop, own, 78, use, rules), handPlanFor (pop, own, 78, use, ! rules)); // exact: no rules apply
        EXPECT_EQ (use, HandPlanUse::exact);
        Template doubled = pop;
        for (auto& section : doubled.sections)
            section.bars *= 2;
        doubled.barsTotal = 156;
        std::vector<std::int32_t> twice;
        for (const auto bars : own)
            twice.push_back (bars * 2);
        // The doubled lengths add up to 156 and are brought back to 78, so this is the stretched
        // path, where the flag does count. The doubled template supplies the matching reference
        // plan.
        EXPECT_EQ (handPlanFor (pop, twice, 78, use, rules), templatePlan (doubled, 78, rules));
        EXPECT_EQ (use, HandPlanUse::stretched);
    }
}

TEST (Templates, ShapesAndPeakSections)
{
    for (const char* key : { "buildup", "riser", "prechorus" })
        EXPECT_EQ (shapeFromName (key), SectionShape::Rising) << key;
    for (const char* key : { "cooldown", "outro", "altoutro" })
        EXPECT_EQ (shapeFromName (key), SectionShape::Falling) << key;
    // Keys are compared whole and by case: a capital or an added digit turns a known key into a
    // flat one.
    for (const char* key : { "", "drop", "Outro", "buildup2", "verse" })
        EXPECT_EQ (shapeFromName (key), SectionShape::Flat) << key;

    // Decides which sections count as peaks and so receive a capped breakdown's excess. A
    // lower-case "drop" is enough even inside a longer key such as "predrop", whereas "chorus" has
    // to be the entire key, as "chorus2" below shows.
    for (const char* key : { "drop", "chorus", "drop2", "predrop" })
        EXPECT_TRUE (isDropSection (key)) << key;
    for (const char* key : { "breakdown", "Chorus", "chorus2", "Drop", "" })
        EXPECT_FALSE (isDropSection (key)) << key;
}

TEST (Templates, HandPlanUseWords)
{
    // The words are C strings, so the check has to compare their characters; EXPECT_EQ would
    // compare the pointers.
    EXPECT_STREQ (handPlanUseWord (HandPlanUse::none), "none");
    EXPECT_STREQ (handPlanUseWord (HandPlanUse::exact), "exact");
    EXPECT_STREQ (handPlanUseWord (HandPlanUse::stretched), "stretched");
    EXPECT_STREQ (handPlanUseWord (HandPlanUse::wrongCount), "wrong_count");
    EXPECT_STREQ (handPlanUseWord (HandPlanUse::tooShort), "too_short");
    EXPECT_STREQ (handPlanUseWord (HandPlanUse::tooLong), "too_long");
}
} // namespace
