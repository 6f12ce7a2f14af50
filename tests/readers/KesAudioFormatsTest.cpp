/*
 * Decodes the same files with the readers of KesAudioFormats and with JUCE's own, and compares the
 * samples. decodeOld and decodeNew differ only in the formats they register and share decodeWith,
 * so a difference comes from the readers. The files are made from a synthetic signal, some by the
 * test writer and some by command line encoders, without which tests are skipped. The last test
 * leaves JUCE's readers out and compares the new readers with themselves, after a seek and read
 * straight through.
 */
#include "readers/KesAudioFormats.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
using kestro::test::AudioFileKind;
using kestro::test::TempFolder;

// The defaults stand for a file that no reader could open: zero channels is what expectSameSamples
// looks for first.
struct Decoded
{
    juce::String format;
    double sampleRate = 0.0;
    int channels = 0;
    juce::AudioBuffer<float> samples;
};

Decoded decodeWith (juce::AudioFormatManager& manager, const juce::File& file)
{
    Decoded out;
    // The manager hands the reader over to the caller, so it must be held and freed here.
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
    if (reader == nullptr)
        return out;
    out.format = reader->getFormatName();
    out.sampleRate = reader->sampleRate;
    out.channels = static_cast<int> (reader->numChannels);
    const auto length = static_cast<int> (reader->lengthInSamples);
    out.samples.setSize (out.channels, length);
    // Read in blocks as the loader does, so each reader's block joins are crossed.
    constexpr int kBlock = 65536;
    for (int start = 0; start < length; start += kBlock)
    {
        // The last block is shortened to what is left: 66150 frames are read as 65536 and then
        // 614.
        juce::AudioBuffer<float> chunk (out.channels, std::min (kBlock, length - start));
        reader->read (chunk.getArrayOfWritePointers(), out.channels, start, chunk.getNumSamples());
        for (int c = 0; c < out.channels; ++c)
            out.samples.copyFrom (c, start, chunk, c, 0, chunk.getNumSamples());
    }
    return out;
}

Decoded decodeOld (const juce::File& file)
{
    juce::AudioFormatManager manager;
    manager.registerBasicFormats();
    return decodeWith (manager, file);
}

Decoded decodeNew (const juce::File& file)
{
    juce::AudioFormatManager manager;
    KesAudioFormats::registerAll (manager);
    return decodeWith (manager, file);
}

// A chord with some noise, so that every sample carries information.
std::vector<kestro::test::Signal> music (double rate, int channels, double seconds)
{
    std::vector<kestro::test::Signal> out (static_cast<std::size_t> (channels));
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    juce::Random random (1234);
    const auto n = static_cast<std::size_t> (seconds * rate);
    for (std::size_t c = 0; c < out.size(); ++c)
    {
        out[c].resize (n);
        for (std::size_t k = 0; k < n; ++k)
        {
            const double t = static_cast<double> (k) / rate;
            double x = 0.0;
            // Each channel is tuned one percent of its index higher (220 Hz in channel 0, 222.2 Hz
            // in channel 1), so swapped or doubled channels show up as differences.
            for (const double f : { 220.0, 277.2, 329.6, 1760.0 })
                x += 0.15 * std::sin (2.0 * std::numbers::pi * f * (1.0 + 0.01 * static_cast<double> (c)) * t);
            // Four tones of 0.15 and noise of at most 0.025 stay below 0.63, so no format clips
            // the signal.
            out[c][k] = static_cast<float> (x + 0.05 * (random.nextDouble() - 0.5));
        }
    }
    return out;
}

