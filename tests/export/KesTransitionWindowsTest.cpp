#include "export/KesTransitionWindows.h"

#include <gtest/gtest.h>

namespace
{
using Clip = KesExportLayout::Clip;
using Windows = std::vector<KesTransitionWindows::Window>;

// Two buffers of the given channels and frames, both silent.
juce::AudioBuffer<float> silence (int channels, int frames)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    buffer.clear();
    return buffer;
}

Clip clipOf (double startBar, double bars, double secondsPerBar, bool tail = false)
{
    Clip clip;
    clip.track = 2;
    clip.bar = static_cast<int> (startBar);
    clip.startBeats = (startBar - 1.0) * 4.0;
    clip.sourceStart = 1.0;
    clip.sourceLength = bars * secondsPerBar;
    clip.lengthBeats = bars * 4.0;
    clip.gain = 0.5f;
    clip.tail = tail;
    clip.section = "Drop";
    return clip;
}
} // namespace

TEST (KesTransitionWindows, BarFrameRoundsHalvesAwayFromZero)
{
    EXPECT_EQ (KesTransitionWindows::barFrame (1, 2.0, 44100.0), 0);
    EXPECT_EQ (KesTransitionWindows::barFrame (3, 2.0, 44100.0), 176400);
    EXPECT_EQ (KesTransitionWindows::barFrame (2, 0.25, 10.0), 3); // 2.5 rounds up
    EXPECT_EQ (KesTransitionWindows::barFrame (0, 0.25, 10.0), -3); // -2.5 rounds away from zero
}

TEST (KesTransitionWindows, BarsThatDifferFlagsOnlyChangedBars)
{
    // 10 frames per bar, 35 frames: four bars, the last one partial.
    auto a = silence (2, 35);
    auto b = silence (2, 35);
    a.setSample (1, 12, 0.5f); // bar 2, right channel only
    a.setSample (0, 34, 2.0e-5f); // bar 4, above the threshold
    b.setSample (0, 5, 5.0e-6f); // bar 1, below the threshold
    EXPECT_EQ (KesTransitionWindows::barsThatDiffer (a, b, 1.0, 10.0), (std::vector<bool> { false, true, false, true }));
}

TEST (KesTransitionWindows, BarsThatDifferCountsMissingSamplesAndChannelsAsZero)
{
    auto a = silence (2, 30);
    auto b = silence (1, 15);
    a.setSample (1, 3, 0.1f); // a channel b lacks
    a.setSample (0, 25, 0.1f); // beyond b's end
    EXPECT_EQ (KesTransitionWindows::barsThatDiffer (a, b, 1.0, 10.0), (std::vector<bool> { true, false, true }));
    EXPECT_EQ (KesTransitionWindows::barsThatDiffer (b, a, 1.0, 10.0), (std::vector<bool> { true, false, true }));

    EXPECT_TRUE (KesTransitionWindows::barsThatDiffer (silence (2, 0), silence (2, 0), 1.0, 10.0).empty());
    EXPECT_TRUE (KesTransitionWindows::barsThatDiffer (a, b, 0.0, 10.0).empty());
    EXPECT_TRUE (KesTransitionWindows::barsThatDiffer (a, b, 1.0, -1.0).empty());
}

TEST (KesTransitionWindows, RunsJoinAdjacentBarsAndSplitGaps)
{
    EXPECT_TRUE (KesTransitionWindows::runs ({ false, false }).empty());
    const auto windows = KesTransitionWindows::runs ({ true, false, true, true, false, false, true });
    ASSERT_EQ (windows.size(), 3u);
    EXPECT_EQ (windows[0].first, 1);
    EXPECT_EQ (windows[0].last, 1);
    EXPECT_EQ (windows[1].first, 3);
    EXPECT_EQ (windows[1].last, 4);
    EXPECT_EQ (windows[2].first, 7);
    EXPECT_EQ (windows[2].last, 7);
}

TEST (KesTransitionWindows, CutAroundKeepsWhatLiesOutsideTheWindows)
{
    // Bars 1-40 of one clip at 2 s a bar; a swell printed over bars 31-32.
    const auto kept = KesTransitionWindows::cutAround ({ clipOf (1, 40, 2.0) }, Windows { { 31, 32 } }, 2.0);
    ASSERT_EQ (kept.size(), 2u);
    EXPECT_EQ (kept[0].bar, 1);
    EXPECT_DOUBLE_EQ (kept[0].startBeats, 0.0);
    EXPECT_DOUBLE_EQ (kept[0].sourceStart, 1.0);
    EXPECT_DOUBLE_EQ (kept[0].sourceLength, 60.0);
    EXPECT_DOUBLE_EQ (kept[0].lengthBeats, 120.0);
    EXPECT_EQ (kept[1].bar, 33);
    EXPECT_DOUBLE_EQ (kept[1].startBeats, 128.0);
    EXPECT_DOUBLE_EQ (kept[1].sourceStart, 65.0);
    EXPECT_DOUBLE_EQ (kept[1].sourceLength, 16.0);
    EXPECT_DOUBLE_EQ (kept[1].lengthBeats, 32.0);
    for (const auto& clip : kept)
    {
        EXPECT_EQ (clip.track, 2);
        EXPECT_FLOAT_EQ (clip.gain, 0.5f);
        EXPECT_EQ (clip.section, "Drop");
    }
}

TEST (KesTransitionWindows, CutAroundDropsTailsCoveredClipsAndTinyRemainders)
{
    const std::vector<Clip> clips {
        clipOf (5, 2, 2.0), // bars 5-6, wholly inside the window
        clipOf (4, 4, 2.0, true), // a tail: always dropped
        clipOf (1, 6.02, 2.0), // bars 1 to 7.02: 0.04 s left after the window
        clipOf (9, 1, 2.0), // untouched
    };
    const auto kept = KesTransitionWindows::cutAround (clips, Windows { { 5, 6 }, { 8, 8 } }, 2.0);
    ASSERT_EQ (kept.size(), 2u);
    EXPECT_EQ (kept[0].bar, 1);
    EXPECT_DOUBLE_EQ (kept[0].sourceLength, 8.0);
    EXPECT_EQ (kept[1].bar, 9);
    EXPECT_DOUBLE_EQ (kept[1].sourceStart, 1.0);

    // A clip starting mid-bar that crosses a window keeps its fractional start on the left piece.
    const auto mid = KesTransitionWindows::cutAround ({ clipOf (2.5, 3, 1.0) }, Windows { { 4, 4 } }, 1.0);
    ASSERT_EQ (mid.size(), 2u);
    EXPECT_EQ (mid[0].bar, 2);
    EXPECT_DOUBLE_EQ (mid[0].startBeats, 6.0);
    EXPECT_DOUBLE_EQ (mid[0].sourceLength, 1.5);
    EXPECT_EQ (mid[1].bar, 5);
    EXPECT_DOUBLE_EQ (mid[1].sourceStart, 1.0 + 2.5);
    EXPECT_DOUBLE_EQ (mid[1].sourceLength, 0.5);

    EXPECT_TRUE (KesTransitionWindows::cutAround (clips, {}, 0.0).empty());
}
