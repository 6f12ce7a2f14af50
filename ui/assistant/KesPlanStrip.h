// The template plan of the assistant's target step as a row of boxes whose widths follow the sections'
// bar counts, under a title line with the plan's name and length. The records are also what the
// presentation bridge builds (header-only for it). Message thread; takes no input.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KesPlanStrip : public juce::Component
{
public:
    struct Section
    {
        juce::String name;
        int bars = 0;
    };

    struct Plan
    {
        juce::String title;
        int changes = 0; // stored with the plan, not drawn
        std::vector<Section> sections;

        /** The sum of the sections' bar counts, 0 for none. */
        [[nodiscard]] int totalBars() const
        {
            int total = 0;
            for (const auto& s : sections)
                total += s.bars;
            return total;
        }
    };

    KesPlanStrip();
    ~KesPlanStrip() override;

    /** Copies the plan and repaints. */
    void set (const Plan& plan);
    [[nodiscard]] const Plan& getPlan() const noexcept { return plan; }
    /** The 13-pt line height rounded up, plus 60. */
    [[nodiscard]] int preferredHeight() const;
    /** The boxes' rectangles for a strip of the given size (the last always ends at the right edge). */
    [[nodiscard]] std::vector<juce::Rectangle<int>> boxesFor (int width, int height) const;

    void paint (juce::Graphics&) override;

private:
    static void paintBox (juce::Graphics&, juce::Rectangle<int> box, const Section& section);

    Plan plan;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesPlanStrip)
};

/** The same plan as a list: number, name, length and bar range per row. Message thread; takes no input. */
class KesPlanList : public juce::Component
{
public:
    static constexpr int kRowHeight = 20;

    KesPlanList();
    ~KesPlanList() override;

    void setPlan (KesPlanStrip::Plan plan);
    [[nodiscard]] const KesPlanStrip::Plan& getPlan() const noexcept { return plan; }
    /** 20 px per section. */
    [[nodiscard]] int preferredHeight() const { return kRowHeight * static_cast<int> (plan.sections.size()); }
    /** The texts of a row: number, name, length and range (empty for fewer than one bar). */
    [[nodiscard]] juce::StringArray rowTexts (int row) const;

    void paint (juce::Graphics&) override;

private:
    KesPlanStrip::Plan plan;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesPlanList)
};
