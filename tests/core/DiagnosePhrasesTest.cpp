/*
 * Pins down how finding texts are built: placeholders are filled, nested phrases are rendered to
 * English, and bar times and decimals are formatted. Phrases made with say and literal go through
 * english or put, while fill, barTime and commaFixed are called directly. The tests share no
 * state, so each one can run alone.
 */
#include "core/DiagnosePhrases.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
namespace dg = kestro::diagnose;

// A placeholder without a matching value stays as written: {5} has no sixth value among three.
// {01} parses as index 1 and gives b. An inserted value that itself looks like {0} is not expanded
// again.
TEST (DiagnosePhrases, FillReplacesOnlyOneOrTwoDigitPlaceholdersThatHaveAValue)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> values;
        const char* expected;
    };
    const Case cases[] = {
        { "{0}{1}", { "a", "b" }, "ab" },
        { "{} and {x}", { "a" }, "{} and {x}" },
        { "{100}", { "a" }, "{100}" },
        { "{01}", { "a", "b" }, "b" },
        { "{5} of {0}", { "a", "b", "c" }, "{5} of a" },
        { "no placeholders", { "a" }, "no placeholders" },
        { "", { "a" }, "" },
        { "{0", { "a" }, "{0" },
        { "{{0}}", { "a" }, "{a}" },
        { "{1}{0}{1}", { "x", "y" }, "yxy" },
        { "{0} keeps {0} inside", { "{0}" }, "{0} keeps {0} inside" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (dg::fill (c.text, c.values), c.expected);
    }
}

TEST (DiagnosePhrases, EnglishFillsTemplatesWithRenderedArgumentsAndKeepsLiterals)
{
    // The inner phrase is rendered before it is inserted, and the literal {0} Pad survives because
    // literals are not treated as templates.
    const auto inner = dg::say ("bar {0}", { dg::literal (7) });
    const auto outer = dg::say ("At {0}, {1} plays.", { inner, dg::literal ("{0} Pad") });
    EXPECT_EQ (dg::english (outer), "At bar 7, {0} Pad plays.");
    EXPECT_EQ (dg::english (dg::literal ("{0}")), "{0}");
    EXPECT_EQ (dg::english (std::vector<dg::Phrase> {}), "");
    EXPECT_EQ (dg::english (std::vector<dg::Phrase> { dg::say ("A."), dg::literal (" "), dg::say ("B.") }), "A. B.");

    EXPECT_EQ (outer.kind, dg::Phrase::kTemplate);
    EXPECT_EQ (outer.args[1].kind, dg::Phrase::kLiteral);
    EXPECT_TRUE (outer.args[1].args.empty());
    EXPECT_EQ (dg::literal (-3).text, "-3");
}

TEST (DiagnosePhrases, PutReplacesTextAndPhrasesTogether)
{
    std::string text = "old";
    std::vector<dg::Phrase> phrases { dg::say ("old") };
    dg::put (text, phrases, { dg::say ("Track {0}.", { dg::literal ("Kick") }) });
    EXPECT_EQ (text, "Track Kick.");
    ASSERT_EQ (phrases.size(), 1u);
    EXPECT_EQ (phrases[0].text, "Track {0}.");

    dg::put (text, phrases, {});
    EXPECT_EQ (text, "");
    EXPECT_TRUE (phrases.empty());
}

TEST (DiagnosePhrases, BarTimeIsTheRoundedStartOfTheBarInMinutesAndTwoDigitSeconds)
{
    struct Case
    {
        std::int64_t bar;
        double barSeconds;
        const char* expected;
    };
    const Case cases[] = {
        { 1, 2.0, "0:00" },
        { 33, 2.0, "1:04" },
        { 192, 2.0, "6:22" },
        { 6, 1.9, "0:10" }, // 9.5 s rounds up
        { 2, 0.49, "0:00" },
        { 31, 2.0, "1:00" },
        { 3601, 1.0, "60:00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        EXPECT_EQ (dg::barTime (c.bar, c.barSeconds), c.expected);
    }
}

TEST (DiagnosePhrases, CommaFixedReplacesOnlyTheFirstPoint)
{
    EXPECT_EQ (dg::commaFixed (0.9, 3), "0,900");
    EXPECT_EQ (dg::commaFixed (0.1, 3), "0,100");
    EXPECT_EQ (dg::commaFixed (0.8499, 3), "0,850");
    EXPECT_EQ (dg::commaFixed (12.0, 0), "12");
    EXPECT_EQ (dg::commaFixed (std::numeric_limits<double>::quiet_NaN(), 3), "NaN");
}
} // namespace
