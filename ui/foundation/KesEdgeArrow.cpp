/*
 * Paints a scroll arrow over a colour fade and reports left presses to its owner. The mouse
 * handlers keep the hover flag and ask for a repaint, and paint picks the arrow's colour from that
 * flag. Both directions share one drawing, mirrored about the middle.
 */
#include "ui/foundation/KesEdgeArrow.h"

#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr double kOpaqueShare = 0.55; // of the way from the outer edge
constexpr float kStroke = 2.2f;
} // namespace

KesEdgeArrow::KesEdgeArrow (Direction d)
    : direction (d)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

KesEdgeArrow::~KesEdgeArrow() = default;

void KesEdgeArrow::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void KesEdgeArrow::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void KesEdgeArrow::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && onClick)
        onClick();
}

void KesEdgeArrow::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto b = getLocalBounds().toFloat();
    const auto right = direction == Direction::Right;
    const juce::Colour fade (kesPalette::button);
    const auto cy = b.getCentreY();
    juce::ColourGradient gradient (fade, right ? b.getRight() : b.getX(), cy, fade.withAlpha (0.0f), right ? b.getX() : b.getRight(), cy, false);
    // This second stop keeps the first 55 % from the outer edge opaque, so the arrow, centred 30 %
    // in from that edge, sits on solid colour.
    gradient.addColour (kOpaqueShare, fade);
    g.setGradientFill (gradient);
    g.fillRect (b);

    juce::Path arrow;
    arrow.startNewSubPath (-5.0f, -7.0f);
    arrow.lineTo (5.0f, 0.0f);
    arrow.lineTo (-5.0f, 7.0f);
    const auto x = b.getX() + (right ? 0.7f : 0.3f) * b.getWidth();
    // The path is built around the origin, so the half turn must come before the move; turning
    // afterwards would swing the arrow out of place.
    const auto place = (right ? juce::AffineTransform() : juce::AffineTransform::rotation (juce::MathConstants<float>::pi)).translated (x, cy);
    g.setColour (juce::Colour (hovered ? kesPalette::accentHover : kesPalette::accent));
    g.strokePath (arrow, juce::PathStrokeType (kStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), place);
}
