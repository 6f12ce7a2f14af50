// The content hash: the published XXH64 values, the same value however the bytes are fed, and a
// new value for one changed bit anywhere in a file.
#include "pipeline/KesContentHash.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The one-shot values are pinned first, and then serve as the yardstick for the stream, so a wrong
// algorithm fails apart from a wrong joining of pieces.
TEST (KesContentHash, GivesThePublishedValuesAndTheSameValueInAnyPieces)
{
    EXPECT_EQ (KesContentHash::of ("", 0), 0xef46db3751d8e999ull);
    EXPECT_EQ (KesContentHash::of ("a", 1), 0xd24ec4f1a98c6e5bull);
    EXPECT_EQ (KesContentHash::of ("abc", 3), 0x44bc2cf5ad770999ull);

    std::vector<unsigned char> bytes (1000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char> ((i * 131 + 7) & 0xff);
    const auto whole = KesContentHash::of (bytes.data(), bytes.size());
    // XXH64 works in stripes of 32 bytes, so 31, 32 and 33 fall just below, on and just above one
    // stripe and make the stream carry leftovers between calls.
    for (const std::size_t piece : { std::size_t{ 1 }, std::size_t{ 7 }, std::size_t{ 31 }, std::size_t{ 32 }, std::size_t{ 33 }, std::size_t{ 500 } })
    {
        SCOPED_TRACE (piece);
        KesContentHash::Stream stream;
        // The last piece may be short: 1000 bytes in sevens are 142 full pieces and one of 6.
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            stream.add (bytes.data() + at, std::min (piece, bytes.size() - at));
        EXPECT_EQ (stream.value(), whole);
    }
}

TEST (KesContentHash, AFilesHashSeesEveryByte)
{
    kestro::test::TempFolder temp;
    // Larger than one read, so that the blocks join.
    std::vector<char> bytes ((std::size_t{ 1 } << 21) + 12345, 0);
    const auto file = temp.file ("take.wav");
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    const auto before = KesContentHash::ofFile (file);
    ASSERT_TRUE (before.has_value());
    EXPECT_EQ (*before, KesContentHash::of (bytes.data(), bytes.size()));
    // Besides the ends and an inner byte, 1048575 and 1048576 lie on either side of the 1 MiB
    // mark.
    for (const std::size_t at : { std::size_t{ 0 }, bytes.size() / 3, (std::size_t{ 1 } << 20) - 1, std::size_t{ 1 } << 20, bytes.size() - 1 })
    {
        SCOPED_TRACE (at);
        // Starting again from the zero-filled bytes leaves exactly one bit different, with path
        // and size unchanged.
        auto changed = bytes;
        changed[at] = 1;
        ASSERT_TRUE (file.replaceWithData (changed.data(), changed.size()));
        const auto after = KesContentHash::ofFile (file);
        ASSERT_TRUE (after.has_value());
        EXPECT_NE (*after, *before);
    }
    // A missing file gives no value, which keeps it distinct from the hash of an empty file.
    EXPECT_FALSE (KesContentHash::ofFile (temp.file ("missing.wav")).has_value());
}
