/*
 * Draws one measurement per bar over the time axis, in one of three modes, beside a head with the
 * collapse button, the mode selector and a short note. Setters store the data and repaint what
 * depends on it; paint then goes through paintWell, which picks the drawing by mode and lays the
 * marked range over it. Bars are 1-based and become pixels through xOf, values become heights
 * through yForValue. A click in the well runs the other way, from pixel to bar, and leaves through
 * onSeekToBar.
 */
#include "ui/arrange/KesEnergyStrip.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

#include <bit>

namespace
{
constexpr int kLegendBand = 24; // the legend's texts and swatches, 5 px from the well's top, 17 px high

constexpr float kZeroFromTop = 0.95f;
constexpr float kValueRange = 0.85f;

// Needs a non-empty vector, which valueAt and maskIn check before they call. With 8 entries, bars
// 0 and 1 both read index 0 and bar 12 reads index 7.
template <typename T>
T clampedEntry (const std::vector<T>& values, int bar)
{
    const int i = juce::jlimit (0, static_cast<int> (values.size()) - 1, bar - 1);
    return values[static_cast<std::size_t> (i)];
}
} // namespace

float KesEnergyStrip::valueAt (const std::vector<float>& curve, int bar)
{
    return curve.empty() ? 0.0f : clampedEntry (curve, bar);
}

// Values below 0 sit on the zero line and values above 1 are drawn as 1, so a curve can't leave
// the area. In an area at y 0 that is 100 px high, 0.5 gives 100 * (0.95 - 0.425) = 52.5.
float KesEnergyStrip::yForValue (float value, juce::Rectangle<int> area)
{
    const auto y = static_cast<float> (area.getY());
    const auto h = static_cast<float> (area.getHeight());
    if (value < 0.0f)
        return y + kZeroFromTop * h;
    return y + h * (kZeroFromTop - kValueRange * std::min (value, 1.0f));
}

int KesEnergyStrip::maskIn (const std::vector<std::uint8_t>& roleBars, int bar)
{
    return roleBars.empty() ? 0 : clampedEntry (roleBars, bar);
}

int KesEnergyStrip::roleCountOf (int mask)
{
    return std::popcount (static_cast<unsigned> (mask) & 0x7fu);
}

