// An integer field changed by dragging (right and up increase it), with a label, a hint, a default that
// alt-click restores and typing on double-click. Message thread only; the owner sets onValueChange.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesDragNumber : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Called with the new value after a drag step, an alt-click, a typed value or a notifying setValue. */
    std::function<void (int)> onValueChange;

    explicit KesDragNumber (const juce::String& label);
    ~KesDragNumber() override;

    /** A maximum below the minimum becomes the minimum, a step below 2 becomes 1; re-snaps the value silently. */
    void setRange (int minimum, int maximum, int step);
    /** Stores the snapped value; calls onValueChange when it changed unless told not to. */
    void setValue (int value, juce::NotificationType notification);
    void setDefaultValue (int value);
    void clearDefaultValue();
    /** The steps of a plain and a shift drag; 0 or below means the range step. */
    void setDragSteps (int plain, int shift);
    /** The value is shown with this many decimals (0..4), as a fixed-point number. */
    void setDecimals (int decimals);

    [[nodiscard]] int getValue() const noexcept { return value; }
    [[nodiscard]] int getMinimum() const noexcept { return minimum; }
    [[nodiscard]] int getMaximum() const noexcept { return maximum; }
    [[nodiscard]] int getStep() const noexcept { return step; }
    [[nodiscard]] int getDecimals() const noexcept { return decimals; }
    [[nodiscard]] bool hasDefault() const noexcept { return hasDefaultValue; }
    [[nodiscard]] int getDefaultValue() const noexcept { return defaultValue; }
    [[nodiscard]] bool isDragging() const noexcept { return dragging; }
    [[nodiscard]] bool isTyping() const noexcept { return editor != nullptr; }
    /** The typing editor while typing, else null. */
    [[nodiscard]] juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    /** The value as shown: the integer, or a fixed-point number with the decimals ("-0.05"). */
    [[nodiscard]] juce::String textFor (int v) const;
    [[nodiscard]] juce::String getValueText() const { return textFor (value); }
    /** "drag", or "drag · alt-click <default>" while the value differs from the default (translated). */
    [[nodiscard]] juce::String hintText() const;
    [[nodiscard]] int getPreferredWidth() const;
    /** The value snapped to the range grid (half away from zero) and clamped. */
    [[nodiscard]] int snap (double v) const;

    /** Replaces any editor with a new one over the field, all selected and focused. */
    void beginTyping();
    /** Ends typing; with commit a non-empty text becomes the value. The editor goes on the next message. */
    void finishTyping (bool commit);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void store (int v, bool notify);
    [[nodiscard]] int valueWidth() const;
    [[nodiscard]] juce::String altClickHint (int shownDefault) const;

    std::unique_ptr<juce::TextEditor> editor;
    std::unique_ptr<juce::TextEditor> retiredEditor;
    juce::String label;
    int value = 128, minimum = 8, maximum = 600, step = 4;
    int decimals = 0;
    int anchorValue = 0, anchorOffset = 0;
    bool anchorShift = false;
    int dragStep = 0, shiftDragStep = 0;
    int defaultValue = 0;
    bool hasDefaultValue = false;
    bool dragging = false, hovered = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KesDragNumber)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesDragNumber)
};
