// A fast 64-bit hash of a file's whole content (the XXH64 construction: four lanes of multiply and
// rotate over 32-byte stripes), read in large blocks. It tells two files of equal size apart
// wherever they differ, at several gigabytes a second from the file cache. Any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace KesContentHash
{
/** The running hash of a byte stream fed in pieces of any size. */
class Stream
{
public:
    Stream() = default;

    void add (const void* data, std::size_t size);

    /** The hash of everything added so far (the stream may go on). */
    [[nodiscard]] std::uint64_t value() const;

private:
    std::uint64_t lanes[4]{ 0x60ea27eeadc0b5d6ull, 0xc2b2ae3d27d4eb4full, 0ull, 0x61c8864e7a143579ull };
    unsigned char pending[32]{};
    std::size_t pendingBytes = 0;
    std::uint64_t total = 0;
};

/** The hash of bytes. */
[[nodiscard]] std::uint64_t of (const void* data, std::size_t size);

/** The hash of the whole file, read from start to end; nothing when it cannot be opened or read whole. */
[[nodiscard]] std::optional<std::uint64_t> ofFile (const juce::File& file);
} // namespace KesContentHash
