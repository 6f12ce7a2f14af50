/*
 * Checks a panel that shows eight bars of hits and lets the user confirm which beat starts bar
 * one. The downbeat offset, counted from 0 to 3, drives the grid lines, the status text and the
 * preview label, while the first bar shifts which part of the grid is visible. Setters change this
 * state directly; the tests click the real buttons where a callback or an accepted grid is
 * expected.
 */
#include "ui/assistant/KesGridCheck.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
TEST (KesGridCheck, LinesFollowTheDownbeatOffset)
{
    KesGridCheck grid;
    grid.setSize (600, 300);
    grid.setDownbeatOffset (1);
    const auto beats = grid.beatLines();
    // Bar lines are left out of the beat lines: with offset 1 the bars fall on 1, 5, 9 and so on,
    // so 1 and 5 are missing here. The eighth bar starts at 1 + 7 * 4 = 29.
    EXPECT_EQ (std::vector<int> (beats.begin(), beats.begin() + 5), (std::vector<int>{ 0, 2, 3, 4, 6 }));
    const auto bars = grid.barLines();
    EXPECT_EQ (bars.front(), 1); // the orange bar-one line
    EXPECT_EQ (bars.back(), 29);
    EXPECT_EQ (bars.size(), 8u);
    // Offsets outside 0 to 3 are clamped, not wrapped: 9 becomes 3, where a remainder would give
    // 1.
    grid.setDownbeatOffset (9);
    EXPECT_EQ (grid.getDownbeatOffset(), 3);
    grid.setDownbeatOffset (-2);
    EXPECT_EQ (grid.getDownbeatOffset(), 0);
}

TEST (KesGridCheck, HitHeightsGrowWithStrengthAndPanelHeight)
{
    KesGridCheck grid;
    grid.setSize (600, 184);
    EXPECT_EQ (grid.pictureArea().getHeight(), 78);
    // Strength is clamped to 0 to 1 and scales the height between 14 and 54 pixels. The lower
    // bound keeps even the weakest hit visible.
    EXPECT_FLOAT_EQ (grid.hitHeight (1.0f), 54.0f);
    EXPECT_FLOAT_EQ (grid.hitHeight (0.0f), 14.0f);
    EXPECT_FLOAT_EQ (grid.hitHeight (3.0f), 54.0f);
    EXPECT_FLOAT_EQ (grid.hitHeight (-1.0f), 14.0f);
    grid.setSize (600, 100); // never laid out below 184
    EXPECT_EQ (grid.pictureArea().getHeight(), 78);
    grid.setSize (600, 284);
    // The 100 extra pixels of panel height all go into the variable part, which grows from 40 to
    // 140, so half strength gives 14 + 70 = 84.
    EXPECT_FLOAT_EQ (grid.hitHeight (0.5f), 14.0f + 0.5f * 140.0f);
}

TEST (KesGridCheck, TheStatusFollowsGuessOffsetAcceptAndListening)
{
    KesGridCheck grid;
    grid.setSize (700, 300);
    EXPECT_EQ (grid.statusText(), "Not checked yet");
    int accepted = 0;
    grid.onGridAccepted = [&accepted]
    { ++accepted; };
    {
        kestro::test::TestWindow window (grid);
        window.click (grid.nextButton(), grid.nextButton().getLocalBounds().getCentre());
    }
    EXPECT_EQ (accepted, 1);
    // Accepting without touching the selector is enough to set bar one; offset 0 reads as beat 1.
    EXPECT_EQ (grid.statusText(), "Bar one set to beat 1");
    grid.setTempo (124.0, 0.5); // a new tempo with offset 0 and a guessed bar one: not checked again
    grid.setDownbeatIsGuessed (true);
    grid.setDownbeatOffset (0);
    EXPECT_EQ (grid.statusText(), "Not checked yet");
    // A downbeat that is not a guess counts as set without another click on the button.
    grid.setDownbeatIsGuessed (false);
    EXPECT_EQ (grid.status(), KesGridCheck::Status::set);
    grid.setAuditioning (true);
    EXPECT_EQ (grid.statusText(), "Listening: does the tick sit on the tall bars?");
    EXPECT_EQ (grid.listenButton().getButtonText(), "Stop");
    // Stopping clears the preview head: the position falls back to -1, the value that also yields
    // an empty label.
    grid.setPreviewPosition (3.0);
    grid.setAuditioning (false);
    EXPECT_EQ (grid.getPreviewPosition(), -1.0);
    EXPECT_EQ (grid.listenButton().getButtonText(), "Listen");
}

