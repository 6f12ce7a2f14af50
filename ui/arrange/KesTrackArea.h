// The scrolling body of the arrange screen: one track row per track record, stacked in display
// order, with the grid overlay and the playhead over the lanes. Message thread. This part holds
// the record of one row and the spans it is drawn from.
#pragma once

#include "ui/arrange/KesSectionRuler.h"
#include "ui/arrange/KesTrackRow.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class KesTrackArea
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
};
