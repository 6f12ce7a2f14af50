/*
 * Runs a sound server of its own as child processes, plays into a null sink called kes and records
 * that sink's monitor to a file. The constructor only writes the set-up files; start launches the
 * server and waits until the sink answers, and startRecording needs that sink. recorded and
 * stopRecording turn the raw file into float samples. All children get the same cleared
 * environment, which points them at the private folder and away from the user's own session.
 * Servers, recorder and session bus are kept apart, because the bus survives a restart of the
 * servers.
 */
#include "tests/support/PrivateSoundServer.h"

#include <cstdint>
#include <cstring>

namespace kestro::test
{
namespace
{
constexpr int kStartMs = 20000; // generous: the machine may be busy
constexpr int kStopMs = 5000;
constexpr int kPollMs = 20;
constexpr int kAskMs = 5000;
// Maps 16-bit samples to -1.0 up to just below 1.0: -32768 gives -1.0 and 16384 gives 0.5.
constexpr float kFullScale = 32768.0f;

// Gives an empty File when the program is in none of the folders; existsAsFile is then false.
juce::File program (const char* name)
{
    for (const auto* folder : { "/usr/bin", "/bin", "/usr/local/bin" })
        if (const auto file = juce::File (folder).getChildFile (name); file.existsAsFile())
            return file;
    return {};
}

template <typename Condition>
bool waitFor (Condition condition, int timeoutMs)
{
    // Only the sleeps are counted: 20000 ms means up to 1000 of them, and the time spent inside
    // the condition comes on top. The condition gets one last test after the loop.
    for (int waited = 0; waited < timeoutMs; waited += kPollMs)
    {
        if (condition())
            return true;
        juce::Thread::sleep (kPollMs);
    }
    return condition();
}

std::vector<float> samplesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    (void) file.loadFileAsData (bytes);
    // The division drops half a sample at the end, which can occur when the file is read while the
    // recorder is still writing. A file that cannot be read gives an empty list.
    std::vector<float> samples (bytes.getSize() / sizeof (std::int16_t));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        std::int16_t value = 0;
        // Copied bytewise, since the buffer is plain bytes and carries no promise of alignment for
        // 16-bit values.
        std::memcpy (&value, static_cast<const char*> (bytes.getData()) + i * sizeof (value), sizeof (value));
        samples[i] = static_cast<float> (value) / kFullScale;
    }
    return samples;
}
} // namespace

PrivateSoundServer::PrivateSoundServer (Kind serverKind)
    : kind (serverKind)
{
    for (const auto* sub : { "run", "state", "home", "config/wireplumber/main.lua.d", "config/wireplumber/bluetooth.lua.d" })
        (void) folder.file (sub).createDirectory();
    // The same address goes into the ALSA set-up and the children's PULSE_SERVER, so both roads
    // lead to this server.
    const auto at = address();
    (void) home().getChildFile (".asoundrc").replaceWithText ("pcm.!default { type pulse server \"" + at + "\" }\nctl.!default { type pulse server \"" + at + "\" }\n");
    // One null sink at the rate the tests record; no other module, nothing from the system's set-up.
    (void) folder.file ("server.pa").replaceWithText ("load-module module-null-sink sink_name=kes rate=" + juce::String (kRate) + " channels=2\nset-default-sink kes\nload-module module-native-protocol-unix auth-anonymous=1 socket=" + socket().getFullPathName() + "\n");
    // PipeWire's session manager links the streams but leaves the machine's own sound cards, cameras
    // and Bluetooth alone.
    (void) folder.file ("config/wireplumber/main.lua.d/99-private.lua")
        .replaceWithText ("alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n");
    (void) folder.file ("config/wireplumber/bluetooth.lua.d/99-private.lua").replaceWithText ("bluez_monitor.enabled = false\n");
}

PrivateSoundServer::~PrivateSoundServer()
{
    (void) stopRecording();
    // Clients go before what they depend on: first the recorder, then the servers, and the bus
    // last.
    kill();
    if (bus != nullptr)
    {
        (void) bus->kill();
        (void) bus->waitForProcessToFinish (kStopMs);
    }
}

bool PrivateSoundServer::isInstalled (Kind kind)
{
    // Both kinds need these two, since PipeWire too is recorded and queried through its PulseAudio
    // service.
    const bool recorder = program ("parec").existsAsFile() && program ("pactl").existsAsFile();
    if (kind == Kind::pulseAudio)
        return recorder && program ("pulseaudio").existsAsFile();
    return recorder && program ("pipewire").existsAsFile() && program ("pipewire-pulse").existsAsFile() && program ("wireplumber").existsAsFile()
           && program ("pw-cli").existsAsFile() && program ("dbus-daemon").existsAsFile();
}

