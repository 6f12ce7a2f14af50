/*
 * Builds small songs in memory, runs them through KesExportLayout::build and checks the tracks,
 * clips, markers and warnings that come back. Song owns the tracks, sources and analysis; its
 * input() hands out pointers to them, with an optional proposal that replaces the measured
 * arrangement once it is marked built. Expected results are written in bars and turned into
 * seconds and beats by expectClips, so one table serves several tempos. Section words live in
 * state shared by the whole process, so the test that changes them sets them before building and
 * resets them at the end.
 */
#include "export/KesExportLayout.h"
#include "export/KesExport.h"
#include "storage/KesSectionWords.h"

#include "core/BuildState.h"
#include "core/Fills.h"

#include <gtest/gtest.h>

namespace
{
using Clip = KesExportLayout::Clip;

// Four tracks, the third silent (role "off"): the layout's tracks are Kick, Bass and Pad.
// At 120 BPM with bar 1 at 0.25 s; the bass file ends half way through bar 40.
struct Song
{
    // Parallel lists: the source at an index belongs to the track at the same index, the silent
    // one included.
    std::vector<kestro::Track> tracks;
    std::vector<KesAudioLoader::Source> sources;
    KesAnalysis::Result analysis;

    Song (double bpm = 120.0, double offset = 0.25)
    {
        tracks.push_back (kestro::buildTrack ("Kick.wav", 1, {}, 0.5));
        tracks.push_back (kestro::buildTrack ("Bass.wav", 2, {}, 0.5));
        tracks.push_back (kestro::buildTrack ("Empty.wav", 3, {}, 0.0));
        tracks.push_back (kestro::buildTrack ("Pad.wav", 4, {}, 0.5));
        // Four beats of 60 / bpm seconds make a bar, so 120 BPM gives 2 s.
        const double bar = 240.0 / bpm;
        // At the defaults Kick and Pad last 129.25 s, one second more than 64 bars need, while
        // Bass stops at 79.25 s. Pad reports no rate and no channels, which exercises the fallback
        // values.
        sources = { { "/song/Kick.wav", 48000.0, 2, offset + 64 * bar + 1.0 },
                    { "/song/Bass.wav", 44100.0, 1, offset + 39.5 * bar },
                    { "/song/Empty.wav", 44100.0, 2, 10.0 },
                    { "/song/Pad.wav", 0.0, 0, offset + 64 * bar + 1.0 } };
        analysis.measurement.bars = 64;
        analysis.measurement.barSeconds = bar;
        analysis.measurement.offsetSeconds = offset;
        analysis.sections.sections = { { "Intro", 1, 16, 0.2 }, { "Drop", 17, 48, 0.9 }, { "Outro", 49, 64, 0.4 } };
    }

    // The result points into this Song and at the proposal, so both must outlive it.
    KesExportLayout::Input input (const kestro::proposal::Result* proposal = nullptr) const
    {
        return { "Song", &tracks, &sources, &analysis, proposal };
    }
};

// One clip as it should come out, with bar counted from 1 but sourceStart from 0: audio taken from
// bar 17 of the file is written as 16.
struct Expected
{
    int track;
    int bar;
    double sourceStart; // in bars from bar 1 of the file's audio, i.e. (seconds - offset) / bar
    double sourceBars;
    float gain;
    bool tail;
    const char* section;
};

// Compares clips in order, so the sequence of the list matters too. For a Drop clip at bar 17 with
// 0.25 s offset and 2 s bars, it expects 64 beats as the start, 32.25 s into the file, and 64 s or
// 128 beats for 32 bars.
void expectClips (const KesExportLayout::Layout& layout, double offset, const std::vector<Expected>& expected)
{
    // The scale comes from the layout under test, so a wrong bar length would shift the
    // expectations with it. Callers that care about tempo check secondsPerBar separately.
    const double bar = layout.secondsPerBar;
    // Stops this helper on a size mismatch, which keeps the indexing below in range; the calling
    // test still carries on.
    ASSERT_EQ (layout.clips.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "clip " << i);
        const auto& clip = layout.clips[i];
        const auto& e = expected[i];
        EXPECT_EQ (clip.track, e.track);
        EXPECT_EQ (clip.bar, e.bar);
        EXPECT_DOUBLE_EQ (clip.startBeats, (e.bar - 1) * 4.0);
        EXPECT_NEAR (clip.sourceStart, offset + e.sourceStart * bar, 1e-9);
        EXPECT_NEAR (clip.sourceLength, e.sourceBars * bar, 1e-9);
        EXPECT_NEAR (clip.lengthBeats, e.sourceBars * 4.0, 1e-9);
        EXPECT_EQ (clip.gain, e.gain);
        EXPECT_EQ (clip.tail, e.tail);
        EXPECT_EQ (clip.section, juce::String (e.section));
        EXPECT_TRUE (clip.ownFile.isEmpty());
    }
}

