// The audio device's health and choice: a device with no outputs counts as none; a device that stops
// (its sound server went away) stops the transport, is reported once and is opened afresh every second
// for as long as it is lost; the settings list the devices as a user knows them and remember the
// chosen one by ALSA's own name, which stays when other devices come and go.
#include "window/KestrovaWindow.h"

#include "window/KesOutputDevices.h"

namespace
{
/** How often a lost device is opened again (ms): a failing attempt costs a few milliseconds. */
constexpr double kAudioRetryMs = 1000.0;
/** The attribute of the stored device state that names the chosen output by its stable id. */
const char* const kDeviceIdAttribute = "outputDeviceId";
const char* const kAlsaType = "ALSA";

bool isAlsa (const juce::AudioIODeviceType* type)
{
    return type != nullptr && type->getTypeName() == kAlsaType;
}
} // namespace

bool KestrovaWindow::hasOutputChannels()
{
    auto* device = playback.deviceManager.getCurrentAudioDevice();
    return device != nullptr && device->getActiveOutputChannels().countNumberOfSetBits() > 0;
}

std::vector<KesOutputDevice> KestrovaWindow::outputDevices() const
{
    auto* type = playback.deviceManager.getCurrentDeviceTypeObject();
    if (type == nullptr)
        return {};
    return kesOutputDevices (isAlsa (type) ? playback.soundRoad : KesSoundRoad{}, type->getDeviceNames (false), currentDeviceName());
}

void KestrovaWindow::readSoundRoad()
{
    // Read as the device type scanned: ALSA's hints change with the sound server (its configuration
    // sends the default device to PulseAudio only while a server runs), and the names must match the scan.
    // Only ALSA's list is read from ALSA; the silent device of tests and headless machines is left alone.
    playback.soundRoad = isAlsa (playback.deviceManager.getCurrentDeviceTypeObject()) ? kesReadSoundRoad() : KesSoundRoad{};
}

KesOutputDevice KestrovaWindow::currentDevice() const
{
    const auto current = currentDeviceName();
    for (const auto& device : outputDevices())
        if (device.openName == current)
            return device;
    return { current, current, current };
}

juce::String KestrovaWindow::noSoundText (const juce::String& id) const
{
    const auto& road = playback.soundRoad;
    if (kesIsSoundServerDevice (road, id) || (road.soundCards == 0 && ! road.pcms.empty()))
        return TRANS ("No sound output: no sound server is running. Start the desktop's sound server (PulseAudio or PipeWire) or choose a sound card on the Audio page of the settings; Kestrova plays as soon as one is there.");
    juce::String shown = id;
    for (const auto& device : outputDevices())
        if (device.id == id)
            shown = device.shownName;
    return TRANS ("No sound output: the device DEVICE gives no sound. Connect it again or choose another output device on the Audio page of the settings; Kestrova plays as soon as one is there.")
        .replace ("DEVICE", shown);
}

void KestrovaWindow::resolveStoredDevice (juce::XmlElement& state)
{
    // Settings of earlier versions name the device by the manager's text only: it opens as it stands.
    const auto id = state.getStringAttribute (kDeviceIdAttribute);
    if (id.isEmpty())
        return;
    for (auto* type : playback.deviceManager.getAvailableDeviceTypes())
    {
        type->scanForDevices();
        if (type->getTypeName() != state.getStringAttribute ("deviceType"))
            continue;
        const auto road = isAlsa (type) ? kesReadSoundRoad() : KesSoundRoad{};
        if (isAlsa (type))
            playback.soundRoad = road;
        for (const auto& device : kesOutputDevices (road, type->getDeviceNames (false), {}))
            if (device.id == id)
                state.setAttribute ("audioOutputDeviceName", device.openName);
    }
}

void KestrovaWindow::startWithoutDevice (const juce::String& storedName)
{
    // The device asked for (the stored one, else the default) is tried again every second, as a lost one.
    const auto devices = outputDevices();
    for (const auto& device : devices)
        if (device.openName == storedName)
            playback.wantedDeviceId = device.id;
    if (playback.wantedDeviceId.isEmpty() && ! devices.empty())
        playback.wantedDeviceId = devices.front().id;
    playback.audioWatch.lost = playback.wantedDeviceId.isNotEmpty();
    playback.nextAudioRetryMs = juce::Time::getMillisecondCounterHiRes() + kAudioRetryMs;
    boxes->warning (TRANS ("Audio output unavailable"), noSoundText (playback.wantedDeviceId));
}

void KestrovaWindow::rememberPlayingDevice()
{
    if (playback.deviceManager.getCurrentAudioDevice() == nullptr)
        return;
    playback.wantedSetup = playback.deviceManager.getAudioDeviceSetup();
    playback.wantedDeviceId = currentDevice().id;
}

