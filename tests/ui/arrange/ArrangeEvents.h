// Synthesised mouse events for the arrange components' tests: a press at one point, drags and the
// release, delivered straight to the component's handlers as the framework would.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace arrangetest
{
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::Point<float> down, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                 int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, down, now, clicks, dragged);
}

/** One press-drag-release gesture; each call forwards to the component's handler. */
struct Gesture
{
    juce::Component& c;
    juce::Point<float> down;
    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier;
    bool moved = false;

    Gesture (juce::Component& comp, float x, float y, juce::ModifierKeys m = juce::ModifierKeys::leftButtonModifier)
        : c (comp)
        , down (x, y)
        , mods (m)
    {
        c.mouseDown (mouseAt (c, down, down, mods));
    }
    void dragTo (float x, float y)
    {
        moved = moved || down.getDistanceFrom ({ x, y }) > 0.0f;
        c.mouseDrag (mouseAt (c, { x, y }, down, mods, 1, moved));
    }
    void releaseAt (float x, float y)
    {
        c.mouseUp (mouseAt (c, { x, y }, down, mods.withoutMouseButtons(), 1, moved));
    }
    void release() { releaseAt (down.x, down.y); }
};

/** Runs the message loop for a while so timers and queued calls fire. */
inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace arrangetest
