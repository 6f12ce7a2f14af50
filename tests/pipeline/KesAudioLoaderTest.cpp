/*
 * Writes audio files into a temporary folder, loads them and compares the returned tracks,
 * sources, skipped messages, error and log lines with values worked out apart from the loader.
 * Helpers build tones, measure level and wrap the loader call; some tests call the loader directly
 * to pass raw paths or a worker count. Request order runs through the expectations: track numbers
 * and skipped messages follow a path's position in the request, although files decode on several
 * threads. Where a result must match bit for bit, the reference is a second file or a separate
 * resampling and mixing, not stored numbers.
 */
#include "pipeline/KesAudioLoader.h"

#include "pipeline/Decoder.h"
#include "pipeline/KesAudioFolderFiles.h"
#include "readers/KesAudioFormats.h"
#include "readers/KesAudioReader.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <numbers>
#include <random>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using kestro::test::AudioFileKind;
using kestro::test::CapturingLogger;
using kestro::test::TempFolder;

// Peak of the test tones. Half of full scale leaves room above the crest, so integer formats store
// the tone without clipping; its RMS is 0.5 / sqrt(2), about 0.354.
constexpr double kGain = 0.5;

// The phase is computed afresh from the sample index, not summed up step by step, so rounding
// errors do not pile up over a long signal.
std::vector<float> sineAt (double frequency, double rate, double seconds, double gain = kGain)
{
    // The cast drops a fraction of a frame: 0.05 s at 22050 Hz is 1102.5 and gives 1102 samples.
    // Tests that work out an expected length must truncate in the same way.
    std::vector<float> out (static_cast<std::size_t> (seconds * rate));
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<float> (gain * std::sin (2.0 * std::numbers::pi * frequency * static_cast<double> (k) / rate));
    return out;
}

// The same 1 kHz tone on every channel, so the mono fold keeps its level.
bool writeTone (const juce::File& file, AudioFileKind kind, double rate, int bits, int channels, double seconds)
{
    // 1 kHz lies far below 11025 Hz, the highest frequency a 22050 Hz track can hold, so
    // resampling should leave its level alone and a level error points at the decoding or the
    // fold.
    const auto tone = sineAt (1000.0, rate, seconds);
    return kestro::test::writeAudioFile (file, std::vector<kestro::test::Signal> (static_cast<std::size_t> (channels), tone),
                                         { kind, rate, bits });
}

// RMS of the middle three fifths. The ends are left out because the resampling filter reaches past
// the signal there and an encoder may add padding.
double middleRms (const std::vector<float>& x)
{
    // For 33075 samples the margin is 6615 at each end and 19845 samples are measured. An empty
    // input has margin 0 and ends in 0 / 0, a NaN, which fails the EXPECT_NEAR checks that use it.
    const std::size_t margin = x.size() / 5;
    double sum = 0.0;
    for (std::size_t k = margin; k < x.size() - margin; ++k)
        sum += static_cast<double> (x[k]) * static_cast<double> (x[k]);
    return std::sqrt (sum / static_cast<double> (x.size() - 2 * margin));
}

// Level against the sine written by the helpers, in dB: 0 means an RMS of about 0.354. A tolerance
// of 0.1 dB allows about 1.2 % in amplitude, so a fold that summed two equal channels instead of
// averaging them (6 dB) would stand out.
double levelErrorDb (const std::vector<float>& mono)
{
    return 20.0 * std::log10 (middleRms (mono) / (kGain / std::sqrt (2.0)));
}

// Records every progress call; safe for the loader's concurrent calls.
struct ProgressLog
{
    struct Call
    {
        int done;
        int total;
        // Empty in the closing call, which belongs to no single file.
        juce::String name;
    };

    // The returned function holds a pointer to this log, so the log must stay alive and in place
    // until the load has returned.
    KesAudioLoader::Progress callback()
    {
        return [this] (int done, int total, const juce::String& name)
        {
            const std::scoped_lock lock (mutex);
            calls.push_back ({ done, total, name });
        };
    }

    // Returns a copy made under the lock, so a test may poll it from another thread while the
    // loader is still adding calls, as the cancel test does.
    std::vector<Call> all() const
    {
        const std::scoped_lock lock (mutex);
        return calls;
    }

    // Mutable so that the const reader can lock it too. It guards the call list.
    mutable std::mutex mutex;
    std::vector<Call> calls;
};

