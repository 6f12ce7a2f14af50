/*
 * Builds the icons as vector paths and paints one of them on a coloured button face. paintButton
 * takes its colours from the tone and the hover state, sizes the glyph from the button's shorter
 * side, gets the outline from iconPath and moves the centre of its bounding box onto the button's
 * centre. The path functions are static and keep no state, so a widget can ask for an icon without
 * owning a button. The folder is the exception in painting: its two parts are filled separately
 * with different opacity.
 */
#include "ui/foundation/KesIconButton.h"

#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kCorner = 5.0f;
constexpr float kPlayShift = 0.1f; // the play triangle sits this share of its size right of centre

juce::Path triangle (float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.addTriangle (x1, y1, x2, y2, x3, y3);
    return p;
}

// A path given in a box of `units`, scaled to the size.
juce::Path scaled (juce::Path p, float units, float size)
{
    // The path is the function's own copy, so the caller's stays unscaled. In a 24-unit box at
    // size 12 the point (20, 12) lands on (10, 6).
    p.applyTransform (juce::AffineTransform::scale (size / units));
    return p;
}

// Turns a line drawing into the closed outline of its stroke, so that it can be filled like the
// other icons. The width is in the units of the SVG text and shrinks with them: 2 units of a
// 24-unit box are 1 px at size 12.
juce::Path strokedSvg (const char* svg, float width)
{
    juce::Path out;
    juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (out, juce::Drawable::parseSVGPath (svg));
    return out;
}

float iconScale (KesIconButton::Icon icon)
{
    using Icon = KesIconButton::Icon;
    switch (icon)
    {
        case Icon::Gear:
            return 0.58f;
        case Icon::Metronome:
            return 0.66f;
        case Icon::UpDown:
            return 0.52f;
        case Icon::Help:
            return 0.66f;
        case Icon::List:
            return 0.66f;
        case Icon::Folder:
            return 0.64f;
        case Icon::SkipBack:
            return 0.42f;
        default:
            return 0.36f;
    }
}

// toneColours fills this by position, so the order fill, outline, glyph must stay as it is.
struct ToneColours
{
    juce::Colour fill, outline, glyph;
};

// The colours of an enabled button. Dark shares its branch with default, so a value outside the
// enum still gets a full set.
ToneColours toneColours (KesIconButton::Tone tone, bool hovered)
{
    using namespace kesPalette;
    using Tone = KesIconButton::Tone;
    const auto faint = juce::Colours::white.withAlpha (0.035f);
    switch (tone)
    {
        case Tone::Raised:
            return { juce::Colour (hovered ? hoverFill : button), juce::Colour (hovered ? hoverLine : line), juce::Colour (text) };
        case Tone::Accent:
            return { juce::Colour (hovered ? accentHover : accent), juce::Colour (accentLine), juce::Colour (onAccent) };
        case Tone::Plain:
            // At rest only the glyph shows; the face appears as a faint veil under the mouse.
            return { hovered ? faint : juce::Colours::transparentBlack, juce::Colours::transparentBlack, juce::Colour (hovered ? accent : dimGlyph) };
        case Tone::Outlined:
            return { hovered ? faint : juce::Colour (field), juce::Colour (hovered ? accent : line), juce::Colour (hovered ? accent : text) };
        case Tone::Dark:
        default:
            return { juce::Colour (field), juce::Colour (hovered ? hoverLine : line), juce::Colour (hovered ? text : muted) };
    }
}

// Moves the path so that the centre of `reference` lands on the point.
juce::AffineTransform centredOn (const juce::Rectangle<float>& reference, juce::Point<float> centre)
{
    // Works from the bounds of the drawn shape, because many icons don't fill their box. A
    // CaretDown of size 10 is 10 by 5.5 with its centre at (5, 2.75); to centre it on (15, 15) it
    // moves by (10, 12.25).
    return juce::AffineTransform::translation (centre - reference.getCentre());
}
} // namespace

KesIconButton::KesIconButton (const juce::String& name, Icon i, Shape s, Tone t)
    : juce::Button (name)
    , icon (i)
    , shape (s)
    , tone (t)
{
}

KesIconButton::~KesIconButton() = default;

void KesIconButton::setIcon (Icon newIcon)
{
    if (newIcon == icon)
        return;
    icon = newIcon;
    repaint();
}

void KesIconButton::setTone (Tone newTone)
{
    if (newTone == tone)
        return;
    tone = newTone;
    repaint();
}

// Returned as two paths so that the tab can be painted fainter than the body. The tab ends at y 5
// and the body starts at 5.5, a gap of half a unit, which is 1 px at size 28.
std::pair<juce::Path, juce::Path> KesIconButton::folderParts (float a)
{
    constexpr float units = 14.0f;
    juce::Path tab;
    tab.startNewSubPath (0.5f, 1.5f);
    tab.lineTo (5.0f, 1.5f);
    tab.lineTo (6.5f, 3.0f);
    tab.lineTo (13.5f, 3.0f);
    tab.lineTo (13.5f, 5.0f);
    tab.lineTo (0.5f, 5.0f);
    tab.closeSubPath();
    juce::Path body;
    body.addRectangle (0.5f, 5.5f, 13.0f, 5.5f);
    return { scaled (tab, units, a), scaled (body, units, a) };
}

