// Asks the download server whether a newer program version exists (UpdateCheck) and fetches its installer
// (UpdateDownload), each on a thread of its own. Owners live on the message thread; destroying one stops its
// thread, ending a blocked read. The check's result reaches the message thread by a posted message only.
#pragma once

#include "services/KesWebFetch.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

class UpdateCheck : private juce::Thread
{
public:
    struct Result
    {
        int status = 0; // 0 failed or unusable, 1 not newer, 2 newer
        juce::String version;
        juce::String download;
    };

    /** The largest version document read. */
    static constexpr size_t kMaxAnswerBytes = 65536;

    /** Starts the check at once; the callback later runs once on the message thread unless this is destroyed first. */
    UpdateCheck (juce::String runningVersion, std::function<void (Result)> callback, juce::String serverBase = {});
    ~UpdateCheck() override;

    /** Asks the thread to stop and ends a blocked read without waiting; the callback will not run. Message thread. */
    void cancel();

    /** Reads a version document: status 0 unless it is an object with a readable "version" and an https "download". */
    [[nodiscard]] static Result readAnswer (const juce::String& text, const juce::String& current);

    /** The check itself, on the calling thread: fetches the document of serverBase and reads it. */
    [[nodiscard]] static Result fetch (KesWebFetch& fetcher, const juce::String& serverBase, const juce::String& current);

private:
    void run() override;

    juce::String running;
    juce::String base;
    std::function<void (Result)> onResult;
    KesWebFetch fetcher;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheck)
};

class UpdateDownload : private juce::Thread
{
public:
    /** Starts fetching installerUrl into target (through "<target>.part") at once. */
    UpdateDownload (juce::URL installerUrl, juce::File target);
    ~UpdateDownload() override;

    /** Asks the thread to stop and ends a blocked read without waiting; the download then fails. */
    void cancel();

    /** "" when the version is unreadable, else "Kestrova_V<version>_macOS.dmg" (or "_Windows.exe"). */
    [[nodiscard]] static juce::String fileName (const juce::String& version, bool windows);

    /** The first of file, "name (2).ext", "name (3).ext", ... that does not exist. */
    [[nodiscard]] static juce::File freeSibling (const juce::File& file);

    /** -1 until the length is known, then 0 to 1. Any thread. */
    [[nodiscard]] double progress() const noexcept { return fraction.load(); }

    [[nodiscard]] bool running() const { return isThreadRunning(); }

    /** The installer once the thread has ended with success; empty otherwise. */
    [[nodiscard]] juce::File finishedFile() const { return isThreadRunning() ? juce::File() : finished; }

private:
    void run() override;

    juce::URL url;
    juce::File target;
    juce::File finished;
    std::atomic<double> fraction{ -1.0 };
    KesWebFetch fetcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateDownload)
};
