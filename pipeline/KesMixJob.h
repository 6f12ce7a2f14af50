// Builds the newest preview mix on a worker thread of its own, one build at a time. Driven from
// the message thread; a new start cancels and joins the running build first. Each build has a
// generation number and delivers (on the worker thread) only while that number is still the
// newest; the receiver checks isCurrent again on the message thread before installing.
#pragma once

#include "pipeline/KesMixBuilder.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class KesMixJob
{
public:
    // Shared by the job and its worker, so that it outlives whichever goes first.
    struct Control
    {
        std::atomic<bool> cancelled{ false };
        std::atomic<std::uint64_t> generation{ 0 }; // advanced by every cancel and every start
        std::atomic<bool> building{ false }; // from start until the worker's build returns
    };

    /** Called on the worker thread; must never wait for the message thread. */
    using Callback = std::function<void (std::uint64_t, BuiltMix)>;

    KesMixJob();
    ~KesMixJob();

    /** Cancels and joins the running build, then builds input on a new thread; returns its generation (throws std::system_error when no thread can be made). */
    std::uint64_t start (MixInput input, Callback callback);

    [[nodiscard]] bool isCurrent (std::uint64_t generation) const;
    [[nodiscard]] bool isBuilding() const;

    /** Stops the running build from delivering and takes a new generation for a mix that needs no build (one built ahead). */
    std::uint64_t claim();

    /** Stops the running build from delivering; does not wait. */
    void cancel();

    /** Cancels and joins the worker. */
    void cancelAndWait();

    /** One build as the worker runs it: builds, clears building, and calls back only while generation is current. */
    static void run (Control& control, std::uint64_t generation, const MixInput& input, const Callback& callback);

private:
    std::shared_ptr<Control> control;
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesMixJob)
};