// A canonical 44-byte WAV header for 16-bit PCM with the given fields and no samples after it.
juce::MemoryBlock wavHeader (int channels, int rate, std::uint32_t dataBytes)
{
    juce::MemoryOutputStream out;
    // Bytes a frame: two for each 16-bit sample, so 4 for stereo and 0 when the test asks for no
    // channels.
    const int blockAlign = channels * 2;
    out.write ("RIFF", 4);
    // The RIFF size counts what follows its own first 8 bytes: the 44-byte header less 8 is 36,
    // plus the sample bytes. writeInt and writeShort write little-endian, as WAV requires.
    out.writeInt (static_cast<int> (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    // Length of the format chunk's body, the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (static_cast<short> (channels));
    out.writeInt (rate);
    out.writeInt (rate * blockAlign);
    out.writeShort (static_cast<short> (blockAlign));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (static_cast<int> (dataBytes));
    return out.getMemoryBlock();
}

// Keeps the order and any repeated path, since the loader numbers its tracks by position in this
// list.
juce::StringArray paths (const std::vector<juce::File>& files)
{
    juce::StringArray out;
    for (const auto& f : files)
        out.add (f.getFullPathName());
    return out;
}

// Shorthand for the tests that do not care about threads: the 0 asks for the default worker count.
// An empty progress function and an empty cancel flag stand for a load nobody watches or stops.
KesAudioLoader::Result load (const std::vector<juce::File>& files, KesAudioLoader::Mode mode = KesAudioLoader::Mode::stems,
                             const KesAudioLoader::Progress& progress = {}, const KesAudioLoader::CancelFlag& cancel = {})
{
    return KesAudioLoader().load (paths (files), progress, 0, cancel, mode);
}
} // namespace

TEST (KesAudioLoader, EveryFormatDecodesToTheRightLengthAndLevel)
{
    struct Case
    {
        AudioFileKind kind;
        const char* extension;
        int bits;
        double rate;
        int channels;
    };
    // The rates lie above, and in two cases exactly at, the 22050 Hz of the tracks, so both the
    // resampled and the unchanged path run. The channel counts cover mono, stereo and six
    // channels, and AIFF comes under both of its extensions.
    const Case cases[] = {
        { AudioFileKind::wav, "wav", 16, 44100.0, 2 },
        { AudioFileKind::wav, "wav", 24, 48000.0, 1 },
        { AudioFileKind::wav, "wav", 32, 96000.0, 6 },
        { AudioFileKind::wav, "wav", 24, 22050.0, 2 },
        { AudioFileKind::aiff, "aiff", 16, 48000.0, 2 },
        { AudioFileKind::aiff, "aif", 24, 22050.0, 6 },
        { AudioFileKind::flac, "flac", 16, 96000.0, 1 },
        { AudioFileKind::flac, "flac", 24, 44100.0, 6 },
    };
    TempFolder temp;
    constexpr double seconds = 1.5;
    for (const auto& c : cases)
    {
        // The cases share one folder, so the name carries bits, rate, channels and extension to
        // keep the files apart. It also goes into the expected track id below.
        const auto name = juce::String (c.bits) + "-" + juce::String (static_cast<int> (c.rate)) + "-" + juce::String (c.channels) + "." + c.extension;
        SCOPED_TRACE (name);
        const auto file = temp.file (name);
        ASSERT_TRUE (writeTone (file, c.kind, c.rate, c.bits, c.channels, seconds));

        const auto result = load ({ file });
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        ASSERT_EQ (result.tracks.size(), 1u);
        ASSERT_EQ (result.sources.size(), 1u);
        const auto& source = result.sources[0];
        EXPECT_EQ (source.path, file.getFullPathName());
        EXPECT_EQ (source.sampleRate, c.rate);
        EXPECT_EQ (source.channels, c.channels);
        EXPECT_DOUBLE_EQ (source.seconds, seconds);

        const auto& track = result.tracks[0];
        // The written length is truncated first, as in the tone helper, and only then scaled: 1.5
        // s at 44100 Hz is 66150 frames, and 66150 / 2 gives 33075 samples. The floor is taken of
        // a floating-point quotient, so rearranging the expression could move a whole result down
        // by one.
        const auto inputLength = static_cast<double> (static_cast<std::size_t> (seconds * c.rate));
        EXPECT_EQ (track.samples.size(), static_cast<std::size_t> (std::floor (inputLength / (c.rate / 22050.0))));
        EXPECT_NEAR (levelErrorDb (track.samples), 0.0, 0.1);
        // The tolerance covers samples that fall beside the crest of the sine and the rounding to
        // 16 bits, both far smaller than 1e-3.
        EXPECT_NEAR (track.peak, kGain, 1e-3);
        // An id is the file name with its extension, a hash sign and the position in the request,
        // counted from 1.
        EXPECT_EQ (track.id, (name + "#1").toStdString());
        // Stems mode adds no analysis tracks; those belong to the full-mix mode.
        EXPECT_TRUE (result.analysisTracks.empty());
        EXPECT_TRUE (result.skipped.isEmpty());
    }
}

TEST (KesAudioLoader, Mp3DecodesNearItsLengthAndLevel)
{
    // The MP3 files are made by an external encoder, so a machine without it skips the test
    // instead of failing it.
    if (! juce::File ("/usr/bin/lame").existsAsFile())
        GTEST_SKIP() << "lame is not installed";
    TempFolder temp;
    // 22050 Hz is MPEG-2 (576 samples a frame), whose length the framework's decoder doubled.
    for (const double rate : { 44100.0, 48000.0, 22050.0 })
    {
        SCOPED_TRACE (rate);
        const auto wav = temp.file ("source.wav");
        const auto mp3 = temp.file ("Tone " + juce::String (static_cast<int> (rate)) + ".mp3");
        ASSERT_TRUE (writeTone (wav, AudioFileKind::wav, rate, 16, 2, 2.0));
        juce::ChildProcess lame;
        // Arguments go in as a list, so the space in a name such as "Tone 44100.mp3" needs no
        // quoting.
        juce::StringArray command{ "/usr/bin/lame", "--quiet", "-b", "192" };
        command.add (wav.getFullPathName());
        command.add (mp3.getFullPathName());
        ASSERT_TRUE (lame.start (command));
        // The exit code below means something only once the process has ended, and the MP3 is
        // complete only then. The limit of 30 s keeps a stuck encoder from hanging the test.
        ASSERT_TRUE (lame.waitForProcessToFinish (30000));
        ASSERT_EQ (lame.getExitCode(), 0u);

        const auto result = load ({ mp3 });
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        ASSERT_EQ (result.tracks.size(), 1u);
        EXPECT_EQ (result.sources[0].sampleRate, rate);
        EXPECT_EQ (result.sources[0].channels, 2);
        // The encoder adds its delay and padding: at most a few frames of 1152 samples.
        EXPECT_GE (result.sources[0].seconds, 2.0);
        // Four frames of 1152 samples are about 0.10 s at 44100 Hz and 0.21 s at 22050 Hz, so a
        // length read as doubled (4 s) fails clearly.
        EXPECT_LE (result.sources[0].seconds, 2.0 + 4.0 * 1152.0 / rate);
        // Wider than for the lossless formats because the encoding itself changes the samples a
        // little. The encoder's silence at the ends falls into the margins that the RMS leaves
        // out.
        EXPECT_NEAR (levelErrorDb (result.tracks[0].samples), 0.0, 0.5);
    }
}

TEST (KesAudioLoader, BadFilesAreSkippedWithTheirMessageAndTheRestLoads)
{
    TempFolder temp;
    // Must exist before the load starts, or the skip lines would not be caught.
    CapturingLogger logger;
    const auto good = temp.file ("Kick.wav");
    ASSERT_TRUE (writeTone (good, AudioFileKind::wav, 44100.0, 16, 1, 0.5));
    const auto empty = temp.file ("Empty.wav");
    ASSERT_TRUE (empty.create());
    const auto headerCut = temp.file ("HeaderCut.wav");
    {
        juce::MemoryBlock whole;
        ASSERT_TRUE (good.loadFileAsData (whole));
        // 30 bytes are fewer than the 44 of the shortest usual WAV header, so the RIFF start is
        // intact but the description of the audio is not complete.
        ASSERT_TRUE (headerCut.replaceWithData (whole.getData(), 30));
    }
    const auto text = temp.file ("Notes.wav");
    ASSERT_TRUE (text.replaceWithText ("this is not audio\n"));
    const auto noChannels = temp.file ("NoChannels.wav");
    // The block returned by wavHeader is a temporary; it lives until the end of this statement,
    // long enough for its bytes to be written.
    ASSERT_TRUE (noChannels.replaceWithData (wavHeader (0, 44100, 0).getData(), 44));
    const auto noRate = temp.file ("NoRate.wav");
    ASSERT_TRUE (noRate.replaceWithData (wavHeader (1, 0, 0).getData(), 44));
    // Named but not created, so the loader meets a path with nothing behind it.
    const auto vanished = temp.file ("Vanished.wav");
    const auto good2 = temp.file ("Bass.flac");
    ASSERT_TRUE (writeTone (good2, AudioFileKind::flac, 48000.0, 24, 2, 0.5));

    // Bad files stand before, between and after the good ones, so a track number that counted only
    // the loaded files would show: Kick is the second path and Bass the eighth, although they are
    // the first and second tracks.
    const std::vector<juce::File> files{ empty, good, headerCut, text, noChannels, vanished, noRate, good2 };
    const auto result = load (files);

    ASSERT_TRUE (result.error.isEmpty()) << result.error;
    ASSERT_EQ (result.tracks.size(), 2u);
    EXPECT_EQ (result.tracks[0].id, "Kick.wav#2");
    EXPECT_EQ (result.tracks[1].id, "Bass.flac#8");
    // Sources line up with tracks, not with the request: index 1 is the second file that loaded.
    EXPECT_EQ (result.sources[1].path, good2.getFullPathName());

    // The messages are listed in request order, whichever worker finished first. A missing file is
    // named by its full path, the others by file name alone.
    const juce::StringArray expected{ "no reader for Empty.wav",
                                      "audio file header is damaged: HeaderCut.wav",
                                      "no reader for Notes.wav",
                                      "no reader for NoChannels.wav",
                                      "missing " + vanished.getFullPathName(),
                                      "no reader for NoRate.wav" };
    EXPECT_EQ (result.skipped, expected);
    for (const auto& message : expected)
        EXPECT_TRUE (logger.lines().contains ("Load | skipped | " + message)) << message;
}

// An interrupted render leaves a WAV or AIFF whose sample data chunk runs past the end of the
// file: it loads the frames it holds (none padded with silence), with a log line.
TEST (KesAudioLoader, SampleDataCutShortLoadsTheFramesItHoldsAndSaysSo)
{
    struct Case
    {
        const char* name;
        AudioFileKind kind;
        int bits;
        int channels;
        const char* dataTag; // the chunk the samples follow
        // 8 is the 4-byte tag plus the 4-byte chunk size. An AIFF sound chunk adds two 4-byte
        // fields, offset and block size, before the samples, which makes 16.
        int dataHeader; // bytes between the tag and the first sample
    };
    const Case cases[] = {
        { "Cut16.wav", AudioFileKind::wav, 16, 2, "data", 8 },
        { "CutFloat.wav", AudioFileKind::wav, 32, 1, "data", 8 },
        { "Cut24.aiff", AudioFileKind::aiff, 24, 2, "SSND", 16 },
    };
    constexpr double kRate = 44100.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder temp;
        CapturingLogger logger;
        // The complete file gets the extension of the cut one, so both are read as the same
        // format.
        const auto whole = temp.file (juce::String ("Whole") + juce::File (c.name).getFileExtension());
        ASSERT_TRUE (writeTone (whole, c.kind, kRate, c.bits, c.channels, 1.0));
        juce::MemoryBlock data;
        ASSERT_TRUE (whole.loadFileAsData (data));
        const auto* bytes = static_cast<const char*> (data.getData());
        const auto* tag = std::search (bytes, bytes + data.getSize(), c.dataTag, c.dataTag + 4);
        // std::search returns the end of the range when the tag is not found; the cut position
        // below would then be meaningless.
        ASSERT_NE (tag, bytes + data.getSize());
        // 4 bytes for 16-bit stereo and for 32-bit mono, 6 for 24-bit stereo. With 4, the cut
        // keeps 80000 bytes of samples and one byte of the next frame, which must not count as a
        // frame.
        const auto frameBytes = static_cast<std::size_t> (c.bits / 8 * c.channels);
        // Cut inside a frame, a little short of the middle of the samples.
        const auto cutAt = static_cast<std::size_t> (tag - bytes + c.dataHeader) + frameBytes * 20000 + 1;
        const auto cut = temp.file (c.name);
        ASSERT_TRUE (cut.replaceWithData (data.getData(), cutAt));

        const auto result = load ({ cut, whole });
        ASSERT_TRUE (result.skipped.isEmpty()) << result.skipped.joinIntoString ("; ");
        ASSERT_EQ (result.tracks.size(), 2u);
        // The stray byte is dropped and the source reports the 20000 whole frames, about 0.45 s,
        // not the 1 s its header claims.
        EXPECT_EQ (result.sources[0].seconds, 20000.0 / kRate);
        EXPECT_EQ (result.sources[1].seconds, 1.0);
        EXPECT_TRUE (logger.lines().contains ("Load | cut short | " + juce::String (c.name) + " ends inside its sample data; loaded the samples it holds"));
        // One line in all: the complete file loads without any.
        EXPECT_EQ (logger.lines().size(), 1);

        // The samples are the file's own: equal to the whole file's up to where the filter
        // reaches the cut.
        const auto& part = result.tracks[0].samples;
        const auto& full = result.tracks[1].samples;
        // 20000 frames at 44100 Hz are halved to 10000 samples.
        ASSERT_EQ (part.size(), 10000u);
        // Compares samples 0 to 9935. Nearer the end the filter reads frames that exist in the
        // complete file only, so the two results may differ there.
        for (std::size_t k = 0; k + 64 < part.size(); ++k)
            ASSERT_EQ (part[k], full[k]) << k;
    }
}

