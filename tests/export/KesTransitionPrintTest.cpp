#include "export/KesTransitionPrint.h"

#include "core/Fills.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 100.0; // 200 frames a bar at 2 s a bar
constexpr int kBars = 40;

// Two tracks over 40 bars of 2 s, stems in a fresh folder; the first has a hostile name.
// The stand-in render is silence, plus 0.5 over the two bars before each reverse swell's drop.
struct Fixture
{
    juce::TemporaryFile root{ "kes-print" };
    // Built from root, so it has to stay declared after it: members are initialised in declaration
    // order.
    juce::File stems = root.getFile().getChildFile ("stems");
    std::vector<kestro::Track> tracks;
    std::vector<KesAudioLoader::Source> sources;
    KesAnalysis::Result analysis;
    kestro::proposal::Result proposal;
    kestro::gestures::Gestures gestures;
    KesTransitionPrint::Renderer renderer;
    std::vector<int> failing; // tracks whose render fails

    Fixture()
    {
        stems.createDirectory();
        tracks.push_back (kestro::buildTrack ("Lead: vox/1", 1, {}, 0.5));
        tracks.push_back (kestro::buildTrack ("Bass", 2, {}, 0.5));
        // 80 s is 40 bars of 2 s, so each stem covers the arrangement exactly.
        sources = { { stems.getChildFile ("Lead.wav").getFullPathName(), kRate, 2, 80.0 },
                    { stems.getChildFile ("Bass.wav").getFullPathName(), kRate, 2, 80.0 } };
        analysis.measurement.bars = kBars;
        analysis.measurement.barSeconds = 2.0;
        proposal.built = true;
        proposal.clips = { { 0, 1, kBars, 1, 1.0f }, { 1, 1, kBars, 1, 1.0f } };
        // The boundary at bar 17 also splits full-length clips in the layout, so two tracks with
        // nothing printed give four clips, not two.
        proposal.planSections = { { "intro", 1, 16, 16 }, { "drop", 17, kBars, 24 } };
        proposal.endBar = kBars;
        renderer.cleanName = [] (const juce::String& name)
        { return name.replace ("/", "_"); };
        // Captures this to read failing at call time, so tests can fill that list after
        // construction. A copied or moved Fixture would still call through the address of the
        // first one.
        renderer.renderTrack = [this] (const KesAudioRender::Input& in, int track, juce::AudioBuffer<float>& out, double& rate)
        {
            if (std::find (failing.begin(), failing.end(), track) != failing.end())
                return false;
            // The extra 50 frames make the render run a quarter of a bar past bar 40, so its
            // length is not a whole number of bars.
            out.setSize (2, kBars * 200 + 50);
            out.clear();
            // Without gestures the render is pure silence, so a swell is the only thing that can
            // make two renders differ. A drop at bar 33 fills frames 6000 to 6399, which are bars
            // 31 and 32.
            if (in.gestures != nullptr)
                for (const auto& swell : in.gestures->swells)
                    if (static_cast<int> (swell.track) == track)
                        for (int c = 0; c < 2; ++c)
                            for (int i = (swell.dropBar - 3) * 200; i < (swell.dropBar - 1) * 200; ++i)
                                out.setSample (c, i, 0.5f);
            rate = kRate;
            return true;
        };
    }

    // Holds pointers into the fixture, so changes made to its members before the print call are
    // seen, and the fixture must outlive the input. Passing false gives null gestures, an export
    // without swells.
    KesTransitionPrint::Input input (bool withGestures = true) const
    {
        return { &tracks, &sources, &analysis, &proposal, withGestures ? &gestures : nullptr, nullptr, "Song", false };
    }

    juce::File folder() const { return stems.getChildFile ("Kestrova FX").getChildFile ("Song.rpp"); }
};

// Puts the swell on track 0, the one with the hostile name. The printed bars are the two before
// the drop, so dropBar 33 gives 31-32.
kestro::gestures::Swell swellBefore (int dropBar)
{
    kestro::gestures::Swell swell;
    swell.track = 0;
    swell.dropBar = dropBar;
    return swell;
}
} // namespace

