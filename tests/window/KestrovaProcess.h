// Runs the real kestrova executable as a child process with a temporary home folder, either with
// no display at all or under the virtual X server, and collects what it left behind. Test thread.
#pragma once

#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

namespace kestro::test
{
enum class Display
{
    none, // DISPLAY unset
    virtualServer, // under xvfb-run -a
    watched, // DISPLAY names a stand-in display that counts the connections made to it
    windowManager // a private virtual X server with openbox managing its windows, as on a desktop
};

struct KestrovaRun
{
    bool finished = false; // ended by itself within the time allowed
    int exitCode = -1;
    juce::String output; // standard output and standard error
    juce::String log; // the data folder's log file
    juce::String loadedLibraries; // the dynamic linker's record of the libraries it loaded
    int displayConnections = -1; // with Display::watched: connections the run opened to a display
};

/** The data folder below a home folder. */
[[nodiscard]] juce::File dataFolderIn (const juce::File& home);

/** Runs kestrova with the arguments inside home; the process is killed after timeoutMs (whole seconds). Each run starts a new log. */
[[nodiscard]] KestrovaRun runKestrova (const juce::StringArray& arguments, const juce::File& home, Display display = Display::none,
                                       int timeoutMs = 120000, const juce::StringArray& environment = {});

/** The same; addExecutable false runs the arguments as the whole command. */
[[nodiscard]] KestrovaRun runKestrova (const juce::StringArray& arguments, const juce::File& home, Display display, int timeoutMs,
                                       const juce::StringArray& environment, bool addExecutable);

/** Runs kestrova until its log holds the line (at most 30 s), then interrupts it as Ctrl-C would; for runs that never end by themselves. */
[[nodiscard]] KestrovaRun runKestrovaUntil (const juce::String& logLine, const juce::StringArray& arguments, const juce::File& home,
                                            Display display);

/** Writes a synthetic song's stems as mono WAV files into folder (created); false when a file fails. */
[[nodiscard]] bool writeSongStems (const juce::File& folder, int bars, int stems);

/** Writes the sum of a synthetic song's stems as one mono WAV file. */
[[nodiscard]] bool writeSongMix (const juce::File& file, int bars, int stems);
} // namespace kestro::test
