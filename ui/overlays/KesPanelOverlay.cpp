/*
 * Places a panel in the overlay, draws the frame around the subclass's content and turns Escape or
 * an outside click into a close request. The request closes nothing by itself: the owner's
 * callback has to call setOpen. The panel rectangle found in resized is shared by layout, painting
 * and the click test.
 */
#include "ui/overlays/KesPanelOverlay.h"

#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr juce::uint32 kVeil = 0xff090a0c;
constexpr float kVeilAlpha = 0.66f;
constexpr float kCorner = 11.0f;
constexpr double kWidthShare = 0.96, kHeightShare = 0.94;
} // namespace

KesPanelOverlay::KesPanelOverlay (int maxPanelWidth, int maxPanelHeight, bool takesFocus, KesOverlayFade::Curve curve)
    : maxWidth (maxPanelWidth)
    , maxHeight (maxPanelHeight)
    , fade (*this, takesFocus, curve)
{
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
}

KesPanelOverlay::~KesPanelOverlay() = default;

void KesPanelOverlay::setOpen (bool open, bool animated)
{
    fade.setOpen (open, animated);
}

juce::Rectangle<int> KesPanelOverlay::panelWithin (juce::Rectangle<int> overlayBounds) const
{
    const int w = overlayBounds.getWidth(), h = overlayBounds.getHeight();
    // With a maximum of 800 x 600, a view of 1000 x 600 gives a panel of 800 x 564 at (100, 18).
    const int pw = std::min (static_cast<int> (kWidthShare * w), maxWidth), ph = std::min (static_cast<int> (kHeightShare * h), maxHeight);
    return { (w - pw) / 2, (h - ph) / 2, pw, ph };
}

void KesPanelOverlay::resized()
{
    panel = panelWithin (getLocalBounds());
    layoutPanel (panel);
}

void KesPanelOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kVeil).withAlpha (kVeilAlpha));
    const auto p = panel.toFloat();
    g.setColour (juce::Colour (kesPalette::windowBackground));
    g.fillRoundedRectangle (p, kCorner);
    paintPanel (g, panel);
    g.setColour (juce::Colour (kesPalette::hoverLine));
    // Half a pixel inwards, the 1 px line falls on whole pixels inside the panel's edge.
    g.drawRoundedRectangle (p.reduced (0.5f), kCorner, 1.0f);
}

bool KesPanelOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (onCloseRequested)
        onCloseRequested();
    return true;
}

void KesPanelOverlay::mouseUp (const juce::MouseEvent& e)
{
    // The eventComponent test leaves out events that began on another component, whose position is
    // relative to that one.
    if (e.eventComponent == this && ! panel.contains (e.getPosition()) && onCloseRequested)
        onCloseRequested();
}
