// The step indicator of the import assistant: dots with labels and notes joined by connectors, an optional
// trailing stop, hover tiles and a moving searchlight with a progress fill on the current connector.
// Message thread only; the owner sets the callbacks and the steps.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesStepDots : public juce::Component, private juce::Timer
{
public:
    struct Step
    {
        juce::String label;
        juce::String note;
        int state = 0; // 0 upcoming, 1 done, 2 current, 3 placeholder (kept by setCurrentStep)
    };

    /** The laid-out area of one step and the connector that leads into it (all 0 for the first). */
    struct Slot
    {
        int x = 0, y = 0, width = 0, height = 0;
        int connectorX = 0, connectorY = 0, connectorWidth = 0, connectorHeight = 0;

        [[nodiscard]] juce::Rectangle<int> area() const { return { x, y, width, height }; }
        [[nodiscard]] juce::Rectangle<int> connector() const { return { connectorX, connectorY, connectorWidth, connectorHeight }; }
    };

    std::function<void()> onTrailingClicked;
    std::function<void (int)> onStepClicked;

    KesStepDots();
    ~KesStepDots() override;

    /** Takes the steps; the current index becomes the last step in state 2 (-1 when none). */
    void setSteps (const std::vector<Step>& steps);
    /** Steps before n become done, n current, the rest upcoming; placeholders keep their state. */
    void setCurrentStep (int n);
    /** Clamped to -1..1; ignored when about equal to the stored value. */
    void setProgress (double value);
    void setNumbered (bool on);
    void setHoverTiles (bool on);
    void setTrailingStop (const juce::String& text);
    void setSearchlightEnabled (bool on);

    [[nodiscard]] int getStepState (int index) const;
    [[nodiscard]] juce::String getStepLabel (int index) const;
    [[nodiscard]] bool hasNotes() const;
    [[nodiscard]] juce::Rectangle<int> hotArea (int index) const;
    /** The connector that leads into the current step (for step 0 the one after it); -1 when none. */
    [[nodiscard]] int lightSlot() const;
    [[nodiscard]] int getPreferredHeight() const;
    [[nodiscard]] int getMinimumWidth() const;
    [[nodiscard]] int trailingWidth() const;

    [[nodiscard]] const std::vector<Slot>& getSlots() const noexcept { return slots; }
    [[nodiscard]] const Slot& getTrailingSlot() const noexcept { return trailingSlot; }
    [[nodiscard]] int getCurrentStep() const noexcept { return currentStep; }
    [[nodiscard]] int getHoveredStep() const noexcept { return hoveredStep; }
    [[nodiscard]] bool isTrailingHovered() const noexcept { return trailingHovered; }
    [[nodiscard]] double getProgress() const noexcept { return progress; }
    [[nodiscard]] double getSearchlightPhase() const noexcept { return phase; }
    [[nodiscard]] bool isSearchlightRunning() const { return isTimerRunning(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void layout();
    void updateTimer();
    void repaintLightConnector();
    [[nodiscard]] float labelPoints() const;
    [[nodiscard]] juce::Font labelFont (bool bold) const;
    [[nodiscard]] int dotSize() const noexcept { return numbered ? 18 : 10; }
    [[nodiscard]] int stepWidth (const Step& step) const;
    [[nodiscard]] juce::Rectangle<int> dotBox (const Slot& slot) const;
    [[nodiscard]] juce::Rectangle<int> textArea (const Slot& slot) const;
    void paintConnector (juce::Graphics&, int index) const;

    std::vector<Step> steps;
    std::vector<Slot> slots;
    bool numbered = false;
    bool hoverTiles = false;
    juce::String trailingText;
    Slot trailingSlot;
    bool trailingHovered = false;
    int hoveredStep = -1;
    bool searchlight = false;
    double phase = 0.5;
    int currentStep = -1;
    double progress = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesStepDots)
};