// One bad file per format in a folder with three good stems: the stems load, each bad file gets
// its own message. The WAV, AIFF and MP3 files were found by fuzzing the framework's readers
// (memory blow-up, hang, out-of-bounds index), two more WAV files by fuzzing libsndfile (hangs); the
// FLAC and Ogg readers held under fuzzing, so those two are made by hand to trip the length and
// channel limits.
TEST (KesAudioLoader, FilesThatBrokeTheReadersAreSkippedBesideGoodStems)
{
    TempFolder temp;
    CapturingLogger logger;
    ASSERT_TRUE (writeTone (temp.file ("Kick.wav"), AudioFileKind::wav, 44100.0, 16, 1, 0.5));
    ASSERT_TRUE (writeTone (temp.file ("Bass.flac"), AudioFileKind::flac, 48000.0, 24, 2, 0.5));
    ASSERT_TRUE (writeTone (temp.file ("Pad.aiff"), AudioFileKind::aiff, 44100.0, 16, 2, 0.5));
    const juce::File fixtures (KES_AUDIO_FIXTURES);
    // Each fixture's path with the message it must give. The messages differ by the stage that
    // turns the file away: its header, its claimed length, its channel count, or no reader taking
    // it.
    const std::vector<std::pair<const char*, const char*>> bad = {
        { "wav/smpl-size-out-of-memory.wav", "audio file header is damaged: smpl-size-out-of-memory.wav" },
        { "wav/adtl-size-hangs-sndfile.wav", "audio file header is damaged: adtl-size-hangs-sndfile.wav" },
        { "wav/list-size-past-end-hangs-sndfile.wav", "audio file header is damaged: list-size-past-end-hangs-sndfile.wav" },
        { "aiff/comt-count-timeout.aiff", "audio file header is damaged: comt-count-timeout.aiff" },
        { "flac/streaminfo-length-beyond-file.flac", "audio file claims more samples than it holds: streaminfo-length-beyond-file.flac" },
        { "mp3/decoder-index-576-out-of-bounds.mp3", "no reader for decoder-index-576-out-of-bounds.mp3" },
        { "ogg/id-header-200-channels.ogg", "audio file has too many channels: id-header-200-channels.ogg" },
    };
    // Copied beside the good stems, so the files are picked up from one folder as a real selection
    // would be, and the fixtures themselves stay untouched.
    for (const auto& [path, message] : bad)
        ASSERT_TRUE (fixtures.getChildFile (path).copyFileTo (temp.file (juce::File (fixtures.getChildFile (path)).getFileName()))) << path;

    juce::StringArray files;
    // The name "x" only serves to reach the temporary folder through its parent; no such file is
    // made.
    for (const auto& f : KesAudioFolderFiles::collect (temp.file ("x").getParentDirectory(), false, "*"))
        files.add (f.getFullPathName());
    // Sorting without regard to case fixes the request order, and so the order of the loaded names
    // checked below: Bass, Kick, Pad.
    files.sort (true);
    // Three good stems and seven bad files. A fixture that was not collected would otherwise pass
    // unnoticed.
    ASSERT_EQ (files.size(), 10);
    const auto result = KesAudioLoader().load (files, {}, 0, {}, KesAudioLoader::Mode::stems);

    ASSERT_TRUE (result.error.isEmpty()) << result.error;
    juce::StringArray loaded;
    for (const auto& track : result.tracks)
        loaded.add (juce::String (track.name));
    EXPECT_EQ (loaded, juce::StringArray ({ "Bass", "Kick", "Pad" }));
    ASSERT_EQ (result.skipped.size(), static_cast<int> (bad.size()));
    for (const auto& [path, message] : bad)
    {
        // Looked up one by one because the table is ordered by format while the skipped list
        // follows the sorted paths. With the equal sizes checked above, nothing else can be in the
        // list.
        EXPECT_TRUE (result.skipped.contains (message)) << message;
        EXPECT_TRUE (logger.lines().contains ("Load | skipped | " + juce::String (message))) << message;
    }
}

