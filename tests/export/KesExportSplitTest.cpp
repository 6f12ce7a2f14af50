/*
 * Checks how a clip is cut into pieces at section markers, how a bar finds its section name, and
 * how a clip's display name is put together. clipAt makes an input clip and expectPieces compares
 * the result in order, including the track and gain that pieces inherit. Timeline positions are in
 * beats and audio positions in seconds, and both must advance by the same number of bars at a cut.
 */
#include "export/KesExportSplit.h"

#include <gtest/gtest.h>

namespace
{
using Markers = std::vector<KesExportLayout::Marker>;

// A clip of the measured song: from bar, lasting the given bars of a 2-second bar, audio from 0.5 s.
KesExportLayout::Clip clipAt (int bar, double bars, double secondsPerBar = 2.0)
{
    KesExportLayout::Clip clip;
    clip.track = 1;
    clip.bar = bar;
    clip.startBeats = (bar - 1) * 4.0;
    // Fixed whatever the bar, so a piece's expected source start is 0.5 plus the seconds cut off
    // before it.
    clip.sourceStart = 0.5;
    clip.sourceLength = bars * secondsPerBar;
    clip.lengthBeats = bars * 4.0;
    clip.gain = 0.75f;
    return clip;
}

struct Piece
{
    int bar;
    double startBeats;
    double lengthBeats;
    double sourceStart;
    double sourceLength;
    const char* section;
};

void expectPieces (const std::vector<KesExportLayout::Clip>& pieces, const std::vector<Piece>& expected)
{
    ASSERT_EQ (pieces.size(), expected.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "piece " << i);
        EXPECT_EQ (pieces[i].bar, expected[i].bar);
        EXPECT_DOUBLE_EQ (pieces[i].startBeats, expected[i].startBeats);
        EXPECT_DOUBLE_EQ (pieces[i].lengthBeats, expected[i].lengthBeats);
        EXPECT_DOUBLE_EQ (pieces[i].sourceStart, expected[i].sourceStart);
        EXPECT_DOUBLE_EQ (pieces[i].sourceLength, expected[i].sourceLength);
        EXPECT_EQ (pieces[i].section, juce::String (expected[i].section));
        // Track 1 and gain 0.75 are the values clipAt sets, and a cut must carry them over
        // unchanged.
        EXPECT_EQ (pieces[i].track, 1);
        EXPECT_EQ (pieces[i].gain, 0.75f);
    }
}
} // namespace