void KestrovaWindow::rescanDevices()
{
    // A fresh ALSA type reads ALSA's configuration again (the one it holds frees the global copy):
    // what a sound server's start changes, such as where the default device goes, is seen.
    auto* alsa = playback.deviceManager.getCurrentDeviceTypeObject();
    if (! isAlsa (alsa) || playback.deviceManager.getCurrentAudioDevice() != nullptr)
        return;
    playback.deviceManager.removeAudioDeviceType (alsa);
    std::unique_ptr<juce::AudioIODeviceType> fresh (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    if (fresh == nullptr)
        return;
    fresh->scanForDevices();
    playback.deviceManager.addAudioDeviceType (std::move (fresh));
    readSoundRoad();
}

juce::String KestrovaWindow::openOutputDevice (const juce::String& id, bool chosen)
{
    playback.deviceManager.closeAudioDevice();
    rescanDevices();
    juce::String openName;
    for (const auto& device : outputDevices())
        if (device.id == id)
            openName = device.openName;
    if (openName.isEmpty())
        return "no such device: " + id;
    auto setup = playback.wantedSetup;
    setup.outputDeviceName = openName;
    setup.inputDeviceName.clear();
    setup.useDefaultOutputChannels = true;
    auto error = playback.deviceManager.setAudioDeviceSetup (setup, chosen);
    // Through a sound server that cannot be reached a device opens with no outputs: nothing is heard.
    if (error.isEmpty() && ! hasOutputChannels())
        error = "no output channels";
    if (error.isNotEmpty())
    {
        playback.deviceManager.closeAudioDevice();
        return error;
    }
    rememberPlayingDevice();
    return {};
}

void KestrovaWindow::chooseOutputDevice (int index)
{
    const auto devices = outputDevices();
    if (index < 0 || index >= static_cast<int> (devices.size()))
        return;
    const auto& device = devices[static_cast<std::size_t> (index)];
    playback.wantedDeviceId = device.id;
    const auto error = openOutputDevice (device.id, true);
    juce::Logger::writeToLog ("Audio | chosen | " + device.id + " | " + (error.isEmpty() ? juce::String ("open") : error));
    // A device that cannot be opened is tried again every second, as a lost one is: no box.
    if (error.isNotEmpty())
    {
        playback.audioWatch.lost = true;
        playback.nextAudioRetryMs = juce::Time::getMillisecondCounterHiRes() + kAudioRetryMs;
        return;
    }
    if (settings != nullptr)
        if (auto state = playback.deviceManager.createStateXml())
        {
            state->setAttribute (kDeviceIdAttribute, device.id);
            settings->setAudioDeviceState (state->toString());
        }
}

void KestrovaWindow::stopForLostDevice()
{
    const bool wasPlaying = playback.player.isPlaying() || playback.playWish.kind != 0;
    dropPlayWish();
    playback.player.setPlaying (false);
    playback.playMode = 0;
    playback.rangeEnd = -1.0;
    if (mainView != nullptr)
        mainView->arrangeView().transport.setPlaying (false);
    if (wasPlaying)
        juce::Logger::writeToLog ("Playback | stopped | the audio device went away");
}

void KestrovaWindow::watchAudio()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    auto* device = playback.deviceManager.getCurrentAudioDevice();
    switch (playback.audioWatch.update (playback.sourcePlayer.callbackCount(), now, playback.audioOpen && device != nullptr))
    {
        case KesAudioChange::lost:
        {
            const auto lost = currentDevice();
            juce::Logger::writeToLog ("Audio | device lost | " + lost.id + " | no callback for " + juce::String (KesAudioWatch::kSilentMs / 1000.0)
                                      + " s; the program goes on and opens it again until it plays");
            rememberPlayingDevice();
            playback.deviceManager.closeAudioDevice();
            stopForLostDevice();
            playback.nextAudioRetryMs = now + kAudioRetryMs;
            boxes->warning (TRANS ("Audio output unavailable"),
                            TRANS ("The audio device DEVICE stopped. Kestrova goes on working; playback is heard again as soon as the device is back or another one is chosen in the settings.")
                                .replace ("DEVICE", lost.shownName));
            break;
        }
        case KesAudioChange::back:
            if (device != nullptr)
                juce::Logger::writeToLog ("Audio | device back | " + currentDevice().id + " | " + juce::String (device->getCurrentSampleRate()) + " Hz | buffer "
                                          + juce::String (device->getCurrentBufferSizeSamples()));
            break;
        case KesAudioChange::none:
            break;
    }

    // Opened afresh for as long as it is lost, however long that is.
    if (! playback.audioWatch.lost || playback.wantedDeviceId.isEmpty() || playback.deviceManager.getCurrentAudioDevice() != nullptr
        || now < playback.nextAudioRetryMs)
        return;
    (void) openOutputDevice (playback.wantedDeviceId, false);
    playback.nextAudioRetryMs = juce::Time::getMillisecondCounterHiRes() + kAudioRetryMs;
}