TEST (KesAudioLoader, UnreadableFileIsSkipped)
{
    TempFolder temp;
    const auto locked = temp.file ("Locked.wav");
    ASSERT_TRUE (writeTone (locked, AudioFileKind::wav, 44100.0, 16, 1, 0.2));
    ASSERT_TRUE (locked.setReadOnly (true));
    // Mode 0 takes away the read permission even from the owner.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
    // A user such as root can open the file all the same, and then there is no unreadable file to
    // test.
    if (juce::FileInputStream (locked).openedOk())
        GTEST_SKIP() << "permissions do not bite for this user";
    const auto good = temp.file ("Pad.wav");
    ASSERT_TRUE (writeTone (good, AudioFileKind::wav, 44100.0, 16, 1, 0.2));

    const auto result = load ({ locked, good });
    ASSERT_EQ (result.tracks.size(), 1u);
    // The file exists, so the message must speak of permission and not of a missing file or an
    // unknown format.
    EXPECT_EQ (result.skipped, juce::StringArray ({ "permission denied: Locked.wav" }));
}

TEST (KesAudioLoader, AFifoOrDeviceNamedLikeAStemIsSkippedWithoutOpeningIt)
{
    TempFolder temp;
    CapturingLogger logger;
    const auto fifo = temp.file ("y.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    const auto good = temp.file ("Pad.wav");
    ASSERT_TRUE (writeTone (good, AudioFileKind::wav, 44100.0, 16, 1, 0.2));

    // An open of the FIFO would wait for a writer for ever; the load returns instead.
    const auto result = KesAudioLoader().load ({ fifo.getFullPathName(), "/dev/zero", good.getFullPathName() }, {}, 0, {},
                                               KesAudioLoader::Mode::stems);
    ASSERT_TRUE (result.error.isEmpty()) << result.error;
    ASSERT_EQ (result.tracks.size(), 1u);
    // The device has no audio extension and still gets the same message as the FIFO: what counts
    // is the kind of file, not its name.
    EXPECT_EQ (result.skipped, juce::StringArray ({ "not a regular file: y.wav", "not a regular file: zero" }));
    EXPECT_TRUE (logger.lines().contains ("Load | skipped | not a regular file: y.wav"));
}

TEST (KesAudioLoader, SilenceDecodesToASilentTrack)
{
    TempFolder temp;
    const auto file = temp.file ("Quiet Pad.wav");
    ASSERT_TRUE (kestro::test::writeAudioFile (file, { std::vector<float> (44100, 0.0f), std::vector<float> (44100, 0.0f) },
                                               { AudioFileKind::wav, 44100.0, 24 }));
    const auto result = load ({ file });
    ASSERT_EQ (result.tracks.size(), 1u);
    // Exactly zero, with no tolerance: zero samples are stored and read back without rounding.
    EXPECT_EQ (result.tracks[0].peak, 0.0);
    EXPECT_TRUE (result.tracks[0].silent);
    // A silent track gets the role "off", although its file name contains "Pad".
    EXPECT_EQ (result.tracks[0].role, "off");
    // 44100 frames are halved to 22050 samples. Comparing floats by value lets a negative zero
    // pass as zero.
    EXPECT_EQ (result.tracks[0].samples, std::vector<float> (22050, 0.0f));
}

TEST (KesAudioLoader, OppositeChannelsCancelButKeepTheirPeak)
{
    TempFolder temp;
    const auto file = temp.file ("Phase.wav");
    auto x = sineAt (300.0, 44100.0, 0.5, 0.7);
    auto minusX = x;
    for (auto& s : minusX)
        s = -s;
    // 32-bit float stores the samples unrounded, which is what allows the exact comparison of the
    // peak at the end.
    ASSERT_TRUE (kestro::test::writeAudioFile (file, { x, minusX }, { AudioFileKind::wav, 44100.0, 32 }));
    const auto result = load ({ file });
    ASSERT_EQ (result.tracks.size(), 1u);
    for (const float s : result.tracks[0].samples)
        ASSERT_LT (std::abs (s), 1e-6f); // only the float rounding of the first half is left
    float peak = 0.0f;
    for (const float s : x)
        peak = std::max (peak, std::abs (s));
    // The peak is taken from the channels before they are folded. Taken from the mono track it
    // would be near 0 here, and a file at 0.7 would pass for silence.
    EXPECT_EQ (result.tracks[0].peak, static_cast<double> (peak));
}

// A long uncompressed file is read in pieces by several readers and resampled in stretches side
// by side; its track is still, bit for bit, one reading from the start, each channel resampled
// whole and the channels mixed in order.
TEST (KesAudioLoader, LongFilesReadInPiecesGiveTheTrackOfOneReading)
{
    struct Case
    {
        AudioFileKind kind;
        double rate;
        int bits;
        int channels;
    };
    const Case cases[] = {
        { AudioFileKind::wav, 44100.0, 24, 2 }, // one kernel
        { AudioFileKind::wav, 48000.0, 16, 2 }, // many kernels
        { AudioFileKind::aiff, 44100.0, 16, 3 },
        { AudioFileKind::wav, 96000.0, 24, 2 },
        { AudioFileKind::wav, 88200.0, 24, 1 }, // an integer ratio above two
    };
    // 50 s at 44100 Hz are 2205000 frames.
    constexpr double kSeconds = 50.0; // beyond two pieces of a reader
    TempFolder temp;
    // One generator runs on through the cases and channels, so the channels differ from each other
    // and a wrong mixing order can show in the last bits.
    std::mt19937 random (11); // fixed seed
    // Noise has no period, so a piece read one frame off or a seam between stretches changes the
    // samples, where a steady tone might hide it. The range stays below full scale, so nothing
    // clips.
    std::uniform_real_distribution<float> noise (-0.8f, 0.8f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.bits << " bits, " << c.channels << " channels");
        std::vector<kestro::test::Signal> channels (static_cast<std::size_t> (c.channels), kestro::test::Signal (static_cast<std::size_t> (c.rate * kSeconds)));
        for (auto& channel : channels)
            for (auto& x : channel)
                x = noise (random);
        // 44100 Hz occurs twice in the table; the extension keeps those two files apart.
        const auto file = temp.file ("Long noise " + juce::String (c.rate) + (c.kind == AudioFileKind::aiff ? ".aiff" : ".wav"));
        ASSERT_TRUE (kestro::test::writeAudioFile (file, channels, { c.kind, c.rate, c.bits }));

        // The reference starts from the file read back, not from the noise in memory, because
        // writing at 16 or 24 bits has rounded the samples.
        const auto read = kestro::test::readAudioFile (file);
        ASSERT_TRUE (read.ok);
        std::vector<std::vector<double>> resampled;
        double peak = 0.0;
        for (const auto& channel : read.channels)
        {
            // The plain way to the same track: each channel resampled whole, the results kept in
            // double, and the mix made last. Mixing first or rounding in between could change the
            // last bits.
            resampled.push_back (decoder::resampleSinc (channel, c.rate, nullptr));
            // The peak belongs to the samples at the file's own rate, over all channels, before
            // resampling can raise or lower it.
            for (const float x : channel)
                peak = std::max (peak, static_cast<double> (std::abs (x)));
        }
        const auto expected = decoder::mixToMono (resampled);

        const auto result = load ({ file });
        ASSERT_EQ (result.tracks.size(), 1u);
        EXPECT_EQ (result.tracks[0].peak, peak);
        const auto& mono = result.tracks[0].samples;
        ASSERT_EQ (mono.size(), expected.size());
        // Comparing bit patterns is stricter than comparing values: it also tells 0.0 from -0.0.
        // The first difference stops the test and prints its index.
        for (std::size_t k = 0; k < mono.size(); ++k)
            ASSERT_EQ (std::bit_cast<std::uint32_t> (mono[k]), std::bit_cast<std::uint32_t> (expected[k])) << "sample " << k;
    }
}

