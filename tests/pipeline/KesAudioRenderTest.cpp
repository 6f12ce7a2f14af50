/*
 * Renders one used track of a hand-made song through KesAudioRender and checks the samples, the
 * WAV file, progress, cancelling and the refusal of bad input. The fixtures write a stem whose
 * sample value depends on its source bar and lay clips and a tail over it, so a single output
 * sample tells which bar was copied and at what gain. A test may change its stem after set-up; the
 * render input only points into it, so whatever it points to must outlive the render. The last
 * tests need no stem and cover names, plain WAV writing and drag files.
 */
#include "pipeline/KesAudioRender.h"

#include "core/BuildState.h"
#include "core/Fills.h"
#include "pipeline/KesTrackFileStore.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace
{
using kestro::proposal::Clip;
using kestro::proposal::Tail;

// A bar spans 22050 samples at 44.1 kHz and 24000 at 48 kHz, so bar borders fall exactly on a
// sample at both rates.
constexpr double kBar = 0.5; // seconds per bar
constexpr double kOffset = 0.1; // first bar's start in the source; whole samples at 44.1 and 48 kHz
constexpr int kSourceBars = 8;
constexpr float kLeadIn = 0.9f; // the source before bar 1: must never be heard

// Source bar b holds a constant b / 10 on the left and -b / 20 on the right, so a sample tells which
// source bar played there, at what gain, and on which channel.
float leftLevel (int sourceBar)
{
    return 0.1f * static_cast<float> (sourceBar);
}

// The sign and size differ from the left side, so swapped or merged channels cannot pass: bar 3
// gives 0.3 on the left and -0.15 on the right.
float rightLevel (int sourceBar)
{
    return -0.05f * static_cast<float> (sourceBar);
}

// Owns everything a render input points to. tracks and sources run in parallel, one entry per
// track, and a copy of the struct can be changed without touching the first.
struct Stem
{
    std::vector<kestro::Track> tracks;
    std::vector<KesAudioLoader::Source> sources;
    KesAnalysis::Result analysis;
    kestro::proposal::Result proposal;
};

// A silent "Pad" (role off) ahead of the stem, so that used track 0 is the second track and its source.
void writeStem (const juce::File& file, double rate, int channels, Stem& stem)
{
    // At 44.1 kHz this gives 180810 samples in total, 4410 before bar 1 and 22050 per bar.
    const auto total = static_cast<std::size_t> (std::lround ((kOffset + kSourceBars * kBar) * rate));
    const auto first = static_cast<std::size_t> (std::lround (kOffset * rate));
    const auto perBar = static_cast<std::size_t> (std::lround (kBar * rate));
    // Every channel starts out filled with the lead-in level. The loop overwrites it from bar 1
    // on, so only the first 0.1 s keeps it.
    std::vector<kestro::test::Signal> signal (static_cast<std::size_t> (channels), kestro::test::Signal (total, kLeadIn));
    for (std::size_t i = first; i < total; ++i)
    {
        // Integer division counts whole bars from bar 1's start. At 44.1 kHz distance 22049 is
        // still bar 1, 22050 is bar 2 and the last one, 176399, is bar 8.
        const int bar = static_cast<int> ((i - first) / perBar) + 1;
        signal[0][i] = leftLevel (bar);
        if (channels > 1)
            signal[1][i] = rightLevel (bar);
    }
    // A failed ASSERT leaves only this helper, but googletest skips the test body once SetUp has
    // recorded a fatal failure.
    ASSERT_TRUE (kestro::test::writeAudioFile (file, signal, { kestro::test::AudioFileKind::wav, rate, 32 }));

    stem.tracks = { kestro::buildTrack ("Pad.wav", 1, {}, 0.0), kestro::buildTrack ("Bass.wav", 2, { 0.5f }, 0.5) };
    // The tests depend on these roles: if Pad counted as used, it would be used track 0 and Bass
    // would move to 1.
    ASSERT_EQ (stem.tracks[0].role, "off");
    ASSERT_NE (stem.tracks[1].role, "off");
    // Pad's path does not exist, so taking used track 0 directly as the source index finds no file
    // to open instead of quietly rendering something else.
    stem.sources = { { "/nonexistent/Pad.wav", rate, 1, 1.0 },
                     { file.getFullPathName(), rate, channels, kOffset + kSourceBars * kBar } };
    stem.analysis.measurement.barSeconds = kBar;
    stem.analysis.measurement.offsetSeconds = kOffset;
    stem.proposal.built = true;
}

// The hand-built lane of used track 0 over six bars: source bars 1-2 at full gain, silent bar 3 with a
// tail playing on seamlessly from source bar 3, source bars 6-7 moved to bars 4-5 at half gain, bar 6 silent.
void arrange (kestro::proposal::Result& proposal)
{
    kestro::proposal::Lane lane;
    // Index 0 is bar 1 in both lists. Neighbouring audible bars with consecutive source bars share
    // a clip, which gives bars 1-2 and 4-5 and so the two clips asserted below; bars 3 and 6 have
    // gain 0 and give none.
    lane.gains = { 1.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f };
    lane.sourceBars = { 1, 2, 3, 6, 7, 8 };
    kestro::proposal::Context context;
    context.grid = { kSourceBars, false, 6 };
    proposal.clips = kestro::proposal::buildClips ({ lane }, context);
    ASSERT_EQ (proposal.clips.size(), 2u);
    proposal.tails = { Tail{ 0, 3, 3, 1.0f } };
    proposal.endBar = 6;
}

// The input points into the given stem, so the stem must not be a temporary, and later changes to
// it show through. Tests that need gestures or finished swell clips set those pointers on the
// returned input.
KesAudioRender::Input inputOf (const Stem& stem)
{
    return { &stem.tracks, &stem.sources, &stem.analysis, &stem.proposal, nullptr, nullptr };
}

// Each call makes a new shared flag. A caller that keeps a copy can raise it from the progress
// callback while the render is running.
KesAudioRender::CancelFlag flag (bool set = false)
{
    return std::make_shared<std::atomic<bool>> (set);
}

// Rounds because the product of two doubles can land just under a whole number, and cutting it off
// would read the sample before. 1.51 s at 44.1 kHz gives sample 66591.
int at (double seconds, double rate)
{
    return static_cast<int> (std::lround (seconds * rate));
}

struct Format
{
    double rate;
    int channels;
};

// googletest finds this through the argument's namespace and uses it in failure messages; without
// it the parameter would be printed as raw bytes. It therefore has to stay in the same namespace
// as Format.
void PrintTo (const Format& f, std::ostream* os)
{
    *os << f.rate << " Hz, " << f.channels << " channel(s)";
}

// Runs its tests once per format listed at the instantiation below, each time with a newly written
// stem.
class AudioRender : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        writeStem (temp.file ("Bass.wav"), GetParam().rate, GetParam().channels, stem);
        arrange (stem.proposal);
    }

    kestro::test::TempFolder temp;
    Stem stem;
};

