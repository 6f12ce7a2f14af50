// The square or round icon button and the program's vector icon set, which other widgets draw from too.
// Message thread only; the owner sets the framework's onClick.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesIconButton : public juce::Button
{
public:
    enum class Icon
    {
        Play = 0,
        Pause = 1,
        Stop = 2,
        Plus = 3,
        Minus = 4,
        Gear = 5,
        Close = 6,
        CaretDown = 7,
        CaretLeft = 8,
        CaretRight = 9,
        Metronome = 10,
        UpDown = 11,
        Help = 12,
        List = 13,
        Tag = 14,
        Folder = 15,
        SkipBack = 16,
        Export = 17,
        Grip = 18
    };

    enum class Shape
    {
        Rounded = 0,
        Circle = 1
    };

    enum class Tone
    {
        Dark = 0,
        Raised = 1,
        Accent = 2,
        Plain = 3,
        Outlined = 4
    };

    KesIconButton (const juce::String& name, Icon icon, Shape shape, Tone tone);
    ~KesIconButton() override;

    /** Stores the icon and repaints when it changed. */
    void setIcon (Icon newIcon);
    /** Stores the tone and repaints when it changed. */
    void setTone (Tone newTone);

    [[nodiscard]] Icon getIcon() const noexcept { return icon; }
    [[nodiscard]] Tone getTone() const noexcept { return tone; }

    /** The icon's path in a box of the given size with its origin at the top-left; empty for a value above 18. */
    [[nodiscard]] static juce::Path iconPath (Icon icon, float size);

    /** The folder icon's tab and body, as in iconPath (Folder). */
    [[nodiscard]] static std::pair<juce::Path, juce::Path> folderParts (float size);

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    Icon icon;
    Shape shape;
    Tone tone;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesIconButton)
};
