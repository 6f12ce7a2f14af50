/*
 * Fetches an example song's files one after another on a background thread and moves their folder
 * into place once all are there. run passes each name to fetchFile and then hands the part folder
 * to swapIntoPlace. The worker publishes received, fileNumber and state as atomics, which read
 * combines into a snapshot for other threads. After a failure or a cancel the part folder stays,
 * so a later attempt resumes from its whole files.
 */
#include "services/KesExampleDownload.h"

#include "services/KesDownloadServer.h"

namespace
{
constexpr int kTimeoutMs = 20000;
constexpr int kPiece = 65536;

void logDownload (const juce::String& text)
{
    juce::Logger::writeToLog ("Download | " + text);
}
} // namespace

KesExampleDownload::KesExampleDownload (juce::File examplesFolder, KesExamples::Example exampleToFetch, juce::String serverBase)
    : juce::Thread ("Kestrova example download")
    , folder (std::move (examplesFolder))
    , example (std::move (exampleToFetch))
    , base (KesDownloadServer::folderOf (serverBase.isEmpty() ? KesDownloadServer::base() : serverBase))
{
}

KesExampleDownload::~KesExampleDownload()
{
    // The wait below has no time limit, so the exit signal and the fetcher's cancel must come
    // first.
    cancel();
    (void) stopThread (-1);
}

void KesExampleDownload::start()
{
    startThread (juce::Thread::Priority::background);
}

void KesExampleDownload::cancel()
{
    signalThreadShouldExit();
    fetcher.cancel();
}

KesExampleDownload::Snapshot KesExampleDownload::read() const
{
    // state is loaded once and before the counters, so state and noData agree and a finished state
    // comes with final counts.
    const int s = state.load();
    return { received.load(), example.totalBytes, fileNumber.load(), example.files.size(), s, s == failed && ! fetcher.gotData() };
}

bool KesExampleDownload::fetchFile (const juce::File& partFolder, const juce::String& name)
{
    const auto file = partFolder.getChildFile (name);
    // A name without .tmp appears here only through the move below, so a non-empty file is
    // complete and is not fetched again.
    if (file.getSize() > 0)
    {
        received += file.getSize(); // whole files of an earlier attempt are kept
        return true;
    }
    const auto tmp = partFolder.getChildFile (name + ".tmp");
    (void) tmp.deleteFile();
    // toFile checks the announced length and leaves no .tmp file behind on any failure.
    if (! fetcher.toFile (juce::URL (KesExamples::urlFor (base, example, name)), { kTimeoutMs, kPiece }, tmp, &received, nullptr))
        return false;
    return tmp.moveFileTo (file);
}

bool KesExampleDownload::swapIntoPlace (const juce::File& partFolder)
{
    const auto target = KesExamples::folderFor (folder, example);
    // The old folder is moved aside rather than deleted, so it can return if the second move
    // fails.
    const auto aside = folder.getChildFile ("." + example.id + ".alt");
    if (target.exists())
    {
        (void) aside.deleteRecursively();
        if (! target.moveFileTo (aside))
            return false;
    }
    if (partFolder.moveFileTo (target))
    {
        (void) aside.deleteRecursively();
        return true;
    }
    // This also restores a folder left aside by an earlier swap that broke off between its two
    // moves.
    if (aside.exists())
        (void) aside.moveFileTo (target); // the old folder comes back
    return false;
}

void KesExampleDownload::run()
{
    const int count = example.files.size();
    logDownload ("started | " + example.id + " | " + juce::String (count) + " file(s)");
    const auto part = KesExamples::partFolderFor (folder, example);
    if (! part.createDirectory().wasOk() || ! part.isDirectory())
    {
        logDownload ("failed | cannot create " + part.getFullPathName());
        state = failed;
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        fileNumber = i + 1;
        if (threadShouldExit())
        {
            logDownload ("cancelled | after " + juce::String (i) + " file(s)");
            state = cancelled;
            return;
        }
        if (! fetchFile (part, example.files[i]))
        {
            // A cancel can end a fetch as well, so both flags are asked before the result counts
            // as a failure.
            const bool stopped = threadShouldExit() || fetcher.cancelled();
            logDownload ((stopped ? "cancelled | " : "failed | ") + example.files[i] + " | file " + juce::String (i + 1) + " of " + juce::String (count));
            state = stopped ? cancelled : failed;
            return;
        }
    }
    if (! swapIntoPlace (part))
    {
        state = failed;
        return;
    }
    logDownload ("finished | " + example.id + " | " + juce::String (received.load()) + " byte(s) | " + KesExamples::folderFor (folder, example).getFullPathName());
    // Set last, so whoever reads finished finds the folder already in place.
    state = finished;
}
