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

    /** The level of Vocal A in the loop's second half against its first; a fixture that needs the vocal to
        change within the loop lowers it. */
    [[nodiscard]] virtual float vocalASecondHalf() const { return 1.0f; }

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
        auto vocalA = tiled (tone (440.0, kBarSeconds, 0.3f), kLoopBars);
        for (auto i = vocalA.size() / 2; i < vocalA.size(); ++i)
            vocalA[i] *= vocalASecondHalf();
        stems.push_back ({ "Vocal A", std::move (vocalA) });
        stems.push_back ({ "Vocal B", tiled (tone (660.0, kBarSeconds, 0.3f), kLoopBars) });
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