TEST (KesAudioLoader, NonFiniteFloatSamplesAreReadAsSilenceAndLogged)
{
    struct Case
    {
        const char* what;
        double seconds;
        std::size_t every = 0; // a bad sample every so many frames besides the fixed ones (0: none)
    };
    // The third length gives about 2097200 frames, so the bad samples placed at half the length
    // fall near frame 1048600.
    const Case cases[] = {
        { "short file, one reading", 1.0 },
        { "long file, read in pieces", 50.0 },
        // The middle falls where the frames that neighbouring stretches of outputs read overlap.
        { "long file, bad samples read for two stretches", 2097200.0 / 44100.0 },
        // Closer together than the frames neighbouring stretches both read, wherever those lie.
        { "long file, bad samples all along", 50.0, 251 },
    };
    constexpr double kRate = 44100.0;
    // Not numbers, infinite, and finite but far beyond any sane level; an integer-scaled over stays.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          1e30f, -1e30f, std::numeric_limits<float>::max(), 65537.0f };
    // Seven kinds for the seven fixed spots below, so even the short file holds each kind once.
    constexpr std::size_t kBad = std::size (bad);
    // Stays as it is, while 65537 is silenced: the two values hold the loader's limit between
    // them.
    constexpr float kLoudButSane = 32768.0f;
    TempFolder temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto clean = sineAt (440.0, kRate, c.seconds);
        // Positions near the start, inside the signal, two close together at the middle, and near
        // the end, where the last filter positions read.
        std::vector<std::size_t> spots = { 10, 1000, clean.size() / 3, clean.size() / 2, clean.size() / 2 + 7, clean.size() - 300, clean.size() - 3 };
        // The test for 0 also keeps the loop from standing still, as k would not advance. Spots
        // already in the list are left out, because a repeated one would make the expected count
        // too high.
        for (std::size_t k = 2000; c.every > 0 && k + 2000 < clean.size(); k += c.every)
            if (std::find (spots.begin(), spots.end(), k) == spots.end())
                spots.push_back (k);
        auto dirty = clean;
        auto zeroed = clean;
        for (std::size_t k = 0; k < spots.size(); ++k)
        {
            // The kinds are dealt out in turn: spot 0 gets a NaN, spot 6 gets 65537, spot 7 a NaN
            // again.
            dirty[spots[k]] = bad[k % kBad];
            zeroed[spots[k]] = 0.0f;
        }
        // Put into both files, at a frame that is not a spot, so the comparison also proves that a
        // loud but sane sample is kept.
        dirty[20] = zeroed[20] = kLoudButSane;
        // Two cases last 50 s, so the spacing goes into the name as well to keep their files
        // apart.
        const auto dirtyFile = temp.file (juce::String (c.seconds) + " " + juce::String (c.every) + " Pad dirty.wav");
        const auto zeroedFile = temp.file (juce::String (c.seconds) + " " + juce::String (c.every) + " Pad zeroed.wav");
        // Both channels carry the bad samples, which is why the counts below are twice the number
        // of spots. The 32-bit float format is needed to store NaN and infinity at all.
        ASSERT_TRUE (kestro::test::writeAudioFile (dirtyFile, { dirty, dirty }, { AudioFileKind::wav, kRate, 32 }));
        ASSERT_TRUE (kestro::test::writeAudioFile (zeroedFile, { zeroed, zeroed }, { AudioFileKind::wav, kRate, 32 }));

        // New for each case, so the lines counted below come from this case's load alone.
        CapturingLogger logger;
        const auto result = load ({ dirtyFile, zeroedFile });
        ASSERT_EQ (result.tracks.size(), 2u);
        const auto& got = result.tracks[0].samples;
        const auto& expected = result.tracks[1].samples;
        ASSERT_EQ (got.size(), expected.size());
        // The file with bad samples must give the very track of the file that held zeros there. A
        // single NaN reaching the filter would spread over the neighbouring outputs.
        for (std::size_t k = 0; k < got.size(); ++k)
            ASSERT_EQ (std::bit_cast<std::uint32_t> (got[k]), std::bit_cast<std::uint32_t> (expected[k])) << "sample " << k;
        // Both peaks come from the sample at frame 20; a 65537 that slipped through would raise
        // the first one.
        EXPECT_EQ (result.tracks[0].peak, result.tracks[1].peak);
        const auto lines = logger.lines();
        const auto silenced = std::count_if (lines.begin(), lines.end(), [] (const juce::String& line)
                                             { return line.startsWith ("Load | silenced | "); });
        // One line for the whole file, even when it was read in pieces, and none for the zeroed
        // file, although it holds the loud sample.
        EXPECT_EQ (silenced, 1) << lines.joinIntoString ("\n");
        // The short file has 7 spots in two channels, so its line says 14. Samples that two
        // neighbouring stretches both read must be counted once.
        EXPECT_TRUE (lines.contains ("Load | silenced | " + dirtyFile.getFileName() + " holds " + juce::String (2 * spots.size())
                                     + " samples that are not numbers, are infinite or lie beyond any sane level; read them as silence"))
            << lines.joinIntoString ("\n");

        // Every other reading of the file (the renders) gets the silence too.
        juce::AudioFormatManager formats;
        KesAudioFormats::registerAll (formats);
        const auto reader = KesAudioReader::open (formats, dirtyFile);
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> buffer (2, static_cast<int> (reader->lengthInSamples));
        // One read over the whole length into both channels, without the loader, to show that the
        // silencing happens in the reader.
        ASSERT_TRUE (reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true));
        for (int ch = 0; ch < 2; ++ch)
        {
            for (const auto spot : spots)
                ASSERT_EQ (buffer.getSample (ch, static_cast<int> (spot)), 0.0f) << "frame " << spot;
            EXPECT_EQ (buffer.getSample (ch, 20), kLoudButSane);
        }
        // The reader's own count after that one pass agrees with the number in the log line.
        EXPECT_EQ (KesAudioReader::silencedSamples (*reader), static_cast<std::int64_t> (2 * spots.size()));
    }
}

