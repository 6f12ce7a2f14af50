// The grip from which the user drags the arrangement's structure out as a MIDI file into another
// application. Message thread only; the owner sets the file and onBeforeDrag.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesMidiDragButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Asked before a drag starts; false refuses it for this press. May be empty. */
    std::function<bool()> onBeforeDrag;

    KesMidiDragButton();
    ~KesMidiDragButton() override;

    /** Ignored for the same file; else stores it, refreshes the tooltip and repaints. */
    void setFile (const juce::File& file);
    [[nodiscard]] const juce::File& getFile() const noexcept { return file; }
    /** The tooltip says whether there is a file to drag. */
    void refreshTooltip();
    [[nodiscard]] int getPreferredWidth() const;
    /** Drags started over the control's life. */
    [[nodiscard]] int getDragCount() const noexcept { return dragCount; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::File file;
    bool pressHandled = false;
    int dragCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesMidiDragButton)
};
