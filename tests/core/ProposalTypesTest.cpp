/*
 * Pins the default values, copy behaviour and enum fallbacks of the kestro::proposal types. The
 * tests share no state, since each builds its own objects. The default checks go field by field,
 * so a changed default in the header needs the matching expectation changed here as well.
 */
#include "core/ProposalTypes.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;

TEST (ProposalTypes, DefaultResultIsEmpty)
{
    const Result empty;
    EXPECT_FALSE (empty.built);
    EXPECT_EQ (empty.endBar, 0);
    EXPECT_TRUE (empty.lanes.empty());
    EXPECT_TRUE (empty.clips.empty());
    EXPECT_TRUE (empty.changes.empty());
    EXPECT_TRUE (empty.planSections.empty());
    EXPECT_EQ (empty.handPlanUse, HandPlanUse::none);
    EXPECT_EQ (empty.summary, Built {});
    // A copy of an untouched Result has to compare equal to its source.
    EXPECT_EQ (Result (empty), empty);
}

TEST (ProposalTypes, CopiesAreDeepAndEqual)
{
    Result a;
    a.built = true;
    a.endBar = 2;
    a.lanes.push_back (Lane { { 1.0f, 0.5f }, { 1, 2 } });
    a.changes.push_back (Change { "good", "Title", "" });
    a.note.problemTitles.push_back ("Track shortened");
    a.planSections.push_back (PlanSection { "intro", 1, 2, 2, 30.0, { "kick" } });

    Result b = a;
    EXPECT_EQ (a, b);
    // The first write changes an existing element, the second grows a list nested inside a list.
    // With shared storage, a would read 0.25 here and hold two audible roles.
    b.lanes[0].gains[1] = 0.25f;
    b.planSections[0].rolesAudible.push_back ("bass");
    EXPECT_EQ (a.lanes[0].gains[1], 0.5f); // the copy owns its own lists
    EXPECT_EQ (a.planSections[0].rolesAudible.size(), 1u);
    EXPECT_NE (a, b);
}

TEST (ProposalTypes, DepthAndThinningWords)
{
    struct DepthCase
    {
        int value;
        const char* word;
        BreakdownDepth effective;
    };
    const DepthCase depths[] = {
        { 0, "traeger", BreakdownDepth::Carrier },
        { 1, "percussion", BreakdownDepth::Percussion },
        { 2, "ohnekick", BreakdownDepth::WithoutKick },
        { 3, "traeger", BreakdownDepth::Carrier },
        { -1, "traeger", BreakdownDepth::Carrier },
    };
    // The casts let the table go beyond the three named depths: 3 and -1 must both fall back to
    // the carrier depth, in the word and in effectiveDepth alike.
    for (const auto& c : depths)
    {
        SCOPED_TRACE (c.value);
        // The string comparison checks the text; comparing the two char pointers would only
        // compare addresses.
        EXPECT_STREQ (breakdownDepthWord (static_cast<BreakdownDepth> (c.value)), c.word);
        EXPECT_EQ (effectiveDepth (static_cast<BreakdownDepth> (c.value)), c.effective);
    }
    EXPECT_STREQ (breakdownThinningWord (BreakdownThinning::Off), "aus");
    EXPECT_STREQ (breakdownThinningWord (BreakdownThinning::Drums), "schlagzeug");
    EXPECT_STREQ (breakdownThinningWord (BreakdownThinning::Quiet), "leise");
    EXPECT_STREQ (breakdownThinningWord (static_cast<BreakdownThinning> (9)), "aus");
}

TEST (ProposalTypes, InputDefaultsToTheTechnoTemplate)
{
    const Input input;
    EXPECT_EQ (input.templateId, "techno");
    // The default names a template by its id but carries no template data.
    EXPECT_TRUE (input.template_.id.empty());
    EXPECT_TRUE (input.tracks.empty());
    EXPECT_EQ (input.bars, 0u);
    EXPECT_EQ (input.vocabulary, kestro::Vocabulary::electronic);
    EXPECT_TRUE (input.handPlan.empty());
}

TEST (ProposalTypes, DefaultSettingsAreAPlainBuildWithoutSectionThinning)
{
    const Settings s;
    EXPECT_TRUE (s.genreRules);
    EXPECT_TRUE (s.fillFront);
    EXPECT_EQ (s.targetBars, 0);
    EXPECT_EQ (s.seed, 0);
    EXPECT_EQ (s.breakdownDepth, BreakdownDepth::Carrier);
    EXPECT_EQ (s.breakdownThinning, BreakdownThinning::Off);
    // Thinning level 0: these five are written together by the callers.
    EXPECT_FALSE (s.thinSections);
    // The entry step and the first-section minimum are non-zero even with thinSections off, so
    // switching on that flag alone brings in 10.0 and 3.
    EXPECT_EQ (s.entryStep, 10.0);
    EXPECT_EQ (s.minAudible, 0);
    EXPECT_EQ (s.firstSectionMinAudible, 3);
    EXPECT_FALSE (s.stagger);
}
} // namespace