// The project name becomes one folder name directly under the stems' FX folder, so it must not
// climb out of it or name the folder itself. Separators and colons are removed: "../x:y.rpp"
// becomes "..xy.rpp". The "~" cases join the expected path as text because JUCE's getChildFile can
// take a leading "~" as an absolute path.
TEST (KesTransitionPrint, FxFolderSitsBesideTheStemsAndRefusesHostileNames)
{
    Fixture f;
    EXPECT_EQ (KesTransitionPrint::stemFolder (f.input()), f.stems);
    EXPECT_EQ (KesTransitionPrint::fxFolder (f.input(), "Song.rpp"), f.folder());
    EXPECT_EQ (KesTransitionPrint::fxFolder (f.input(), "../x:y.rpp"), f.stems.getChildFile ("Kestrova FX").getChildFile ("..xy.rpp"));
    // An empty File is the refusal. ":" belongs here because nothing is left of it once the colon
    // is removed.
    for (const char* name : { "", "  ", ".", "..", ":" })
        EXPECT_EQ (KesTransitionPrint::fxFolder (f.input(), name), juce::File()) << name;
    // A leading "~" is part of the name, not the home folder.
    for (const char* name : { "~", "~x", "~Song.rpp" })
        EXPECT_EQ (KesTransitionPrint::fxFolder (f.input(), name), juce::File (f.stems.getFullPathName() + "/Kestrova FX/" + name)) << name;
    EXPECT_EQ (KesTransitionPrint::fxFolder (f.input(), "~/x.rpp").getParentDirectory(), f.stems.getChildFile ("Kestrova FX"));

    // With no source path there is no stem folder to sit beside, so even a good name yields an
    // empty File.
    f.sources[0].path = {};
    f.sources[1].path = {};
    EXPECT_EQ (KesTransitionPrint::fxFolder (f.input(), "Song.rpp"), juce::File());
}

TEST (KesTransitionPrint, ASwellIsPrintedToItsBarsAndTheClipsAreCutAroundIt)
{
    Fixture f;
    f.gestures.swells = { swellBefore (33) };
    // Not a name this print would write, so its disappearance later shows that commit replaces the
    // whole folder rather than merging into it.
    const auto earlier = f.folder().getChildFile ("stale.wav");
    ASSERT_TRUE (earlier.create());

    std::vector<std::tuple<int, int, juce::String>> calls;
    const auto progress = [&calls] (int done, int total, juce::String name)
    { calls.emplace_back (done, total, name); };
    auto result = KesTransitionPrint::print (f.input(), f.folder(), std::make_shared<std::atomic<bool>> (false), progress, f.renderer);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.count, 1);
    EXPECT_TRUE (result.warnings.isEmpty());
    EXPECT_EQ (result.stagingFolder, f.stems.getChildFile ("Kestrova FX").getChildFile ("Song.rpp (writing)"));
    // Progress reports the track's raw name, not the cleaned one, and ends with done equal to
    // total and an empty name.
    EXPECT_EQ (calls, (std::vector<std::tuple<int, int, juce::String>>{ { 0, 1, "Lead: vox/1" }, { 1, 1, "" } }));

    const juce::String fileName = "Lead vox_1 - bars 31-32.wav";
    // Nothing lands under the final name before commit.
    EXPECT_TRUE (result.stagingFolder.getChildFile (fileName).existsAsFile());
    EXPECT_FALSE (f.folder().getChildFile (fileName).exists());
    EXPECT_TRUE (earlier.existsAsFile());

    struct Expected
    {
        int track;
        int bar;
        double sourceStart;
        double sourceLength;
        bool own;
        const char* section;
    };
    // Track 0 is cut at the section boundary and around the printed bars: bars 1-16 are 32 s, bars
    // 17-30 are 28 s from 32 s, and bars 33-40 are 16 s from 64 s. The printed piece starts at 0
    // because it plays its own file. Track 1 has no swell, so only bar 17 cuts it.
    const std::vector<Expected> expected{ { 0, 1, 0.0, 32.0, false, "Intro" }, { 0, 17, 32.0, 28.0, false, "Drop" }, { 0, 31, 0.0, 4.0, true, "Drop" }, { 0, 33, 64.0, 16.0, false, "Drop" }, { 1, 1, 0.0, 32.0, false, "Intro" }, { 1, 17, 32.0, 48.0, false, "Drop" } };
    const auto& clips = result.layout.clips;
    ASSERT_EQ (clips.size(), expected.size());
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "clip " << i);
        EXPECT_EQ (clips[i].track, expected[i].track);
        EXPECT_EQ (clips[i].bar, expected[i].bar);
        // Four beats a bar, counted from zero: bar 31 starts at beat 120.
        EXPECT_DOUBLE_EQ (clips[i].startBeats, (expected[i].bar - 1) * 4.0);
        EXPECT_NEAR (clips[i].sourceStart, expected[i].sourceStart, 1e-9);
        EXPECT_NEAR (clips[i].sourceLength, expected[i].sourceLength, 1e-9);
        EXPECT_EQ (clips[i].section, juce::String (expected[i].section));
        // The layout points at the final folder although the file is still in staging, so these
        // paths resolve only after commit. Clips that play the stem leave ownFile empty.
        EXPECT_EQ (clips[i].ownFile, expected[i].own ? f.folder().getChildFile (fileName).getFullPathName() : juce::String());
    }
    EXPECT_DOUBLE_EQ (clips[2].ownFileSeconds, 4.0);
    EXPECT_DOUBLE_EQ (clips[2].ownFileSampleRate, kRate);

    juce::String error;
    ASSERT_TRUE (KesTransitionPrint::commit (result, error)) << error;
    EXPECT_FALSE (result.stagingFolder.exists());
    EXPECT_FALSE (earlier.exists());
    EXPECT_FALSE (f.folder().getSiblingFile ("Song.rpp (old)").exists());

    juce::WavAudioFormat wav;
    // The reader takes over the released stream; the true flag deletes the stream if no reader can
    // be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.folder().getChildFile (fileName).createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    // Two bars of 200 frames, without the render's extra frames.
    EXPECT_EQ (reader->lengthInSamples, 400);
    EXPECT_EQ (reader->sampleRate, kRate);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    juce::AudioBuffer<float> back (2, 400);
    ASSERT_TRUE (reader->read (&back, 0, 400, 0, true, true));
    // The first and last frames are checked because a window shifted by one frame either way would
    // pick up silence at one end. Float samples keep 0.5 exact, so no tolerance is needed.
    EXPECT_EQ (back.getSample (0, 0), 0.5f);
    EXPECT_EQ (back.getSample (1, 399), 0.5f);
}

