// The fade of an overlay over the main view: opening shows it and brings it to the front, and the
// alpha moves towards its target on its own 16 ms timer, either eased (a quartic ease out over
// kFadeMs) or linear (a fixed step a tick, kLinearFadeMs from end to end); a closed overlay hides when
// its fade ends. Message thread only; the overlay owns it and outlives it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesOverlayFade : private juce::Timer
{
public:
    /** The eased fade's time in milliseconds. */
    static constexpr double kFadeMs = 220.0;
    /** The linear fade's time in milliseconds: the alpha moves 16/180 a tick. */
    static constexpr double kLinearFadeMs = 180.0;

    enum class Curve
    {
        eased,
        linear
    };

    /** takesFocus: opening brings the overlay to the front with the keyboard focus. */
    KesOverlayFade (juce::Component& overlayToFade, bool takesFocus, Curve curve = Curve::eased);
    ~KesOverlayFade() override;

    /** Animated, the alpha moves towards its target; else it jumps there at once. */
    void setOpen (bool open, bool animated);
    [[nodiscard]] bool isOpen() const noexcept { return target > 0.5f; }
    [[nodiscard]] float getAlpha() const noexcept { return alpha; }

private:
    void timerCallback() override;
    void finish();

    juce::Component& overlay;
    bool focus;
    Curve shape;
    float alpha = 0.0f, start = 0.0f, target = 0.0f;
    double fadeStartMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (KesOverlayFade)
};