TEST_P (AudioRender, PlacesClipsAndTailsFromBarOneInStereoAtTheSourceRate)
{
    const double rate = GetParam().rate;
    const bool mono = GetParam().channels == 1;
    juce::AudioBuffer<float> out;
    double outRate = 0.0;
    ASSERT_TRUE (KesAudioRender::renderTrack (inputOf (stem), 0, out, outRate));
    EXPECT_EQ (outRate, rate);
    ASSERT_EQ (out.getNumChannels(), 2);
    // Six bars of 0.5 s and half a second of room make 3.5 s: 154350 samples at 44.1 kHz, 168000
    // at 48 kHz.
    ASSERT_EQ (out.getNumSamples(), static_cast<int> (std::ceil ((6 * kBar + 0.5) * rate)));

    // A mono source has to come out alike on both sides, so its right-hand expectation is the left
    // level.
    const auto right = [mono] (int bar)
    { return mono ? leftLevel (bar) : rightLevel (bar); };
    struct Expect
    {
        double seconds;
        float left;
        float right;
    };
    // Taken from tailGain itself, so the probe checks that the renderer follows that curve, not
    // what shape the curve has.
    const float tailQuarter = kestro::proposal::tailGain (1.0f, 0.5); // half a bar into the tail
    // Ramps last 0.02 s, so 0.01 s from a clip's edge is half way. 1.51 s lies 0.01 s into the
    // clip at bar 4: half of gain 0.5 times the 0.6 of source bar 6 is 0.15. At 0.995 s a fade
    // would already have taken the 0.2 of bar 2 down to 0.05; the full level shows that clip and
    // tail meet without one.
    const Expect expected[] = {
        { 0.0, 0.0f, 0.0f }, // ramp in from silence, the lead-in left out
        { 0.01, 0.5f * leftLevel (1), 0.5f * right (1) },
        { 0.25, leftLevel (1), right (1) },
        { 0.5, leftLevel (2), right (2) }, // bar 2 starts exactly on its sample
        { 0.995, leftLevel (2), right (2) }, // no fade where the tail takes over
        { 1.0, leftLevel (3), right (3) },
        { 1.25, tailQuarter * leftLevel (3), tailQuarter * right (3) },
        { 1.51, 0.25f * leftLevel (6), 0.25f * right (6) }, // half gain, half way up its ramp
        { 1.75, 0.5f * leftLevel (6), 0.5f * right (6) },
        { 2.25, 0.5f * leftLevel (7), 0.5f * right (7) },
        { 2.49, 0.25f * leftLevel (7), 0.25f * right (7) }, // half way down to silence
        { 2.75, 0.0f, 0.0f },
        { 3.4, 0.0f, 0.0f }, // the room after the last bar
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.seconds);
        EXPECT_NEAR (out.getSample (0, at (e.seconds, rate)), e.left, 1e-5);
        EXPECT_NEAR (out.getSample (1, at (e.seconds, rate)), e.right, 1e-5);
    }
    // The loudest level the clips should reach is source bar 7 at half gain, 0.35, which stays
    // under this limit of 0.45. Lead-in leaking at half its level or more fails here even between
    // the probed times.
    EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), kLeadIn * 0.5f);
}

