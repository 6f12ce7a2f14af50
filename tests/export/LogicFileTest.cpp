/*
 * Checks the parser and writer of a block file made of a 24-byte file header followed by blocks,
 * each a 36-byte header and a payload. Embedded templates must survive parsing and writing
 * unchanged, while small files built by fileOf are cut at chosen offsets to reach the error cases.
 * Parsing keeps what it read before an error, but writing gives an empty string for a file with an
 * error or a malformed block. The writer works out the size fields itself, so tests may change
 * payloads without updating them.
 */
#include "export/LogicFile.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
using logicfmt::Bytes;

// The length is passed along because the data is binary: a view built from the pointer alone would
// end at the first zero byte.
std::string_view resource (const char* data, int size)
{
    return { data, static_cast<std::size_t> (size) };
}

// A file header and blocks of the given payload sizes, each payload filled with its block number.
std::string fileOf (const std::vector<std::size_t>& payloads)
{
    Bytes out (24, 0);
    out[0] = 0x23;
    for (std::size_t b = 0; b < payloads.size(); ++b)
    {
        Bytes header (36, 0);
        const char* tag = "ivnE";
        std::copy (tag, tag + 4, header.begin());
        header[10] = static_cast<std::uint8_t> (b);
        logicfmt::writeLE (header, 28, payloads[b], 8);
        out.insert (out.end(), header.begin(), header.end());
        out.insert (out.end(), payloads[b], static_cast<std::uint8_t> (b + 1));
    }
    logicfmt::writeLE (out, 16, out.size() - 24, 4);
    return std::string (out.begin(), out.end());
}
} // namespace

TEST (LogicFile, TemplatesRoundTripByteForByte)
{
    const std::string_view templates[] = {
        resource (BinaryData::LogicProjectOneTrack_projectdata, BinaryData::LogicProjectOneTrack_projectdataSize),
        resource (BinaryData::LogicProjectTwoTracks_projectdata, BinaryData::LogicProjectTwoTracks_projectdataSize),
        resource (BinaryData::LogicRegions_projectdata, BinaryData::LogicRegions_projectdataSize),
    };
    for (const auto& bytes : templates)
    {
        const auto file = logicfmt::parseLogicFile (bytes);
        ASSERT_EQ (file.error, "");
        EXPECT_GT (file.blocks.size(), 3u);
        EXPECT_EQ (file.blocks.front().tag, "gnoS");
        EXPECT_EQ (logicfmt::writeLogicFile (file), bytes);

        // Through the raw view and back as well.
        auto copy = file;
        // The raw view joins header and payload of a block into one byte string; storing it must
        // split the two again at the same place.
        logicfmt::storeBlocks (copy, logicfmt::rawBlocks (file));
        EXPECT_EQ (logicfmt::writeLogicFile (copy), bytes);
    }
}

TEST (LogicFile, DamagedFilesKeepTheBlocksBeforeTheFirstError)
{
    const auto whole = fileOf ({ 4, 0, 7 });
    struct Case
    {
        std::string bytes;
        const char* error;
        std::size_t blocks;
        bool header;
    };
    // The fourth cut leaves 24 + 40 + 36 + 35 = 135 bytes: the third header starts at 100 and
    // needs 36 bytes but has 35. The two blocks before it are complete and are kept.
    const Case cases[] = {
        { whole, "", 3, true },
        { whole.substr (0, 24), "", 0, true },
        { whole.substr (0, 23), "ProjectData is too short", 0, false },
        { "", "ProjectData is too short", 0, false },
        { whole.substr (0, 24 + 40 + 36 + 35), "ProjectData block header is incomplete", 2, true }, // the last header cut after 35 bytes
        { whole.substr (0, whole.size() - 1), "ProjectData block payload is incomplete", 2, true }, // the last payload runs past the end
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes.size());
        const auto file = logicfmt::parseLogicFile (c.bytes);
        EXPECT_EQ (file.error, c.error);
        EXPECT_EQ (file.blocks.size(), c.blocks);
        EXPECT_EQ (file.header.size(), c.header ? 24u : 0u);
        if (file.error.empty())
        {
            Bytes expected (c.bytes.begin(), c.bytes.end()); // the block count field is set from what was kept
            // For the file cut to 24 bytes the field still says 119 on reading, which the parser
            // accepts; writing sets it to 24 - 24 = 0.
            logicfmt::writeLE (expected, 16, expected.size() - 24, 4);
            EXPECT_EQ (logicfmt::writeLogicFile (file), std::string (expected.begin(), expected.end()));
        }
        else
            EXPECT_EQ (logicfmt::writeLogicFile (file), ""); // a damaged file is never written
    }

    // An empty payload is followed directly by the next header.
    const auto file = logicfmt::parseLogicFile (whole);
    EXPECT_EQ (file.blocks[1].payload.size(), 0u);
    // Seven bytes of value 3, since the third block is filled with 2 + 1. Braces instead of
    // parentheses would mean the two bytes 7 and 3.
    EXPECT_EQ (file.blocks[2].payload, Bytes (7, 3));
}

