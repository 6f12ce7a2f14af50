/*
 * Chooses which bar numbers fit along the top of the picture and draws them on small plates.
 * boundaryNumbers makes the choice without painting, from the sections, the drag state and the
 * ruler's tick bars, so the ruler must be up to date first; paintBoundaryNumbers draws the result
 * and adds the dragged boundary's number.
 */
#include "ui/assistant/KesSectionEditor.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr int kMinNumberDistance = 49; // a number needs more than this to its neighbours
constexpr int kPlateHeight = 14;

juce::Font numberFont()
{
    return kesFont (9.0f, juce::Font::plain);
}
} // namespace

KesSectionEditor::BoundaryNumbers KesSectionEditor::boundaryNumbers() const
{
    BoundaryNumbers out;
    const auto p = pictureArea();
    if (totalBars <= 0 || p.isEmpty())
        return out;
    // Seeded with the ruler's ticks, so boundary numbers keep their distance from those as well as
    // from each other.
    std::vector<int> takenX;
    for (const int bar : ruler.getTickBars())
        takenX.push_back (xOfBar (bar));
    const auto& ticks = ruler.getTickBars();
    // An accepted bar claims its place, so the order of calls matters: earlier sections win over
    // later ones, and the end label comes last. With a place taken at x 100, 149 is refused and
    // 150 accepted.
    const auto accept = [&] (int bar)
    {
        const int x = xOfBar (bar);
        if (x < p.getX() || x > p.getRight())
            return false;
        if (std::find (ticks.begin(), ticks.end(), bar) != ticks.end())
            return false;
        for (const int other : takenX)
            if (std::abs (x - other) <= kMinNumberDistance)
                return false;
        takenX.push_back (x);
        return true;
    };
    // The dragged boundary is left out before accept runs, so it takes no place from others; it is
    // drawn separately whatever its distance. Without a drag, -1 matches no bar.
    const int draggedStart = draggedBoundary >= 0 && draggedBoundary < static_cast<int> (sections.size()) ? sections[static_cast<size_t> (draggedBoundary)].startBar : -1;
    for (const auto& s : sections)
        if (s.startBar != draggedStart && accept (s.startBar))
            out.starts.push_back (s.startBar);
    // The song's end is the line after its last bar: 64 bars give 65.
    const int end = totalBars + 1;
    if (end != draggedStart && accept (end))
    {
        out.end = true;
        out.endText = juce::String (end);
        if (timelineSet && axis.secondsPerBar > 0.0)
            out.endText += " " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " " + axis.timeLabelForBar (end);
    }
    return out;
}

void KesSectionEditor::zahlMitPlaettchen (juce::Graphics& g, const juce::String& text, int x, int y, juce::Colour colour)
{
    const auto font = numberFont();
    // The 6 extra pixels leave 3 on each side of the centred text.
    const int width = static_cast<int> (std::nearbyint (font.getStringWidthFloat (text))) + 6;
    g.setColour (juce::Colour (kesPalette::field).withAlpha (0.85f));
    g.fillRoundedRectangle (static_cast<float> (x), static_cast<float> (y), static_cast<float> (width), static_cast<float> (kPlateHeight), 2.0f);
    g.setColour (colour);
    g.setFont (font);
    kesDrawText (g, text, x, y, width, kPlateHeight, juce::Justification::centred, false);
}

void KesSectionEditor::paintBoundaryNumbers (juce::Graphics& g) const
{
    const auto p = pictureArea();
    if (p.isEmpty())
        return;
    const auto numbers = boundaryNumbers();
    for (const int bar : numbers.starts)
        zahlMitPlaettchen (g, juce::String (bar), xOfBar (bar) + 3, p.getY(), juce::Colour (kesPalette::muted));
    if (numbers.end)
    {
        const int width = static_cast<int> (std::nearbyint (numberFont().getStringWidthFloat (numbers.endText)));
        // Measured with the plate's own font and rounding; the 6 is the plate's padding, so its
        // right edge meets the picture's.
        zahlMitPlaettchen (g, numbers.endText, p.getRight() - 6 - width, p.getY(), juce::Colour (kesPalette::muted));
    }
    // Drawn last, so it lies on top of any number it overlaps.
    if (draggedBoundary >= 0 && draggedBoundary < static_cast<int> (sections.size()))
    {
        const int bar = sections[static_cast<size_t> (draggedBoundary)].startBar;
        zahlMitPlaettchen (g, juce::String (bar), xOfBar (bar) + 3, p.getY(), juce::Colour (kesPalette::accentHover));
    }
}