TEST (KesGridCheck, SegmentsChooseTheDownbeatAndTheMaximumDisablesTheRest)
{
    KesGridCheck grid;
    grid.setSize (700, 300);
    std::vector<int> chosen;
    std::vector<bool> listens;
    grid.onDownbeatChosen = [&chosen] (int b)
    { chosen.push_back (b); };
    grid.onListenToggled = [&listens] (bool l)
    { listens.push_back (l); };
    grid.setMaxDownbeatOffset (1);
    EXPECT_TRUE (grid.downbeatSelector().isSegmentEnabled (1));
    EXPECT_FALSE (grid.downbeatSelector().isSegmentEnabled (2));
    EXPECT_FALSE (grid.downbeatSelector().isSegmentEnabled (3));
    grid.setMaxDownbeatOffset (-1);
    // A negative maximum lifts the limit, so the segments disabled above come back.
    EXPECT_TRUE (grid.downbeatSelector().isSegmentEnabled (3));
    grid.setDownbeatOffset (2); // a setter: no callback
    EXPECT_TRUE (chosen.empty());

    kestro::test::TestWindow window (grid);
    auto* segment = grid.downbeatSelector().getSegment (1);
    window.click (*segment, segment->getLocalBounds().getCentre());
    window.click (grid.listenButton(), grid.listenButton().getLocalBounds().getCentre());
    EXPECT_EQ (chosen, std::vector<int>{ 1 });
    // The panel stores the clicked offset itself; the callback only reports it. Segment 1 reads as
    // beat 2 because offsets count from 0.
    EXPECT_EQ (grid.getDownbeatOffset(), 1);
    EXPECT_EQ (grid.statusText(), "Bar one set to beat 2");
    EXPECT_EQ (listens, std::vector<bool>{ true });
}

TEST (KesGridCheck, ThePreviewHeadIsLabelledWithBarAndBeatInsideThePictureOnly)
{
    KesGridCheck grid;
    grid.setSize (600, 300);
    grid.setDownbeatOffset (1);
    // Bars and beats count from the downbeat at 1. Position 5 is 4 beats later, so bar 2, beat 1;
    // 32 is 31 beats later, so bar 8, beat 4. Position 0.5 lies before the downbeat and must round
    // down to bar 0, beat 4, since rounding towards zero would give bar 1.
    const std::pair<double, const char*> cases[] = { { -1.0, "" }, { 33.0, "" }, { 5.0, "Bar 2 \xc2\xb7 beat 1" }, { 0.5, "Bar 0 \xc2\xb7 beat 4" }, { 32.0, "Bar 8 \xc2\xb7 beat 4" } };
    for (const auto& [position, label] : cases)
    {
        grid.setPreviewPosition (position);
        EXPECT_EQ (grid.previewLabel(), juce::String (juce::CharPointer_UTF8 (label))) << position;
    }
    // Two bars of 4 beats are skipped, so position 5 now lies left of the picture and has no
    // label.
    grid.setFirstBar (3); // the picture starts at beat 8 of the whole grid
    grid.setPreviewPosition (5.0);
    EXPECT_EQ (grid.previewLabel(), "");
    grid.setFirstBar (0);
    EXPECT_EQ (grid.getFirstBar(), 1);
}

TEST (KesGridCheck, CaptionNamesTheHitsAndTheBarsListenPlays)
{
    KesGridCheck grid;
    EXPECT_EQ (grid.captionTexts()[0], "Hits");
    grid.setOnsetSource ("Kick, Snare");
    grid.setFirstBar (5);
    const auto texts = grid.captionTexts();
    EXPECT_EQ (texts[0], "Hits from Kick, Snare");
    // The range spans the eight bars of the picture: 5 + 8 - 1 = 12.
    EXPECT_EQ (texts[3], juce::String (juce::CharPointer_UTF8 ("\xc2\xb7 Listen plays all stems, bars 5 to 12, with a metronome tick")));
}

TEST (KesGridCheck, HitsAreDrawnInTurquoiseAboveThePictureBottom)
{
    KesGridCheck grid;
    grid.setSize (600, 284);
    grid.setOnsets ({ 17.5f, 40.0f }, { 1.0f, 1.0f }); // between beat lines; the second lies past the picture
    const auto image = kestro::test::renderComponent (grid);
    const int x = static_cast<int> (grid.xOfBeat (17.5));
    // Hits stand 4 pixels above the lower edge of the picture.
    const int bottom = grid.pictureArea().getBottom() - 4;
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, x, bottom - 10), 0xff3ee3ce, 6));
    // At this panel height a full hit is 14 + 140 = 154 pixels tall, so 150 above its foot is
    // still inside it.
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, x, bottom - 150), 0xff3ee3ce, 6));
    // The wide tolerance of 40 makes this check stricter: even a roughly turquoise pixel below the
    // foot would fail it.
    EXPECT_FALSE (kestro::test::colourNear (kestro::test::pixelAt (image, x, bottom + 2), 0xff3ee3ce, 40));
}
} // namespace
