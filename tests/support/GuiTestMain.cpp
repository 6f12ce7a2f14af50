// The main of every GUI test binary: the framework's GUI initialiser lives for the whole run and the
// program's look-and-feel is the default, as in the application.
#include "tests/support/VirtualDisplay.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // Whatever sound system the host has, windows made here play through the program's silent
    // device; a test that wants a real device road starts its own sound server and says so.
    ::setenv ("KESTRO_AUDIO_DEVICE", "null", 1);
    const kestro::test::VirtualDisplay display;
    juce::ScopedJuceInitialiser_GUI gui;
    int result = 0;
    {
        KestrovaLookAndFeel lookAndFeel;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        result = RUN_ALL_TESTS();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    return result;
}
