// An arrow on a fading edge at the left or right end of a scrolling strip. Message thread only; the
// owner sets onClick and the tooltip.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesEdgeArrow : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum class Direction
    {
        Left = 0,
        Right = 1
    };

    /** Called on a left-button press (no repeat, nothing on release). */
    std::function<void()> onClick;

    explicit KesEdgeArrow (Direction direction);
    ~KesEdgeArrow() override;

    [[nodiscard]] bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    Direction direction;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesEdgeArrow)
};
