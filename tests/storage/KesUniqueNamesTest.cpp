/*
 * Runs a table of name lists and length limits through one call and compares whole lists, so the
 * order and number of results count too.
 */
#include "storage/KesUniqueNames.h"

#include <gtest/gtest.h>

TEST (KesUniqueNames, CutsToTheLimitAndNumbersRepeatsIgnoringCase)
{
    struct Case
    {
        juce::StringArray bases;
        int maxLength;
        juce::StringArray expected;
    };
    // With limit 4 both long names cut to "abcd"; the repeat gives up two more characters so that
    // " 2" still fits, hence "ab 2".
    const Case cases[] = {
        { { "Vox _1_", "Vox _1_", "VOX _1_" }, 95, { "Vox _1_", "Vox _1_ 2", "VOX _1_ 3" } },
        // A real name that looks like a numbered one is taken in its turn.
        { { "Vox", "Vox 2", "Vox" }, 95, { "Vox", "Vox 2", "Vox 3" } },
        { { "Vox", "Vox", "Vox 2" }, 95, { "Vox", "Vox 2", "Vox 2 2" } },
        { { "abcdef", "abcdeX" }, 4, { "abcd", "ab 2" } },
        { { "", "" }, 10, { "", " 2" } },
        { {}, 10, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bases.joinIntoString ("|"));
        EXPECT_EQ (KesUniqueNames::make (c.bases, c.maxLength), c.expected);
    }
}