// Bar 13 lies unchanged between the two swells, so the stretches must not be joined. Also covers a
// null cancel flag and an empty progress callback.
TEST (KesTransitionPrint, SeparateStretchesGiveSeparateFiles)
{
    Fixture f;
    f.gestures.swells = { swellBefore (13), swellBefore (16) }; // bars 11-12 and 14-15
    auto result = KesTransitionPrint::print (f.input(), f.folder(), nullptr, {}, f.renderer);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.count, 2);
    EXPECT_TRUE (result.stagingFolder.getChildFile ("Lead vox_1 - bars 11-12.wav").existsAsFile());
    EXPECT_TRUE (result.stagingFolder.getChildFile ("Lead vox_1 - bars 14-15.wav").existsAsFile());
    KesTransitionPrint::discard (result);
    EXPECT_FALSE (result.stagingFolder.exists());
    EXPECT_FALSE (f.folder().exists());
}

// An export without transitions still has to go through commit, otherwise files from an earlier
// export would stay behind.
TEST (KesTransitionPrint, NothingToPrintDeletesAnEarlierFolderOnCommit)
{
    Fixture f;
    ASSERT_TRUE (f.folder().getChildFile ("Lead - bars 3-4.wav").create());
    auto result = KesTransitionPrint::print (f.input (false), f.folder(), nullptr, {}, f.renderer);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.count, 0);
    EXPECT_EQ (result.layout.clips.size(), 4u);
    juce::String error;
    ASSERT_TRUE (KesTransitionPrint::commit (result, error)) << error;
    EXPECT_FALSE (f.folder().exists());
    EXPECT_FALSE (result.stagingFolder.exists());
}

