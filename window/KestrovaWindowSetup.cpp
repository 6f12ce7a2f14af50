// Construction steps of the main window: report options, storage, the demo arrangement, the
// desktop, the audio device and the first load.
#include "window/KesUtf8Title.h"
#include "window/KestrovaWindow.h"

#include "export/KesMidiTemplateExport.h"
#include "pipeline/KesAudioRender.h"
#include "pipeline/KesNullAudioDevice.h"
#include "pipeline/KesProposal.h"
#include "pipeline/KesWriteTarget.h"
#include "storage/KesDatabaseLedger.h"
#include "ui/foundation/KesAppPresentation.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/overlays/DemoArrangement.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
constexpr std::int64_t kReportCacheBytes = std::int64_t{ 8 } << 30; // 8 GiB
constexpr juce::int64 kDragCacheBytes = juce::int64{ 4 } << 30; // 4 GiB
constexpr int kDragCacheDays = 7;
constexpr double kMidiCacheHours = 24.0;
constexpr int kMinWidth = 900, kMinHeight = 600, kMaxWidth = 4000, kMaxHeight = 3000;
constexpr int kDefaultWidth = 1440, kDefaultHeight = 900;
constexpr int kRecentFolders = 10;
// An X display name without a ":" cannot be parsed, so the X library gives up before connecting anywhere.
constexpr const char* kNoDisplay = "kestrova-report-has-no-display";

juce::String onOff (bool on)
{
    return on ? "on" : "off";
}

// "on" or "off" after trimming and lower-casing; anything else logs its line and keeps the value.
void readSwitch (const juce::String& given, const juce::String& option, bool& value)
{
    if (given.isEmpty())
        return;
    const auto word = given.trim().toLowerCase();
    if (word == "on" || word == "off")
        value = word == "on";
    else
        juce::Logger::writeToLog ("Report | ignored | " + option + " " + given + " is not one of on, off");
}
} // namespace

void KestrovaWindow::setUpReportOptions (const KesStartValues& start)
{
    reportRun.secondPiecePath = start.secondPiece;
    reportRun.reportVocabulary = start.vocabulary;
    reportRun.reportTemplate = start.templateId;
    reportRun.renderPath = start.renderPath;
    rebuildFully = false;

    // The render writes its mix and the project files beside it; none of them may be the report.
    if (start.renderPath.isNotEmpty())
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto report = cwd.getChildFile (start.reportPath);
        const auto render = cwd.getChildFile (start.renderPath).getFullPathName();
        juce::StringArray written{ render };
        for (const auto* ending : { ".als", ".rpp", ".fx.als", ".fx.rpp", ".fx.dawproject", ".fx.logicx" })
            written.add (render + ending);
        if (KesWriteTarget::isOneOf (report, written))
        {
            const auto reason = report.getFullPathName() + " is also the render's target or one of the files written beside it; choose two different names.";
            std::cerr << "Kestrova: no report written: " << reason.toStdString() << std::endl;
            juce::Logger::writeToLog ("Report | refused | " + reason);
            startFailed = true;
        }
    }

    if (start.sectionThinning.isNotEmpty())
    {
        const int level = KesProposal::sectionThinningForKey (start.sectionThinning);
        if (level >= 0)
            sectionThinning = level;
        else
            juce::Logger::writeToLog ("Report | ignored | --sections " + start.sectionThinning + " is not one of off, light, medium, strong");
    }
    juce::Logger::writeToLog ("Report | sections | " + KesProposal::sectionThinningWord (sectionThinning));

    readSwitch (start.variableLengths, "--variable-lengths", variableLengths);
    juce::Logger::writeToLog ("Report | variable lengths | " + onOff (variableLengths));
    readSwitch (start.fills, "--fills", fillsBeforeDrops);
    juce::Logger::writeToLog ("Report | fills before drops | " + onOff (fillsBeforeDrops));

    if (start.breakdownThinning.isNotEmpty())
    {
        const auto word = start.breakdownThinning.trim().toLowerCase();
        if (word == "aus" || word == "schlagzeug" || word == "leise")
        {
            breakdownThinning = word == "aus" ? 0 : (word == "schlagzeug" ? 1 : 2);
        }
        else
        {
            std::cerr << "Kestrova: unbekannter --thin-breakdowns-Wert '" << start.breakdownThinning.toStdString() << "'" << std::endl;
            startFailed = true;
        }
    }
    juce::Logger::writeToLog ("Report | breakdowns thinning | "
                              + juce::String (kestro::proposal::breakdownThinningWord (static_cast<kestro::proposal::BreakdownThinning> (breakdownThinning))));

    reportRun.reportGestures = start.gestures;
    reportRun.reportNoMove = start.noMove;
    reportRun.reportRebuild = start.rebuild;
    reportRun.dragBoundary = start.dragBoundary;
    reportRun.editorClosed = start.editorClosed;

    if (start.trackCache.isNotEmpty() && start.trackCache != "off")
    {
        const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (start.trackCache));
        (void) folder.createDirectory();
        auto db = std::make_unique<KesDatabase>();
        if (db->open (folder.getChildFile ("buch.db")))
        {
            database = std::move (db);
            trackCache.folder = folder.getChildFile ("speicher");
            trackCache.budget = kReportCacheBytes;
            trackCache.hasLedger = true;
            KesDatabaseLedger ledger (*database);
            (void) KesTrackCache::aufraeumen (trackCache, &ledger);
        }
        else
        {
            juce::Logger::writeToLog ("Database | track cache unavailable | " + db->getLastError());
        }
    }
}

