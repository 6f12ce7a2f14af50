/*
 * Runs one installer download behind a modal box: the constructor picks a target file, shows the
 * box and starts the download thread, and a timer then polls both. Each tick copies the progress
 * to the bar, until one finds the box dismissed or the thread ended and clears up through end(). A
 * finished file is revealed, a failed download opens the page, and a cancelled one does neither.
 */
#include "services/KesUpdateDownloadDialog.h"

#include "services/KesDownloadServer.h"

namespace
{
constexpr int kTickHz = 20;
} // namespace

KesUpdateDownloadDialog::KesUpdateDownloadDialog (const juce::String& version, const juce::String& downloadPage, juce::Component* parent, Options options)
    : page (downloadPage)
    , opts (std::move (options))
{
    // Filled in first because the early exit below already calls opts.openPage.
    if (! opts.reveal)
        opts.reveal = [] (const juce::File& f)
        { f.revealToUser(); };
    if (! opts.openPage)
        opts.openPage = [] (const juce::URL& u)
        { (void) u.launchInDefaultBrowser(); };
    const auto name = UpdateDownload::fileName (version, false);
    const auto folder = opts.downloadsFolder != juce::File() ? opts.downloadsFolder : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads");
    // An unreadable version gives an empty name. Returning here leaves box null, so isActive() is
    // false from the start.
    if (name.isEmpty() || ! folder.createDirectory().wasOk() || ! folder.isDirectory())
    {
        opts.openPage (page);
        return;
    }
    box = std::make_unique<juce::AlertWindow> (TRANS ("Update available"), TRANS ("Downloading to your Downloads folder..."), juce::MessageBoxIconType::NoIcon, parent);
    // The bar keeps a reference to shownProgress, so that member must outlive box; a value below 0
    // shows as busy without a percentage.
    box->addProgressBarComponent (shownProgress);
    box->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The last argument leaves deletion to box; with true the modal manager would delete the
    // window too.
    box->enterModalState (true, nullptr, false);
    juce::Logger::writeToLog ("Start | update download started | " + name);
    const auto target = UpdateDownload::freeSibling (folder.getChildFile (name));
    const auto base = opts.serverBase.isEmpty() ? KesDownloadServer::base() : opts.serverBase;
    download = std::make_unique<UpdateDownload> (juce::URL (KesDownloadServer::folderOf (base) + juce::URL::addEscapeChars (name, false)), target);
    startTimerHz (kTickHz);
}

KesUpdateDownloadDialog::~KesUpdateDownloadDialog()
{
    stopTimer();
    download.reset();
    box.reset();
}

void KesUpdateDownloadDialog::cancelDownload()
{
    if (download != nullptr)
        download->cancel();
}

void KesUpdateDownloadDialog::end()
{
    stopTimer();
    download.reset(); // stops a running download and waits for it
    box.reset();
}

void KesUpdateDownloadDialog::timerCallback()
{
    if (box == nullptr)
        return stopTimer();
    // Cancel and Escape only end the modal state, so this poll is where they are noticed.
    if (! box->isCurrentlyModal())
    {
        end();
        juce::Logger::writeToLog ("Start | update download cancelled");
        return;
    }
    shownProgress = download->progress();
    if (download->running())
        return;
    // Read before end(), which destroys the download.
    const auto finished = download->finishedFile();
    end();
    if (finished.existsAsFile())
    {
        juce::Logger::writeToLog ("Start | update download finished");
        opts.reveal (finished);
    }
    else
    {
        juce::Logger::writeToLog ("Start | update download failed");
        opts.openPage (page);
    }
}
