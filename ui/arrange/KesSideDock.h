// The collapsible panel at the side of the arrange screen that hosts the build-versions options:
// a heading, a hint and the options in a vertically scrolling viewport, or, collapsed, a narrow
// strip with rotated text that expands on a click. Message thread; owned by the arrange view.
#pragma once

#include "ui/arrange/KesSideControls.h"
#include "ui/foundation/KesChevronButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KesSideDock : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    KesSideDock();
    ~KesSideDock() override;

    std::function<void (bool)> onCollapsedChanged;

    /** Never reports; the chevron turns (animated when asked). */
    void setCollapsed (bool collapsed, bool animate);
    [[nodiscard]] bool isCollapsed() const { return collapsed; }
    /** Lets the viewport scroll for a wheel event; whether it was used. */
    bool forwardWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    void relabel();
    void layoutCollapsed();

    KesChevronButton chevron{ "side panel", KesChevronButton::Direction::Right };
    KesSideControls controls;
    juce::Viewport viewport;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    bool collapsed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSideDock)
};
