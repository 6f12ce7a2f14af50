// The settings button with its own eight-toothed gear. Message thread only; the owner sets onClick.
#pragma once

#include "ui/foundation/KesIconButton.h"

class KesGearButton : public KesIconButton
{
public:
    /** Named with the translated "Settings". */
    KesGearButton();

    /** The gear in its 24-unit box: eight teeth and a round hole (even-odd filling). */
    [[nodiscard]] static juce::Path gearPath();

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesGearButton)
};
