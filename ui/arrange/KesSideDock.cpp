/*
 * Keeps the chevron, its tooltip, the viewport's visibility and the layout in step with one flag,
 * collapsed. The flag changes on a chevron click, on a left press on the collapsed strip, or
 * through setCollapsed; the first two report to onCollapsedChanged. Each path sets the flag before
 * calling resized, because resized and paint both branch on it.
 */
#include "ui/arrange/KesSideDock.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"

namespace
{
const juce::Colour kFill{ 0xff1a1d21 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kText{ 0xffe6e8ea };
const juce::Colour kHint{ 0xff8b9099 };

juce::String dockTip()
{
    return juce::translate ("Choices used only for this rebuild, not settings for the program");
}

juce::String chevronTip (bool collapsed)
{
    return collapsed ? juce::translate ("Expand the side panel") : juce::translate ("Collapse the side panel");
}
} // namespace

KesSideDock::KesSideDock()
{
    chevron.setTooltip (chevronTip (false));
    chevron.onClick = [this]
    {
        collapsed = ! collapsed;
        chevron.setCollapsed (collapsed, true);
        chevron.setTooltip (chevronTip (collapsed));
        viewport.setVisible (! collapsed);
        resized();
        repaint();
        // Reported last, so a listener that calls isCollapsed or measures the dock finds the new
        // state already laid out.
        if (onCollapsedChanged)
            onCollapsedChanged (collapsed);
    };
    // False leaves ownership here: controls is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&controls, false);
    viewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (chevron);
    addAndMakeVisible (viewport);
    setTooltip (dockTip());
}

KesSideDock::~KesSideDock() = default;

void KesSideDock::setCollapsed (bool c, bool animate)
{
    // Asking for the current state does nothing, so no turn of the chevron is started and no
    // layout is run.
    if (c == collapsed)
        return;
    collapsed = c;
    chevron.setCollapsed (c, animate);
    chevron.setTooltip (chevronTip (c));
    viewport.setVisible (! c);
    resized();
    repaint();
}

bool KesSideDock::forwardWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (collapsed)
        return false;
    // The event arrives relative to another component, so its position is converted to the
    // viewport's coordinates first.
    return viewport.useMouseWheelMoveIfNeeded (e.getEventRelativeTo (&viewport), wheel);
}

void KesSideDock::relabel()
{
    controls.relabel();
    // New texts may need another height, so the controls are measured again through layoutAt.
    resized();
    repaint();
}

void KesSideDock::layoutCollapsed()
{
    chevron.setBounds ((getWidth() - 19) / 2 + 1, 9, 18, 18);
}

void KesSideDock::resized()
{
    if (collapsed)
    {
        layoutCollapsed();
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    chevron.setBounds (w - 31, 9, 18, 18);
    // 52 px above and 13 px below the viewport make the 65. A remainder under 14 px gives height
    // 0: a dock 78 px high shows no options, one of 79 px shows 14 px of them.
    const int vh = h - 65;
    viewport.setBounds (14, 52, w - 27, vh < 14 ? 0 : vh);
    const int width = std::max (0, viewport.getMaximumVisibleWidth());
    controls.setSize (width, std::max (1, controls.layoutAt (width)));
    // The scroll bar appears only once the controls are taller than the view, and then takes its
    // width from them: lay them out again in what is left, so nothing runs under the bar.
    const int shown = std::max (0, viewport.getMaximumVisibleWidth());
    if (shown != width)
        controls.setSize (shown, std::max (1, controls.layoutAt (shown)));
}

void KesSideDock::paint (juce::Graphics& g)
{
    g.fillAll (kFill);
    g.setColour (kLine);
    g.fillRect (0, 0, 1, getHeight());
    const int w = getWidth();
    const int h = getHeight();
    if (collapsed)
    {
        juce::Graphics::ScopedSaveState save (g);
        // After the quarter turn, local x runs up the strip and local y runs right. The text box
        // starts 46 px above the bottom and is h - 80 long, so it ends at y = 34, clear of the
        // chevron, which ends at 27.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (static_cast<float> ((w - 18) / 2), static_cast<float> (h - 46)));
        g.setColour (kText);
        g.setFont (kesFont (11.0f, 0));
        kesDrawFittedText (g, juce::translate (juce::String::fromUTF8 ("Build versions \xc2\xb7 genre, template")), { 0, 0, std::max (1, h - 80), 18 },
                           juce::Justification::centredRight, 1);
        return;
    }
    g.setColour (kText);
    g.setFont (kesFont (12.0f, 1));
    kesDrawFittedText (g, kesUpper (juce::translate ("Build versions")), { 14, 9, w - 51, 18 }, juce::Justification::centredLeft, 1);
    g.setColour (kHint);
    g.setFont (kesFont (10.0f, 0));
    kesDrawFittedText (g, juce::translate ("Changes here rebuild the cards above."), { 14, 36, w - 27, h - 36 }, juce::Justification::topLeft, 1);
}

void KesSideDock::mouseEnter (const juce::MouseEvent&)
{
    // relabel leaves this tip alone; setting it on pointer events picks up the translation in
    // force at that moment.
    setTooltip (dockTip());
}

void KesSideDock::mouseMove (const juce::MouseEvent&)
{
    setTooltip (dockTip());
}

void KesSideDock::mouseExit (const juce::MouseEvent&)
{
    setTooltip (dockTip());
}

void KesSideDock::mouseDown (const juce::MouseEvent& e)
{
    if (! collapsed || ! e.mods.isLeftButtonDown())
        return;
    collapsed = false;
    chevron.setCollapsed (false, true);
    chevron.setTooltip (chevronTip (false));
    viewport.setVisible (true);
    resized();
    repaint();
    if (onCollapsedChanged)
        onCollapsedChanged (false);
}
