/*
 * Provides an audio output with no hardware behind it: a thread calls the audio callback with
 * zeroed buffers once per period and throws the result away. addNullDeviceType registers the type
 * with a manager, and openNullDevice selects it and checks what was opened. The device must be
 * opened before it is started. open first stops a running thread and then prepares the rate, block
 * size and buffers, so the thread reads them without a lock.
 */
#include "pipeline/KesNullAudioDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr int kOutputs = 2;
constexpr int kDefaultBufferSize = 512;
constexpr int kSmallestBuffer = 16;
constexpr int kLargestBuffer = 4096;

/** After falling this many periods behind (a stalled machine), the clock restarts instead of bursting. */
constexpr int kMaxPeriodsBehind = 4;

class NullDevice : public juce::AudioIODevice
{
public:
    NullDevice()
        : juce::AudioIODevice (kNullDeviceName, kNullDeviceTypeName)
    {
    }
    ~NullDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Output 1", "Output 2" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }

    juce::Array<int> getAvailableBufferSizes() override
    {
        juce::Array<int> sizes;
        // Doubling from 16 to 4096 lists nine sizes; open also takes sizes in between, such as
        // 480.
        for (int size = kSmallestBuffer; size <= kLargestBuffer; size *= 2)
            sizes.add (size);
        return sizes;
    }

    int getDefaultBufferSize() override { return kDefaultBufferSize; }

    juce::String open (const juce::BigInteger& /*inputChannels*/, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override
    {
        // Stops the device thread before its buffers are replaced; a failed open therefore leaves
        // the device closed.
        close();
        if (! getAvailableSampleRates().contains (sampleRate))
            return lastError = "The null device plays at 44100 or 48000 Hz, not " + juce::String (sampleRate);
        // Zero or a negative size asks for the default of 512.
        const int size = bufferSizeSamples > 0 ? bufferSizeSamples : kDefaultBufferSize;
        if (size < kSmallestBuffer || size > kLargestBuffer)
            return lastError = "The null device takes blocks of " + juce::String (kSmallestBuffer) + " to " + juce::String (kLargestBuffer)
                               + " samples, not " + juce::String (size);

        rate = sampleRate;
        bufferSize = size;
        active.clear();
        // Only bits 0 and 1 count. With bit 1 alone set there is one buffer, and the callback gets
        // it as its channel 0.
        for (int c = 0; c < kOutputs; ++c)
            if (outputChannels[c])
                active.setBit (c);
        // Every buffer is made here, so the device thread never allocates.
        buffers.assign (static_cast<std::size_t> (active.countNumberOfSetBits()), std::vector<float> (static_cast<std::size_t> (size)));
        // The pointers stay valid because the buffers are not resized again until the next open.
        pointers.clear();
        for (auto& b : buffers)
            pointers.push_back (b.data());
        lastError = {};
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // A null callback is ignored and leaves a running one playing.
        if (! opened || newCallback == nullptr)
            return;
        stop();
        // The callback is set before the thread starts and cleared after it ends, so neither side locks.
        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
        running.store (true);
        thread = std::thread ([this]
                              { run(); });
    }

    // Returns once the thread has ended, so it must be called from another thread than the
    // device's own. A second call does nothing, because the thread is no longer joinable.
    void stop() override
    {
        if (! thread.joinable())
            return;
        running.store (false);
        thread.join();
        // The member is cleared before audioDeviceStopped runs, and that runs only after the last
        // audio callback has returned.
        auto* stopped = std::exchange (callback, nullptr);
        if (stopped != nullptr)
            stopped->audioDeviceStopped();
    }

    // The thread is joinable from start until stop has joined it, so no separate playing flag is
    // kept.
    bool isPlaying() override { return thread.joinable(); }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return bufferSize; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        // With 512 samples at 48000 Hz a period is about 10.7 ms.
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (bufferSize / rate));
        const juce::AudioIODeviceCallbackContext context;
        auto next = Clock::now();
        while (running.load())
        {
            // Zeroed before each block, so a callback that writes only some samples leaves silence
            // there and not the previous block.
            for (auto& b : buffers)
                std::fill (b.begin(), b.end(), 0.0f);
            callback->audioDeviceIOCallbackWithContext (nullptr, 0, pointers.data(), static_cast<int> (pointers.size()), bufferSize, context);

            // Due times advance from the previous due time, not from now, so small sleep errors do
            // not add up.
            next += period;
            const auto now = Clock::now();
            // Up to four periods late, sleep_until returns at once and the missed blocks are
            // caught up. At 512 samples and 48000 Hz, being more than about 42.7 ms late drops the
            // backlog.
            if (now - next > kMaxPeriodsBehind * period)
                next = now;
            std::this_thread::sleep_until (next);
        }
    }

    double rate = 44100.0;
    int bufferSize = kDefaultBufferSize;
    juce::BigInteger active;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
    juce::String lastError;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
    // Written by the controlling thread and read by the device thread once per block, so a stop
    // takes effect after the current block and its sleep.
    std::atomic<bool> running{ false };
    std::thread thread;
};