namespace
{
const juce::Colour kStrip{ 0xff1a1d21 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kNote{ 0xff6a7078 };
const juce::Colour kWell{ 0xff121417 };
const juce::Colour kAccent{ 0xffff8c00 };
const juce::Colour kTemplate{ 0xff7d838c };
const juce::Colour kMark{ 0xffecd23c };
const juce::Colour kSwatchLine{ 0xff454b56 };

// A lane's row is its position in kLanes, and bit is the bit of the role byte that paintRoles
// tests for it. The array order has to match the names in noteForMode's text for mode 2, which
// tells the viewer which row is which role.
struct Lane
{
    int bit;
    juce::uint32 colour;
};
// lanes top down
constexpr Lane kLanes[]{ { 5, 0xffe878b4 }, { 4, 0xffa06ce8 }, { 6, 0xff7f8ca3 }, { 2, 0xff16887f }, { 1, 0xff1fb9aa }, { 3, 0xff4a9eff }, { 0, 0xff3ee3ce } };

juce::String collapseTip (bool collapsed)
{
    return collapsed ? juce::translate ("Expand the measurement strip") : juce::translate ("Collapse the measurement strip");
}
} // namespace

KesEnergyStrip::KesEnergyStrip()
{
    setTooltip (juce::translate ("Click the graph to move playback to that bar"));
    modeSelector.setTooltip (juce::translate ("Choose what the graph below is measuring"));
    const juce::String tips[] = { juce::translate ("Compare loudness per bar with the chosen template"), juce::translate ("Show how many track roles sound in each bar"),
                                  juce::translate ("Show which track roles carry each bar") };
    for (int i = 0; i < 3; ++i)
        if (auto* segment = modeSelector.getSegment (i))
            segment->setTooltip (tips[i]);
    modeSelector.onChange = [this] (int m)
    { setMode (m, juce::sendNotification); };
    chevron.setTooltip (collapseTip (false));
    chevron.onClick = [this]
    { setCollapsed (! collapsed); };
    addAndMakeVisible (modeSelector);
    addAndMakeVisible (chevron);
    addAndMakeVisible (playhead);
}

KesEnergyStrip::~KesEnergyStrip() = default;

juce::String KesEnergyStrip::noteForMode() const
{
    switch (mode)
    {
        case 0:
            return juce::translate ("Loudness per bar against the template curve.");
        case 1:
            return juce::translate ("How many roles sound at once.");
        case 2:
            return juce::translate ("Which roles carry each bar. Lanes, top down: Vocal, Harmony, FX, Perc, Drums, Bass, Kick.");
        default:
            return {};
    }
}

void KesEnergyStrip::setAxis (const KesTimeAxis& next)
{
    if (axis.sameAs (next))
        return;
    axis = next;
    playhead.setAxis (next);
    repaint (wellArea());
}

// The mode is stored before the selector is told, so a call back into this method would end at the
// first check. The whole strip is repainted, as the note in the head changes along with the well.
void KesEnergyStrip::setMode (Mode next, juce::NotificationType notification)
{
    if (next == mode)
        return;
    mode = next;
    modeSelector.setSelectedIndex (next, juce::dontSendNotification);
    repaint();
    if (notification != juce::dontSendNotification && onModeChanged)
        onModeChanged (next);
}

void KesEnergyStrip::setCurve (std::vector<float> next)
{
    curve = std::move (next);
    repaint (wellArea());
}

void KesEnergyStrip::setTemplateCurve (std::vector<float> next)
{
    templateCurve = std::move (next);
    // The template is drawn in mode 0 alone; in another mode the new curve waits for the repaint
    // that setMode does.
    if (mode == 0)
        repaint (wellArea());
}

void KesEnergyStrip::setRoleBars (std::vector<std::uint8_t> bars)
{
    roleBars = std::move (bars);
    if (mode == 1 || mode == 2)
        repaint (wellArea());
}

// The range is half open: 5 and 9 mark bars 5 to 8. No mark is drawn when first is not below end,
// so 0 and 0 clears it.
void KesEnergyStrip::setMarkedRange (int first, int end)
{
    if (first == markFirst && end == markEnd)
        return;
    markFirst = first;
    markEnd = end;
    repaint (wellArea());
}

void KesEnergyStrip::setHasChangedBars (bool has)
{
    if (has == hasChangedBars)
        return;
    hasChangedBars = has;
    repaint();
}

void KesEnergyStrip::setCollapsed (bool c)
{
    if (c == collapsed)
        return;
    collapsed = c;
    chevron.setCollapsed (c, true);
    chevron.setTooltip (collapseTip (c));
    // Called by hand because the flag alone doesn't change the bounds, yet the children must be
    // hidden or shown. The callback comes last, so a listener that asks isCollapsed or changes the
    // height meets the new state.
    resized();
    repaint();
    if (onCollapsedChanged)
        onCollapsedChanged (c);
}

// Divides by visibleBars, so callers first check that it is above 0. In a 400 px well showing 8
// bars from bar 1, bar 3 lies at 400 * 2 / 8 = 100. The result counts from the well's left edge
// and may fall outside the well.
float KesEnergyStrip::xOf (double bar, int width) const
{
    return static_cast<float> (width * (bar - axis.firstBar) / axis.visibleBars);
}

template <typename Visit>
void KesEnergyStrip::forEachShownBar (int width, const Visit& visit) const
{
    // A view of 4 bars from 2.5 ends at 6.5, rounded up to 7, so bars 2 to 6 are visited and those
    // cut off at either side are included.
    const auto end = static_cast<int> (std::ceil (axis.firstBar + axis.visibleBars));
    for (auto b = static_cast<int> (std::floor (axis.firstBar)); b < end; ++b)
    {
        const int x0 = juce::jlimit (0, width, static_cast<int> (std::lround (xOf (b, width))));
        // Rounded the same way as the next bar's left edge, so neighbours meet without a gap or an
        // overlap.
        const int x1 = juce::jlimit (0, width, static_cast<int> (std::lround (xOf (b + 1, width))));
        if (x1 > x0)
            visit (b, x0, x1);
    }
}

// An empty curve, or a view without width or bars, gives an empty path. Past the last entry
// valueAt repeats it, so the line runs on flat.
juce::Path KesEnergyStrip::buildCurve (const std::vector<float>& values, juce::Rectangle<int> area, bool closed) const
{
    juce::Path path;
    if (values.empty() || area.getWidth() <= 0 || axis.visibleBars <= 0)
        return path;
    // Integer division: 1000 bars over 300 px give a step of 3, so a long view doesn't pile many
    // points onto each pixel.
    const int step = std::max (1, axis.visibleBars / area.getWidth());
    const auto end = static_cast<int> (std::ceil (axis.firstBar + axis.visibleBars));
    bool first = true;
    for (auto b = static_cast<int> (std::floor (axis.firstBar)); b < end; b += step)
    {
        const float x = static_cast<float> (area.getX()) + xOf (b, area.getWidth());
        const float y = yForValue (valueAt (values, b), area);
        if (first)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
        first = false;
    }
    if (closed)
    {
        // The points run from left to right, so the bottom right corner has to come before the
        // bottom left one or the outline would cross itself.
        path.lineTo (static_cast<float> (area.getRight()), static_cast<float> (area.getBottom()));
        path.lineTo (static_cast<float> (area.getX()), static_cast<float> (area.getBottom()));
        path.closeSubPath();
    }
    return path;
}

void KesEnergyStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto well = wellArea();
    const auto p = e.getPosition();
    if (! onSeekToBar || well.getWidth() <= 0 || p.x < headWidth || p.x >= headWidth + well.getWidth() || p.y < 0 || p.y > kWellHeight - 1)
        return;
    // With a head of 340, a 400 px well and 8 bars from bar 1, a click at x 440 gives 1 + 8 * 100
    // / 400 = 3. The result isn't rounded, so a click inside a bar gives a fractional position.
    onSeekToBar (axis.firstBar + axis.visibleBars * static_cast<double> (p.x - headWidth) / well.getWidth());
}

