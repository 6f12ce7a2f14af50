#include "window/KestrovaWindow.h"

#include "pipeline/KesLeftovers.h"
#include "window/KesUtf8Title.h"

namespace
{
constexpr juce::uint32 kBackground = 0xff17191c;
} // namespace

KestrovaWindow::Frame::Frame (KestrovaWindow& ownerToUse, const juce::String& titleText)
    : juce::DocumentWindow (titleText, juce::Colour (kBackground), juce::DocumentWindow::allButtons, false)
    , owner (ownerToUse)
{
}

KestrovaWindow::KestrovaWindow (const KesStartValues& start, const KesPaths& pathsToUse)
    : windowTitle (titleWith ("demo arrangement, nothing loaded"))
    , dataPaths (pathsToUse)
{
    reportRun.reportPath = start.reportPath;
    reportRun.restoreSessionFile = start.restoreSession;
    reportRun.gestureOverrideText = start.gestureOverride;
    reportRun.playWhileOverride = start.playWhileOverride;

    // What a render or export killed half-way left beside its outputs goes first, in either mode.
    (void) KesLeftovers::sweep (dataPaths.root);

    if (isReportMode())
    {
        reportRun.reportWatch = std::make_unique<KesLeftovers::Watch> (
            dataPaths.root, juce::Array<juce::File>{ juce::File::getCurrentWorkingDirectory().getChildFile (reportRun.reportPath) }, juce::Array<juce::File>{});
        boxes = std::make_unique<KesLoggedBoxes>();
        setUpReportOptions (start);
    }
    else
    {
        boxes = std::make_unique<KesDesktopBoxes>();
        if (start.renderPath.isNotEmpty())
            juce::Logger::writeToLog ("Render | ignored | --render needs --report; nothing was written");
        rebuildFully = true;
        setUpStorage();
    }

    showDemoArrangement();
    restoreVocabulary();
    rebuildTemplateMenu();
    templateIndex = menuIndexForId (settings != nullptr ? settings->getArrangementTemplate() : juce::String());

    // The timer goes first: the framework deletes its shared objects in reverse order of making, and
    // a box still open at shutdown needs the timer thread, which the main view's making must not precede.
    startTimerHz (30);
    buildViews();
    showBuildOptions();
    if (! isReportMode())
        placeOnDesktop();

    refreshRecentFolders();
    openAudio();
    buildSettings();
    applyReportVocabulary();

    if (startFailed)
    {
        requestQuit (1);
        return;
    }
    startFirstLoad (start);
    // Decided on the next turn of the loop, once the first load has started or not.
    juce::MessageManager::callAsync ([safe = juce::WeakReference<KestrovaWindow> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->maybeStartTour(); });
}

KestrovaWindow::~KestrovaWindow()
{
    // The network reads are told to end first, so that a stalled server's wait runs while the rest goes.
    if (services.exampleDownload != nullptr)
        services.exampleDownload->cancel();
    if (services.downloadDialog != nullptr)
        services.downloadDialog->cancelDownload();
    if (services.updateCheck != nullptr)
        services.updateCheck->cancel();
    saveSessionState();
    if (settings != nullptr && frame != nullptr)
        settings->write ("windowState", frame->getWindowStateAsString());
    stopTimer();
    cancelPendingUpdate();
    stopMixJob();
    playback.player.setPlaying (false);
    if (playback.audioOpen)
        playback.deviceManager.removeAudioCallback (&playback.sourcePlayer);
    playback.sourcePlayer.setSource (nullptr);
    if (loadCancel != nullptr)
        loadCancel->exchange (true);
    // The frame shows the main view, which paints in the look: they go before the look is taken back.
    if (frame != nullptr)
        frame->removeKeyListener (mainView.get());
    frame.reset();
    mainView.reset();
    // The installer box goes before the look is given back (which would lay it out around the gone view);
    // its download, told to stop at the top, has had the views' teardown to end its read.
    services.downloadDialog.reset();
    if (previousLook != nullptr)
        juce::LookAndFeel::setDefaultLookAndFeel (previousLook);
    // The members go in reverse order; the load future, declared last, waits for its task first, then
    // the example download and the update check wait for their threads.
}

void KestrovaWindow::closeButtonPressed()
{
    if (loadCancel != nullptr)
        loadCancel->exchange (true);
    requestQuit (0);
}

void KestrovaWindow::setTitle (const juce::String& text)
{
    windowTitle = text;
    if (frame != nullptr)
    {
        frame->setName (text);
        kesSetUtf8Title (*frame, text);
    }
}

void KestrovaWindow::requestQuit (int exitCode)
{
    quitRequested = true;
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        if (exitCode != 0)
            app->setApplicationReturnValue (exitCode);
        app->systemRequestedQuit();
    }
}

juce::String KestrovaWindow::titleAtRest() const
{
    return titleWith (songName.isNotEmpty() ? songName : juce::String ("demo arrangement, nothing loaded"));
}

juce::String KestrovaWindow::titleWith (const juce::String& text)
{
    return juce::String (juce::CharPointer_UTF8 ("Kestrova  \xe2\x80\x94  ")) + text;
}

bool KestrovaWindow::isComplete (const KesAnalysis::Result& result)
{
    return ! result.hypotheses.empty() && result.measurement.valid && ! result.sections.sections.empty() && result.diagnosis.valid;
}
