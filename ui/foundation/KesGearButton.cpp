/*
 * Draws a gear as one path in a 24-unit square and fits it to the button on each paint. The base
 * class gets a name, icon and tone from the constructor, but paintButton draws the whole face
 * itself.
 */
#include "ui/foundation/KesGearButton.h"

#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kUnits = 24.0f;
constexpr float kToothRadius = 8.6f;
constexpr float kRootRadius = 6.7f;
constexpr float kHoleDiameter = 6.5f;
constexpr float kCorner = 5.0f;
constexpr float kPressedDarker = 0.4f;
} // namespace

KesGearButton::KesGearButton()
    : KesIconButton (juce::translate ("Settings"), Icon::Gear, Shape::Rounded, Tone::Dark)
{
}

juce::Path KesGearButton::gearPath()
{
    // Each tooth is four vertices: two at the root, two at the top, at these offsets in eighths of a turn.
    constexpr float offsets[] = { -0.38f, -0.2f, 0.2f, 0.38f };
    juce::Path p;
    for (int i = 0; i < 32; ++i)
    {
        // i / 4 is the tooth and i % 4 its vertex; the -90 puts tooth 0 at the top. For i = 5 this
        // gives (-0.2 + 1) * 45 - 90 = -54 degrees, on the tooth radius.
        const auto degrees = (offsets[i % 4] + static_cast<float> (i / 4)) * 45.0f - 90.0f;
        const auto radians = juce::degreesToRadians (degrees);
        const auto radius = (i % 4 == 1 || i % 4 == 2) ? kToothRadius : kRootRadius;
        const juce::Point<float> vertex (12.0f + radius * std::cos (radians), 12.0f + radius * std::sin (radians));
        if (i == 0)
            p.startNewSubPath (vertex);
        else
            p.lineTo (vertex);
    }
    p.closeSubPath();
    p.addEllipse (8.75f, 8.75f, kHoleDiameter, kHoleDiameter);
    // Even-odd filling leaves the hole open whichever way the two outlines wind.
    p.setUsingNonZeroWinding (false);
    return p;
}

void KesGearButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    if (highlighted || down)
    {
        const juce::Colour fill (kesPalette::hoverFill);
        g.setColour (down ? fill.darker (kPressedDarker) : fill);
        g.fillRoundedRectangle (b, kCorner);
    }
    const auto scale = std::min (b.getWidth(), b.getHeight()) / kUnits;
    // Scales first, then centres: a 48 by 24 button gives scale 1 and a shift of 12 to the right.
    const auto placed = juce::AffineTransform::scale (scale).translated (b.getCentreX() - kUnits * scale / 2, b.getCentreY() - kUnits * scale / 2);
    g.setColour (juce::Colour (highlighted ? kesPalette::text : kesPalette::muted));
    g.fillPath (gearPath(), placed);
}
