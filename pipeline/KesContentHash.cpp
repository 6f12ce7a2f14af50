/*
 * Computes the 64-bit hash in three steps. Full 32-byte stripes are folded into four lanes as they
 * arrive, the remainder waits in a small buffer, and value() mixes lanes, length and remainder
 * into one number. The one-shot function and the file reader both feed a Stream, so the same bytes
 * give the same hash however they are split up.
 */
#include "pipeline/KesContentHash.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::uint64_t kPrime1 = 11400714785074694791ull;
constexpr std::uint64_t kPrime2 = 14029467366897019727ull;
constexpr std::uint64_t kPrime3 = 1609587929392839161ull;
constexpr std::uint64_t kPrime4 = 9650029242287828579ull;
constexpr std::uint64_t kPrime5 = 2870177450012600261ull;
constexpr std::size_t kStripe = 32;
// Large enough that the system calls cost nothing beside the hashing, small enough for any thread's heap.
constexpr std::size_t kReadBytes = std::size_t{ 1 } << 20;

// bits must lie in 1 .. 63: with 0 the right shift would be by 64, which is undefined for a 64-bit
// value.
std::uint64_t rotateLeft (std::uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

std::uint64_t read64 (const unsigned char* p)
{
    std::uint64_t v = 0;
    std::memcpy (&v, p, sizeof (v)); // little-endian on every target the program builds for
    return v;
}

std::uint32_t read32 (const unsigned char* p)
{
    std::uint32_t v = 0;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

std::uint64_t round (std::uint64_t lane, std::uint64_t input)
{
    lane += input * kPrime2;
    lane = rotateLeft (lane, 31);
    return lane * kPrime1;
}

std::uint64_t merge (std::uint64_t hash, std::uint64_t lane)
{
    hash ^= round (0, lane);
    return hash * kPrime1 + kPrime4;
}

void stripe (std::uint64_t (&lanes)[4], const unsigned char* p)
{
    for (int i = 0; i < 4; ++i)
        lanes[i] = round (lanes[i], read64 (p + 8 * i));
}
} // namespace

namespace KesContentHash
{
void Stream::add (const void* data, std::size_t size)
{
    auto* p = static_cast<const unsigned char*> (data);
    total += size;
    // A stripe begun by an earlier call has to be completed first, or the result would depend on
    // how the input was split. With 20 bytes waiting and 50 arriving, 12 complete the stripe, the
    // next 32 are hashed directly and 6 are left waiting.
    if (pendingBytes > 0)
    {
        const auto take = std::min (size, kStripe - pendingBytes);
        std::memcpy (pending + pendingBytes, p, take);
        pendingBytes += take;
        p += take;
        size -= take;
        if (pendingBytes < kStripe)
            return;
        stripe (lanes, pending);
        pendingBytes = 0;
    }
    for (; size >= kStripe; p += kStripe, size -= kStripe)
        stripe (lanes, p);
    // Fewer than 32 bytes remain here, so they fit, and pending never holds a full stripe between
    // calls.
    std::memcpy (pending, p, size);
    pendingBytes = size;
}

std::uint64_t Stream::value() const
{
    std::uint64_t hash = 0;
    if (total >= kStripe)
    {
        hash = rotateLeft (lanes[0], 1) + rotateLeft (lanes[1], 7) + rotateLeft (lanes[2], 12) + rotateLeft (lanes[3], 18);
        for (const auto lane : lanes)
            hash = merge (hash, lane);
    }
    else
    {
        hash = kPrime5; // the seed is 0
    }
    hash += total;

    // The tail is taken in the largest units that fit: 15 bytes are mixed as one group of 8, one
    // of 4 and three single bytes.
    const unsigned char* p = pending;
    std::size_t left = pendingBytes;
    for (; left >= 8; p += 8, left -= 8)
        hash = rotateLeft (hash ^ round (0, read64 (p)), 27) * kPrime1 + kPrime4;
    if (left >= 4)
    {
        hash = rotateLeft (hash ^ (static_cast<std::uint64_t> (read32 (p)) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left)
        hash = rotateLeft (hash ^ (*p * kPrime5), 11) * kPrime1;

    // Multiplication carries differences only towards higher bits, so the shifts bring the high
    // bits back down between the multiplications.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

std::uint64_t of (const void* data, std::size_t size)
{
    Stream stream;
    stream.add (data, size);
    return stream.value();
}

std::optional<std::uint64_t> ofFile (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    (void) ::posix_fadvise (fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<unsigned char> buffer (kReadBytes);
    Stream stream;
    bool ok = true;
    for (;;)
    {
        const auto got = ::read (fd, buffer.data(), buffer.size());
        if (got == 0)
            break;
        // A signal can interrupt the read without any data being lost, so that case is tried
        // again. Any other error gives up the hash, because a partial one would stand for
        // different content.
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        stream.add (buffer.data(), static_cast<std::size_t> (got));
    }
    ::close (fd);
    if (! ok)
        return std::nullopt;
    return stream.value();
}
} // namespace KesContentHash
