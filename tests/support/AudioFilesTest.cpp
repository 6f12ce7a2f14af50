// Round trips through the framework's writers and readers: proves the system FLAC codec is
// linked and that the fixtures write what the tests think they write.
#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestro::test
{
namespace
{
// Writes the same two signals in each format and compares every decoded sample with its source.
// The signals differ, so swapped channels would show as a large error. The samples are not
// regenerated per case; the rate only has to come back as written.
TEST (AudioFiles, RoundTripKeepsLengthRateAndLevel)
{
    struct Case
    {
        const char* name;
        AudioFileFormat fileFormat;
        double tolerance;
    };
    // Tolerances follow the sample format: a 16-bit step is 1/32768, so 1/16384 allows two steps;
    // a 24-bit step is about 1.2e-7, so 1e-6 allows about eight. Float WAV must match exactly.
    const Case cases[] = {
        { "tone.wav", { AudioFileKind::wav, 44100.0, 16 }, 1.0 / 16384.0 },
        { "tone24.wav", { AudioFileKind::wav, 48000.0, 24 }, 1.0e-6 },
        { "tonef.wav", { AudioFileKind::wav, 22050.0, 32 }, 0.0 },
        { "tone.aiff", { AudioFileKind::aiff, 44100.0, 16 }, 1.0 / 16384.0 },
        { "tone.flac", { AudioFileKind::flac, 44100.0, 16 }, 1.0 / 16384.0 },
        { "tone24.flac", { AudioFileKind::flac, 96000.0, 24 }, 1.0e-6 },
    };

    TempFolder temp;
    const auto left = tone (440.0, 0.5, 0.5f);
    const auto right = pad (220.0, 0.5, 0.25f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.file (c.name);
        ASSERT_TRUE (writeAudioFile (file, { left, right }, c.fileFormat));

        const auto decoded = readAudioFile (file);
        ASSERT_TRUE (decoded.ok);
        EXPECT_EQ (decoded.sampleRate, c.fileFormat.sampleRate);
        ASSERT_EQ (decoded.channels.size(), 2u);
        // Must stop the test on a mismatch, because the loop below indexes the decoded channels by
        // the source's length.
        ASSERT_EQ (decoded.channels[0].size(), left.size());

        double worst = 0.0;
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            worst = std::max (worst, std::abs (static_cast<double> (decoded.channels[0][i] - left[i])));
            worst = std::max (worst, std::abs (static_cast<double> (decoded.channels[1][i] - right[i])));
        }
        EXPECT_LE (worst, c.tolerance);
    }
}

TEST (AudioFiles, TempFolderIsRemoved)
{
    // Declared outside the block so that the path outlives the TempFolder. The check inside the
    // block proves the folder existed, so its absence afterwards means it was removed.
    juce::File kept;
    {
        TempFolder temp;
        kept = temp.folder();
        ASSERT_TRUE (writeMonoFile (temp.file ("a.wav"), silence (0.1)));
        EXPECT_TRUE (kept.getChildFile ("a.wav").existsAsFile());
    }
    EXPECT_FALSE (kept.exists());
}

TEST (AudioFiles, UnreadableFileIsReportedNotDecoded)
{
    TempFolder temp;
    // The name claims WAV but the content is text, so the extension alone must not make the read
    // succeed.
    const auto file = temp.file ("text.wav");
    ASSERT_TRUE (file.replaceWithText ("this is not audio"));
    EXPECT_FALSE (readAudioFile (file).ok);
}
} // namespace
} // namespace kestro::test
