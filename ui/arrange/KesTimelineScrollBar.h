// The horizontal scroll bar under the track area: a thumb over the song's bars that pages on a
// press beside it and drags the first bar. Message thread; owned by KesArrangeView, which clamps
// every asked first bar and calls setRange back.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KesTimelineScrollBar : public juce::Component
{
public:
    KesTimelineScrollBar();

    /** Asks the owner for a new first bar (unclamped). */
    std::function<void (double)> onScroll;

    /** Total bars (at least 1), visible bars (1 .. total) and the first visible bar; repaints. */
    void setRange (int totalBars, int visibleBars, double firstBar);
    [[nodiscard]] juce::Rectangle<float> thumbBounds() const;

    /** The thumb of a bar of size width x height: never narrower than high, kept inside the bar. */
    [[nodiscard]] static juce::Rectangle<float> thumbFor (float width, float height, int totalBars, int visibleBars, double firstBar);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    int totalBars = 1;
    int visibleBars = 1;
    double firstBar = 1.0;
    bool dragging = false;
    int dragStartX = 0;
    double dragStartFirstBar = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTimelineScrollBar)
};
