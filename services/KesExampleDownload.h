// Fetches one example song's files into a hidden part folder, resuming by whole files, and swaps the
// complete folder into place. Its own thread; read() and cancel() from any thread; the destructor stops
// the thread and waits for it.
#pragma once

#include "services/KesExamples.h"
#include "services/KesWebFetch.h"

#include <juce_core/juce_core.h>

#include <atomic>

class KesExampleDownload : private juce::Thread
{
public:
    enum State
    {
        running = 0,
        finished = 1,
        failed = 2,
        cancelled = 3
    };

    struct Snapshot
    {
        juce::int64 received = 0;
        juce::int64 total = 0;
        int fileNumber = 0;
        int fileCount = 0;
        int state = running;
        bool noData = false; // a failed download during which no data ever arrived
    };

    /** serverBase empty: the build's download server. */
    KesExampleDownload (juce::File examplesFolder, KesExamples::Example example, juce::String serverBase = {});
    ~KesExampleDownload() override;

    void start();
    void cancel();
    [[nodiscard]] Snapshot read() const;

private:
    void run() override;
    [[nodiscard]] bool fetchFile (const juce::File& partFolder, const juce::String& name);
    [[nodiscard]] bool swapIntoPlace (const juce::File& partFolder);

    juce::File folder;
    KesExamples::Example example;
    juce::String base;
    KesWebFetch fetcher;
    std::atomic<juce::int64> received{ 0 };
    std::atomic<int> fileNumber{ 0 };
    std::atomic<int> state{ running };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesExampleDownload)
};
