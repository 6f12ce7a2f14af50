/*
 * Checks how track names are ordered and how a list of names is turned into lane indices. Sorting
 * yields names, and lanes matches such a list to the tracks that exist, so a stale or partial
 * order still places each track once.
 */
#include "ui/arrange/KesTrackSort.h"

#include <gtest/gtest.h>

namespace
{
using Role = KestrovaLookAndFeel::Role;

TEST (KesTrackSort, OrdersNamesNaturallyByRoleOrAsDragged)
{
    const juce::StringArray names{ "synth 10", "Bass", "kick", "synth 2", "bass" };
    const std::vector<Role> roles{ Role::Harmony, Role::Bass, Role::Kick, Role::Harmony };
    const juce::StringArray custom{ "kick", "nobody" };

    // Digits compare as numbers, so 2 comes before 10. Case is ignored, which makes Bass and bass
    // equal and keeps their list order.
    EXPECT_EQ (KesTrackSort::namesFor (KesTrackSort::byName, names, roles, custom), (juce::StringArray{ "Bass", "bass", "kick", "synth 2", "synth 10" }));
    // the fifth track has no role entry and goes last; equal roles keep their list order
    EXPECT_EQ (KesTrackSort::namesFor (KesTrackSort::byRole, names, roles, custom), (juce::StringArray{ "kick", "Bass", "synth 10", "synth 2", "bass" }));
    // The custom order is returned as it stands, even with a name that no track has.
    EXPECT_EQ (KesTrackSort::namesFor (KesTrackSort::custom, names, roles, custom), custom);
}

TEST (KesTrackOrder, LanesMatchNamesOnceEachThenAppendTheRest)
{
    struct Case
    {
        const char* name;
        juce::StringArray order, names;
        std::vector<int> expected;
    };
    // Each entry takes the first unused lane of that name: the two x entries get lanes 0 and 1,
    // with y's lane 2 between them.
    const Case cases[]{
        { "plain permutation", { "c", "a", "b" }, { "a", "b", "c" }, { 2, 0, 1 } },
        { "duplicates keep their order", { "x", "y", "x" }, { "x", "x", "y" }, { 0, 2, 1 } },
        { "unknown names skipped, missing appended", { "q", "b" }, { "a", "b", "c" }, { 1, 0, 2 } },
        { "empty order is identity", {}, { "a", "b" }, { 0, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesTrackOrder::lanes (c.order, c.names), c.expected);
    }
}
} // namespace
