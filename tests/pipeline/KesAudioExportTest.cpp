/*
 * Renders a song of synthetic tones to a stereo mix file or a zip of per-track WAVs and checks the
 * results against samples that can be computed or rendered directly. A Song writes real stems into
 * a temporary folder and hands the renderer pointers to its own tables, so stems are added before
 * the input is rendered. Successful exports are read back and compared sample by sample within one
 * 24-bit step, or by the level of each tone. The failure tests provoke a cancel, a blocked target,
 * a file size limit or a full disk, then compare the message, the earlier target and what is left
 * in the folder.
 */
#include "pipeline/KesAudioRender.h"

#include "pipeline/KesRateConverter.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
constexpr double kBar = 0.5; // seconds per bar
// Bar 1 starts this far into each stem: sample 4410 at 44100 Hz, sample 4800 at 48000 Hz.
constexpr double kOffset = 0.1;
constexpr int kBars = 4;
// One step of a 24-bit sample, 1 / 2^23. Files are written at 24 bits while renders are float, so
// this is the error allowed after a round trip.
constexpr float kLsb24 = 1.0f / 8388608.0f;

// A song of synthetic stereo stems, each a tone of its own pitch played by one clip over all bars.
class Song
{
public:
    // Sets the timing and the proposal's extent but no tracks. Tests may break or change these
    // fields afterwards, since the renderer reads them through pointers.
    Song()
    {
        analysis.measurement.barSeconds = kBar;
        analysis.measurement.offsetSeconds = kOffset;
        proposal.built = true;
        proposal.endBar = kBars;
    }

    // Appends one entry each to tracks, sources and clips, all tied together by the same index, so
    // they have to grow in step. An ASSERT in here returns from this helper alone; the calling
    // test carries on.
    void add (const juce::String& name, double rate, double hz)
    {
        const auto index = tracks.size();
        // Files are named by index ("0.wav", "1.wav"), not by track name, so two tracks called
        // "Kick" still get separate stems on disk.
        const auto file = temp.file (juce::String (static_cast<int> (index)) + ".wav");
        // The lead-in before bar 1 plus four bars: 2.1 s, which is 92610 samples at 44100 Hz and
        // 100800 at 48000 Hz.
        const auto total = static_cast<std::size_t> (std::lround ((kOffset + kBars * kBar) * rate));
        std::vector<kestro::test::Signal> signal (2, kestro::test::Signal (total));
        for (std::size_t i = 0; i < total; ++i)
        {
            const double phase = 2.0 * juce::MathConstants<double>::pi * hz * static_cast<double> (i) / rate;
            // The channels differ in level and by a quarter turn in phase, so swapped or
            // duplicated channels show up in every comparison.
            signal[0][i] = static_cast<float> (0.3 * std::sin (phase));
            signal[1][i] = static_cast<float> (0.2 * std::cos (phase));
        }
        ASSERT_TRUE (kestro::test::writeAudioFile (file, signal, { kestro::test::AudioFileKind::wav, rate, 32 }));
        tracks.push_back (kestro::buildTrack ((name + ".wav").toStdString(), static_cast<unsigned> (index + 1), { 0.5f }, 0.5));
        // The fixture depends on the track being in use: a role of "off" would defeat the tests
        // that count this track as exported.
        ASSERT_NE (tracks.back().role, "off");
        sources.push_back ({ file.getFullPathName(), rate, 2, kOffset + kBars * kBar });
        kestro::proposal::Clip clip;
        clip.track = index;
        // Bars 1 to 4 play from source bar 1 at unit gain, so each bar sounds where it was
        // recorded and the tone keeps its amplitudes of 0.3 and 0.2.
        clip.bar = 1;
        clip.lastBar = kBars;
        clip.sourceBar = 1;
        clip.gain = 1.0f;
        proposal.clips.push_back (clip);
    }

    // The result points into this Song, which must outlive it. Later edits to the members are seen
    // through an Input made earlier.
    [[nodiscard]] KesAudioRender::Input input() const { return { &tracks, &sources, &analysis, &proposal, nullptr, nullptr }; }

    // Renders one track on its own as the reference for the exports. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value; after a failure the buffer is returned as
    // it stands.
    [[nodiscard]] juce::AudioBuffer<float> render (int track) const
    {
        juce::AudioBuffer<float> out;
        double rate = 0.0;
        EXPECT_TRUE (KesAudioRender::renderTrack (input(), track, out, rate));
        return out;
    }