TEST (KesAudioLoader, WholeLoadErrors)
{
    TempFolder temp;
    const auto a = temp.file ("A.wav");
    const auto b = temp.file ("B.wav");
    ASSERT_TRUE (writeTone (a, AudioFileKind::wav, 44100.0, 16, 1, 0.2));
    ASSERT_TRUE (writeTone (b, AudioFileKind::wav, 44100.0, 16, 1, 0.2));

    EXPECT_EQ (load ({}).error, "No audio files were selected.");

    const auto twoMixes = load ({ a, b }, KesAudioLoader::Mode::fullMix);
    EXPECT_EQ (twoMixes.error, "The full-mix path takes exactly one file, not 2.");
    EXPECT_TRUE (twoMixes.tracks.empty());

    const auto allBad = load ({ temp.file ("X.wav"), temp.file ("Y.wav") });
    // When no file loads, the skip messages become the error of the whole load, one a line and in
    // request order.
    EXPECT_EQ (allBad.error, "missing " + temp.file ("X.wav").getFullPathName() + "\nmissing " + temp.file ("Y.wav").getFullPathName());
    EXPECT_TRUE (allBad.tracks.empty());
    // Failing on every file is an error and must not look like a cancelled load.
    EXPECT_FALSE (allBad.cancelled);
}

