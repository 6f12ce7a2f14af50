// The update check at start and the installer box it may lead to. The check runs once, on the first
// timer tick, outside report mode; its answer holds a weak reference to the window. Message thread.
#include "window/KestrovaWindow.h"

#include "services/KesDownloadServer.h"
#include "services/VersionCompare.h"
#include "storage/KesAppVersion.h"
#include "ui/overlays/KesTourOverlay.h"
#include "window/KesUserLog.h"

void KestrovaWindow::useDownloadServer (const juce::String& serverBase, const juce::File& downloadsFolder)
{
    services.serverBaseForTests = serverBase;
    services.downloadsFolderForTests = downloadsFolder;
}

juce::String KestrovaWindow::downloadServer() const
{
    return services.serverBaseForTests.isNotEmpty() ? services.serverBaseForTests : KesDownloadServer::base();
}

void KestrovaWindow::startUpdateCheckOnce()
{
    // A box offering an update must not cover the tour: the check waits until the tour is over.
    if (services.updateCheckStarted || isReportMode() || (mainView != nullptr && mainView->tourOverlay().isRunning()))
        return;
    services.updateCheckStarted = true;
    juce::WeakReference<KestrovaWindow> self (this);
    services.updateCheck = std::make_unique<UpdateCheck> (
        juce::String (KesAppVersion::number()),
        [self] (UpdateCheck::Result result)
        {
            if (self != nullptr)
                self->offerUpdate (result);
        },
        downloadServer());
}

void KestrovaWindow::offerUpdate (const UpdateCheck::Result& result)
{
    if (result.status != 2)
        return;
    if (settings != nullptr && (! VersionCompare::readable (result.version) || result.version == settings->getDismissedUpdateVersion()))
        return;
    juce::WeakReference<KestrovaWindow> self (this);
    boxes->offer (TRANS ("Update available"), TRANS ("Kestrova VERSION is available. Download it now?").replace ("VERSION", result.version),
                  TRANS ("Download"), TRANS ("Not now"),
                  [self, result] (bool download)
                  {
                      if (self == nullptr)
                          return;
                      KesUserLog::logUser (juce::String ("update answered | ") + (download ? "download" : "not now"));
                      if (download)
                          self->openUpdateDialog (result.version, result.download);
                      else if (self->settings != nullptr)
                          self->settings->write ("dismissedUpdateVersion", result.version);
                  });
}

void KestrovaWindow::openUpdateDialog (const juce::String& version, const juce::String& downloadPage)
{
    KesUpdateDownloadDialog::Options options;
    options.serverBase = downloadServer();
    options.downloadsFolder = services.downloadsFolderForTests;
    options.reveal = [this] (const juce::File& file)
    { boxes->reveal (file); };
    options.openPage = [this] (const juce::URL& page)
    { boxes->openUrl (page); };
    // The new dialog replaces (and so stops) an earlier one.
    services.downloadDialog.reset();
    services.downloadDialog = std::make_unique<KesUpdateDownloadDialog> (version, downloadPage, mainView.get(), std::move (options));
}
