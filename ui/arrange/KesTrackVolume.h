// The small volume control in each track row head: sets the audition volume 0..1 and doubles as a
// level meter with a peak-hold mark while playback feeds it levels. Message thread; reports live
// while dragging (onChanging) and once at the end of a gesture that changed it (onChanged).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KesTrackVolume : public juce::Component,
                       private juce::Timer
{
public:
    KesTrackVolume();
    ~KesTrackVolume() override;

    std::function<void (float)> onChanging;
    std::function<void (float)> onChanged;

    /** Shows a volume 0..1 (clamped); with notify it reports it as a live change. */
    void setValue (float value, bool notify);
    [[nodiscard]] float getValue() const { return value; }
    /** Feeds a linear peak level (1.0 full scale); inactive clears the meter. */
    void setMeter (float level, bool active);
    /** Sets the value from a pointer x in the control and reports it when it changed. */
    void setFromX (int x);

    [[nodiscard]] float getMeter() const { return meter; }
    [[nodiscard]] float getPeakHold() const { return peakHold; }
    [[nodiscard]] bool isMeterActive() const { return meterActive; }

    /** The meter position 0..1 of a linear level: -48 dB and below empty, 0 dB full. */
    [[nodiscard]] static float meterPositionFor (float level);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    void store (float next);

    float value = 1.0f;
    float meter = 0.0f;
    float peakHold = 0.0f;
    int holdTicks = 0;
    bool meterActive = false;
    bool changed = false;
    bool pressed = false; // between a press and its release

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTrackVolume)
};
