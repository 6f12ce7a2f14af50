/*
 * Renders made-up loops into stems and measures the written audio: length, beat positions, pitch
 * and peak level, along with the manifest and folder. makeSession writes the loop files and fills
 * in a session with the matching search result, and renderNow runs the renderer on them.
 * KesLcRenderMix renders one set once and shares it between its tests, while the plain tests check
 * the helper functions or build their own folders for failures, odd names and a cancel. Clicks and
 * sines are used because their onsets and frequency can still be measured after stretching.
 */
#include "services/KesLcRender.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using kestro::test::AudioFileFormat;
using kestro::test::Signal;

constexpr double kTempo = 120.0;
// Rate of the rendered stems in Hz; the measuring code below turns seconds into frames with it.
constexpr double kOut = 48000.0;
constexpr double kPi = 3.14159265358979323846;

/** A click every beat: a 3 ms burst of 3 kHz at full onset, silence between. */
Signal clickLoop (double bpm, double rate, int beats)
{
    // Four beats at 150 BPM last 1.6 s, or 76800 frames at 48 kHz. At the session's 120 BPM they
    // have to fill 2 s.
    const auto frames = static_cast<size_t> (std::lround (beats * 60.0 / bpm * rate));
    Signal s (frames, 0.0f);
    const auto burst = static_cast<size_t> (0.003 * rate);
    for (int b = 0; b < beats; ++b)
    {
        // Rounds each beat from the start of the loop and not from the beat before, so rounding
        // errors do not add up.
        const auto at = static_cast<size_t> (std::lround (b * 60.0 / bpm * rate));
        for (size_t i = 0; i < burst && at + i < frames; ++i)
            s[at + i] = static_cast<float> (0.7 * std::sin (2.0 * kPi * 3000.0 * static_cast<double> (i) / rate));
    }
    return s;
}

