// The window tests' main: the framework's message manager lives for the whole run, as the window
// and its timer need it. It never reaches the display.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Windows made here play through the program's silent device, never the host's sound system.
    ::setenv ("KESTRO_AUDIO_DEVICE", "null", 1);
    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