// writeTrackWav gets the input and not the buffer, so the file comes from a second render. The
// comparison thus also needs two renders of one input to agree.
TEST_P (AudioRender, WritesA24BitStereoWavThatReadsBackAsRendered)
{
    juce::AudioBuffer<float> out;
    double outRate = 0.0;
    ASSERT_TRUE (KesAudioRender::renderTrack (inputOf (stem), 0, out, outRate));

    const auto target = temp.file ("out.wav");
    ASSERT_TRUE (KesAudioRender::writeTrackWav (inputOf (stem), 0, target));
    const auto back = kestro::test::readAudioFile (target);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.sampleRate, GetParam().rate);
    EXPECT_EQ (back.bitsPerSample, 24);
    ASSERT_EQ (back.channels.size(), 2u);
    for (int c = 0; c < 2; ++c)
    {
        ASSERT_EQ (back.channels[static_cast<std::size_t> (c)].size(), static_cast<std::size_t> (out.getNumSamples()));
        float worst = 0.0f;
        for (int i = 0; i < out.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (back.channels[static_cast<std::size_t> (c)][static_cast<std::size_t> (i)] - out.getSample (c, i)));
        // A 24-bit sample has steps of 1 / 2^23, and 8388608 is 2^23. The bound leaves less than
        // two steps for rounding on the way to the file and back.
        EXPECT_LT (worst, 2.0f / 8388608.0f) << "channel " << c;
    }
}

// googletest needs unique names of letters, digits or underscores. These come out as 44100Stereo,
// 48000Stereo and 48000Mono.
INSTANTIATE_TEST_SUITE_P (Rates, AudioRender, ::testing::Values (Format{ 44100.0, 2 }, Format{ 48000.0, 2 }, Format{ 48000.0, 1 }),
                          [] (const auto& p)
                          { return std::to_string (static_cast<int> (p.param.rate)) + (p.param.channels == 1 ? "Mono" : "Stereo"); });