    kestro::test::TempFolder temp;
    std::vector<kestro::Track> tracks;
    std::vector<KesAudioLoader::Source> sources;
    KesAnalysis::Result analysis;
    kestro::proposal::Result proposal;
};

KesAudioRender::CancelFlag flag (bool set = false)
{
    return std::make_shared<std::atomic<bool>> (set);
}

using Calls = std::vector<std::pair<int, juce::String>>;

// Builds a callback that appends each step to calls and checks the announced total. It holds calls
// by reference, so the vector must outlive the export.
KesAudioRender::Progress recordInto (Calls& calls, int total)
{
    return [&calls, total] (int done, int all, juce::String name)
    {
        EXPECT_EQ (all, total);
        calls.emplace_back (done, name);
    };
}

// Returns the largest absolute difference in one channel. A length mismatch is recorded as a
// failure, and the loop then stops at the shorter of the two rather than reading past an end.
float worstDifference (const kestro::test::Signal& a, const juce::AudioBuffer<float>& b, int channel)
{
    EXPECT_EQ (a.size(), static_cast<std::size_t> (b.getNumSamples()));
    float worst = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < static_cast<std::size_t> (b.getNumSamples()); ++i)
        worst = std::max (worst, std::abs (a[i] - b.getSample (channel, static_cast<int> (i))));
    return worst;
}

// Files beside the target other than the sources: no part file may be left behind.
juce::StringArray leftovers (const Song& song, const juce::File& target)
{
    juce::StringArray names;
    for (const auto& f : song.temp.folder().findChildFiles (juce::File::findFilesAndDirectories, false))
        if (f != target && ! f.getFileName().matchesWildcard ("*.wav", true))
            names.add (f.getFileName());
    return names;
}

// Rebuilds the mix by hand from single-track renders, demands bit-exact equality, then checks the
// written file against the same sum.
TEST (AudioExport, FullMixSumsTheTracksAtTheFirstRateExactlyAndConvertsTheOthers)
{
    Song song;
    song.add ("Bass", 44100.0, 110.0);
    song.add ("Lead", 44100.0, 660.0);
    song.add ("Pad", 48000.0, 330.0);

    juce::AudioBuffer<float> mix;
    double rate = 0.0;
    const auto report = KesAudioRender::renderFullMix (song.input(), mix, rate);
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_EQ (report.message, "");
    // The first track sets the rate of the mix, so the two stems at 44100 Hz need no conversion
    // and the 48000 Hz one does.
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (report.exportedTracks, 3);
    EXPECT_EQ (report.missingTracks, juce::StringArray());
    EXPECT_EQ (report.missingReasons, juce::StringArray());
    EXPECT_EQ (report.zipEntries, 0);

    // The tracks at the mix's rate are summed as rendered; the other one is converted first.
    auto sum = song.render (0);
    const auto lead = song.render (1);
    juce::AudioBuffer<float> pad;
    ASSERT_TRUE (KesRateConverter::convertBuffer (song.render (2), 48000.0, 44100.0, pad, {}));
    for (int c = 0; c < 2; ++c)
    {
        // Added in track order, because float addition depends on the order of its terms and the
        // comparison below allows no tolerance.
        sum.addFrom (c, 0, lead, c, 0, sum.getNumSamples());
        // Conversion may round the length differently, so the pad is added over the samples both
        // buffers have.
        sum.addFrom (c, 0, pad, c, 0, std::min (sum.getNumSamples(), pad.getNumSamples()));
    }
    ASSERT_EQ (mix.getNumSamples(), sum.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < mix.getNumSamples(); ++i)
            ASSERT_EQ (mix.getSample (c, i), sum.getSample (c, i)) << "channel " << c << " sample " << i;
    EXPECT_EQ (report.peak, sum.getMagnitude (0, sum.getNumSamples()));
    // One stem peaks at 0.3 on its own, so a larger peak shows that the tracks were added without
    // being scaled down.
    EXPECT_GT (report.peak, 0.3f) << "the sum is not normalised";

    const auto target = song.temp.file ("Mix.wav");
    Calls calls;
    // Four steps for three tracks: one after each track and a last one for the file as a whole.
    const auto written = KesAudioRender::writeFullMix (song.input(), target, flag(), recordInto (calls, 4));
    ASSERT_TRUE (written.ok) << written.message;
    EXPECT_EQ (written.exportedTracks, 3);
    EXPECT_EQ (written.missingTracks, juce::StringArray());
    EXPECT_EQ (calls, (Calls{ { 1, "Bass" }, { 2, "Lead" }, { 3, "Pad" }, { 4, "" } }));

    const auto back = kestro::test::readAudioFile (target);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.sampleRate, 44100.0);
    EXPECT_EQ (back.bitsPerSample, 24);
    ASSERT_EQ (back.channels.size(), 2u);
    for (int c = 0; c < 2; ++c)
        EXPECT_LE (worstDifference (back.channels[static_cast<std::size_t> (c)], sum, c), kLsb24) << "channel " << c;
    EXPECT_EQ (leftovers (song, target), juce::StringArray());
}

