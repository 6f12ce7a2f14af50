/*
 * Checks the two text steps behind findings: shortening long decimals inside a sentence, and
 * filling numbered places in nested phrases.
 */
#include "ui/foundation/KesFindingNumbers.h"
#include "ui/foundation/KesFindingText.h"

#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace
{
using kestro::diagnose::Phrase;

// Marks the text as literal so that its braces are not filled in; a Phrase left at its default
// kind is treated as a template.
Phrase literal (std::string text)
{
    Phrase p;
    p.text = std::move (text);
    p.kind = Phrase::kLiteral;
    return p;
}

TEST (KesFindingNumbers, CutsLongDecimalsToTwoAndLeavesShortOnesAlone)
{
    const struct
    {
        // Only numbers with more than two decimals are rewritten: 7.125 rounds up to 7.13, while
        // 12.5 is not padded. -0.004 rounds to zero and loses its minus sign.
        const char* in;
        const char* out;
    } cases[] = {
        { "Level 3.14159 dB", "Level 3.14 dB" },
        { "7.125", "7.13" },
        { "from -1.2345 to -0.004", "from -1.23 to 0.00" },
        { "12.5 and 2.25 and 8 stay", "12.5 and 2.25 and 8 stay" },
        { "a1.0000b2.999c", "a1.00b3.00c" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KesFindingNumbers::twoDecimals (c.in), juce::String (c.out)) << c.in;

    // A process left in a decimal-comma locale reads and writes the same numbers.
    const kestro::test::ScopedLocale german ("de_DE.UTF-8");
    ASSERT_TRUE (german.isEntered()) << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    for (const auto& c : cases)
        EXPECT_EQ (KesFindingNumbers::twoDecimals (c.in), juce::String (c.out)) << c.in << " under de_DE";
}

TEST (KesFindingText, LiteralStaysAndTemplatesFillRecursively)
{
    Phrase bracesInLiteral = literal ("{0} as written");
    EXPECT_EQ (KesFindingText::piece (bracesInLiteral), "{0} as written");

    Phrase inner;
    inner.text = "bar {0}";
    inner.args = { literal ("17") };
    Phrase outer;
    outer.text = "From {0} to {1}, {x}";
    // {0} receives the inner phrase after its own {0} became 17. {1} has no argument and {x} is
    // not a number, so both stay as written.
    outer.args = { inner };
    EXPECT_EQ (KesFindingText::piece (outer), "From bar 17 to {1}, {x}");
}
} // namespace
