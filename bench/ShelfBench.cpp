// Times rebuilding the version shelf after an option change in a real window: a 4-minute song of
// twelve stems is written, loaded, and may-move is switched back and forth through the arrange
// view's callback; each switch rebuilds every card and the version bar. Target: under 1 s.
// Run: scripts/xvfb-exec.sh build/bench/shelf_bench
#include "tests/support/AudioFiles.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/SongStems.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"
#include "window/KestrovaWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kBars = 128; // four minutes at 128 bpm
constexpr int kStems = 12;
constexpr int kRuns = 10;
constexpr int kLoadTimeoutMs = 300000;
} // namespace

int main()
{
    const kestro::test::VirtualDisplay display;
    const juce::ScopedJuceInitialiser_GUI framework;
    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    const auto song = folder.file ("song");
    if (! song.createDirectory())
        return 1;
    for (const auto& stem : kestro::test::electronicSong (kBars, kStems).stems)
        if (! kestro::test::writeMonoFile (song.getChildFile (juce::String (stem.name) + ".wav"), stem.samples))
            return 1;

    KesStartValues start;
    start.startInput = song.getFullPathName();
    KestrovaWindow window (start, KesPaths{ folder.file ("data") });
    if (window.getMainView() == nullptr
        || ! kestro::test::pumpUntil ([&window]
                                      { return ! window.isLoading() && window.getMainView()->arrangeView().isLoaded(); },
                                      kLoadTimeoutMs))
    {
        std::fprintf (stderr, "the song did not load\n");
        return 1;
    }

    auto& arrange = window.getMainView()->arrangeView();
    double worstOfAll = 0.0;
    for (const bool variable : { false, true })
    {
        arrange.onVariableLengthsChanged (variable);
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run)
        {
            const auto began = std::chrono::steady_clock::now();
            arrange.onMayMoveChanged (run % 2 != 0);
            ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - began).count());
        }
        std::sort (ms.begin(), ms.end());
        worstOfAll = std::max (worstOfAll, ms.back());
        std::printf ("shelf rebuild after an option change, %d bars, %d stems, variable lengths %s, %zu cards: median %.1f ms, worst %.1f ms over %d runs\n",
                     kBars, kStems, variable ? "on" : "off", window.shelf().size(), ms[ms.size() / 2], ms.back(), kRuns);
    }
    std::printf ("target: under 1000 ms\n");
    return worstOfAll < 1000.0 ? 0 : 2;
}
