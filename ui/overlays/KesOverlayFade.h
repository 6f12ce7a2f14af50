// The fade of an overlay over the main view: opening shows it and brings it to the front, and the
// alpha eases over the fade time on its own timer (a quartic ease out); a closed overlay hides when
// its fade ends. Message thread only; the overlay owns it and outlives it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesOverlayFade : private juce::Timer
{
public:
    /** The overlays' fade time in milliseconds. */
    static constexpr double kFadeMs = 220.0;

    /** takesFocus: opening brings the overlay to the front with the keyboard focus. */
    KesOverlayFade (juce::Component& overlayToFade, bool takesFocus);
    ~KesOverlayFade() override;

    /** Animated, the alpha moves towards its target over kFadeMs; else it jumps there at once. */
    void setOpen (bool open, bool animated);
    [[nodiscard]] bool isOpen() const noexcept { return target > 0.5f; }
    [[nodiscard]] float getAlpha() const noexcept { return alpha; }

private:
    void timerCallback() override;

    juce::Component& overlay;
    bool focus;
    float alpha = 0.0f, start = 0.0f, target = 0.0f;
    double fadeStartMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (KesOverlayFade)
};
