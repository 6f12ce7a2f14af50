// The help overlay: what the program does, one section per step of the import assistant (with how
// to name stems), and the keys. A scrolling column of sections in a panel over the main view.
// Message thread only; the main view owns it and opens it at the section of the assistant's step.
#pragma once

#include "ui/foundation/KesButton.h"
#include "ui/overlays/KesPanelOverlay.h"

#include <vector>

class KesHelpWindow : public KesPanelOverlay
{
public:
    struct Section
    {
        juce::String title;
        juce::String body;
    };

    /** The steps of the import assistant that have a section of their own. */
    static constexpr int kNumSteps = 5;

    KesHelpWindow();
    ~KesHelpWindow() override;

    /** The sections in order: the overview, one per assistant step (0..4), the keys; translated. */
    [[nodiscard]] static std::vector<Section> sections();
    /** Index of the section for an assistant step; steps outside 0..4 give the overview (0). */
    [[nodiscard]] static int sectionIndexForStep (int step);

    /** Scrolls so that the step's section starts at the top of the column. */
    void showSectionForStep (int step);
    /** Re-translates the sections and the close button. */
    void relabel();

    /** The y of each section inside the scrolled column. */
    [[nodiscard]] const std::vector<int>& getSectionTops() const noexcept { return column.tops; }
    [[nodiscard]] int getScrollY() const { return viewport.getViewPositionY(); }
    [[nodiscard]] KesButton& closeButton() noexcept { return close; }

private:
    class Column : public juce::Component
    {
    public:
        std::vector<Section> content;
        std::vector<int> tops;
        /** Lays the sections out for a width (their tops and body layouts); returns the height. */
        int layoutFor (int width);
        void paint (juce::Graphics&) override;

    private:
        std::vector<juce::TextLayout> bodies; // laid out once per width, drawn by paint
    };

    void layoutPanel (juce::Rectangle<int> panelArea) override;
    void paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea) override;
    void scrollToWantedSection();

    Column column;
    juce::Viewport viewport;
    KesButton close;
    int wantedSection = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesHelpWindow)
};
