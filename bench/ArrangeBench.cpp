// Paints the whole arrange view at 1440 x 900 with 24 tracks of a ten-minute song, three cards and
// findings: a full repaint, a zoom step and a scroll step, each timed over repeated runs, and the
// area a playhead move repaints. Run: build/bench/arrange_bench
#include "tests/support/ArrangeSong.h"
#include "ui/arrange/KesArrangeView.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kWidth = 1440;
constexpr int kHeight = 900;
constexpr int kTracks = 24;
constexpr double kSecondsPerBar = 1.92;
constexpr int kBars = 313; // ten minutes at 1.92 s per bar
constexpr int kRuns = 30;

struct Stats
{
    double median = 0.0, worst = 0.0;
};

Stats timed (const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}

void paintAll (KesArrangeView& view, juce::Image& image)
{
    juce::Graphics g (image);
    view.paintEntireComponent (g, false);
}

/** Paints only the given region of the view, as the framework does for a partial repaint. */
void paintRegion (KesArrangeView& view, juce::Image& image, const juce::RectangleList<int>& region)
{
    juce::Graphics g (image);
    g.reduceClipRegion (region);
    view.paintEntireComponent (g, false);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    KestrovaLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        KesArrangeView view;
        view.setSize (kWidth, kHeight);
        auto song = kestro::test::syntheticArrangeSong (kBars, kTracks, 2024);
        song.secondsPerBar = kSecondsPerBar;
        kestro::test::fillArrangeView (view, song);
        view.selectFinding (0);
        juce::Image image (juce::Image::ARGB, kWidth, kHeight, true);

        paintAll (view, image); // warm the glyph and path caches
        const auto full = timed ([&]
                                 { paintAll (view, image); });

        bool in = true;
        const auto zoom = timed ([&]
                                 {
            view.setVisibleBars (in ? view.getAxis().visibleBars / 2 : view.getAxis().visibleBars * 2);
            in = ! in;
            paintAll (view, image); });

        view.setViewRange (64, 1.0);
        bool right = true;
        const auto scroll = timed ([&]
                                   {
            view.setFirstBar (static_cast<int> (view.getAxis().firstBar) + (right ? 16 : -16));
            right = ! right;
            paintAll (view, image); });

        // a playhead move repaints the old and the new two-pixel lines of each overlay, nothing else
        view.setViewRange (64, 1.0);
        view.setPlayheadBar (10.0);
        const double nextBar = 10.0 + 1.0 / 30.0 / kSecondsPerBar; // one tick of the 30 Hz timer
        juce::RectangleList<int> region;
        for (auto* lines : { &view.trackArea.getPlayhead(), &view.energy.getPlayhead() })
            for (const auto& r : lines->repaintRegionFor (10.0, nextBar))
                region.add (view.getLocalArea (lines, r).getIntersection (view.viewport.getBounds().getUnion (view.energy.getBounds())));
        double tick = 10.0;
        const auto playhead = timed ([&]
                                     {
            tick += 1.0 / 30.0 / kSecondsPerBar;
            view.setPlayheadBar (tick);
            paintRegion (view, image, region); });

        long long area = 0;
        for (const auto& r : region)
            area += static_cast<long long> (r.getWidth()) * r.getHeight();

        // where a full repaint goes: each band painted alone into an image of its size
        struct Part
        {
            const char* name;
            juce::Component* component;
        };
        const Part parts[] = { { "transport", &view.transport }, { "version bar", &view.versionBar }, { "energy strip", &view.energy }, { "section ruler", &view.ruler }, { "track viewport", &view.viewport }, { "finding bar", &view.findingBar }, { "side dock", &view.sideDock } };
        std::vector<std::pair<const char*, Stats>> partStats;
        for (const auto& part : parts)
        {
            juce::Image partImage (juce::Image::ARGB, std::max (1, part.component->getWidth()), std::max (1, part.component->getHeight()), true);
            partStats.emplace_back (part.name, timed ([&]
                                                      {
                juce::Graphics g (partImage);
                part.component->paintEntireComponent (g, false); }));
        }

        std::printf ("arrange view %d x %d, %d tracks, %d bars (%.1f min), %d cards, %zu findings, %d runs each\n", kWidth, kHeight, kTracks, kBars,
                     kBars * kSecondsPerBar / 60.0, static_cast<int> (song.cards.size()), song.findings.size(), kRuns);
        std::printf ("full repaint      median %7.2f ms   worst %7.2f ms\n", full.median, full.worst);
        std::printf ("zoom step + paint median %7.2f ms   worst %7.2f ms\n", zoom.median, zoom.worst);
        std::printf ("scroll step+paint median %7.2f ms   worst %7.2f ms\n", scroll.median, scroll.worst);
        std::printf ("playhead move     median %7.3f ms   worst %7.3f ms, repaint region %d rectangles, %lld px (%.3f %% of the view)\n",
                     playhead.median, playhead.worst, region.getNumRectangles(), area, 100.0 * static_cast<double> (area) / (kWidth * kHeight));
        for (const auto& [name, stats] : partStats)
            std::printf ("  %-16s median %7.2f ms\n", name, stats.median);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