// Every sample within lsb of the framework's decode. MP3 passes oddGranules > 0: the two
// decoders part in rare joint-stereo frames (both granules of one frame of the
// second channel, by up to 0.0055, in a 1.5 s test file), where libmpg123 lands nearer the source.
void expectSameSamples (const juce::File& file, double lsb, int oddGranules = 0)
{
    SCOPED_TRACE (file.getFileName());
    const auto before = decodeOld (file);
    const auto after = decodeNew (file);
    // A failed ASSERT leaves only this function, and the caller goes on with its next file. The
    // channel and length checks must come before the loops, which index both buffers by the size
    // of the first.
    ASSERT_GT (before.channels, 0);
    ASSERT_EQ (after.format, before.format);
    ASSERT_EQ (after.sampleRate, before.sampleRate);
    ASSERT_EQ (after.channels, before.channels);
    ASSERT_EQ (after.samples.getNumSamples(), before.samples.getNumSamples());
    // 576 samples are one MP3 granule. Counting granules per channel, not samples, makes one
    // parting of the decoders count once and not hundreds of times.
    constexpr int kGranule = 576;
    int odd = 0;
    float worst = 0.0f;
    for (int c = 0; c < before.channels; ++c)
        for (int g = 0; g < before.samples.getNumSamples(); g += kGranule)
        {
            float granuleWorst = 0.0f;
            for (int k = g; k < std::min (g + kGranule, before.samples.getNumSamples()); ++k)
                granuleWorst = std::max (granuleWorst, std::abs (after.samples.getSample (c, k) - before.samples.getSample (c, k)));
            // Strictly greater, so a tolerance of 0.0 asks for identical samples, as for the
            // 32-bit float file.
            if (granuleWorst > lsb)
            {
                ++odd;
                worst = std::max (worst, granuleWorst);
            }
        }
    EXPECT_LE (odd, oddGranules) << "worst difference " << worst;
}

// One step of 16-bit and of 24-bit audio when full scale is 1.0: 2^-15 and 2^-23.
constexpr double kLsb16 = 1.0 / 32768.0;
constexpr double kLsb24 = 1.0 / 8388608.0;
} // namespace

// The replacement readers give the framework's samples, from the same first sample, for every
// kind of file the tests and Debian's encoders write.
TEST (KesAudioFormats, ValidFilesDecodeAsTheFrameworkDecodesThem)
{
    TempFolder temp;
    struct Written
    {
        AudioFileKind kind;
        const char* name;
        double rate;
        int bits;
        int channels;
        double lsb;
    };
    const Written written[] = {
        { AudioFileKind::wav, "w16.wav", 44100.0, 16, 2, kLsb16 },
        { AudioFileKind::wav, "w24.wav", 48000.0, 24, 1, kLsb24 },
        { AudioFileKind::wav, "w32f.wav", 96000.0, 32, 6, 0.0 },
        { AudioFileKind::wav, "w8.wav", 22050.0, 8, 2, 1.0 / 128.0 },
        { AudioFileKind::aiff, "a16.aiff", 44100.0, 16, 2, kLsb16 },
        { AudioFileKind::aiff, "a24.aif", 88200.0, 24, 3, kLsb24 },
        { AudioFileKind::flac, "f24.flac", 44100.0, 24, 2, kLsb24 },
    };
    for (const auto& w : written)
    {
        const auto file = temp.file (w.name);
        ASSERT_TRUE (kestro::test::writeAudioFile (file, music (w.rate, w.channels, 0.7), { w.kind, w.rate, w.bits })) << w.name;
        expectSameSamples (file, w.lsb);
    }

    const bool encoders = juce::File ("/usr/bin/lame").existsAsFile() && juce::File ("/usr/bin/sox").existsAsFile()
                          && juce::File ("/usr/bin/flac").existsAsFile() && juce::File ("/usr/bin/oggenc").existsAsFile();
    // The files written above have been compared by now, so a machine without the encoders still
    // tests those; the skip ends the test here.
    if (! encoders)
        GTEST_SKIP() << "lame, sox, flac or oggenc is not installed";

    const auto source = temp.file ("source.wav");
    ASSERT_TRUE (kestro::test::writeAudioFile (source, music (44100.0, 2, 1.5), { AudioFileKind::wav, 44100.0, 16 }));
    const auto mono48 = temp.file ("mono48.wav");
    ASSERT_TRUE (kestro::test::writeAudioFile (mono48, music (48000.0, 1, 1.5), { AudioFileKind::wav, 48000.0, 16 }));
    // IN and OUT stand for the input and output paths.
    struct Encoded
    {
        const char* name;
        std::vector<juce::String> command;
        // Points at source or mono48, which live in the test body longer than the table does.
        const juce::File* input;
        // For the 32-bit file the step of 2^-31 is finer than the spacing of floats above 1/128,
        // so louder samples must match exactly.
        double lsb;
        // Left at 0 for lossless files and Ogg. The MP3 entries pass 2, enough for both granules
        // of one frame in one channel.
        int oddGranules = 0;
    };
    // The MP3 files differ in what stands before the sound: with an info tag, without one (-t),
    // and variable bit rate behind an ID3v2 tag, the last from the mono source at 48 kHz.
    const Encoded encoded[] = {
        { "cbr.mp3", { "/usr/bin/lame", "--quiet", "-b", "192", "IN", "OUT" }, &source, kLsb16, 2 },
        { "noinfo.mp3", { "/usr/bin/lame", "--quiet", "-t", "-b", "128", "IN", "OUT" }, &source, kLsb16, 2 },
        { "vbr-id3.mp3", { "/usr/bin/lame", "--quiet", "-V", "2", "--tt", "Title", "--id3v2-only", "IN", "OUT" }, &mono48, kLsb16, 2 },
        { "cli.flac", { "/usr/bin/flac", "--silent", "-o", "OUT", "IN" }, &source, kLsb16 },
        { "q5.ogg", { "/usr/bin/oggenc", "--quiet", "-q", "5", "-o", "OUT", "IN" }, &source, kLsb16 },
        { "u8.wav", { "/usr/bin/sox", "IN", "-e", "unsigned-integer", "-b", "8", "OUT" }, &source, 1.0 / 128.0 },
        { "s32.wav", { "/usr/bin/sox", "IN", "-b", "32", "OUT" }, &source, 1.0 / 2147483648.0 },
        { "s24ext.wav", { "/usr/bin/sox", "IN", "-b", "24", "-c", "4", "OUT" }, &source, kLsb24 },
        { "sox16.aiff", { "/usr/bin/sox", "IN", "-b", "16", "OUT" }, &source, kLsb16 },
        { "sox24.aif", { "/usr/bin/sox", "IN", "-b", "24", "OUT" }, &source, kLsb24 },
    };
    for (const auto& e : encoded)
    {
        const auto out = temp.file (e.name);
        juce::StringArray command;
        // Only a whole argument equal to IN or OUT is replaced; the rest pass through unchanged.
        for (const auto& a : e.command)
            command.add (a == "IN" ? e.input->getFullPathName() : a == "OUT" ? out.getFullPathName()
                                                                             : a);
        ASSERT_TRUE (kestro::test::runTool (command)) << command.joinIntoString (" ");
        expectSameSamples (out, e.lsb, e.oddGranules);
    }
}