void KestrovaWindow::setUpStorage()
{
    settings = std::make_unique<KesSettings> (dataPaths.root);

    auto db = std::make_unique<KesDatabase>();
    if (db->open (KesDatabase::libraryFile (dataPaths.root)))
    {
        database = std::move (db);
    }
    else
    {
        juce::Logger::writeToLog ("Database | recent list unavailable | " + db->getLastError());
        if (! databaseNoticeShown)
        {
            databaseNoticeShown = true;
            juce::Logger::writeToLog ("Database | open failed, notice shown");
            boxes->warning (TRANS ("Your library database could not be opened"),
                            TRANS ("Your own templates and genres are unavailable for this session."));
        }
    }

    std::unique_ptr<KesDatabaseLedger> ledger;
    if (database != nullptr)
        ledger = std::make_unique<KesDatabaseLedger> (*database);
    trackCache = KesTrackCache::starte (dataPaths, ledger.get());
    trackCache.budget = settings->getTrackCacheEnabled() ? settings->getTrackCacheLimitBytes() : 0;
    sweepTrackCache();

    (void) KesAudioRender::reapDragFiles (dataPaths.root.getChildFile ("arrangement_drag_cache"), juce::RelativeTime::days (kDragCacheDays),
                                          kDragCacheBytes, juce::File());
    KesMidiTemplateExport::reapOldFiles (dataPaths.root.getChildFile ("midi_drag_cache"), kMidiCacheHours);
}

void KestrovaWindow::sweepTrackCache()
{
    if (trackCache.folder == juce::File() || trackCache.budget <= 0)
        return;
    std::unique_ptr<KesDatabaseLedger> ledger;
    if (database != nullptr)
        ledger = std::make_unique<KesDatabaseLedger> (*database);
    (void) KesTrackCache::aufraeumen (trackCache, ledger.get());
}

void KestrovaWindow::clearAllCaches()
{
    std::unique_ptr<KesDatabaseLedger> ledger;
    if (database != nullptr)
        ledger = std::make_unique<KesDatabaseLedger> (*database);
    const auto cleared = KesTrackCache::leere (trackCache, ledger.get());
    (void) KesAudioRender::reapDragFiles (dataPaths.root.getChildFile ("arrangement_drag_cache"), juce::RelativeTime(), kDragCacheBytes, juce::File());
    KesMidiTemplateExport::reapOldFiles (dataPaths.root.getChildFile ("midi_drag_cache"), 0.0);
    juce::Logger::writeToLog ("Cache | cleared | " + juce::String (cleared.removed) + " folders, " + juce::String (static_cast<juce::int64> (cleared.bytes))
                              + " bytes, " + juce::String (cleared.failures) + " could not be removed");
}

