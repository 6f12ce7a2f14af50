#include "tests/window/KestrovaProcess.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/DisplayWatch.h"
#include "tests/support/SongStems.h"

#include <optional>

namespace kestro::test
{
juce::File dataFolderIn (const juce::File& home)
{
    return home.getChildFile ("Library/Application Support/Kestrova");
}

namespace
{
// Starts the program in the background, waits for a line in its log, then sends SIGINT, on which
// the framework quits cleanly; the script's exit status is the program's.
constexpr const char* kUntilScript = "log=\"$1\"; needle=\"$2\"; shift 2; \"$@\" & p=$!; i=0; "
                                     "while [ $i -lt 300 ]; do grep -qF -- \"$needle\" \"$log\" 2>/dev/null && break; sleep 0.1; i=$((i+1)); done; "
                                     "kill -INT $p; wait $p";
// Every run is bounded: the whole command is killed when it outlives the time allowed.
constexpr int kGraceSeconds = 5;
constexpr int kLastKnockMs = 100;
} // namespace

KestrovaRun runKestrovaUntil (const juce::String& logLine, const juce::StringArray& arguments, const juce::File& home, Display display)
{
    const auto log = dataFolderIn (home).getChildFile ("logs/kestrova.log");
    juce::StringArray wrapped{ "sh", "-c", kUntilScript, "sh", log.getFullPathName(), logLine, KESTROVA_EXECUTABLE };
    wrapped.addArray (arguments);
    return runKestrova (wrapped, home, display, 60000, {}, false);
}

KestrovaRun runKestrova (const juce::StringArray& arguments, const juce::File& home, Display display, int timeoutMs,
                         const juce::StringArray& environment)
{
    return runKestrova (arguments, home, display, timeoutMs, environment, true);
}

namespace
{
KestrovaRun runOnce (const juce::StringArray& arguments, const juce::File& home, Display display, int timeoutMs,
                     const juce::StringArray& environment, bool addExecutable);
} // namespace

KestrovaRun runKestrova (const juce::StringArray& arguments, const juce::File& home, Display display, int timeoutMs,
                         const juce::StringArray& environment, bool addExecutable)
{
    // Two virtual servers started at the same moment may pick the same display number; the one
    // that loses says so and is started again.
    constexpr int kServerTries = 3;
    KestrovaRun run;
    for (int attempt = 0; attempt < kServerTries; ++attempt)
    {
        run = runOnce (arguments, home, display, timeoutMs, environment, addExecutable);
        if (display != Display::virtualServer || ! run.output.contains ("xvfb-run: error"))
            break;
    }
    return run;
}

namespace
{
KestrovaRun runOnce (const juce::StringArray& arguments, const juce::File& home, Display display, int timeoutMs,
                     const juce::StringArray& environment, bool addExecutable)
{
    // Each run starts a log of its own, so that what a test reads is this run's.
    (void) home.createDirectory();
    (void) dataFolderIn (home).getChildFile ("logs/kestrova.log").deleteFile();
    for (const auto& old : home.findChildFiles (juce::File::findFiles, false, "ld-record*"))
        (void) old.deleteFile();
    const auto linkerRecord = home.getChildFile ("ld-record");
    juce::StringArray command{ "timeout", "-k", juce::String (kGraceSeconds), juce::String (timeoutMs / 1000) };
    if (display == Display::virtualServer)
        command.addArray ({ "xvfb-run", "-a" });
    if (display == Display::windowManager)
        command.addArray ({ "env", "KES_WINDOW_MANAGER=openbox", KES_XVFB_EXEC });
    // The program plays through its own silent device unless the test's environment names another road.
    command.addArray ({ "env", "-u", "DISPLAY", "HOME=" + home.getFullPathName(), "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + linkerRecord.getFullPathName(),
                        "KESTRO_AUDIO_DEVICE=null" });
    if (display == Display::virtualServer || display == Display::windowManager)
        command.removeRange (command.indexOf ("-u"), 2); // the server's script sets DISPLAY for the child
    // Only a watched run listens for display connections.
    std::optional<DisplayWatch> watch;
    if (display == Display::watched)
    {
        watch.emplace();
        if (! watch->isListening())
            return {};
        const int unset = command.indexOf ("-u");
        command.removeRange (unset, 2);
        command.insert (unset, "DISPLAY=" + juce::String (watch->displayName()));
    }
    command.addArray (environment);
    if (addExecutable)
        command.add (KESTROVA_EXECUTABLE);
    command.addArray (arguments);

    KestrovaRun run;
    juce::ChildProcess process;
    if (! process.start (command))
        return run;
    run.output = process.readAllProcessOutput();
    run.finished = process.waitForProcessToFinish ((kGraceSeconds + 1) * 1000);
    if (run.finished)
        run.exitCode = static_cast<int> (process.getExitCode());
    // timeout's own status when it had to stop the program
    run.finished = run.finished && run.exitCode != 124 && run.exitCode != 137;

    run.log = dataFolderIn (home).getChildFile ("logs/kestrova.log").loadFileAsString();
    if (display == Display::watched)
    {
        juce::Thread::sleep (kLastKnockMs); // a knock just before the end is still being counted
        run.displayConnections = watch->connections();
    }
    for (const auto& file : home.findChildFiles (juce::File::findFiles, false, "ld-record*"))
        run.loadedLibraries << file.loadFileAsString();
    return run;
}

} // namespace

bool writeSongStems (const juce::File& folder, int bars, int stems)
{
    if (! folder.createDirectory())
        return false;
    const auto song = electronicSong (bars, stems);
    for (const auto& stem : song.stems)
        if (! writeMonoFile (folder.getChildFile (juce::String (stem.name) + ".wav"), stem.samples))
            return false;
    return true;
}

bool writeSongMix (const juce::File& file, int bars, int stems)
{
    const auto song = electronicSong (bars, stems);
    Signal mix (song.stems.front().samples.size(), 0.0f);
    for (const auto& stem : song.stems)
        for (std::size_t i = 0; i < mix.size() && i < stem.samples.size(); ++i)
            mix[i] += stem.samples[i] / static_cast<float> (song.stems.size());
    return writeMonoFile (file, mix);
}
} // namespace kestro::test