TEST (KesAudioLoader, FullMixAddsThreeBandTracksFromTheOneFile)
{
    TempFolder temp;
    const auto mix = temp.file ("Song.wav");
    ASSERT_TRUE (writeTone (mix, AudioFileKind::wav, 44100.0, 16, 2, 1.0));
    const auto result = load ({ mix }, KesAudioLoader::Mode::fullMix);
    ASSERT_TRUE (result.error.isEmpty()) << result.error;
    ASSERT_EQ (result.tracks.size(), 1u);
    ASSERT_EQ (result.analysisTracks.size(), 3u);
    // Analysis ids are built from the band name and its own number, 1 to 3, not from the file
    // name.
    EXPECT_EQ (result.analysisTracks[0].id, "bass#1");
    EXPECT_EQ (result.analysisTracks[2].id, "perc#3");
    EXPECT_EQ (result.analysisTracks[1].samples.size(), result.tracks[0].samples.size());
    // One entry for each analysis track, an index into the sources. All three bands come from the
    // only file, so all are 0.
    EXPECT_EQ (result.analysisSources, std::vector<int> ({ 0, 0, 0 }));
}

TEST (KesAudioLoader, AnalysisTrackCheckEmptiesTheResultOnAMismatch)
{
    // A result with one track, one source and one analysis track, but no entry in analysisSources.
    // Each check gets a fresh one, because a failed check empties what it was given.
    const auto withTracks = []
    {
        KesAudioLoader::Result r;
        r.tracks.push_back (kestro::buildTrack ("Mix.wav", 1, std::vector<float> (100, 0.1f), 0.1));
        r.sources.push_back ({ "/x/Mix.wav", 44100.0, 2, 1.0 });
        r.analysisTracks.push_back (kestro::buildTrack ("bass", 1, {}, 0.0));
        return r;
    };

    // Left as built: one analysis track against no source index, so the lengths differ.
    auto unequal = withTracks();
    EXPECT_FALSE (KesAudioLoader::ergaenzeAnalyseSpuren (unequal, KesAudioLoader::Mode::stems));
    EXPECT_EQ (unequal.error, "Analysis tracks and their sources came out at different lengths.");
    EXPECT_TRUE (unequal.tracks.empty() && unequal.sources.empty() && unequal.analysisTracks.empty());

    auto outside = withTracks();
    // Lengths now agree, but with one source only index 0 exists, so 1 points just past the end.
    outside.analysisSources = { 1 };
    EXPECT_FALSE (KesAudioLoader::ergaenzeAnalyseSpuren (outside, KesAudioLoader::Mode::stems));
    EXPECT_EQ (outside.error, "An analysis track points at source 1, and there are 1.");
    EXPECT_TRUE (outside.analysisSources.empty());

    auto fine = withTracks();
    // The valid counterpart: the check passes and leaves the tracks in place.
    fine.analysisSources = { 0 };
    EXPECT_TRUE (KesAudioLoader::ergaenzeAnalyseSpuren (fine, KesAudioLoader::Mode::stems));
    EXPECT_EQ (fine.tracks.size(), 1u);
}

TEST (KesAudioLoader, ProgressCountsEveryFileAndEndsWithTheTotal)
{
    TempFolder temp;
    std::vector<juce::File> files;
    for (int i = 0; i < 5; ++i)
    {
        files.push_back (temp.file ("Stem " + juce::String (i) + ".wav"));
        ASSERT_TRUE (writeTone (files.back(), AudioFileKind::wav, 44100.0, 16, 1, 0.3));
    }
    // Third in the request, so Stem 2 moves from position 3 to 4.
    files.insert (files.begin() + 2, temp.file ("gone.wav"));

    ProgressLog log;
    const auto result = load (files, KesAudioLoader::Mode::stems, log.callback());
    ASSERT_EQ (result.tracks.size(), 5u);
    EXPECT_EQ (result.tracks[2].id, "Stem 2.wav#4"); // numbered by request position past the missing one

    const auto calls = log.all();
    // One call for each of the five decoded files and a closing one; the missing file brings no
    // call of its own.
    ASSERT_EQ (calls.size(), 6u);
    // Collected as a set because the order of the calls depends on which worker finishes first.
    std::set<juce::String> names;
    for (std::size_t i = 0; i + 1 < calls.size(); ++i)
    {
        EXPECT_EQ (calls[i].total, 6);
        // Only the range is checked, not a rising order, since calls from different workers may
        // arrive in either order.
        EXPECT_GE (calls[i].done, 1);
        EXPECT_LE (calls[i].done, 6);
        names.insert (calls[i].name);
    }
    EXPECT_EQ (names.size(), 5u);
    EXPECT_TRUE (names.count ("Stem 0.wav") == 1);
    // The closing call reports all six as done, counting the missing file, so a progress display
    // reaches its end.
    EXPECT_EQ (calls.back().done, 6);
    EXPECT_EQ (calls.back().total, 6);
    EXPECT_TRUE (calls.back().name.isEmpty());
}

