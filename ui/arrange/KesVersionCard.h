// One card on the version shelf: a thumbnail of the version's energy (or of how it differs from
// the reference), the changed bars, three lines of text and, on deletable cards, a delete cross.
// Message thread; created and destroyed by the version bar with every new list of versions.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include <utility>
#include <vector>

class KesVersionCard : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    struct Data
    {
        juce::String title; // "Original" for the user's own arrangement
        juce::String subtitle;
        juce::String resultLine;
        std::vector<float> energyCurve; // 0..1 per step of the song
        std::vector<std::pair<float, float>> changedFractions; // start, end as fractions of the song
        juce::String tooltip;
        bool original = false;
        std::vector<float> curve; // this version's density curve, may be empty
        std::vector<float> reference; // the reference curve, may be empty
        float differenceScale = 0.0f; // set by scaleDifferences
    };

    static constexpr int kCells = 48;

    KesVersionCard (const Data& data, bool selected);
    ~KesVersionCard() override;

    std::function<void()> onSelect;
    std::function<void()> onDeleteRequested;

    void setSelected (bool selected);
    void setDeletable (bool deletable);
    void setResult (const juce::String& resultLine);
    /** Set and cleared by the version bar, which repaints the card. */
    bool highlighted = false;

    [[nodiscard]] bool isSelected() const { return selected; }
    [[nodiscard]] bool isDeletable() const { return deletable; }
    [[nodiscard]] const Data& getData() const { return data; }
    [[nodiscard]] static int neededHeight() { return 50; }
    [[nodiscard]] int preferredWidth() const;
    /** The delete cross's area in card coordinates. */
    [[nodiscard]] juce::Rectangle<int> crossArea() const { return { getWidth() - 20, 3, 17, 17 }; }

    /** A curve's value at one of the 48 cells (truncating; 0 for an empty curve). */
    [[nodiscard]] static float cellValue (const std::vector<float>& curve, int cell);
    /** This version's curve minus the reference at a cell; 0 for the original or a missing curve. */
    [[nodiscard]] static float cellDifference (const Data& data, int cell);
    /** Whether a card draws the difference chart: not the original, both curves present. */
    [[nodiscard]] static bool isDifferenceMode (const Data& data);
    /** Gives every card in difference mode the largest |difference| of all of them; others 0. */
    static void scaleDifferences (std::vector<Data>& cards);

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Keeps the delete cross hidden and inert until the pointer leaves the card: a card that slid under
        the pointer (after the card before it was deleted) is not deleted by the next click there. */
    void disarmCrossUntilExit();
    [[nodiscard]] bool isCrossShown() const { return deletable && hover && crossArmed; }

private:
    void updateTooltip();
    void requestDelete();
    void openMenu();
    void paintThumb (juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintDifference (juce::Graphics& g, juce::Rectangle<float> area) const;
    [[nodiscard]] juce::String accessibleTitle() const;

    Data data;
    bool selected = false;
    bool hover = false;
    bool deletable = false;
    bool overCross = false;
    bool crossArmed = true; // false while the card came to lie under a pointer that has not left it since
    bool focused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesVersionCard)
};
