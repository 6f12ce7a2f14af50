/*
 * Tests how a version's section plan becomes a new template, and the texts that go with saving it.
 * fromCard combines two sources: section lengths come from the version, while key, energy, shape
 * and measured flag come from the template it was built on. A refused plan must leave the result
 * argument as it was and explain itself in the error text. The helpers threeParts and plan build
 * the inputs, with bar ranges that start at 1 and include both ends.
 */
#include "storage/KesCardTemplate.h"

#include <gtest/gtest.h>

namespace
{
using kestro::proposal::PlanSection;
using kestro::proposal::SectionShape;
using kestro::proposal::Template;

// The sections add up to barsTotal: 16 + 16 + 32 = 64. The id, name and basedOn hold values that
// differ from those fromCard must write, so a plain copy of the template would be noticed.
Template threeParts()
{
    Template t;
    t.id = "techno";
    t.name = "Techno";
    t.bpm = 128.0;
    t.basedOn = 40;
    t.barsTotal = 64;
    t.sections = { { "intro", 16, 30.0, SectionShape::Flat, false },
                   { "buildup", 16, 60.0, SectionShape::Rising, true },
                   { "drop", 32, 95.0, SectionShape::Falling, false } };
    return t;
}

PlanSection plan (const char* key, int from, int to)
{
    PlanSection p;
    p.name = key;
    p.from = from;
    p.to = to;
    // Both ends count, so 9 to 12 gives 12 - 9 + 1 = 4 bars. An end one below the start gives 0,
    // which a refusal case below uses.
    p.bars = to - from + 1;
    return p;
}

TEST (KesCardTemplateTest, FromCardTakesTheVersionsLengthsAndTheTemplatesSections)
{
    Template result;
    // Filled beforehand to show that success replaces old content: the name must come back empty.
    result.name = "untouched";
    juce::String error;
    // The ranges hold 8, 4 and 28 bars, together the 40 passed as the version's length. The
    // buildup has exactly the minimum of four.
    ASSERT_TRUE (KesCardTemplate::fromCard (threeParts(), { plan ("intro", 1, 8), plan ("buildup", 9, 12), plan ("drop", 13, 40) },
                                            40, result, error))
        << error;
    EXPECT_EQ (result.id, "");
    EXPECT_EQ (result.name, "");
    EXPECT_EQ (result.bpm, 128.0);
    // The new template starts from bar 1 and does not inherit the 40 of its source.
    EXPECT_EQ (result.basedOn, 1);
    EXPECT_EQ (result.barsTotal, 40);
    ASSERT_EQ (result.sections.size(), 3u);
    auto expected = threeParts().sections;
    expected[0].bars = 8;
    expected[1].bars = 4;
    expected[2].bars = 28;
    EXPECT_EQ (result.sections, expected); // key, energy, shape and measured flag kept
}

TEST (KesCardTemplateTest, FromCardRefusesVersionsThatDoNotFollowTheTemplate)
{
    struct Case
    {
        std::vector<PlanSection> sections;
        int versionBars;
        const char* error;
    };
    // The first two plans have the wrong number of sections, the third the right number in the
    // wrong order. A buildup from 9 to 8 has 0 bars and is also shorter than four, so the text
    // about no bars must win. A gap at bar 9 and a start at bar 2 share one text. Bars 9 to 11
    // make three, one below the minimum. The last two plans end at bar 24, while the version's
    // length is given as 32 and 20.
    const Case cases[] = {
        { {}, 0, "This version does not follow its template section by section." },
        { { plan ("intro", 1, 8), plan ("buildup", 9, 16) }, 16, "This version does not follow its template section by section." },
        { { plan ("intro", 1, 8), plan ("drop", 9, 16), plan ("buildup", 17, 24) }, 24, "This version's sections do not match its template." },
        { { plan ("intro", 1, 8), plan ("buildup", 9, 8), plan ("drop", 9, 16) }, 16, "A section of this version has no bars." },
        { { plan ("intro", 1, 8), plan ("buildup", 10, 17), plan ("drop", 18, 25) }, 25, "The sections of this version do not follow each other." },
        { { plan ("intro", 2, 9), plan ("buildup", 10, 17), plan ("drop", 18, 25) }, 25, "The sections of this version do not follow each other." },
        { { plan ("intro", 1, 8), plan ("buildup", 9, 11), plan ("drop", 12, 19) }, 19, "A section of this version is shorter than four bars." },
        { { plan ("intro", 1, 8), plan ("buildup", 9, 16), plan ("drop", 17, 24) }, 32, "This version is too short for its template's sections." },
        { { plan ("intro", 1, 8), plan ("buildup", 9, 16), plan ("drop", 17, 24) }, 20, "This version is too short for its template's sections." },
    };
    for (std::size_t i = 0; i < std::size (cases); ++i)
    {
        // Starting from a filled template makes even a cleared field show up in the comparison
        // below.
        Template result = threeParts();
        juce::String error;
        EXPECT_FALSE (KesCardTemplate::fromCard (threeParts(), cases[i].sections, cases[i].versionBars, result, error)) << i;
        EXPECT_EQ (error, cases[i].error) << i;
        EXPECT_EQ (result, threeParts()) << i; // written only on success
    }
}

TEST (KesCardTemplateTest, SuggestedNameTrimsBothTexts)
{
    // The second text goes into parentheses unless nothing is left of it after trimming. Tabs are
    // trimmed like spaces.
    EXPECT_EQ (KesCardTemplate::suggestedName ("  Club mix \t", ""), "Club mix");
    EXPECT_EQ (KesCardTemplate::suggestedName (" Club mix", "   "), "Club mix");
    EXPECT_EQ (KesCardTemplate::suggestedName ("Club mix ", " My song "), "Club mix (My song)");
}

TEST (KesCardTemplateTest, LockedReasonForEveryState)
{
    // State 4 has an empty reason, meaning nothing is locked. Numbers outside the known states,
    // such as 7 and -1, fall back to the text of state 0.
    EXPECT_EQ (KesCardTemplate::lockedReason (0), "Load stems and pick a version first");
    EXPECT_EQ (KesCardTemplate::lockedReason (1), "Pick a version first. The import assistant saves the original's sections");
    EXPECT_EQ (KesCardTemplate::lockedReason (2), "This version has no template sections to save");
    EXPECT_EQ (KesCardTemplate::lockedReason (KesCardTemplate::CardState::FullMix), "A full mix has no versions to save as a template");
    EXPECT_EQ (KesCardTemplate::lockedReason (4), "");
    EXPECT_EQ (KesCardTemplate::lockedReason (7), "Load stems and pick a version first");
    EXPECT_EQ (KesCardTemplate::lockedReason (-1), "Load stems and pick a version first");
}

TEST (KesCardTemplateTest, SourceLineFillsItsPlaceholdersOnce)
{
    // The first argument names the version and the last the template behind energy and shape; the
    // counts are those of threeParts. In the second call the names themselves contain TEMPLATE,
    // BARS and VERSION, which replacing one placeholder after another over the whole line would
    // change again.
    EXPECT_EQ (KesCardTemplate::sourceLine ("Club mix", threeParts(), "Techno"),
               "From Club mix: the section lengths you see on the ruler, 3 sections, 64 bars. Energy and shape come from Techno");
    // Names holding placeholder words are not replaced again.
    EXPECT_EQ (KesCardTemplate::sourceLine ("TEMPLATE BARS", threeParts(), "VERSION"),
               "From TEMPLATE BARS: the section lengths you see on the ruler, 3 sections, 64 bars. Energy and shape come from VERSION");
}
} // namespace
