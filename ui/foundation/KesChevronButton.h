// The collapse control of a strip or dock: a chevron that turns with an overshooting animation, or, bare,
// a small panel glyph showing which side is open. It drives itself only while it animates or its hover
// glow settles (display refresh on screen, a 60 Hz timer off screen). Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesChevronButton : public juce::Button, private juce::Timer
{
public:
    enum class Direction
    {
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3
    };

    /** Draw the panel glyph instead of the chevron (set by the owner right after construction). */
    bool bare = false;
    /** The side the panel is on: 0 left, 1 right, 2 top, 3 bottom. */
    int paneSide = 1;

    KesChevronButton (const juce::String& name, Direction direction);
    ~KesChevronButton() override;

    /** Nothing when unchanged and idle; else turns (animated) or jumps to the new state. */
    void setCollapsed (bool collapsed, bool animate);
    [[nodiscard]] bool isCollapsed() const noexcept { return collapsed; }

    /** The chevron's resting angle in radians (clockwise positive): Left pi, Right 0, Up -pi/2, Down pi/2. */
    [[nodiscard]] static float angleFor (Direction direction);
    /** The elapsed share (0..1) of the 440 ms turn; 1 outside an animation. */
    [[nodiscard]] float animationPhase() const;
    /** The eased progress (with overshoot) while animating, else the target. */
    [[nodiscard]] float animatedProgress() const;
    [[nodiscard]] bool needsDriving() const;
    void updateDriving();
    void stopDriving();
    /** One step of the animation and the hover glow. */
    void tick();

    [[nodiscard]] bool isAnimating() const noexcept { return animating; }
    [[nodiscard]] float getProgress() const noexcept { return progress; }
    [[nodiscard]] float getGlow() const noexcept { return glow; }
    /** Whether a display attachment or the timer currently drives it. */
    [[nodiscard]] bool isDriven() const { return vblank != nullptr || isTimerRunning(); }
    [[nodiscard]] bool isDrivenByDisplay() const noexcept { return vblank != nullptr; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void timerCallback() override;
    void paintBare (juce::Graphics&, juce::Colour accent);
    void paintChevron (juce::Graphics&, juce::Colour accent);
    [[nodiscard]] float glowTarget() const noexcept { return hovered ? 1.0f : 0.0f; }

    Direction direction;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    bool collapsed = false;
    bool hovered = false, animating = false;
    float progress = 0.0f, animationStart = 0.0f, animationTarget = 0.0f, glow = 0.0f;
    double animationStartMs = 0.0, lastGlowTickMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesChevronButton)
};

/** Draws the chevron glyph of the collapse control, still, pointing the given way and centred in the
    area (its size the area's smaller side less 6 px), in the current colour. */
void kesDrawChevron (juce::Graphics& g, juce::Rectangle<float> area, KesChevronButton::Direction direction);
