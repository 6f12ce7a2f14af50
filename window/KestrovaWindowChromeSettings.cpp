// The settings overlay's content and every change made in it: the window fills the rows from the
// settings, the audio device and the player, and dispatches a changed row on its English key.
// Message thread only; deferred rebuilds hold a weak reference to the window.
#include "window/KestrovaWindow.h"

#include "storage/KesAppVersion.h"
#include "storage/KesLocalisation.h"
#include "ui/overlays/KesSettingsPages.h"
#include "window/KesProblemReport.h"
#include "window/KesUserLog.h"

namespace
{
// The language row's choice is used directly as an index into this table, and buildSettings maps
// the stored code back to it, so the row must list its languages in this order.
const char* const kLanguageCodes[] = { "auto", "en", "de", "fr", "es" };
constexpr int kNumLanguages = static_cast<int> (std::size (kLanguageCodes));
constexpr int kDefaultCacheLimitGb = 8;
// Widened to 64 bits before the shift: 8 << 30 is 8589934592, more than a 32-bit int holds.
constexpr std::int64_t kDefaultCacheLimitBytes = std::int64_t{ kDefaultCacheLimitGb } << 30;
constexpr double kGigabyte = 1073741824.0; // 2^30 bytes
constexpr int kCopiedMs = 1500;

// A value that is not among the steps gives 0, so a stored limit that matches no step is shown as
// the first one.
int indexOf (const std::vector<int>& steps, int value)
{
    const auto found = std::find (steps.begin(), steps.end(), value);
    return found == steps.end() ? 0 : static_cast<int> (found - steps.begin());
}

// Every file below the folder, following links: the cache's size where no library books it.
double folderGigabytes (const juce::File& folder)
{
    juce::int64 bytes = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::yes))
        bytes += entry.getFileSize();
    return static_cast<double> (bytes) / kGigabyte;
}
} // namespace

juce::StringArray KestrovaWindow::outputDeviceNames() const
{
    juce::StringArray names;
    // Keeps the order of outputDevices, so a position in this list is also the index
    // chooseOutputDevice expects.
    for (const auto& device : outputDevices())
        names.add (device.shownName);
    return names;
}

juce::String KestrovaWindow::currentDeviceName() const
{
    if (auto* device = playback.deviceManager.getCurrentAudioDevice())
        return device->getName();
    // Empty when no device is open; buildSettings and currentDevice compare this name with each
    // device's openName.
    return {};
}

double KestrovaWindow::currentVolumeDecibels() const
{
    // Once the main view exists its transport slider holds the volume; before that the stored
    // value is used, or 0 dB without settings.
    if (mainView == nullptr)
        return settings != nullptr ? settings->getPreviewVolumeDecibels() : 0.0;
    return mainView->arrangeView().transport.levelSlider.getValue();
}

float KestrovaWindow::volumeFraction() const
{
    return KesSettingsPages::volumeSliderPosition (currentVolumeDecibels());
}

// Builds all pages anew from the present state rather than patching single rows, so it can be
// called again after any change. Without settings the defaults of State remain for the stored
// preferences.
void KestrovaWindow::buildSettings()
{
    if (mainView == nullptr)
        return;
    KesSettingsPages::State state;
    state.scaleLabels = kScaleOptions;
    state.scaleIndex = indexOfCurrentScale();
    const auto devices = outputDevices();
    const auto current = currentDeviceName();
    for (const auto& device : devices)
    {
        // The size is taken before the name is added, so it is the position this device is about
        // to get: a match on the third device gives 2. With no match the index keeps its default.
        if (device.openName == current)
            state.deviceIndex = state.deviceNames.size();
        state.deviceNames.add (device.shownName);
    }
    state.previewVolume = volumeFraction();
    state.volumeText = KesSettingsPages::volumeText (currentVolumeDecibels());

    const auto& steps = KesSettings::cacheLimitStepsGb();
    // The default stands only when there are no settings; otherwise the stored limit replaces it
    // below.
    state.cacheLimitIndex = indexOf (steps, kDefaultCacheLimitGb);
    if (settings != nullptr)
    {
        state.tooltipsOn = settings->getTooltipsEnabled();
        state.reopenLastSession = settings->getReopenLastSession();
        state.loopcloudFolder = settings->getLoopcloudFolder();
        state.trackCacheOn = settings->getTrackCacheEnabled();
        state.cacheLimitIndex = indexOf (steps, settings->getTrackCacheLimitGb());
    }

    // A missing data folder is marked by -1.0, which keeps it apart from 0.0, a data folder that
    // has no cache yet.
    if (! dataPaths.root.isDirectory())
        state.cacheUsedGb = -1.0;
    else if (const auto cache = dataPaths.root.getChildFile ("track_cache"); cache.isDirectory())
        // The cache books every entry it keeps in the library; only without one is the folder walked.
        state.cacheUsedGb = database != nullptr ? static_cast<double> (database->trackCacheTotalBytes()) / kGigabyte : folderGigabytes (cache);
    else
        state.cacheUsedGb = 0.0;

    const auto language = settings != nullptr ? settings->getUiLanguage() : juce::String ("auto");
    // A stored code that is not in the table leaves the language index at its default.
    for (int i = 0; i < kNumLanguages; ++i)
        if (language == kLanguageCodes[i])
            state.languageIndex = i;

    // Building the pages also puts the tooltip switch into effect, so the view follows the stored
    // setting after every rebuild.
    mainView->tooltips().setEnabled (state.tooltipsOn);

    auto& overlay = mainView->settingsWindow();
    overlay.setPages (KesSettingsPages::build (state), {});
    overlay.setFooterNote (KesSettingsPages::footerNote());
    overlay.onRowChanged = [this] (int page, int group, int row)
    { settingChanged (page, group, row); };
    overlay.onResetToDefaults = [this]
    { resetSettingsToDefaults(); };
}

