/*
 * Tests that a file is replaced completely or left alone, with the new content going through a
 * .part file beside the target. KesCheckedWrite::replace handles a whole text in one call, whereas
 * Output hands its stream to another owner and is finished with publish. Failures are real ones,
 * caused by a filled small disk, a file size limit or an unusable target. After a failure the
 * earlier content must still be there, the reason must be readable and no part file may remain.
 */
#include "storage/KesCheckedWrite.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Looks in the folder itself and not below it. Returning names instead of a count lets a failed
// comparison print what was left behind.
juce::StringArray partFiles (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.part"))
        names.add (file.getFileName());
    return names;
}

juce::String text (int bytes)
{
    // One repeat more than the division gives, so there is enough to cut from: 30 bytes need 30 /
    // 26 + 1 = 2 repeats, 52 letters cut to 30. The letters are ASCII, so characters and bytes in
    // the file agree.
    return juce::String::repeatedString ("abcdefghijklmnopqrstuvwxyz", bytes / 26 + 1).substring (0, bytes);
}
} // namespace

TEST (CheckedWrite, WritesTheWholeTextAndLeavesNoPartFile)
{
    kestro::test::TempFolder temp;
    const auto target = temp.file ("report.json");
    ASSERT_TRUE (target.replaceWithText ("earlier"));
    // The first round replaces existing content with an empty file, which must count as success.
    // The sizes around 16384 would reveal a byte lost or doubled at that boundary.
    for (const int bytes : { 0, 1, 1024, 16383, 16384, 16385, 200000 })
    {
        SCOPED_TRACE (bytes);
        const auto result = KesCheckedWrite::replace (target, text (bytes));
        EXPECT_TRUE (result.ok) << result.reason;
        EXPECT_EQ (target.loadFileAsString(), text (bytes));
        EXPECT_EQ (partFiles (temp.folder()), juce::StringArray());
    }
}

TEST (CheckedWrite, ASeekingWriterThatOwnsTheStreamIsCheckedToo)
{
    kestro::test::TempFolder temp;
    const auto target = temp.file ("take.bin");
    KesCheckedWrite::Output output (target);
    ASSERT_TRUE (output.openedOk());
    {
        // Ownership moves to the test here. The inner block has to end before publish, because
        // destroying the stream writes out what it still buffers.
        auto stream = output.releaseStream();
        ASSERT_NE (stream, nullptr);
        EXPECT_TRUE (stream->writeRepeatedByte ('x', 40000));
        // Going back overwrites four bytes, so 40004 bytes are written in total but the file stays
        // 40000 long. A check that simply added up the writes would refuse this good file.
        EXPECT_TRUE (stream->setPosition (0));
        EXPECT_TRUE (stream->write ("HEAD", 4));
    } // the owner deletes it, as an audio format writer does
    const auto result = output.publish();
    ASSERT_TRUE (result.ok) << result.reason;
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    ASSERT_EQ (bytes.getSize(), 40000u);
    EXPECT_EQ (bytes.toString().substring (0, 6), "HEADxx");
}

TEST (CheckedWrite, AFailedWriteKeepsTheEarlierFileSaysWhyAndLeavesNoPartFile)
{
    kestro::test::TempFolder temp;
    kestro::test::SmallDisk disk (temp.file ("small"), 256 * 1024);
    struct Case
    {
        const char* name;
        bool fullDisk;
        int bytes;
        const char* reason;
    };
    // The short texts fit in one stream buffer: the cut lands in the last flush.
    const Case cases[] = {
        { "size limit, 1,500 bytes", false, 1500, "The file would be larger than the size this system allows for a file." },
        { "size limit, 40,000 bytes", false, 40000, "The file would be larger than the size this system allows for a file." },
        { "full disk, 3,000 bytes", true, 3000, "The disk is full." },
        { "nearly full disk, 9,000 bytes", true, 9000, "The disk is full." },
        { "full disk, 300,000 bytes", true, 300000, "The disk is full." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.fullDisk && ! disk.ok)
        {
            // Records a failure without leaving the test, so the size limit cases still run when
            // there is no small disk.
            ADD_FAILURE() << "a small disk is needed: " << disk.why;
            continue;
        }
        const auto folder = c.fullDisk ? disk.folder : temp.folder();
        const auto target = folder.getChildFile ("Song.rpp");
        // Written before the disk is filled, since there may be no room for it afterwards.
        ASSERT_TRUE (target.replaceWithText ("earlier"));
        KesCheckedWrite::Result result;
        if (c.fullDisk)
        {
            // The nearly full case leaves some room, so the failure can come after part of the
            // text has been stored.
            ASSERT_TRUE (disk.fill (c.bytes == 9000 ? 4096 : 0));
            // The filler is deleted straight after this write, which gives the next case room for
            // its earlier file.
            result = KesCheckedWrite::replace (target, text (c.bytes));
            (void) disk.folder.getChildFile ("filler").deleteFile();
        }
        else
        {
            // Lives just in this block, so it is gone before the checks below. Both texts of this
            // kind, 1500 and 40000 bytes, exceed its 1024.
            const kestro::test::FileSizeLimit limit (1024);
            ASSERT_TRUE (limit.ok);
            result = KesCheckedWrite::replace (target, text (c.bytes));
        }
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.reason, c.reason);
        EXPECT_EQ (target.loadFileAsString(), "earlier");
        EXPECT_EQ (partFiles (folder), juce::StringArray());
        EXPECT_EQ (KesCheckedWrite::message (target, result), "Could not write " + target.getFullPathName() + "\n" + c.reason);
    }
}

TEST (CheckedWrite, ATargetThatCannotBeWrittenIsRefusedWithItsReason)
{
    kestro::test::TempFolder temp;
    ASSERT_TRUE (temp.file ("folder").createDirectory());
    const auto intoFolder = KesCheckedWrite::replace (temp.file ("folder"), juce::String ("x"));
    EXPECT_FALSE (intoFolder.ok);
    EXPECT_EQ (intoFolder.reason, temp.file ("folder").getFullPathName() + " is a folder.");
    // The parent folder is what is missing, so the reason names that folder and not the target.
    const auto missing = KesCheckedWrite::replace (temp.file ("no such/x.txt"), juce::String ("x"));
    EXPECT_FALSE (missing.ok);
    EXPECT_EQ (missing.reason, "The folder " + temp.file ("no such").getFullPathName() + " does not exist.");
    EXPECT_EQ (partFiles (temp.folder()), juce::StringArray());
}

TEST (CheckedWrite, PartFileNamesCarryTheTargetNameAndATag)
{
    const auto part = KesCheckedWrite::partFileFor (juce::File ("/tmp/Song.wav"));
    EXPECT_TRUE (KesCheckedWrite::isPartFileNameOf (part.getFileName(), "Song.wav")) << part.getFileName();
    // The checks for leftovers search the target's own folder, so they depend on the part file
    // being placed there.
    EXPECT_EQ (part.getParentDirectory(), juce::File ("/tmp"));
    // Near misses: the target itself, a name without a tag, a wrong ending, a tag ending in x and
    // y, which are not hexadecimal digits, and another target's part file.
    for (const auto* other : { "Song.wav", "Song.wav.part", "Song.wav.0123456789ab.wav", "Song.wav.0123456789xy.part", "Other.wav.0123456789ab.part" })
        EXPECT_FALSE (KesCheckedWrite::isPartFileNameOf (other, "Song.wav")) << other;
}
