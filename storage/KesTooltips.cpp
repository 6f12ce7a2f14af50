#include "storage/KesTooltips.h"

void KesTooltips::attach (juce::Component& ownerToUse)
{
    owner = &ownerToUse;
    rebuild();
}

void KesTooltips::setEnabled (bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;
    enabled = shouldBeEnabled;
    rebuild();
}

void KesTooltips::rebuild()
{
    // The old window goes first so the owner never holds two.
    window.reset();
    if (enabled && owner != nullptr)
        window = std::make_unique<juce::TooltipWindow> (owner.getComponent(), kDelayMilliseconds);
}
