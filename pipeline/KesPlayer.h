// The audio source of the output device: plays the current preview mix (mono, 22050 Hz) on every
// output channel at the device's rate, swaps mixes with a 20 ms crossfade, ramps the preview level,
// adds an optional metronome click and protects the output with a peak limiter.
// The window drives it from the message thread; the device thread calls the AudioSource overrides
// and takes the player's locks only by try-lock. Mixes are released on the message thread only.
#pragma once

#include "pipeline/KesMixBuilder.h"
#include "pipeline/KesSpinLock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KesPlayer : public juce::AudioSource
{
public:
    /** How install treats the play position. */
    enum class SwapMode
    {
        restart = 0, // a seek to 0 is queued
        keepCursor = 1 // playback goes on at the same sample index of the new mix
    };

    /** A metronome click setting; changeCount tells which setClick it came from. */
    struct Click
    {
        bool on = false;
        double bpm = 120.0;
        double offsetSeconds = 0.0;
        unsigned changeCount = 0;
    };

    /** What the last installed mix holds. */
    struct Statistics
    {
        std::int32_t mixTracks = 0;
        std::int32_t piecesPlayed = 0;
        std::int32_t sweepsPlayed = 0;
        std::int32_t swellsPlayed = 0;
        double mixBuildMilliseconds = 0.0; // of a proposal mix, else 0
    };

    KesPlayer() = default;
    ~KesPlayer() override;

    // Audio device thread (prepareToPlay runs before the callbacks start).
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    // Message thread.

    /** Writes the mix's log lines, takes its statistics and swaps it in; an empty mix clears the player. */
    void install (BuiltMix mix, SwapMode mode);

    /** Builds a track-set mix synchronously and installs it. */
    void setTracks (const std::vector<kestro::Track>& tracks, std::vector<bool> muted, std::vector<bool> soloed,
                    std::vector<float> gains, SwapMode mode);

    /** Builds a proposal mix synchronously and installs it; gestures and swell clips may be null. */
    void setProposal (const std::vector<kestro::Track>& tracks, const kestro::proposal::Result& proposal, double secondsPerBar,
                      double offsetSeconds, std::vector<bool> muted, std::vector<bool> soloed, const kestro::gestures::Gestures* gestures,
                      const std::vector<KesSwellRender::FinishedClip>* swellClips, std::vector<float> gains, SwapMode mode);

    /** Stops, zeroes the statistics except mixTracks, removes the mix and queues a seek to 0. */
    void clear();

    /** Makes next current with a crossfade; returns the mix it dropped, for the caller to release after the call. */
    [[nodiscard]] std::shared_ptr<const KesMix> swapMix (std::shared_ptr<const KesMix> next);

    /** Queues a seek; negative seconds become 0, not-a-number becomes 0. */
    void seekSeconds (double seconds);

    /** Starts or stops; starting at or past the end plays from the top. */
    void setPlaying (bool on);

    [[nodiscard]] bool isPlaying() const noexcept;

    /** Releases the retired mix once its crossfade has finished; does nothing while one runs. */
    void releaseRetired();

    /** The queued seek when there is one, else the position published by the last played block, in seconds. */
    [[nodiscard]] double positionSeconds() const noexcept;

    /** Length of the current mix in seconds, 0 without one. */
    [[nodiscard]] double lengthSeconds() const;

    /** Sets the preview level in dB; the audio thread ramps to it over 20 ms. */
    void setGainDecibels (double dB);

    void setClick (bool on, double bpm, double offsetSeconds);

    /** The click settings the audio thread plays with now. */
    [[nodiscard]] Click clickInUse() const;

    /** Length of the crossfade the last swap set up, in milliseconds (0 without one). */
    [[nodiscard]] double crossfadeMilliseconds() const;

    /** One peak per track of the current mix at this time (0 past a track's list); empty without a mix. */
    [[nodiscard]] std::vector<float> trackPeaksAt (double seconds) const;

    /** The current mix's sample at index, or 0. */
    [[nodiscard]] float mixedSampleForCheck (std::size_t index) const;

    /** The position at the moment of the last install, in seconds. */
    [[nodiscard]] double positionBeforeLastSwap() const noexcept;

    [[nodiscard]] Statistics statistics() const noexcept { return stats; }

    /** How the audio thread has used the mix lock, for tests. */
    [[nodiscard]] KesSpinLock::RealtimeCounts mixLockCounts() const noexcept;

    /** How the audio thread has used the click lock, for tests. */
    [[nodiscard]] KesSpinLock::RealtimeCounts clickLockCounts() const noexcept;

private:
    Statistics stats; // message thread

    mutable KesSpinLock mixLock; // guards current, retired and the two crossfade counters
    std::shared_ptr<const KesMix> current;
    std::shared_ptr<const KesMix> retired; // faded out, kept until released on the message thread
    std::size_t crossfadeRemaining = 0; // output samples
    std::size_t crossfadeLength = 0;

    std::atomic<bool> playing{ false };
    std::atomic<float> targetGain{ 1.0f };
    std::atomic<double> pendingSeek{ -1.0 }; // seconds; negative: none
    std::atomic<double> position{ 0.0 }; // seconds
    std::atomic<double> positionBeforeSwap{ 0.0 };
    std::atomic<double> deviceRate{ 44100.0 };

    mutable KesSpinLock clickLock; // guards clickSettings and clickCopy
    Click clickSettings;
    Click clickCopy; // the audio thread's copy

    // Audio thread only.
    float rampGain = 1.0f;
    float rampTarget = 1.0f;
    std::int32_t rampSamplesLeft = 0;
    bool rampReady = false;
    double readPosition = 0.0; // in 22050 Hz samples
    float limiterGain = 1.0f;
    float limiterRelease = 0.0f; // per-sample release coefficient
    bool wasPlaying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesPlayer)
};