// The preferences of the settings pages go back to a fresh install's: scale, preview volume,
// tooltips, reopening, the track cache and its limit, and the language. The chosen output device
// and the remembered Loopcloud folder say where things are, not how the program behaves: they stay.
void KestrovaWindow::resetSettingsToDefaults()
{
    KesUserLog::logUser ("settings reset to defaults");
    if (mainView == nullptr)
        return;
    // Read before the settings are overwritten below; afterwards the stored language would be
    // "auto" in any case and the change could not be detected.
    const auto previousLanguage = settings != nullptr ? settings->getUiLanguage() : juce::String ("auto");

    mainView->headerBar().scaleDropdown().setSelectedIndex (kScaleOptions.indexOf ("100%"), juce::dontSendNotification);
    // The dropdown is set silently, so the scale has to be applied here; rememberScale then stores
    // what applyScale left in force.
    applyScale (1.0);
    rememberScale();

    playback.player.setGainDecibels (0.0);
    mainView->arrangeView().transport.levelSlider.setValue (0.0, juce::dontSendNotification);
    mainView->arrangeView().transport.repaint();
    mainView->tooltips().setEnabled (true);
    // The budget is held apart from the stored limit, so both are reset, and the sweep follows
    // once they agree.
    trackCache.budget = kDefaultCacheLimitBytes;
    if (settings != nullptr)
    {
        settings->setPreviewVolumeDecibels (0.0);
        settings->setTooltipsEnabled (true);
        settings->setReopenLastSession (true);
        settings->setTrackCacheEnabled (true);
        settings->setTrackCacheLimitGb (kDefaultCacheLimitGb);
        settings->setUiLanguage ("auto");
    }
    sweepTrackCache();

    // When the language was "auto" already, neither the translation is loaded again nor the view
    // relabelled; the pages are still rebuilt for the other values.
    const bool languageChanged = previousLanguage != "auto";
    if (languageChanged)
        KesLocalisation::applyLanguage ("auto");
    rebuildSettingsLater (languageChanged);
}

// Rebuilt one message later, never inside the overlay's own callback; the same page stays. A
// relabel (a new language) retitles the whole view before that page is shown again.
void KestrovaWindow::rebuildSettingsLater (bool relabel)
{
    if (mainView == nullptr)
        return;
    juce::WeakReference<KestrovaWindow> self (this);
    // The page is noted now, before the rebuild replaces the pages, and is selected again as the
    // last step of the deferred call.
    const int page = mainView->settingsWindow().getCurrentPage();
    juce::MessageManager::callAsync ([self, page, relabel]
                                     {
                                         // Both can be gone by the time the message is delivered:
                                         // the window itself, or only its main view.
                                         if (self == nullptr || self->mainView == nullptr)
                                             return;
                                         self->buildSettings();
                                         if (relabel)
                                             self->mainView->relabel();
                                         self->mainView->settingsWindow().setCurrentPage (page); });
}

void KestrovaWindow::settingChanged (int page, int group, int row)
{
    if (mainView == nullptr)
        return;
    // A copy of the row, so the handlers can go on using its values whatever they do to the
    // overlay's pages.
    const auto changed = mainView->settingsWindow().getRow (page, group, row);
    KesUserLog::logUser ("setting changed | " + changed.key + " | switch " + KesUserLog::onOff (changed.on) + " | choice " + juce::String (changed.chosen));
    applySettingChange (changed, page, group, row);
}

