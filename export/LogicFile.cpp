/*
 * Splits a ProjectData byte string into a file header and tagged blocks, and joins them again.
 * Editing code takes the blocks out with rawBlocks, changes them and puts them back with
 * storeBlocks. Length fields may be stale in between, because writeLogicFile derives them from the
 * actual payload sizes.
 */
#include "export/LogicFile.h"

#include <limits>

namespace logicfmt
{
namespace
{
constexpr std::size_t kLengthField = 28; // in a block header: the 64-bit payload length
constexpr std::size_t kFileLengthField = 16; // in the file header: the 32-bit byte count of all blocks
} // namespace

std::uint64_t readLE (const Bytes& bytes, std::size_t at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
    {
        const auto p = at + static_cast<std::size_t> (i);
        // Going from the highest byte down, each step shifts the earlier ones up: bytes 34 12 read
        // as 0x1234.
        value = (value << 8) | (p < bytes.size() ? bytes[p] : 0);
    }
    return value;
}

void writeLE (Bytes& bytes, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
    {
        const auto p = at + static_cast<std::size_t> (i);
        // Bits of value above the given size are dropped as well, so callers check ranges first
        // where that matters.
        if (p < bytes.size())
            bytes[p] = static_cast<std::uint8_t> (value >> (8 * i));
    }
}

LogicFile parseLogicFile (std::string_view input)
{
    LogicFile file;
    if (input.size() < kFileHeaderBytes)
    {
        file.error = "ProjectData is too short";
        return file;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*> (input.data());
    file.header.assign (data, data + kFileHeaderBytes);
    std::size_t position = kFileHeaderBytes;
    while (position < input.size())
    {
        if (input.size() - position < kBlockHeaderBytes)
        {
            file.error = "ProjectData block header is incomplete";
            break;
        }
        LogicBlock block;
        block.header.assign (data + position, data + position + kBlockHeaderBytes);
        block.tag.assign (input.data() + position, 4);
        const auto length = readLE (block.header, kLengthField, 8);
        const auto left = input.size() - position - kBlockHeaderBytes;
        // The 64-bit length is compared with what is left before it is added to position, so a
        // huge value can't wrap the sum.
        if (length > left)
        {
            file.error = "ProjectData block payload is incomplete";
            break;
        }
        const auto start = position + kBlockHeaderBytes;
        block.payload.assign (data + start, data + start + length);
        file.blocks.push_back (std::move (block));
        position = start + static_cast<std::size_t> (length);
    }
    return file;
}

std::string writeLogicFile (const LogicFile& file)
{
    // A file with a reading error holds only the blocks before it, so writing it would cut the
    // project short.
    if (! file.error.empty() || file.header.size() != kFileHeaderBytes)
        return {};
    std::size_t total = kFileHeaderBytes;
    for (const auto& block : file.blocks)
    {
        if (block.header.size() != kBlockHeaderBytes || block.tag.size() != 4)
            return {};
        total += kBlockHeaderBytes + block.payload.size();
    }
    // The file header stores this sum in 32 bits.
    if (total - kFileHeaderBytes > std::numeric_limits<std::uint32_t>::max())
        return {};

    Bytes out;
    out.reserve (total);
    out.insert (out.end(), file.header.begin(), file.header.end());
    for (const auto& block : file.blocks)
    {
        auto header = block.header;
        // The tag member wins over the tag bytes in the header, so a changed tag takes effect
        // here.
        for (std::size_t i = 0; i < 4; ++i)
            header[i] = static_cast<std::uint8_t> (block.tag[i]);
        writeLE (header, kLengthField, block.payload.size(), 8);
        out.insert (out.end(), header.begin(), header.end());
        out.insert (out.end(), block.payload.begin(), block.payload.end());
    }
    // The file header itself isn't counted: one block with a 100-byte payload gives 136.
    writeLE (out, kFileLengthField, out.size() - kFileHeaderBytes, 4);
    return std::string (out.begin(), out.end());
}

RawBlocks rawBlocks (const LogicFile& file)
{
    RawBlocks raw;
    raw.reserve (file.blocks.size());
    for (const auto& block : file.blocks)
    {
        Bytes bytes;
        bytes.reserve (block.header.size() + block.payload.size());
        bytes.insert (bytes.end(), block.header.begin(), block.header.end());
        bytes.insert (bytes.end(), block.payload.begin(), block.payload.end());
        raw.emplace_back (block.tag, std::move (bytes));
    }
    return raw;
}

void storeBlocks (LogicFile& file, const RawBlocks& blocks)
{
    file.blocks.clear();
    file.blocks.reserve (blocks.size());
    for (const auto& [tag, bytes] : blocks)
    {
        LogicBlock block;
        block.tag = tag;
        // A raw block under 36 bytes becomes a short header with no payload, which writeLogicFile
        // later refuses.
        const auto split = std::min (bytes.size(), kBlockHeaderBytes);
        block.header.assign (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (split));
        block.payload.assign (bytes.begin() + static_cast<std::ptrdiff_t> (split), bytes.end());
        file.blocks.push_back (std::move (block));
    }
}

Bytes makeId (std::uint64_t& counter)
{
    // The counter belongs to the caller and must be carried from call to call, or identifiers
    // repeat. Starting from 0, the first of these 16-byte identifiers ends in 01.
    ++counter;
    Bytes id{ 0x00, 0x80, 0xA0, 0x00, 0, 0, 0, 0 };
    for (int i = 7; i >= 0; --i)
        id.push_back (static_cast<std::uint8_t> (counter >> (8 * i)));
    return id;
}
} // namespace logicfmt
