/*
 * Draws a lens with a handle into a transparent image and wraps that image, once, as a mouse
 * cursor.
 */
#include "ui/arrange/KesMagnifierCursor.h"

namespace
{
constexpr int kImageSize = 48;
constexpr float kScale = 2.0f;
constexpr float kLens = 12.0f;
constexpr float kLensStroke = 1.8f;
constexpr float kHandleStroke = 2.2f;

void drawGlyph (juce::Graphics& g, float dx, float dy)
{
    g.drawEllipse (4.5f + dx, 4.5f + dy, kLens, kLens, kLensStroke);
    g.drawLine (14.9f + dx, 14.9f + dy, 18.0f + dx, 18.0f + dy, kHandleStroke);
}
} // namespace

juce::Image kesMagnifierCursorImage()
{
    juce::Image image (juce::Image::ARGB, kImageSize, kImageSize, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (kScale));
    g.setColour (juce::Colour (0xff121417));
    // Four dark copies, each one unit off in one direction, leave a rim around the light copy,
    // which must come last.
    drawGlyph (g, -1.0f, 0.0f);
    drawGlyph (g, 1.0f, 0.0f);
    drawGlyph (g, 0.0f, -1.0f);
    drawGlyph (g, 0.0f, 1.0f);
    g.setColour (juce::Colour (0xffe6e8ea));
    drawGlyph (g, 0.0f, 0.0f);
    return image;
}

const juce::MouseCursor& kesMagnifierCursor()
{
    // The lens spans 4.5 to 16.5 units, so its centre is 10.5 and the hot spot lies just beside
    // it.
    static const juce::MouseCursor cursor (juce::ScaledImage (kesMagnifierCursorImage(), kScale), juce::Point<int> (10, 10));
    return cursor;
}
