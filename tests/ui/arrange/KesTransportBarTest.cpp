/*
 * Checks the transport bar's layout and the split of state between the bar and its owner.
 * TransportFixture wires the bar's callbacks to counters, the tests click child buttons through a
 * test window, and then compare what was reported with what the bar shows. Play changes its own
 * state at the click, while the metronome waits to be told. Setters that mirror the owner's state
 * do not report back.
 */
#include "ui/arrange/KesTransportBar.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
struct TransportFixture
{
    KesTransportBar bar;
    int plays = 0, whole = 0, exports = 0, soloCleared = 0;
    std::vector<bool> clicks;

    TransportFixture()
    {
        // 1440 x 48 is the size the layout numbers below are worked out for.
        bar.setSize (1440, 48);
        bar.onPlayToggled = [this]
        { ++plays; };
        bar.onShowWholeSong = [this]
        { ++whole; };
        bar.onExportClicked = [this]
        { ++exports; };
        bar.onSoloCleared = [this]
        { ++soloCleared; };
        bar.onClickToggled = [this] (bool on)
        { clicks.push_back (on); };
    }
};

TEST (KesTransportBar, LaysOutLeftToRightAt1440)
{
    TransportFixture f;
    // The left edge is a chain: 14 + 26 + 8 = 48 for play, then 48 + 31 + 18 = 97 for the time
    // area.
    EXPECT_EQ (f.bar.toStartButton.getBounds(), juce::Rectangle<int> (14, 10, 26, 26));
    EXPECT_EQ (f.bar.playButton.getBounds(), juce::Rectangle<int> (48, 8, 31, 31));
    EXPECT_EQ (f.bar.timeArea().getX(), 97);
    EXPECT_EQ (f.bar.timeArea().getHeight(), 47);
    // From here each item is measured from its neighbour's edge, so the test does not depend on
    // how wide the time and bar areas come out.
    EXPECT_EQ (f.bar.barArea().getX(), f.bar.timeArea().getRight() + 8);
    EXPECT_EQ (f.bar.zoomOutButton.getX(), f.bar.barArea().getRight() + 18);
    EXPECT_EQ (f.bar.zoomLabelArea().getX(), f.bar.zoomOutButton.getRight() + 2);
    EXPECT_EQ (f.bar.zoomLabelArea().getWidth(), 74);
    EXPECT_EQ (f.bar.zoomHotArea.getBounds(), f.bar.zoomLabelArea());
    EXPECT_EQ (f.bar.zoomInButton.getX(), f.bar.zoomLabelArea().getRight() + 2);
    EXPECT_EQ (f.bar.metronomeButton.getX(), f.bar.zoomInButton.getRight() + 18);
    EXPECT_EQ (f.bar.levelSlider.getWidth(), 100);
    // Export hangs from the right edge instead of the chain: it ends at 1426 and, at 120 px or
    // more, starts no later than 1306.
    EXPECT_EQ (f.bar.exportButton.getRight(), 1440 - 14);
    EXPECT_GE (f.bar.exportButton.getWidth(), 120);
    EXPECT_EQ (f.bar.exportButton.getY(), 7);
}

TEST (KesTransportBar, PlayFlipsItsIconThenReports)
{
    TransportFixture f;
    // Declared after the fixture, so it is destroyed before the bar it refers to.
    kestro::test::TestWindow window (f.bar);
    window.click (f.bar.playButton, { 15, 15 });
    EXPECT_EQ (f.plays, 1);
    EXPECT_TRUE (f.bar.isPlaying());
    EXPECT_EQ (f.bar.playButton.getIcon(), KesIconButton::Icon::Pause);
    f.bar.setPlaying (true); // unchanged: nothing
    // The icon follows the setter, yet plays stays at 1: a change made by the owner is not
    // reported back to it.
    f.bar.setPlaying (false);
    EXPECT_EQ (f.bar.playButton.getIcon(), KesIconButton::Icon::Play);
    EXPECT_EQ (f.plays, 1);
}

TEST (KesTransportBar, MetronomeReportsTheOppositeAndWaitsForTheOwner)
{
    TransportFixture f;
    kestro::test::TestWindow window (f.bar);
    window.click (f.bar.metronomeButton, { 10, 10 });
    EXPECT_EQ (f.clicks, (std::vector<bool>{ true }));
    // The click only asked for true. The tone stays Raised until the owner answers with
    // setClickOn, and the next click then asks for the opposite, false.
    EXPECT_EQ (f.bar.metronomeButton.getTone(), KesIconButton::Tone::Raised);
    f.bar.setClickOn (true);
    EXPECT_EQ (f.bar.metronomeButton.getTone(), KesIconButton::Tone::Accent);
    window.click (f.bar.metronomeButton, { 10, 10 });
    EXPECT_EQ (f.clicks, (std::vector<bool>{ true, false }));
}

TEST (KesTransportBar, OnlyADoubleClickOnTheZoomLabelShowsTheWholeSong)
{
    TransportFixture f;
    kestro::test::TestWindow window (f.bar);
    window.click (f.bar.zoomHotArea, { 30, 20 });
    EXPECT_EQ (f.whole, 0);
    window.doubleClick (f.bar.zoomHotArea, { 30, 20 });
    EXPECT_EQ (f.whole, 1);
}

TEST (KesTransportBar, SoloButtonShowsOnlyWithANameAndTextsFollowTheMix)
{
    TransportFixture f;
    EXPECT_FALSE (f.bar.soloButton.isVisible());
    f.bar.setSoloTrack ("Bass");
    // The bar appends the word to the name. An empty name gives an empty text, not a lone " solo".
    EXPECT_EQ (f.bar.getSoloTrack(), "Bass solo");
    EXPECT_LT (f.bar.soloButton.getRight(), f.bar.exportButton.getX());
    kestro::test::TestWindow window (f.bar);
    window.click (f.bar.soloButton, { 5, 5 });
    EXPECT_EQ (f.soloCleared, 1);
    f.bar.setSoloTrack ("");
    EXPECT_EQ (f.bar.getSoloTrack(), "");

    f.bar.setPlayhead ("0:31.6", "17.3", "Drop");
    // The bytes c2 b7 are a middle dot in UTF-8. They need fromUTF8, since juce::String takes a
    // plain char literal as ASCII.
    EXPECT_EQ (f.bar.barText(), juce::String::fromUTF8 ("bar 17.3 \xc2\xb7 Drop"));
    // The updating text replaces bar and section while the flag is set.
    f.bar.setMixUpdating (true);
    EXPECT_EQ (f.bar.barText(), juce::String::fromUTF8 ("Updating mix\xe2\x80\xa6"));
}

TEST (KesTransportBar, ANarrowBarGivesLaterItemsNoWidth)
{
    TransportFixture f;
    // With play ending at 79 and the time area starting at 97, 120 px leave next to nothing for
    // the rest. Later items must shrink to 0 and not go negative.
    f.bar.setSize (120, 48);
    EXPECT_EQ (f.bar.levelSlider.getWidth(), 0);
    EXPECT_EQ (f.bar.zoomInButton.getWidth(), 0);
    EXPECT_GE (f.bar.timeArea().getWidth(), 0);
    EXPECT_GE (f.bar.exportButton.getWidth(), 0);
}
} // namespace