// The workers are the requested count (4 when it is 0 or less), never more than the files, and
// the calling thread is one of them. Each progress call waits until the expected number of
// threads has shown up, so that no worker can take a second file before the others start.
TEST (KesAudioLoader, WorkerCountIsTheRequestCappedByTheFilesFourByDefault)
{
    struct Case
    {
        int requested;
        int files;
        std::size_t threads;
    };
    // For example, 0 becomes 4 and stays 4 for six files, but falls to 2 when there are only two;
    // 16 falls to 3 for three files.
    const Case cases[] = { { 0, 6, 4 }, { -1, 6, 4 }, { 16, 3, 3 }, { 6, 6, 6 }, { 2, 5, 2 }, { 1, 3, 1 }, { 0, 2, 2 } };
    TempFolder temp;
    std::vector<juce::File> all;
    for (int i = 0; i < 6; ++i)
    {
        all.push_back (temp.file ("Stem " + juce::String (i) + ".wav"));
        // Very short files, so decoding takes little time and the test is about the threads.
        ASSERT_TRUE (writeTone (all.back(), AudioFileKind::wav, 22050.0, 16, 1, 0.05));
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.requested << " workers asked for " << c.files << " files");
        std::mutex mutex;
        std::condition_variable arrived;
        std::set<std::thread::id> seen;
        const KesAudioLoader::Progress progress = [&] (int, int, const juce::String&)
        {
            std::unique_lock lock (mutex);
            seen.insert (std::this_thread::get_id());
            arrived.notify_all();
            // Waiting releases the mutex, so the other workers can enter and be counted. After 5 s
            // it gives up, and a load with too few workers fails the count below instead of
            // hanging. Once enough threads are seen, later calls pass straight through.
            arrived.wait_for (lock, std::chrono::seconds (5), [&]
                              { return seen.size() >= c.threads; });
        };
        const std::vector<juce::File> files (all.begin(), all.begin() + c.files);
        const auto result = KesAudioLoader().load (paths (files), progress, c.requested, {}, KesAudioLoader::Mode::stems);
        EXPECT_EQ (result.tracks.size(), static_cast<std::size_t> (c.files));
        EXPECT_EQ (seen.size(), c.threads);
        // The thread that called load must itself have decoded a file or reported progress.
        EXPECT_EQ (seen.count (std::this_thread::get_id()), 1u);
    }
}

TEST (KesAudioLoader, CancelBeforeTheLoadCallsNoProgress)
{
    TempFolder temp;
    const auto file = temp.file ("A.wav");
    ASSERT_TRUE (writeTone (file, AudioFileKind::wav, 44100.0, 16, 1, 0.2));
    ProgressLog log;
    // The flag is already set when the load starts.
    const auto result = load ({ file }, KesAudioLoader::Mode::stems, log.callback(), std::make_shared<std::atomic<bool>> (true));
    EXPECT_TRUE (result.cancelled);
    EXPECT_TRUE (result.tracks.empty());
    // Cancelling is not an error, so the result says cancelled and carries no message.
    EXPECT_TRUE (result.error.isEmpty());
    // Not even the closing call is made here, unlike in a load cancelled halfway.
    EXPECT_TRUE (log.all().empty());
}

TEST (KesAudioLoader, CancelDuringDecodingReturnsPromptlyWithNothing)
{
    TempFolder temp;
    std::vector<juce::File> files;
    for (int i = 0; i < 8; ++i)
    {
        files.push_back (temp.file ("Long " + juce::String (i) + ".wav"));
        // 2880000 stereo frames a file, and eight files for the default four workers, so much work
        // is left when the first file is done.
        ASSERT_TRUE (writeTone (files.back(), AudioFileKind::wav, 48000.0, 24, 2, 60.0));
    }

    ProgressLog log;
    const auto cancel = std::make_shared<std::atomic<bool>> (false);
    // Written by the cancelling thread and read here only after the join, which is why it needs no
    // lock.
    std::chrono::steady_clock::time_point cancelledAt;
    // Set once the first file is done, while the later ones still decode (a fixed delay would
    // come after the end on a fast machine).
    std::thread canceller ([&]
                           {
                               // Ends the polling after 30 s even if no progress call comes, so
                               // the join below cannot wait for ever.
                               const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);
                               while (log.all().empty() && std::chrono::steady_clock::now() < giveUp)
                                   std::this_thread::sleep_for (std::chrono::milliseconds (1));
                               // Taken before the flag is set, so the measured time covers the
                               // loader's whole reaction.
                               cancelledAt = std::chrono::steady_clock::now();
                               cancel->store (true); });
    const auto result = load (files, KesAudioLoader::Mode::stems, log.callback(), cancel);
    // Taken before the join, so waiting for the other thread does not count as time spent by the
    // loader.
    const auto returnedAt = std::chrono::steady_clock::now();
    canceller.join();

    EXPECT_TRUE (result.cancelled);
    // At least one file was finished by then, yet nothing of it is handed out: a cancelled load
    // returns no partial result.
    EXPECT_TRUE (result.tracks.empty());
    EXPECT_TRUE (result.sources.empty());
    EXPECT_TRUE (result.skipped.isEmpty());
    EXPECT_TRUE (result.error.isEmpty());
    // Far less than the rest of the files would take, so the flag must be looked at while a file
    // is being decoded and not just between files.
    EXPECT_LT (std::chrono::duration_cast<std::chrono::milliseconds> (returnedAt - cancelledAt).count(), 200);
    const auto calls = log.all();
    ASSERT_FALSE (calls.empty());
    // Once progress has been reported, a cancelled load still makes the closing call with the full
    // count and an empty name.
    EXPECT_EQ (calls.back().done, 8);
    EXPECT_TRUE (calls.back().name.isEmpty());
}
