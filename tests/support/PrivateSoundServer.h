// A sound server of the test's own: PulseAudio with one null sink, its socket in a temporary folder,
// and a home folder whose .asoundrc sends ALSA's default device to it through the pulse plugin, as on
// a producer's desktop. The sink's monitor can be recorded; the server can be killed and started again
// on the same socket. Everything started here is stopped here, each wait bounded. Test thread.
#pragma once

#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace kestro::test
{
class PrivateSoundServer
{
public:
    static constexpr int kRate = 44100;

    PrivateSoundServer();
    ~PrivateSoundServer();

    /** Whether the server program is installed at all. */
    [[nodiscard]] static bool isInstalled();

    /** Starts the server and waits (at most 10 s) until its socket answers; the error text, empty on success. */
    [[nodiscard]] juce::String start();
    /** Kills the server at once, as a crash would, and waits for it to be gone. */
    void kill();

    /** The home folder whose .asoundrc points ALSA's default device at this server. */
    [[nodiscard]] juce::File home() const { return folder.file ("home"); }
    /** The server's socket address. */
    [[nodiscard]] juce::String address() const { return "unix:" + socket().getFullPathName(); }

    /** Starts recording the sink's monitor (mono, kRate); false when the recorder did not start. */
    [[nodiscard]] bool startRecording();
    /** Stops the recording and returns its samples in -1..1. */
    [[nodiscard]] std::vector<float> stopRecording();

    PrivateSoundServer (const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator= (const PrivateSoundServer&) = delete;

private:
    [[nodiscard]] juce::File socket() const { return folder.file ("run/native"); }

    TempFolder folder;
    std::unique_ptr<juce::ChildProcess> server, recorder;
};
} // namespace kestro::test
