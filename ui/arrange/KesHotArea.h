// A small invisible component with a tooltip that turns clicks into callbacks; the transport puts
// one over its zoom label. Message thread; owned by its parent.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KesHotArea : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    explicit KesHotArea (const juce::String& name);
    ~KesHotArea() override;

    std::function<void (const juce::MouseEvent&)> onClick;
    std::function<void (const juce::MouseEvent&)> onDoubleClick;
    std::function<void (const juce::MouseEvent&)> onPopupClick;

    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesHotArea)
};