TEST (KesExportSplit, SectionForBarTakesTheLastMarkerReachedWithinTheSong)
{
    // Out of order, two on bar 9, one before the song and one after it.
    const Markers markers{ { 33, "C" }, { 0, "Before" }, { 1, "A" }, { 9, "B1" }, { 9, "B2" }, { 65, "After" } };
    // Bar 0 finds nothing because the marker at 0 lies before the song. Bar 9 takes the later of
    // its two markers, and bar 70 still gets "C" since the marker at 65 is past the 64 bars.
    const struct
    {
        int bar;
        const char* name;
    } cases[] = { { 0, "" }, { 1, "A" }, { 8, "A" }, { 9, "B2" }, { 32, "B2" }, { 33, "C" }, { 64, "C" }, { 70, "C" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        EXPECT_EQ (KesExportSplit::sectionForBar (c.bar, markers, 64), juce::String (c.name));
    }
    EXPECT_EQ (KesExportSplit::sectionForBar (5, { { 3, "Late" } }, 2), juce::String()); // past a two-bar song
    EXPECT_EQ (KesExportSplit::sectionForBar (5, {}, 64), juce::String());
}

TEST (KesExportSplit, ClipDisplayNameJoinsTrackAndSectionWithAMiddleDot)
{
    // The two escaped bytes are the middle dot in UTF-8, so the string must be read as UTF-8. The
    // space after them also ends the hex escape.
    EXPECT_EQ (KesExportSplit::clipDisplayName ("Bass", "Drop"), juce::String (juce::CharPointer_UTF8 ("Bass \xc2\xb7 Drop")));
    EXPECT_EQ (KesExportSplit::clipDisplayName ("Bass", ""), juce::String ("Bass"));
}

TEST (KesExportSplit, AWholeSongClipIsCutAtEverySectionAndAdvancesItsSourceByWholeBars)
{
    const Markers markers{ { 1, "Intro" }, { 17, "Drop" }, { 49, "Outro" } };
    // The cut at 17 lies 16 bars in: 64 beats on the timeline and 32 s in the audio, hence a
    // source start of 32.5.
    expectPieces (KesExportSplit::splitAtMarkers (clipAt (1, 64.0), markers, 2.0, 64),
                  { { 1, 0.0, 64.0, 0.5, 32.0, "Intro" }, { 17, 64.0, 128.0, 32.5, 64.0, "Drop" }, { 49, 192.0, 64.0, 96.5, 32.0, "Outro" } });
}

TEST (KesExportSplit, AFileEndingInsideABarEndsTheLastPieceThereAndDropsACutThatLeavesTooLittle)
{
    // From 17 to 40 is 23 bars, or 92 beats and 46 s, so the last piece starts at 32.5 + 46 = 78.5
    // s.
    const Markers markers{ { 1, "Intro" }, { 17, "Drop" }, { 40, "Late" } };
    // The audio runs out half way through bar 40: the cut at 40 leaves 1 s.
    expectPieces (KesExportSplit::splitAtMarkers (clipAt (1, 39.5), markers, 2.0, 64),
                  { { 1, 0.0, 64.0, 0.5, 32.0, "Intro" }, { 17, 64.0, 92.0, 32.5, 46.0, "Drop" }, { 40, 156.0, 2.0, 78.5, 1.0, "Late" } });

    // Only 0.02 s after bar 40 begins: no cut there, the piece before runs to the end of the audio.
    const auto pieces = KesExportSplit::splitAtMarkers (clipAt (1, 39.01), markers, 2.0, 64);
    ASSERT_EQ (pieces.size(), 2u);
    EXPECT_EQ (pieces[1].section, juce::String ("Drop"));
    EXPECT_NEAR (pieces[1].sourceLength, 46.02, 1e-9);
    // Skipping a cut must not lose audio: the pieces still end where the clip did.
    EXPECT_NEAR (pieces[1].sourceStart + pieces[1].sourceLength, 0.5 + 78.02, 1e-9);
}

TEST (KesExportSplit, MarkersOutsideTheSongNeverCutAndSameBarMarkersCutOnce)
{
    // The clip runs over all 64 bars but the song counts 60: the marker at 61 is outside it.
    const Markers markers{ { 0, "Before" }, { 10, "A" }, { 30, "B1" }, { 30, "B2" }, { 61, "After" } };
    // The first piece has no name, as the marker at 0 does not count. The last runs from bar 30
    // through bar 64, 35 bars or 140 beats, past the song's own 60.
    expectPieces (KesExportSplit::splitAtMarkers (clipAt (1, 64.0), markers, 2.0, 60),
                  { { 1, 0.0, 36.0, 0.5, 18.0, "" }, { 10, 36.0, 80.0, 18.5, 40.0, "A" }, { 30, 116.0, 140.0, 58.5, 70.0, "B2" } });
}

TEST (KesExportSplit, ACutTooCloseToThePreviousBoundaryIsSkippedAndTheNextOneMeasuresFromThatBoundary)
{
    // 0.04 s per bar: a one-bar piece would be too short, two bars are enough.
    const Markers markers{ { 2, "A" }, { 3, "B" } };
    // Cutting at 2 would leave 0.04 s, so "A" is dropped. The cut at 3 is measured from bar 1,
    // leaves 0.08 s and stands. The first piece keeps the section of bar 1, which is empty.
    expectPieces (KesExportSplit::splitAtMarkers (clipAt (1, 10.0, 0.04), markers, 0.04, 64),
                  { { 1, 0.0, 8.0, 0.5, 0.08, "" }, { 3, 8.0, 32.0, 0.58, 0.32, "B" } });
}

TEST (KesExportSplit, TailsAndClipsThatCannotBeMeasuredStayWholeAndTakeTheSectionOfTheirBar)
{
    const Markers markers{ { 1, "Intro" }, { 16, "Drop" }, { 17, "Outro" } };
    auto tail = clipAt (16, 2.0);
    tail.tail = true;
    auto silent = clipAt (16, 2.0);
    silent.sourceLength = 0.0;
    // Three reasons not to cut: a tail, a clip without audio length, and a bar length of zero.
    // Each spans bars 16 and 17, so the marker at 17 would otherwise split it.
    for (const auto& [clip, secondsPerBar] : { std::pair{ tail, 2.0 }, std::pair{ silent, 2.0 }, std::pair{ clipAt (16, 2.0), 0.0 } })
    {
        const auto pieces = KesExportSplit::splitAtMarkers (clip, markers, secondsPerBar, 64);
        ASSERT_EQ (pieces.size(), 1u);
        EXPECT_EQ (pieces[0].section, juce::String ("Drop"));
        EXPECT_EQ (pieces[0].tail, clip.tail);
        EXPECT_EQ (pieces[0].sourceLength, clip.sourceLength);
        EXPECT_EQ (pieces[0].startBeats, clip.startBeats);
    }
    EXPECT_EQ (KesExportSplit::splitAtMarkers (clipAt (16, 2.0), markers, 2.0, 64).size(), 2u); // the same clip, not a tail
}

TEST (KesExportSplit, PiecesKeepTheClipsOwnFile)
{
    auto clip = clipAt (1, 8.0);
    clip.ownFile = "/tmp/fx/Bass FX.wav";
    // The own file's length describes the file, not the piece, so it stays 16 s in both halves.
    clip.ownFileSeconds = 16.0;
    clip.ownFileSampleRate = 48000.0;
    const auto pieces = KesExportSplit::splitAtMarkers (clip, { { 5, "Drop" } }, 2.0, 64);
    ASSERT_EQ (pieces.size(), 2u);
    for (const auto& piece : pieces)
    {
        EXPECT_EQ (piece.ownFile, clip.ownFile);
        EXPECT_EQ (piece.ownFileSeconds, 16.0);
        EXPECT_EQ (piece.ownFileSampleRate, 48000.0);
    }
}
