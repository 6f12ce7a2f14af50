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
    void expectTheVocalRoleWhereTheVocalsPlay (int& lit, int& litPastLoop) const;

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

// The loop's two vocals sing loud in bars 1-4 and at a fifth of that in bars 5-8, so the measured song has
// the vocal role in its first half only.
class LongVocalVersionWindow : public LongVersionWindow
{
protected:
    [[nodiscard]] float vocalsSecondHalf() const override { return 0.2f; }
};

// The vocal role bar by bar over the shown version's whole length: each vocal bar counts at the level the
// song reads it (its own level beside the vocal's loud bars), and the role lights up exactly where the
// version's two vocals together play more than half of one loud vocal (the role is the mean of its two
// tracks), read against the rows' own pictures; also checks that Texture counts a role wherever one is lit.
void LongVersionWindow::expectTheVocalRoleWhereTheVocalsPlay (int& lit, int& litPastLoop) const
{
    // Gain g on a loud bar peaks at 0.3 g, on a quiet one of the vocal fixture at 0.06 g: the role is set
    // where the two peaks add up to more than half of 0.3. A tail fading out after the lane ends is not
    // the lane playing: bars that fade are left out, as are bars at the threshold.
    constexpr float kLoud = 0.3f;
    constexpr int kVocalBit = 1 << static_cast<int> (KestrovaLookAndFeel::Role::Vocal);
    const auto span = [] (const KesTrackRow& row, int bar)
    {
        // The quietest and loudest point of the row's picture in a 1-based bar.
        const auto columns = static_cast<std::size_t> (row.getEnvelopeColumns());
        const auto& envelope = row.getEnvelope();
        auto out = juce::Range<float>::emptyRange (envelope.empty() ? 0.0f : envelope[std::min (envelope.size() - 1, static_cast<std::size_t> (bar - 1) * columns)]);
        for (auto k = static_cast<std::size_t> (bar - 1) * columns; k < static_cast<std::size_t> (bar) * columns && k < envelope.size(); ++k)
            out = out.getUnionWith (envelope[k]);
        return out;
    };
    const auto& strip = arrange().energy;
    const auto& area = arrange().trackArea;
    const KesTrackRow* vocalA = nullptr;
    const KesTrackRow* vocalB = nullptr;
    for (int r = 0; r < area.trackCount(); ++r)
    {
        if (area.getRow (r)->getName() == "Vocal A")
            vocalA = area.getRow (r);
        if (area.getRow (r)->getName() == "Vocal B")
            vocalB = area.getRow (r);
    }
    ASSERT_NE (vocalA, nullptr);
    ASSERT_NE (vocalB, nullptr);

    lit = 0;
    litPastLoop = 0;
    for (int bar = 1; bar <= shownBars(); ++bar)
    {
        const auto a = span (*vocalA, bar);
        const auto b = span (*vocalB, bar);
        const float top = a.getEnd() + b.getEnd();
        if (std::abs (top - 0.5f * kLoud) < 0.01f || a.getLength() > 0.1f * a.getEnd() || b.getLength() > 0.1f * b.getEnd())
            continue;
        const bool heard = top > 0.5f * kLoud;
        EXPECT_EQ ((strip.maskAt (bar) & kVocalBit) != 0, heard) << "bar " << bar << ", the vocals peak at " << a.getEnd() << " and " << b.getEnd();
        EXPECT_EQ (strip.roleCountAt (bar) > 0, strip.maskAt (bar) != 0) << "bar " << bar;
        lit += heard ? 1 : 0;
        litPastLoop += heard && bar > kLoopBars + 1 ? 1 : 0;
    }
}

// Texture and Roles read the version shown over its whole length, past the loop's end too, and leave the
// vocal role out where the version plays the vocals quietly or not at all; back on the Original, the role
// covers the loop's first half again.
TEST_F (LongVocalVersionWindow, TextureAndRolesFollowTheShownVersionOverItsLength)
{
    constexpr int kVocalBit = 1 << static_cast<int> (KestrovaLookAndFeel::Role::Vocal);
    int lit = 0, litPastLoop = 0;
    expectTheVocalRoleWhereTheVocalsPlay (lit, litPastLoop);
    EXPECT_GT (litPastLoop, 0) << "the version plays the loud vocals past the loop's end";
    EXPECT_LT (lit, shownBars()) << "the version leaves the loud vocals out somewhere";

    arrange().onVersionChosen (0);
    for (int bar = 1; bar <= kLoopBars; ++bar)
        EXPECT_EQ ((arrange().energy.maskAt (bar) & kVocalBit) != 0, bar <= kLoopBars / 2) << "Original, bar " << bar;
}

// On the steady loop every track plays at its one level in every bar: the Original has the vocal role in
// each bar, and a version reads the bars it plays as the song reads them, so it has the role wherever it
// plays the vocals at their level.
TEST_F (LongVersionWindow, AVersionOfASteadyLoopHasItsRolesWhereItPlaysThem)
{
    constexpr int kVocalBit = 1 << static_cast<int> (KestrovaLookAndFeel::Role::Vocal);
    int lit = 0, litPastLoop = 0;
    expectTheVocalRoleWhereTheVocalsPlay (lit, litPastLoop);
    EXPECT_GT (litPastLoop, 0) << "the version plays the vocals past the loop's end";

    arrange().onVersionChosen (0);
    for (int bar = 1; bar <= kLoopBars; ++bar)
        EXPECT_NE (arrange().energy.maskAt (bar) & kVocalBit, 0) << "Original, bar " << bar;
}

// A built version marks the bars it plays from elsewhere: hatching over the lanes and "changed bars" in
// the strip's legend. Every bar of a loop version past the loop's end is played from the loop's bars.
// The Original changes nothing and shows neither.
TEST_F (LongVersionWindow, ABuiltVersionHatchesItsChangedBarsAndNamesThemInTheLegend)
{
    auto& overlay = arrange().trackArea.getOverlay();
    const auto& strip = arrange().energy;
    const auto hatchedPixels = [&overlay]
    {
        // The hatch lines in the accent colour at alpha 0.22, on one pixel row across the lanes.
        const auto image = kestro::test::renderComponent (overlay);
        int count = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            count += kestro::test::colourNear (kestro::test::pixelAt (image, x, image.getHeight() / 2), 0x38ff8c00, 12) ? 1 : 0;
        return count;
    };

    const auto ranges = overlay.getChangedBars();
    ASSERT_FALSE (ranges.empty());
    for (int bar = kLoopBars + 1; bar <= shownBars(); ++bar)
        EXPECT_TRUE (std::any_of (ranges.begin(), ranges.end(), [bar] (const juce::Range<int>& r)
                                  { return r.contains (bar); }))
            << "bar " << bar;
    EXPECT_LE (ranges.back().getEnd(), shownBars() + 1);
    EXPECT_TRUE (strip.showsChangedBars());
    EXPECT_GT (hatchedPixels(), 0);

    arrange().onVersionChosen (0);
    EXPECT_TRUE (overlay.getChangedBars().empty());
    EXPECT_FALSE (strip.showsChangedBars());
    EXPECT_EQ (hatchedPixels(), 0);
}
