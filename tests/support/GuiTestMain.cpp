// The main of every GUI test binary: the framework's GUI initialiser lives for the whole run and the
// program's look-and-feel is the default, as in the application.
#include "tests/support/VirtualDisplay.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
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