// The simple shapes are computed directly from the size; the others are drawn in a fixed grid of
// 14, 16 or 24 units and must pass through scaled before they are returned.
juce::Path KesIconButton::iconPath (Icon which, float a)
{
    juce::Path p;
    // The bar thickness of plus and minus, never under 1 px so that small icons stay visible: 3.2
    // at size 20, but 1 rather than 0.8 at size 5.
    const auto t = std::max (0.16f * a, 1.0f);
    switch (which)
    {
        case Icon::Play:
            return triangle (0, 0, 0, a, 0.86f * a, 0.5f * a);
        case Icon::Pause:
            p.addRectangle (0, 0, 0.3f * a, a);
            p.addRectangle (0.7f * a, 0, 0.3f * a, a);
            return p;
        case Icon::Stop:
            p.addRectangle (0, 0, 0.82f * a, 0.82f * a);
            return p;
        case Icon::Plus:
            p.addRectangle (0, (a - t) / 2, a, t);
            p.addRectangle ((a - t) / 2, 0, t, a);
            return p;
        case Icon::Minus:
            p.addRectangle (0, (a - t) / 2, a, t);
            return p;
        case Icon::Close:
        {
            // Both bars turn about the middle of the box, so the cross is smaller than the box: at
            // size 10 the bars are 1.4 thick and the cross spans (10 + 1.4) * 0.707, about 8.1.
            const auto u = std::max (0.14f * a, 1.0f);
            juce::Path bar;
            bar.addRectangle (0, (a - u) / 2, a, u);
            const auto half = a / 2;
            p.addPath (bar, juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4, half, half));
            p.addPath (bar, juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4, half, half));
            return p;
        }
        case Icon::CaretDown:
            return triangle (0, 0, a, 0, 0.5f * a, 0.55f * a);
        case Icon::CaretLeft:
        case Icon::CaretRight:
        {
            p = triangle (0, 0, a, 0, 0.5f * a, 0.55f * a);
            // The y axis points down, so a positive quarter turn is clockwise and sends the
            // downward tip to the left. Turning about the triangle's own centre keeps that centre:
            // 10 by 5.5 becomes 5.5 by 10 around the same point.
            const auto angle = (which == Icon::CaretLeft ? 1.0f : -1.0f) * juce::MathConstants<float>::halfPi;
            p.applyTransform (juce::AffineTransform::rotation (angle, 0.5f * a, 0.275f * a));
            return p;
        }
        case Icon::UpDown:
            p.addTriangle (0, 0.34f * a, a, 0.34f * a, 0.5f * a, 0);
            p.addTriangle (0, 0.66f * a, a, 0.66f * a, 0.5f * a, a);
            return p;
        case Icon::SkipBack:
            p.addRectangle (0, 0, 0.16f * a, a);
            p.addTriangle (a, 0, a, a, 0.22f * a, 0.5f * a);
            return p;
        case Icon::Grip:
        {
            // The grid is 13 units high, as the last dots start at 10 and are 3 across. The two
            // columns take only 8 units, so the grip is narrower than its box.
            const auto u = a / 13;
            for (const auto& [x, y] : { std::pair{ 0, 0 }, { 5, 0 }, { 0, 5 }, { 5, 5 }, { 0, 10 }, { 5, 10 } })
                p.addEllipse (static_cast<float> (x) * u, static_cast<float> (y) * u, 3 * u, 3 * u);
            return p;
        }
        case Icon::Folder:
        {
            auto [tab, body] = folderParts (a);
            p.addPath (tab);
            p.addPath (body);
            return p;
        }
        case Icon::Tag:
        {
            p.startNewSubPath (11.6f, 2.0f);
            p.lineTo (21.0f, 2.0f);
            p.lineTo (21.0f, 12.4f);
            p.lineTo (12.0f, 21.4f);
            p.lineTo (2.6f, 12.0f);
            p.closeSubPath();
            p.addEllipse (14.8f, 5.2f, 3.8f, 3.8f);
            // The ellipse lies inside the tag's outline; even-odd filling makes it a hole.
            p.setUsingNonZeroWinding (false);
            return scaled (p, 24.0f, a);
        }
        case Icon::List:
        {
            juce::Path lines;
            for (const auto y : { 6.08f, 12.0f, 17.92f })
            {
                lines.startNewSubPath (8.96f, y);
                lines.lineTo (20.0f, y);
            }
            // createStrokedPath replaces what p holds, so the dots have to be added after it. Each
            // dot is 3.52 across and centred on its line: 4.32 + 1.76 = 6.08.
            juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (p, lines);
            for (const auto y : { 4.32f, 10.24f, 16.16f })
                p.addEllipse (2.4f, y, 3.52f, 3.52f);
            return scaled (p, 24.0f, a);
        }
        case Icon::Gear:
            p = juce::Drawable::parseSVGPath (
                "M9.9 2h4.2l.45 2.62c.53.2 1.03.49 1.48.84l2.5-.93 2.1 3.64-2.05 1.7c.05.28.07.58.07.88s-.02.6-.07.88l2.05 1.7-2.1 3.64-2.5-.93c-.45.35-.95.64-1.48.84L14.1 22H9.9l-.45-2.62c-.53-.2-1.03-.49-1.48-.84l-2.5.93-2.1-3.64 2.05-1.7A6.6 6.6 0 0 1 5.35 12c0-.3.02-.6.07-.88l-2.05-1.7 2.1-3.64 2.5.93c.45-.35.95-.64 1.48-.84L9.9 2Zm2.1 6.4a3.6 3.6 0 1 0 0 7.2 3.6 3.6 0 0 0 0-7.2Z");
            // Even-odd filling cuts the inner subpath out as the hole in the middle.
            p.setUsingNonZeroWinding (false);
            return scaled (p, 24.0f, a);
        case Icon::Metronome:
            return scaled (strokedSvg ("M14.153 8.188l-.72 -3.236a2.493 2.493 0 0 0 -4.867 0l-3.025 13.614a2 2 0 0 0 1.952 2.434h7.014a2 2 0 0 0 1.952 -2.434l-.524 -2.357m-4.935 1.791l9 -13M19 5a1 1 0 1 0 2 0a1 1 0 1 0 -2 0", 2.0f), 24.0f, a);
        case Icon::Help:
            p = strokedSvg ("M8.6 8.8a3.4 3.4 0 1 1 4.7 3.15c-.8.35-1.3 1.1-1.3 1.95v1.1", 2.0f);
            // The dot under the stem, filled rather than stroked; its centre is at x 10.8 + 1.2 =
            // 12, where the stem ends.
            p.addEllipse (10.8f, 17.6f, 2.4f, 2.4f);
            return scaled (p, 24.0f, a);
        case Icon::Export:
            p = strokedSvg ("M7 3.5H4a1.5 1.5 0 0 0-1.5 1.5v7A1.5 1.5 0 0 0 4 13.5h7a1.5 1.5 0 0 0 1.5-1.5V9", 1.5f);
            p.addPath (strokedSvg ("M6.5 9.5C7 6 9.5 4 13 4", 1.6f));
            p.addPath (strokedSvg ("M10.6 1.8 13.4 4l-2.4 2.6", 1.6f));
            // The strokes of the arrow overlap; with even-odd filling the shared areas would turn
            // into holes.
            p.setUsingNonZeroWinding (true);
            return scaled (p, 16.0f, a);
        default:
            return {};
    }
}

