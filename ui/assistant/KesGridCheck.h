// The panel of the assistant's grid step: the detected beat grid over eight bars with the song's hits,
// the beat bar one starts on, Listen, and "Looks right, next". The owner passes the window's values in
// and forwards the callbacks. Message thread.
#pragma once

#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesSegmented.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesGridCheck : public juce::Component
{
public:
    /** What the title row's status says. */
    enum class Status
    {
        notChecked,
        set,
        listening
    };

    static constexpr int kBarsShown = 8;
    static constexpr int kBeatsPerBar = 4;
    static constexpr int kMinHeight = 184;

    KesGridCheck();
    ~KesGridCheck() override;

    std::function<void (int)> onDownbeatChosen;
    std::function<void (bool)> onListenToggled;
    std::function<void()> onGridAccepted;

    /** sureWithin in bpm; a negative value (not known) shows no certainty. */
    void setTempo (double bpm, double sureWithin);
    /** The measured tempo as shown under the picture; empty while no tempo is measured. */
    [[nodiscard]] juce::String tempoLine() const;
    void setDownbeatIsGuessed (bool guessed);
    void setDownbeatOffset (int offset);
    void setMaxDownbeatOffset (int maxOffset);
    void setFirstBar (int bar);
    void setOnsets (std::vector<float> positions, std::vector<float> strengths);
    void setOnsetSource (const juce::String& source);
    void setPreviewPosition (double beats);
    void setAuditioning (bool auditioning);
    /** Sets the texts again in the current language. */
    void relabel();

    [[nodiscard]] int getFirstBar() const noexcept { return firstBar; }
    [[nodiscard]] int getBarsShown() const noexcept { return kBarsShown; }
    [[nodiscard]] int getDownbeatOffset() const noexcept { return downbeatOffset; }
    [[nodiscard]] bool isAuditioning() const noexcept { return auditioning; }
    [[nodiscard]] bool isAccepted() const noexcept { return accepted; }
    [[nodiscard]] double getPreviewPosition() const noexcept { return previewPosition; }
    [[nodiscard]] const std::vector<float>& getOnsetPositions() const noexcept { return positions; }
    [[nodiscard]] int totalBeats() const noexcept { return kBarsShown * kBeatsPerBar; }

    [[nodiscard]] Status status() const;
    [[nodiscard]] juce::String statusText() const;
    /** The picture's rectangle for the current size. */
    [[nodiscard]] juce::Rectangle<int> pictureArea() const;
    [[nodiscard]] juce::Rectangle<int> captionArea() const;
    /** x of a beat position in the picture. */
    [[nodiscard]] float xOfBeat (double beat) const;
    /** Beats that get a thin beat line (not on a bar line). */
    [[nodiscard]] std::vector<int> beatLines() const;
    /** Beats that get a bar line, the orange bar-one line first. */
    [[nodiscard]] std::vector<int> barLines() const;
    /** The height of a hit's bar for a strength in the current picture. */
    [[nodiscard]] float hitHeight (float strength) const;
    /** "Bar N · beat M" of the preview head; empty when no head is drawn. */
    [[nodiscard]] juce::String previewLabel() const;
    /** The caption parts, in order. */
    [[nodiscard]] juce::StringArray captionTexts() const;

    [[nodiscard]] KesSegmented& downbeatSelector() noexcept { return segments; }
    [[nodiscard]] KesButton& listenButton() noexcept { return listen; }
    [[nodiscard]] KesButton& nextButton() noexcept { return next; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    [[nodiscard]] int effectiveHeight() const { return std::max (getHeight(), kMinHeight); }
    [[nodiscard]] juce::Rectangle<int> titleArea() const;

    std::vector<float> positions, strengths;
    int firstBar = 1;
    int downbeatOffset = 0;
    double tempo = 0.0, sureWithin = 0.0;
    double previewPosition = -1.0;
    juce::String onsetSource;
    int maxDownbeatOffset = -1;
    bool guessed = true;
    bool accepted = false;
    bool auditioning = false;

    KesSegmented segments;
    KesButton listen;
    KesButton next;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesGridCheck)
};