TEST (LogicFile, WritingSetsEveryLengthAndRefusesBadBlocks)
{
    // A header only: the block count field becomes 0.
    auto bare = logicfmt::parseLogicFile (std::string (24, '\x7F'));
    ASSERT_EQ (bare.error, "");
    const auto written = logicfmt::writeLogicFile (bare);
    EXPECT_EQ (written.substr (16, 4), std::string (4, '\0'));
    EXPECT_EQ (written.substr (20, 4), std::string (4, '\x7F'));

    // A grown payload and a stale length field are written with their true sizes.
    auto file = logicfmt::parseLogicFile (fileOf ({ 4, 2 }));
    auto raw = logicfmt::rawBlocks (file);
    // The payload grows from 4 to 14 bytes while the length field inside the raw header still says
    // 4.
    raw[0].second.insert (raw[0].second.end(), 10, 0xAA);
    logicfmt::storeBlocks (file, raw);
    logicfmt::writeLE (file.blocks[1].header, 28, 999, 8);
    const auto bytes = logicfmt::writeLogicFile (file);
    const auto reread = logicfmt::parseLogicFile (bytes);
    ASSERT_EQ (reread.error, "");
    EXPECT_EQ (reread.blocks[0].payload.size(), 14u);
    EXPECT_EQ (reread.blocks[1].payload.size(), 2u);
    const Bytes all (bytes.begin(), bytes.end());
    // 24 + (36 + 14) + (36 + 2) = 112 bytes in all, so the field holds 88.
    EXPECT_EQ (logicfmt::read32 (all, 16), bytes.size() - 24);

    // Each copy breaks one fixed length: a tag of three characters, a block header of 35 bytes and
    // a file header of 23.
    auto badTag = file;
    badTag.blocks[0].tag = "abc";
    auto badHeader = file;
    badHeader.blocks[1].header.pop_back();
    auto shortHeader = file;
    shortHeader.header.pop_back();
    for (const auto* bad : { &badTag, &badHeader, &shortHeader })
        EXPECT_EQ (logicfmt::writeLogicFile (*bad), "");
}

TEST (LogicFile, IdentifiersCountUpFromOne)
{
    // makeId takes the counter by reference and raises it before use, so 0 gives an identifier
    // ending in 1.
    std::uint64_t counter = 0;
    const auto first = logicfmt::makeId (counter);
    const auto second = logicfmt::makeId (counter);
    EXPECT_EQ (first, (Bytes{ 0x00, 0x80, 0xA0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }));
    EXPECT_EQ (second.back(), 2);
    // 0x1FF becomes 0x200, which shows the carry into the next byte and that the number is stored
    // with its high byte first.
    counter = 0x1FF;
    EXPECT_EQ (logicfmt::makeId (counter), (Bytes{ 0x00, 0x80, 0xA0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0 }));
}
