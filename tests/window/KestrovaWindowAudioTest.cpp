// The audio callback of a real window stays clean while versions are switched during playback: this
// binary counts the heap allocations and frees made inside the player's callback
// (tests/support/AudioThreadAllocations.cpp) and reads the player's lock counters, on the null device.
#include "tests/support/AudioThreadAllocations.h"
#include "tests/window/PlayingWindow.h"

#include <iostream>

namespace
{
using kestro::test::PlayingWindow;
using kestro::test::pumpUntil;
constexpr int kSwitches = 12;
constexpr int kPlayAfterSwitchMs = 120; // past the crossfade, so that the retired mix is released too
} // namespace

TEST_F (PlayingWindow, VersionSwitchesWhilePlayingNeitherAllocateNorWaitInTheCallback)
{
    ASSERT_GE (window->shelf().size(), 2u);
    auto& arrange = window->getMainView()->arrangeView();
    const auto& player = window->getPlayer();
    arrange.onVersionChosen (1);
    settle();
    arrange.onPlayToggled (true);
    ASSERT_TRUE (pumpUntil ([&player]
                            { return player.positionSeconds() > 0.2; },
                            10000))
        << "the null device calls back";

    const auto allocated = kestro::test::audioThreadAllocations();
    const auto freed = kestro::test::audioThreadFrees();
    const auto mixBefore = player.mixLockCounts();
    const auto clickBefore = player.clickLockCounts();
    for (int i = 0; i < kSwitches; ++i)
    {
        arrange.onVersionChosen (i % 2 == 0 ? 2 : 1);
        settle();
        EXPECT_EQ (window->mixRequestState().lastSwapMode, "keepCursor");
        (void) pumpUntil ([]
                          { return false; },
                          kPlayAfterSwitchMs);
    }
    EXPECT_TRUE (player.isPlaying());
    const auto mixCounts = player.mixLockCounts();
    const auto clickCounts = player.clickLockCounts();
    std::cout << kSwitches << " switches; mix lock tried " << mixCounts.tries - mixBefore.tries << " times, busy "
              << mixCounts.busy - mixBefore.busy << "\n";

    if (! kestro::test::countsAllocations())
        std::cout << "allocations are not counted under ThreadSanitizer\n";
    EXPECT_EQ (kestro::test::audioThreadAllocations() - allocated, 0u) << "heap allocations inside the audio callback";
    EXPECT_EQ (kestro::test::audioThreadFrees() - freed, 0u) << "heap frees inside the audio callback";
    EXPECT_EQ (mixCounts.waits - mixBefore.waits, 0u);
    EXPECT_EQ (clickCounts.waits - clickBefore.waits, 0u);
    EXPECT_GT (mixCounts.tries - mixBefore.tries, static_cast<std::uint64_t> (kSwitches)) << "the callback ran through the switches";
}
