/*
 * Passes mouse clicks to callbacks: popup clicks go to onPopupClick, others to onClick, or to
 * onDoubleClick alone when that is set. A release after a drag is no click.
 */
#include "ui/arrange/KesHotArea.h"

KesHotArea::KesHotArea (const juce::String& name)
    : juce::Component (name)
{
    // Clicks land on the area itself; child components get none.
    setInterceptsMouseClicks (true, false);
}

KesHotArea::~KesHotArea() = default;

void KesHotArea::mouseUp (const juce::MouseEvent& e)
{
    const bool click = ! e.mouseWasDraggedSinceMouseDown();
    if (e.mods.isPopupMenu())
    {
        if (onPopupClick && click)
            onPopupClick (e);
        return;
    }
    // a double-click handler makes single clicks wait for nothing: they do nothing
    if (onClick && click && ! onDoubleClick)
        onClick (e);
}

void KesHotArea::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu() && onDoubleClick)
        onDoubleClick (e);
}
