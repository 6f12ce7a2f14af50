// The program on a Linux desktop as its users start it: the quit key ends it cleanly where no window
// manager gives a close button (and where one does), and the window manager reads the title in UTF-8
// with its em dash, whatever locale the program was started in. The real executable under the virtual
// X server, bare or with openbox.
#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
using kestro::test::Display;
using kestro::test::TempFolder;

// Starts the program in the case's locale, waits for its audio line, prints the title properties of its window, presses
// Ctrl+Q over it and waits for the program to end by itself; on a loaded machine a key pressed while the window
// is still settling may be missed, so the key is pressed again, as a user would, up to three times.
constexpr const char* kQuitScript = "unset LANG LC_ALL LC_CTYPE; [ -n \"$KES_LANG\" ] && export LANG=\"$KES_LANG\"; "
                                    "log=\"$1\"; shift; \"$@\" & p=$!; i=0; "
                                    "while [ $i -lt 300 ]; do grep -qF 'Audio |' \"$log\" 2>/dev/null && break; sleep 0.1; i=$((i+1)); done; "
                                    "w=$(xdotool search --onlyvisible --name '^Kestrova' | head -n1); "
                                    "xprop -id \"$w\" WM_NAME _NET_WM_NAME; echo \"ours $w\"; "
                                    "xprop -root -f _NET_ACTIVE_WINDOW 32i ' $0\\n' _NET_ACTIVE_WINDOW; "
                                    "sleep 1; k=0; while kill -0 $p 2>/dev/null && [ $k -lt 3 ]; do "
                                    "xdotool mousemove --window \"$w\" 300 300 key --clearmodifiers ctrl+q; "
                                    "i=0; while kill -0 $p 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done; k=$((k+1)); done; "
                                    "kill -0 $p 2>/dev/null && { echo 'still running after the quit key'; kill -INT $p; }; wait $p";
} // namespace

TEST (DesktopConventions, CtrlQQuitsAndTheTitleKeepsItsDashInEveryLocale)
{
    struct Case
    {
        const char* name;
        const char* locale; // the LANG the program gets; nullptr: unset
        Display display;
    };
    // xprop shows the dash itself in a UTF-8 locale and its three bytes in octal elsewhere.
    const juce::StringArray titles{ juce::String (juce::CharPointer_UTF8 ("\"Kestrova  \xe2\x80\x94  demo arrangement, nothing loaded\"")),
                                    "\"Kestrova  \\342\\200\\224  demo arrangement, nothing loaded\"" };
    for (const auto& c : { Case{ "LANG unset", nullptr, Display::virtualServer }, Case{ "LANG=C.UTF-8", "C.UTF-8", Display::virtualServer },
                           Case{ "under a window manager", "C.UTF-8", Display::windowManager } })
    {
        SCOPED_TRACE (c.name);
        if (c.display == Display::windowManager && ! juce::File ("/usr/bin/openbox").existsAsFile())
        {
            std::cout << "skipped " << c.name << ": openbox is not installed (scripts/setup.sh installs it)\n";
            continue;
        }
        TempFolder folder;
        const auto home = folder.file ("home");
        const auto log = kestro::test::dataFolderIn (home).getChildFile ("logs/kestrova.log");
        juce::StringArray environment{ "KES_LANG=" + juce::String (c.locale != nullptr ? c.locale : "") };
        environment.addArray ({ "sh", "-c", kQuitScript, "sh", log.getFullPathName(), KESTROVA_EXECUTABLE });
        const auto run = kestro::test::runKestrova ({}, home, c.display, 60000, environment, false);
        ASSERT_TRUE (run.finished) << run.output;
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_FALSE (run.output.contains ("still running")) << run.output;
        EXPECT_TRUE (run.log.contains ("User | quit key pressed")) << run.log;
        EXPECT_TRUE (run.log.trimEnd().endsWith ("Exit | shut down cleanly")) << run.log;
        juce::StringArray lines;
        lines.addLines (juce::String (juce::CharPointer_UTF8 (run.output.toRawUTF8())));
        for (const auto* property : { "WM_NAME", "_NET_WM_NAME" })
        {
            SCOPED_TRACE (property);
            const auto start = juce::String (property) + "(UTF8_STRING) = ";
            EXPECT_TRUE (lines.contains (start + titles[0]) || lines.contains (start + titles[1])) << run.output;
        }
        // The manager made the new window the active one, as a desktop does.
        if (c.display == Display::windowManager)
        {
            juce::String ours;
            for (const auto& line : lines)
                if (line.startsWith ("ours "))
                    ours = line.fromFirstOccurrenceOf ("ours ", false, false).trim();
            EXPECT_TRUE (ours.isNotEmpty() && lines.contains ("_NET_ACTIVE_WINDOW(WINDOW) " + ours)) << run.output;
        }
    }
}
