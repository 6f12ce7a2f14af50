// The bar arithmetic of the transition print: where two renders of one track differ, the runs of
// differing bars, and the track's clips with those runs cut out. Pure functions; any thread.
// Bars are 1-based; one bar is four beats and bar 1 starts at frame 0.
#pragma once

#include "export/KesExportLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

struct KesTransitionWindows
{
    /** A run of bars, both ends included. */
    struct Window
    {
        int first = 0;
        int last = 0;
    };

    /** The first frame of bar: round((bar - 1) x secondsPerBar x rate), halves away from zero. */
    [[nodiscard]] static std::int64_t barFrame (int bar, double secondsPerBar, double rate);

    /** One flag per bar of the longer buffer: set where any sample of any channel differs by more than 1e-5
        (a missing channel or sample counts as 0). Empty when both are empty or the bar length or rate is not positive. */
    [[nodiscard]] static std::vector<bool> barsThatDiffer (const juce::AudioBuffer<float>& a,
                                                           const juce::AudioBuffer<float>& b,
                                                           double secondsPerBar,
                                                           double rate);

    /** Each maximal stretch of set flags as a window of 1-based bars. */
    [[nodiscard]] static std::vector<Window> runs (const std::vector<bool>& flags);

    /** The clips with every window cut out; tails are dropped and pieces of 0.05 s or less are not kept.
        Empty when the bar length is not positive. */
    [[nodiscard]] static std::vector<KesExportLayout::Clip> cutAround (const std::vector<KesExportLayout::Clip>& clips,
                                                                       const std::vector<Window>& windows,
                                                                       double secondsPerBar);
};
