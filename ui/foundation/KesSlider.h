// The painted horizontal slider of the settings rows and the transport bar; value handling and mouse
// gestures are the framework slider's, the drawing is its own. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesSlider : public juce::Slider
{
public:
    enum class Grip
    {
        Bar = 0, // 13 x 19, corner 4
        Round = 1 // 12 x 12 knob
    };

    explicit KesSlider (Grip grip);
    ~KesSlider() override;

    /** (value - minimum) / (maximum - minimum); 0 when the range is not positive. */
    [[nodiscard]] static double proportion (double value, double minimum, double maximum);
    /** The grip's width and height. */
    [[nodiscard]] static juce::Point<float> gripSize (Grip grip);

    void paint (juce::Graphics&) override;

private:
    Grip grip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSlider)
};