// The measured arrangement: each used track from bar 1 over the song, cut at the three sections.
std::vector<Expected> measuredClips()
{
    // Bass has 39.5 bars of audio: 16 go to Intro and 23.5 to Drop, and nothing is left for an
    // Outro piece at bar 49. Clips are grouped by track, then ordered by bar.
    return { { 0, 1, 0, 16, 1.0f, false, "Intro" }, { 0, 17, 16, 32, 1.0f, false, "Drop" }, { 0, 49, 48, 16, 1.0f, false, "Outro" }, { 1, 1, 0, 16, 1.0f, false, "Intro" }, { 1, 17, 16, 23.5, 1.0f, false, "Drop" }, { 2, 1, 0, 16, 1.0f, false, "Intro" }, { 2, 17, 16, 32, 1.0f, false, "Drop" }, { 2, 49, 48, 16, 1.0f, false, "Outro" } };
}
} // namespace

TEST (KesExportLayout, MissingInputOrBarLengthGivesNothingToExport)
{
    const Song song;
    for (int missing = 0; missing < 3; ++missing)
    {
        // Names the pass in a failure: 0 drops the tracks, 1 the sources, 2 the analysis.
        SCOPED_TRACE (missing);
        auto input = song.input();
        if (missing == 0)
            input.tracks = nullptr;
        if (missing == 1)
            input.sources = nullptr;
        if (missing == 2)
            input.analysis = nullptr;
        const auto layout = KesExportLayout::build (input);
        EXPECT_FALSE (layout.ok);
        EXPECT_EQ (layout.secondsPerBar, 0.0);
        EXPECT_TRUE (layout.tracks.empty() && layout.clips.empty() && layout.markers.empty() && layout.warnings.isEmpty());
    }
    auto flat = song;
    // All pointers are present here, but a bar of zero seconds gives no scale between bars and
    // audio time, so the build must refuse as well.
    flat.analysis.measurement.barSeconds = 0.0;
    EXPECT_FALSE (KesExportLayout::build (flat.input()).ok);
}

TEST (KesExportLayout, TheMeasuredSongGivesTheUsedTracksWithOneClipEachCutAtTheSections)
{
    const Song song;
    const auto layout = KesExportLayout::build (song.input());
    ASSERT_TRUE (layout.ok);
    EXPECT_EQ (layout.secondsPerBar, 2.0);

    // The silent track takes no slot, so Pad, fourth in the song, has index 2 here. Clip track
    // numbers refer to this shortened list.
    ASSERT_EQ (layout.tracks.size(), 3u);
    const struct
    {
        const char* name;
        const char* file;
        double sampleRate;
        int channels;
    } tracks[] = { { "Kick", "/song/Kick.wav", 48000.0, 2 }, { "Bass", "/song/Bass.wav", 44100.0, 1 }, { "Pad", "/song/Pad.wav", 44100.0, 2 } };
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (layout.tracks[i].name, juce::String (tracks[i].name));
        EXPECT_EQ (layout.tracks[i].file, juce::String (tracks[i].file));
        EXPECT_EQ (layout.tracks[i].sampleRate, tracks[i].sampleRate); // the pad's rate 0 reads as 44100
        EXPECT_EQ (layout.tracks[i].channels, tracks[i].channels); // and its 0 channels as 2
    }
    // 0.25 + 39.5 * 2 = 79.25, which a double holds exactly, so no tolerance is needed.
    EXPECT_EQ (layout.tracks[1].seconds, 79.25);

    ASSERT_EQ (layout.markers.size(), 3u);
    EXPECT_EQ (layout.markers[1].bar, 17);
    EXPECT_EQ (layout.markers[1].name, juce::String ("Drop"));

    // The bass file ends inside bar 40: its drop piece stops there.
    expectClips (layout, 0.25, measuredClips());
    // Neither the skipped silent track nor the bass file ending before the song counts as a
    // problem to report.
    EXPECT_TRUE (layout.warnings.isEmpty());
}

