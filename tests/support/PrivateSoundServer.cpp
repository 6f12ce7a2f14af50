#include "tests/support/PrivateSoundServer.h"

#include <cstdint>
#include <cstring>

namespace kestro::test
{
namespace
{
constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;
constexpr int kPollMs = 20;
constexpr int kSettleRecorderMs = 300; // the recorder connects and its stream starts
constexpr float kFullScale = 32768.0f;

juce::File program (const char* name)
{
    for (const auto* folder : { "/usr/bin", "/bin", "/usr/local/bin" })
        if (const auto file = juce::File (folder).getChildFile (name); file.existsAsFile())
            return file;
    return {};
}
} // namespace

PrivateSoundServer::PrivateSoundServer()
{
    (void) folder.file ("run").createDirectory();
    (void) folder.file ("state").createDirectory();
    (void) home().createDirectory();
    const auto at = address();
    (void) home().getChildFile (".asoundrc").replaceWithText ("pcm.!default { type pulse server \"" + at + "\" }\n"
                                                                                                           "ctl.!default { type pulse server \""
                                                              + at + "\" }\n");
    // One null sink at the rate the tests record; no other module, nothing from the system's set-up.
    (void) folder.file ("server.pa").replaceWithText ("load-module module-null-sink sink_name=kes rate=" + juce::String (kRate) + " channels=2\n"
                                                                                                                                  "set-default-sink kes\n"
                                                                                                                                  "load-module module-native-protocol-unix auth-anonymous=1 socket="
                                                      + socket().getFullPathName() + "\n");
}

PrivateSoundServer::~PrivateSoundServer()
{
    (void) stopRecording();
    kill();
}

bool PrivateSoundServer::isInstalled()
{
    return program ("pulseaudio").existsAsFile() && program ("parec").existsAsFile();
}

juce::String PrivateSoundServer::start()
{
    if (! isInstalled())
        return "pulseaudio or parec is not installed";
    kill();
    (void) socket().deleteFile();
    const auto runtime = folder.file ("run").getFullPathName();
    server = std::make_unique<juce::ChildProcess>();
    const juce::StringArray command{ "env", "HOME=" + home().getFullPathName(), "XDG_RUNTIME_DIR=" + runtime, "XDG_CONFIG_HOME=" + runtime,
                                     "PULSE_RUNTIME_PATH=" + runtime, "PULSE_STATE_PATH=" + folder.file ("state").getFullPathName(),
                                     program ("pulseaudio").getFullPathName(), "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                                     "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
                                     "-F", folder.file ("server.pa").getFullPathName() };
    if (! server->start (command, 0))
        return "the server did not start";
    for (int waited = 0; waited < kStartMs; waited += kPollMs)
    {
        if (! server->isRunning())
            return "the server ended at once";
        if (socket().exists())
            return {};
        juce::Thread::sleep (kPollMs);
    }
    kill();
    return "the server's socket did not appear";
}

void PrivateSoundServer::kill()
{
    if (server == nullptr)
        return;
    (void) server->kill();
    (void) server->waitForProcessToFinish (kStopMs);
    server.reset();
}

bool PrivateSoundServer::startRecording()
{
    (void) stopRecording();
    const auto file = folder.file ("monitor.raw");
    (void) file.deleteFile();
    recorder = std::make_unique<juce::ChildProcess>();
    const juce::String line = "exec " + program ("parec").getFullPathName() + " --server='" + address() + "' --device=kes.monitor --raw --format=s16le --rate="
                              + juce::String (kRate) + " --channels=1 --latency-msec=20 > '" + file.getFullPathName() + "'";
    if (! recorder->start (juce::StringArray{ "sh", "-c", line }, 0))
        return false;
    juce::Thread::sleep (kSettleRecorderMs);
    return recorder->isRunning();
}

std::vector<float> PrivateSoundServer::stopRecording()
{
    if (recorder == nullptr)
        return {};
    juce::Thread::sleep (kSettleRecorderMs); // what was just played reaches the file
    (void) recorder->kill();
    (void) recorder->waitForProcessToFinish (kStopMs);
    recorder.reset();
    juce::MemoryBlock bytes;
    (void) folder.file ("monitor.raw").loadFileAsData (bytes);
    std::vector<float> samples (bytes.getSize() / sizeof (std::int16_t));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        std::int16_t value = 0;
        std::memcpy (&value, static_cast<const char*> (bytes.getData()) + i * sizeof (value), sizeof (value));
        samples[i] = static_cast<float> (value) / kFullScale;
    }
    return samples;
}
} // namespace kestro::test
