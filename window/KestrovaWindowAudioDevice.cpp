// The audio device's health: a device with no outputs counts as none, and a device that stops (its
// sound server went away) is closed, reported once and opened again until it plays.
#include "window/KestrovaWindow.h"

namespace
{
/** How often a lost device is opened again (ms): rarely enough that a failing attempt costs nothing. */
constexpr double kAudioRetryMs = 2000.0;
} // namespace

bool KestrovaWindow::hasOutputChannels()
{
    auto* device = playback.deviceManager.getCurrentAudioDevice();
    return device != nullptr && device->getActiveOutputChannels().countNumberOfSetBits() > 0;
}

juce::String KestrovaWindow::noOutputsText()
{
    auto* device = playback.deviceManager.getCurrentAudioDevice();
    return TRANS ("The audio device DEVICE opened without output channels. Playback is silent until another device is chosen in the settings.")
        .replace ("DEVICE", device != nullptr ? device->getName() : juce::String());
}

void KestrovaWindow::watchAudio()
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    auto* device = playback.deviceManager.getCurrentAudioDevice();
    switch (playback.audioWatch.update (playback.sourcePlayer.callbackCount(), now, playback.audioOpen && device != nullptr))
    {
        case KesAudioChange::lost:
        {
            const auto name = device->getName();
            juce::Logger::writeToLog ("Audio | device lost | " + name + " | no callback for " + juce::String (KesAudioWatch::kSilentMs / 1000.0)
                                      + " s; the program goes on and opens it again until it plays");
            playback.deviceManager.closeAudioDevice();
            playback.nextAudioRetryMs = now + kAudioRetryMs;
            boxes->warning (TRANS ("Audio output unavailable"),
                            TRANS ("The audio device DEVICE stopped. Kestrova goes on working; playback is heard again as soon as the device is back or another one is chosen in the settings.")
                                .replace ("DEVICE", name));
            break;
        }
        case KesAudioChange::back:
            if (device != nullptr)
                juce::Logger::writeToLog ("Audio | device back | " + device->getName() + " | " + juce::String (device->getCurrentSampleRate()) + " Hz | buffer "
                                          + juce::String (device->getCurrentBufferSizeSamples()));
            break;
        case KesAudioChange::none:
            break;
    }

    if (! playback.audioWatch.lost || playback.deviceManager.getCurrentAudioDevice() != nullptr || now < playback.nextAudioRetryMs)
        return;
    playback.nextAudioRetryMs = now + kAudioRetryMs;
    playback.deviceManager.restartLastAudioDevice();
    // A server that is still away gives a device without outputs: closed again, tried again later.
    if (playback.deviceManager.getCurrentAudioDevice() != nullptr && ! hasOutputChannels())
        playback.deviceManager.closeAudioDevice();
}
