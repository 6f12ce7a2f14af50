// Proves the audio callback clean: this binary replaces the allocation functions (operator new and
// delete, and malloc and its kin under them) with ones that count calls made on a thread marked as
// being inside the device callback, and reads the player's lock counters, while the test thread
// swaps, seeks and changes the level and click as the window would.
#include "pipeline/KesPlayer.h"

#include "tests/pipeline/PlayerMixes.h"
#include "tests/pipeline/PlayerRig.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <new>

// ThreadSanitizer brings its own allocator, so under it the allocation functions stay as they are
// and only the threads are checked.
#if defined(__SANITIZE_THREAD__)
#define KES_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KES_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef KES_COUNTS_ALLOCATIONS
#define KES_COUNTS_ALLOCATIONS 1
#endif

namespace
{
thread_local bool onAudioThread = false;
std::atomic<std::uint64_t> audioAllocations{ 0 };
std::atomic<std::uint64_t> audioFrees{ 0 };

void markAudioThread (bool on)
{
    onAudioThread = on;
}

std::uint64_t allocations()
{
    return audioAllocations.load();
}

std::uint64_t frees()
{
    return audioFrees.load();
}
} // namespace

#if KES_COUNTS_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
void countAllocation()
{
    if (onAudioThread)
        audioAllocations.fetch_add (1, std::memory_order_relaxed);
}

void countFree (void* p)
{
    if (onAudioThread && p != nullptr)
        audioFrees.fetch_add (1, std::memory_order_relaxed);
}

void* allocate (std::size_t size)
{
    countAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

void release (void* p)
{
    countFree (p);
    __libc_free (p);
}
} // namespace

// The C allocation functions (the framework's buffers use them directly).
extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : ENOMEM;
    }

    void free (void* p) noexcept
    {
        countFree (p);
        __libc_free (p);
    }
}

// clang-format off
void* operator new (std::size_t size) { if (auto* p = allocate (size)) return p; throw std::bad_alloc(); }
void* operator new[] (std::size_t size) { if (auto* p = allocate (size)) return p; throw std::bad_alloc(); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { if (auto* p = allocateAligned (size, a)) return p; throw std::bad_alloc(); }
void* operator new[] (std::size_t size, std::align_val_t a) { if (auto* p = allocateAligned (size, a)) return p; throw std::bad_alloc(); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
// clang-format on
#endif

namespace
{
using kestro::test::builtOf;
using kestro::test::mixOf;
using kestro::test::PlayerRig;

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
    if (! KES_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under ThreadSanitizer";
    const auto allocated = allocations();
    const auto freed = frees();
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
        const std::vector<float> grown (1000, 1.0f);
        kept = const_cast<float*> (grown.data());
    }
    markAudioThread (false);
    EXPECT_EQ (allocations() - allocated, 3u);
    EXPECT_EQ (frees() - freed, 3u);
}

TEST_F (KesPlayerRealtime, TenThousandCallbacksUnderMessageThreadChangesNeitherAllocateNorWait)
{
    constexpr std::uint64_t kCallbacks = 10000;
    std::vector<std::shared_ptr<const KesMix>> pool;
    for (const double hz : { 220.0, 330.0, 440.0, 550.0 })
        pool.push_back (mixOf (kestro::test::tone (hz, 1.0)));

    KesPlayer player;
    player.install (builtOf (kestro::test::tone (110.0, 1.0)), KesPlayer::SwapMode::restart);
    player.setPlaying (true);
    const auto allocated = allocations();
    const auto freed = frees();
    PlayerRig rig (player, 0.5, &markAudioThread);
    ASSERT_EQ (rig.open (48000.0, 32), "");
    std::uint64_t swaps = 0;
    std::uint64_t changes = 0;
    for (std::uint64_t step = 0; rig.callbacks() < kCallbacks; ++step)
    {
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
                if (! player.isPlaying())
                    player.setPlaying (true);
                break;
        }
        ++changes;
        std::this_thread::sleep_for (std::chrono::microseconds (100));
        ASSERT_LT (step, 10'000'000u) << "the device stopped calling back";
    }
    rig.close();

    const auto mixCounts = player.mixLockCounts();
    const auto clickCounts = player.clickLockCounts();
    std::cout << rig.callbacks() << " callbacks, " << swaps << " swaps, " << changes << " changes; mix lock tried "
              << mixCounts.tries << " times, busy " << mixCounts.busy << "; click lock tried " << clickCounts.tries << " times, busy "
              << clickCounts.busy << "\n";

    if (! KES_COUNTS_ALLOCATIONS)
        std::cout << "allocations are not counted under ThreadSanitizer\n";
    EXPECT_EQ (allocations() - allocated, 0u) << "heap allocations inside the audio callback";
    EXPECT_EQ (frees() - freed, 0u) << "heap frees inside the audio callback";
    EXPECT_EQ (mixCounts.waits, 0u);
    EXPECT_EQ (clickCounts.waits, 0u);
    EXPECT_GE (mixCounts.tries, kCallbacks) << "one try of the mix lock per callback";
    EXPECT_GT (clickCounts.tries, kCallbacks / 2) << "the player was playing for most callbacks";
    EXPECT_GT (swaps, 1000u);
}
