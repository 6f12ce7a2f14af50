// Renders one dragged track into a file on a thread of its own, so the window stays responsive.
// Created, started, cancelled and destroyed on the message thread; the render callback runs on the
// job's thread, the progress and finished callbacks are posted to the message thread with their own
// copies, so they stay valid after the job is gone. The job knows nothing of audio.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class KesTrackDragJob : public juce::Thread
{
public:
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    using Progress = std::function<void (int done, int total, juce::String name)>;
    /** Renders the track and returns its file; a file that does not exist means failure. */
    using RenderCallback = std::function<juce::File (const CancelFlag& cancel, const Progress& progress)>;
    using ProgressCallback = std::function<void (int done, int total)>;
    using FinishedCallback = std::function<void (juce::File)>;

    /** Takes the callbacks (any may be empty); the thread is not started. */
    KesTrackDragJob (RenderCallback render, ProgressCallback progress, FinishedCallback finished);

    /** Cancels and waits for the render, then releases the callbacks. */
    ~KesTrackDragJob() override;

    /** Starts the render thread with default priority. */
    void start();

    /** Sets the cancel flag and waits without time limit for the thread; returns whether it stopped. */
    bool cancelAndWait();

    void run() override;

private:
    RenderCallback renderCallback;
    ProgressCallback progressCallback;
    FinishedCallback finishedCallback;
    CancelFlag cancelFlag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTrackDragJob)
};