// The amplitude of a sine at hz in the middle second of one channel (Hann-windowed single-bin DFT).
double levelAt (const juce::AudioBuffer<float>& mix, int channel, double rate, double hz)
{
    // One second of samples puts the bins 1 Hz apart, so a whole-number frequency falls exactly on
    // a bin and leaks almost nothing into others. Taking the second from the middle keeps clear of
    // both ends of the mix.
    const int n = static_cast<int> (rate);
    const int first = (mix.getNumSamples() - n) / 2;
    EXPECT_GE (first, 0);
    double re = 0.0;
    double im = 0.0;
    double windowSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The window falls to zero at both ends of the second, which keeps other tones from
        // spreading into the measured bin.
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / n);
        const double phase = 2.0 * juce::MathConstants<double>::pi * hz * i / rate;
        const double x = w * mix.getSample (channel, first + i);
        re += x * std::cos (phase);
        im -= x * std::sin (phase);
        windowSum += w;
    }
    // A sine of amplitude A gives a magnitude of A * windowSum / 2. At 44100 Hz windowSum is
    // 22050, so a 0.3 tone yields 3307.5, and 2 * 3307.5 / 22050 is 0.3 again.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

TEST (AudioExport, FullMixOfStemsAtEveryRateHoldsEachStemsTone)
{
    struct Stem
    {
        const char* name;
        double rate;
        double hz;
    };
    // The same three stems in rotation, so each rate comes first once and sets the mix rate. This
    // covers conversion both up and down. The highest tone, 5000 Hz, lies well below half the
    // lowest rate, 22050 Hz, so it survives every conversion.
    const std::vector<std::vector<Stem>> orders = {
        { { "A", 44100.0, 440.0 }, { "B", 48000.0, 1250.0 }, { "C", 96000.0, 5000.0 } },
        { { "B", 48000.0, 1250.0 }, { "C", 96000.0, 5000.0 }, { "A", 44100.0, 440.0 } },
        { { "C", 96000.0, 5000.0 }, { "A", 44100.0, 440.0 }, { "B", 48000.0, 1250.0 } },
    };
    for (const auto& stems : orders)
    {
        SCOPED_TRACE (juce::String ("first stem at ") + juce::String (stems.front().rate) + " Hz");
        Song song;
        for (const auto& stem : stems)
            song.add (stem.name, stem.rate, stem.hz);
        juce::AudioBuffer<float> mix;
        double rate = 0.0;
        const auto report = KesAudioRender::renderFullMix (song.input(), mix, rate);
        ASSERT_TRUE (report.ok) << report.message;
        EXPECT_EQ (report.exportedTracks, 3);
        EXPECT_EQ (report.missingTracks, juce::StringArray());
        // The rate follows the first stem, not the highest or the commonest rate.
        EXPECT_EQ (rate, stems.front().rate);
        for (const auto& stem : stems)
        {
            // The expected levels are the source amplitudes themselves, so a lost, doubled or
            // rescaled stem falls outside the 0.01 tolerance.
            EXPECT_NEAR (levelAt (mix, 0, rate, stem.hz), 0.3, 0.01) << stem.name << " left";
            EXPECT_NEAR (levelAt (mix, 1, rate, stem.hz), 0.2, 0.01) << stem.name << " right";
        }
        EXPECT_LT (levelAt (mix, 0, rate, 3000.0), 0.001) << "nothing where no stem plays";
    }
}