void KesEnergyStrip::paintHead (juce::Graphics& g) const
{
    const auto selector = modeSelector.getBounds();
    g.setColour (kNote);
    g.setFont (kesFont (12.0f, 0));
    const int top = selector.getBottom() + 6;
    kesDrawFittedText (g, noteForMode(), { selector.getX(), top, selector.getWidth(), std::max (0, getHeight() - 7 - top) }, juce::Justification::topLeft, 2);
}

void KesEnergyStrip::paintTexture (juce::Graphics& g, juce::Rectangle<int> well) const
{
    if (roleBars.empty() || axis.visibleBars <= 0)
        return;
    const int w = well.getWidth();
    // The same height yForValue gives for 0, so a bar without roles adds no filled area. The two
    // must change together.
    const float base = well.getY() + 0.95f * well.getHeight();
    juce::Path line, fill;
    bool started = false;
    forEachShownBar (w, [&] (int b, int x0, int x1)
                     {
        const float y = yForValue (roleCountAt (b) / 7.0f, well);
        const auto fx0 = static_cast<float> (well.getX() + x0), fx1 = static_cast<float> (well.getX() + x1);
        if (! started)
        {
            line.startNewSubPath (fx0, y);
            fill.startNewSubPath (fx0, base);
            started = true;
        }
        // Two points at one height draw the bar as a flat step; the join to the next bar's first
        // point makes the vertical between steps.
        line.lineTo (fx0, y);
        line.lineTo (fx1, y);
        fill.lineTo (fx0, y);
        fill.lineTo (fx1, y);
        fill.lineTo (fx1, base); });
    if (! started)
        return;
    fill.closeSubPath();
    g.setColour (kAccent.withAlpha (0.15f));
    g.fillPath (fill);
    g.setColour (kAccent);
    g.strokePath (line, juce::PathStrokeType (1.4f));
}

void KesEnergyStrip::paintRoles (juce::Graphics& g, juce::Rectangle<int> well) const
{
    if (roleBars.empty() || axis.visibleBars <= 0)
        return;
    const int w = well.getWidth();
    const float laneHeight = well.getHeight() / 7.0f;
    forEachShownBar (w, [&] (int b, int x0, int x1)
                     {
        const int mask = maskAt (b);
        for (int lane = 0; lane < 7; ++lane)
            if ((mask >> kLanes[lane].bit) & 1)
            {
                g.setColour (juce::Colour (kLanes[lane].colour).withAlpha (0.78f));
                g.fillRect (static_cast<float> (well.getX() + x0), well.getY() + lane * laneHeight, static_cast<float> (x1 - x0), laneHeight - 1.0f);
            } });
}

void KesEnergyStrip::paintLegend (juce::Graphics& g, juce::Rectangle<int> well) const
{
    struct Entry
    {
        juce::String text;
        juce::Colour colour;
        bool hatched;
    };
    // Only the curves drawn are named: the Original has no template curve.
    std::vector<Entry> entries{ { juce::translate ("this version"), kAccent, false } };
    if (! templateCurve.empty())
        entries.push_back ({ juce::translate ("template"), kTemplate, false });
    if (hasChangedBars)
        entries.push_back ({ juce::translate ("changed bars"), kAccent, true });
    const auto font = kesFont (12.0f, 0);
    g.setFont (font);
    int right = well.getRight() - 8;
    // Laid out from the right edge leftwards, hence the reverse walk, so the legend reads in the
    // order the entries were added.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        const int w = static_cast<int> (std::ceil (font.getStringWidthFloat (it->text)));
        const int x = right - w;
        g.setColour (kNote);
        kesDrawText (g, it->text, x, well.getY() + 5, w, 17, juce::Justification::centredLeft, false);
        const int sx = x - 15;
        if (! it->hatched)
        {
            g.setColour (it->colour);
            g.fillRect (sx, well.getY() + 12, 11, 2);
        }
        else
        {
            const juce::Rectangle<int> box (sx, well.getY() + 6, 11, 15);
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (box);
            g.setColour (it->colour.withMultipliedAlpha (0.44f));
            // Starts one box height to the left so that the slanted lines reach the upper left
            // corner too. The clip cuts off what lies outside the box, and the saved state lifts
            // it again at the end of the block.
            for (int hx = box.getX() - box.getHeight(); hx < box.getRight(); hx += 7)
                g.drawLine (static_cast<float> (hx), static_cast<float> (box.getBottom()), static_cast<float> (hx + box.getHeight()), static_cast<float> (box.getY()), 1.0f);
            g.setColour (kSwatchLine);
            g.drawRect (box, 1);
        }
        right = x - 27;
    }
}

