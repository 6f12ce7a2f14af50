/*
 * Lays out two buttons at the ends of a rounded field and paints a value text between them. It
 * keeps no number: clicks go out through onLess and onMore, and the owner sends back a new text
 * and the enabled state of each button.
 */
#include "ui/foundation/KesStepper.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr int kButtonWidth = 32;
constexpr float kCorner = 6.0f;
} // namespace

KesStepper::KesStepper()
    : less (juce::translate ("Less"), KesIconButton::Icon::CaretLeft, KesIconButton::Shape::Rounded, KesIconButton::Tone::Dark)
    , more (juce::translate ("More"), KesIconButton::Icon::CaretRight, KesIconButton::Shape::Rounded, KesIconButton::Tone::Dark)
{
    // The callback is looked up at click time, so the owner may set or replace it after
    // construction; an empty one is skipped.
    less.onClick = [this]
    {
        if (onLess)
            onLess();
    };
    more.onClick = [this]
    {
        if (onMore)
            onMore();
    };
    addAndMakeVisible (less);
    addAndMakeVisible (more);
}

KesStepper::~KesStepper() = default;

void KesStepper::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;
    valueText = text;
    repaint();
}

void KesStepper::setCanStep (bool canStepLess, bool canStepMore)
{
    less.setEnabled (canStepLess);
    more.setEnabled (canStepMore);
}

void KesStepper::resized()
{
    // Less takes its width first and More gets what is left: 50 wide gives 32 and 18, 20 wide
    // gives 20 and 0, so they never overlap.
    const auto lessWidth = std::min (getWidth(), kButtonWidth);
    less.setBounds (0, 0, lessWidth, getHeight());
    const auto moreWidth = std::min (getWidth() - lessWidth, kButtonWidth);
    more.setBounds (getWidth() - moreWidth, 0, moreWidth, getHeight());
}

void KesStepper::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour (juce::Colour (kesPalette::field));
    g.fillRoundedRectangle (b, kCorner);
    g.setColour (juce::Colour (kesPalette::line));
    // Half a pixel in and one pixel smaller keeps the 1 px stroke inside the bounds.
    g.drawRoundedRectangle (b.translated (0.5f, 0.5f).withSize (std::max (b.getWidth() - 1, 0.0f), std::max (b.getHeight() - 1, 0.0f)), kCorner, 1.0f);
    g.fillRect (kButtonWidth, 0, 1, getHeight());
    g.fillRect (getWidth() - 33, 0, 1, getHeight());
    g.setColour (juce::Colour (kesPalette::text));
    KesNumber::draw (g, kesFont (12.0f, juce::Font::plain), valueText, { kButtonWidth, 0, std::max (0, getWidth() - 2 * kButtonWidth), getHeight() }, juce::Justification::centred);
}