TEST (AudioExport, ZipHoldsOneStoredWavPerTrackUnderUniqueNames)
{
    Song song;
    song.add ("Kick", 44100.0, 55.0);
    song.add ("Snare", 44100.0, 200.0);
    song.add ("Kick", 48000.0, 80.0);
    // Pointing the second track at a file that does not exist makes it missing. The export still
    // succeeds, lists it as missing and counts it as a progress step.
    song.sources[1].path = song.temp.file ("missing.wav").getFullPathName();

    const auto target = song.temp.file ("Stems.zip");
    Calls calls;
    const auto report = KesAudioRender::writeTrackZip (song.input(), target, flag(), recordInto (calls, 4));
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_EQ (report.exportedTracks, 2);
    EXPECT_EQ (report.zipEntries, 2);
    EXPECT_EQ (report.missingTracks, juce::StringArray ("Snare"));
    EXPECT_EQ (report.missingReasons, juce::StringArray (""));
    EXPECT_EQ (calls, (Calls{ { 1, "Kick" }, { 2, "Snare" }, { 3, "Kick" }, { 4, "" } }));

    // Pairs each archive entry with its track index. The suffix counts uses of the name, not
    // tracks: the third track is the second "Kick", hence "Kick 2.wav", and the skipped track
    // leaves no gap between entries.
    const std::pair<int, const char*> expected[] = { { 0, "Kick.wav" }, { 2, "Kick 2.wav" } };
    float peak = 0.0f;
    juce::ZipFile zip (target);
    ASSERT_EQ (zip.getNumEntries(), 2);
    const kestro::test::TempFolder unpacked;
    ASSERT_TRUE (zip.uncompressTo (unpacked.folder()).wasOk());
    for (int e = 0; e < 2; ++e)
    {
        const auto [track, name] = expected[e];
        SCOPED_TRACE (name);
        ASSERT_NE (zip.getEntry (e), nullptr);
        EXPECT_EQ (zip.getEntry (e)->filename, name);
        const auto rendered = song.render (track);
        // The zip's peak is the loudest single track, unlike the mix, whose peak is that of the
        // sum.
        peak = std::max (peak, rendered.getMagnitude (0, rendered.getNumSamples()));
        const auto back = kestro::test::readAudioFile (unpacked.file (name));
        ASSERT_TRUE (back.ok);
        // Each entry keeps its own stem's rate, here 44100 and 48000 Hz; nothing is converted to a
        // common one.
        EXPECT_EQ (back.sampleRate, song.sources[static_cast<std::size_t> (track)].sampleRate);
        EXPECT_EQ (back.bitsPerSample, 24);
        ASSERT_EQ (back.channels.size(), 2u);
        for (int c = 0; c < 2; ++c)
            EXPECT_LE (worstDifference (back.channels[static_cast<std::size_t> (c)], rendered, c), kLsb24);
        // Stored, not deflated: the entry's bytes are the WAV's bytes.
        EXPECT_EQ (zip.getEntry (e)->uncompressedSize, unpacked.file (name).getSize());
    }
    EXPECT_EQ (report.peak, peak);
    EXPECT_EQ (leftovers (song, target), juce::StringArray());
}

TEST (AudioExport, ZipEntriesKeepTrackNamesInEveryScript)
{
    Song song;
    song.add (juce::String::fromUTF8 ("\xd0\x91\xd0\xb0\xd1\x81"), 44100.0, 55.0); // Бас
    // The literal is split because a hex escape takes in every hex digit that follows: an "e"
    // directly after \x9f would become part of the escape.
    song.add (juce::String::fromUTF8 ("Gr\xc3\xb6\xc3\x9f"
                                      "e: \xce\xa9"),
              44100.0, 200.0); // Größe: Ω

    const auto target = song.temp.file ("Stems.zip");
    const auto report = KesAudioRender::writeTrackZip (song.input(), target, flag(), {});
    ASSERT_TRUE (report.ok) << report.message;
    juce::ZipFile zip (target);
    ASSERT_EQ (zip.getNumEntries(), 2);
    EXPECT_EQ (zip.getEntry (0)->filename, juce::String::fromUTF8 ("\xd0\x91\xd0\xb0\xd1\x81.wav"));
    // The colon in the track name becomes an underscore in the entry name, while the letters
    // outside ASCII stay as they are.
    EXPECT_EQ (zip.getEntry (1)->filename, juce::String::fromUTF8 ("Gr\xc3\xb6\xc3\x9f"
                                                                   "e_ \xce\xa9.wav"));
}

