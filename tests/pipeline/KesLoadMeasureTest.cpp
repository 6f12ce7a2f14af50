/*
 * Checks that the decoded size KesLoadMeasure reports for a list of paths is bounded by the bytes
 * on disk, and that unreadable or special files add nothing to it. The helpers build an ordinary
 * wav in memory, then overwrite its size fields or rebuild it with 64-bit ones. Each test writes
 * such bytes to a temporary folder and compares a mixed list with the good file measured alone.
 */
#include "pipeline/KesLoadMeasure.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace
{
using kestro::test::TempFolder;

constexpr double kRate = 44100.0;
constexpr std::uint64_t kGiB = std::uint64_t{ 1 } << 30;

// Both channels carry the same 16-bit tone, so a frame takes 4 bytes: 2.0 seconds give 88200
// frames and 352800 bytes of samples.
juce::MemoryBlock stereoWav (double seconds)
{
    TempFolder temp;
    const auto file = temp.file ("tone.wav");
    const auto frames = static_cast<std::size_t> (seconds * kRate);
    kestro::test::Signal tone (frames);
    for (std::size_t i = 0; i < frames; ++i)
        tone[i] = static_cast<float> (0.25 * std::sin (0.05 * static_cast<double> (i)));
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE (kestro::test::writeAudioFile (file, { tone, tone }, { kestro::test::AudioFileKind::wav, kRate, 16 }));
    juce::MemoryBlock data;
    EXPECT_TRUE (file.loadFileAsData (data));
    return data;
}

// Returns the offset of the four-character tag itself, so the chunk's size field is at +4 and its
// payload at +8. A missing tag fails the test but still returns, with the block's size as the
// offset.
std::size_t chunkAt (const juce::MemoryBlock& data, const char* tag)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto* at = std::search (bytes, bytes + data.getSize(), tag, tag + 4);
    EXPECT_NE (at, bytes + data.getSize()) << tag;
    return static_cast<std::size_t> (at - bytes);
}

void putLittle32 (juce::MemoryBlock& data, std::size_t at, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        static_cast<std::uint8_t*> (data.getData())[at + static_cast<std::size_t> (b)] = static_cast<std::uint8_t> (value >> (8 * b));
}

// The same file as RF64: a ds64 chunk after "WAVE" carries the sizes, the 32-bit fields read 0xFFFFFFFF.
juce::MemoryBlock asRf64 (const juce::MemoryBlock& wav, std::uint64_t dataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    out.writeInt (-1);
    out.write ("WAVE", 4);
    out.write ("ds64", 4);
    // Three 64-bit fields and one 32-bit count follow: 8 + 8 + 8 + 4 = 28.
    out.writeInt (28);
    out.writeInt64 (static_cast<juce::int64> (dataBytes + 36));
    out.writeInt64 (static_cast<juce::int64> (dataBytes));
    // The frame count, at 4 bytes for a 16-bit stereo frame.
    out.writeInt64 (static_cast<juce::int64> (dataBytes / 4));
    out.writeInt (0);
    const auto fmt = chunkAt (wav, "fmt ");
    const auto data = chunkAt (wav, "data");
    out.write (static_cast<const char*> (wav.getData()) + fmt, data - fmt);
    out.write ("data", 4);
    out.writeInt (-1);
    // Skips the old tag and size, 8 bytes, which the two writes above replace.
    out.write (static_cast<const char*> (wav.getData()) + data + 8, wav.getSize() - data - 8);
    return out.getMemoryBlock();
}

TEST (KesLoadMeasure, AHeaderThatClaimsMoreThanTheFileHoldsCountsOnlyWhatItsBytesCanHold)
{
    TempFolder temp;
    const auto honest = stereoWav (2.0);
    const auto honestFile = temp.file ("Honest.wav");
    ASSERT_TRUE (honestFile.replaceWithData (honest.getData(), honest.getSize()));
    const auto alone = KesLoadMeasure::decodedBytes ({ honestFile.getFullPathName() });
    ASSERT_TRUE (alone.ok);
    ASSERT_GT (alone.bytes, 0u);

    auto streamed = honest; // a streamed write that never came back to fill in its sizes
    putLittle32 (streamed, 4, 0xFFFFFFFFu);
    putLittle32 (streamed, chunkAt (streamed, "data") + 4, 0xFFFFFFFFu);
    auto fourGb = honest;
    // Just below 4 GiB and a multiple of 4, so it reads as a plain size in whole frames, not as
    // the 0xFFFFFFFF marker.
    putLittle32 (fourGb, chunkAt (fourGb, "data") + 4, 0xFFFFFFF0u);
    const auto rf64 = asRf64 (honest, std::uint64_t{ 1 } << 40);

    const struct
    {
        const char* name;
        const juce::MemoryBlock* data;
    } cases[] = { { "Streamed.wav", &streamed }, { "FourGb.wav", &fourGb }, { "Rf64.wav", &rf64 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.file (c.name);
        ASSERT_TRUE (file.replaceWithData (c.data->getData(), c.data->getSize()));
        const auto both = KesLoadMeasure::decodedBytes ({ honestFile.getFullPathName(), file.getFullPathName() });
        ASSERT_TRUE (both.ok);
        // At one bit a sample the claimed file counts at most 16 times the honest one.
        EXPECT_GT (both.bytes, alone.bytes);
        // Once for the honest file plus at most 16 times for the claimed one.
        EXPECT_LE (both.bytes, alone.bytes * 17);
        EXPECT_LT (both.bytes, kGiB);
    }
}

TEST (KesLoadMeasure, FilesNoReaderTakesAreLeftOutAndSpecialFilesAreNeverOpened)
{
    TempFolder temp;
    const auto honest = stereoWav (1.0);
    const auto good = temp.file ("Good.wav");
    ASSERT_TRUE (good.replaceWithData (honest.getData(), honest.getSize()));
    const auto text = temp.file ("Notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    // Opening a FIFO for reading blocks until a writer appears, so a measurement that opened it
    // would hang here. /dev/zero in the list below would supply bytes without end.
    const auto fifo = temp.file ("y.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    const auto alone = KesLoadMeasure::decodedBytes ({ good.getFullPathName() });
    const auto all = KesLoadMeasure::decodedBytes ({ fifo.getFullPathName(), text.getFullPathName(), good.getFullPathName(),
                                                     temp.file ("gone.wav").getFullPathName(), "/dev/zero" });
    // Skipped paths, even a missing one, do not turn ok false.
    ASSERT_TRUE (all.ok);
    EXPECT_EQ (all.bytes, alone.bytes);
    const auto none = KesLoadMeasure::decodedBytes ({});
    EXPECT_TRUE (none.ok);
    EXPECT_EQ (none.bytes, 0u);
}
} // namespace
