/*
 * Draws the section editor from state that other code has set: the wave columns or envelope, the
 * section list, the visible bar range and the playhead. A repaint works from back to front, so
 * each step may cover what the steps before it drew. Horizontal positions come from the
 * bar-to-pixel functions and vertical extents from the area functions, which keeps lines, handles
 * and picture aligned. The picture has three forms, chosen by the data present: columns coloured
 * by frequency band, one bar per envelope value coloured by section, or a short text when there is
 * neither.
 */
#include "ui/assistant/KesSectionEditor.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <array>
#include <cmath>

namespace
{
int nearest (double v)
{
    return static_cast<int> (std::nearbyint (static_cast<float> (v)));
}

// The colours of envelope bars by section index when there are no wave columns.
const std::array<juce::Colour, 6>& sectionColours()
{
    // Built on the first call and kept, so the returned reference stays valid. The caller picks an
    // entry with the section index modulo 6, so the array size and that 6 must change together.
    static const std::array<juce::Colour, 6> colours{
        juce::Colour (kesPalette::accent).withAlpha (0.55f), juce::Colour (kesPalette::accent).withAlpha (0.3f),
        juce::Colour (kesPalette::warning).withAlpha (0.45f), juce::Colour (kesPalette::accent).withAlpha (0.7f),
        juce::Colour (kesPalette::accent).withAlpha (0.2f), juce::Colour (kesPalette::warning).withAlpha (0.28f)
    };
    return colours;
}

// Rounds up, so a label measuring 41.2 pixels gets 42 and does not lose its last fraction.
int textWidth (const juce::Font& f, const juce::String& s)
{
    return static_cast<int> (std::ceil (f.getStringWidthFloat (s)));
}
} // namespace

// Mixes the three band colours by the relative strength of the bands. Each level is divided by the
// strongest one and raised to the fourth power, so the leading band dominates: levels 0.8, 0.4 and
// 0 give weights 1, 0.0625 and 0, which is about 94 percent the low colour. Overall loudness drops
// out, as 0.4, 0.2 and 0 give the same colour.
juce::Colour KesSectionEditor::bandColour (const WaveColumn& c)
{
    const float m = std::max ({ c.low, c.mid, c.high });
    // A silent column has no leading band, and dividing by its zero maximum below would not give
    // usable weights.
    if (m <= 0.0f)
        return juce::Colour (kesPalette::line);
    const double wl = std::pow (c.low / m, 4.0), wm = std::pow (c.mid / m, 4.0), wh = std::pow (c.high / m, 4.0);
    const double s = wl + wm + wh;
    if (s <= 0.0)
        return juce::Colour (kesPalette::line);
    const juce::Colour L (kBandLow), M (kBandMid), H (kBandHigh);
    // Weighted mean of one colour channel, limited to 0..255 before the cast because a value
    // outside the byte range would wrap.
    const auto channel = [&] (juce::uint8 l, juce::uint8 mid, juce::uint8 h)
    { return static_cast<juce::uint8> (juce::jlimit (0, 255, nearest ((wl * l + wm * mid + wh * h) / s))); };
    return juce::Colour (channel (L.getRed(), M.getRed(), H.getRed()), channel (L.getGreen(), M.getGreen(), H.getGreen()),
                         channel (L.getBlue(), M.getBlue(), H.getBlue()));
}

// The order matters: the picture step fills its whole area, so boundaries and playhead must follow
// it, and the playhead comes after the boundaries to stay visible where they meet.
void KesSectionEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kesPalette::windowBackground));
    g.setColour (juce::Colour (kesPalette::muted));
    KesNumber::draw (g, kesFont (11.0f, juce::Font::plain), zoomLabel, zoomLabelBounds, juce::Justification::centred);
    paintPicture (g);
    paintBoundaries (g);
    paintBoundaryNumbers (g);
    paintPlayhead (g);
    paintLegend (g);
    paintFooter (g);
}