TEST (AudioExport, NothingToRender)
{
    Song song;
    const auto target = song.temp.file ("out");

    // Not built, or no bar length: both exports refuse and write nothing.
    for (const bool built : { false, true })
    {
        // Breaks one condition at a time: the first pass has no built proposal but a valid bar
        // length, the second a built proposal with a bar length of zero.
        song.proposal.built = built;
        song.analysis.measurement.barSeconds = built ? 0.0 : kBar;
        EXPECT_EQ (KesAudioRender::writeFullMix (song.input(), target, flag(), {}).message, "There is no built proposal to render.");
        EXPECT_EQ (KesAudioRender::writeTrackZip (song.input(), target, flag(), {}).message, "There is no built proposal to render.");
        EXPECT_FALSE (target.exists());
    }
    // Both conditions are restored so that the next calls get past the proposal check and fail, or
    // succeed, on the tracks alone.
    song.proposal.built = true;
    song.analysis.measurement.barSeconds = kBar;

    // A built version without used tracks: no mix, but an empty zip.
    song.tracks = { kestro::buildTrack ("Silence.wav", 1, {}, 0.0) };
    song.sources = { { "/nonexistent/Silence.wav", 44100.0, 2, 1.0 } };
    // The mix runs before the zip on the same path, so the check that it wrote nothing is not
    // disturbed by the zip's file.
    const auto mix = KesAudioRender::writeFullMix (song.input(), target, flag(), {});
    EXPECT_FALSE (mix.ok);
    EXPECT_EQ (mix.message, "No track could be rendered.");
    EXPECT_FALSE (target.exists());

    const auto zip = KesAudioRender::writeTrackZip (song.input(), target, flag(), {});
    ASSERT_TRUE (zip.ok) << zip.message;
    EXPECT_EQ (zip.zipEntries, 0);
    EXPECT_EQ (juce::ZipFile (target).getNumEntries(), 0);
    EXPECT_TRUE (target.existsAsFile());
}

