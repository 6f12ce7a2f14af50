// What the arrange screen shows for a version longer than its song: on an eight-bar loop, a built
// version runs for dozens of bars, and the playhead, the transport, the measurement strip and the
// track lanes follow that version, not the loop. Played through the null audio device at its real
// pace; every case reads what the views show.
#include "tests/window/LoopSongWindow.h"
#include "tests/window/PlayingWindow.h"

#include "ui/foundation/KesCoreBridge.h"

namespace
{
using kestro::test::pumpUntil;
using kestro::test::settled;

constexpr int kPlayTimeoutMs = 30000;

class LongVersionWindow : public kestro::test::LoopWindow
{
protected:
    void SetUp() override
    {
        LoopWindow::SetUp();
        if (HasFatalFailure())
            return;
        arrange().onTargetBarsChanged (kTargetBars);
        // The first built card that runs well past the loop's end.
        const auto& shelf = window->shelf();
        for (std::size_t i = 0; i < shelf.size() && longCard == 0; ++i)
            if (shelf[i].arrangement.endBar > kLoopBars + kPastLoop)
                longCard = static_cast<int> (i) + 1;
        ASSERT_GT (longCard, 0) << "no version longer than the loop";
        window->getMainView()->setScreen (0);
        arrange().onVersionChosen (longCard);
        ASSERT_EQ (window->shownCard(), longCard);
    }

    KesArrangeView& arrange() const { return window->getMainView()->arrangeView(); }
    [[nodiscard]] const KesStoredVersion& shown() const { return window->shelf()[static_cast<std::size_t> (longCard - 1)]; }
    [[nodiscard]] int shownBars() const { return shown().arrangement.endBar; }

    static constexpr int kTargetBars = 40;
    static constexpr int kPastLoop = 8;
    int longCard = 0;
};
} // namespace

// Playback of a 40-bar version of an eight-bar loop runs on past bar 9: the playhead line, its bar and
// time in the transport follow the player to the version's own end.
TEST_F (LongVersionWindow, ThePlayheadAndTransportFollowAVersionPastTheSongsEnd)
{
    ASSERT_EQ (window->playThroughNullDevice (kestro::test::kDeviceRate, kestro::test::kDeviceBlock), "");
    ASSERT_TRUE (pumpUntil ([this]
                            { return settled (*window); },
                            kestro::test::kSettleTimeoutMs));
    const double from = kLoopBars + 6.0;
    arrange().onSeekToBar (from);
    auto& transport = arrange().transport;
    ASSERT_TRUE (window->getMainView()->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), window->getMainView()));
    ASSERT_TRUE (pumpUntil ([&]
                            { return arrange().getPlayheadBar() > from + 1.0; },
                            kPlayTimeoutMs))
        << "playhead stays at bar " << arrange().getPlayheadBar() << " of " << shownBars();
    EXPECT_TRUE (transport.isPlaying());
    const int bar = transport.barText().upToFirstOccurrenceOf (".", false, false).getTrailingIntValue();
    EXPECT_GT (bar, kLoopBars + 1) << transport.barText();
    // "m:ss.t" past the loop's last bar.
    const auto time = transport.timeText();
    const double shownSeconds = time.upToFirstOccurrenceOf (":", false, false).getIntValue() * 60.0 + time.fromFirstOccurrenceOf (":", false, false).getDoubleValue();
    EXPECT_GT (shownSeconds, kLoopBars * window->analysisResult().measurement.barSeconds) << time;
    EXPECT_LE (arrange().getPlayheadBar(), shownBars() + 1.0);
}