void KestrovaWindow::showDemoArrangement()
{
    const auto sections = DemoArrangement::sections();
    const auto features = DemoArrangement::features();
    songEnergy = KesCoreBridge::energyCurve (features);
    songBars = KesCoreBridge::wholeBars (sections);
}

void KestrovaWindow::buildViews()
{
    lookAndFeel = std::make_unique<KestrovaLookAndFeel>();
    if (isReportMode())
    {
        // The framework keeps its default look in the Desktop, so the look is handed to the main view
        // as it is made, before any child asks for one. The Desktop itself cannot be avoided: every
        // child made visible asks it for the mouse. Made for the first time here, it opens the X
        // display the environment names (":0.0" when none is named); it is given a name that no
        // display can have, so it finds none and reads nothing, and the name is put back after.
        const auto* given = std::getenv ("DISPLAY");
        const std::string previous = given != nullptr ? given : "";
        ::setenv ("DISPLAY", kNoDisplay, 1);
        mainView = std::make_unique<KesMainView> (lookAndFeel.get());
        (void) juce::Desktop::getInstance(); // made now, under that name, whatever the view asked for
        if (given != nullptr)
            ::setenv ("DISPLAY", previous.c_str(), 1);
        else
            ::unsetenv ("DISPLAY");
    }
    else
    {
        // The look goes in first, so every component built after it paints in it.
        previousLook = &juce::LookAndFeel::getDefaultLookAndFeel();
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
        mainView = std::make_unique<KesMainView>();
    }
    mainView->setSize (kDefaultWidth, kDefaultHeight);
    wireMainView();
    showDemoOnArrangeScreen();
    // Nothing is loading yet: the assistant's progress card shows no running work, and none done either.
    mainView->assistantView().setLoadStage (KesAssistantView::LoadStage::idle);
}

void KestrovaWindow::placeOnDesktop()
{
    // The stored scale goes in before the stored bounds, which are in the scaled window's units.
    if (settings != nullptr)
        applyScale (settings->getUiScale());
    frame = std::make_unique<Frame> (*this, windowTitle);
    frame->setUsingNativeTitleBar (true);
    frame->setContentNonOwned (mainView.get(), false);
    frame->setResizable (true, true);
    frame->setResizeLimits (kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);

    frame->addToDesktop();
    kesSetUtf8Title (*frame, windowTitle);
    const auto stored = settings != nullptr ? settings->getWindowState() : juce::String();
    if (stored.isEmpty() || ! frame->restoreWindowStateFromString (stored))
        frame->centreWithSize (kDefaultWidth, kDefaultHeight);
    restoreScaleAtStart();
    frame->setVisible (true);
    frame->addKeyListener (mainView.get());
}

