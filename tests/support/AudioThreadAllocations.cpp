// Replaces the allocation functions (operator new and delete, and malloc and its kin under them)
// of the test binary that lists this file with ones that count the calls made on an audio thread:
// one the test marks (markAudioThread) or one inside the player's callback. Listed as a source of
// each binary that needs it, never put in a library, so that the replacement is always linked.
#include "tests/support/AudioThreadAllocations.h"

#include "pipeline/KesSpinLock.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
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

// A thread marked by the test, or one inside the player's callback.
bool counted()
{
    return onAudioThread || KesSpinLock::onRealtimeThread();
}
} // namespace

namespace kestro::test
{
bool countsAllocations()
{
    return KES_COUNTS_ALLOCATIONS != 0;
}

void markAudioThread (bool on)
{
    onAudioThread = on;
}

std::uint64_t audioThreadAllocations()
{
    return audioAllocations.load();
}

std::uint64_t audioThreadFrees()
{
    return audioFrees.load();
}
} // namespace kestro::test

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
    if (counted())
        audioAllocations.fetch_add (1, std::memory_order_relaxed);
}

void countFree (void* p)
{
    if (p != nullptr && counted())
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