TEST (KesTransitionPrint, CancelKeepsTheEarlierFolderAndLeavesNoStaging)
{
    Fixture f;
    f.gestures.swells = { swellBefore (33) };
    // Has the very name this print would write, and is empty, so the size check below would reveal
    // an overwrite.
    const auto earlier = f.folder().getChildFile ("Lead vox_1 - bars 31-32.wav");
    ASSERT_TRUE (earlier.create());
    // The flag is already set when print starts.
    auto result = KesTransitionPrint::print (f.input(), f.folder(), std::make_shared<std::atomic<bool>> (true), {}, f.renderer);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "Cancelled.");
    EXPECT_FALSE (result.stagingFolder.exists());
    EXPECT_TRUE (earlier.existsAsFile());
    EXPECT_EQ (earlier.getSize(), 0);
    juce::String error;
    // An unsuccessful result is refused with an error, so it cannot replace the earlier folder.
    EXPECT_FALSE (KesTransitionPrint::commit (result, error));
    EXPECT_EQ (error, "Cannot commit an unsuccessful transition print.");
}

// One track failing to render is a warning, not a failed print: its clips keep playing the stem,
// and only the tail, which needs the render, is left out.
TEST (KesTransitionPrint, AFailedRenderKeepsTheClipsAndDropsTheTails)
{
    Fixture f;
    // The clip ends at bar 20 so that the tail at bar 21 follows it; the section cut still leaves
    // pieces 1-16 and 17-20.
    f.proposal.clips = { { 0, 1, 20, 1, 1.0f }, { 1, 1, kBars, 1, 1.0f } };
    f.proposal.tails = { { 0, 21, 21, 0.8f } };
    f.failing = { 0 };
    auto result = KesTransitionPrint::print (f.input (false), f.folder(), nullptr, {}, f.renderer);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.count, 0);
    EXPECT_EQ (result.warnings, juce::StringArray (juce::translate ("Transitions could not be rendered for: TRACK").replace ("TRACK", "Lead: vox/1"), juce::translate ("Tail bars were not included for: TRACK").replace ("TRACK", "Lead: vox/1")));
    for (const auto& clip : result.layout.clips)
        EXPECT_FALSE (clip.tail);
    EXPECT_EQ (result.layout.clips.size(), 4u); // two pieces per track, cut at bar 17
    KesTransitionPrint::discard (result);
}

TEST (KesTransitionPrint, ATailIsPrintedWithItsBar)
{
    Fixture f;
    f.proposal.clips = { { 0, 1, 20, 1, 1.0f }, { 1, 1, kBars, 1, 1.0f } };
    f.proposal.tails = { { 0, 21, 21, 0.8f } };
    auto result = KesTransitionPrint::print (f.input (false), f.folder(), nullptr, {}, f.renderer);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.count, 1);
    EXPECT_TRUE (result.stagingFolder.getChildFile ("Lead vox_1 - bars 21-21.wav").existsAsFile());
    KesTransitionPrint::discard (result);
}

TEST (KesTransitionPrint, NoFolderFailsOnlyWhenSomethingIsToPrint)
{
    Fixture f;
    f.gestures.swells = { swellBefore (33) };
    auto result = KesTransitionPrint::print (f.input(), {}, nullptr, {}, f.renderer);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "There is no folder for the transition files.");

    // With nothing to write, an empty folder is accepted by both print and commit.
    auto plain = KesTransitionPrint::print (f.input (false), {}, nullptr, {}, f.renderer);
    EXPECT_TRUE (plain.ok);
    juce::String error;
    EXPECT_TRUE (KesTransitionPrint::commit (plain, error));

    // A bar length of zero is rejected even though a folder and a swell are present.
    f.analysis.measurement.barSeconds = 0.0;
    EXPECT_EQ (KesTransitionPrint::print (f.input(), f.folder(), nullptr, {}, f.renderer).message, "There is no measured arrangement to export.");
}

