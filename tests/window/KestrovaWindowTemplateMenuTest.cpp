// The template menu of a window without a library (a report run without a track cache): it starts
// with the built-in groups, and the cards' template ids still resolve.
#include "window/KestrovaWindow.h"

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
    ASSERT_FALSE (window.hasDatabase());
    const auto& entries = window.templateMenuEntries();
    ASSERT_FALSE (entries.empty());
    EXPECT_TRUE (entries.front().builtIn);
    EXPECT_EQ (entries.front().id, "techno");
    EXPECT_EQ (window.menuIndexForId ("user:3"), 0) << "an own id falls to the techno entry";
    EXPECT_EQ (window.resolveTemplate ("user:3").name, kestro::proposal::templateWithId ("techno").name);
    window.fillTemplateCache();
    EXPECT_EQ (window.resolveTemplate ("trance").name, kestro::proposal::templateWithId ("trance").name);
    window.clearTemplateCache();
}
