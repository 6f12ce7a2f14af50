/*
 * Pins down how a song form and a vocabulary combine into a template, and how that template is
 * scaled to a song length. Ids are checked in both directions, then section lists are compared
 * through a shared helper, and finally templatePlan stretches the templates to 128 or 64 bars. The
 * tests share no state, so they can run in any order. A change to a vocabulary's base template
 * shows up here as different tempo, basedOn or energy values.
 */
#include "core/SongForms.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;
using kestro::Vocabulary;

struct Part
{
    const char* key;
    std::int32_t bars;
    double energy;
};

// Compares sections in order and also requires barsTotal to equal the sum of the expected bars.
// Only a section named outro may be Falling, and none may count as measured.
void expectSections (const Template& t, const std::vector<Part>& want)
{
    // Guards the indexing below. A fatal assertion returns from this helper only, so the calling
    // test still runs its remaining checks.
    ASSERT_EQ (t.sections.size(), want.size());
    std::int32_t total = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (t.sections[i].name, want[i].key);
        EXPECT_EQ (t.sections[i].bars, want[i].bars);
        EXPECT_EQ (t.sections[i].energy, want[i].energy);
        // Wrapping the literal in std::string compares the text; two const char pointers would
        // compare addresses.
        EXPECT_EQ (t.sections[i].shape, want[i].key == std::string ("outro") ? SectionShape::Falling : SectionShape::Flat);
        EXPECT_FALSE (t.sections[i].shapeMeasured);
        total += want[i].bars;
    }
    EXPECT_EQ (t.barsTotal, total);
}

TEST (SongForms, IdsOfTheFourForms)
{
    EXPECT_EQ (songFormId (SongForm::AABA), "form:aaba");
    EXPECT_EQ (songFormId (SongForm::ABAB), "form:abab");
    EXPECT_EQ (songFormId (SongForm::ABABCB), "form:ababcb");
    EXPECT_EQ (songFormId (SongForm::ABCABC), "form:abcabc");
    // Values outside the enum fall back to the AABA id.
    EXPECT_EQ (songFormId (static_cast<SongForm> (-1)), "form:aaba");
    EXPECT_EQ (songFormId (static_cast<SongForm> (9)), "form:aaba");

    // Starts on a form other than the expected result, so a pass proves the output was written.
    SongForm form = SongForm::ABAB;
    EXPECT_TRUE (songFormFromId ("form:abcabc", form));
    EXPECT_EQ (form, SongForm::ABCABC);
    EXPECT_TRUE (songFormFromId ("form:aaba", form));
    EXPECT_EQ (form, SongForm::AABA);
    // A rejected id must leave the output untouched. Matching is exact: other case, a trailing
    // space or a lacking prefix all fail.
    form = SongForm::ABABCB;
    for (const char* id : { "FORM:ABAB", "form:ABAB", "form:aab", "abab", "", "form:abab ", "techno" })
    {
        SCOPED_TRACE (id);
        EXPECT_FALSE (songFormFromId (id, form));
        EXPECT_EQ (form, SongForm::ABABCB);
    }
}

TEST (SongForms, TemplatesBorrowTheVocabularysFirstTemplate)
{
    const Template electronic = songFormTemplate (SongForm::ABCABC, Vocabulary::electronic);
    EXPECT_EQ (electronic.id, "form:abcabc");
    EXPECT_EQ (electronic.name, "ABCABC");
    EXPECT_EQ (electronic.bpm, 126.0);
    EXPECT_EQ (electronic.basedOn, 547);
    expectSections (electronic, { { "intro", 1, 30 }, { "breakdown", 2, 25 }, { "drop", 2, 95 }, { "bridge", 1, 45 }, { "breakdown", 2, 25 },
                                  { "drop", 2, 95 }, { "bridge", 1, 45 }, { "outro", 1, 30 } });
    // Intro 1, twice 2 + 2 + 1, outro 1 gives 12.
    EXPECT_EQ (electronic.barsTotal, 12);

    const Template pop = songFormTemplate (SongForm::ABABCB, Vocabulary::pop);
    EXPECT_EQ (pop.bpm, 118.5);
    EXPECT_EQ (pop.basedOn, 422);
    expectSections (pop, { { "intro", 1, 25 }, { "verse", 2, 55 }, { "chorus", 2, 95 }, { "verse", 2, 55 }, { "chorus", 2, 95 },
                           { "bridge", 1, 40 }, { "chorus", 2, 95 }, { "outro", 1, 25 } });

    const Template hiphop = songFormTemplate (SongForm::AABA, Vocabulary::hiphop);
    EXPECT_EQ (hiphop.bpm, 98.0);
    expectSections (hiphop, { { "intro", 1, 25 }, { "verse", 2, 55 }, { "verse", 2, 55 }, { "chorus", 2, 95 }, { "verse", 2, 55 }, { "outro", 1, 25 } });

    const Template rock = songFormTemplate (SongForm::ABAB, Vocabulary::rock);
    EXPECT_EQ (rock.basedOn, 124);
    EXPECT_EQ (rock.barsTotal, 10);

    // Out-of-range values: the AABA form, the techno base, the song words.
    const Template odd = songFormTemplate (static_cast<SongForm> (5), static_cast<Vocabulary> (9));
    EXPECT_EQ (odd.id, "form:aaba");
    EXPECT_EQ (odd.bpm, 126.0);
    expectSections (odd, { { "intro", 1, 30 }, { "verse", 2, 45 }, { "verse", 2, 45 }, { "chorus", 2, 45 }, { "verse", 2, 45 }, { "outro", 1, 30 } });
}

TEST (SongForms, ScaleThroughThePlanWithoutTheBreakdownCap)
{
    const auto aaba = templatePlan (songFormTemplate (SongForm::AABA, Vocabulary::electronic), 128, true);
    // Pairs are first and last bar, both inclusive. The ten template bars become lengths 12, 28,
    // 24, 28, 24 and 12, which fill 128 without gaps.
    const std::vector<std::pair<const char*, std::pair<int, int>>> want {
        { "intro", { 1, 12 } }, { "breakdown", { 13, 40 } }, { "breakdown", { 41, 64 } }, { "drop", { 65, 92 } }, { "breakdown", { 93, 116 } }, { "outro", { 117, 128 } },
    };
    ASSERT_EQ (aaba.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (aaba[i].name, want[i].first);
        EXPECT_EQ (aaba[i].from, want[i].second.first);
        EXPECT_EQ (aaba[i].to, want[i].second.second);
    }

    const auto ababcb = templatePlan (songFormTemplate (SongForm::ABABCB, Vocabulary::pop), 64, true);
    // Last bars of the sections: verses get 8 bars, choruses 12, and intro, bridge and outro 4
    // each.
    const int ends[] = { 4, 12, 24, 32, 44, 48, 60, 64 };
    ASSERT_EQ (ababcb.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ (ababcb[i].to, ends[i]) << i;

    // The same form under another id is an ordinary template: its breakdowns are capped.
    Template renamed = songFormTemplate (SongForm::AABA, Vocabulary::electronic);
    // Only the id changes, so the sections stay identical and the id alone decides whether the cap
    // applies.
    renamed.id = "user:4";
    for (const auto& s : templatePlan (renamed, 128, true))
    {
        if (s.name == "breakdown")
        {
            EXPECT_LE (s.bars, 16);
        }
    }
}
} // namespace