void KesSectionEditor::paintPicture (juce::Graphics& g) const
{
    const auto p = pictureArea();
    if (p.isEmpty())
        return;
    g.setColour (juce::Colour (kesPalette::field));
    g.fillRect (p);
    // Bars grow equally up and down from this line.
    const int middle = p.getY() + p.getHeight() / 2;
    const int n = static_cast<int> (columns.size());
    if (totalBars > 0 && n > 0)
    {
        // Bar b begins at column (b - 1) * n / totalBars, so this range takes one extra bar on
        // either side of the view. With 1000 columns for 100 bars, a first bar of 11 and 20
        // visible bars it runs from 90 to 310, while the view itself covers 100 to 300. The
        // surplus costs little, since columnArea returns an empty rectangle for columns outside
        // the picture.
        const int from = juce::jlimit (0, n, static_cast<int> (std::floor ((axis.firstBar - 2.0) * n / totalBars)));
        const int to = juce::jlimit (0, n, static_cast<int> (std::ceil ((axis.firstBar + axis.visibleBars) * n / totalBars)));
        juce::Rectangle<int> run;
        WaveColumn merged;
        // Paints the columns collected so far as one bar. The run is still empty at the first
        // call, which then draws nothing.
        const auto flush = [&]
        {
            if (run.isEmpty())
                return;
            const float m = juce::jlimit (0.0f, 1.0f, std::max ({ merged.low, merged.mid, merged.high }));
            // Half the bar's height: a level of 0.5 in a picture 100 pixels high gives 25, so the
            // bar is 50 high. The fill below is at least one pixel high, so silence still shows as
            // a thin line.
            const int e = nearest (m * p.getHeight() * 0.5);
            g.setColour (bandColour (merged));
            g.fillRect (run.getX(), middle - e, run.getWidth(), std::max (1, 2 * e));
        };
        for (int i = from; i < to; ++i)
        {
            const auto r = columnArea (i);
            if (r.isEmpty())
                continue;
            const auto& c = columns[static_cast<size_t> (i)];
            // When zoomed out, several neighbouring columns round to the same pixels. They are
            // merged by the maximum of each band and painted once, so a short peak is not covered
            // by a quieter column after it.
            if (! run.isEmpty() && r.getX() == run.getX() && r.getWidth() == run.getWidth())
            {
                merged.low = std::max (merged.low, c.low);
                merged.mid = std::max (merged.mid, c.mid);
                merged.high = std::max (merged.high, c.high);
                continue;
            }
            flush();
            run = r;
            merged = c;
        }
        // The loop flushes a run only when the next one begins, so the last run has to be painted
        // here.
        flush();
        return;
    }
    if (totalBars > 0 && ! envelope.empty())
    {
        for (int b = 1; b <= totalBars; ++b)
        {
            // Cutting both edges to the picture leaves bars outside the view with no width, and
            // the test below skips them.
            const int x0 = std::max (xOfBar (b), p.getX());
            const int x1 = std::min (xOfBar (b + 1), p.getRight());
            if (x1 - x0 < 1)
                continue;
            // Bar b reads entry b - 1. An envelope shorter than the song repeats its last value
            // for the remaining bars.
            const float v = juce::jlimit (0.0f, 1.0f, envelope[static_cast<size_t> (std::min (b - 1, static_cast<int> (envelope.size()) - 1))]);
            const int half = nearest (v * p.getHeight() * 0.5);
            // An empty section list gives -1, which would become a huge index after the cast, so
            // it is raised to 0.
            const int s = std::max (KesSectionRows::sectionOfBar (sections, b), 0);
            g.setColour (sectionColours()[static_cast<size_t> (s % 6)]);
            g.fillRect (x0, middle - half, x1 - x0, std::max (1, 2 * half));
        }
        return;
    }
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    g.setFont (kesFont (12.0f, juce::Font::plain));
    kesDrawText (g, TRANS ("Nothing loaded"), p, juce::Justification::centred, true);
}

void KesSectionEditor::paintBoundaries (juce::Graphics& g) const
{
    const auto p = pictureArea();
    const int top = rulerArea().getY();
    const int bottom = p.getBottom();
    const float handleTop = static_cast<float> (p.getY() + p.getHeight() / 2 - 11);
    // Starts at 1 because the first section's start is the beginning of the song and not a
    // boundary that can be dragged.
    for (int i = 1; i < static_cast<int> (sections.size()); ++i)
    {
        const int x = xOfBar (sections[static_cast<size_t> (i)].startBar);
        const bool active = i == hoveredBoundary || i == draggedBoundary;
        if (active)
        {
            g.setColour (juce::Colour (kesPalette::accentHover));
            g.fillRect (x - 1, top, 3, bottom - top);
        }
        else
        {
            g.setColour (juce::Colour (kesPalette::hoverLine));
            g.fillRect (x, top, 1, bottom - top);
        }
        g.setColour (active ? juce::Colour (kesPalette::accentHover) : juce::Colour (kesPalette::hoverLine).withAlpha (0.85f));
        g.fillRoundedRectangle (static_cast<float> (x - 6), handleTop, 12.0f, 22.0f, 2.5f);
    }
}

