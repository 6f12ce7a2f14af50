// The one tooltip window of the main view, switched on and off after the setting "tooltipsEnabled".
// Message thread only. The owner component is not owned; the tooltip window is, and sits over the
// owner as its child.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KesTooltips
{
public:
    KesTooltips() = default;

    /** Makes the component the owner; when enabled, a tooltip window over it (700 ms delay) replaces any earlier one. */
    void attach (juce::Component& ownerToUse);

    /** Nothing when unchanged; else a fresh tooltip window over the owner when enabled (and an owner is set), none when disabled. */
    void setEnabled (bool shouldBeEnabled);

    [[nodiscard]] bool isEnabled() const noexcept { return enabled; }

    /** The tooltip window in use; null when disabled or without an owner. */
    [[nodiscard]] juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    static constexpr int kDelayMilliseconds = 700;

    void rebuild();

    juce::Component::SafePointer<juce::Component> owner;
    std::unique_ptr<juce::TooltipWindow> window;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTooltips)
};