// Readers are also asked for samples out of order (renders start mid-file): a read after a seek
// gives the samples a straight read gives there.
TEST (KesAudioFormats, ReadsAfterASeekMatchAStraightRead)
{
    if (! juce::File ("/usr/bin/lame").existsAsFile())
        GTEST_SKIP() << "lame is not installed";
    TempFolder temp;
    const auto wav = temp.file ("seek.wav");
    ASSERT_TRUE (kestro::test::writeAudioFile (wav, music (44100.0, 2, 1.5), { AudioFileKind::wav, 44100.0, 24 }));
    const auto aiff = temp.file ("seek.aiff");
    ASSERT_TRUE (kestro::test::writeAudioFile (aiff, music (44100.0, 2, 1.5), { AudioFileKind::aiff, 44100.0, 16 }));
    const auto mp3 = temp.file ("seek.mp3");
    ASSERT_TRUE (kestro::test::runTool ({ "/usr/bin/lame", "--quiet", "-b", "160", wav.getFullPathName(), mp3.getFullPathName() }));

    for (const auto& file : { wav, aiff, mp3 })
    {
        SCOPED_TRACE (file.getFileName());
        // The straight read uses a reader of its own, so the one that seeks below starts fresh and
        // has decoded nothing before its first jump.
        const auto whole = decodeNew (file);
        juce::AudioFormatManager manager;
        KesAudioFormats::registerAll (manager);
        std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        // The second start lies behind the end of the first read, 42001, so the reader has to go
        // back. The last read ends at 62000, inside the 66150 frames of the source.
        for (const int start : { 40001, 1234, 60000 }) // forwards, backwards, forwards again
        {
            juce::AudioBuffer<float> part (2, 2000);
            ASSERT_TRUE (reader->read (part.getArrayOfWritePointers(), 2, start, 2000));
            // Equality is exact even for MP3, where a frame builds on the ones before it: a seek
            // that decoded from the target frame alone would give other samples. ASSERT stops at
            // the first mismatch instead of reporting up to 4000.
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 2000; ++k)
                    ASSERT_EQ (part.getSample (c, k), whole.samples.getSample (c, start + k)) << start << " " << c << " " << k;
        }
    }
}
