// "Less" / "More" buttons with a value text between them (the assistant's target length).
// Message thread only; the owner sets onLess and onMore.
#pragma once

#include "ui/foundation/KesIconButton.h"

class KesStepper : public juce::Component
{
public:
    std::function<void()> onLess;
    std::function<void()> onMore;

    KesStepper();
    ~KesStepper() override;

    /** Stores the text and repaints only when it differs. */
    void setValueText (const juce::String& text);
    [[nodiscard]] const juce::String& getValueText() const noexcept { return valueText; }
    /** Enables the two buttons separately. */
    void setCanStep (bool canStepLess, bool canStepMore);

    [[nodiscard]] KesIconButton& lessButton() noexcept { return less; }
    [[nodiscard]] KesIconButton& moreButton() noexcept { return more; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String valueText;
    KesIconButton less, more;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesStepper)
};
