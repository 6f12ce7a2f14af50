// The program's one dark look-and-feel, its fixed palette and the display roles of tracks with their
// colours. Message thread only. The application owns the single instance and installs it as the default.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The fixed palette every widget draws with (opaque ARGB). */
namespace kesPalette
{
inline constexpr juce::uint32 windowBackground = 0xff17191c;
inline constexpr juce::uint32 field = 0xff121417; // inputs, tooltips, the darkest button fill
inline constexpr juce::uint32 button = 0xff1a1d21; // standard button fill, edge-arrow fade
inline constexpr juce::uint32 panel = 0xff212429; // popup menus, alert background, chevron box
inline constexpr juce::uint32 hoverFill = 0xff23272c;
inline constexpr juce::uint32 pressedFill = 0xff2a2f35;
inline constexpr juce::uint32 line = 0xff333840; // lines, outlines, scrollbar thumb
inline constexpr juce::uint32 hoverLine = 0xff454b56;
inline constexpr juce::uint32 dimGlyph = 0xff6a7078;
inline constexpr juce::uint32 muted = 0xff8b9099;
inline constexpr juce::uint32 text = 0xffe6e8ea;
inline constexpr juce::uint32 accent = 0xffff8c00;
inline constexpr juce::uint32 accentHover = 0xffffa12e;
inline constexpr juce::uint32 accentLine = 0xffa85c00;
inline constexpr juce::uint32 onAccent = 0xff1c1206;
inline constexpr juce::uint32 accentBase = 0xff182427; // base of accent-outlined buttons
inline constexpr juce::uint32 danger = 0xffa83a3a;
inline constexpr juce::uint32 dangerHover = 0xffc04a4a;
inline constexpr juce::uint32 dangerLine = 0xff7f2a2a;
inline constexpr juce::uint32 onDanger = 0xfff6ecec;
inline constexpr juce::uint32 warning = 0xffecd23c;

/** The factor a disabled widget multiplies the alpha of each of its colours by. */
inline constexpr float disabledAlpha = 0.38f;

/** The colour, at disabled alpha when the widget is not enabled. */
[[nodiscard]] inline juce::Colour shown (juce::Colour c, bool enabled)
{
    return enabled ? c : c.withMultipliedAlpha (disabledAlpha);
}
} // namespace kesPalette

class KestrovaLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The display role of a track; the values double as bit positions of the per-bar role masks. */
    enum class Role
    {
        Kick = 0,
        Drums = 1,
        Perc = 2,
        Bass = 3,
        Harmony = 4,
        Vocal = 5,
        FX = 6
    };

    /** Builds the dark scheme and applies the palette. */
    KestrovaLookAndFeel();
    ~KestrovaLookAndFeel() override;

    juce::AlertWindow* createAlertWindow (const juce::String& title,
                                          const juce::String& message,
                                          const juce::String& button1,
                                          const juce::String& button2,
                                          const juce::String& button3,
                                          juce::MessageBoxIconType iconType,
                                          int numButtons,
                                          juce::Component* associatedComponent) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;

    /** Sets the framework colour ids the program's windows and stock parts use. */
    void applyPalette();

    /** The colour of a display role; grey 0xff8b9099 for any value outside the seven roles. */
    [[nodiscard]] static juce::Colour roleColour (Role role);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrovaLookAndFeel)
};
