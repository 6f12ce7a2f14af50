// Proves the audio callback clean: this binary replaces the allocation functions with ones that
// count calls made inside the device callback (tests/support/AudioThreadAllocations.cpp), and reads
// the player's lock counters, while the test thread swaps, seeks and changes the level and click as
// the window would.
#include "pipeline/KesPlayer.h"

#include "tests/pipeline/PlayerMixes.h"
#include "tests/pipeline/PlayerRig.h"
#include "tests/support/AudioThreadAllocations.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace
{
using kestro::test::builtOf;
using kestro::test::markAudioThread;
using kestro::test::mixOf;
using kestro::test::PlayerRig;

// A running total, as is frees; the tests take a reading first and compare differences, so earlier
// activity in the same process does not matter.
std::uint64_t allocations()
{
    return kestro::test::audioThreadAllocations();
}

std::uint64_t frees()
{
    return kestro::test::audioThreadFrees();
}

// Keeps the allocations of the counter's own check from being optimised away.
void* volatile kept = nullptr;

class KesPlayerRealtime : public ::testing::Test
{
protected:
    KesPlayerRealtime() { juce::MessageManager::getInstance(); }
    ~KesPlayerRealtime() override { juce::MessageManager::deleteInstance(); }
};
} // namespace

TEST_F (KesPlayerRealtime, CountersSeeAllocationsOnlyOnTheMarkedThread)
{
    // With nothing counted, the expected differences of 3 and 4 could not be met.
    if (! kestro::test::countsAllocations())
        GTEST_SKIP() << "allocations are not counted under ThreadSanitizer";
    const auto allocated = allocations();
    const auto freed = frees();
    // The pointer goes through a volatile variable so that the compiler cannot drop the pair as
    // unused. This thread is not marked yet, so neither counter may move.
    kept = ::operator new (64);
    ::operator delete (kept);
    kept = std::malloc (64);
    std::free (kept);
    EXPECT_EQ (allocations(), allocated);
    EXPECT_EQ (frees(), freed);

    markAudioThread (true);
    kept = ::operator new (64);
    ::operator delete (kept);
    kept = std::malloc (64);
    std::free (kept);
    {
        // The inner scope frees the vector's buffer while the thread is still marked; otherwise
        // the frees would fall one short of the allocations.
        const std::vector<float> grown (1000, 1.0f);
        kept = const_cast<float*> (grown.data());
    }
    markAudioThread (false);
    // One each for operator new, malloc and the vector's buffer. A count of 3 also shows that a
    // single operator new is not counted twice.
    EXPECT_EQ (allocations() - allocated, 3u);
    EXPECT_EQ (frees() - freed, 3u);

    // The player's callback marks its own thread, so a window driving a device is counted without a mark.
    {
        const KesSpinLock::RealtimeScope callback;
        kept = ::operator new (64);
        ::operator delete (kept);
    }
    kept = ::operator new (64);
    ::operator delete (kept);
    // One more than before: the pair inside the scope counts, and the pair after it does not, so
    // the scope removes its mark when it ends.
    EXPECT_EQ (allocations() - allocated, 4u);
    EXPECT_EQ (frees() - freed, 4u);
}

