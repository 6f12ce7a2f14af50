// The findings strip at the foot of the arrange screen: the count, the attention link, the list of
// findings and the selected finding's explanation; collapsible to one line. It sees only the list
// entries, counts and texts the arrange view hands it. Message thread; owned by the arrange view.
#pragma once

#include "ui/arrange/KesFindingList.h"
#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesChevronButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesFindingBar : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    class AttentionLink : public juce::Component,
                          public juce::SettableTooltipClient
    {
    public:
        AttentionLink();
        ~AttentionLink() override;
        std::function<void()> onClick;
        juce::String text;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
    };

    KesFindingBar();
    ~KesFindingBar() override;

    std::function<void (int)> onFindingChosen;
    std::function<void (int)> onPlayFinding;
    std::function<void (int)> onToggleFindingDone;
    std::function<void()> onAttentionChosen;
    std::function<void()> onShowNewestVersion;
    std::function<void (bool)> onCollapsedChanged;

    void setEntries (std::vector<KesFindingList::Entry> entries, int selected, int attention, const juce::String& explanation);
    void setNewestVersionAvailable (bool available);
    [[nodiscard]] bool offersNewestVersion() const { return newestButton.isVisible(); }
    void setCollapsed (bool collapsed, bool animate);
    [[nodiscard]] bool isCollapsed() const { return collapsed; }
    [[nodiscard]] int wantedHeight() const { return wantedHeightFor (entryCount, collapsed); }
    [[nodiscard]] AttentionLink& attentionLink() { return link; }
    [[nodiscard]] juce::String attentionText() const;
    [[nodiscard]] juce::String countText() const;
    [[nodiscard]] juce::String explanationText() const;
    [[nodiscard]] KesFindingList& getList() { return list; }

    /** The height the arrange view gives the bar: 0 without entries, 30 collapsed, else rows + 70. */
    [[nodiscard]] static int wantedHeightFor (int entries, bool collapsed);

    KesButton newestButton{ "Show newest version", KesButton::Tier::Secondary };
    KesChevronButton chevron{ "findings strip", KesChevronButton::Direction::Down };

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::String explanation;
    bool collapsed = false;
    int attentionCount = 0;
    int entryCount = 0;
    KesFindingList list;
    AttentionLink link;
    juce::Rectangle<int> countArea, explanationArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesFindingBar)
};
