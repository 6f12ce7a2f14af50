/*
 * Writes a WAV to a temporary folder and opens it through KesAudioReader::open, which hands back a
 * reader or null.
 */
#include "readers/KesAudioReader.h"

#include "readers/KesAudioFormats.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST (KesAudioReader, OpensWhatARegisteredFormatReadsAndNothingElse)
{
    kestro::test::TempFolder temp;
    juce::AudioFormatManager manager;
    KesAudioFormats::registerAll (manager);

    const auto wav = temp.file ("Tone.wav");
    ASSERT_TRUE (kestro::test::writeMonoFile (wav, kestro::test::tone (440.0, 0.5), { kestro::test::AudioFileKind::wav, 44100.0, 24 }));
    const auto reader = KesAudioReader::open (manager, wav);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, 11025); // the samples as written, whatever rate the header claims

    // The name ends in .wav but the content is text, so a matching extension is not enough to get
    // a reader.
    const auto text = temp.file ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));
    EXPECT_EQ (KesAudioReader::open (manager, text), nullptr);
    EXPECT_EQ (KesAudioReader::open (manager, temp.file ("absent.wav")), nullptr);

    // A new AudioFormatManager knows no formats until they are registered, so the WAV that opened
    // above gives null here.
    juce::AudioFormatManager empty;
    EXPECT_EQ (KesAudioReader::open (empty, wav), nullptr);
}
