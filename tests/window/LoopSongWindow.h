// A real window with an eight-bar loop loaded: kick, hats and bass repeating one bar, two vocal tones
// throughout and a shaker in every other bar. The shelf adds its loop-development card, and its
// versions run far longer than the song. Message (test) thread.
#pragma once

#include "tests/window/LoadedWindow.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/SongFixtures.h"

namespace kestro::test
{
class LoopWindow : public LoadedWindow
{
protected:
    static constexpr int kLoopBars = 8;

    /** The level of both vocals in the loop's second half against its first; a fixture that needs the vocals
        to change within the loop lowers it. */
    [[nodiscard]] virtual float vocalsSecondHalf() const { return 1.0f; }

    [[nodiscard]] bool writeSong (const juce::File& songFolder) const override
    {
        constexpr double kBarSeconds = 240.0 / 126.0;
        const auto tiled = [] (Signal bar, int times)
        {
            Signal out;
            for (int i = 0; i < times; ++i)
                out.insert (out.end(), bar.begin(), bar.end());
            return out;
        };
        auto stems = steadyLoop (kLoopBars).stems;
        auto shaker = hatNoise (126.0, 0.0, kBarSeconds, 4, true, 0.4f, 3);
        shaker.resize (shaker.size() * 2, 0.0f);
        const auto vocal = [&] (double hz)
        {
            auto out = tiled (tone (hz, kBarSeconds, 0.3f), kLoopBars);
            for (auto i = out.size() / 2; i < out.size(); ++i)
                out[i] *= vocalsSecondHalf();
            return out;
        };
        stems.push_back ({ "Vocal A", vocal (440.0) });
        stems.push_back ({ "Vocal B", vocal (660.0) });
        stems.push_back ({ "Shaker", tiled (shaker, kLoopBars / 2) });
        if (! songFolder.createDirectory())
            return false;
        for (const auto& stem : stems)
            if (! writeMonoFile (songFolder.getChildFile (juce::String (stem.name) + ".wav"), stem.samples))
                return false;
        return true;
    }
};
} // namespace kestro::test
