// Plays a KesPlayer the way the window does: through the framework's device manager and an
// AudioSourcePlayer, on the null device. It sits between the manager and the source player and
// records, on the audio thread, what reaches the device (channel 0), the position the player
// published after each block and when each block was called, into buffers made beforehand.
// Construct, open and read it from the test (message) thread.
#pragma once

#include "pipeline/KesNullAudioDevice.h"
#include "pipeline/KesPlayer.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace kestro::test
{
class PlayerRig : public juce::AudioIODeviceCallback
{
public:
    /** Called with true as each device callback starts and false as it ends, on the audio thread. */
    using AudioThreadMark = void (*) (bool);

    PlayerRig (KesPlayer& playerToPlay, double maxSeconds, AudioThreadMark markToUse = nullptr)
        : player (playerToPlay)
        , mark (markToUse)
    {
        constexpr double kHighestRate = 48000.0;
        constexpr int kSmallestBlock = 16;
        captured.assign (static_cast<std::size_t> (maxSeconds * kHighestRate) + 1, 0.0f);
        const std::size_t blocks = captured.size() / kSmallestBlock + 1;
        positions.assign (blocks, 0.0);
        callNanoseconds.assign (blocks, 0);
        // The null type alone: the manager never makes the framework's types, so the host's sound
        // devices are never scanned.
        manager.addAudioDeviceType (makeNullDeviceType());
    }

    ~PlayerRig() override
    {
        manager.removeAudioCallback (this);
        manager.closeAudioDevice();
        source.setSource (nullptr);
    }

    /** Opens the null device and starts playing the player through it; returns the error text. */
    juce::String open (double sampleRate, int bufferSize)
    {
        const auto error = openNullDevice (manager, sampleRate, bufferSize);
        if (error.isNotEmpty())
            return error;
        rate = sampleRate;
        source.setSource (&player);
        manager.addAudioCallback (this);
        return {};
    }

    /** Stops the callbacks; what was recorded stays. */
    void close()
    {
        manager.removeAudioCallback (this);
        manager.closeAudioDevice();
    }

    /** Waits until at least n samples are recorded (false after the time-out). */
    bool waitForSamples (std::size_t n, double timeoutSeconds = 10.0) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (timeoutSeconds);
        while (recorded() < n)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        return true;
    }

    bool waitForSeconds (double seconds) const { return waitForSamples (static_cast<std::size_t> (seconds * rate)); }

    /** Waits until the condition holds (false after the time-out). */
    template <typename Condition>
    static bool waitUntil (Condition condition, double timeoutSeconds = 10.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (timeoutSeconds);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        return true;
    }

    [[nodiscard]] std::size_t recorded() const { return recordedSamples.load (std::memory_order_acquire); }
    [[nodiscard]] std::size_t blocks() const { return recordedBlocks.load (std::memory_order_acquire); }

    /** Channel 0 as recorded so far. */
    [[nodiscard]] std::vector<float> samples() const
    {
        const auto n = recorded();
        return { captured.begin(), captured.begin() + static_cast<std::ptrdiff_t> (n) };
    }

    /** The player's position after each recorded block. */
    [[nodiscard]] std::vector<double> blockPositions() const
    {
        const auto n = blocks();
        return { positions.begin(), positions.begin() + static_cast<std::ptrdiff_t> (n) };
    }

    /** When each recorded block was called, in steady-clock nanoseconds. */
    [[nodiscard]] std::vector<std::int64_t> blockTimes() const
    {
        const auto n = blocks();
        return { callNanoseconds.begin(), callNanoseconds.begin() + static_cast<std::ptrdiff_t> (n) };
    }

    /** The largest difference seen between channel 1 and channel 0. */
    [[nodiscard]] float channelMismatch() const { return mismatch.load(); }

    /** Device callbacks made so far, recorded or not. */
    [[nodiscard]] std::uint64_t callbacks() const { return callbackCount.load(); }

    [[nodiscard]] double sampleRate() const { return rate; }
    [[nodiscard]] juce::AudioDeviceManager& deviceManager() { return manager; }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override
    {
        if (mark != nullptr)
            mark (true);
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        source.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
        record (outputs, numOutputs, numSamples, std::chrono::duration_cast<std::chrono::nanoseconds> (now).count());
        callbackCount.fetch_add (1);
        if (mark != nullptr)
            mark (false);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { source.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { source.audioDeviceStopped(); }

private:
    void record (float* const* outputs, int numOutputs, int numSamples, std::int64_t nanoseconds)
    {
        const auto n = static_cast<std::size_t> (numSamples);
        const auto at = recordedSamples.load (std::memory_order_relaxed);
        const auto block = recordedBlocks.load (std::memory_order_relaxed);
        if (numOutputs < 1 || at + n > captured.size() || block >= positions.size())
            return;
        std::copy (outputs[0], outputs[0] + n, captured.begin() + static_cast<std::ptrdiff_t> (at));
        float worst = mismatch.load (std::memory_order_relaxed);
        for (int c = 1; c < numOutputs; ++c)
            for (std::size_t i = 0; i < n; ++i)
                worst = std::max (worst, std::abs (outputs[c][i] - outputs[0][i]));
        mismatch.store (worst, std::memory_order_relaxed);
        positions[block] = player.positionSeconds();
        callNanoseconds[block] = nanoseconds;
        recordedBlocks.store (block + 1, std::memory_order_release);
        recordedSamples.store (at + n, std::memory_order_release);
    }

    KesPlayer& player;
    AudioThreadMark mark;
    juce::AudioDeviceManager manager;
    juce::AudioSourcePlayer source;
    double rate = 44100.0;

    std::vector<float> captured;
    std::vector<double> positions;
    std::vector<std::int64_t> callNanoseconds;
    std::atomic<std::size_t> recordedSamples{ 0 };
    std::atomic<std::size_t> recordedBlocks{ 0 };
    std::atomic<float> mismatch{ 0.0f };
    std::atomic<std::uint64_t> callbackCount{ 0 };
};
} // namespace kestro::test
