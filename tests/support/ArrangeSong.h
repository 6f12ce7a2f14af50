// Songs for the arrange screen's gallery sheets and benchmark: the built-in demo arrangement
// through the presentation bridge, and a measured synthetic song of any length and track count
// with sections, findings, transition touches and three version cards. Message thread.
#pragma once

#include "ui/arrange/KesArrangeView.h"

#include <vector>

namespace kestro::test
{
struct ArrangeSong
{
    std::vector<KesSectionRuler::Section> sections;
    std::vector<KesTrackArea::Track> tracks;
    std::vector<KesArrangeView::Finding> findings;
    std::vector<KesVersionCard::Data> cards;
    int selectedCard = 0;
    std::vector<float> energy, templateEnergy;
    std::vector<std::uint8_t> roleBars;
    std::vector<juce::Range<int>> changedBars;
    std::vector<int> added, removed;
    int bars = 0;
    double secondsPerBar = 1.92;
};

/** The built-in 128-bar demo song as the window shows it before anything is loaded. */
[[nodiscard]] ArrangeSong demoArrangeSong();

/** A measured song of `bars` bars and `trackCount` tracks; the same seed gives the same song. */
[[nodiscard]] ArrangeSong syntheticArrangeSong (int bars, int trackCount, unsigned seed);

/** Fills a view through its setters as the window does, with the whole song in view. */
void fillArrangeView (KesArrangeView& view, const ArrangeSong& song);
} // namespace kestro::test
