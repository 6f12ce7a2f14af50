// A strip that shows the findings as flags over the timeline, each spanning its bars, packed into
// two rows, with a head holding a fold toggle, the count of problems and a next button.
// Message thread; owned by the arrange view, which keeps it hidden at zero height for now.
#pragma once

#include "ui/arrange/KesTimeAxis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesFindingRail : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    struct Finding
    {
        juce::String text; // the flag's text
        int firstBar = 1;
        int endBar = 2; // exclusive
        int level = 1; // 0 bad, 1 warn, 2 good, other neutral
    };

    struct Placed
    {
        int index = -1;
        juce::Rectangle<int> bounds;
    };

    struct Packing
    {
        std::vector<Placed> placed;
        int overflow = 0;
    };

    KesFindingRail();
    ~KesFindingRail() override;

    std::function<void (int)> onFindingSelected;
    std::function<void()> onNextFinding;
    std::function<void()> onCollapseToggled;

    int headWidth = 340; // written by the arrange view, which lays the rail out again

    void setFindings (std::vector<Finding> findings);
    void setIgnoredFlags (std::vector<bool> setAside);
    void setAxis (const KesTimeAxis& axis);
    void setSelectedIndex (int index, juce::NotificationType notification);
    void setCollapsed (bool collapsed);
    void relabel();

    [[nodiscard]] bool isIgnored (int index) const;
    [[nodiscard]] int countBad() const;
    [[nodiscard]] juce::Rectangle<int> contentArea() const;
    [[nodiscard]] int toggleWidth() const;
    [[nodiscard]] juce::String toggleTip() const;
    [[nodiscard]] const std::vector<Placed>& getPlaced() const { return placed; }
    [[nodiscard]] int getOverflowCount() const { return overflow; }
    [[nodiscard]] int getSelectedIndex() const { return selected; }
    /** The next button's label: the translated "next" and a single right-pointing angle quotation mark. */
    [[nodiscard]] static juce::String nextButtonText();
    [[nodiscard]] bool isCollapsed() const { return collapsed; }

    /** Flags for the findings in a rail at `bounds` (component position and size) with a head of headWidth. */
    [[nodiscard]] static Packing pack (const std::vector<Finding>& list, const KesTimeAxis& scale, juce::Rectangle<int> bounds, int head, bool folded);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void repack();
    void updateTooltipAt (juce::Point<int> p);
    [[nodiscard]] int flagAt (juce::Point<int> p) const;
    void paintFlag (juce::Graphics& g, const Placed& flag) const;

    KesTimeAxis axis;
    std::vector<Finding> findings;
    std::vector<Placed> placed;
    std::vector<bool> ignored;
    int selected = -1;
    int hovered = -1;
    int overflow = 0;
    juce::Rectangle<int> nextBounds, overflowBounds;
    bool collapsed = false;
    juce::Rectangle<int> toggleBounds, headTextBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesFindingRail)
};
