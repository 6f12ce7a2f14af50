// The Loopcloud import as the window runs it: the folder chooser, the worker behind the import
// assistant's progress, and the roads of a finished import (boxes, another folder, the ordinary load).
#include "window/KestrovaWindow.h"

#include "services/KesLcImport.h"
#include "storage/KesJson.h"
#include "ui/foundation/KesAppPresentation.h"

#include <chrono>

// What the import's roads do to the window. Box answers arrive later and hold only a weak
// reference: a window that is gone hears nothing.
class KestrovaWindow::LoopcloudHost : public KesLcImport::Host
{
public:
    explicit LoopcloudHost (KestrovaWindow& owner)
        : window (&owner)
    {
    }

    // The answer callback captures its own copy of the weak reference and not the host, so it
    // stays usable however long the box is open.
    void ask (const KesLcImport::Box& box, std::function<void (int)> answer) override
    {
        if (window == nullptr)
            return;
        window->boxes->choose (box.title, box.message, box.buttons,
                               [self = window, answer = std::move (answer)] (int value)
                               {
                                   if (self != nullptr)
                                       answer (value);
                               });
    }
    // Takes the same way into the ordinary load as report mode, which calls loadLoopcloudRender
    // directly.
    void loadRendered (const juce::File& folder) override
    {
        if (window != nullptr)
            window->loadLoopcloudRender (folder);
    }
    // Reuses the stored session file, so the next attempt imports the same session with the newly
    // chosen folder.
    void chooseLoopFolder() override
    {
        if (window != nullptr)
            window->chooseLoopcloudFolder (window->services.lcSessionFile);
    }
    void showAssistant() override
    {
        if (window != nullptr)
            window->setScreen (1);
    }

private:
    // Becomes null when the window is destroyed, so every method tests it before use.
    juce::WeakReference<KestrovaWindow> window;
};

// The zero-second wait only asks for the state and never blocks. A finished import whose result
// has not been collected counts as not running, which is how pollLoopcloudImport knows it is time
// to finish.
bool KestrovaWindow::loopcloudImportRunning() const
{
    return lcFuture.valid() && lcFuture.wait_for (std::chrono::seconds (0)) != std::future_status::ready;
}

// Tries the remembered loop folder first, then the session's own folder in report mode, and opens
// the chooser only when neither applies.
void KestrovaWindow::openLoopcloudSession (const juce::File& sessionFile)
{
    juce::Logger::writeToLog ("Load | Loopcloud session | " + sessionFile.getFullPathName());
    if (isReportMode())
        reportRun.readPaths.add (sessionFile.getFullPathName());
    // Without settings this is an empty file. A remembered folder that no longer exists fails the
    // directory test below, so the choice is made afresh.
    const juce::File remembered (settings != nullptr ? settings->getLoopcloudFolder() : juce::String());
    if (settings != nullptr && settings->getLoopcloudFolder().isNotEmpty() && remembered.isDirectory())
    {
        startLoopcloudImport (sessionFile, remembered);
        return;
    }
    // Report mode has nobody to ask: the loops are looked for beside the session.
    if (isReportMode())
    {
        startLoopcloudImport (sessionFile, sessionFile.getParentDirectory());
        return;
    }
    chooseLoopcloudFolder (sessionFile);
}

// Only one chooser is open at a time. If session B is passed in while the chooser for A is open,
// the call is dropped and the answer still imports A.
void KestrovaWindow::chooseLoopcloudFolder (const juce::File& sessionFile)
{
    if (services.lcChooserOpen)
        return;
    // The callback reads the session from here and does not capture it, so it has to be stored
    // before the chooser opens.
    services.lcSessionFile = sessionFile;
    services.lcChooserOpen = true;
    boxes->chooseOpen (TRANS ("Choose loop folder"), "*",
                       [self = juce::WeakReference<KestrovaWindow> (this)] (const juce::File& chosen)
                       {
                           if (self == nullptr)
                               return;
                           // Has to be cleared before the import starts, because
                           // startLoopcloudImport returns at once while a chooser counts as open.
                           self->services.lcChooserOpen = false;
                           if (chosen.isDirectory())
                           {
                               // Written before the import starts, so the choice is kept whatever
                               // the import's result is.
                               if (self->settings != nullptr)
                                   self->settings->write ("loopcloudFolder", chosen.getFullPathName());
                               // An empty session file means the folder was chosen with no import
                               // waiting, so only the settings are built again.
                               if (self->services.lcSessionFile != juce::File())
                                   self->startLoopcloudImport (self->services.lcSessionFile, chosen);
                               else
                                   self->buildSettings();
                               return;
                           }
                           // Anything but an existing directory ends here, and report mode then
                           // writes its report and quits, as no import will follow.
                           self->endLoadBusy();
                           if (self->isReportMode())
                               self->writeReportAndQuit ({}, {}, self->services.lcSessionFile.getFileNameWithoutExtension(),
                                                         "No loop folder was chosen.", false, KesAudioLoader::Mode::stems);
                       });
}