// The same stem and arrangement at one fixed rate, for tests that replace parts of them or expect
// an exact number of samples.
class AudioRenderAt44 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeStem (temp.file ("Bass.wav"), 44100.0, 2, stem);
        arrange (stem.proposal);
    }

    kestro::test::TempFolder temp;
    Stem stem;
};

TEST_F (AudioRenderAt44, ClipCutShortBySourceEndRampsToSilenceThereAndTinyCopiesAreSkipped)
{
    Clip clip;
    clip.bar = 1;
    clip.lastBar = 2;
    clip.sourceBar = kSourceBars; // asks for two bars, the source holds one
    clip.gain = 1.0f;
    // Although joinsNext is set, the fade has to sit where the source runs out, 0.5 s into the
    // two-bar clip. At 0.25 s bar 8 plays at its full 0.8, at 0.49 s the ramp has halved it to
    // 0.4, and at 0.75 s nothing is left.
    clip.joinsNext = true;
    clip.nextGain = 1.0f;
    stem.proposal.clips = { clip };
    stem.proposal.tails.clear();

    juce::AudioBuffer<float> out;
    double rate = 0.0;
    ASSERT_TRUE (KesAudioRender::renderTrack (inputOf (stem), 0, out, rate));
    EXPECT_NEAR (out.getSample (0, at (0.25, rate)), leftLevel (kSourceBars), 1e-5);
    EXPECT_NEAR (out.getSample (0, at (0.49, rate)), 0.5f * leftLevel (kSourceBars), 1e-5);
    EXPECT_EQ (out.getSample (0, at (0.75, rate)), 0.0f);

    // A recorded length 0.04 s past source bar 8's start leaves the copy too short to play.
    stem.sources[1].seconds = kOffset + (kSourceBars - 1) * kBar + 0.04;
    // Only the recorded length has changed; the file still holds all of bar 8. Silence here shows
    // that the copy is limited by the recorded length and not by what could be decoded.
    ASSERT_TRUE (KesAudioRender::renderTrack (inputOf (stem), 0, out, rate));
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
}

TEST_F (AudioRenderAt44, TailUnderARollPieceIsLeftOutAndTheClipFadesOut)
{
    kestro::gestures::Gestures gestures;
    gestures.pieces = { { 0, 3.5, 5.0, 0.25, 0.0f } }; // silent piece over the tail's bar
    auto input = inputOf (stem);
    input.gestures = &gestures;

    juce::AudioBuffer<float> out;
    double rate = 0.0;
    ASSERT_TRUE (KesAudioRender::renderTrack (input, 0, out, rate));
    // With the tail gone the clip has no seamless neighbour, so it ramps down before bar 3: 0.01 s
    // before the border bar 2's 0.2 has fallen to 0.1. With the tail in place the clip would still
    // be at full level here.
    EXPECT_NEAR (out.getSample (0, at (0.99, rate)), 0.5f * leftLevel (2), 1e-5);
    EXPECT_EQ (out.getSample (0, at (1.1, rate)), 0.0f);
}

TEST_F (AudioRenderAt44, EightBarsOfTwoSecondsLastSixteenAndAHalfSeconds)
{
    stem.analysis.measurement.barSeconds = 2.0;
    stem.proposal.clips.clear();
    stem.proposal.tails.clear();
    stem.proposal.endBar = 8;
    juce::AudioBuffer<float> out;
    double rate = 0.0;
    // Rendering succeeds without a single clip, and the length comes from endBar and the bar
    // length, not from the 4.1 s source: 8 * 2.0 + 0.5 = 16.5 s, times 44100 is 727650.
    ASSERT_TRUE (KesAudioRender::renderTrack (inputOf (stem), 0, out, rate));
    EXPECT_EQ (out.getNumSamples(), 727650);
}

