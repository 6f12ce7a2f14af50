// The text button of every screen and window: five looks (tiers), optional glyphs before and after the
// label and a short spring-back after a press. Message thread only; the owner sets onClick and lays it
// out with getPreferredWidth.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesButton : public juce::Button, private juce::Timer
{
public:
    enum class Tier
    {
        Primary = 0,
        Secondary = 1,
        Ghost = 2,
        Danger = 3,
        Outline = 4
    };

    enum class Leading
    {
        None = 0,
        Play = 1,
        Stop = 2,
        Tag = 3
    };

    enum class Trailing
    {
        None = 0,
        Caret = 1,
        Close = 2
    };

    /** The fill, outline and text colours and the weight of one state. */
    struct Look
    {
        juce::Colour fill, outline, text;
        bool bold = false;
    };

    /** The text is the component's name and the button text. */
    KesButton (const juce::String& text, Tier tier);
    ~KesButton() override;

    void setTrailing (Trailing glyph);
    void setLeading (Leading glyph);
    void setSelected (bool selected);
    void setCompact (bool compact);
    /** Values below 2 become 1. */
    void setMaxLines (int lines);

    [[nodiscard]] Tier getTier() const noexcept { return tier; }
    [[nodiscard]] bool isSelected() const noexcept { return selected; }
    [[nodiscard]] bool isCompact() const noexcept { return compact; }
    [[nodiscard]] int getMaxLines() const noexcept { return maxLines; }
    /** 0 at rest, 1 just released, easing back to 0 over 140 ms. */
    [[nodiscard]] float getPressAmount() const noexcept { return pressAmount; }
    [[nodiscard]] bool isSpringingBack() const { return isTimerRunning(); }

    /** The width the label and glyphs need with the padding; does not resize the button. */
    [[nodiscard]] int getPreferredWidth() const;

    /** The look for a state, before the disabled alpha. */
    [[nodiscard]] Look lookFor (bool hovered, bool down) const;

    [[nodiscard]] float labelHeight() const noexcept;
    [[nodiscard]] float leadingScale() const noexcept;
    [[nodiscard]] float leadingWidth() const noexcept;
    [[nodiscard]] float trailingWidth() const noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

private:
    void timerCallback() override;
    [[nodiscard]] float trailingFactor() const noexcept;
    [[nodiscard]] int padding() const noexcept;
    [[nodiscard]] bool boldText() const noexcept;

    Tier tier;
    Trailing trailing = Trailing::None;
    Leading leading = Leading::None;
    int maxLines = 1;
    bool compact = false;
    bool selected = false;
    float pressAmount = 0.0f;
    double releaseTimeMs = 0.0;
    bool wasDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesButton)
};
