// The container layer of Logic Pro's ProjectData file: a 24-byte header and blocks of a 36-byte
// header and a payload, read and written back byte for byte; the raw block view every editing
// step works on; little-endian field access and the identifiers new objects receive. Plain C++
// (the fuzz target builds it alone); pure functions of values, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace logicfmt
{
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kFileHeaderBytes = 24;
constexpr std::size_t kBlockHeaderBytes = 36;

struct LogicBlock
{
    std::string tag; // the four tag bytes in stored order ("gnoS" for the song block)
    Bytes header; // the 36 header bytes as read
    Bytes payload;
};

struct LogicFile
{
    Bytes header; // the 24 header bytes as read
    std::vector<LogicBlock> blocks;
    std::string error; // the first reading error; empty when the file read
};

/** One block as (tag, header and payload in one vector); every offset of the editing steps counts from the header's first byte. */
using RawBlock = std::pair<std::string, Bytes>;
using RawBlocks = std::vector<RawBlock>;

/** Reads a ProjectData file; never throws. Blocks read before an error are kept; the error says what was wrong. */
[[nodiscard]] LogicFile parseLogicFile (std::string_view bytes);

/** The file's bytes with every length field set; empty when the file cannot be written (a reading error, a bad header or block, too large). */
[[nodiscard]] std::string writeLogicFile (const LogicFile& file);

/** The blocks as raw blocks, in order. */
[[nodiscard]] RawBlocks rawBlocks (const LogicFile& file);

/** Replaces the file's blocks with the raw blocks (each at least 36 bytes); header and error stay. */
void storeBlocks (LogicFile& file, const RawBlocks& blocks);

/** Increments counter and returns the identifier 00 80 A0 00, four zero bytes, the counter as 64-bit big-endian. */
[[nodiscard]] Bytes makeId (std::uint64_t& counter);

// Little-endian fields; reads past the end give 0 and writes past the end are dropped.
[[nodiscard]] std::uint64_t readLE (const Bytes& bytes, std::size_t at, int size);
void writeLE (Bytes& bytes, std::size_t at, std::uint64_t value, int size);
[[nodiscard]] inline std::uint32_t read32 (const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t> (readLE (b, at, 4));
}
[[nodiscard]] inline std::uint32_t read16 (const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t> (readLE (b, at, 2));
}
inline void write32 (Bytes& b, std::size_t at, std::uint64_t v)
{
    writeLE (b, at, v, 4);
}
inline void write16 (Bytes& b, std::size_t at, std::uint64_t v)
{
    writeLE (b, at, v, 2);
}

/** The key of a block header: the 32-bit value at offset 8 (object number x 65536 for the blocks the program edits). */
[[nodiscard]] inline std::uint32_t keyOf (const Bytes& raw)
{
    return read32 (raw, 8);
}
/** The class: the 32-bit value at offset 6. */
[[nodiscard]] inline std::uint32_t classOf (const Bytes& raw)
{
    return read32 (raw, 6);
}
/** The object number: the 32-bit value at offset 10. */
[[nodiscard]] inline std::uint32_t objectOf (const Bytes& raw)
{
    return read32 (raw, 10);
}
/** The payload size of a raw block. */
[[nodiscard]] inline std::size_t payloadSize (const Bytes& raw)
{
    return raw.size() < kBlockHeaderBytes ? 0 : raw.size() - kBlockHeaderBytes;
}
} // namespace logicfmt
