// A spin lock shared by a real-time thread and the message thread. The real-time thread only
// tries it (tryEnter); other threads spin (enter) over critical sections of a few pointer moves.
// A thread marks itself real-time with RealtimeScope; every blocking enter made on such a thread
// is counted, so a test can prove the audio callback never waits on a lock.
#pragma once

#include <atomic>
#include <cstdint>

class KesSpinLock
{
public:
    /** Marks the calling thread as real-time while alive (nestable). */
    struct RealtimeScope
    {
        RealtimeScope() noexcept;
        ~RealtimeScope();
        RealtimeScope (const RealtimeScope&) = delete;
        RealtimeScope& operator= (const RealtimeScope&) = delete;
    };

    /** Counts of this lock's use on real-time threads, for tests. */
    struct RealtimeCounts
    {
        std::uint64_t tries = 0; // tryEnter calls
        std::uint64_t busy = 0; // of which found the lock held
        std::uint64_t waits = 0; // blocking enter calls (never expected)
    };

    KesSpinLock() = default;
    KesSpinLock (const KesSpinLock&) = delete;
    KesSpinLock& operator= (const KesSpinLock&) = delete;

    /** Takes the lock without waiting; false when it is held. */
    [[nodiscard]] bool tryEnter() noexcept;

    /** Spins (yielding) until the lock is taken. */
    void enter() noexcept;

    void exit() noexcept;

    [[nodiscard]] RealtimeCounts realtimeCounts() const noexcept;

    /** True while the calling thread is inside a RealtimeScope. */
    [[nodiscard]] static bool onRealtimeThread() noexcept;

    /** Holds the lock (blocking) for a scope. */
    class ScopedLock
    {
    public:
        explicit ScopedLock (KesSpinLock& l) noexcept
            : lock (l)
        {
            lock.enter();
        }
        ~ScopedLock() { lock.exit(); }
        ScopedLock (const ScopedLock&) = delete;
        ScopedLock& operator= (const ScopedLock&) = delete;

    private:
        KesSpinLock& lock;
    };

private:
    std::atomic<bool> held{ false };
    std::atomic<std::uint64_t> tries{ 0 };
    std::atomic<std::uint64_t> busy{ 0 };
    std::atomic<std::uint64_t> waits{ 0 };
};
