// Main-window benchmark: the real KestrovaWindow on the desktop (run it under xvfb-run -a). It times
// (1) the window from construction to its first paint, with nothing to load (the demo arrangement);
// (2) a song of 24 stereo 24-bit 44.1 kHz WAV stems of ten minutes dropped on the window, until the
//     load task ends and until the screens show it with its versions built (track cache off, so every
//     run decodes and analyses; the file cache is warm after writing);
// (3) one tick of the window's 30 Hz timer while that load runs: the test lets a tick fall due and
//     then runs the due timers at once, which is what the message loop does every 33 ms, beside the
//     same tick on an idle window, the ticks that apply the finished load in steps (the versions and
//     the stored report are built off the message thread between them) and the ten ticks after;
// (4) the same tick while a built version plays on the null device at its real pace, at 1440 x 900
//     with the song's 24 tracks: playhead, meters and play states follow the player on every tick.
//
// Usage: xvfb-run -a build/bench/kes_window_bench [minutes] [runs]      (default: 10 minutes, 3 runs)
#include "storage/KesSettings.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/SongStems.h"
#include "tests/support/VirtualDisplay.h"
#include "window/KestrovaWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
constexpr int kStems = 24; // twelve named stems and a quieter second take of each
constexpr int kTakes = 2;
constexpr double kSecondsPerBar = 240.0 / 128.0;
constexpr double kRate = 44100.0;
constexpr double kSourceRate = 22050.0; // the synthetic song's own rate
constexpr int kBitsPerSample = 24;
constexpr float kSecondTakeGain = 0.6f;
constexpr int kTickMs = 34; // just over one period of the 30 Hz timer, so that its tick is due
constexpr int kIdleTicks = 30;
constexpr int kGiveUpMs = 600000;
constexpr int kPlayingTicks = 150; // five seconds of playback
constexpr int kTicksAfterApply = 10;
constexpr int kViewWidth = 1440;
constexpr int kViewHeight = 900;

using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

struct Stats
{
    double median = 0.0, p95 = 0.0, worst = 0.0;
    std::size_t count = 0;
};

Stats statsOf (std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort (values.begin(), values.end());
    return { values[values.size() / 2], values[values.size() * 95 / 100], values.back(), values.size() };
}

// The window's lines are not wanted on the console; two of them mark where applying a load starts
// (the tick that takes the task's result logs "Load | ...") and where it has ended.
struct QuietLogger : juce::Logger
{
    void logMessage (const juce::String& line) override
    {
        // The loader's own "Load | ..." lines come from its thread; the song's line is the window's.
        if (line.startsWith ("Load | Bench Song | "))
            taskTaken = true;
        if (line.startsWith ("Analysis | finished"))
            finished = true;
    }
    std::atomic<bool> taskTaken{ false }, finished{ false };
};
QuietLogger* quietLogger = nullptr;

// A transparent child over the main view that notes when it is first painted.
struct PaintProbe : juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override
    {
        if (! painted)
            paintedAt = Clock::now();
        painted = true;
    }
    bool painted = false;
    Clock::time_point paintedAt;
};

bool pumpUntil (const std::function<bool()>& done)
{
    const auto start = Clock::now();
    while (! done() && msSince (start) < kGiveUpMs)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return done();
}

// Writes the song's stems in stereo at 44.1 kHz (each source sample held, both channels alike).
bool writeSong (const juce::File& folder, int bars)
{
    if (! folder.createDirectory())
        return false;
    auto song = kestro::test::electronicSongWithDownbeats (bars, kStems / kTakes);
    for (auto& stem : song.stems)
    {
        const auto length = static_cast<std::size_t> (static_cast<double> (stem.samples.size()) * kRate / kSourceRate);
        for (int take = 0; take < kTakes; ++take)
        {
            const float gain = take == 0 ? 1.0f : kSecondTakeGain;
            std::vector<kestro::test::Signal> channels (2, kestro::test::Signal (length));
            for (std::size_t k = 0; k < length; ++k)
            {
                const auto at = std::min (stem.samples.size() - 1, static_cast<std::size_t> (static_cast<double> (k) * kSourceRate / kRate));
                channels[0][k] = channels[1][k] = stem.samples[at] * gain;
            }
            const auto name = juce::String (stem.name) + (take == 0 ? "" : " 2") + ".wav";
            if (! kestro::test::writeAudioFile (folder.getChildFile (name), channels, { kestro::test::AudioFileKind::wav, kRate, kBitsPerSample }))
                return false;
        }
        std::vector<float>().swap (stem.samples);
    }
    return true;
}

