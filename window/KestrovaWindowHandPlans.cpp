// Section plans drawn by hand on the ruler: their lengths, when they go stale, and finding the
// card that was shown again after a rebuild.
#include "window/KestrovaWindow.h"

std::vector<std::int32_t> KestrovaWindow::handPlanLengthsFor (const juce::String&) const
{
    return {};
}

void KestrovaWindow::dropStaleHandPlan (const juce::String&)
{
}

int KestrovaWindow::findReselectedCard (const Reselect&) const
{
    return 0;
}

void KestrovaWindow::noteDraggedCardGone()
{
}
