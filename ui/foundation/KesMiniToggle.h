// A tiny latching button with a letter or a play triangle (the track rows' mute "M" and solo "S").
// Message thread only; the owner sets onToggle, which reads the new state.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesMiniToggle : public juce::Button
{
public:
    enum class Glyph
    {
        Play = 0,
        Letter = 1
    };

    /** Called after a click has flipped the toggle state. */
    std::function<void()> onToggle;

    KesMiniToggle (const juce::String& name, Glyph glyph, const juce::String& letter);
    ~KesMiniToggle() override;

protected:
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    Glyph glyph;
    juce::String letter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesMiniToggle)
};
