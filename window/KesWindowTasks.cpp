/*
 * Drives a task through its three steps with one of two workers: a plain thread that shows
 * nothing, or a modal progress window. Both prepare the task before their thread begins and finish
 * it on the message thread, and each worker keeps itself alive until that is done.
 */
#include "window/KesWindowTask.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int kStopTimeoutMs = 60000;

class PlainWorker : public juce::Thread
{
public:
    PlainWorker (std::shared_ptr<KesWindowTask> t, std::shared_ptr<KesPlainProgress> p)
        : juce::Thread ("Kestrova export")
        , task (std::move (t))
        , progress (std::move (p))
    {
    }

    void run() override
    {
        task->run (*progress);
        // The worker keeps itself alive until the message thread has taken the finish.
        auto self = std::move (keepAlive);
        juce::MessageManager::callAsync (
            [self]
            {
                // This callback can arrive while run is still returning. Waiting first makes sure
                // the thread has ended before the task is finished and the worker can be
                // destroyed.
                self->waitForThreadToExit (-1);
                self->task->finished (self->progress->stopRequested());
            });
    }

    std::shared_ptr<KesWindowTask> task;
    std::shared_ptr<KesPlainProgress> progress;
    std::shared_ptr<PlainWorker> keepAlive;
};

class WindowWorker : public juce::ThreadWithProgressWindow, private KesWindowTask::Progress
{
public:
    WindowWorker (std::shared_ptr<KesWindowTask> t, const juce::String& title, juce::Component* centreOn)
        : juce::ThreadWithProgressWindow (title, true, true, kStopTimeoutMs, TRANS ("Cancel"), centreOn)
        , task (std::move (t))
    {
    }

    void start()
    {
        task->started (*this);
        launchThread (juce::Thread::Priority::normal);
    }

    void run() override { task->run (*this); }
    void threadComplete (bool userPressedCancel) override
    {
        task->finished (userPressedCancel);
        // The worker owns itself. It goes only after finished, because until then the task may
        // hold a reference to it as its Progress.
        delete this;
    }

private:
    // Qualified, because the bare name would call this override again without end.
    void setProgress (double fraction) override { juce::ThreadWithProgressWindow::setProgress (fraction); }
    void setStatus (const juce::String& text) override { setStatusMessage (text); }
    [[nodiscard]] bool stopRequested() const override { return threadShouldExit(); }

    std::shared_ptr<KesWindowTask> task;
};
} // namespace

void KesWindowTasks::runPlain (std::shared_ptr<KesWindowTask> task, std::shared_ptr<KesPlainProgress> progress)
{
    task->started (*progress);
    auto worker = std::make_shared<PlainWorker> (std::move (task), std::move (progress));
    // Set before the thread starts: the worker holding itself survives the return of this
    // function, and run ends the cycle by moving the pointer out.
    worker->keepAlive = worker;
    worker->startThread();
}

void KesWindowTasks::runWithWindow (std::shared_ptr<KesWindowTask> task, const juce::String& title, juce::Component* centreOn)
{
    (new WindowWorker (std::move (task), title, centreOn))->start();
}
