// The template menu of a window without a library (a report run without a track cache): it starts
// with the built-in groups, the cards' template ids still resolve, and the ruler marks the starts
// that hand-drawn lengths moved away from the template's own plan.
#include "window/KestrovaWindow.h"

#include "pipeline/KesProposal.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST (KestrovaWindowTemplateMenu, WithoutALibraryTheMenuStartsWithTheBuiltInGroups)
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    KesStartValues start;
    start.reportPath = folder.file ("r.json").getFullPathName();
    KestrovaWindow window (start, KesPaths{ folder.file ("data") });
    // Without a library there are no own templates, so the checks below cover only what the
    // program brings itself.
    ASSERT_FALSE (window.hasDatabase());
    const auto& entries = window.templateMenuEntries();
    ASSERT_FALSE (entries.empty());
    EXPECT_TRUE (entries.front().builtIn);
    EXPECT_EQ (entries.front().id, "techno");
    EXPECT_EQ (window.menuIndexForId ("user:3"), 0) << "an own id falls to the techno entry";
    EXPECT_EQ (window.resolveTemplate ("user:3").name, kestro::proposal::templateWithId ("techno").name);
    // Filling the cache must also work with no library behind it, and a built-in id must give the
    // same template as before.
    window.fillTemplateCache();
    EXPECT_EQ (window.resolveTemplate ("trance").name, kestro::proposal::templateWithId ("trance").name);
    window.clearTemplateCache();
}

TEST (KestrovaWindowTemplateMenu, MovedStartsAreTheFirstBarsThatLeftTheTemplatesPlan)
{
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    KesStartValues start;
    start.reportPath = folder.file ("r.json").getFullPathName();
    KestrovaWindow window (start, KesPaths{ folder.file ("data") });
    ASSERT_EQ (window.templateIdForMenu (window.menuIndexForId ({})), "techno");

    constexpr int kTarget = 128;
    const auto plan = KesProposal::appTemplatePlan (window.resolveTemplate ("techno"), kTarget);
    // The boundary between the second and third sections is moved below, so a plan with fewer than
    // three sections would be indexed out of range.
    ASSERT_GE (plan.size(), 3u);
    kestro::proposal::Result result;
    result.built = true;
    result.note.targetBars = kTarget;
    result.planSections = plan;
    // Both sides of one boundary move together, so the sections still join. If section 1 ran from
    // bar 17 to 32, it now ends at 36 and section 2 starts at 37 instead of 33. No other start
    // changes, so one bar is expected.
    result.planSections[1].to += 4;
    result.planSections[2].from += 4;
    using Use = kestro::proposal::HandPlanUse;
    struct Case
    {
        const char* what;
        Use use;
        bool dropLast;
        std::vector<int> expected;
    };
    // The moved plan is the same in each case. Marks appear only where the hand lengths were used,
    // exactly or stretched, and where the section count still equals that of the template's plan.
    const std::vector<Case> cases{
        { "exact lengths", Use::exact, false, { plan[2].from + 4 } },
        { "stretched lengths", Use::stretched, false, { plan[2].from + 4 } },
        { "no hand lengths", Use::none, false, {} },
        { "refused lengths", Use::wrongCount, false, {} },
        { "another section count", Use::exact, true, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto one = result;
        one.handPlanUse = c.use;
        // One section fewer means the starts can no longer be paired with the template's plan, so
        // the expected list is empty even though the use is exact.
        if (c.dropLast)
            one.planSections.pop_back();
        EXPECT_EQ (window.movedSectionStartsFor (one), c.expected);
    }
}