TEST_F (AudioRenderAt44, FinishedSwellIsReusedOnlyAtTheFileRate)
{
    stem.proposal.clips.clear();
    stem.proposal.tails.clear();
    kestro::gestures::Gestures gestures;
    // The swell ends where bar 5 begins. With bars of 0.5 s that is 2.0 s into the output, or
    // sample 88200, which is the value of end below.
    kestro::gestures::Swell swell;
    swell.track = 0;
    swell.dropBar = 5;
    swell.sourceAt = 2.0;
    swell.clipLength = 0.25;
    swell.endAt = 5.0;
    gestures.swells = { swell };

    // A marker clip: a run of 5.0 that no render of this source could give.
    KesSwellRender::FinishedClip finished;
    // Track, swell index and endAt agree with the swell above, so the sample rate is the only
    // thing the loop varies.
    finished.track = 0;
    finished.swell = 0;
    finished.result.ok = true;
    finished.result.endAt = 5.0;
    finished.result.lengthBars = 1.0;
    finished.result.audio.setSize (2, 1000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (finished.result.audio.getWritePointer (c), 5.0f, 1000);
    std::vector<KesSwellRender::FinishedClip> clips = { finished };

    auto input = inputOf (stem);
    input.gestures = &gestures;
    // The input points to the vector, so changing clips[0] inside the loop reaches the next render
    // without building a new input.
    input.swellClips = &clips;
    const int end = at (4 * kBar, 44100.0);

    for (const double clipRate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (clipRate);
        // Only the stated rate changes; the audio stays the same 1000 samples. A clip marked 48000
        // does not fit the 44.1 kHz file and must not be placed.
        clips[0].result.sampleRate = clipRate;
        juce::AudioBuffer<float> out;
        double rate = 0.0;
        ASSERT_TRUE (KesAudioRender::renderTrack (input, 0, out, rate));
        // Ten samples before the end lies well inside the 1000-sample marker, which ends at the
        // drop. An exact 5.0 means the finished clip was taken over with neither gain nor fade at
        // this point.
        const float before = out.getSample (0, end - 10);
        if (clipRate == rate)
            EXPECT_EQ (before, 5.0f);
        else
        {
            EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), 5.0f);
            EXPECT_GT (out.getMagnitude (0, end - at (kBar, rate), at (kBar, rate)), 0.0f) << "rendered anew from the file";
        }
        EXPECT_EQ (out.getMagnitude (end + 10, out.getNumSamples() - end - 10), 0.0f);
    }
}

TEST_F (AudioRenderAt44, ProgressRunsFromZeroTo100)
{
    std::vector<std::pair<int, juce::String>> seen;
    const auto target = temp.file ("out.wav");
    ASSERT_TRUE (KesAudioRender::writeTrackWav (inputOf (stem), 0, target, flag(), [&] (int done, int total, juce::String name)
                                                {
        EXPECT_EQ (total, 100);
        seen.emplace_back (done, name); }));
    // Stops here when there are too few reports, since front() and back() on an empty vector are
    // undefined.
    ASSERT_GE (seen.size(), 4u);
    EXPECT_EQ (seen.front(), std::make_pair (0, juce::String ("Bass")));
    EXPECT_EQ (seen.back(), std::make_pair (100, juce::String()));
    // The track's name is still attached at 90, while the closing report at 100 carries an empty
    // one. The cancel test uses this difference to pick out the writing phase.
    EXPECT_NE (std::find (seen.begin(), seen.end(), std::make_pair (90, juce::String ("Bass"))), seen.end());
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE (seen[i - 1].first, seen[i].first) << "at report " << i;
}