// A cancel at any check leaves an earlier target exactly as it was and no part file beside it.
TEST (AudioExport, CancelLeavesTheTargetUntouched)
{
    Song song;
    song.add ("Bass", 44100.0, 110.0);
    song.add ("Lead", 44100.0, 660.0);
    const auto target = song.temp.file ("Export.out");
    ASSERT_TRUE (target.replaceWithText ("earlier export"));

    using Export = KesAudioRender::Report (*) (const KesAudioRender::Input&, const juce::File&, const KesAudioRender::CancelFlag&,
                                               const KesAudioRender::Progress&);
    // One way of cancelling one export. With two tracks, step 1 follows the first and step 2 the
    // last, when the output is still to be written.
    struct Case
    {
        const char* what;
        Export run;
        bool setAtStart;
        // Zero for the cases whose flag is already set before the call, where the callback is not
        // needed to trigger the cancel.
        int cancelAfter; // progress step that sets the flag
    };
    const Case cases[] = {
        { "mix, set on entry", &KesAudioRender::writeFullMix, true, 0 },
        { "mix, after the first track", &KesAudioRender::writeFullMix, false, 1 },
        { "mix, after the last track", &KesAudioRender::writeFullMix, false, 2 },
        { "zip, set on entry", &KesAudioRender::writeTrackZip, true, 0 },
        { "zip, after the first track", &KesAudioRender::writeTrackZip, false, 1 },
        { "zip, before the archive is written", &KesAudioRender::writeTrackZip, false, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto cancel = flag (c.setAtStart);
        const auto report = c.run (song.input(), target, cancel, [&] (int done, int, juce::String)
                                   {
            if (done == c.cancelAfter)
                cancel->store (true); });
        EXPECT_FALSE (report.ok);
        EXPECT_EQ (report.message, "Cancelled.");
        // The target is shared by all the cases, so each one also depends on the earlier ones
        // having left it alone.
        EXPECT_EQ (target.loadFileAsString(), "earlier export");
        EXPECT_EQ (leftovers (song, target), juce::StringArray());
    }
}

TEST (AudioExport, TargetThatCannotBeReplacedIsReported)
{
    Song song;
    song.add ("Bass", 44100.0, 110.0);
    const auto target = song.temp.file ("Busy");
    // The child also serves as a witness: it must still be there after both exports have failed.
    ASSERT_TRUE (target.getChildFile ("inside").create().wasOk()); // a non-empty folder cannot be renamed over

    const auto mix = KesAudioRender::writeFullMix (song.input(), target, flag(), {});
    EXPECT_FALSE (mix.ok);
    // The track itself can be rendered, yet a failed replacement reports no exported tracks.
    EXPECT_EQ (mix.exportedTracks, 0);
    EXPECT_EQ (mix.message, "Could not replace " + target.getFullPathName() + "\n" + target.getFullPathName() + " is a folder.");

    const auto zip = KesAudioRender::writeTrackZip (song.input(), target, flag(), {});
    EXPECT_FALSE (zip.ok);
    EXPECT_EQ (zip.message, "Could not replace " + target.getFullPathName() + "\n" + target.getFullPathName() + " is a folder.");
    EXPECT_TRUE (target.getChildFile ("inside").existsAsFile());
    // The folder listing is not recursive and skips the target, so "inside" is not counted and a
    // part file left by the failed replacement would be.
    EXPECT_EQ (leftovers (song, target), juce::StringArray());
}

TEST (AudioExport, WavOverAnExistingFileReplacesItsBytes)
{
    const kestro::test::TempFolder temp;
    const auto file = temp.file ("old.wav");
    // 500000 bytes of old content against 600 bytes of audio (100 frames, 2 channels, 3 bytes
    // each) plus a header: a file over 1000 bytes would mean the old tail was kept.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("stale", 100000)));
    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();
    buffer.setSample (0, 10, 0.5f);
    ASSERT_TRUE (KesAudioRender::writeWav (buffer, 44100.0, file, nullptr, {}));
    EXPECT_LT (file.getSize(), 1000);
    const auto back = kestro::test::readAudioFile (file);
    ASSERT_TRUE (back.ok);
    ASSERT_EQ (back.channels[0].size(), 100u);
    EXPECT_NEAR (back.channels[0][10], 0.5f, kLsb24);
}
} // namespace