void KesSectionEditor::paintPlayhead (juce::Graphics& g) const
{
    // Zero stands for no playhead, since bars count from 1.
    if (playheadBar <= 0.0)
        return;
    const auto p = pictureArea();
    const int x = xOfFractionalBar (playheadBar);
    const int top = std::min (rulerArea().getY(), p.getY());
    const int height = p.getBottom() - top;
    juce::Graphics::ScopedSaveState saved (g);
    // Keeps the three-pixel line and the wider head from spilling past the sides of the picture.
    // The saved state restores the clip region on return.
    g.reduceClipRegion (p.getX(), 0, p.getWidth(), getHeight());
    g.setColour (juce::Colour (kesPalette::field).withAlpha (0.55f));
    g.fillRect (x - 1, top, 3, height);
    g.setColour (juce::Colour (kesPalette::text));
    g.fillRect (x, top, 1, height);
    juce::Path head;
    head.addTriangle (static_cast<float> (x - 4), static_cast<float> (top), static_cast<float> (x + 4), static_cast<float> (top), static_cast<float> (x), static_cast<float> (top + 6));
    g.fillPath (head);
}

void KesSectionEditor::paintLegend (juce::Graphics& g) const
{
    // The legend explains the band colours, which appear only when there are wave columns.
    if (columns.empty())
        return;
    const auto row = legendArea();
    const auto font = kesFont (10.0f, juce::Font::plain);
    g.setFont (font);
    int x = row.getX();
    const std::pair<juce::uint32, juce::String> bands[] = {
        { kBandLow, TRANS ("low 20-180 Hz") }, { kBandMid, TRANS ("mid 180-3000 Hz") }, { kBandHigh, TRANS ("high 3-10 kHz") }
    };
    // Reads x at the time of each call. Every advance below is capped by it, so x never passes the
    // right edge: with 4 pixels left the swatch takes 4, and the gap and label get 0.
    const auto room = [&]
    { return std::max (row.getRight() - x, 0); };
    for (const auto& [colour, label] : bands)
    {
        const int swatch = std::min (8, room());
        g.setColour (juce::Colour (colour));
        if (swatch > 0)
            g.fillRoundedRectangle (static_cast<float> (x), static_cast<float> (row.getCentreY()) - 3.5f, static_cast<float> (std::min (7, swatch)), 7.0f, 1.5f);
        x += swatch;
        x += std::min (5, room());
        const int w = std::min (textWidth (font, label) + 2, room());
        g.setColour (juce::Colour (kesPalette::dimGlyph));
        kesDrawText (g, label, x, row.getY(), w, row.getHeight(), juce::Justification::centredLeft, true);
        x += w;
        x += std::min (14, room());
    }
    g.setColour (juce::Colour (kesPalette::dimGlyph).withAlpha (0.7f));
    kesDrawText (g, TRANS ("the same three bands the sections were found in"), x, row.getY(), room(), row.getHeight(), juce::Justification::centredRight, true);
}

void KesSectionEditor::paintFooter (juce::Graphics& g) const
{
    const auto footer = footerArea();
    const auto font = kesFont (11.0f, juce::Font::plain);
    g.setFont (font);
    if (asking)
    {
        // Leaves space for both buttons and 20 pixels of gaps, and stops at 0 so a narrow window
        // gives no negative width.
        const int width = std::max (footer.getWidth() - confirm.getWidth() - check.getWidth() - 20, 0);
        const auto text = (sourceLine.isNotEmpty() ? sourceLine + ".  " : juce::String()) + TRANS ("All bar numbers depend on this tempo.");
        g.setColour (juce::Colour (kesPalette::warning));
        kesDrawText (g, text, footer.getX(), footer.getY(), width, footer.getHeight(), juce::Justification::centredLeft, true);
        return;
    }
    const int width = std::max (footer.getWidth() - save.getWidth() - 12, 0);
    const auto sentence = TRANS ("This makes a template. For a new arrangement, drop stems instead.");
    if (sourceLine.isNotEmpty())
    {
        g.setColour (juce::Colour (kesPalette::dimGlyph));
        // The two rows of 24 pixels are aligned towards each other, so the lines of text sit close
        // together around their shared edge.
        kesDrawText (g, sourceLine, footer.getX(), footer.getY(), width, 24, juce::Justification::bottomLeft, true);
        g.setColour (juce::Colour (kesPalette::muted));
        kesDrawText (g, sentence, footer.getX(), footer.getY() + 24, width, 24, juce::Justification::topLeft, true);
    }
    else
    {
        g.setColour (juce::Colour (kesPalette::muted));
        kesDrawText (g, sentence, footer.getX(), footer.getY(), width, footer.getHeight(), juce::Justification::centredLeft, true);
    }
}
