// Renders every reverse swell of one version on a background thread, so that the preview mix can
// lay them in. Owned and driven from one thread (the message thread); the callback runs on the
// worker thread and gets the finished clips by value; a cancelled or replaced run never calls back.
#pragma once

#include "pipeline/KesSwellRender.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class KesSwellJob
{
public:
    struct Request
    {
        double fallbackSampleRate = 22050.0; // for an in-memory source without a valid rate of its own
        double secondsPerBar = 0.0;
        double offsetSeconds = 0.0;
        std::vector<kestro::gestures::Swell> swells;
        std::vector<std::shared_ptr<const juce::AudioBuffer<float>>> buffers; // by source index; entries may be null
        std::vector<juce::String> paths; // by source index; entries may be empty
        std::vector<int> sourceOfSwell; // source index of each swell; -1 for none
        std::vector<double> bufferSampleRates; // by source index
        std::weak_ptr<void> owner;
        bool checkOwner = false; // deliver only while owner is alive
    };

    // Shared by the job and its worker, so that it outlives whichever goes first.
    struct Control
    {
        std::atomic<bool> cancelled{ false };
        std::atomic<std::uint64_t> generation{ 0 };
        KesSwellRender::CancelFlag cancelFlag = std::make_shared<std::atomic<bool>> (false);
    };

    using Callback = std::function<void (std::uint64_t, std::vector<KesSwellRender::FinishedClip>)>;

    KesSwellJob();
    ~KesSwellJob();

    /** Cancels and joins any running render, then renders the request's swells on a new thread; returns the run's generation (throws std::system_error when no thread can be made). */
    std::uint64_t start (Request request, Callback onFinished);

    /** Cancels and joins any running render; a cancelled run never calls back. */
    void cancel();

    /** Renders the request's swells on the calling thread; nothing once cancel (may be null) is set. Owner fields are not read. */
    [[nodiscard]] static std::optional<std::vector<KesSwellRender::FinishedClip>> renderAll (const Request& request,
                                                                                             const KesSwellRender::CancelFlag& cancel);

private:
    static void run (const std::shared_ptr<Control>& control, const Request& request, const Callback& onFinished, std::uint64_t generation);

    std::shared_ptr<Control> control;
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSwellJob)
};