// Paints the face, its outline and then the glyph. The pressed state is ignored, so a held button
// looks the same as a hovered one.
void KesIconButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    auto colours = toneColours (tone, highlighted);
    const auto enabled = isEnabled();
    colours = { kesPalette::shown (colours.fill, enabled), kesPalette::shown (colours.outline, enabled), kesPalette::shown (colours.glyph, enabled) };

    const auto b = getLocalBounds().toFloat();
    g.setColour (colours.fill);
    if (shape == Shape::Circle)
        g.fillEllipse (b);
    else
        g.fillRoundedRectangle (b, kCorner);
    g.setColour (colours.outline);
    // A 1 px line straddles its path, so the half-pixel inset keeps it whole inside the bounds
    // instead of being cut off at the edge.
    if (shape == Shape::Circle)
        g.drawEllipse (b.reduced (0.5f), 1.0f);
    else
        g.drawRoundedRectangle (b.reduced (0.5f), kCorner, 1.0f);

    const auto size = std::min (b.getWidth(), b.getHeight()) * iconScale (icon);
    auto centre = b.getCentre();
    if (icon == Icon::Folder)
    {
        auto [tab, body] = folderParts (size);
        // Both parts use one placement taken from their joint bounds. Centred one by one, the tab
        // would land on top of the body.
        const auto whole = iconPath (Icon::Folder, size).getBounds();
        const auto place = centredOn (whole, centre);
        g.setColour (colours.glyph.withMultipliedAlpha (0.6f));
        g.fillPath (tab, place);
        g.setColour (colours.glyph);
        g.fillPath (body, place);
        return;
    }
    // A triangle's weight lies a third of its width from the flat side, at about 0.29 of the size,
    // while its box centre is at 0.43. The shift makes up most of that difference; at size 10.8 it
    // is 1.08 px.
    if (icon == Icon::Play)
        centre.x += kPlayShift * size;
    const auto path = iconPath (icon, size);
    g.setColour (colours.glyph);
    g.fillPath (path, centredOn (path.getBounds(), centre));
}