// Cancel before the start, while copying and while writing: false every time, and since only a
// finished render is published, the target's name never holds a half file.
TEST_F (AudioRenderAt44, CancelStopsRenderAndWriteAndNothingIsPublished)
{
    const auto target = temp.file ("Bass out.wav");
    struct Case
    {
        const char* what;
        bool setAtStart;
        // Decides from a progress report whether to raise the flag. It may answer true for several
        // reports in a row, which is harmless because the flag is never lowered again within a
        // case.
        std::function<bool (int, const juce::String&)> when;
        bool partLeft; // a stopped write removes its own part file
    };
    const Case cases[] = {
        { "before the start", true, [] (int, const juce::String&)
          { return false; },
          false },
        { "while copying", false, [] (int done, const juce::String&)
          { return done > 0 && done < 80; },
          false },
        { "while writing", false, [] (int done, const juce::String& name)
          { return done > 90 && name.isEmpty(); },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto cancel = flag (c.setAtStart);
        // Writing goes to a separate part file, and target appears only through publishPartFile.
        // Each case begins its own part file and uses its own flag, so an earlier cancel cannot
        // affect the next one.
        const auto part = KesTrackFileStore::beginPartFile (target);
        const bool wrote = KesAudioRender::writeTrackWav (inputOf (stem), 0, part, cancel, [&] (int done, int, juce::String name)
                                                          {
            if (c.when (done, name))
                cancel->store (true); });
        EXPECT_FALSE (wrote);
        EXPECT_EQ (part.existsAsFile(), c.partLeft);
        // This branch runs only if the expectation above has already failed. Publishing then makes
        // the check on target fail as well.
        if (wrote)
            EXPECT_TRUE (KesTrackFileStore::publishPartFile (part, target));
        else
            part.deleteFile();
        EXPECT_FALSE (target.exists());
    }

    juce::AudioBuffer<float> out;
    double rate = 0.0;
    EXPECT_FALSE (KesAudioRender::renderTrackWithCancel (inputOf (stem), 0, out, rate, flag (true), {}));

    // After three stopped writes the same target can still be written and published, and
    // publishing leaves no part file behind.
    const auto part = KesTrackFileStore::beginPartFile (target);
    ASSERT_TRUE (KesAudioRender::writeTrackWav (inputOf (stem), 0, part, flag(), {}));
    ASSERT_TRUE (KesTrackFileStore::publishPartFile (part, target));
    EXPECT_FALSE (part.exists());
    EXPECT_TRUE (kestro::test::readAudioFile (target).ok);
}

TEST_F (AudioRenderAt44, UnrenderableTrackGivesFalseAnEmptyBufferAndNoFile)
{
    const auto garbage = temp.file ("garbage.wav");
    ASSERT_TRUE (garbage.replaceWithText ("RIFF but not really a wave file at all"));
    struct Case
    {
        const char* what;
        std::function<void (Stem&)> spoil;
        // Defaults to the one track that can be rendered, so only the two index cases at the end
        // have to name another.
        int track = 0;
    };
    const Case cases[] = {
        { "missing file", [] (Stem& s)
          { s.sources[1].path = "/nonexistent/folder/Bass.wav"; } },
        { "undecodable file", [&garbage] (Stem& s)
          { s.sources[1].path = garbage.getFullPathName(); } },
        { "empty path", [] (Stem& s)
          { s.sources[1].path = {}; } },
        { "no recorded length", [] (Stem& s)
          { s.sources[1].seconds = 0.0; } },
        { "no source entry", [] (Stem& s)
          { s.sources.resize (1); } },
        { "not built", [] (Stem& s)
          { s.proposal.built = false; } },
        { "no bar length", [] (Stem& s)
          { s.analysis.measurement.barSeconds = 0.0; } },
        { "beyond the used tracks", [] (Stem&) {}, 1 },
        { "negative index", [] (Stem&) {}, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Spoils a copy, so each case starts from the intact stem and fails for its own reason
        // alone.
        Stem spoilt = stem;
        c.spoil (spoilt);
        // The buffer and the rate start with leftover values, so the checks below show that a
        // failed render clears both instead of leaving them as they were.
        juce::AudioBuffer<float> out (2, 10);
        double rate = 1.0;
        EXPECT_FALSE (KesAudioRender::renderTrack (inputOf (spoilt), c.track, out, rate));
        EXPECT_EQ (out.getNumSamples(), 0);
        EXPECT_EQ (rate, 0.0);
        const auto target = temp.file ("never.wav");
        EXPECT_FALSE (KesAudioRender::writeTrackWav (inputOf (spoilt), c.track, target));
        EXPECT_FALSE (target.exists());
    }

    auto input = inputOf (stem);
    // A missing analysis pointer is refused like bad data, with the rate reset to 0, and is not
    // dereferenced.
    input.analysis = nullptr;
    juce::AudioBuffer<float> out;
    double rate = 1.0;
    EXPECT_FALSE (KesAudioRender::renderTrack (input, 0, out, rate));
    EXPECT_EQ (rate, 0.0);
}

TEST (AudioRenderNames, TrackNameAndCleanName)
{
    // Pad has no peaks and does not count as used, so index 0 means the second entry and index 1
    // is already out of range. Without tracks or with an index out of range the name falls back to
    // "Track".
    const std::vector<kestro::Track> tracks = { kestro::buildTrack ("Pad.wav", 1, {}, 0.0), kestro::buildTrack ("Lead: Vox!.wav", 2, { 0.5f }, 0.5) };
    KesAudioRender::Input input;
    EXPECT_EQ (KesAudioRender::trackName (input, 0), "Track");
    input.tracks = &tracks;
    EXPECT_EQ (KesAudioRender::trackName (input, 0), "Lead: Vox!");
    EXPECT_EQ (KesAudioRender::trackName (input, 1), "Track");
    EXPECT_EQ (KesAudioRender::trackName (input, -1), "Track");
    // cleanName replaces the colon and the exclamation mark by underscores but keeps the space,
    // and it cuts 130 characters down to 120. trackName leaves such characters alone.
    EXPECT_EQ (KesAudioRender::cleanName ("Lead: Vox!"), "Lead_ Vox_");
    EXPECT_EQ (KesAudioRender::cleanName (juce::String::repeatedString ("a", 130)).length(), 120);
}

TEST (AudioRenderWav, EmptyBufferWritesAnEmptyWavAndAMissingFolderFails)
{
    kestro::test::TempFolder temp;
    const juce::AudioBuffer<float> empty (2, 0);
    // A null cancel flag and an empty progress callback are both accepted. Zero samples still give
    // a readable file that keeps its sample rate.
    ASSERT_TRUE (KesAudioRender::writeWav (empty, 48000.0, temp.file ("empty.wav"), nullptr, {}));
    const auto back = kestro::test::readAudioFile (temp.file ("empty.wav"));
    EXPECT_TRUE (back.ok);
    EXPECT_EQ (back.sampleRate, 48000.0);
    EXPECT_FALSE (KesAudioRender::writeWav (empty, 48000.0, temp.file ("no/such/folder/x.wav"), nullptr, {}));
}

TEST (AudioRenderReap, ForwardsToTheFileStore)
{
    kestro::test::TempFolder temp;
    ASSERT_TRUE (temp.file ("drag-1.wav").replaceWithText ("x"));
    ASSERT_TRUE (temp.file ("drag-a").createDirectory());
    ASSERT_TRUE (temp.file ("drag-keep").createDirectory());
    ASSERT_TRUE (temp.file ("other.wav").replaceWithText ("x"));
    // The two removed are the file drag-1.wav and the folder drag-a. drag-keep has the same prefix
    // but is passed as the one to spare, and other.wav lacks the prefix. The age limit of zero
    // lets entries made just now qualify.
    EXPECT_EQ (KesAudioRender::reapDragFiles (temp.folder(), juce::RelativeTime(), 1 << 20, temp.file ("drag-keep")), 2);
    EXPECT_TRUE (temp.file ("drag-keep").isDirectory());
    EXPECT_TRUE (temp.file ("other.wav").existsAsFile());
    EXPECT_FALSE (temp.file ("drag-a").exists());
}
} // namespace
