/*
 * A button that latches: the base class flips the toggle state on a click and calls clicked, which
 * passes it on to onToggle, and paintButton derives its colours from that state.
 */
#include "ui/foundation/KesMiniToggle.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kCorner = 4.0f;
constexpr float kLetterPoints = 9.0f;
} // namespace

KesMiniToggle::KesMiniToggle (const juce::String& name, Glyph g, const juce::String& letterText)
    : juce::Button (name)
    , glyph (g)
    , letter (letterText)
{
    setClickingTogglesState (true);
}

KesMiniToggle::~KesMiniToggle() = default;

// The framework also comes here when code sets the toggle state with a notification;
// dontSendNotification changes the state without running onToggle.
void KesMiniToggle::clicked (const juce::ModifierKeys&)
{
    if (onToggle)
        onToggle();
}

void KesMiniToggle::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    using namespace kesPalette;
    const auto on = getToggleState();
    // The on state wins over hovering: only a toggle that is off brightens its outline and letter
    // under the mouse.
    juce::Colour fill (on ? accent : field);
    juce::Colour outline (on ? accentLine : (highlighted ? hoverLine : line));
    juce::Colour ink (on ? onAccent : (highlighted ? kesPalette::text : muted));
    const auto enabled = isEnabled();
    fill = shown (fill, enabled);
    outline = shown (outline, enabled);
    ink = shown (ink, enabled);

    const auto b = getLocalBounds().toFloat();
    g.setColour (fill);
    g.fillRoundedRectangle (b, kCorner);
    g.setColour (outline);
    g.drawRoundedRectangle (b.reduced (0.5f), kCorner, 1.0f);
    g.setColour (ink);
    if (glyph == Glyph::Letter)
    {
        g.setFont (kesFont (kLetterPoints, juce::Font::bold));
        kesDrawText (g, letter, getLocalBounds(), juce::Justification::centred, false);
        return;
    }
    const auto c = b.getCentre();
    juce::Path play;
    // A fixed 6.5 by 8 px. Reaching 2.5 left and 4 right puts its centre of weight within half a
    // pixel of the middle.
    play.addTriangle (c.x - 2.5f, c.y - 4.0f, c.x - 2.5f, c.y + 4.0f, c.x + 4.0f, c.y);
    g.fillPath (play);
}