KesPaths freshDataFolder (const juce::File& work, int run)
{
    const auto folder = work.getChildFile ("data-" + juce::String (run));
    const KesSettings settings (folder);
    settings.setTrackCacheEnabled (false);
    settings.setReopenLastSession (false);
    settings.write ("tourSeen", true);
    return KesPaths{ folder };
}

// Construction to first paint of a window with nothing to load.
void timeFirstPaint (const juce::File& work, int runs)
{
    std::vector<double> built, painted;
    for (int run = 0; run < runs; ++run)
    {
        const auto paths = freshDataFolder (work, 100 + run);
        const auto start = Clock::now();
        KestrovaWindow window (KesStartValues{}, paths);
        built.push_back (msSince (start));
        PaintProbe probe;
        window.getMainView()->addAndMakeVisible (probe);
        probe.setBounds (window.getMainView()->getLocalBounds());
        if (! pumpUntil ([&probe]
                         { return probe.painted; }))
        {
            std::printf ("first paint: never painted\n");
            return;
        }
        painted.push_back (std::chrono::duration<double, std::milli> (probe.paintedAt - start).count());
    }
    const auto b = statsOf (built), p = statsOf (painted);
    std::printf ("window constructed      median %8.1f ms   worst %8.1f ms   (%zu runs)\n", b.median, b.worst, b.count);
    std::printf ("first paint             median %8.1f ms   worst %8.1f ms\n", p.median, p.worst);
}

// Every due timer run at once, as the message loop does; timed.
double tickNow()
{
    const auto start = Clock::now();
    juce::Timer::callPendingTimersSynchronously();
    return msSince (start);
}

// One tick: wait until the 30 Hz timer is due, then run it.
double oneTick()
{
    std::this_thread::sleep_for (std::chrono::milliseconds (kTickMs));
    return tickNow();
}

