// Section naming: every section gets a name of the song's vocabulary. Per-section cues from the
// bar features are rated against each name, and the whole name sequence is chosen at once so that
// lengths, frequencies, places and transitions agree with the song-form corpus; a confidence per
// section compares with the best sequence naming it differently. Pure functions; any thread.
#pragma once

#include "core/SectionFeatures.h"
#include "core/Vocabulary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::sections
{
/** Room for the fits of the largest vocabulary. */
inline constexpr std::size_t kMaxNames = 9;

/** Means over a section's bars of the bar features. */
struct SectionStats
{
    double energy = 0.0; // normLevel
    double lowShare = 0.0; // normLowShare
    double brightness = 0.0; // normBrightness
    double brightnessRise = 0.0; // last third minus first third of normBrightness
    double flux = 0.0; // normFlux
    double kickFlux = 0.0; // normKickFlux
    double kickLevel = 0.0;
    double kick = 0.0;
    double drums = 0.0;
    double perc = 0.0;
    double bass = 0.0;
    double harm = 0.0;
    double vocal = 0.0;
    double fx = 0.0;
};

/** One section as the name search sees it: bars, statistics and the fit to every name. */
struct SectionDraft
{
    int from = 0; // first bar, 1-based
    int to = 0; // last bar, inclusive
    double energy = 0.0;
    double lowShare = 0.0;
    double brightness = 0.0;
    double brightnessRise = 0.0;
    double flux = 0.0;
    double kickFlux = 0.0;
    double kickLevel = 0.0;
    double kick = 0.0;
    double drums = 0.0;
    double perc = 0.0;
    double bass = 0.0;
    double harm = 0.0;
    double vocal = 0.0;
    double fx = 0.0;
    std::array<double, kMaxNames> fits {}; // in vocabulary order; the first name-count entries count
    std::uint16_t vetoed = 0; // bit k set: the section's sound rules out name k, whatever the corpus says
};

/** A named section: the draft, its shape, the chosen word and how sure the choice is. */
struct NamedSection : SectionDraft
{
    std::array<double, 6> shape {}; // energy, low share, kick level, kick flux, brightness rise, melody (normalised)
    std::string name; // display word; empty when no sequence fits
    double confidence = 0.0; // 0..1
    double score = 0.0; // total score of the chosen sequence
    double alternativeScore = 0.0; // best sequence naming this section differently; -Infinity when none
    bool sameAsPrevious = false; // set only when the name equals the previous section's
    double distanceToPrevious = 0.0;
    double medianDistance = 0.0;
    bool similarToPrevious = false;
};

/** A chosen name sequence: one vocabulary index per section. */
struct NameSequence
{
    double score = 0.0;
    std::vector<int> path;
};

/** The sections starting at bar 1 and at each given start (1-based, ascending), named with the vocabulary, in song order. */
[[nodiscard]] std::vector<NamedSection> nameSections (std::span<const Feature> features, std::span<const int> starts, Vocabulary vocabulary);

/** The statistics of bars first … last (1-based, inclusive, clamped into the song); all 0 for an empty range. */
[[nodiscard]] SectionStats sectionStats (std::span<const Feature> features, int first, int last);

/** How typical a length in bars is for key: 1 at the corpus median, -Infinity outside the corpus range or for an unknown key. */
[[nodiscard]] double lengthScore (std::string_view key, double bars, Vocabulary vocabulary);

/** How common key is in the vocabulary's corpus, 0..1 on a logarithmic scale. */
[[nodiscard]] double frequencyScore (std::string_view key, Vocabulary vocabulary);

/** How typical place (0 first section … 1 last) is for key: 1 at the corpus median, 0 for an unknown key. */
[[nodiscard]] double positionScore (std::string_view key, double place, Vocabulary vocabulary);

/** Root mean square difference of the two sections' shapes. */
[[nodiscard]] double sectionDistance (const NamedSection& a, const NamedSection& b);

/** Best name sequence, where the draft at excluded (-1 for none) may not take excludedWord; score 0 and empty path when none fits. */
[[nodiscard]] NameSequence bestNameSequence (std::span<const SectionDraft> drafts, int excluded, std::string_view excludedWord, Vocabulary vocabulary);

/** The nine electronic vocabulary entries in order. */
[[nodiscard]] const std::vector<VocabularyEntry>& nameOrder();
} // namespace kestro::sections