// Each preference is changed in the running program and, where settings exist, stored as well; the
// other rows start an action. A key that matches no branch does nothing, so renaming a row's key
// means changing it here too.
void KestrovaWindow::applySettingChange (const KesSettingsWindow::Row& changed, int page, int group, int rowIndex)
{
    const auto& key = changed.key;
    const int chosen = changed.chosen;
    if (key == "Interface scale")
    {
        if (chosen < 0 || chosen >= kScaleOptions.size())
            return;
        mainView->headerBar().scaleDropdown().setSelectedIndex (chosen, juce::dontSendNotification);
        applyScale (scaleFactorAt (chosen));
        rememberScale();
    }
    else if (key == "Output device")
    {
        // The range check and the storing of the choice happen in chooseOutputDevice, which stores
        // it only after the device has opened.
        chooseOutputDevice (chosen);
    }
    else if (key == "Data folder")
    {
        openDataFolder();
    }
    else if (key == "Loopcloud folder")
    {
        chooseLoopcloudFolder ({});
    }
    else if (key == "Diagnostic report")
    {
        generateDiagnostics();
    }
    else if (key == "Reopen last project")
    {
        if (settings != nullptr)
            settings->setReopenLastSession (changed.on);
    }
    else if (key == "Interface language")
    {
        if (chosen < 0 || chosen >= kNumLanguages)
            return;
        if (settings != nullptr)
            settings->setUiLanguage (kLanguageCodes[chosen]);
        KesLocalisation::applyLanguage (kLanguageCodes[chosen]);
        // The language is applied first, because the deferred rebuild and relabel have to find the
        // new texts.
        rebuildSettingsLater (true);
    }
    else if (key == "Tooltips")
    {
        mainView->tooltips().setEnabled (changed.on);
        if (settings != nullptr)
            settings->setTooltipsEnabled (changed.on);
    }
    else if (key == "Track cache")
    {
        if (settings != nullptr)
            settings->setTrackCacheEnabled (changed.on);
        // Switching off gives a budget of 0 and leaves the stored limit alone, so switching on
        // again brings the chosen limit back.
        trackCache.budget = changed.on ? (settings != nullptr ? settings->getTrackCacheLimitBytes() : kDefaultCacheLimitBytes) : 0;
        sweepTrackCache();
    }
    else if (key == "Cache limit")
    {
        const auto& steps = KesSettings::cacheLimitStepsGb();
        if (chosen < 0 || chosen >= static_cast<int> (steps.size()))
            return;
        if (settings != nullptr)
        {
            settings->setTrackCacheLimitGb (steps[static_cast<std::size_t> (chosen)]);
            // With the cache switched off the new limit is only stored: the budget stays as it is,
            // and the limit takes effect when the switch is turned on. The limit is written first
            // because the budget is read back from it.
            if (settings->getTrackCacheEnabled())
            {
                trackCache.budget = settings->getTrackCacheLimitBytes();
                sweepTrackCache();
            }
        }
        else
        {
            trackCache.budget = kDefaultCacheLimitBytes;
            sweepTrackCache();
        }
        // The rebuild comes after the sweep, so the page shows the size that is left.
        rebuildSettingsLater();
    }
    else if (key == "Clear caches now")
    {
        clearAllCaches();
        rebuildSettingsLater();
    }
    else if (key == "About Kestrova")
    {
        openAbout();
    }
    else if (key == "Show tour again")
    {
        startTourFromSettings();
    }
    else if (key == "Report a problem")
    {
        reportProblem();
    }
    else if (key == "Contact")
    {
        copyContact (page, group, rowIndex);
    }
    else if (key == "Preview volume")
    {
        // The slider position is turned into decibels once, and that one value goes to the player,
        // the transport slider, the row's text and the settings. The transport slider is set
        // silently so it does not report the change back, and only the row's text is replaced,
        // without rebuilding the pages.
        const double gain = KesSettingsPages::volumeDecibels (changed.sliderValue);
        playback.player.setGainDecibels (gain);
        mainView->arrangeView().transport.levelSlider.setValue (gain, juce::dontSendNotification);
        mainView->arrangeView().transport.repaint();
        mainView->settingsWindow().setRowValueText (page, group, rowIndex, KesSettingsPages::volumeText (gain));
        if (settings != nullptr)
            settings->setPreviewVolumeDecibels (gain);
    }
}

void KestrovaWindow::openDataFolder()
{
    const auto folder = KesSettingsPages::supportTarget ("Data folder", dataPaths);
    // An empty File means there is no folder to open; going on would try to create and open an
    // empty path.
    if (folder == juce::File())
        return;
    // The result of the creation is ignored, because the test for a directory below decides what
    // happens either way.
    if (! folder.exists())
        (void) folder.createDirectory();
    // Still no folder after the attempt: the system is asked to open it as a file.
    if (folder.isDirectory())
        boxes->reveal (folder);
    else
        boxes->openFile (folder);
}

void KestrovaWindow::reportProblem()
{
    boxes->openUrl (KesProblemReport::build (juce::String (KesAppVersion::number()), juce::SystemStats::getOperatingSystemName(), KesLocalisation::activeLanguage(),
                                             juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()));
}

void KestrovaWindow::copyContact (int page, int group, int row)
{
    boxes->copyText (KesSettingsPages::supportAddress());
    auto& overlay = mainView->settingsWindow();
    overlay.setRowButtonLabel (page, group, row, TRANS ("Copied"));
    // The overlay may be destroyed within the 1.5 seconds; the pointer is then null and the label
    // is not put back.
    juce::Component::SafePointer<KesSettingsWindow> safe (&overlay);
    juce::Timer::callAfterDelay (kCopiedMs, [safe, page, group, row]
                                 {
                                     if (safe != nullptr)
                                         safe->setRowButtonLabel (page, group, row, TRANS ("Copy")); });
}

void KestrovaWindow::startTourFromSettings()
{
    // The settings close first, so the tour's first card is seen over the screen.
    mainView->settingsWindow().setOpen (false, true);
    startTour();
}
