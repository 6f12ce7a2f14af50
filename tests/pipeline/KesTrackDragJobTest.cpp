/*
 * Runs track render jobs on their own thread and checks what arrives back on the message thread.
 * The render callback works on the job's thread, while progress and the finished file are posted
 * and reach the test only when it pumps the message loop. Cancelling or destroying a job waits for
 * its thread and suppresses the callbacks, but the log still records how the render ended.
 * Expected log lines are compared in full, so any additional line fails a test.
 */
#include "pipeline/KesTrackDragJob.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
using kestro::test::CapturingLogger;
using kestro::test::TempFolder;

// Makes the test thread the message thread, so the job's posted calls can be pumped here.
class KesTrackDragJobTest : public ::testing::Test
{
protected:
    // The message manager takes the thread that creates it as the message thread, so this has to
    // run on the test's own thread.
    KesTrackDragJobTest() { juce::MessageManager::getInstance(); }
    // Removed after each test so that the next one starts with a new message queue.
    ~KesTrackDragJobTest() override { juce::MessageManager::deleteInstance(); }

    // Runs the message loop until done() holds or a few seconds have passed.
    template <typename Done>
    static bool pumpUntil (Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (! done() && std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Asks once more, so a condition met in the last slice before the deadline still counts.
        return done();
    }

    // For checks that nothing arrives: leaves time for a wrongly posted call to be delivered.
    static void pumpAWhile() { juce::MessageManager::getInstance()->runDispatchLoopUntil (100); }

    // A render that waits (bounded) until the job is cancelled, then returns result.
    static KesTrackDragJob::RenderCallback waitForCancel (juce::File result, std::atomic<bool>& started, bool writeFirst)
    {
        // The started flag is captured by reference and must outlive the job; the tests declare it
        // first.
        return [result, &started, writeFirst] (const KesTrackDragJob::CancelFlag& cancel, const KesTrackDragJob::Progress&)
        {
            if (writeFirst)
                result.replaceWithText ("wav");
            // Set only after the optional write, so a test that sees the flag knows the file is
            // already there.
            started = true;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
            while (! cancel->load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            return result;
        };
    }

    static void waitUntil (const std::atomic<bool>& flag)
    {
        while (! flag.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    TempFolder temp;
    CapturingLogger logger;
};

TEST_F (KesTrackDragJobTest, ReportsProgressAndTheFileOnTheMessageThreadEvenAfterTheJobIsGone)
{
    const auto target = temp.file ("Kick.wav");
    // Atomic because the job's thread writes it. The plain containers below are touched only by
    // callbacks on the message thread, which is the test's thread.
    std::atomic<bool> renderedOffMessageThread { false };
    std::vector<std::pair<int, int>> progress;
    std::vector<juce::File> finished;
    bool callbacksOnMessageThread = true;

    auto job = std::make_unique<KesTrackDragJob> (
        [&] (const KesTrackDragJob::CancelFlag&, const KesTrackDragJob::Progress& report)
        {
            renderedOffMessageThread = ! juce::MessageManager::getInstance()->isThisTheMessageThread();
            report (40, 100, "Kick");
            report (100, 100, "Kick");
            target.replaceWithText ("wav");
            return target;
        },
        [&] (int done, int total)
        {
            callbacksOnMessageThread &= juce::MessageManager::getInstance()->isThisTheMessageThread();
            progress.emplace_back (done, total);
        },
        [&] (juce::File file)
        {
            callbacksOnMessageThread &= juce::MessageManager::getInstance()->isThisTheMessageThread();
            finished.push_back (file);
        });
    job->start();
    // The thread ends while nobody pumps the loop, so its posted calls are still queued when the
    // job is destroyed.
    ASSERT_TRUE (job->waitForThreadToExit (10000));
    job.reset(); // the posted calls carry their own callbacks

    ASSERT_TRUE (pumpUntil ([&] { return ! finished.empty(); }));
    EXPECT_TRUE (renderedOffMessageThread);
    EXPECT_TRUE (callbacksOnMessageThread);
    EXPECT_EQ (progress, (std::vector<std::pair<int, int>> { { 40, 100 }, { 100, 100 } }));
    EXPECT_EQ (finished, std::vector<juce::File> { target });
    EXPECT_EQ (logger.lines(), juce::StringArray ("Export | track render completed | Kick.wav"));
}

TEST_F (KesTrackDragJobTest, AFailedRenderIsLoggedAndStillReportedWithAMissingFile)
{
    const auto missing = temp.file ("never.wav");
    // No render at all, a path where no file exists, and an existing folder: three ways to end
    // without a usable file.
    const KesTrackDragJob::RenderCallback renders[] = {
        nullptr,
        [missing] (const KesTrackDragJob::CancelFlag&, const KesTrackDragJob::Progress&) { return missing; },
        [this] (const KesTrackDragJob::CancelFlag&, const KesTrackDragJob::Progress&) { return temp.folder(); }, // a folder is no file
    };
    for (const auto& render : renders)
    {
        std::vector<juce::File> finished;
        KesTrackDragJob job (render, {}, [&] (juce::File file) { finished.push_back (file); });
        job.start();
        ASSERT_TRUE (pumpUntil ([&] { return ! finished.empty(); }));
        // A failure is still reported exactly once, so whoever waits for the callback is not left
        // hanging.
        EXPECT_EQ (finished.size(), 1u);
        EXPECT_FALSE (finished.front().existsAsFile());
    }
    EXPECT_EQ (logger.lines(), juce::StringArray ({ "Export | track render failed", "Export | track render failed", "Export | track render failed" }));
}

TEST_F (KesTrackDragJobTest, CancelBeforeTheFileExistsLogsCancelledAndCallsNothing)
{
    std::atomic<bool> started { false };
    int calls = 0;
    KesTrackDragJob job (waitForCancel (temp.file ("Bass.wav"), started, false), [&] (int, int) { ++calls; }, [&] (juce::File) { ++calls; });
    job.start();
    // Without this wait, the job could be cancelled before the render had begun, which is a
    // different case.
    waitUntil (started);

    // True means the thread has ended, not that a file was made.
    EXPECT_TRUE (job.cancelAndWait());
    pumpAWhile();
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (logger.lines(), juce::StringArray ("Export | track render cancelled"));
}

TEST_F (KesTrackDragJobTest, DestroyingARunningJobCancelsItAndAWrittenFileIsLoggedButNotReported)
{
    const auto target = temp.file ("Pad.wav");
    std::atomic<bool> started { false };
    int calls = 0;
    {
        // Lives in an inner scope, so its destructor runs before the loop is pumped and the calls
        // are counted.
        KesTrackDragJob job (waitForCancel (target, started, true), [&] (int, int) { ++calls; }, [&] (juce::File) { ++calls; });
        job.start();
        waitUntil (started);
    } // the destructor cancels and waits
    pumpAWhile();
    EXPECT_EQ (calls, 0);
    // The finished file decides the wording: it exists, so the log says completed despite the
    // cancel.
    EXPECT_EQ (logger.lines(), juce::StringArray ("Export | track render completed | Pad.wav"));
}

TEST_F (KesTrackDragJobTest, ACancelledJobThatNeverStartedStopsAtOnce)
{
    KesTrackDragJob job ({}, {}, {});
    EXPECT_TRUE (job.cancelAndWait());
    // No thread ever ran, so there is no outcome to log, not even a cancelled one.
    EXPECT_TRUE (logger.lines().isEmpty());
}
} // namespace