TEST_F (KesPlayerRealtime, TenThousandCallbacksUnderMessageThreadChangesNeitherAllocateNorWait)
{
    constexpr std::uint64_t kCallbacks = 10000;
    // Built before playback starts and kept by the test, so swapMix can be exercised with shared
    // mixes that have a second owner.
    std::vector<std::shared_ptr<const KesMix>> pool;
    for (const double hz : { 220.0, 330.0, 440.0, 550.0 })
        pool.push_back (mixOf (kestro::test::tone (hz, 1.0)));

    KesPlayer player;
    player.install (builtOf (kestro::test::tone (110.0, 1.0)), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    // Both baselines are taken before the rig opens the device, so the first callbacks are part of
    // the difference as well.
    const auto allocated = allocations();
    const auto freed = frees();
    PlayerRig rig (player, 0.5, &markAudioThread);
    // 32 samples at 48000 Hz is one callback every 0.67 ms, so 10000 callbacks take about 6.7 s.
    // Small blocks give many chances for a callback to meet a change in progress.
    ASSERT_EQ (rig.open (48000.0, 32), "");
    std::uint64_t swaps = 0;
    std::uint64_t changes = 0;
    for (std::uint64_t step = 0; rig.callbacks() < kCallbacks; ++step)
    {
        // Steps 1 and 2 give 0.919 and 0.838. The values jump around the range from 0 to below 1,
        // yet a failing run can be repeated with the same sequence of settings.
        const auto pick = static_cast<double> ((step * 7919) % 1000) / 1000.0; // spread, repeatable
        switch (step % 8)
        {
            case 0:
                player.install (builtOf (kestro::test::tone (200.0 + 400.0 * pick, 1.0)), KesPlayer::SwapMode::keepCursor);
                ++swaps;
                break;
            case 1:
                player.install (builtOf (kestro::test::tone (300.0, 1.0, 0.8f)), KesPlayer::SwapMode::restart);
                ++swaps;
                break;
            case 2:
            {
                // swapMix hands back the mix that the player no longer keeps. Resetting it here
                // puts any resulting free on the test thread and not in the callback.
                auto dropped = player.swapMix (pool[step % pool.size()]);
                dropped.reset();
                ++swaps;
                break;
            }
            case 3:
                player.seekSeconds (0.9 * pick);
                break;
            case 4:
                player.setGainDecibels (-24.0 * pick);
                break;
            case 5:
                player.setClick (pick > 0.3, 80.0 + 80.0 * pick, 0.5 * pick);
                break;
            case 6:
                player.releaseRetired();
                (void) player.trackPeaksAt (pick);
                (void) player.lengthSeconds();
                (void) player.crossfadeMilliseconds();
                (void) player.clickInUse();
                break;
            default:
                // The mixes last one second and the player stops at their end, so it has to be
                // started again from time to time or most callbacks would be silent.
                if (! player.isPlaying())
                    player.setPlaying (true);
                break;
        }
        ++changes;
        // Shorter than the 0.67 ms callback period, so changes can land at varying points between
        // and during callbacks.
        std::this_thread::sleep_for (std::chrono::microseconds (100));
        // The loop ends by the callback count, so a device that stalls would otherwise keep it
        // running for ever.
        ASSERT_LT (step, 10'000'000u) << "the device stopped calling back";
    }
    rig.close();

    const auto mixCounts = player.mixLockCounts();
    const auto clickCounts = player.clickLockCounts();
    std::cout << rig.callbacks() << " callbacks, " << swaps << " swaps, " << changes << " changes; mix lock tried "
              << mixCounts.tries << " times, busy " << mixCounts.busy << "; click lock tried " << clickCounts.tries << " times, busy "
              << clickCounts.busy << "\n";

    if (! kestro::test::countsAllocations())
        std::cout << "allocations are not counted under ThreadSanitizer\n";
    EXPECT_EQ (allocations() - allocated, 0u) << "heap allocations inside the audio callback";
    EXPECT_EQ (frees() - freed, 0u) << "heap frees inside the audio callback";
    // A busy try is allowed, since the callback then gives up the lock; a wait would mean that the
    // audio thread was held up by the message thread.
    EXPECT_EQ (mixCounts.waits, 0u);
    EXPECT_EQ (clickCounts.waits, 0u);
    EXPECT_GE (mixCounts.tries, kCallbacks) << "one try of the mix lock per callback";
    // Fewer tries than callbacks are expected here, because a stopped player does not take over
    // click settings.
    EXPECT_GT (clickCounts.tries, kCallbacks / 2) << "the player was playing for most callbacks";
    // Three of the eight steps are swaps, so this needs about 2700 steps and shows that the counts
    // above were taken under real load.
    EXPECT_GT (swaps, 1000u);
}
