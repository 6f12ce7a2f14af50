/*
 * Replaces the framework slider's drawing with a thin track, a gradient fill and a grip, while
 * value, range and dragging stay with juce::Slider. paint turns the value into a share of the
 * range and places the grip from it; the fill ends at the grip's centre.
 */
#include "ui/foundation/KesSlider.h"

#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kTrackHeight = 4.0f, kTrackCorner = 2.0f;
constexpr juce::uint32 kTrack = 0xff0e1012, kTrackOutline = 0xff2c3138, kGrip = 0xffd8dde0, kGripOutline = 0xff777d85;
} // namespace

KesSlider::KesSlider (Grip g)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
    , grip (g)
{
}

KesSlider::~KesSlider() = default;

double KesSlider::proportion (double value, double minimum, double maximum)
{
    return maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0;
}

juce::Point<float> KesSlider::gripSize (Grip g)
{
    return g == Grip::Bar ? juce::Point<float> (13.0f, 19.0f) : juce::Point<float> (12.0f, 12.0f);
}

void KesSlider::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const auto size = gripSize (grip);
    const auto q = static_cast<float> (proportion (getValue(), getMinimum(), getMaximum()));

    const juce::Rectangle<float> track (b.getX(), b.getY() + (b.getHeight() - kTrackHeight) / 2, b.getWidth(), kTrackHeight);
    g.setColour (juce::Colour (kTrack));
    g.fillRoundedRectangle (track, kTrackCorner);

    // The centre travels the width less one grip, so the grip stays inside at both ends. With a
    // width of 200 and the 13 wide bar it runs from 6.5 to 193.5.
    const auto centreX = b.getX() + size.x / 2 + (b.getWidth() - size.x) * q;
    const auto filled = std::max (centreX - b.getX(), 0.0f);
    if (filled > 0.5f)
    {
        // The gradient spans the whole track, not the filled part, so a given spot keeps its
        // colour while the value moves.
        g.setGradientFill (juce::ColourGradient (juce::Colour (kesPalette::accentLine), track.getX(), 0.0f, juce::Colour (kesPalette::accent), track.getRight(), 0.0f, false));
        g.fillRoundedRectangle (track.withWidth (filled), kTrackCorner);
    }

    g.setColour (juce::Colour (kTrackOutline));
    g.drawRoundedRectangle (track.translated (0.5f, 0.5f).withWidth (std::max (track.getWidth() - 1, 0.0f)).withHeight (3.0f), kTrackCorner, 1.0f);

    const auto box = juce::Rectangle<float> (size.x, size.y).withCentre ({ centreX, b.getY() + b.getHeight() / 2 });
    const auto corner = grip == Grip::Round ? size.y / 2 : 4.0f;
    g.setColour (juce::Colour (kGrip));
    g.fillRoundedRectangle (box, corner);
    g.setColour (juce::Colour (kGripOutline));
    g.drawRoundedRectangle (box.translated (0.5f, 0.5f).withSize (size.x - 1, size.y - 1), corner, 1.0f);
}
