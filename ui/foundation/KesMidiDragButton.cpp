/*
 * Turns a left-button drag on the grip into a system file drag, at most one per press. mouseDrag
 * arrives again and again while the mouse moves, so pressHandled records that this press has had
 * its drag or its refusal, and mouseUp clears it. Painting and dragging look at the disk each time
 * to see whether the file exists, whereas the tooltip keeps what refreshTooltip last found.
 */
#include "ui/foundation/KesMidiDragButton.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
const char* const kLabel = "MIDI"; // the same in every language
constexpr float kLabelPoints = 11.0f;
constexpr int kDragThreshold = 5;
constexpr float kCorner = 4.0f;
constexpr float kIconSize = 12.0f;
} // namespace

KesMidiDragButton::KesMidiDragButton()
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    refreshTooltip();
}

KesMidiDragButton::~KesMidiDragButton() = default;

void KesMidiDragButton::setFile (const juce::File& newFile)
{
    if (newFile == file)
        return;
    file = newFile;
    refreshTooltip();
    repaint();
}

// The text is chosen once per call. When a file appears or vanishes under an unchanged path,
// setFile returns early, so this has to be called directly.
void KesMidiDragButton::refreshTooltip()
{
    setTooltip (file.existsAsFile() ? juce::translate ("Drag the arrangement's structure into a DAW as MIDI. This contains no audio effects")
                                    : juce::translate ("This grip needs a built arrangement before it can be dragged"));
}

int KesMidiDragButton::getPreferredWidth() const
{
    // The 34 px are the 25 left of the label and 9 to its right, as in paint. A label 28.3 px wide
    // gives 29 + 34 = 63.
    return static_cast<int> (std::ceil (kesFont (kLabelPoints, juce::Font::bold).getStringWidthFloat (kLabel))) + 34;
}

void KesMidiDragButton::mouseEnter (const juce::MouseEvent&)
{
    // paint asks isMouseOver itself, so entering and leaving only need a repaint.
    repaint();
}

void KesMidiDragButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void KesMidiDragButton::mouseDrag (const juce::MouseEvent& e)
{
    if (pressHandled || ! e.mods.isLeftButtonDown())
        return;
    // Cheap refusals come before onBeforeDrag and leave pressHandled unset, so a press that has
    // moved 4 px can still become a drag at 5.
    if (! getLocalBounds().contains (e.getMouseDownPosition()) || ! file.existsAsFile() || e.getDistanceFromDragStart() < kDragThreshold)
        return;
    if (onBeforeDrag)
    {
        juce::Logger::writeToLog ("User | external MIDI drag starting");
        if (! onBeforeDrag())
        {
            pressHandled = true;
            return;
        }
    }
    // The path is read after onBeforeDrag has returned, so a file set by that callback is the one
    // dragged. The false asks for a copy, so the target may not move the file away.
    juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
    pressHandled = true;
    ++dragCount;
}

void KesMidiDragButton::mouseUp (const juce::MouseEvent&)
{
    pressHandled = false;
}

void KesMidiDragButton::paint (juce::Graphics& g)
{
    const auto exists = file.existsAsFile();
    const auto hovered = isMouseOver();
    juce::Colour fill (kesPalette::accentBase), outline (kesPalette::accentLine), glyph (kesPalette::accentHover);
    if (exists && hovered)
    {
        fill = fill.interpolatedWith (juce::Colour (kesPalette::accent), 0.1f);
        outline = glyph = juce::Colour (kesPalette::accent);
    }
    else if (! exists)
    {
        // Without a file the grip fades to 40 percent and hovering changes nothing.
        fill = fill.withMultipliedAlpha (0.4f);
        outline = outline.withMultipliedAlpha (0.4f);
        glyph = glyph.withMultipliedAlpha (0.4f);
    }
    const auto frame = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (fill);
    g.fillRoundedRectangle (frame, kCorner);
    g.setColour (outline);
    g.drawRoundedRectangle (frame, kCorner, 1.0f);

    const auto icon = KesIconButton::iconPath (KesIconButton::Icon::Export, kIconSize);
    g.setColour (glyph);
    g.fillPath (icon, juce::AffineTransform::translation (juce::Point<float> (13.0f, static_cast<float> (getHeight()) / 2.0f) - icon.getBounds().getCentre()));
    g.setFont (kesFont (kLabelPoints, juce::Font::bold));
    kesDrawText (g, kLabel, juce::Rectangle<int> (25, 0, std::max (getWidth() - 34, 0), getHeight()), juce::Justification::centredLeft, false);
}