// Does nothing while a chooser is open, a load is under way or an import is still running. The
// last matters for lcFuture too: replacing a future from std::async waits for its task and would
// block the caller.
void KestrovaWindow::startLoopcloudImport (const juce::File& sessionFile, const juce::File& loopFolder)
{
    if (services.lcChooserOpen || isLoading() || loopcloudImportRunning())
        return;
    services.lcSessionFile = sessionFile;
    services.lcRememberedSession = sessionFile.getFullPathName();
    services.lcRememberedFolder = loopFolder.getFullPathName();

    // Each import gets a new cancel flag and new counters. The worker shares ownership of its own
    // pair, so replacing them here cannot reset or free what an earlier worker still holds.
    loadCancel = std::make_shared<std::atomic<bool>> (false);
    services.lcCounters = std::make_shared<LoopcloudCounters>();
    if (mainView != nullptr)
    {
        auto& assistant = mainView->assistantView();
        assistant.setLoadCancellable (true);
        assistant.setLoadProgress (TRANS ("Reading Loopcloud session"), sessionFile.getFileName(), -1.0);
        mainView->showBusy (TRANS ("Preparing Loopcloud session"));
    }

    const auto dataFolder = dataPaths.root;
    // The worker captures copies and shared pointers, never the window itself, so it reads no
    // window member while running. The async policy gives it its own thread instead of deferring
    // the work until get().
    lcFuture = std::async (std::launch::async, [sessionFile, loopFolder, dataFolder, cancel = loadCancel, counters = services.lcCounters]
                           { return KesLcImport::run (sessionFile, loopFolder, dataFolder, *cancel, counters->done, counters->total); });
}

// One poll step: nothing without an import, a progress update while the worker runs, and the
// finish once its result is ready.
void KestrovaWindow::pollLoopcloudImport()
{
    if (! lcFuture.valid())
        return;
    if (loopcloudImportRunning())
    {
        // The two counters are read one after the other while the worker may still be counting, so
        // they can be a moment apart.
        const auto shown = KesLcImport::progressFor (services.lcSessionFile, loadState.reopening, services.lcCounters->done.load(), services.lcCounters->total.load());
        if (mainView != nullptr)
            mainView->assistantView().setLoadProgress (shown.title, shown.detail, shown.progress);
        return;
    }
    finishLoopcloudImport();
}

// Checks the state again because get() would block on an import that is still running.
void KestrovaWindow::finishLoopcloudImport()
{
    if (! lcFuture.valid() || loopcloudImportRunning())
        return;
    // get() leaves the future invalid, so the next poll returns early and a result is handled only
    // once.
    const auto result = lcFuture.get();
    juce::Logger::writeToLog ("Load | Loopcloud import finished | " + (result.error.isNotEmpty() ? result.error : result.folder.getFullPathName()));
    services.lcMissing = result.missing;
    services.lcNotes = result.notes;
    endLoadBusy();

    if (isReportMode())
    {
        // Missing loops are logged and the import goes on; nothing rendered fails the report.
        const auto error = KesLcImport::finishWithoutAsking (result, [this] (const juce::File& folder)
                                                             { loadLoopcloudRender (folder); });
        if (error.isNotEmpty())
            writeReportAndQuit ({}, {}, services.lcSessionFile.getFileNameWithoutExtension(), error, false, KesAudioLoader::Mode::stems);
        return;
    }

    // Created at the first finished import outside report mode and reused by later ones.
    if (services.lcHost == nullptr)
        services.lcHost = std::make_shared<LoopcloudHost> (*this);
    // Read before the flag may be cleared, so finish still learns that this was a reopening. An
    // error with no folder to choose again ends the reopening; with chooseAgain set, the flag
    // stays up for the next attempt.
    const bool wasReopening = loadState.reopening;
    if (result.error.isNotEmpty() && result.chooseAgain == juce::File())
        loadState.reopening = false;
    KesLcImport::finish (result, wasReopening, *services.lcHost);
}

void KestrovaWindow::loadLoopcloudRender (const juce::File& folder)
{
    // Set before beginLoad, so the flag is already up when the load starts.
    services.loadFromLoopcloud = true;
    beginLoad (KesAppPresentation::normaliseStemInput ({ folder.getFullPathName() }), KesAudioLoader::Mode::stems);
}

// Returns false before changing anything in the window if the stored state cannot be used, leaving
// the caller free to take another road.
bool KestrovaWindow::reopenLoopcloudSession (const juce::String& storedState)
{
    KesSessionState state;
    juce::var parsed;
    // The order matters: the JSON is read into state only after parsing succeeded, and sourceKind
    // is looked at only once state is filled. The nesting limit bounds how deep the stored text
    // may go.
    if (storedState.isEmpty() || KesJson::parse (storedState, kMaxOutsideJsonNesting, parsed).failed() || ! KesSessionState::fromJson (parsed, state)
        || state.sourceKind != "loopcloud")
        return false;
    const juce::File session (state.loopcloudSession), folder (state.soundFolder);
    // Both paths must be present and still exist, the session as a file and the sounds as a
    // directory. A session that has been moved or deleted is refused here.
    if (state.loopcloudSession.isEmpty() || state.soundFolder.isEmpty() || ! session.existsAsFile() || ! folder.isDirectory())
        return false;
    // Set before the import starts, since both the progress text and the finish read it.
    loadState.reopening = true;
    startLoopcloudImport (session, folder);
    return true;
}
