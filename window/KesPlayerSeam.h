// Where the window's playback meets the player: until the real player joins, a stand-in with the
// player's message-thread interface that keeps the installed mix and its figures but makes no
// sound. Message thread, except getNextAudioBlock (the device thread), which outputs silence.
#pragma once

#include "pipeline/KesMixBuilder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class KesPlayerStandIn : public juce::AudioSource
{
public:
    enum class SwapMode
    {
        restart = 0,
        keepCursor = 1
    };

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override { info.clearActiveBufferRegion(); }

    /** Takes a built mix: logs its lines, keeps its figures and the mix (an empty one clears). */
    void install (BuiltMix mix, SwapMode mode)
    {
        for (const auto& line : mix.logLines)
            juce::Logger::writeToLog (juce::String (line));
        mixTracks = mix.tracks;
        if (mix.empty)
        {
            clear();
            return;
        }
        piecesPlayed = mix.piecesAdded;
        sweepsPlayed = mix.sweepsApplied;
        swellsPlayed = mix.swellsPlaced;
        mixBuildMilliseconds = mix.fromProposal ? mix.buildMilliseconds : 0.0;
        current = mix.mix;
        positionBeforeSwap = position;
        if (mode == SwapMode::restart)
            position = 0.0;
    }

    void clear()
    {
        playing = false;
        piecesPlayed = sweepsPlayed = swellsPlayed = 0;
        mixBuildMilliseconds = 0.0;
        current = nullptr;
        position = 0.0;
    }

    void seekSeconds (double seconds) { position = std::isnan (seconds) ? 0.0 : std::max (seconds, 0.0); }
    void setPlaying (bool on)
    {
        if (on && position >= lengthSeconds())
            position = 0.0;
        playing = on && current != nullptr;
    }
    [[nodiscard]] bool isPlaying() const noexcept { return playing; }
    [[nodiscard]] double positionSeconds() const noexcept { return position; }
    [[nodiscard]] double lengthSeconds() const { return current == nullptr ? 0.0 : (double) current->samples.size() / 22050.0; }
    void releaseRetired() {}
    void setGainDecibels (double) {}
    void setClick (bool, double, double) {}
    [[nodiscard]] std::vector<float> trackPeaksAt (double) const { return {}; }
    [[nodiscard]] bool hasMix() const noexcept { return current != nullptr; }

    std::int32_t mixTracks = 0;
    std::int32_t piecesPlayed = 0, sweepsPlayed = 0, swellsPlayed = 0;
    double mixBuildMilliseconds = 0.0;

private:
    std::shared_ptr<const KesMix> current;
    bool playing = false;
    double position = 0.0;
    double positionBeforeSwap = 0.0;
};

/** The player the window owns. */
using KesWindowPlayer = KesPlayerStandIn;