void KesEnergyStrip::paintMarkAndLegend (juce::Graphics& g, juce::Rectangle<int> well) const
{
    if (markFirst < markEnd && axis.visibleBars > 0)
    {
        const int w = well.getWidth();
        // Clamping moves an edge that is scrolled out onto the well's border. A range wholly out
        // of view ends up with two equal edges and isn't drawn.
        const int x0 = juce::jlimit (0, w, static_cast<int> (std::lround (xOf (markFirst, w))));
        const int x1 = juce::jlimit (0, w, static_cast<int> (std::lround (xOf (markEnd, w))));
        if (x1 > x0)
        {
            g.setColour (kMark.withAlpha (0.12f));
            g.fillRect (well.getX() + x0, well.getY(), x1 - x0, well.getHeight());
            g.setColour (kMark);
            g.fillRect (well.getX() + x0, well.getY(), 1, well.getHeight());
            g.fillRect (well.getX() + x1 - 1, well.getY(), 1, well.getHeight());
        }
    }
    if (mode == 0)
        paintLegend (g, well);
}

juce::Rectangle<int> KesEnergyStrip::curveArea() const
{
    const auto well = wellArea();
    return well.withTrimmedTop (std::min (kLegendBand, well.getHeight() / 2));
}

void KesEnergyStrip::paintWell (juce::Graphics& g) const
{
    const auto well = wellArea();
    if (well.getWidth() <= 0)
        return;
    g.setColour (kWell);
    g.fillRect (well);
    if (mode == 0)
    {
        // The curves keep below the legend's band, so the legend never sits on them.
        const auto curves = curveArea();
        // The fill comes first, then the template, then the version's line, so that line stays on
        // top. It needs a second, open path, as stroking the closed one would also draw the sides
        // and the bottom.
        if (! curve.empty())
        {
            g.setColour (kAccent.withAlpha (0.15f));
            g.fillPath (buildCurve (curve, curves, true));
        }
        if (! templateCurve.empty())
        {
            juce::Path dashed;
            const float dashes[] = { 4.0f, 3.0f };
            // This yields the outline of the dashes, 4 px on and 3 px off, which is why the result
            // is filled and not stroked.
            juce::PathStrokeType (1.1f).createDashedStroke (dashed, buildCurve (templateCurve, curves, false), dashes, 2);
            g.setColour (kTemplate);
            g.fillPath (dashed);
        }
        if (! curve.empty())
        {
            g.setColour (kAccent);
            g.strokePath (buildCurve (curve, curves, false), juce::PathStrokeType (1.4f));
        }
    }
    else if (mode == 1)
        paintTexture (g, well);
    else if (mode == 2)
        paintRoles (g, well);
    paintMarkAndLegend (g, well);
}

void KesEnergyStrip::paint (juce::Graphics& g)
{
    g.setColour (kStrip);
    g.fillRect (0, 0, getWidth(), std::max (0, getHeight() - 1));
    if (! collapsed)
    {
        paintHead (g);
        paintWell (g);
    }
    g.setColour (kLine);
    g.fillRect (headWidth - 1, 0, 1, getHeight());
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void KesEnergyStrip::resized()
{
    if (collapsed)
    {
        chevron.setBounds (6, (getHeight() - 18) / 2, 18, 18);
        modeSelector.setVisible (false);
        playhead.setVisible (false);
        return;
    }
    modeSelector.setVisible (true);
    playhead.setVisible (true);
    const int rowY = (getHeight() - 71) / 2;
    // A head of 340 puts the selector at x 34 with a width of 296. As the head narrows, the
    // selector loses its width first, then the gap, then the slot, and none goes below 0. The
    // chevron keeps its 18 px and stays centred on its slot.
    const int rowWidth = std::max (headWidth - 20, 0);
    const int slot = std::min (rowWidth, 18);
    chevron.setBounds (10 + (slot - 18) / 2, rowY + 6, 18, 18);
    const int gap = std::min (rowWidth - slot, 6);
    modeSelector.setBounds (10 + slot + gap, rowY, std::max (0, rowWidth - slot - gap), 30);
    playhead.setBounds (wellArea());
}
