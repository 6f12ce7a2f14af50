/*
 * Checks the table of tracks with its role chips, mute and solo toggles and small waves. The
 * interactive tests put the list in a test window, click its child controls and compare what the
 * callbacks recorded with the state the list then reports. A role pick passes from a chip to a
 * call-out box on the desktop and from there back to the row. The box opens and closes
 * asynchronously, so the tests pump messages before they look for it.
 */
#include "ui/assistant/KesRoleCheckList.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using Role = KesRoleCheckList::Role;

// One sure role and two unsure ones, so the expected unsure count is 2 and the first unsure name
// is Pad.
std::vector<KesRoleCheckList::Track> threeTracks()
{
    return { { "Kick", Role::Kick, { 0.2f, 0.9f, 0.4f }, true },
             { "Pad", Role::Harmony, { 0.5f, 0.5f }, false },
             { "Vox", Role::Vocal, { 0.3f }, false } };
}

// Searches the desktop's top-level components from the highest index down, since the call-out box
// is not a child of the list; null means that none is open.
juce::CallOutBox* openBox()
{
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
            return box;
    return nullptr;
}

TEST (KesRoleCheckList, CountsTheUnsureRolesAndLaysOutTheColumns)
{
    KesRoleCheckList list;
    list.setSize (600, 200);
    list.setTracks (threeTracks());
    EXPECT_EQ (list.preferredHeight(), 123);
    EXPECT_EQ (list.countUnsureRoles(), 2);
    EXPECT_EQ (list.firstUnsureName(), "Pad");
    EXPECT_EQ (list.chip (1)->getBounds(), juce::Rectangle<int> (13, 49, 100, 24));
    EXPECT_EQ (list.muteToggle (1)->getBounds(), juce::Rectangle<int> (131, 52, 20, 19));
    EXPECT_EQ (list.soloToggle (1)->getBounds(), juce::Rectangle<int> (153, 52, 20, 19));
    EXPECT_EQ (list.chip (2)->getTooltip(), "Set the instrument role of Vox");
    // 13 px are kept free on both sides: 600 - 26 = 574. The wave ends 12 px before the certainty
    // column, at 499.
    const auto c = KesRoleCheckList::columnsFor (600);
    EXPECT_EQ (c.inner, 574);
    EXPECT_EQ (c.nameX, 179);
    EXPECT_EQ (c.nameWidth, 168);
    EXPECT_EQ (c.certainty, 76);
    EXPECT_EQ (c.waveX + c.waveWidth, 13 + 574 - 76 - 12);

    // With no unsure role left, the first unsure name is an empty string.
    list.setTracks ({ { "A", Role::Bass, {}, true } });
    EXPECT_EQ (list.countUnsureRoles(), 0);
    EXPECT_EQ (list.firstUnsureName(), "");
}