TEST (KesExportLayout, PositionsFollowTheTempoAndTheOffsetOfBarOne)
{
    // Varies bar length and offset together: 128 BPM gives 1.875 s with bar one at the very start
    // of the file, while 87.5 and 174 BPM give lengths that have no exact binary value.
    const struct
    {
        double bpm;
        double offset;
    } cases[] = { { 120.0, 0.25 }, { 128.0, 0.0 }, { 87.5, 1.3 }, { 174.0, 0.02 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " BPM, offset " << c.offset);
        const Song song (c.bpm, c.offset);
        const auto layout = KesExportLayout::build (song.input());
        ASSERT_TRUE (layout.ok);
        EXPECT_DOUBLE_EQ (layout.secondsPerBar, 240.0 / c.bpm);
        expectClips (layout, c.offset, measuredClips());
    }
}

TEST (KesExportLayout, TracksWithoutASourceKeepDefaultsAndLoseTheirClips)
{
    auto song = Song();
    // Removes the silent track's source too, which has no effect because that track is not
    // exported.
    song.sources.resize (2); // the pad (track 4) has no source
    const auto layout = KesExportLayout::build (song.input());
    ASSERT_EQ (layout.tracks.size(), 3u);
    const auto& pad = layout.tracks[2];
    EXPECT_EQ (pad.name, juce::String ("Pad"));
    EXPECT_TRUE (pad.file.isEmpty());
    EXPECT_EQ (pad.seconds, 0.0);
    EXPECT_EQ (pad.sampleRate, 44100.0);
    EXPECT_EQ (pad.channels, 2);
    // Three Kick pieces and two Bass pieces remain.
    EXPECT_EQ (layout.clips.size(), 5u);
    // One warning stands for the whole lost pad, not one per section. The text goes through
    // translate on both sides, so the comparison holds in whichever language is active.
    EXPECT_EQ (layout.warnings, juce::StringArray (juce::translate ("Clip was past the end of its audio file: TRACK").replace ("TRACK", "Pad")));
}

TEST (KesExportLayout, AnEmptyMeasurementStillPlacesOneBarPerTrack)
{
    auto song = Song();
    // With zero bars and no sections the length falls back to a single bar, 2 s or 4 beats, and
    // the clips carry an empty section name.
    song.analysis.measurement.bars = 0;
    song.analysis.sections.sections.clear();
    const auto layout = KesExportLayout::build (song.input());
    ASSERT_TRUE (layout.ok);
    expectClips (layout, 0.25, { { 0, 1, 0, 1, 1.0f, false, "" }, { 1, 1, 0, 1, 1.0f, false, "" }, { 2, 1, 0, 1, 1.0f, false, "" } });
    EXPECT_TRUE (layout.markers.empty());
}

