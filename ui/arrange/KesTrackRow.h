// One track of the arrange screen: a head with role, name, badges and mix controls, and a lane
// that draws the track's bars, wave, version changes and transition effects over the time axis.
// The row owns no model: the track area creates, feeds and listens to it. Message thread.
#pragma once

#include "ui/arrange/KesTimeAxis.h"
#include "ui/arrange/KesTrackVolume.h"
#include "ui/assistant/KesRoleChip.h"
#include "ui/foundation/KesMiniToggle.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

class KesTrackRow : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    using Role = KestrovaLookAndFeel::Role;

    struct Span
    {
        int startBar = 1;
        int endBar = 2; // exclusive
        float level = 0.0f; // 0..1
    };

    /** One stretch of the track touched by a transition effect of the shown version. */
    struct Touch
    {
        double startBar = 1.0;
        double endBar = 2.0;
        bool isRoll = false;
        float level = 0.0f; // roll strength 0..1
        bool isSwell = false;
        bool on = false;
        int sweepNumber = 0;
        double position = 0.25; // where along the sweep its peak lies, 0..1
        double peak = 1.0; // 0..1
        std::vector<float> envelope; // the sweep's display curve, 0..1
        double envelopeStart = 1.0;
        double envelopeEnd = 2.0;
    };

    struct BadgeBox
    {
        juce::String key; // "roll", "swell" or "filter"
        juce::String label;
        bool on = false;
        juce::Rectangle<int> bounds;
    };

    struct SweepHandle
    {
        bool valid = false;
        float x = 0.0f;
        float y = 0.0f;
        bool clamped = false; // the peak lies outside the touched stretch and was moved into it
        int envelopeWidthPx = 0;
    };

    static constexpr double kSweepPositionMin = 0.1;
    static constexpr double kSweepPositionMax = 0.85;

    /** Pixel of a bar in a lane starting at laneX, laneWidth px wide. */
    [[nodiscard]] static int pixelOf (const KesTimeAxis& axis, int laneX, int laneWidth, double bar);
    /** Where a filter sweep's handle sits in a lane rectangle; invalid when it cannot be drawn or hit. */
    [[nodiscard]] static SweepHandle sweepHandleFor (const Touch& touch, juce::Rectangle<int> lane, const KesTimeAxis& axis);
    /** The sweep's peak position after a sideways drag of dx px over an envelope envelopeWidthPx wide. */
    [[nodiscard]] static double sweepPeakAfterDrag (double startPosition, int dx, int envelopeWidthPx);
    /** The sweep's peak height after a vertical drag of dy px in a row rowHeight px high. */
    [[nodiscard]] static double sweepHeightAfterDrag (double startPeak, int dy, int rowHeight);
    /** Recomputes a sweep's envelope from its position and peak: a rise to the peak, then a cubic fall. */
    static void reshapeSweep (Touch& touch, double ratio);

    /** The badge kinds in order ROLL, SWELL, FILTER with whether any of each is on (no bounds). */
    [[nodiscard]] static std::vector<BadgeBox> badgeKindsFor (const std::vector<Touch>& touches);
    /** "ROLL + SWELL + FILTER" and its shorter forms for the kinds present; empty without touches. */
    [[nodiscard]] static juce::String touchedBadgeTextFor (const std::vector<Touch>& touches);
    /** The badges as "key:on|key:off"; "-" when there are none. */
    [[nodiscard]] static juce::String touchedKindsTextFor (const std::vector<BadgeBox>& badges);
    /** Whether there are touches and none is on. */
    [[nodiscard]] static bool touchedBadgeMutedFor (const std::vector<Touch>& touches);

    KesTrackRow (const juce::String& name, Role role);
    ~KesTrackRow() override;

    std::function<void()> onRenderRequested;
    std::function<void (Role)> onRoleChanged;
    std::function<void()> onMuteToggled;
    std::function<void (float)> onVolumeChanging;
    std::function<void (float)> onVolumeChanged;
    std::function<void (bool)> onSoloClicked;
    std::function<void (double)> onSeekToBar;
    std::function<void (const juce::String&, const juce::String&, bool)> onEffectToggled;
    std::function<void (int, double, double)> onSweepEdited;
    std::function<void()> onReorderStarted;
    std::function<void (int)> onReorderMoved;
    std::function<void()> onReorderEnded;

    void setAxis (const KesTimeAxis& axis);
    void setSections (std::vector<Span> spans);
    void setEnvelope (std::vector<float> values, int columnsPerBar, float peak);
    void setChanges (std::vector<std::uint8_t> changes);
    void setTouched (std::vector<Touch> touches);
    void setNote (const juce::String& note);
    void setSourceFile (const juce::File& file);
    void setExternalDragFileProvider (std::function<juce::File()> provider);
    void setMuted (bool muted);
    void setSoloed (bool soloed);
    void setDimmedByOtherSolo (bool dimmed);
    void setHeadWidth (int width);
    void setReorderAvailable (bool available);
    void setBeingDragged (bool dragged);
    void setMixControlsAvailable (bool available);
    void setDragRenderRequired (bool required);
    void setDragRenderProgress (int percent);
    void setDragRenderReady (const juce::File& file);
    void setDragRenderFailed();
    void clearDragRenderState();
    void setMeter (float level, bool active) { volume.setMeter (level, active); }
    void setVolume (float value) { volume.setValue (value, false); }

    [[nodiscard]] const juce::String& getName() const { return name; }
    [[nodiscard]] Role getRole() const { return role; }
    [[nodiscard]] bool isMuted() const { return muted; }
    [[nodiscard]] bool isSoloed() const { return soloed; }
    [[nodiscard]] bool isDimmed() const { return dimmed; }
    [[nodiscard]] int getHeadWidth() const { return headWidth; }
    [[nodiscard]] int getDragStatus() const { return dragStatus; }
    [[nodiscard]] bool isDragRenderRequired() const noexcept { return renderRequired; }
    [[nodiscard]] const juce::File& getDragFile() const noexcept { return dragFile; }
    [[nodiscard]] const juce::String& getNote() const noexcept { return note; }
    [[nodiscard]] const std::vector<Touch>& getTouches() const { return touches; }
    [[nodiscard]] float getVolume() const { return volume.getValue(); }
    /** The level its meter shows (linear peak) and whether the meter is lit. */
    [[nodiscard]] float getMeter() const { return volume.getMeter(); }
    [[nodiscard]] bool isMeterActive() const { return volume.isMeterActive(); }
    /** The lane's picture: its cells and how many make one bar (0: none drawn). */
    [[nodiscard]] const std::vector<float>& getEnvelope() const { return envelope; }
    [[nodiscard]] int getEnvelopeColumns() const { return envelopeColumns; }

    /** The narrowest head that still fits a chip, a short name and the controls. */
    [[nodiscard]] static int minHeadWidth();
    /** The head a row of this name, role and badges needs to show them whole. */
    [[nodiscard]] static int headWidthNeededFor (const juce::String& name, Role role, const juce::StringArray& badgeLabels);
    /** The width the badges of these labels take, gaps and margin included; 0 for none. */
    [[nodiscard]] static int touchedBadgeWidthFor (const juce::StringArray& labels);
    [[nodiscard]] int touchedBadgeWidth() const;
    [[nodiscard]] std::vector<BadgeBox> touchedBadgeBoxes() const;
    [[nodiscard]] juce::String touchedBadgeText() const { return touchedBadgeTextFor (touches); }
    [[nodiscard]] juce::String touchedKindsText() const;
    [[nodiscard]] bool touchedBadgeMuted() const { return touchedBadgeMutedFor (touches); }
    [[nodiscard]] juce::Rectangle<int> laneArea() const;
    [[nodiscard]] juce::Rectangle<int> orderGripArea() const;
    [[nodiscard]] juce::Rectangle<int> handleArea() const;
    [[nodiscard]] juce::Rectangle<int> nameArea() const;
    /** The index of the sweep touch whose handle lies within 6 px of a point, -1 when none. */
    [[nodiscard]] int sweepHandleAt (juce::Point<int> p) const;

    KesRoleChip chip;
    KesMiniToggle muteToggle{ "mute", KesMiniToggle::Glyph::Letter, "M" };
    KesMiniToggle soloToggle{ "solo", KesMiniToggle::Glyph::Letter, "S" };
    KesTrackVolume volume;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    void updateAudibility();
    void updateTooltipAt (juce::Point<int> p);
    void paintSpans (juce::Graphics& g, juce::Rectangle<int> lane) const;
    void paintWave (juce::Graphics& g, juce::Rectangle<int> lane) const;
    void paintChanges (juce::Graphics& g, juce::Rectangle<int> lane) const;
    void paintTouched (juce::Graphics& g, juce::Rectangle<int> lane) const;
    void paintSweepLine (juce::Graphics& g, const Touch& touch, juce::Rectangle<float> box, juce::Rectangle<int> lane) const;
    void paintBadges (juce::Graphics& g) const;
    void drawHandle (juce::Graphics& g) const;
    void drawOrderArrows (juce::Graphics& g) const;
    [[nodiscard]] int pixel (double bar) const;
    [[nodiscard]] bool dragFileExists() const;

    juce::String name;
    juce::String note;
    Role role;
    KesTimeAxis axis;
    std::vector<Span> spans;
    std::vector<std::uint8_t> changes;
    std::vector<Touch> touches;
    std::vector<float> envelope;
    int envelopeColumns = 0;
    float envelopePeak = 0.0f;
    int headWidth = 340;
    bool muted = false, soloed = false, dimmed = false;
    bool reorderAvailable = true;
    bool beingDragged = false;
    juce::File dragFile;
    std::function<juce::File()> externalDragFileProvider;
    bool renderRequired = false;
    bool dragFileReady = false;
    bool renderRequested = false;
    int dragStatus = -1;
    bool hovered = false;

    // the current press
    int clickCounter = 0;
    bool reorderArmed = false, reorderStarted = false;
    bool gripArmed = false, externalDragStarted = false, externalGesture = false;
    int sweepTouch = -1;
    juce::Point<int> sweepPress;
    double sweepStartPosition = 0.0, sweepStartPeak = 0.0, sweepRatio = 1.0;
    int sweepEnvelopeWidth = 0;
    bool sweepMoved = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KesTrackRow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTrackRow)
};