juce::String PrivateSoundServer::nameOf (Kind kind)
{
    return kind == Kind::pulseAudio ? "PulseAudio" : "PipeWire";
}

// The start of a command line: env -i drops all inherited variables, then sets these, and the
// caller appends the program. XDG_CONFIG_HOME leads to the WirePlumber files and HOME to the
// .asoundrc that the constructor wrote.
juce::StringArray PrivateSoundServer::environment() const
{
    const auto run = runtime().getFullPathName();
    return { "env",
             "-i",
             "PATH=/usr/bin:/bin",
             "HOME=" + home().getFullPathName(),
             "XDG_RUNTIME_DIR=" + run,
             "PIPEWIRE_RUNTIME_DIR=" + run,
             "PULSE_RUNTIME_PATH=" + run + "/pulse",
             "PULSE_SERVER=" + address(),
             "XDG_CONFIG_HOME=" + folder.file ("config").getFullPathName(),
             "XDG_STATE_HOME=" + folder.file ("state").getFullPathName(),
             "PULSE_STATE_PATH=" + folder.file ("state").getFullPathName(),
             "DBUS_SESSION_BUS_ADDRESS=unix:path=" + run + "/bus" };
}

std::unique_ptr<juce::ChildProcess> PrivateSoundServer::launch (const juce::StringArray& command) const
{
    auto child = std::make_unique<juce::ChildProcess>();
    auto line = environment();
    line.addArray (command);
    // With flags 0 no output is captured, so a long-running server cannot block on a pipe that
    // nobody reads. A child that is returned has been started, but may still exit at once; the
    // callers' waits find that out.
    if (! child->start (line, 0))
        return {};
    return child;
}

// Runs a short command and tells whether it succeeded. With no expected text the exit code alone
// decides.
bool PrivateSoundServer::ask (const juce::StringArray& command, const juce::String& expected) const
{
    auto child = std::make_unique<juce::ChildProcess>();
    auto line = environment();
    line.addArray (command);
    if (! child->start (line, juce::ChildProcess::wantStdOut))
        return false;
    // Reads until the command closes its output; waiting first could hang on a full pipe.
    const auto output = child->readAllProcessOutput();
    if (! child->waitForProcessToFinish (kAskMs))
    {
        (void) child->kill();
        return false;
    }
    return child->getExitCode() == 0 && (expected.isEmpty() || output.contains (expected));
}

juce::String PrivateSoundServer::start()
{
    if (! isInstalled (kind))
        return nameOf (kind) + " or its tools are not installed";
    // A second start replaces the first. The old socket has to go as well, because the waits take
    // its existence as a sign of life and a stale file would end them too early.
    kill();
    (void) socket().deleteFile();
    (void) socket().getParentDirectory().createDirectory();
    const auto error = kind == Kind::pulseAudio ? startPulseAudio() : startPipeWire();
    // A later step may fail with some servers already running, so those are ended here. An empty
    // text means success.
    if (error.isNotEmpty())
        kill();
    return error;
}

juce::String PrivateSoundServer::startPulseAudio()
{
    // -n skips the system's start script and -F runs ours instead. Without daemonizing the server
    // stays our direct child, so isRunning and kill reach it, and the idle time of -1 keeps it
    // alive while no client is connected.
    auto server = launch ({ program ("pulseaudio").getFullPathName(), "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1", "--realtime=no",
                            "--high-priority=no", "--disable-shm=yes", "--log-target=stderr", "-F", folder.file ("server.pa").getFullPathName() });
    if (server == nullptr)
        return "the server did not start";
    // The pointer stays valid after the move: the vector takes over the owner, and the process
    // object stays where it is.
    auto* running = server.get();
    servers.push_back (std::move (server));
    // Also ends when the server dies, so a failed launch does not use up the full 20 seconds; the
    // check after it tells the two endings apart.
    if (! waitFor ([&]
                   { return socket().exists() || ! running->isRunning(); },
                   kStartMs)
        || ! running->isRunning())
        return "the server's socket did not appear";
    // A socket file does not prove that the server answers; a listing that contains kes does.
    if (! waitFor ([this]
                   { return ask ({ "pactl", "list", "short", "sinks" }, "kes"); },
                   kStartMs))
        return "the server's sink did not appear";
    return {};
}

