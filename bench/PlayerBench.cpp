// Player benchmark: the cost of one audio callback (getNextAudioBlock on a stereo 512-sample block)
// playing a 24-track preview mix with the click and the limiter working, at 44.1 and 48 kHz, both
// steady and with a crossfade running in every block, and its share of the block's duration.
//
// Usage: kes_player_bench [blocks]      (default 20000 timed blocks per case)
#include "pipeline/KesPlayer.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kTracks = 24;
constexpr int kBlock = 512;
constexpr double kMixSeconds = 20.0;
constexpr int kWarmUpBlocks = 200;

using Clock = std::chrono::steady_clock;

// 24 tracks of tones, pads and a kick, loud enough in sum that the limiter works all the time.
std::vector<kestro::Track> benchTracks()
{
    std::vector<kestro::Track> tracks;
    for (int i = 0; i < kTracks; ++i)
    {
        kestro::Track t;
        t.name = "Track " + std::to_string (i + 1);
        t.role = i == 0 ? "kick" : "harm";
        const double hz = 55.0 * (1.0 + i * 0.37);
        t.samples = i == 0 ? kestro::test::kickPattern (124.0, 0.0, kMixSeconds)
                           : (i % 2 == 0 ? kestro::test::pad (hz, kMixSeconds, 0.3f) : kestro::test::tone (hz, kMixSeconds, 0.3f));
        tracks.push_back (std::move (t));
    }
    return tracks;
}

struct Figures
{
    double median = 0.0;
    double mean = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
};

Figures measure (KesPlayer& player, int blocks, bool crossfadeEveryBlock, const std::shared_ptr<const KesMix>& a,
                 const std::shared_ptr<const KesMix>& b)
{
    juce::AudioBuffer<float> buffer (2, kBlock);
    const juce::AudioSourceChannelInfo info (&buffer, 0, kBlock);
    const double mixLength = player.lengthSeconds();
    std::vector<double> micros;
    micros.reserve (static_cast<std::size_t> (blocks));
    for (int i = -kWarmUpBlocks; i < blocks; ++i)
    {
        if (player.positionSeconds() > mixLength - 1.0)
            player.seekSeconds (0.0);
        if (crossfadeEveryBlock)
        {
            // A swap per block keeps a crossfade running (20 ms spans about two blocks).
            auto dropped = player.swapMix (i % 2 == 0 ? a : b);
            dropped.reset();
        }
        buffer.setNotClear();
        const auto start = Clock::now();
        player.getNextAudioBlock (info);
        const auto end = Clock::now();
        if (i >= 0)
            micros.push_back (std::chrono::duration<double, std::micro> (end - start).count());
    }
    std::sort (micros.begin(), micros.end());
    Figures f;
    f.median = micros[micros.size() / 2];
    for (const double m : micros)
        f.mean += m / static_cast<double> (micros.size());
    f.p99 = micros[micros.size() * 99 / 100];
    f.worst = micros.back();
    return f;
}
} // namespace

int main (int argc, char** argv)
{
    const int blocks = argc > 1 ? std::max (100, std::atoi (argv[1])) : 20000;
    const auto tracks = benchTracks();
    auto built = buildMix (mixInputForTracks (tracks, {}, {}, {}));
    if (! built || built->mix == nullptr)
    {
        std::fprintf (stderr, "the mix did not build\n");
        return 1;
    }
    float loudest = 0.0f;
    for (const float s : built->mix->samples)
        loudest = std::max (loudest, std::abs (s));
    const std::shared_ptr<const KesMix> mixA = built->mix;
    std::printf ("%d-track mix of %.0f s built in %.1f ms, peak %.2f (limiter at work)\n", kTracks, kMixSeconds, built->buildMilliseconds,
                 static_cast<double> (loudest));

    auto mixB = std::make_shared<KesMix> (*mixA);
    for (auto& s : mixB->samples)
        s = -s;
    const std::shared_ptr<const KesMix> other = mixB;

    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const bool crossfading : { false, true })
        {
            KesPlayer player;
            player.prepareToPlay (kBlock, rate);
            player.setClick (true, 124.0, 0.0);
            player.setGainDecibels (0.0);
            (void) player.swapMix (mixA);
            player.setPlaying (true);
            const auto f = measure (player, blocks, crossfading, mixA, other);
            const double blockMicros = kBlock / rate * 1e6;
            std::printf ("%5.0f Hz, %d-sample block, click and limiter on%s: median %.2f us (%.2f %% of the %.0f us block), "
                         "mean %.2f us, 99th percentile %.2f us, worst %.2f us\n",
                         rate, kBlock, crossfading ? ", crossfade running" : "", f.median, 100.0 * f.median / blockMicros, blockMicros,
                         f.mean, f.p99, f.worst);
        }
    }
    return 0;
}
