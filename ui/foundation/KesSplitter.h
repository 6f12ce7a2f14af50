// The drag handle that resizes a side panel: drags report widths, a release or a double-click commits one.
// Message thread only; all members are public and set by the owner.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesSplitter : public juce::Component
{
public:
    std::function<void (int)> onDrag;
    std::function<void (int)> onCommit;
    /** The panel width the owner last applied. */
    int currentWidth = 0;
    int dragStartScreenX = 0, dragStartWidth = 0, lastWidth = 0;
    /** Moving the pointer left makes the width larger (a panel on the right side). */
    bool dragReversed = false;
    /** Where wheel turns go; not owned, may be null. */
    juce::Viewport* wheelTarget = nullptr;
    std::function<void (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onWheel;
    std::function<int()> defaultWidth;
    std::function<int (int)> clampWidth;

    KesSplitter();
    ~KesSplitter() override;

    /** clampWidth (w) when set, else w. */
    [[nodiscard]] int limitedWidth (int w) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSplitter)
};
