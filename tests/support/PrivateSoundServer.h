// A sound server of the test's own, as on a producer's desktop: PulseAudio, or PipeWire with its
// session manager and its PulseAudio service, with one null sink. Its runtime folder (sockets) and
// its home are temporary folders; the home's .asoundrc sends ALSA's default device to it through the
// pulse plugin. The sink's monitor can be recorded; the server can be killed and started again on the
// same socket. Everything started here is stopped here, each wait bounded. Test thread.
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

    enum class Kind
    {
        pulseAudio,
        pipeWire
    };

    explicit PrivateSoundServer (Kind kind = Kind::pulseAudio);
    ~PrivateSoundServer();

    /** Whether the programs of this kind of server (and the recorder) are installed. */
    [[nodiscard]] static bool isInstalled (Kind kind = Kind::pulseAudio);
    /** "PulseAudio" or "PipeWire". */
    [[nodiscard]] static juce::String nameOf (Kind kind);

    /** Starts the server and waits (at most 20 s) until its sink answers; the error text, empty on success. */
    [[nodiscard]] juce::String start();
    /** Kills the server's programs at once, as a crash would, and waits for them to be gone. */
    void kill();

    /** The home folder whose .asoundrc points ALSA's default device at this server. */
    [[nodiscard]] juce::File home() const { return folder.file ("home"); }
    /** The runtime folder a desktop session's XDG_RUNTIME_DIR would be: the sockets are there. */
    [[nodiscard]] juce::File runtime() const { return folder.file ("run"); }
    /** The server's PulseAudio socket address. */
    [[nodiscard]] juce::String address() const { return "unix:" + socket().getFullPathName(); }

    /** Starts recording the sink's monitor (mono, kRate) and waits until the recorder writes; false when it did not start. */
    [[nodiscard]] bool startRecording();
    /** The samples recorded so far, in -1..1 (the recording goes on). */
    [[nodiscard]] std::vector<float> recorded() const;
    /** Stops the recording and returns its samples in -1..1. */
    [[nodiscard]] std::vector<float> stopRecording();

    PrivateSoundServer (const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator= (const PrivateSoundServer&) = delete;

private:
    [[nodiscard]] juce::File socket() const { return folder.file ("run/pulse/native"); }
    [[nodiscard]] juce::StringArray environment() const;
    [[nodiscard]] std::unique_ptr<juce::ChildProcess> launch (const juce::StringArray& command) const;
    [[nodiscard]] juce::String startPulseAudio();
    [[nodiscard]] juce::String startPipeWire();
    [[nodiscard]] bool ask (const juce::StringArray& command, const juce::String& expected = {}) const;

    Kind kind;
    TempFolder folder;
    std::unique_ptr<juce::ChildProcess> bus, recorder;
    std::vector<std::unique_ptr<juce::ChildProcess>> servers;
};
} // namespace kestro::test
