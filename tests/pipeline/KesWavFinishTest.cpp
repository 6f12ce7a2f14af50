/*
 * Checks that a WAV written through KesCheckedWrite and closed by KesWavFinish is either complete
 * or reported as failed with the earlier file intact. One unrestricted write gives the full size,
 * then the same write is repeated under a range of file size limits. A second test feeds hand-made
 * headers to headerMatches.
 */
#include "pipeline/KesWavFinish.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kOddFrames = 1001; // 8-bit mono: an odd-length data chunk, padded by one byte

// Writes kOddFrames of a ramp as an 8-bit mono WAV through the checked write.
KesCheckedWrite::Result writeOdd (const juce::File& target)
{
    KesCheckedWrite::Output output (target);
    auto writer = KesWavFinish::createWriter (output, 44100.0, 1, 8);
    if (writer == nullptr)
        return {};
    juce::AudioBuffer<float> buffer (1, kOddFrames);
    for (int i = 0; i < kOddFrames; ++i)
        buffer.setSample (0, i, static_cast<float> (i % 100) / 200.0f);
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, kOddFrames))
        return {};
    return KesWavFinish::finish (writer, output);
}

juce::int64 framesIn (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader owns the stream, and the true flag has the stream deleted if no reader can be
    // made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    // -1 cannot be mistaken for a frame count, not even that of an empty file.
    return reader != nullptr ? reader->lengthInSamples : -1;
}
} // namespace

TEST (KesWavFinish, AnOddDataChunkUnderEverySizeLimitIsWholeOrReportedFailed)
{
    kestro::test::TempFolder temp;
    const auto free = temp.file ("free.wav");
    ASSERT_TRUE (writeOdd (free).ok);
    const auto whole = free.getSize();
    // RIFF chunks are padded to an even length, so an odd total would mean the byte after the 1001
    // data bytes is missing.
    ASSERT_EQ (whole % 2, 0) << "the pad byte is written";
    ASSERT_EQ (framesIn (free), kOddFrames);

    const auto target = temp.file ("take.wav");
    // Every limit from inside the header to past the end, the pad byte and the header rewrite included.
    for (juce::int64 limitBytes = 1; limitBytes <= whole + 2; limitBytes += (limitBytes < 64 || limitBytes > whole - 64 ? 1 : 97))
    {
        SCOPED_TRACE (limitBytes);
        ASSERT_TRUE (target.replaceWithText ("earlier"));
        KesCheckedWrite::Result result;
        {
            // The limit object lives for this one write; its scope ends before the file is read
            // back or set up again.
            const kestro::test::FileSizeLimit limit (static_cast<rlim_t> (limitBytes));
            ASSERT_TRUE (limit.ok);
            result = writeOdd (target);
        }
        if (limitBytes >= whole)
        {
            EXPECT_TRUE (result.ok) << result.reason;
            EXPECT_EQ (framesIn (target), kOddFrames);
            EXPECT_EQ (target.getSize(), whole);
        }
        else
        {
            EXPECT_FALSE (result.ok);
            EXPECT_EQ (result.reason, "The file would be larger than the size this system allows for a file.");
            EXPECT_EQ (target.loadFileAsString(), "earlier");
        }
        // The two files are free.wav and take.wav.
        EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFiles), 2) << "no part file is left";
    }
}

TEST (KesWavFinish, AHeaderThatDoesNotMatchTheFileIsCaught)
{
    const auto header = [] (const char* riff, juce::uint32 size)
    {
        juce::MemoryOutputStream out;
        out.write (riff, 4);
        out.writeInt (static_cast<int> (size));
        out.write ("WAVE", 4);
        return out.getMemoryBlock();
    };
    // The RIFF size field leaves out the first 8 bytes, so 100 belongs to a file of 108.
    EXPECT_TRUE (KesWavFinish::headerMatches (header ("RIFF", 100), 108));
    EXPECT_FALSE (KesWavFinish::headerMatches (header ("RIFF", 100), 107)) << "a missing pad byte";
    EXPECT_FALSE (KesWavFinish::headerMatches (header ("\0\0\0\0", 0), 108)) << "a zeroed header";
    EXPECT_FALSE (KesWavFinish::headerMatches (juce::MemoryBlock (12, true), 12));
    // In RF64 this size value is a marker and the real size stands in the ds64 chunk, so the
    // marker alone proves nothing.
    EXPECT_FALSE (KesWavFinish::headerMatches (header ("RF64", 0xffffffffu), 108)) << "RF64 without its ds64 chunk";
}
