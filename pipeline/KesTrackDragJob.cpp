/*
 * Runs a render callback on a separate thread and posts its progress and the resulting file to the
 * message thread. Success is judged by whether the returned file exists. The cancel flag is never
 * reset, so a job once cancelled stays cancelled.
 */
#include "pipeline/KesTrackDragJob.h"

#include <juce_events/juce_events.h>

KesTrackDragJob::KesTrackDragJob (RenderCallback render, ProgressCallback progress, FinishedCallback finished)
    : juce::Thread ("Arrangement track drag render"),
      renderCallback (std::move (render)),
      progressCallback (std::move (progress)),
      finishedCallback (std::move (finished)),
      cancelFlag (std::make_shared<std::atomic<bool>> (false))
{
}

KesTrackDragJob::~KesTrackDragJob()
{
    // The thread must end before the members go, because run reads the callbacks and the flag.
    cancelAndWait();
    renderCallback = nullptr;
    progressCallback = nullptr;
    finishedCallback = nullptr;
}

void KesTrackDragJob::start()
{
    startThread();
}

bool KesTrackDragJob::cancelAndWait()
{
    // The render callback is handed this flag, so it has to poll it for the unlimited wait below
    // to end early.
    cancelFlag->store (true);
    signalThreadShouldExit();
    return stopThread (-1);
}

void KesTrackDragJob::run()
{
    // The name is dropped: the window shows only how far the render is.
    const Progress progress = [callback = progressCallback] (int done, int total, juce::String)
    {
        juce::MessageManager::callAsync ([callback, done, total]
                                         {
                                             if (callback)
                                                 callback (done, total);
                                         });
    };

    const auto file = renderCallback ? renderCallback (cancelFlag, progress) : juce::File();
    const auto rendered = file.existsAsFile();

    // A cancel arriving after the file is complete is logged as completed, yet the finished
    // callback is still withheld below.
    if (cancelFlag->load() && ! rendered)
    {
        juce::Logger::writeToLog ("Export | track render cancelled");
        return;
    }

    juce::Logger::writeToLog (rendered ? "Export | track render completed | " + file.getFileName() : juce::String ("Export | track render failed"));

    // A failed render is posted too, with a file that does not exist.
    if (! cancelFlag->load())
        juce::MessageManager::callAsync ([callback = finishedCallback, file]
                                         {
                                             if (callback)
                                                 callback (file);
                                         });
}
