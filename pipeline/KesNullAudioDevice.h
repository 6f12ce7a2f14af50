// A null audio device type of our own, for tests and for machines with no sound card: one output-only
// device whose thread pulls the device callback once per buffer period at 44.1 or 48 kHz and
// discards what it is given. It is registered only where the application or a test asks for it;
// the framework's default types (ALSA, JACK where installed) stay first and remain the default.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** The type's name as the device manager lists it. */
inline constexpr const char* kNullDeviceTypeName = "Null";

/** The one device of the null type. */
inline constexpr const char* kNullDeviceName = "Null output";

/** A new null device type; the caller owns it. */
[[nodiscard]] std::unique_ptr<juce::AudioIODeviceType> makeNullDeviceType();

/** Adds the null type to manager after the framework's default types (message thread). */
void addNullDeviceType (juce::AudioDeviceManager& manager);

/** Opens the null device in manager with two outputs at this rate and block size; returns the error text, empty on success. */
[[nodiscard]] juce::String openNullDevice (juce::AudioDeviceManager& manager, double sampleRate, int bufferSize);
