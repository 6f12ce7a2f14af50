/*
 * Checks formMismatches by comparing its returned lines word for word, so a change of wording in a
 * message breaks this test. Three lists of found sections are held against one four-part form.
 */
#include "tests/support/FormCheck.h"

#include <gtest/gtest.h>

namespace kestro::test
{
namespace
{
TEST (FormCheck, NamesEveryMissingStartAndEveryWrongName)
{
    const std::vector<SongSection> form{ { "intro", 1, 8 }, { "buildup", 9, 12 }, { "drop", 13, 28 }, { "outro", 29, 32 } };
    using Found = std::vector<sections::Section>;
    struct Case
    {
        const char* what;
        Found found;
        std::vector<std::string> expected;
    };
    // The first case splits the 16-bar drop into bars 13-20 and 21-28 and names the buildup
    // Breakdown, yet expects no line. Each other case holds one fault, so it expects one line.
    const Case cases[] = {
        { "as made", { { "Intro", 1, 8 }, { "Breakdown", 9, 12 }, { "Drop", 13, 20 }, { "Drop", 21, 28 }, { "Outro", 29, 32 } }, {} },
        { "a start missed", { { "Intro", 1, 12 }, { "Drop", 13, 28 }, { "Outro", 29, 32 } }, { "no section starts the buildup from bar 9" } },
        { "a wrong name", { { "Intro", 1, 8 }, { "Buildup", 9, 12 }, { "Drop", 13, 20 }, { "Cooldown", 21, 28 }, { "Outro", 29, 32 } }, { "bars 21-28 of the drop from bar 13 are named Cooldown" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (formMismatches (c.found, form), c.expected);
    }
}
} // namespace
} // namespace kestro::test
