// The modal busy box laid over the whole window while blocking work runs: it darkens everything,
// swallows clicks and shows the wait cursor. Message thread only; the main view owns it (hidden at start).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesBusyOverlay : public juce::Component
{
public:
    KesBusyOverlay();
    ~KesBusyOverlay() override;

    /** Stores the message, becomes visible and comes to the front without taking focus. */
    void show (const juce::String& message);
    /** Becomes invisible and clears the message. */
    void hide();

    [[nodiscard]] const juce::String& getMessage() const noexcept { return message; }
    /** The message box, centred; empty when there is no message. */
    [[nodiscard]] juce::Rectangle<int> getBoxArea() const;

    void paint (juce::Graphics&) override;

private:
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesBusyOverlay)
};
