// Notices when the open audio device stops calling back and when callbacks flow again. A sound
// server that goes away ends the device's thread without an error the device manager would report,
// so the window counts the callbacks (audio thread) and its timer reads the count (message thread).
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdint>

/** The environment variable that, set to "null", makes the program play through its own silent device at real pace and leave the system's sound devices alone (headless machines, tests). */
inline constexpr const char* kAudioDeviceVariable = "KESTRO_AUDIO_DEVICE";

/** The window's audio source player with a count of the device callbacks it received. */
class KesCountingSourcePlayer : public juce::AudioSourcePlayer
{
public:
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData,
                                           int numOutputChannels, int numSamples, const juce::AudioIODeviceCallbackContext& context) override
    {
        callbacks.fetch_add (1, std::memory_order_relaxed);
        juce::AudioSourcePlayer::audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels,
                                                                   numSamples, context);
    }

    /** The callbacks so far; any thread. */
    [[nodiscard]] std::uint64_t callbackCount() const noexcept { return callbacks.load (std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> callbacks{ 0 };
};

/** What the watch saw change. */
enum class KesAudioChange
{
    none,
    lost, // a working device stopped calling back
    back // callbacks flow again after a loss
};

/** The watch's state between two looks; the window's timer calls update on the message thread. */
struct KesAudioWatch
{
    /** A device whose callbacks have stood still this long (ms) is taken as gone: many buffer periods, and longer than a busy machine stalls. */
    static constexpr double kSilentMs = 2000.0;

    /** Reads the callback count at time nowMs (ms, any steady clock); deviceOpen tells whether a device is open to call back at all. */
    [[nodiscard]] KesAudioChange update (std::uint64_t callbacks, double nowMs, bool deviceOpen);

    bool lost = false; // a loss was seen and no callback has come since
    bool wasOpen = false; // a device was open at the last look
    std::uint64_t lastCount = 0;
    double lastProgressMs = -1.0; // negative: not yet looked
};
