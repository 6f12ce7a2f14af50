// The common frame of the settings, about, help and save-template overlays: a dimmed veil over the whole view, a
// centred rounded panel, a fade in and out (KesOverlayFade), Escape and a click outside asking to
// close. Message thread only; subclasses lay out and paint the panel's content, and may size the panel otherwise.
#pragma once

#include "ui/overlays/KesOverlayFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KesPanelOverlay : public juce::Component
{
public:
    /** Escape or a click outside the panel; the owner answers with setOpen (false, true). */
    std::function<void()> onCloseRequested;

    /** The eased fade's length in milliseconds (the linear one takes KesOverlayFade::kLinearFadeMs). */
    static constexpr double kFadeMs = KesOverlayFade::kFadeMs;

    /** takesFocus: opening brings the overlay to the front with the keyboard focus. */
    KesPanelOverlay (int maxPanelWidth, int maxPanelHeight, bool takesFocus = false, KesOverlayFade::Curve curve = KesOverlayFade::Curve::eased);
    ~KesPanelOverlay() override;

    /** Opens or closes; animated, the veil fades along the overlay's curve and a closed overlay hides at the end. */
    void setOpen (bool open, bool animated);
    [[nodiscard]] bool isOpen() const noexcept { return fade.isOpen(); }
    [[nodiscard]] float getAlphaNow() const noexcept { return fade.getAlpha(); }
    [[nodiscard]] juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    /** The panel inside the overlay's bounds: by default 96 % of the width and 94 % of the height at most, centred. */
    [[nodiscard]] virtual juce::Rectangle<int> panelWithin (juce::Rectangle<int> overlayBounds) const;
    /** Lays out the children inside the panel. */
    virtual void layoutPanel (juce::Rectangle<int> panelArea) = 0;
    /** Paints the panel's own content over its fill and under its outline. */
    virtual void paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea) = 0;

private:
    int maxWidth, maxHeight;
    juce::Rectangle<int> panel;
    KesOverlayFade fade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesPanelOverlay)
};
