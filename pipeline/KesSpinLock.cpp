/*
 * Swaps true into one atomic flag to take the lock and stores false to free it, counting calls
 * made while a per-thread depth shows the caller inside a RealtimeScope.
 */
#include "pipeline/KesSpinLock.h"

#include <thread>

namespace
{
thread_local int realtimeDepth = 0;
} // namespace

KesSpinLock::RealtimeScope::RealtimeScope() noexcept
{
    ++realtimeDepth;
}

KesSpinLock::RealtimeScope::~RealtimeScope()
{
    --realtimeDepth;
}

bool KesSpinLock::onRealtimeThread() noexcept
{
    return realtimeDepth > 0;
}

bool KesSpinLock::tryEnter() noexcept
{
    // Acquire pairs with the release store in exit, so the new holder sees what the last one
    // wrote.
    const bool taken = ! held.exchange (true, std::memory_order_acquire);
    if (onRealtimeThread())
    {
        tries.fetch_add (1, std::memory_order_relaxed);
        if (! taken)
            busy.fetch_add (1, std::memory_order_relaxed);
    }
    return taken;
}

void KesSpinLock::enter() noexcept
{
    if (onRealtimeThread())
        waits.fetch_add (1, std::memory_order_relaxed);
    while (held.exchange (true, std::memory_order_acquire))
    {
        // Plain loads while the lock is held spare the cache line the writes of repeated
        // exchanges.
        while (held.load (std::memory_order_relaxed))
            std::this_thread::yield();
    }
}

void KesSpinLock::exit() noexcept
{
    held.store (false, std::memory_order_release);
}

KesSpinLock::RealtimeCounts KesSpinLock::realtimeCounts() const noexcept
{
    return { tries.load(), busy.load(), waits.load() };
}
