// The output devices as a desktop user knows them. JUCE's ALSA type lists every PCM of ALSA's
// configuration under its description ("Playback/recording through the PulseAudio sound server (1)"),
// conversion plug-ins and each sound card's dozen variants included, and opens a device by that text,
// which changes when another device appears. Here each device keeps ALSA's own name as its stable
// identity (what the settings remember) and is shown as the default device, the sound server or the
// sound card by name; the device manager's text stays what opens it.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One PCM as ALSA's configuration hints list it. */
struct KesAlsaPcm
{
    juce::String id; // ALSA's name: "default", "pulse", "front:CARD=PCH,DEV=0"
    juce::String description; // the hint's text, lines separated by '\n'
    juce::String ioid; // "Output", "Input" or empty for both
    juce::String type; // the plug-in type of an unparameterised PCM ("pulse", "pipewire", "hw"); may be empty
};

/** An output device of the settings' list. */
struct KesOutputDevice
{
    juce::String id; // stable: remembered in the settings
    juce::String openName; // the device manager's name for it
    juce::String shownName; // what the list shows (translated)
};

/** The system's sound road as far as the names need it. */
struct KesSoundRoad
{
    std::vector<KesAlsaPcm> pcms; // in ALSA's order
    juce::String defaultType; // the default device's plug-in type, also where no hint lists it
    bool pipeWire = false; // a PipeWire server answers the PulseAudio plug-in
    int soundCards = 0; // the sound cards ALSA sees
};

/** The output names JUCE's ALSA type builds from these PCMs, in its order and with its numbering;
    probed lists the names it found only by opening ("Default ALSA Output", "Pulseaudio output"), which
    are taken over when present. Each name comes with the PCM's id. */
[[nodiscard]] std::vector<std::pair<juce::String, juce::String>> kesAlsaOutputNames (const std::vector<KesAlsaPcm>& pcms,
                                                                                     const juce::StringArray& probed);

/** The devices to choose among: the default device first, then the sound servers, then each sound
    card's outputs by name, then any other device of the user's own configuration; conversion plug-ins
    and a card's variants (surround, direct hardware) are left out unless one of them is current.
    openNames is the device manager's list; where it is not the ALSA list of road.pcms (another device
    type), every name is shown as it stands with itself as the id. */
[[nodiscard]] std::vector<KesOutputDevice> kesOutputDevices (const KesSoundRoad& road, const juce::StringArray& openNames, const juce::String& current);

/** Whether the device of this id plays through a sound server (PulseAudio, PipeWire, JACK). */
[[nodiscard]] bool kesIsSoundServerDevice (const KesSoundRoad& road, const juce::String& id);

/** Reads ALSA's output hints and plug-in types, and whether PipeWire runs for this user. */
[[nodiscard]] KesSoundRoad kesReadSoundRoad();