void timeLoads (const juce::File& work, const juce::File& song, int runs)
{
    std::vector<double> loaded, shown, loadingTicks, applyTicks, afterTicks, idleTicks, playingTicks;
    for (int run = 0; run < runs; ++run)
    {
        KestrovaWindow window (KesStartValues{}, freshDataFolder (work, run));
        auto& main = *window.getMainView();
        pumpUntil ([&main]
                   { return main.isShowing(); });
        for (int i = 0; i < kIdleTicks; ++i)
        {
            idleTicks.push_back (oneTick());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        const auto start = Clock::now();
        main.onFilesDropped ({ song.getFullPathName() });
        if (! window.isLoading())
        {
            std::printf ("load: did not start\n");
            return;
        }
        // Ticks while the task runs, the message loop running between them as it would; from the
        // tick that takes the task's result to the one that logs the end, the ticks apply the load
        // in steps; a few ticks after it show what follows on the filled screens.
        quietLogger->taskTaken = quietLogger->finished = false;
        double ended = 0.0, shownAt = 0.0;
        int after = 0;
        while (msSince (start) < kGiveUpMs && after < kTicksAfterApply)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (kTickMs));
            const bool done = quietLogger->finished && ! window.isLoading();
            const double tick = tickNow();
            if (ended == 0.0 && quietLogger->taskTaken)
                ended = msSince (start) - tick;
            if (shownAt == 0.0 && main.arrangeView().isLoaded() && ! window.shelf().empty())
                shownAt = msSince (start);
            if (done)
            {
                afterTicks.push_back (tick);
                ++after;
            }
            else
            {
                (quietLogger->taskTaken ? applyTicks : loadingTicks).push_back (tick);
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
        loaded.push_back (ended);
        if (shownAt == 0.0)
        {
            std::printf ("load: never shown\n");
            return;
        }
        shown.push_back (shownAt);
        std::printf ("  run %d: task %.0f ms, shown %.0f ms, %zu versions\n", run + 1, loaded.back(), shown.back(), window.shelf().size());

        // A built version playing at 1440 x 900: the tick that moves playhead, meters and play states.
        if (run == 0 && window.playThroughNullDevice (kRate, 512).isEmpty() && ! window.shelf().empty())
        {
            if (auto* frame = window.getFrame())
                frame->setSize (kViewWidth, kViewHeight);
            main.setSize (kViewWidth, kViewHeight);
            main.setScreen (0);
            auto& arrange = main.arrangeView();
            arrange.onVersionChosen (1);
            if (! pumpUntil ([&window]
                             {
                                 const auto state = window.mixRequestState();
                                 return ! state.requested && ! state.pendingShown && state.startedGeneration == state.installedGeneration; }))
            {
                std::printf ("playing: the version's mix never arrived\n");
                return;
            }
            arrange.onPlayToggled (true);
            if (! pumpUntil ([&window]
                             { return window.getPlayer().positionSeconds() > 0.1; }))
            {
                std::printf ("playing: never started\n");
                return;
            }
            for (int i = 0; i < kPlayingTicks; ++i)
            {
                playingTicks.push_back (oneTick());
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1); // paints, as the loop would
            }
            arrange.onPlayToggled (false);
        }
    }
    const auto l = statsOf (loaded), s = statsOf (shown);
    std::printf ("load task ended by      median %8.0f ms   worst %8.0f ms   (%zu runs)\n", l.median, l.worst, l.count);
    std::printf ("song shown, versions    median %8.0f ms   worst %8.0f ms\n", s.median, s.worst);
    const auto t = statsOf (loadingTicks), i = statsOf (idleTicks), a = statsOf (applyTicks);
    std::printf ("30 Hz tick while loading median %7.3f ms   95%% %7.3f ms   worst %8.3f ms   (%zu ticks; period 33.3 ms)\n", t.median, t.p95,
                 t.worst, t.count);
    std::printf ("30 Hz tick when idle    median %8.3f ms   95%% %7.3f ms   worst %8.3f ms   (%zu ticks)\n", i.median, i.p95, i.worst, i.count);
    const auto f = statsOf (afterTicks);
    std::printf ("ticks applying the load median %7.1f ms   worst %8.1f ms   (%zu ticks)\n", a.median, a.worst, a.count);
    std::printf ("worst tick loading or applying       %8.1f ms   (budget 50 ms)\n", std::max (t.worst, a.worst));
    std::printf ("ticks after it          median %8.1f ms   worst %8.1f ms   (%zu ticks)\n", f.median, f.worst, f.count);
    const auto p = statsOf (playingTicks);
    std::printf ("30 Hz tick while playing median %7.3f ms   95%% %7.3f ms   worst %8.3f ms   (%zu ticks, %d x %d; budget 2 ms median)\n", p.median,
                 p.p95, p.worst, p.count, kViewWidth, kViewHeight);
}
} // namespace

int main (int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof (argv[1]) : 10.0;
    const int runs = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;
    const kestro::test::VirtualDisplay display; // a bare virtual server needs the window manager's atoms
    juce::ScopedJuceInitialiser_GUI gui;
    QuietLogger quiet;
    quietLogger = &quiet;
    juce::Logger::setCurrentLogger (&quiet);

    const auto work = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kes-window-bench", {}, false);
    const auto song = work.getChildFile ("Bench Song");
    const auto bars = static_cast<int> (minutes * 60.0 / kSecondsPerBar);
    std::printf ("writing %d stems of %.1f minutes (%d bars) at 44.1 kHz, stereo, 24 bit...\n", kStems, minutes, bars);
    if (! writeSong (song, bars))
    {
        std::printf ("could not write the song\n");
        work.deleteRecursively();
        return 1;
    }

    timeFirstPaint (work, runs);
    timeLoads (work, song, runs);

    juce::Logger::setCurrentLogger (nullptr);
    work.deleteRecursively();
    return 0;
}