juce::String PrivateSoundServer::startPipeWire()
{
    // A session bus of its own: the session manager wants one.
    if (bus == nullptr || ! bus->isRunning())
    {
        (void) folder.file ("run/bus").deleteFile();
        // The wait needs the old bus file deleted above, or it would succeed before the new bus is
        // listening.
        bus = launch ({ "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + folder.file ("run/bus").getFullPathName() });
        if (bus == nullptr || ! waitFor ([this]
                                         { return folder.file ("run/bus").exists(); },
                                         kStartMs))
            return "the session bus did not start";
    }
    (void) folder.file ("run/pipewire-0").deleteFile();
    (void) folder.file ("run/pipewire-0.lock").deleteFile();
    // The order matters: the other two are clients of pipewire, so its socket must exist before
    // they start.
    for (const auto* name : { "pipewire", "wireplumber", "pipewire-pulse" })
    {
        auto server = launch ({ program (name).getFullPathName() });
        if (server == nullptr)
            return juce::String (name) + " did not start";
        servers.push_back (std::move (server));
        if (juce::String (name) == "pipewire"
            && ! waitFor ([this]
                          { return folder.file ("run/pipewire-0").exists(); },
                          kStartMs))
            return "PipeWire's socket did not appear";
    }
    // Without the session manager no stream gets linked to the sink, so its appearance among the
    // clients is awaited first.
    if (! waitFor ([this]
                   { return ask ({ "pw-cli", "ls", "Client" }, "WirePlumber"); },
                   kStartMs))
        return "the session manager did not connect";
    if (! waitFor ([this]
                   { return socket().exists(); },
                   kStartMs))
        return "the PulseAudio service's socket did not appear";
    // Tried again until the command exits with 0, since the service may refuse it shortly after
    // its socket appears. A success ends the wait, so the sink is made once.
    if (! waitFor ([this]
                   { return ask ({ "pactl", "load-module", "module-null-sink", "sink_name=kes", "rate=" + juce::String (kRate), "channels=2" }); },
                   kStartMs))
        return "the null sink was not made";
    // The new sink becomes the default, so programs that name no device play into it.
    if (! ask ({ "pactl", "set-default-sink", "kes" })
        || ! waitFor ([this]
                      { return ask ({ "pactl", "list", "short", "sinks" }, "kes"); },
                      kStartMs))
        return "the null sink did not appear";
    return {};
}

void PrivateSoundServer::kill()
{
    // All are told to end before any is waited for, so they shut down side by side. The session
    // bus is left running for the next start.
    for (auto& server : servers)
        (void) server->kill();
    for (auto& server : servers)
        (void) server->waitForProcessToFinish (kStopMs);
    servers.clear();
}

bool PrivateSoundServer::startRecording()
{
    (void) stopRecording();
    const auto file = folder.file ("monitor.raw");
    (void) file.deleteFile();
    // exec replaces the shell with parec, so killing the child ends the recorder itself and not
    // just a shell around it. The rate equals the sink's, and one channel means the stereo sink is
    // recorded as mono.
    const juce::String line = "exec " + program ("parec").getFullPathName() + " --server='" + address() + "' --device=kes.monitor --raw --format=s16le --rate="
                              + juce::String (kRate) + " --channels=1 --latency-msec=20 > '" + file.getFullPathName() + "'";
    recorder = launch ({ "sh", "-c", line });
    // The old file was deleted above, so any size over 0 in the wait below comes from this
    // recorder.
    if (recorder == nullptr)
        return false;
    // The monitor streams silence as soon as the recorder is connected: its first bytes say so.
    return waitFor ([&]
                    { return file.getSize() > 0 || ! recorder->isRunning(); },
                    kStartMs)
           && recorder->isRunning();
}

// Can be called during a recording; it gives what has reached the file so far.
std::vector<float> PrivateSoundServer::recorded() const
{
    return samplesOf (folder.file ("monitor.raw"));
}

std::vector<float> PrivateSoundServer::stopRecording()
{
    // Without a running recorder the list is empty, even if a file from an earlier recording still
    // exists.
    if (recorder == nullptr)
        return {};
    (void) recorder->kill();
    (void) recorder->waitForProcessToFinish (kStopMs);
    // The process has been waited for, so the file read next should no longer grow. Resetting
    // makes a second call return an empty list.
    recorder.reset();
    return samplesOf (folder.file ("monitor.raw"));
}
} // namespace kestro::test
