// The framework's application object: installs the log, turns the command line into the main
// window's start values, fills missing settings and applies the interface language on a normal
// start, and owns the one main window. Message thread only.
#pragma once

#include "storage/KesLog.h"
#include "window/KestrovaWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KestrovaApplication : public juce::JUCEApplication
{
public:
    KestrovaApplication() = default;
    ~KestrovaApplication() override;

    const juce::String getApplicationName() override { return "Kestrova"; }
    const juce::String getApplicationVersion() override { return "1.0.3"; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    std::unique_ptr<KesLog> log;
    std::unique_ptr<KestrovaWindow> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrovaApplication)
};
