// The scrolling body of the arrange screen: one track row per track record, stacked in display
// order, with the grid overlay and the playhead over the lanes. Row indices in every operation and
// callback are display positions. Message thread; owned by the arrange view inside a viewport.
#pragma once

#include "ui/arrange/KesPlayhead.h"
#include "ui/arrange/KesSectionRuler.h"
#include "ui/arrange/KesTrackOverlay.h"
#include "ui/arrange/KesTrackRow.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

class KesTrackArea : public juce::Component
{
public:
    struct Track
    {
        juce::String name; // sort, custom order and lanes match on it
        KestrovaLookAndFeel::Role role = KestrovaLookAndFeel::Role::FX;
        std::vector<float> sectionLevels; // one per section, used only without bar levels
        std::vector<float> barLevels; // one per bar, 0..1
        std::vector<float> envelope; // envelopeColumns per bar, bar after bar
        int envelopeColumns = 0;
        float envelopePeak = 0.0f;
        std::vector<std::uint8_t> changes; // per bar: 0 silent, 1 in both, 2 only measured, 3 only in the version
        std::vector<KesTrackRow::Touch> touches;
        juce::String note;
        juce::String sourceFile;
    };

    static constexpr int kRowHeight = 46;

    /** One span per bar: from the bar levels when there are any, else section by section. */
    [[nodiscard]] static std::vector<KesTrackRow::Span> spansFor (const Track& track, const std::vector<KesSectionRuler::Section>& sections);
    /** The drop slot of a reorder drag at y in the area, 0 .. rows - 1. */
    [[nodiscard]] static int dropSlotAt (int y, int rows);
    /** The row shown in each position while row `dragged` is held over `slot`. */
    [[nodiscard]] static std::vector<int> provisionalOrder (int rows, int dragged, int slot);

    KesTrackArea();
    ~KesTrackArea() override;

    std::function<void (int, bool)> onSoloClicked;
    std::function<void (int, bool)> onMuteChanged;
    std::function<void (int, float)> onVolumeChanging;
    std::function<void (int, float)> onVolumeChanged;
    std::function<void (int, KestrovaLookAndFeel::Role)> onRoleChanged;
    std::function<void (double)> onSeekToBar;
    std::function<void (int, const juce::String&, const juce::String&, bool)> onEffectToggled;
    std::function<void (int, int, double, double)> onSweepEdited;
    std::function<void (double)> onHorizontalWheel;
    std::function<void (int, int)> onRowMoved;
    std::function<void (int)> onRenderRequested;
    std::function<juce::File (int)> dragFileForRow;

    void setTracks (const std::vector<Track>& tracks, const std::vector<KesSectionRuler::Section>& sections, const KesTimeAxis& axis);
    void setHeadWidth (int width);
    void setMixControlsAvailable (bool available);
    void setReorderAvailable (bool available);
    void setAxis (const KesTimeAxis& axis);
    void setTotalBars (int bars);
    void setSectionStarts (std::vector<int> starts) { overlay.setSectionStarts (std::move (starts)); }
    void setMarkedRange (int start, int end) { overlay.setMarkedRange (start, end); }
    void setChangedBars (std::vector<juce::Range<int>> ranges) { overlay.setChangedBars (std::move (ranges)); }
    void setPlayheadBar (double bar) { playhead.setPositionBar (bar); }
    void setEmptyMessage (const juce::String& message);
    void setTouched (const std::vector<std::vector<KesTrackRow::Touch>>& lists);
    void applySolo (const std::vector<bool>& soloed);
    void applyMute (int row, bool muted);
    void applyVolume (int row, float volume);
    void setMeters (const std::vector<float>& levels);
    void setDragRenderProgress (int row, int percent);
    void setDragRenderReady (int row, const juce::File& file);
    void setDragRenderFailed (int row);
    void clearDragRenderStatus (int row);

    [[nodiscard]] int trackCount() const { return rows.size(); }
    [[nodiscard]] juce::String trackName (int row) const;
    [[nodiscard]] juce::String touchedBadge (int row) const;
    [[nodiscard]] juce::String touchedKinds (int row) const;
    [[nodiscard]] bool touchedBadgeMuted (int row) const;
    [[nodiscard]] int contentHeight() const { return rows.size() * kRowHeight; }
    [[nodiscard]] KesTrackRow* getRow (int row) const;
    [[nodiscard]] KesPlayhead& getPlayhead() { return playhead; }
    [[nodiscard]] KesTrackOverlay& getOverlay() { return overlay; }
    [[nodiscard]] int getHeadWidth() const { return headWidth; }
    [[nodiscard]] int getDropSlot() const { return dropSlot; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    void reorderStarted (int row);
    void reorderMoved (int y);
    void reorderEnded();

    juce::OwnedArray<KesTrackRow> rows;
    KesTrackOverlay overlay;
    KesPlayhead playhead;
    int headWidth = 340;
    int totalBars = 0;
    juce::String emptyMessage;
    bool mixControlsAvailable = true;
    bool reorderAvailable = true;
    int draggedRow = -1;
    int dropSlot = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTrackArea)
};
