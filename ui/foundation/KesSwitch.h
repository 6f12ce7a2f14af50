// The animated on/off switch (with a partial state for a master over differing children).
// Message thread only; users listen through the framework's onClick and read getToggleState.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesSwitch : public juce::Button, private juce::Timer
{
public:
    /** A 39 x 21 switch that toggles on click; the knob starts off. */
    explicit KesSwitch (const juce::String& name);
    ~KesSwitch() override;

    /** Clears partial and sets the state without notification; slides there when animated. */
    void setOn (bool on, bool animate);
    /** The knob rests in the middle (with a dash) while partial; stops any animation. */
    void setPartial (bool partial);

    [[nodiscard]] bool isPartial() const noexcept { return partial; }
    [[nodiscard]] bool isAnimating() const noexcept { return animating; }
    [[nodiscard]] bool isTimerActive() const { return isTimerRunning(); }
    /** The knob position: 0 off, 1 on, 0.5 partial. */
    [[nodiscard]] float getKnobPosition() const noexcept { return knob; }

protected:
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

private:
    void timerCallback() override;
    void animateTo (float target);

    int durationMs = 120;
    float knob = 0.0f, target = 0.0f, start = 0.0f;
    double startTimeMs = 0.0;
    bool animating = false;
    bool partial = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSwitch)
};