TEST (KesRoleCheckList, OneSoloAtATimeAndClearingItReportsMinusOne)
{
    KesRoleCheckList list;
    list.setSize (600, 130);
    list.setTracks (threeTracks());
    std::vector<int> solos;
    std::vector<std::pair<int, bool>> mutes;
    list.onSoloClicked = [&solos] (int r)
    { solos.push_back (r); };
    list.onMuteChanged = [&mutes] (int r, bool m)
    { mutes.emplace_back (r, m); };
    kestro::test::TestWindow window (list);
    const auto clickSolo = [&] (int row)
    { window.click (*list.soloToggle (row), { 10, 9 }); };
    clickSolo (0);
    clickSolo (2);
    EXPECT_FALSE (list.soloToggle (0)->getToggleState());
    EXPECT_TRUE (list.soloToggle (2)->getToggleState());
    clickSolo (2);
    // Moving the solo from row 0 to row 2 reports just the new row; -1 comes from clicking the
    // soloed row again.
    EXPECT_EQ (solos, (std::vector<int>{ 0, 2, -1 }));
    EXPECT_EQ (list.getSoloedRow(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (list.soloToggle (i)->getToggleState());
    window.click (*list.muteToggle (1), { 10, 9 });
    window.click (*list.muteToggle (1), { 10, 9 });
    EXPECT_EQ (mutes, (std::vector<std::pair<int, bool>>{ { 1, true }, { 1, false } }));

    list.setTracks (threeTracks()); // a new list starts unsoloed
    EXPECT_EQ (list.getSoloedRow(), -1);
}

TEST (KesRoleCheckList, PickingARoleMarksTheRowConfidentAndReportsIt)
{
    KesRoleCheckList list;
    list.setSize (600, 130);
    list.setTracks (threeTracks());
    std::vector<std::pair<int, Role>> changed;
    list.onRoleChanged = [&changed] (int r, Role role)
    { changed.emplace_back (r, role); };
    kestro::test::TestWindow window (list);
    window.click (*list.chip (1), { 50, 12 });
    ASSERT_TRUE (kestro::test::pumpUntil ([]
                                          { return openBox() != nullptr; },
                                          2000));
    // The picker's chips in enum order: Harmony, the role the row already has.
    std::vector<KesRoleChip*> chips;
    // A std::function, because the lambda has to call itself to reach chips nested deeper in the
    // box.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* chip = dynamic_cast<KesRoleChip*> (child))
                chips.push_back (chip);
            collect (*child);
        }
    };
    collect (*openBox());
    ASSERT_EQ (chips.size(), 7u);
    // Picking the role the row already has still counts as a confirmation: Pad turns confident and
    // Vox is the one unsure row left.
    chips[4]->onClick();
    kestro::test::pumpUntil ([]
                             { return openBox() == nullptr; },
                             2000);
    EXPECT_EQ (changed, (std::vector<std::pair<int, Role>>{ { 1, Role::Harmony } }));
    EXPECT_TRUE (list.getTracks()[1].confident);
    EXPECT_EQ (list.countUnsureRoles(), 1);
}

TEST (KesRoleCheckList, WithoutMixControlsTheTogglesHideAndTheChipsIgnoreClicks)
{
    KesRoleCheckList list;
    list.setSize (600, 130);
    list.setTracks (threeTracks());
    auto* firstChip = list.chip (0);
    list.setMixControlsAvailable (false);
    EXPECT_FALSE (list.muteToggle (0)->isVisible());
    EXPECT_FALSE (list.soloToggle (2)->isVisible());
    {
        kestro::test::TestWindow window (list);
        window.click (*list.chip (0), { 50, 12 });
        // The box would open asynchronously, so messages run for a while before its absence means
        // anything.
        kestro::test::pumpMessages (100);
        EXPECT_EQ (openBox(), nullptr);
    }
    list.setMixControlsAvailable (true);
    EXPECT_EQ (list.chip (0), firstChip); // the rows were not rebuilt
    EXPECT_TRUE (list.chip (0)->editable);
    EXPECT_TRUE (list.soloToggle (2)->isVisible());
}

TEST (KesRoleCheckList, WavesNeedTwoValuesAndTheRoleColour)
{
    // Starts fully transparent, so alpha 0 means that nothing was painted there.
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        // The graphics context has its own scope because its end completes any pending drawing
        // into the image before pixels are read.
        juce::Graphics g (image);
        KesRoleCheckList::paintWave (g, { 0, 0, 40, 18 }, { 0.5f }, juce::Colours::red);
    }
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ (image.getPixelAt (x, 9).getAlpha(), 0);
    {
        juce::Graphics g (image);
        KesRoleCheckList::paintWave (g, { 0, 0, 40, 18 }, { 0.0f, 1.0f }, KestrovaLookAndFeel::roleColour (Role::Bass));
    }
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 39, 1), 0xff4a9eff, 2)); // full height at the right
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 0, 9), 0xff4a9eff, 2)); // at least 1 px at the left
    EXPECT_EQ (image.getPixelAt (0, 2).getAlpha(), 0);
}
} // namespace