TEST (KesExportLayout, AProposalPlacesItsClipsThenItsTailsCutAtItsPlanSections)
{
    Song song;
    // Ends the pad at 130.28 s. Source bar 66 begins at 0.25 + 65 * 2 = 130.25 s, so 0.03 s is
    // left: inside the file, yet too little for a clip.
    song.sources[3].seconds = 0.25 + 65 * 2.0 + 0.03;
    // Kick: bars 1-16 straight through the intro/drop seam, then half gain on (a joined clip of its own),
    // then bars 1-4 again from bar 21. Bass: bars 5-16, then its decay tail in bar 17.
    kestro::proposal::Lane kick, bass, pad;
    // Lanes hold one entry per bar, and a gain of 0 means the track is silent there. That is why
    // the pad yields no clips of its own, although its source bars are filled in.
    for (int b = 1; b <= 24; ++b)
    {
        kick.gains.push_back (b <= 16 ? 1.0f : 0.5f);
        kick.sourceBars.push_back (b <= 20 ? b : b - 20);
        bass.gains.push_back (b >= 5 && b <= 16 ? 1.0f : 0.0f);
        bass.sourceBars.push_back (b);
        pad.gains.push_back (0.0f);
        pad.sourceBars.push_back (b);
    }
    kestro::proposal::Context context;
    context.grid = { 64, false, 24 };

    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = 24;
    // Lane order must match the layout's tracks, without the silent one, because the clips refer
    // to tracks by this index.
    proposal.lanes = { kick, bass, pad };
    proposal.clips = kestro::proposal::buildClips (proposal.lanes, context);
    // Three come from Kick (bars 1-16, 17-20, 21-24) and one from Bass. The second joins the first
    // since its source runs on and the gain alone changes.
    ASSERT_EQ (proposal.clips.size(), 4u);
    EXPECT_TRUE (proposal.clips[1].joinsPrevious);
    // Pad clips that cannot be placed: before the file's start, 0.03 s before its end, and a track that does not exist.
    proposal.clips.push_back ({ 2, 1, 4, 0, 1.0f });
    // Fields are track, first bar, last bar, source bar and gain. The clip above asks for source
    // bar 0, which would start at 0.25 - 2 = -1.75 s.
    proposal.clips.push_back ({ 2, 5, 8, 66, 1.0f });
    proposal.clips.push_back ({ 7, 1, 4, 1, 1.0f });
    // Bar 17 of the bass file, played once at bar 17. It must come after every ordinary clip in
    // the layout and be flagged as a tail.
    proposal.tails = { { 1, 17, 17, 1.0f } };
    proposal.planSections = { { "intro", 1, 8, 8 }, { "drop", 9, 16, 8 }, { "outro", 17, 24, 8 } };

    const auto layout = KesExportLayout::build (song.input (&proposal));
    ASSERT_TRUE (layout.ok);
    // The section starting at bar 9 cuts Kick's 1-16 into 8 + 8 bars and Bass's 5-16 into 4 + 8.
    // With the two later Kick clips and the tail that makes seven.
    expectClips (layout, 0.25,
                 { { 0, 1, 0, 8, 1.0f, false, "Intro" }, { 0, 9, 8, 8, 1.0f, false, "Drop" }, { 0, 17, 16, 4, 0.5f, false, "Outro" }, { 0, 21, 0, 4, 0.5f, false, "Outro" }, { 1, 5, 4, 4, 1.0f, false, "Intro" }, { 1, 9, 8, 8, 1.0f, false, "Drop" }, { 1, 17, 16, 1, 1.0f, true, "Outro" } });
    ASSERT_EQ (layout.markers.size(), 3u);
    EXPECT_EQ (layout.markers[2].bar, 17);
    EXPECT_EQ (layout.markers[2].name, juce::String ("Outro"));
    // Source bar 0 is reported with the past-the-end text and source bar 66 as too short. The clip
    // on track 7 vanishes without a warning, as there is no track name to report.
    EXPECT_EQ (layout.warnings, juce::StringArray (juce::translate ("Clip was past the end of its audio file: TRACK").replace ("TRACK", "Pad"), juce::translate ("Clip was too short to export: TRACK").replace ("TRACK", "Pad")));
}

