// Times one version switch while playing in a real window on the null audio device: from the click
// on a version card to the new mix installed in the player, and to the first audio callback that
// plays it. The song is a stem folder, normally the load benchmark's 4-minute song of 12 stems
// (bench/mix-switch-bench.sh writes it and runs this under a virtual display).
// Usage: kes_mix_switch_bench <stem folder> [switches]    (default 10 switches; needs an X display)
#include "tests/support/VirtualDisplay.h"
#include "window/KestrovaWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
// Loads a stem folder in a real window, plays it through a null device and switches back and forth
// between two versions, timing each switch in three stages. Everything runs from the main thread,
// which pumps the message loop while it waits so that the window's own work can go on. A rise in
// the installed generation marks the new mix, and a later rise in the player's lock tries marks
// the callback after it. Medians and worst times are printed only when every switch finished.
constexpr double kDeviceRate = 44100.0;
constexpr int kDeviceBlock = 512;
constexpr int kLoadTimeoutMs = 600000;
constexpr int kStepTimeoutMs = 60000;
constexpr int kPlayBetweenSwitchesMs = 400;

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Runs the message loop in slices of 1 ms until the condition holds, so a measured wait is only as
// fine as a slice and the messages handled in it. The condition is tested before the clock, so one
// that already holds succeeds without pumping; false means the time ran out.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const double end = now() + timeoutMs;
    while (! condition())
    {
        if (now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

// True when no mix is requested or pending and the last one started is also installed. Waiting for
// this after the load keeps a mix still under way from raising the generation during the first
// switch and being timed as its result.
bool settled (const KestrovaWindow& window)
{
    const auto state = window.mixRequestState();
    return ! state.requested && ! state.pendingShown && state.startedGeneration == state.installedGeneration;
}

struct Stats
{
    double median = 0.0, worst = 0.0;
};

// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the median is the upper middle value, for 10 switches the sixth smallest.
Stats statsOf (std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: kes_mix_switch_bench <stem folder> [switches]\n");
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // At least one switch, even for 0 or text that is no number, so the statistics have a value to
    // work on.
    const int switches = argc > 2 ? std::max (1, std::atoi (argv[2])) : 10;
    const kestro::test::VirtualDisplay display; // a bare virtual server lacks the window-manager atoms
    juce::ScopedJuceInitialiser_GUI gui;
    const auto data = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kes-mix-bench", "");
    // The inner block destroys the window before its data folder is deleted below.
    int status = 0;
    {
        KesStartValues start;
        start.startInput = folder.getFullPathName();
        KestrovaWindow window (start, KesPaths{ data });
        if (const auto error = window.playThroughNullDevice (kDeviceRate, kDeviceBlock); error.isNotEmpty())
        {
            std::fprintf (stderr, "null device: %s\n", error.toRawUTF8());
            return 1;
        }
        const double loadStart = now();
        if (! pumpUntil ([&window]
                         { return ! window.isLoading() && window.getMainView()->arrangeView().isLoaded() && settled (window); },
                         kLoadTimeoutMs))
        {
            std::fprintf (stderr, "the song did not load\n");
            return 1;
        }
        const auto& player = window.getPlayer();
        std::printf ("%s: %d bars, %zu versions, mix %.1f s; loaded in %.0f ms\n", folder.getFileName().toRawUTF8(),
                     window.analysisResult().measurement.bars, window.shelf().size(), player.lengthSeconds(), now() - loadStart);
        if (window.shelf().size() < 2)
        {
            std::fprintf (stderr, "fewer than two versions to switch between\n");
            return 1;
        }

        auto& arrange = window.getMainView()->arrangeView();
        arrange.onPlayToggled (true);
        (void) pumpUntil ([&player]
                          { return player.positionSeconds() > 1.0; },
                          kStepTimeoutMs);

        std::vector<double> onClick, installed, playing;
        for (int i = 0; i < switches && status == 0; ++i)
        {
            // Read before the click, so that only a mix installed after it can end the wait.
            const auto generation = window.mixRequestState().installedGeneration;
            const double t0 = now();
            // Alternates 2, 1, 2, 1, so each switch asks for a different version from the one
            // before.
            arrange.onVersionChosen (i % 2 == 0 ? 2 : 1);
            const double t1 = now();
            if (! pumpUntil ([&window, generation]
                             { return window.mixRequestState().installedGeneration > generation; },
                             kStepTimeoutMs))
                status = 1;
            const double t2 = now();
            // Counted after the installation was seen, so callbacks that ran before it can't pass
            // for the first one with the new mix.
            const auto tries = player.mixLockCounts().tries;
            if (! pumpUntil ([&player, tries]
                             { return player.mixLockCounts().tries > tries; },
                             kStepTimeoutMs))
                status = 1;
            const double t3 = now();
            // All three times start at the click, so each includes the stage before it.
            onClick.push_back (t1 - t0);
            installed.push_back (t2 - t0);
            playing.push_back (t3 - t0);
            std::printf ("switch %2d to version %d: click handled %6.1f ms, mix installed %6.1f ms, playing %6.1f ms, mode %s\n", i + 1,
                         i % 2 == 0 ? 2 : 1, t1 - t0, t2 - t0, t3 - t0, window.mixRequestState().lastSwapMode.toRawUTF8());
            (void) pumpUntil ([]
                              { return false; },
                              kPlayBetweenSwitchesMs);
        }
        if (status == 0)
        {
            const auto a = statsOf (onClick), b = statsOf (installed), c = statsOf (playing);
            std::printf ("click handled: median %.1f ms, worst %.1f ms\n", a.median, a.worst);
            std::printf ("mix installed: median %.1f ms, worst %.1f ms\n", b.median, b.worst);
            std::printf ("new mix playing: median %.1f ms, worst %.1f ms (target under 100 ms)\n", c.median, c.worst);
        }
        else
        {
            std::fprintf (stderr, "a switch did not finish\n");
        }
    }
    data.deleteRecursively();
    return status;
}
