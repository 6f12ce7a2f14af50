/*
 * Runs the version check and the installer download on one worker thread each, both fetching
 * through KesWebFetch. The check turns a small JSON document into a status and posts it to the
 * message thread, guarded by a shared flag that cancel() clears. The download writes to a part
 * file and renames it at the end, so the target name appears only for a complete file. Both
 * constructors start their thread at once, and both destructors cancel before they wait.
 */
#include "services/UpdateCheck.h"

#include "services/KesDownloadServer.h"
#include "services/VersionCompare.h"
#include "storage/KesJson.h"

namespace
{
constexpr int kCheckTimeoutMs = 8000;
constexpr int kCheckPiece = 4096;
constexpr int kCheckStopMs = 3000;
constexpr int kDownloadTimeoutMs = 15000;
constexpr int kDownloadPiece = 65536;
constexpr int kDownloadStopMs = 5000;
} // namespace

UpdateCheck::UpdateCheck (juce::String runningVersion, std::function<void (Result)> callback, juce::String serverBase)
    : juce::Thread ("Kestrova-UpdateCheck")
    , running (std::move (runningVersion))
    , base (serverBase.isEmpty() ? KesDownloadServer::base() : std::move (serverBase))
    , onResult (std::move (callback))
{
    startThread();
}

UpdateCheck::~UpdateCheck()
{
    cancel();
    (void) stopThread (kCheckStopMs);
}

void UpdateCheck::cancel()
{
    *alive = false;
    signalThreadShouldExit();
    fetcher.cancel();
}

UpdateCheck::Result UpdateCheck::readAnswer (const juce::String& text, const juce::String& current)
{
    // The answer comes from the network: read with the nesting limit and number checks of every outside JSON.
    constexpr int kMaxAnswerNesting = 8;
    juce::var json;
    // Both values must be JSON strings: as a number, 1.10 would read as 1.1 and lose its meaning
    // as a version.
    if (KesJson::parse (text, kMaxAnswerNesting, json).failed() || ! json.isObject() || ! json["version"].isString() || ! json["download"].isString())
        return {};
    const auto version = json["version"].toString().trim();
    const auto download = json["download"].toString().trim();
    // The texts are already trimmed, so the last test refuses white space inside the address.
    if (! VersionCompare::readable (version) || ! download.startsWithIgnoreCase ("https://") || download.containsAnyOf (" \r\n\t"))
        return {};
    // With current "1.9", an answer of "1.10" gives 2 and "1.9" gives 1. An unreadable current
    // also gives 1, since isNewer is then false.
    return { VersionCompare::isNewer (version, current) ? 2 : 1, version, download };
}

UpdateCheck::Result UpdateCheck::fetch (KesWebFetch& fetcher, const juce::String& serverBase, const juce::String& current)
{
    // The changing time value makes each address differ, so a cache is unlikely to answer with an
    // old document.
    const juce::URL url (KesDownloadServer::folderOf (serverBase) + "version.json?t=" + juce::String (juce::Time::currentTimeMillis()));
    const auto body = fetcher.toMemory (url, { kCheckTimeoutMs, kCheckPiece }, kMaxAnswerBytes);
    auto result = body.ok ? readAnswer (body.data.toString(), current) : Result{};
    if (result.status == 0 && ! fetcher.cancelled())
        juce::Logger::writeToLog ("Start | update check failed");
    return result;
}

void UpdateCheck::run()
{
    auto result = fetch (fetcher, base, running);
    if (threadShouldExit() || fetcher.cancelled())
        return;
    auto flag = alive;
    // Captures copies and the shared flag instead of this, because the object may be gone when the
    // message runs. cancel() belongs on the same thread, so the flag cannot change between the
    // test and the call.
    juce::MessageManager::callAsync ([flag, callback = onResult, result]
                                     {
        if (flag->load() && callback)
            callback (result); });
}

UpdateDownload::UpdateDownload (juce::URL installerUrl, juce::File targetFile)
    : juce::Thread ("Kestrova-UpdateDownload")
    , url (std::move (installerUrl))
    , target (std::move (targetFile))
{
    startThread (juce::Thread::Priority::background);
}

UpdateDownload::~UpdateDownload()
{
    // Without this, a connect blocked for up to 15 seconds could outlast the 5 second wait below.
    cancel();
    (void) stopThread (kDownloadStopMs);
}

void UpdateDownload::cancel()
{
    signalThreadShouldExit();
    fetcher.cancel();
}

juce::String UpdateDownload::fileName (const juce::String& version, bool windows)
{
    // A readable version holds just digits and dots after its "v", so the text cannot bring a path
    // separator into the file name.
    if (! VersionCompare::readable (version))
        return {};
    return "Kestrova_V" + VersionCompare::bare (version) + (windows ? "_Windows.exe" : "_macOS.dmg");
}

juce::File UpdateDownload::freeSibling (const juce::File& file)
{
    auto candidate = file;
    // Each name is built from the original, not the last candidate: if "a.dmg" and "a (2).dmg"
    // exist, the result is "a (3).dmg".
    for (int n = 2; candidate.exists(); ++n)
        candidate = file.getSiblingFile (file.getFileNameWithoutExtension() + " (" + juce::String (n) + ")" + file.getFileExtension());
    return candidate;
}

void UpdateDownload::run()
{
    const auto part = target.getSiblingFile (target.getFileName() + ".part");
    // toFile deletes the part file on every failure, a cancel included.
    if (fetcher.toFile (url, { kDownloadTimeoutMs, kDownloadPiece }, part, nullptr, &fraction) && ! threadShouldExit())
    {
        // Set on this thread and read by finishedFile() only once the thread has ended, so it
        // needs no lock. If the move fails it stays empty and the part file is deleted below.
        if (part.moveFileTo (target))
            finished = target;
    }
    (void) part.deleteFile();
}