// With no proposal in the input, a track plays straight from its stem, shifted so that bar 1 falls
// at time zero. The expected samples are computed from the sine formula, not taken from another
// render.
TEST (AudioExport, WithoutAProposalTheSongAsMeasuredIsRendered)
{
    constexpr double kRate = 44100.0;
    constexpr double kHz = 220.0;
    constexpr double kRamp = 0.02; // a cut into the audio fades in over this
    struct Case
    {
        double offset;
        bool fadesIn;
    };
    // A positive offset cuts 0.1 s off the start, zero plays the stem from its beginning, and a
    // negative one delays it by 0.05 s.
    for (const auto c : { Case{ kOffset, true }, Case{ 0.0, false }, Case{ -0.05, false } })
    {
        SCOPED_TRACE (c.offset);
        Song song;
        song.add ("Bass", kRate, kHz);
        song.add ("Lead", kRate, 2 * kHz);
        // Changed after the stems are written, so the files still last 2.1 s in all three cases.
        song.analysis.measurement.offsetSeconds = c.offset;
        const auto seconds = song.sources[0].seconds;
        KesAudioRender::Input measured = song.input();
        measured.proposal = nullptr;

        // Bar 1 at time zero: the source from its first bar on, or its start later for a negative offset.
        juce::AudioBuffer<float> out;
        double rate = 0.0;
        ASSERT_TRUE (KesAudioRender::renderTrack (measured, 0, out, rate));
        EXPECT_EQ (rate, kRate);
        // At most one of these is above zero: from is how much of the stem is skipped, at is how
        // much silence comes first.
        const double from = std::max (0.0, c.offset), at = std::max (0.0, -c.offset);
        // About 2.0 s, 2.1 s and 2.15 s for the three offsets, or roughly 88200, 92610 and 94815
        // samples.
        EXPECT_EQ (out.getNumSamples(), static_cast<int> (std::ceil ((at + seconds - from) * kRate)));
        float worst = 0.0f;
        // Comparison starts after the fade. For the offset of -0.05 that is 0.07 s in, about
        // sample 3087.
        const int first = static_cast<int> (std::ceil ((at + kRamp) * kRate));
        // The last sample is left out, because rounding the length up may add one beyond the
        // stem's end.
        for (int i = first; i < out.getNumSamples() - 1; ++i)
        {
            // Maps an output sample back to its place in the stem: with an offset of 0.1 s, output
            // sample 1000 comes from stem sample 5410. Rounding in the next step removes the
            // floating-point error, as the stem holds values at whole positions.
            const double source = (i / kRate - at + from) * kRate;
            const double phase = 2.0 * juce::MathConstants<double>::pi * kHz * std::round (source) / kRate;
            worst = std::max (worst, std::abs (out.getSample (0, i) - static_cast<float> (0.3 * std::sin (phase))));
        }
        EXPECT_LT (worst, 1.0e-6f);
        // Stops short of the stem's first sample to allow for rounding. Without a delay the bound
        // is -1 and the loop does not run.
        for (int i = 0; i < static_cast<int> (at * kRate) - 1; ++i)
        {
            ASSERT_EQ (out.getSample (0, i), 0.0f) << "silence before the file starts, at " << i;
        }
        // The right channel's cosine is at full height where the first bar cuts in.
        if (c.fadesIn)
        {
            // 0.1 s is exactly 22 periods of 220 Hz, so the cosine stands at its full 0.2 at the
            // cut. A value this small right after it shows the fade at work.
            EXPECT_LT (std::abs (out.getSample (1, 1)), 0.01f);
        }

        // Both whole-version exports render it too, with every track.
        const auto mix = KesAudioRender::writeFullMix (measured, song.temp.file ("mix.wav"), flag(), {});
        EXPECT_TRUE (mix.ok) << mix.message;
        EXPECT_EQ (mix.exportedTracks, 2);
        EXPECT_TRUE (mix.missingTracks.isEmpty());
        const auto zip = KesAudioRender::writeTrackZip (measured, song.temp.file ("stems.zip"), flag(), {});
        EXPECT_TRUE (zip.ok) << zip.message;
        EXPECT_EQ (zip.zipEntries, 2);
    }
}

namespace
{
using Export = KesAudioRender::Report (*) (const KesAudioRender::Input&, const juce::File&, const KesAudioRender::CancelFlag&,
                                           const KesAudioRender::Progress&);

} // namespace

