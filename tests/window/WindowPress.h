// A button press as the user makes it on the live window, for the window's GUI tests:
// the pointer moved to the button, then a mouse-down and a mouse-up of the main mouse source at its
// centre (a button counts a release as a click only with the pointer over it). Message thread.
#pragma once

#include "tests/support/GuiEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace kestro::test
{
inline void pressOnWindow (juce::Button& button)
{
    ASSERT_TRUE (button.isShowing() && button.isEnabled()) << button.getName();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    source.setScreenPosition (button.localPointToGlobal (centre));
    pumpMessages (20);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent down (source, centre, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f,
                                 0.0f, &button, &button, now, centre, now, 1, false);
    juce::Component& component = button;
    component.mouseDown (down);
    const juce::MouseEvent up (source, centre, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button, now, centre,
                               now, 1, false);
    component.mouseUp (up);
}
} // namespace kestro::test
