/*
 * Draws a row of steps as dots with labels, joined by connector lines, with an optional trailing
 * stop at the right end. Setters that affect sizes call layout, which turns steps into slots;
 * painting, hover and clicks then read those slots, so they agree on where things are. A step's
 * state is 1 before the current one, 2 for the current one, 0 after it, and 3 for a placeholder
 * with a dashed ring. While the searchlight is on, a timer moves a band of light along the one
 * connector that lightSlot picks.
 */
#include "ui/foundation/KesStepDots.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <algorithm>

namespace
{
constexpr int kSearchlightMs = 33;
constexpr double kPhaseStep = 0.025384615384615384; // one sweep in 1.3 s at 33 ms ticks
// Half-way through a sweep, where the band sits in the middle of the connector.
constexpr double kRestPhase = 0.5;
constexpr int kTileSide = 8, kTileTop = 6;
constexpr int kConnectorInset = 12; // a connector starts and ends this far from the slots
constexpr int kStepPadding = 18, kNumberedExtra = 8;
constexpr int kTrailingPadding = 72, kTrailingDotOffset = 54, kTrailingLineOffset = 10, kTrailingLine = 34;
constexpr int kShrunkGap = 16; // steps that gave way keep this far apart
constexpr int kShrunkStepWidth = 72; // no step gives way below this (dot and a few letters)
constexpr int kBands = 16;
constexpr float kTileCorner = 6.0f;
constexpr juce::uint32 kUnlit = 0xff333840, kPlaceholderLabel = 0xff6a7078, kNoteLit = 0xffa8adb5;

int ceilWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

KesStepDots::KesStepDots() = default;

KesStepDots::~KesStepDots()
{
    stopTimer();
}

bool KesStepDots::hasNotes() const
{
    return std::any_of (steps.begin(), steps.end(), [] (const Step& s)
                        { return s.note.isNotEmpty(); });
}

// A note on a single step enlarges the labels of all steps, and with them the widths and the
// preferred height.
float KesStepDots::labelPoints() const
{
    return hasNotes() ? 12.0f : 10.0f;
}

juce::Font KesStepDots::labelFont (bool bold) const
{
    return kesFont (labelPoints(), bold ? juce::Font::bold : juce::Font::plain);
}

int KesStepDots::stepWidth (const Step& step) const
{
    // The current step is measured in bold as it is painted, so moving the current step can change
    // the widths.
    auto w = labelFont (step.state == 2).getStringWidthFloat (step.label);
    if (step.note.isNotEmpty())
        w = std::max (w, kesFont (11.0f, juce::Font::plain).getStringWidthFloat (step.note));
    // The padding has to hold the dot and the gap that textArea takes off the slot. A text of 40.2
    // gives 41 + 18 = 59, or 67 when numbered.
    return static_cast<int> (std::ceil (w)) + (numbered ? kNumberedExtra : 0) + kStepPadding;
}

int KesStepDots::trailingWidth() const
{
    if (trailingText.isEmpty())
        return 0;
    return ceilWidth (kesFont (labelPoints(), juce::Font::plain), trailingText) + (numbered ? kNumberedExtra : 0) + kTrailingPadding;
}

void KesStepDots::setSteps (const std::vector<Step>& newSteps)
{
    steps = newSteps;
    currentStep = -1;
    // With several steps in state 2 the last one counts as current; with none, currentStep stays
    // -1 and no connector is lit.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].state == 2)
            currentStep = static_cast<int> (i);
    // layout comes before updateTimer because lightSlot depends on the number of slots.
    layout();
    repaint();
    updateTimer();
}

// For four plain steps and n = 2 the states become 1, 1, 2, 0. A negative n sets them all to 0,
// and an n past the end sets them all to 1. Placeholders keep state 3, so an n that points at one
// leaves no step current.
void KesStepDots::setCurrentStep (int n)
{
    auto next = steps;
    for (size_t i = 0; i < next.size(); ++i)
    {
        if (next[i].state == 3)
            continue;
        const auto index = static_cast<int> (i);
        next[i].state = index < n ? 1 : (index == n ? 2 : 0);
    }
    setSteps (next);
}

void KesStepDots::updateTimer()
{
    if (searchlight && lightSlot() != -1)
    {
        // A running timer is left alone, since starting it again would restart the countdown and
        // frequent updates would hold the band back.
        if (! isTimerRunning())
            startTimer (kSearchlightMs);
    }
    else
    {
        stopTimer();
    }
}

void KesStepDots::repaintLightConnector()
{
    const auto light = lightSlot();
    if (light >= 0)
        repaint (slots[static_cast<size_t> (light)].connector());
}

void KesStepDots::setProgress (double value)
{
    // Zero and negative values draw no fill in paintConnector, which leaves just the moving band.
    const auto clamped = juce::jlimit (-1.0, 1.0, value);
    if (juce::approximatelyEqual (clamped, progress))
        return;
    progress = clamped;
    repaintLightConnector();
}

void KesStepDots::setNumbered (bool on)
{
    if (on == numbered)
        return;
    numbered = on;
    layout();
    repaint();
}

void KesStepDots::setHoverTiles (bool on)
{
    if (on == hoverTiles)
        return;
    hoverTiles = on;
    layout();
    repaint();
}

void KesStepDots::setTrailingStop (const juce::String& text)
{
    if (text == trailingText)
        return;
    trailingText = text;
    trailingHovered = false;
    layout();
    repaint();
}

void KesStepDots::setSearchlightEnabled (bool on)
{
    if (on == searchlight)
        return;
    searchlight = on;
    if (searchlight && lightSlot() != -1)
    {
        startTimer (kSearchlightMs);
        return;
    }
    stopTimer();
    phase = kRestPhase;
    repaintLightConnector();
}

int KesStepDots::getStepState (int index) const
{
    return juce::isPositiveAndBelow (index, static_cast<int> (steps.size())) ? steps[static_cast<size_t> (index)].state : 0;
}

juce::String KesStepDots::getStepLabel (int index) const
{
    return juce::isPositiveAndBelow (index, static_cast<int> (steps.size())) ? steps[static_cast<size_t> (index)].label : juce::String();
}

// The area behind the hover tile, which is also what hover changes repaint. With tiles a slot of
// 60 x 20 at (40, 6) grows to 76 x 32 at (32, 0). Clicks and hover tests use the plain slot
// instead. An index of -1 gives an empty rectangle, so mouseMove can pass hoveredStep unchecked.
juce::Rectangle<int> KesStepDots::hotArea (int index) const
{
    if (! juce::isPositiveAndBelow (index, static_cast<int> (slots.size())))
        return {};
    const auto& s = slots[static_cast<size_t> (index)];
    if (! hoverTiles)
        return s.area();
    return { s.x - kTileSide, s.y - kTileTop, std::max (s.width + 2 * kTileSide, 0), std::max (s.height + 2 * kTileTop, 0) };
}

// The slot whose connector carries the light, or -1 for none. A slot's connector is the line on
// its left, so this is normally the one leading to the current step. The first slot has no such
// line, so when step 0 is current the line to step 1 is used, provided there are two steps.
int KesStepDots::lightSlot() const
{
    const auto count = static_cast<int> (slots.size());
    if (currentStep < 0)
        return -1;
    if (currentStep > 0 && currentStep < count)
        return currentStep;
    if (currentStep == 0 && count > 1)
        return 1;
    return -1;
}

int KesStepDots::getPreferredHeight() const
{
    // Measured in bold so that the height does not depend on which step is current.
    auto text = static_cast<int> (std::ceil (labelFont (true).getHeight()));
    if (hasNotes())
        text += static_cast<int> (std::ceil (kesFont (11.0f, juce::Font::plain).getHeight())) + 1;
    return std::max (text, dotSize()) + (hoverTiles ? 2 * kTileTop : 0);
}

int KesStepDots::getMinimumWidth() const
{
    int total = 0;
    for (const auto& s : steps)
        total += stepWidth (s);
    const auto count = static_cast<int> (steps.size());
    // Allows 24 between neighbours, exactly the two connector insets, so at this width the
    // connectors shrink to nothing but no text is cut. The max keeps an empty bar from counting -1
    // gaps.
    return total + 2 * kConnectorInset * (std::max (count, 1) - 1) + trailingWidth() + (hoverTiles ? 2 * kTileSide : 0);
}

void KesStepDots::resized()
{
    layout();
}

// Rebuilds all slots from the steps and the current size. Without steps or width nothing is
// placed, and the emptied trailing slot then neither paints nor takes clicks.
void KesStepDots::layout()
{
    slots.clear();
    trailingSlot = {};
    if (! steps.empty() && getWidth() > 0)
    {
        const auto count = static_cast<int> (steps.size());
        std::vector<int> widths;
        int total = 0;
        for (const auto& s : steps)
        {
            widths.push_back (stepWidth (s));
            total += widths.back();
        }
        const auto tiles = hoverTiles ? 2 * kTileSide : 0;
        // Too narrow for every text in full: the widest steps give way first (their texts end in an
        // ellipsis) so that the steps keep apart and the trailing stop stays whole inside the bar.
        const auto room = getWidth() - trailingWidth() - tiles - kShrunkGap * (count - 1);
        // Takes one pixel at a time from whichever step is widest at that moment, so wide steps
        // level out before narrower ones are touched. Widths of 120, 100 and 80 with room for 260
        // end as 90, 90 and 80. It gives up once the widest is down to the minimum, and the steps
        // may then overrun the bar.
        for (int deficit = total - room; deficit > 0; --deficit)
        {
            auto widest = std::max_element (widths.begin(), widths.end());
            if (*widest <= kShrunkStepWidth)
                break;
            --*widest;
            --total;
        }
        // The space left over is shared equally between the steps. With a width of 500, no
        // trailing stop or tiles, and steps totalling 260, three steps lie 120 apart and each
        // connector is 120 - 24 = 96 long.
        const auto gap = count < 2 ? 0 : std::max (0, getWidth() - total - trailingWidth() - tiles) / (count - 1);
        const auto y = hoverTiles ? kTileTop : 0;
        const auto height = getHeight() - 2 * y;
        for (int i = 0; i < count; ++i)
        {
            Slot s;
            s.y = y;
            s.height = height;
            s.width = widths[static_cast<size_t> (i)];
            if (i == 0)
            {
                s.x = hoverTiles ? kTileSide : 0;
            }
            else
            {
                const auto& previous = slots.back();
                const auto end = previous.x + previous.width;
                s.x = end + gap;
                s.connectorX = end + kConnectorInset;
                s.connectorY = getHeight() / 2;
                s.connectorWidth = std::max (gap - 2 * kConnectorInset, 0);
                s.connectorHeight = 1;
            }
            slots.push_back (s);
        }
        if (trailingText.isNotEmpty())
        {
            const auto tw = trailingWidth();
            const auto& last = slots.back();
            // Aligned to the right edge, but never starting before the end of the last step.
            const auto d = std::max (getWidth() - tw - (hoverTiles ? kTileSide : 0), last.x + last.width);
            trailingSlot.x = d + kTrailingDotOffset;
            trailingSlot.y = y;
            // What remains after the dot offset is the text plus the same padding a step has, so
            // dotBox and textArea work for this slot too.
            trailingSlot.width = tw - kTrailingDotOffset;
            trailingSlot.height = height;
            trailingSlot.connectorX = d + kTrailingLineOffset;
            trailingSlot.connectorY = getHeight() / 2;
            trailingSlot.connectorWidth = kTrailingLine;
            trailingSlot.connectorHeight = 1;
        }
    }
    // The slots may have moved under the pointer, so the hover is dropped until the next mouse
    // move finds it again.
    setMouseCursor (juce::MouseCursor::NormalCursor);
    hoveredStep = -1;
}

void KesStepDots::timerCallback()
{
    phase += kPhaseStep;
    // Keeps the phase from 0 up to but not including 1, so the sweep starts over without a jump in
    // speed.
    phase -= std::floor (phase);
    repaintLightConnector();
}

juce::Rectangle<int> KesStepDots::dotBox (const Slot& slot) const
{
    const auto d = dotSize();
    const auto dw = std::min (slot.width, d);
    // The dot sits at the left of its slot. In a slot narrower than the dot it is centred and
    // sticks out equally on both sides: a dot of 10 in a width of 6 starts 2 to the left.
    return { slot.x + (dw - d) / 2, slot.y + (slot.height - d) / 2, d, d };
}

juce::Rectangle<int> KesStepDots::textArea (const Slot& slot) const
{
    const auto dw = std::min (slot.width, dotSize());
    // The gap gives way before the text width could turn negative.
    const auto gap = std::min (8, slot.width - dw);
    return { slot.x + dw + gap, slot.y, slot.width - dw - gap, slot.height };
}

void KesStepDots::paintConnector (juce::Graphics& g, int index) const
{
    const auto& slot = slots[static_cast<size_t> (index)];
    if (slot.connectorWidth <= 0 || slot.connectorHeight <= 0)
        return;
    const auto area = slot.connector();
    const juce::Colour accent (kesPalette::accent);
    if (index == lightSlot() && searchlight)
    {
        g.setColour (juce::Colour (kUnlit));
        g.fillRect (area);
        if (progress > 0.0)
        {
            g.setColour (accent);
            g.fillRect (area.withWidth (std::max (0, static_cast<int> (std::lround (progress * area.getWidth())))));
        }
        const auto f = static_cast<double> (area.getWidth());
        const auto band = 0.35 * f;
        // The band starts wholly left of the connector at phase 0 and has left it on the right at
        // phase 1. For a length of 100 the band is 35 long and starts at -35, 32.5 at half phase,
        // and 100 at the end.
        const auto start = (band + f) * phase - band;
        for (int j = 0; j < kBands; ++j)
        {
            const auto centre = start + band * (j + 0.5) / kBands;
            if (centre < 0.0 || centre >= f)
                continue;
            const auto left = area.getX() + centre;
            // One pixel wider than its share so that neighbouring slices leave no gaps, and cut
            // off at the connector's end.
            const auto right = std::min (static_cast<double> (area.getRight()), left + band / kBands + 1.0);
            // Opacity rises evenly to the middle of the band and falls again: about 0.06 for the
            // first slice and 0.94 for the two middle ones.
            g.setColour (accent.withAlpha (static_cast<float> (1.0 - 2.0 * std::abs ((j + 0.5) / kBands - 0.5))));
            g.fillRect (juce::Rectangle<double> (left, area.getY(), right - left, std::min (1, area.getHeight())).toFloat());
        }
        return;
    }
    // The colour follows the step on the left, so a line counts as done once the step it leaves is
    // done.
    g.setColour (juce::Colour (steps[static_cast<size_t> (index - 1)].state == 1 ? kesPalette::accentLine : kUnlit));
    g.fillRect (area);
}

void KesStepDots::paint (juce::Graphics& g)
{
    const auto d = static_cast<float> (dotSize());
    const auto noteFont = kesFont (11.0f, juce::Font::plain);
    for (size_t i = 0; i < slots.size() && i < steps.size(); ++i)
    {
        const auto index = static_cast<int> (i);
        const auto& slot = slots[i];
        const auto& step = steps[i];
        paintConnector (g, index);

        auto lit = false;
        // The current step gets no tile, though its ring still changes colour under the pointer.
        if (hoverTiles && index == hoveredStep && step.state != 2)
        {
            g.setColour (juce::Colour (kesPalette::pressedFill));
            g.fillRoundedRectangle (hotArea (index).toFloat(), kTileCorner);
            lit = true;
        }

        const auto box = dotBox (slot).toFloat();
        const auto filled = step.state == 1 || step.state == 2;
        g.setColour (juce::Colour (filled ? kesPalette::accent : kesPalette::field));
        g.fillEllipse (box);
        juce::Colour ring (step.state == 1 ? kesPalette::accentLine : (step.state == 2 ? kesPalette::accent : kesPalette::hoverLine));
        if (index == hoveredStep)
            ring = juce::Colour (kesPalette::accentHover);
        g.setColour (ring);
        const auto ringBox = juce::Rectangle<float> (box.getX() + 0.5f, box.getY() + 0.5f, std::max (d - 1.0f, 0.0f), std::max (d - 1.0f, 0.0f));
        if (step.state == 3)
        {
            juce::Path dashes;
            // Eight arcs of 22.5 degrees, each followed by an equal gap.
            for (int k = 0; k < 8; ++k)
            {
                const auto from = static_cast<float> (k) * juce::MathConstants<float>::pi / 4.0f;
                dashes.addCentredArc (ringBox.getCentreX(), ringBox.getCentreY(), ringBox.getWidth() / 2, ringBox.getHeight() / 2, 0.0f, from, from + juce::MathConstants<float>::pi / 8.0f, true);
            }
            g.strokePath (dashes, juce::PathStrokeType (1.0f));
        }
        else
        {
            g.drawEllipse (ringBox, 1.0f);
        }

        if (numbered && step.state != 3)
        {
            g.setColour (juce::Colour (filled ? 0xff17191c : (lit ? kesPalette::text : kesPalette::muted)));
            g.setFont (kesFont (10.0f, juce::Font::bold));
            // Numbers follow the position in the row, so a placeholder shows none but still uses
            // one up: 1, dashed ring, 3.
            kesDrawText (g, juce::String (index + 1), dotBox (slot), juce::Justification::centred, false);
        }

        const auto area = textArea (slot);
        juce::Colour labelColour (kesPalette::muted);
        if (step.state == 2)
            labelColour = juce::Colour (kesPalette::accentHover);
        else if (lit || step.state == 1)
            labelColour = juce::Colour (kesPalette::text);
        else if (step.state == 3)
            labelColour = juce::Colour (kPlaceholderLabel);
        const auto font = labelFont (step.state == 2);
        g.setFont (font);
        g.setColour (labelColour);
        if (step.note.isEmpty())
        {
            kesDrawText (g, step.label, area, juce::Justification::centredLeft);
            continue;
        }
        const auto labelHeight = static_cast<int> (std::ceil (font.getHeight()));
        const auto noteHeight = static_cast<int> (std::ceil (noteFont.getHeight()));
        const auto block = labelHeight + 1 + noteHeight;
        // Label, one pixel and note are centred as one block. In a slot of height 40 at y 0, a
        // label of 15 and a note of 14 make 30, so the label starts at 5 and the note at 21.
        const auto top = slot.y + slot.height / 2 - block / 2;
        kesDrawText (g, step.label, juce::Rectangle<int> (area.getX(), top, area.getWidth(), labelHeight), juce::Justification::centredLeft);
        g.setFont (noteFont);
        g.setColour (juce::Colour (lit ? kNoteLit : kPlaceholderLabel));
        kesDrawText (g, step.note, juce::Rectangle<int> (area.getX(), top + labelHeight + 1, area.getWidth(), noteHeight), juce::Justification::centredLeft);
    }

    if (trailingText.isEmpty() || trailingSlot.area().isEmpty())
        return;
    // The half pixel centres the one pixel stroke on its row instead of blurring it over two.
    const auto lineY = static_cast<float> (trailingSlot.connectorY) + 0.5f;
    const float dashes[] = { 3.0f, 3.0f };
    g.setColour (juce::Colour (kUnlit));
    g.drawDashedLine ({ static_cast<float> (trailingSlot.connectorX), lineY, static_cast<float> (trailingSlot.connectorX + trailingSlot.connectorWidth), lineY }, dashes, 2, 1.0f);
    const juce::Colour c (trailingHovered ? kesPalette::accentHover : kesPalette::muted);
    g.setColour (c);
    const auto box = dotBox (trailingSlot).toFloat();
    g.drawEllipse (box.getX() + 0.5f, box.getY() + 0.5f, std::max (d - 1.0f, 0.0f), std::max (d - 1.0f, 0.0f), 1.0f);
    const auto u = numbered ? 3.06f : 1.7f;
    const auto half = static_cast<float> (dotSize() / 2);
    const auto cx = box.getX() + half, cy = box.getY() + half;
    // An arrow head pointing right, drawn inside the ring and scaled up for the larger numbered
    // dots.
    juce::Path chevron;
    chevron.startNewSubPath (cx - 0.6f * u, cy - u);
    chevron.lineTo (cx + 0.6f * u, cy);
    chevron.lineTo (cx - 0.6f * u, cy + u);
    g.strokePath (chevron, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setFont (labelFont (false));
    kesDrawText (g, trailingText, textArea (trailingSlot), juce::Justification::centredLeft);
}

// Decided by where the button is released. The trailing stop is tested first, and its dashed line
// is not part of the clickable area. Steps in every state are reported, so the owner decides which
// ones react.
void KesStepDots::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (onTrailingClicked && ! trailingSlot.area().isEmpty() && trailingSlot.area().contains (p))
    {
        onTrailingClicked();
        return;
    }
    if (! onStepClicked)
        return;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i].area().contains (p))
        {
            onStepClicked (static_cast<int> (i));
            // Leaves at once, because the callback may call setSteps and rebuild the slots this
            // loop walks over.
            return;
        }
    }
}

void KesStepDots::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const auto over = onTrailingClicked && ! trailingSlot.area().isEmpty() && trailingSlot.area().contains (p);
    auto hovered = -1;
    // Without a click handler nothing counts as hovered, so the hand cursor shows only where a
    // click is reported.
    if (onStepClicked && ! over)
        for (size_t i = 0; i < slots.size() && hovered < 0; ++i)
            if (slots[i].area().contains (p))
                hovered = static_cast<int> (i);
    setMouseCursor (over || hovered >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (over != trailingHovered)
    {
        trailingHovered = over;
        repaint (trailingSlot.area());
    }
    if (hovered != hoveredStep)
    {
        // The old area has to be repainted before the index changes, and the new one after it, so
        // that both the fading and the appearing highlight are drawn.
        repaint (hotArea (hoveredStep));
        hoveredStep = hovered;
        repaint (hotArea (hoveredStep));
    }
}

void KesStepDots::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (trailingHovered)
    {
        trailingHovered = false;
        repaint (trailingSlot.area());
    }
    if (hoveredStep >= 0)
    {
        repaint (hotArea (hoveredStep));
        hoveredStep = -1;
    }
}
