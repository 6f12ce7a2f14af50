/*
 * Checks that a tooltip window exists only while tooltips are enabled and an owner is attached,
 * whichever comes first, and that repeated enabling leaves a single window.
 */
#include "storage/KesTooltips.h"

#include <gtest/gtest.h>

namespace
{
class TooltipsTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so JUCE starts before the components below and shuts
    // down after them, and tooltips goes before the owner whose child list holds its window.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component owner;
    KesTooltips tooltips;

    int windowsOverOwner() const
    {
        int count = 0;
        for (auto* child : owner.getChildren())
            count += dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0;
        return count;
    }
};

TEST_F (TooltipsTest, AttachingWhileEnabledPutsOneWindowOverTheOwner)
{
    EXPECT_TRUE (tooltips.isEnabled());
    EXPECT_EQ (tooltips.getWindow(), nullptr);
    tooltips.attach (owner);
    ASSERT_NE (tooltips.getWindow(), nullptr);
    EXPECT_EQ (tooltips.getWindow()->getParentComponent(), &owner);
    EXPECT_EQ (windowsOverOwner(), 1);
}

TEST_F (TooltipsTest, EnablingTwiceKeepsOneWindowAndDisablingRemovesIt)
{
    tooltips.attach (owner);
    auto* first = tooltips.getWindow();
    tooltips.setEnabled (true);
    EXPECT_EQ (tooltips.getWindow(), first);
    EXPECT_EQ (windowsOverOwner(), 1);

    tooltips.setEnabled (false);
    EXPECT_FALSE (tooltips.isEnabled());
    EXPECT_EQ (tooltips.getWindow(), nullptr);
    EXPECT_EQ (windowsOverOwner(), 0);

    tooltips.setEnabled (true);
    tooltips.setEnabled (true);
    EXPECT_EQ (windowsOverOwner(), 1);
}

TEST_F (TooltipsTest, WithoutAnOwnerNoWindowIsMadeUntilAttached)
{
    tooltips.setEnabled (false);
    tooltips.setEnabled (true);
    EXPECT_EQ (tooltips.getWindow(), nullptr);

    // Attaching while disabled must still make the owner known, because the enable that follows
    // names no component.
    tooltips.setEnabled (false);
    tooltips.attach (owner);
    EXPECT_EQ (windowsOverOwner(), 0);
    tooltips.setEnabled (true);
    EXPECT_EQ (windowsOverOwner(), 1);
}
} // namespace
