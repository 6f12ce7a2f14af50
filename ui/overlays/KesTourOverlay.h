// The guided tour: dims the whole main view, lights one target and shows a card with a title, a
// text, a step counter and Back, Next (Done on the last card) and Skip tour. It steps through any
// list of cards. Message thread only; the main view owns it (hidden at start) and sets the cards.
#pragma once

#include "ui/foundation/KesButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesTourOverlay : public juce::Component
{
public:
    struct Step
    {
        juce::String title; // already translated
        juce::String body; // already translated
        std::function<void()> onShow; // may be empty
        std::function<juce::Rectangle<int>()> target; // in the overlay's coordinates; may be empty
    };

    /** Told once per start: true when the last card was confirmed, false when skipped or cut off. */
    std::function<void (bool)> onFinished;

    KesTourOverlay();
    ~KesTourOverlay() override;

    void start (std::vector<Step> steps);
    void goToStep (int index);
    void advanceOrFinish();
    void finish (bool completed);
    void skip() { finish (false); }
    void relabel();

    [[nodiscard]] bool isRunning() const noexcept { return running; }
    [[nodiscard]] int getCurrentStep() const noexcept { return current; }
    [[nodiscard]] int getNumSteps() const noexcept { return static_cast<int> (steps.size()); }
    [[nodiscard]] juce::Rectangle<int> getSpot() const noexcept { return spot; }
    [[nodiscard]] juce::Rectangle<int> getCard() const noexcept { return card; }
    [[nodiscard]] KesButton& getBackButton() noexcept { return back; }
    [[nodiscard]] KesButton& getNextButton() noexcept { return next; }
    [[nodiscard]] KesButton& getSkipButton() noexcept { return skipButton; }
    /** The title row's height for the current step (see the layout). */
    [[nodiscard]] int titleHeight() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void layout();

    std::vector<Step> steps;
    int current = 0;
    bool running = false;
    juce::Rectangle<int> spot, card, titleArea, bodyArea, footerArea;
    KesButton back, next, skipButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTourOverlay)
};
