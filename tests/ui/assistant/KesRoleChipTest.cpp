/*
 * Checks the role chip and the picker it opens. The picker is tested alone first, then through a
 * chip: a click opens it in a call-out box on the desktop, the onClick of a chip inside hands over
 * the role, and the box closes. Opening and closing both happen asynchronously, so those tests
 * pump messages before they look for the box.
 */
#include "ui/assistant/KesRoleChip.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using Role = KesRoleChip::Role;

// Returns the call-out box at the highest desktop index, or null when none is open, which the
// tests also take as the sign that the picker has closed.
juce::CallOutBox* openBox()
{
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
            return box;
    return nullptr;
}

// Collects chips depth first in child order, so tests can pick by index: in the picker 3 is Bass
// and 5 is Vocal. The children of a chip are not searched.
std::vector<KesRoleChip*> chipsIn (juce::Component& c)
{
    std::vector<KesRoleChip*> chips;
    for (auto* child : c.getChildren())
        if (auto* chip = dynamic_cast<KesRoleChip*> (child))
            chips.push_back (chip);
        else
            for (auto* inner : chipsIn (*child))
                chips.push_back (inner);
    return chips;
}

TEST (KesRoleChip, LabelsAndWidths)
{
    EXPECT_EQ (KesRoleChip::labelFor (Role::Harmony), "Harmony");
    EXPECT_EQ (KesRoleChip::labelFor (static_cast<Role> (9)), "");
    KesRoleChip chip (Role::FX, false);
    EXPECT_EQ (chip.getButtonText(), "FX");
    EXPECT_LT (chip.getPreferredWidth(), KesRoleChip::widestPreferredWidth());
    EXPECT_GE (chip.getPreferredWidth(), 16);
}

TEST (KesRoleChip, PickerLaysOutFourColumnsAndReportsThePick)
{
    std::vector<Role> picked;
    auto picker = KesRoleChip::makePicker ([&picked] (Role r)
                                           { picked.push_back (r); });
    const int w = KesRoleChip::widestPreferredWidth();
    // Four chips and five 5 px gaps across; 5 + 18 + 5 + 18 + 5 = 51 down, as seven chips need two
    // rows.
    EXPECT_EQ (picker->getWidth(), 4 * w + 25);
    EXPECT_EQ (picker->getHeight(), 51);
    const auto chips = chipsIn (*picker);
    ASSERT_EQ (chips.size(), 7u);
    EXPECT_EQ (chips[4]->getBounds(), juce::Rectangle<int> (5, 28, w, 18)); // Harmony starts the second row
    EXPECT_EQ (chips[3]->getRole(), Role::Bass);
    chips[5]->onClick();
    EXPECT_EQ (picked, (std::vector<Role>{ Role::Vocal }));
}

TEST (KesRoleChip, AnEditableChipOpensThePickerAndTakesTheChosenRole)
{
    KesRoleChip chip (Role::Kick, true);
    chip.setSize (60, 18);
    std::vector<Role> reported;
    chip.onRoleChosen = [&reported] (Role r)
    { reported.push_back (r); };
    chip.setRole (Role::Bass); // a setter never reports
    EXPECT_TRUE (reported.empty());

    kestro::test::TestWindow window (chip);
    window.click (chip, { 10, 9 });
    ASSERT_TRUE (kestro::test::pumpUntil ([]
                                          { return openBox() != nullptr; },
                                          2000));
    auto chips = chipsIn (*openBox());
    ASSERT_EQ (chips.size(), 7u);
    chips[3]->onClick(); // the role already shown still reports
    EXPECT_EQ (reported, (std::vector<Role>{ Role::Bass }));
    EXPECT_TRUE (kestro::test::pumpUntil ([]
                                          { return openBox() == nullptr; },
                                          2000));

    chip.editable = false;
    window.click (chip, { 10, 9 });
    kestro::test::pumpMessages (100);
    EXPECT_EQ (openBox(), nullptr);
}

TEST (KesRoleChip, PickingAfterTheChipIsGoneOnlyClosesThePicker)
{
    auto chip = std::make_unique<KesRoleChip> (Role::Kick, true);
    chip->setSize (60, 18);
    int reported = 0;
    chip->onRoleChosen = [&reported] (Role)
    { ++reported; };
    {
        // The window has to go before the chip it shows is destroyed below; the call-out box stays
        // open without it.
        kestro::test::TestWindow window (*chip);
        window.click (*chip, { 10, 9 });
    }
    ASSERT_TRUE (kestro::test::pumpUntil ([]
                                          { return openBox() != nullptr; },
                                          2000));
    chip.reset();
    // The pick arrives when the chip that opened the picker is already destroyed, so nothing may
    // be reported through it.
    chipsIn (*openBox())[2]->onClick();
    EXPECT_EQ (reported, 0);
    EXPECT_TRUE (kestro::test::pumpUntil ([]
                                          { return openBox() == nullptr; },
                                          2000));
}
} // namespace
