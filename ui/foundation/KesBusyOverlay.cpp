/*
 * Paints a dimming veil over the component's whole area and, while a message is set, a centred box
 * sized to that message. show and hide change message and visibility together; with an empty text
 * only the veil is drawn. getBoxArea is the single source of the box geometry, and paint draws
 * both the box and the text from it.
 */
#include "ui/foundation/KesBusyOverlay.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kMessagePoints = 15.0f;
constexpr int kBoxPadding = 56, kBoxHeight = 64;
constexpr float kCorner = 11.0f;
constexpr juce::uint32 kVeil = 0xff090a0c;
} // namespace

KesBusyOverlay::KesBusyOverlay()
{
    setName ("busyOverlay");
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::WaitCursor);
}

KesBusyOverlay::~KesBusyOverlay() = default;

void KesBusyOverlay::show (const juce::String& text)
{
    message = text;
    setVisible (true);
    toFront (false);
    repaint();
}

void KesBusyOverlay::hide()
{
    setVisible (false);
    message.clear();
}

juce::Rectangle<int> KesBusyOverlay::getBoxArea() const
{
    if (message.isEmpty())
        return {};
    const auto b = getLocalBounds();
    // Rounded up so the text never gets less than its measured width: 120.3 px gives 121 + 56 =
    // 177, which leaves 28 px on each side.
    const auto width = static_cast<int> (std::ceil (kesFont (kMessagePoints, juce::Font::plain).getStringWidthFloat (message))) + kBoxPadding;
    return { b.getX() + b.getWidth() / 2 - width / 2, b.getY() + b.getHeight() / 2 - kBoxHeight / 2, width, kBoxHeight };
}

void KesBusyOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kVeil).withAlpha (0.66f));
    const auto box = getBoxArea();
    if (box.isEmpty())
        return;
    const auto b = box.toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.62f));
    g.fillRoundedRectangle (b.translated (0.0f, 2.0f), kCorner);
    g.setColour (juce::Colour (kesPalette::field));
    g.fillRoundedRectangle (b, kCorner);
    g.setColour (juce::Colour (kesPalette::line));
    // The half-pixel shift and the 1 px smaller size keep the 1 px stroke inside the filled box
    // and on whole pixels.
    g.drawRoundedRectangle (b.translated (0.5f, 0.5f).withSize (b.getWidth() - 1.0f, b.getHeight() - 1.0f), kCorner, 1.0f);
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (kMessagePoints, juce::Font::plain));
    kesDrawText (g, message, box, juce::Justification::centred, false);
}