// Starts at phase zero, so a length holding whole cycles, such as 880 for 440 Hz over 2 s, joins
// its own start without a step when the loop repeats.
Signal sine (double frequency, double rate, double seconds, float gain)
{
    Signal s (static_cast<size_t> (std::lround (seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float> (gain * std::sin (2.0 * kPi * frequency * static_cast<double> (i) / rate));
    return s;
}

/** Frequency from the linearly interpolated rising zero crossings of a stretch of a signal. */
double frequencyOf (const Signal& s, size_t from, size_t to, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    // Starts one past from because each step also reads the sample before; to must not exceed the
    // signal's length.
    for (size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f)
        {
            // For samples of -0.1 and 0.3 the fraction is -0.1 / -0.4 = 0.25 of a frame. The first
            // is below zero and the second is not, so the divisor cannot be zero.
            const double t = static_cast<double> (i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    // The first crossing only starts the measure, so crossings counts full periods. Fewer than two
    // crossings give 0.
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

// An octave is 1200 cents and a semitone 100. A measured frequency of 0 gives minus infinity,
// which fails the pitch check.
double centsBetween (double a, double b)
{
    return 1200.0 * std::log2 (a / b);
}

/** Frames where the signal first exceeds a threshold after at least 20 ms below it. */
std::vector<double> onsetsOf (const Signal& s, float threshold)
{
    std::vector<double> onsets;
    // 960 frames at 48 kHz. The dips through zero within a burst are far shorter, so one click
    // counts once.
    const auto quiet = static_cast<size_t> (0.02 * kOut);
    size_t lastLoud = 0;
    bool any = false;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs (s[i]) > threshold)
        {
            // any lets a loud first frame count as an onset; its distance to lastLoud is 0 and
            // would not.
            if (! any || i - lastLoud > quiet)
                onsets.push_back (static_cast<double> (i));
            lastLoud = i;
            any = true;
        }
    return onsets;
}

// One loop file together with the track that plays it. The signal is written as given; nothing
// checks its length against bpm and beats.
struct LoopSource
{
    juce::String name;
    Signal signal;
    double rate = kOut;
    double bpm = kTempo;
    double transpose = 0.0;
    double volumeDb = 0.0;
    int beats = 4;
};

struct Fixture
{
    KesLcSession::Data session;
    KesLcLocate::Result located;
};

Fixture makeSession (const juce::File& root, const std::vector<LoopSource>& loops)
{
    Fixture f;
    const auto sessionFile = root.getChildFile ("My Song.lcsession");
    EXPECT_TRUE (sessionFile.replaceWithText ("<session/>"));
    f.session.tempo = kTempo;
    f.session.key = "A minor";
    f.session.sessionFile = sessionFile.getFullPathName();
    for (const auto& loopSource : loops)
    {
        const auto file = root.getChildFile ("loops").getChildFile (loopSource.name + ".wav");
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        // Both channels get the same signal, so the tests can measure channel 0 alone.
        EXPECT_TRUE (kestro::test::writeAudioFile (file, { loopSource.signal, loopSource.signal }, AudioFileFormat{ kestro::test::AudioFileKind::wav, loopSource.rate, 24 }));
        const auto uuid = "uuid-" + loopSource.name;
        f.session.sources.push_back ({ uuid, loopSource.name, {}, loopSource.bpm });
        KesLcSession::Track track;
        track.name = loopSource.name;
        track.loopEnd = loopSource.beats;
        track.transpose = loopSource.transpose;
        track.volume = loopSource.volumeDb;
        KesLcSession::Region region;
        region.sourceUuid = uuid;
        region.length = loopSource.beats;
        track.regions.push_back (region);
        f.session.tracks.push_back (track);
        // The search is bypassed: the match is entered by hand with the file's real digest and
        // marked as found by hash. Its uuid is the one the region refers to.
        f.located.matches.push_back ({ uuid, loopSource.name, KesLcLocate::sha256Of (file), loopSource.bpm, file, true });
    }
    return f;
}

KesLcRender::Result renderNow (const Fixture& f, const juce::File& target)
{
    // Stays false, so the render runs to its end on the calling thread.
    std::atomic<bool> cancel{ false };
    return KesLcRender::render (f.session, f.located, target, cancel, nullptr);
}

float peakOf (const kestro::test::DecodedFile& d)
{
    float peak = 0.0f;
    for (const auto& c : d.channels)
        for (float v : c)
            peak = std::max (peak, std::abs (v));
    return peak;
}

// The static members are filled before the first test and freed after the last, so the tests share
// one result and must leave its files as they are.
class KesLcRenderMix : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = new kestro::test::TempFolder();
        // Session at 120 BPM: loops at 150 and 96 BPM stretch by 0.8 and 1.25.
        fixture = new Fixture (makeSession (temp->folder(), {
                                                                { "Click slow", clickLoop (150.0, kOut, 4), kOut, 150.0 },
                                                                { "Click fast", clickLoop (96.0, 44100.0, 4), 44100.0, 96.0 },
                                                                { "Sine 44k", sine (440.0, 44100.0, 2.0, 0.5f), 44100.0, kTempo },
                                                                { "Sine up", sine (440.0, kOut, 2.5, 0.5f), kOut, 150.0, 3.0 },
                                                                { "Loud", sine (220.0, kOut, 2.0, 1.0f), kOut, kTempo, 0.0, 6.0 },
                                                            }));
        result = new KesLcRender::Result (renderNow (*fixture, temp->folder()));
    }

    static void TearDownTestSuite()
    {
        // temp goes last because the other two hold paths inside its folder.
        delete result;
        delete fixture;
        delete temp;
    }

    static kestro::test::DecodedFile stem (const juce::String& name) { return kestro::test::readAudioFile (result->folder.getChildFile (name + ".wav")); }

    static kestro::test::TempFolder* temp;
    static Fixture* fixture;
    static KesLcRender::Result* result;
};

kestro::test::TempFolder* KesLcRenderMix::temp = nullptr;
Fixture* KesLcRenderMix::fixture = nullptr;
KesLcRender::Result* KesLcRenderMix::result = nullptr;

TEST_F (KesLcRenderMix, WritesEqualLengthStereo24BitStemsAt48k)
{
    ASSERT_TRUE (result->error.isEmpty()) << result->error;
    EXPECT_FALSE (result->reused);
    // The loops are one bar long; the length is rounded up to 8 bars.
    EXPECT_EQ (result->bars, 8);
    EXPECT_EQ (result->summary, "My Song | 5 tracks | 5 loops | 120.0 BPM | A minor | 8 bars");
    EXPECT_TRUE (result->folder.getFileName().startsWith ("My Song 120.0bpm-"));
    EXPECT_EQ (result->folder.getFileName().length(), juce::String ("My Song 120.0bpm-").length() + 8);
    // 32 beats of half a second are 16 s, or 768000 frames.
    const auto expectedFrames = static_cast<size_t> (8 * 4 * 60.0 / kTempo * kOut);
    for (const auto& name : { "Click slow", "Click fast", "Sine 44k", "Sine up", "Loud" })
    {
        SCOPED_TRACE (name);
        const auto d = stem (name);
        ASSERT_TRUE (d.ok);
        EXPECT_EQ (d.sampleRate, kOut);
        EXPECT_EQ (d.bitsPerSample, 24);
        ASSERT_EQ (d.channels.size(), 2u);
        EXPECT_EQ (d.channels[0].size(), expectedFrames);
    }
    EXPECT_EQ (result->folder.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // The working folder used while rendering has a name starting with a dot and must be gone by
    // now.
    EXPECT_EQ (result->folder.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0);
}

TEST_F (KesLcRenderMix, ClickOnsetsFallOnTheSessionBeatGrid)
{
    for (const auto& name : { "Click slow", "Click fast" })
    {
        SCOPED_TRACE (name);
        const auto d = stem (name);
        ASSERT_TRUE (d.ok);
        const auto onsets = onsetsOf (d.channels[0], 0.1f);
        ASSERT_EQ (onsets.size(), 32u); // every beat of 8 bars
        const double beatFrames = 60.0 / kTempo * kOut;
        // Beats are 24000 frames apart and may be off by 96, which is 2 ms. Positions are compared
        // from the start of the stem, so an error in the loop length would add up over its eight
        // passes.
        for (size_t i = 0; i < onsets.size(); ++i)
            EXPECT_NEAR (onsets[i], static_cast<double> (i) * beatFrames, 0.002 * kOut) << "beat " << i;
    }
}

TEST_F (KesLcRenderMix, SineKeepsItsPitchOrMovesByTheTranspose)
{
    struct Case
    {
        const char* name;
        double expected;
    };
    // Three semitones above 440 Hz is about 523.25 Hz, and the second loop has to land there
    // although it is also stretched from 150 to 120 BPM.
    for (const auto& c : { Case{ "Sine 44k", 440.0 }, Case{ "Sine up", 440.0 * std::pow (2.0, 3.0 / 12.0) } })
    {
        SCOPED_TRACE (c.name);
        const auto d = stem (c.name);
        ASSERT_TRUE (d.ok);
        // Measures from 0.3 to 1.7 s, within the first 2 s pass of the loop, clear of its start
        // and of the join to the next pass.
        const double f = frequencyOf (d.channels[0], static_cast<size_t> (0.3 * kOut), static_cast<size_t> (1.7 * kOut), kOut);
        EXPECT_NEAR (centsBetween (f, c.expected), 0.0, 5.0) << f;
    }
}

TEST_F (KesLcRenderMix, LoudStemsAreCappedAtMinusOneDbfsAndQuietOnesKept)
{
    // A full-scale sine with 6 dB added would reach about 2.0; the cap is 10^(-1/20), about 0.891.
    // The tolerance leaves room for the 24-bit steps.
    EXPECT_NEAR (peakOf (stem ("Loud")), 0.89125097f, 2.0e-6f);
    // Written at 0.5, this sine is under the cap and must not be raised to it.
    const float quiet = peakOf (stem ("Sine 44k"));
    EXPECT_GT (quiet, 0.4f);
    EXPECT_LT (quiet, 0.6f);
}

TEST_F (KesLcRenderMix, ManifestIsOneCrlfLineWithItsKeys)
{
    const auto text = result->folder.getChildFile (KesLcRender::kManifestName).loadFileAsString();
    ASSERT_TRUE (text.endsWith ("\r\n"));
    // With the final CR LF taken off, no other line break may remain.
    EXPECT_FALSE (text.dropLastCharacters (2).containsAnyOf ("\r\n"));
    const auto json = juce::JSON::parse (text);
    EXPECT_EQ (json["session"].toString(), fixture->session.sessionFile);
    EXPECT_EQ (static_cast<double> (json["bpm"]), kTempo);
    EXPECT_EQ (json["key"].toString(), "A minor");
    EXPECT_EQ (static_cast<int> (json["bars"]), 8);
    EXPECT_EQ (static_cast<int> (json["renderVersion"]), 2);
    EXPECT_EQ (static_cast<int> (json["trackCount"]), 5);
    EXPECT_TRUE (json["warnings"].isArray());
}

TEST_F (KesLcRenderMix, ASecondImportReusesTheFolderAndRendersNothing)
{
    const auto stemFile = result->folder.getChildFile ("Loud.wav");
    // Read before the second render, so an unchanged time shows that the stem was not written
    // again.
    const auto before = stemFile.getLastModificationTime();
    const auto again = renderNow (*fixture, temp->folder());
    EXPECT_TRUE (again.reused);
    EXPECT_TRUE (again.error.isEmpty());
    EXPECT_EQ (again.folder, result->folder);
    EXPECT_EQ (stemFile.getLastModificationTime(), before);
}

TEST (KesLcRender, WholeBarsRoundsUpToEightAndRefusesLengthsBeyondTheLimit)
{
    struct Case
    {
        double tempo;
        double loopEnd;
        int expected;
    };
    // At 4 beats a bar, 18 beats are 4.5 bars and give 8, 36 are 9 and give 16, and 2000 are 500
    // and give 504. A length of 10000 bars, an infinite one or a tempo of 0 gives 0.
    for (const auto& c : { Case{ 120.0, 18.0, 8 }, Case{ 120.0, 36.0, 16 }, Case{ 120.0, 4.0, 8 }, Case{ 0.0, 4.0, 0 },
                           Case{ 120.0, 1.0e300, 0 }, Case{ 120.0, INFINITY, 0 }, Case{ 120.0, 2000.0, 504 }, Case{ 120.0, 40000.0, 0 },
                           Case{ 1.0e-300, 4.0, 0 } })
    {
        SCOPED_TRACE (testing::Message() << c.tempo << " " << c.loopEnd);
        KesLcSession::Data session;
        session.tempo = c.tempo;
        session.tracks.push_back ({});
        session.tracks.back().loopEnd = c.loopEnd;
        EXPECT_EQ (KesLcRender::wholeBars (session), c.expected);
    }
    EXPECT_EQ (KesLcRender::wholeBars ({}), 0);
}

TEST (KesLcRender, StretchRatioAllowedOnlyForFinitePositiveBoundedRatios)
{
    struct Case
    {
        double a, b;
        bool ok;
    };
    // The limit of 512 holds in both directions and includes 512 itself; zero, negative, NaN and
    // infinite values are refused.
    for (const auto& c : { Case{ 120, 100, true }, Case{ 512, 1, true }, Case{ 513, 1, false }, Case{ 1, 512, true }, Case{ 1, 513, false },
                           Case{ 0, 1, false }, Case{ 1, 0, false }, Case{ -1, 1, false }, Case{ NAN, 1, false }, Case{ 1, INFINITY, false } })
    {
        SCOPED_TRACE (testing::Message() << c.a << "/" << c.b);
        EXPECT_EQ (KesLcRender::stretchRatioAllowed (c.a, c.b), c.ok);
    }
    EXPECT_EQ (KesLcRender::firstInputStartFrame (10, 3), 7);
}

TEST (KesLcRender, TrackFileNamesStayInsideTheFolderAndAreUniqueIgnoringCase)
{
    const auto names = KesLcRender::trackFileNames ({ "../x.wav", "Bass", "bass", "BASS", "", "a/b\\c", "..", "x" });
    // Folder parts and a .wav ending are dropped, and names that leave nothing usable, such as an
    // empty one or .., become Track. Numbering ignores case because some file systems would take
    // Bass.wav and bass.wav for one file.
    EXPECT_EQ (names, juce::StringArray ({ "x.wav", "Bass.wav", "bass (2).wav", "BASS (3).wav", "Track.wav", "c.wav", "Track (2).wav", "x (2).wav" }));
    for (const auto& n : names)
        EXPECT_FALSE (n.containsAnyOf ("/\\"));
}

TEST (KesLcRender, FailuresAndNotes)
{
    kestro::test::TempFolder temp;
    // A loop named but not hash-matched gives its note once; a broken loop file is noted and skipped;
    // when nothing renders the error says so and no folder remains.
    auto f = makeSession (temp.folder(), { { "Broken", sine (440.0, kOut, 2.0, 0.5f) } });
    // Overwrites the loop after makeSession has taken its digest, so the match still points at a
    // file that cannot be decoded.
    ASSERT_TRUE (f.located.matches.front().file.replaceWithText ("not audio"));
    f.located.matches.front().byHash = false;
    f.located.missing.add ("Gone");
    const auto r = renderNow (f, temp.folder());
    EXPECT_EQ (r.error, "No Loopcloud sounds could be rendered.");
    EXPECT_EQ (r.missing, juce::StringArray ({ "Gone" }));
    EXPECT_TRUE (r.notes.contains ("A same-name sound was used because no SHA-256 match was found: Broken"));
    EXPECT_TRUE (r.notes.contains ("Loopcloud file Broken.wav could not be decoded"));
    EXPECT_TRUE (KesLcRender::requiresConfirmation (r));
    EXPECT_EQ (temp.folder().getChildFile ("LoopcloudSessions").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);

    // 120 BPM over 0.1 BPM is a ratio of 1200, beyond the limit of 512.
    auto far = makeSession (temp.folder(), { { "Far", sine (440.0, kOut, 2.0, 0.5f), kOut, 0.1 } });
    const auto skipped = renderNow (far, temp.folder());
    EXPECT_EQ (skipped.error, "No Loopcloud sounds could be rendered.");
    EXPECT_TRUE (skipped.notes.contains ("Loopcloud track Far was skipped because its stretch ratio is outside the safe range."));

    // A tempo without tracks leaves no length to render.
    KesLcSession::Data empty;
    empty.tempo = kTempo;
    EXPECT_EQ (renderNow ({ empty, {} }, temp.folder()).error, "The session has no valid loop length.");
}

TEST (KesLcRender, ASessionNamedWithALeadingTildeIsPublishedInsideTheSessionsFolder)
{
    kestro::test::TempFolder temp;
    auto f = makeSession (temp.folder(), { { "Sine", sine (440.0, kOut, 2.0, 0.5f) } });
    for (const char* name : { "~Demo", "~", "~x" })
    {
        SCOPED_TRACE (name);
        // Joined as text because on macOS and Linux getChildFile takes a name with a leading tilde
        // for an absolute path in the home folder. The renderer's own folder name starts with the
        // same tilde and must still land in LoopcloudSessions.
        const juce::File sessionFile (temp.folder().getFullPathName() + "/" + name + ".lcsession");
        ASSERT_TRUE (sessionFile.replaceWithText ("<session/>"));
        f.session.sessionFile = sessionFile.getFullPathName();
        const auto r = renderNow (f, temp.folder());
        ASSERT_TRUE (r.error.isEmpty()) << r.error;
        EXPECT_EQ (r.folder.getParentDirectory(), temp.folder().getChildFile ("LoopcloudSessions"));
        EXPECT_TRUE (r.folder.getFileName().startsWith (name)) << r.folder.getFullPathName();
        EXPECT_TRUE (r.folder.getChildFile ("Sine.wav").existsAsFile());
    }
}

TEST (KesLcRender, ACancelFromAnotherThreadLeavesNoTemporaryFolder)
{
    kestro::test::TempFolder temp;
    std::vector<LoopSource> loops;
    for (int i = 0; i < 6; ++i)
        loops.push_back ({ "Sine " + juce::String (i), sine (300.0 + i, 44100.0, 2.0, 0.3f), 44100.0, 100.0, 0.0, 0.0, 4 });
    auto f = makeSession (temp.folder(), loops);
    for (auto& t : f.session.tracks)
        t.loopEnd = 4 * 64; // 64 bars of output to give the cancel time
    std::atomic<bool> cancel{ false };
    KesLcRender::Result r;
    // The lambda works on these locals by reference, so r may be read only after join.
    std::thread worker ([&]
                        { r = KesLcRender::render (f.session, f.located, temp.folder(), cancel, nullptr); });
    const auto sessions = temp.folder().getChildFile ("LoopcloudSessions");
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // Waits for the hidden working folder to appear, so the cancel comes after the render has
    // begun. After 20 s the cancel is set all the same and join can return.
    while (sessions.getNumberOfChildFiles (juce::File::findDirectories, ".*tmp-*") == 0 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    cancel = true;
    worker.join();
    EXPECT_EQ (r.error, "Import cancelled.");
    EXPECT_EQ (r.folder, juce::File());
    // No hidden-file filter is given, so a leftover working folder would be counted too.
    EXPECT_EQ (sessions.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}
} // namespace