void KestrovaWindow::openAudio()
{
    playback.sourcePlayer.setSource (&playback.player);
    // A machine without sound, or a test, names the silent device of its own: the manager then holds no
    // other type and never scans the system's sound devices.
    if (juce::SystemStats::getEnvironmentVariable (kAudioDeviceVariable, {}).trim().equalsIgnoreCase ("null"))
        playback.deviceManager.addAudioDeviceType (makeNullDeviceType());
    std::unique_ptr<juce::XmlElement> state;
    if (settings != nullptr)
        state = juce::parseXML (settings->getAudioDeviceState());
    if (state != nullptr)
        resolveStoredDevice (*state);
    auto error = playback.deviceManager.initialise (0, 2, state.get(), true, {}, nullptr);
    if (state == nullptr || state->getStringAttribute ("outputDeviceId").isEmpty())
        readSoundRoad();
    // Through a sound server that cannot be reached the system's default device opens with no
    // outputs: nothing would be heard, so it counts as no device.
    if (error.isEmpty() && ! hasOutputChannels())
    {
        error = "no output channels";
        playback.deviceManager.closeAudioDevice();
    }
    // Registered even without a device: one chosen later in the settings, or one that comes back,
    // plays at once.
    playback.deviceManager.addAudioCallback (&playback.sourcePlayer);
    playback.audioOpen = true;

    if (auto* device = playback.deviceManager.getCurrentAudioDevice(); device != nullptr && error.isEmpty())
    {
        rememberPlayingDevice();
        juce::Logger::writeToLog ("Audio | " + device->getName() + " | " + juce::String (device->getCurrentSampleRate()) + " Hz | buffer "
                                  + juce::String (device->getCurrentBufferSizeSamples()));
    }
    else
    {
        juce::Logger::writeToLog ("Audio | no device | " + (error.isNotEmpty() ? error : juce::String ("no reason given")));
        startWithoutDevice (state != nullptr ? state->getStringAttribute ("audioOutputDeviceName") : juce::String());
    }

    if (settings != nullptr)
    {
        playback.player.setGainDecibels (settings->getPreviewVolumeDecibels());
        if (mainView != nullptr)
            mainView->arrangeView().transport.levelSlider.setValue (settings->getPreviewVolumeDecibels(), juce::dontSendNotification);
        applyClick (settings->getClickEnabled());
    }
}

void KestrovaWindow::startFirstLoad (const KesStartValues& start)
{
    if (start.startInputRefusal.isNotEmpty())
    {
        juce::Logger::writeToLog ("Load | refused | " + start.startInputRefusal);
        boxes->warning (TRANS ("Could not load stems"), start.startInputRefusal);
        if (isReportMode())
            writeReportAndQuit ({}, {}, {}, start.startInputRefusal, false, KesAudioLoader::Mode::stems);
        return;
    }
    if (start.startInput.isNotEmpty())
    {
        const juce::File input (start.startInput);
        if (input.getFileExtension().substring (1).equalsIgnoreCase ("lcsession"))
        {
            openLoopcloudSession (input);
            return;
        }
        // One finished mix goes the road it takes when dropped on the window.
        const bool fullMix = start.fullMix || KesAppPresentation::startsAsFullMix (start.startInput);
        beginLoad (KesAppPresentation::normaliseStemInput ({ start.startInput }), fullMix ? KesAudioLoader::Mode::fullMix : KesAudioLoader::Mode::stems);
        return;
    }

    if (isReportMode())
    {
        writeReportAndQuit ({}, {}, {}, "No stems were given on the command line.", false, KesAudioLoader::Mode::stems);
        return;
    }

    if (settings != nullptr && ! settings->getReopenLastSession())
        return;
    for (const auto& folder : recentFolders)
    {
        if (! folder.exists || folder.folderPath.isEmpty())
            continue;
        if (reopenLoopcloudSession (folder.sessionState))
            return;
        const juce::File dir (folder.folderPath);
        if (! dir.isDirectory())
            continue;
        loadState.reopening = true;
        beginLoad (KesAppPresentation::normaliseStemInput ({ folder.folderPath }), KesAudioLoader::Mode::stems);
        return;
    }
}

void KestrovaWindow::refreshRecentFolders()
{
    recentFolders.clear();
    if (database != nullptr)
        recentFolders = database->recentFolders (kRecentFolders);

    if (mainView == nullptr)
        return;
    const auto now = juce::Time::getCurrentTime();
    std::vector<KesRecentFolders::Entry> shown;
    for (const auto& folder : recentFolders)
    {
        KesRecentFolders::Entry entry;
        entry.name = folder.displayName.isNotEmpty() ? folder.displayName : juce::File (folder.folderPath).getFileName();
        juce::StringArray parts;
        if (folder.trackCount > 0)
            parts.add (TRANS ("NUM tracks").replace ("NUM", juce::String (folder.trackCount)));
        parts.add (folder.exists ? KesAppPresentation::folderTimeText (folder.lastOpened, now) : TRANS ("drive not connected"));
        entry.detail = parts.joinIntoString (juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")));
        entry.available = folder.exists;
        shown.push_back (entry);
    }
    mainView->assistantView().setRecentFolders (std::move (shown));
}