class NullDeviceType : public juce::AudioIODeviceType
{
public:
    NullDeviceType()
        : juce::AudioIODeviceType (kNullDeviceTypeName)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray (kNullDeviceName);
    }
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        // The conditional covers the whole test: 0 for an output query about a NullDevice,
        // otherwise -1, also for a null pointer.
        return ! asInput && dynamic_cast<NullDevice*> (device) != nullptr ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override
    {
        // Two empty names ask for the default device. An input name without an output name gets
        // nothing, as there are no inputs.
        const bool ours = outputDeviceName == kNullDeviceName || (outputDeviceName.isEmpty() && inputDeviceName.isEmpty());
        return ours ? new NullDevice() : nullptr;
    }
};
} // namespace

std::unique_ptr<juce::AudioIODeviceType> makeNullDeviceType()
{
    return std::make_unique<NullDeviceType>();
}

// Calling it again for the same manager adds nothing.
void addNullDeviceType (juce::AudioDeviceManager& manager)
{
    // Asking for the list first makes the manager create its default types; adding to an empty
    // list would leave the null type as the only one.
    for (auto* type : manager.getAvailableDeviceTypes())
        if (type->getTypeName() == kNullDeviceTypeName)
            return;
    manager.addAudioDeviceType (makeNullDeviceType());
}

juce::String openNullDevice (juce::AudioDeviceManager& manager, double sampleRate, int bufferSize)
{
    bool registered = false;
    for (auto* type : manager.getAvailableDeviceTypes())
        registered = registered || type->getTypeName() == kNullDeviceTypeName;
    // setCurrentAudioDeviceType returns no result, so a missing type has to be noticed here.
    if (! registered)
        return "The null device type is not registered";

    manager.setCurrentAudioDeviceType (kNullDeviceTypeName, true);
    // Read after the type switch, so that the fields not set below belong to the new type's setup.
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = kNullDeviceName;
    setup.inputDeviceName = {};
    setup.sampleRate = sampleRate;
    setup.bufferSize = bufferSize;
    setup.useDefaultOutputChannels = true;
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    const auto error = manager.setAudioDeviceSetup (setup, true);
    if (error.isNotEmpty())
        return error;
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr || device->getTypeName() != kNullDeviceTypeName)
        return "The null device did not open";
    // The manager may settle on another rate or block size without an error, so the opened device
    // is compared with the request.
    if (device->getCurrentSampleRate() != sampleRate || device->getCurrentBufferSizeSamples() != bufferSize)
        return "The null device opened at " + juce::String (device->getCurrentSampleRate()) + " Hz with blocks of "
               + juce::String (device->getCurrentBufferSizeSamples()) + " samples";
    return {};
}
