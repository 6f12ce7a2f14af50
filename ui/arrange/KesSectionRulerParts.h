// The section ruler's own small children: the head blocker, the Reset sections and Save as template
// buttons and the notice label. Private to the ruler's source files; message thread.
#pragma once

#include "ui/arrange/KesSectionRuler.h"

/** Takes the head's mouse events so that presses there neither seek nor zoom. */
class KesSectionRuler::HeadBlocker : public juce::Component
{
};

class KesSectionRuler::ResetButton : public juce::Button
{
public:
    ResetButton();
    [[nodiscard]] int preferredWidth() const;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

class KesSectionRuler::SaveButton : public juce::Button
{
public:
    SaveButton();
    [[nodiscard]] int preferredWidth() const;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    bool compact = false;
};

class KesSectionRuler::NoticeLabel : public juce::Component,
                                     public juce::SettableTooltipClient
{
public:
    juce::String text;
    void paint (juce::Graphics& g) override;
};