TEST (AudioExport, ATargetInAFolderNotThereYetIsWrittenAndOneThatCannotBeIsExplained)
{
    Song song;
    song.add ("Bass", 44100.0, 110.0);
    ASSERT_TRUE (song.temp.file ("plain file").replaceWithText ("x"));
    struct Case
    {
        const char* what;
        Export run;
        const char* target;
        const char* says; // empty when it is written
    };
    // In the last two cases a plain file stands where a folder is needed. The message names that
    // file even when the target lies two levels below it, and not the "sub" folder that cannot
    // exist.
    const Case cases[] = {
        { "mix into new folders", &KesAudioRender::writeFullMix, "new/deeper/Mix.wav", "" },
        { "zip into new folders", &KesAudioRender::writeTrackZip, "other/deeper/Stems.zip", "" },
        { "mix below a file", &KesAudioRender::writeFullMix, "plain file/sub/Mix.wav", "plain file is a file." },
        { "zip below a file", &KesAudioRender::writeTrackZip, "plain file/Stems.zip", "plain file is a file." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto target = song.temp.file (c.target);
        const auto report = c.run (song.input(), target, flag(), {});
        if (juce::String (c.says).isEmpty())
        {
            EXPECT_TRUE (report.ok) << report.message;
            EXPECT_TRUE (target.existsAsFile());
        }
        else
        {
            EXPECT_FALSE (report.ok);
            // The message opens with the full target path and ends with the cause, so the two ends
            // are checked apart from whatever lies between.
            EXPECT_TRUE (report.message.startsWith ("Could not write " + target.getFullPathName() + "\n")) << report.message;
            EXPECT_TRUE (report.message.endsWith (c.says)) << report.message;
        }
    }
}

// The target is given under four names that all reach the second stem, and each must be refused by
// both exports.
TEST (AudioExport, ARenderNeverWritesOverOneOfItsStems)
{
    Song song;
    song.add ("Bass", 44100.0, 110.0);
    song.add ("Lead", 44100.0, 660.0);
    const juce::File stem (song.sources[1].path);
    const auto original = kestro::test::readAudioFile (stem);
    ASSERT_TRUE (original.ok);
    const auto hardLink = song.temp.file ("hard link.wav");
    const auto symbolicLink = song.temp.file ("symbolic link.wav");
    // A hard link shares the file but not its path, so comparing path text would not recognise it
    // as the stem.
    ASSERT_EQ (::link (stem.getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (stem.getFullPathName().toRawUTF8(), symbolicLink.getFullPathName().toRawUTF8()), 0);
    const auto sameThroughDots = song.temp.folder().getFullPathName() + "/./" + stem.getFileName();

    for (const Export run : { &KesAudioRender::writeFullMix, &KesAudioRender::writeTrackZip })
        for (const auto& target : { stem, hardLink, symbolicLink, juce::File (sameThroughDots) })
        {
            SCOPED_TRACE (target.getFullPathName());
            const auto report = run (song.input(), target, flag(), {});
            EXPECT_FALSE (report.ok);
            EXPECT_EQ (report.message, "Could not write " + target.getFullPathName() + "\nIt is one of the stems being rendered; choose another name.");
            // Read again after every attempt, so damage is pinned to the export and target that
            // caused it.
            const auto after = kestro::test::readAudioFile (stem);
            ASSERT_TRUE (after.ok);
            EXPECT_EQ (after.channels, original.channels);
        }
}

TEST (AudioExport, AFileSizeLimitFailsTheWriteKeepsTheEarlierFileAndSaysWhy)
{
    Song song;
    // The stem has to be written before the limit applies: 92610 frames of 32-bit stereo take
    // 740880 bytes, far over the 102400 allowed.
    song.add ("Bass", 44100.0, 110.0);
    const auto target = song.temp.file ("Export.out");
    ASSERT_TRUE (target.replaceWithText ("earlier export"));
    for (const Export run : { &KesAudioRender::writeFullMix, &KesAudioRender::writeTrackZip })
    {
        // Declared outside the inner block so that the report survives it; the limit object is
        // destroyed at the block's end, before the checks below run.
        KesAudioRender::Report report;
        {
            const kestro::test::FileSizeLimit limit (100 * 1024); // a 2.5 s mix needs about 660 KB
            ASSERT_TRUE (limit.ok);
            report = run (song.input(), target, flag(), {});
        }
        EXPECT_FALSE (report.ok);
        EXPECT_TRUE (report.message.startsWith ("Could not ")) << report.message;
        EXPECT_TRUE (report.message.contains ("\nThe file would be larger than the size this system allows for a file")) << report.message;
        EXPECT_EQ (target.loadFileAsString(), "earlier export");
        EXPECT_EQ (leftovers (song, target), juce::StringArray());
    }
}

TEST (AudioExport, AFullDiskFailsTheWriteAndSaysSo)
{
    Song song;
    song.add ("Bass", 44100.0, 110.0);
    // A small file system of this process's own, in a mount namespace nobody else sees.
    if (::unshare (CLONE_NEWNS) != 0 || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here (" << std::strerror (errno) << ")";
    // The small file system covers this folder alone, so the stem, already written beside it,
    // stays readable and only the export runs out of room.
    const auto small = song.temp.file ("small disk");
    ASSERT_TRUE (small.createDirectory());
    // 256k is 262144 bytes, while four bars of 24-bit stereo at 44100 Hz already take 529200, so
    // the write must fail partway.
    ASSERT_EQ (::mount ("tmpfs", small.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=256k"), 0) << std::strerror (errno);
    const auto target = small.getChildFile ("Mix.wav");
    const auto report = KesAudioRender::writeFullMix (song.input(), target, flag(), {});
    EXPECT_FALSE (report.ok);
    EXPECT_TRUE (report.message.startsWith ("Could not write " + target.getFullPathName() + "\nThe disk is full: ")) << report.message;
    // Counted before the unmount, since afterwards the path shows the empty folder underneath and
    // the check would prove nothing.
    EXPECT_EQ (small.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "no part file is left";
    ::umount (small.getFullPathName().toRawUTF8());
}
