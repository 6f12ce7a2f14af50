// One piece of background work behind a progress window: run on a worker thread, finished on the
// message thread. The window's boxes decide how it is shown (a modal progress window on the
// desktop, a plain worker thread headless and in tests); the task itself never knows.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <mutex>

class KesWindowTask
{
public:
    /** What the task sees of its progress window; every member is safe from any thread. */
    class Progress
    {
    public:
        virtual ~Progress() = default;
        virtual void setProgress (double fraction) = 0;
        virtual void setStatus (const juce::String& text) = 0;
        /** True once the progress window's Cancel asked the thread to stop. */
        [[nodiscard]] virtual bool stopRequested() const = 0;
    };

    virtual ~KesWindowTask() = default;

    /** Message thread, before the worker starts. */
    virtual void started (Progress&) {}
    /** Worker thread. */
    virtual void run (Progress& progress) = 0;
    /** Message thread, once run has returned; cancelPressed tells whether the user pressed Cancel. */
    virtual void finished (bool cancelPressed) = 0;
};

/** The progress of a task run without a window: kept for tests and stoppable by them. */
class KesPlainProgress : public KesWindowTask::Progress
{
public:
    void setProgress (double fraction) override { value.store (fraction); }
    void setStatus (const juce::String& text) override
    {
        const std::scoped_lock hold (lock);
        statuses.add (text);
    }
    [[nodiscard]] bool stopRequested() const override { return stop.load(); }

    void requestStop() { stop.store (true); }
    [[nodiscard]] double fraction() const { return value.load(); }
    [[nodiscard]] juce::StringArray statusTexts() const
    {
        const std::scoped_lock hold (lock);
        return statuses;
    }

private:
    std::atomic<double> value{ 0.0 };
    std::atomic<bool> stop{ false };
    mutable std::mutex lock;
    juce::StringArray statuses;
};

namespace KesWindowTasks
{
/** Runs task on a worker thread and posts its finish to the message thread; nothing is shown. */
void runPlain (std::shared_ptr<KesWindowTask> task, std::shared_ptr<KesPlainProgress> progress);
/** Runs task behind a modal progress window with a Cancel button, centred on centreOn (may be null). */
void runWithWindow (std::shared_ptr<KesWindowTask> task, const juce::String& title, juce::Component* centreOn);
} // namespace KesWindowTasks