TEST (KesTransitionPrint, TracksWhoseNamesCleanAlikeEachPlayTheirOwnFile)
{
    Fixture f;
    f.tracks[0] = kestro::buildTrack ("Vox (1)", 1, {}, 0.5);
    f.tracks[1] = kestro::buildTrack ("Vox [1]", 2, {}, 0.5);
    // As the real cleaning does, both names become "Vox _1_".
    f.renderer.cleanName = [] (const juce::String& name)
    { return name.replaceCharacters ("()[]", "____"); };
    // Each track renders its own level over the swell bars, so a file shows whose audio it holds.
    f.renderer.renderTrack = [] (const KesAudioRender::Input& in, int track, juce::AudioBuffer<float>& out, double& rate)
    {
        out.setSize (2, kBars * 200 + 50);
        out.clear();
        if (in.gestures != nullptr)
            for (const auto& swell : in.gestures->swells)
                if (static_cast<int> (swell.track) == track)
                    for (int i = (swell.dropBar - 3) * 200; i < (swell.dropBar - 1) * 200; ++i)
                        for (int c = 0; c < 2; ++c)
                            out.setSample (c, i, 0.25f * static_cast<float> (track + 1));
        rate = kRate;
        return true;
    };
    // Both tracks swell over the same bars, so their file names would be identical without the
    // added " 2".
    auto second = swellBefore (33);
    second.track = 1;
    f.gestures.swells = { swellBefore (33), second };

    auto result = KesTransitionPrint::print (f.input(), f.folder(), nullptr, {}, f.renderer);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.count, 2);
    EXPECT_TRUE (result.stagingFolder.getChildFile ("Vox _1_ - bars 31-32.wav").existsAsFile());
    EXPECT_TRUE (result.stagingFolder.getChildFile ("Vox _1_ 2 - bars 31-32.wav").existsAsFile());
    juce::String error;
    ASSERT_TRUE (KesTransitionPrint::commit (result, error)) << error;

    juce::WavAudioFormat wav;
    int own = 0;
    for (const auto& clip : result.layout.clips)
    {
        if (clip.ownFile.isEmpty())
            continue;
        SCOPED_TRACE (clip.ownFile);
        ++own;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (juce::File (clip.ownFile).createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> back (2, 1);
        ASSERT_TRUE (reader->read (&back, 0, 1, 0, true, true));
        // Track 0 must read 0.25 and track 1 0.5; swapped or overwritten files would show the
        // other level.
        EXPECT_EQ (back.getSample (0, 0), 0.25f * static_cast<float> (clip.track + 1)) << "the clip of track " << clip.track;
    }
    // Guards the loop above, which would pass without checking anything if no clip had its own
    // file.
    EXPECT_EQ (own, 2);
}

// The 120-letter name is shortened to 95 before the bar range is added. Cutting the finished name
// instead could remove the range and give both stretches the same file name.
TEST (KesTransitionPrint, ALongTrackNameKeepsTheBarRangeInEveryFileName)
{
    Fixture f;
    const auto longName = juce::String::repeatedString ("a", 120);
    f.tracks[0] = kestro::buildTrack (longName.toStdString(), 1, {}, 0.5);
    f.gestures.swells = { swellBefore (13), swellBefore (16) }; // bars 11-12 and 14-15
    auto result = KesTransitionPrint::print (f.input(), f.folder(), nullptr, {}, f.renderer);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.count, 2);
    const auto part = juce::String::repeatedString ("a", 95);
    EXPECT_TRUE (result.stagingFolder.getChildFile (part + " - bars 11-12.wav").existsAsFile());
    EXPECT_TRUE (result.stagingFolder.getChildFile (part + " - bars 14-15.wav").existsAsFile());
    KesTransitionPrint::discard (result);
}

TEST (KesTransitionPrint, AFileCutOffWhenItsLastBytesGoOutFailsThePrint)
{
    Fixture f;
    f.gestures.swells = { swellBefore (33) };
    // Two bars at this rate fit in the stream's buffer, so the limit is only met when the file is closed.
    auto result = [&f]
    {
        // Kept inside the lambda so that it covers the print and not the checks after it. The
        // audio alone is 400 frames x 2 channels x 4 bytes = 3200 bytes, well over the limit.
        const kestro::test::FileSizeLimit limit (1000);
        EXPECT_TRUE (limit.ok);
        return KesTransitionPrint::print (f.input(), f.folder(), nullptr, {}, f.renderer);
    }();
    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (result.message.startsWith ("Could not write ")) << result.message;
    EXPECT_FALSE (result.stagingFolder.exists());
    EXPECT_FALSE (f.folder().exists());
}