// A built version's sections are named by the words its ruler shows: the vocabulary's word for each
// key, or the user's own word where an own genre gives one.
TEST (KesExportLayout, AVersionsSectionsAreNamedByTheWordsOnTheRuler)
{
    struct Case
    {
        const char* name;
        kestro::Vocabulary vocabulary;
        std::vector<KesSectionWords::Word> ownWords;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        { "electronic intro", kestro::Vocabulary::electronic, {}, "intro", "Intro" },
        { "electronic buildup", kestro::Vocabulary::electronic, {}, "buildup", kestro::vocabularyWordForKey ("buildup", kestro::Vocabulary::electronic) },
        { "pop chorus", kestro::Vocabulary::pop, {}, "chorus", kestro::vocabularyWordForKey ("chorus", kestro::Vocabulary::pop) },
        { "an own word", kestro::Vocabulary::electronic, { { "drop", "Peak" } }, "drop", "Peak" },
    };
    const Song song;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Must run before the build, which looks the words up while naming sections.
        KesSectionWords::setActive (c.ownWords, c.vocabulary);
        kestro::proposal::Result proposal;
        proposal.built = true;
        proposal.endBar = 16;
        proposal.clips.push_back ({ 0, 1, 16, 1, 1.0f });
        proposal.planSections = { { c.key, 1, 16, 16 } };
        auto input = song.input (&proposal);
        // The vocabulary travels in the input as well as in the active words, so both are set to
        // the same value.
        input.vocabulary = c.vocabulary;
        const auto layout = KesExportLayout::build (input);
        ASSERT_EQ (layout.markers.size(), 1u);
        EXPECT_EQ (layout.markers[0].name, juce::String (c.expected));
        // The comparison is case-sensitive, so "Intro" counts as different from the key "intro".
        EXPECT_NE (layout.markers[0].name, juce::String (c.key)) << "never the key";
        ASSERT_FALSE (layout.clips.empty());
        EXPECT_EQ (layout.clips[0].section, juce::String (c.expected));
        // The plan rows behind the text and CSV exports must use the same word as the layout, or
        // one version would carry two names for a section.
        EXPECT_EQ (KesExport::planRows (*input.analysis, proposal, c.vocabulary).front().section, juce::String (c.expected));
    }
    // Clears the own words again; otherwise "Peak" would still stand for drop in tests that run
    // later in the same process.
    KesSectionWords::setActive ({}, kestro::Vocabulary::electronic);
}

TEST (KesExportLayout, AnUnbuiltProposalExportsTheMeasuredSongAndAnEmptyOneExportsNoClips)
{
    const Song song;
    kestro::proposal::Result unbuilt;
    // Leftover content that would show up as a four-bar clip and a single marker if the built flag
    // were ignored.
    unbuilt.clips.push_back ({ 0, 1, 4, 1, 1.0f });
    unbuilt.planSections = { { "drop", 1, 4, 4 } };
    const auto measured = KesExportLayout::build (song.input (&unbuilt));
    expectClips (measured, 0.25, measuredClips());
    EXPECT_EQ (measured.markers.size(), 3u);

    kestro::proposal::Result empty;
    // Built but empty is a valid version: the tracks stay, and the measured clips must not be put
    // in its place.
    empty.built = true;
    const auto layout = KesExportLayout::build (song.input (&empty));
    ASSERT_TRUE (layout.ok);
    EXPECT_EQ (layout.tracks.size(), 3u);
    EXPECT_TRUE (layout.clips.empty() && layout.markers.empty() && layout.warnings.isEmpty());
}

TEST (KesExportLayout, SectionsOfAVersionLongerThanTheSongStillCutAndNameItsClips)
{
    const Song song; // 64 measured bars
    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = 96;
    // Plays source bars 1-13 at bars 60-72. The cut at 65 leaves 5 bars before it and 8 after.
    // With the measured 64 bars as the limit, that marker would lie outside the song and the clip
    // would stay whole.
    proposal.clips.push_back ({ 0, 60, 72, 1, 1.0f });
    proposal.planSections = { { "intro", 1, 64, 64 }, { "outro", 65, 96, 32 } };
    const auto layout = KesExportLayout::build (song.input (&proposal));
    expectClips (layout, 0.25, { { 0, 60, 0, 5, 1.0f, false, "Intro" }, { 0, 65, 5, 8, 1.0f, false, "Outro" } });
}
