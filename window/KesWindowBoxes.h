// The one door through which the window shows message boxes. On the desktop each box opens
// asynchronously; headless, and in tests, each box becomes one log line instead, so that no box
// ever needs a display. Message thread only; texts arrive translated.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesWindowBoxes
{
public:
    virtual ~KesWindowBoxes() = default;

    /** A warning with one default button. */
    virtual void warning (const juce::String& title, const juce::String& text) = 0;
};

/** Boxes on the desktop: asynchronous warning windows. */
class KesDesktopBoxes : public KesWindowBoxes
{
public:
    void warning (const juce::String& title, const juce::String& text) override
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
    }
};

/** Boxes as log lines: "Box | " + title + " | " + text. */
class KesLoggedBoxes : public KesWindowBoxes
{
public:
    void warning (const juce::String& title, const juce::String& text) override
    {
        juce::Logger::writeToLog ("Box | " + title + " | " + text.replace ("\n", " / "));
    }
};
