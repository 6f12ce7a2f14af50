// A row of mutually exclusive choices drawn as segments. Message thread only; the owner sets onChange
// and lays it out with getPreferredWidth.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KesSegmented : public juce::Component, private juce::Timer, public juce::SettableTooltipClient
{
public:
    /** One choice; a click selects it through the owner. */
    class Segment : public juce::Button
    {
    public:
        Segment (KesSegmented& owner, int index, const juce::String& label);

        [[nodiscard]] bool isSelected() const noexcept { return selected; }
        [[nodiscard]] bool isFlashing() const noexcept { return flash; }

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        using juce::Button::clicked;
        void clicked() override;

    private:
        friend class KesSegmented;
        KesSegmented& owner;
        int index;
        bool selected = false;
        bool flash = false;

        JUCE_DECLARE_NON_COPYABLE (Segment)
    };

    /** Called with the new index (-1 for none) after a click or a notifying setSelectedIndex. */
    std::function<void (int)> onChange;

    /** One segment per label; the first is selected (none without labels). */
    explicit KesSegmented (const juce::StringArray& labels);
    ~KesSegmented() override;

    /** -1 for a negative index, else at most the last; nothing when unchanged; onChange unless told not to. */
    void setSelectedIndex (int index, juce::NotificationType notification);
    [[nodiscard]] int getSelectedIndex() const noexcept { return selectedIndex; }

    /** Enables a segment (alpha 1) or disables it (alpha 0.34); ignored out of range. */
    void setSegmentEnabled (int index, bool enabled);
    [[nodiscard]] bool isSegmentEnabled (int index) const;
    [[nodiscard]] juce::String getSegmentLabel (int index) const;
    /** Applied only for the same number of labels; returns whether it was. */
    bool setSegmentLabels (const juce::StringArray& labels);
    [[nodiscard]] int getNumSegments() const noexcept { return segments.size(); }
    [[nodiscard]] Segment* getSegment (int index) const noexcept { return segments[index]; }

    void setTooltip (const juce::String& text) override;
    /** Sets keyboard focus on the control and every segment (Return then clicks a focused segment). */
    void setWantsKeyboardFocus (bool wants);

    [[nodiscard]] int getPreferredWidth() const;
    /** The smallest room a segment has beyond its label and padding; 0 without segments. */
    [[nodiscard]] int getTightestSegmentSpare() const;
    /** The smallest room a segment has beyond its label; 0 without segments. */
    [[nodiscard]] int getTightestTextSpare() const;

    /** Outlines one segment for a second (an out-of-range index only clears the flashes). */
    void flashSegment (int index);
    [[nodiscard]] bool isFlashTimerRunning() const { return isTimerRunning(); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    juce::StringArray labels;
    juce::OwnedArray<Segment> segments;
    int selectedIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSegmented)
};

/** The index a segmented control or tab strip of `count` entries selects when asked for `index`:
    -1 for a negative index, else at most the last (-1 when empty). */
[[nodiscard]] int kesSelectionTarget (int index, int count);

/** The component alpha of a disabled segment or tab. */
inline constexpr float kesDisabledSegmentAlpha = 0.34f;

/** The width of a label in the bold 12-point segment font, rounded up. */
[[nodiscard]] int kesSegmentLabelWidth (const juce::String& label);
