// The cases the findings rest on: section transitions against the corpus, the preparation of
// each section boundary, adjacent and repeated sections compared by track activity, and the
// overview of the whole song. Pure functions over values; any thread; results owned by the caller.
#pragma once

#include "core/DiagnoseTypes.h"
#include "core/SectionAnalysis.h"
#include "core/Vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestro::diagnose
{
/** The corpus key of a section's display word in the vocabulary; empty when the vocabulary has none. */
[[nodiscard]] std::string shortSectionName (const std::string& name, Vocabulary vocabulary);

/** One case per pair of neighbouring sections after merging neighbours of one name; empty for fewer than two. */
[[nodiscard]] std::vector<TransitionCase> transitions (const std::vector<sections::Section>& sections, Vocabulary vocabulary);

/** One weight per view by role, shared among tracks of one role and lowered for tracks that sound often; NaN for an unknown role. */
[[nodiscard]] std::vector<double> trackWeights (const std::vector<TrackView>& views, std::size_t bars);

/** count rows from the 1-based firstBar on, each with the sustained level of every view (NaN where a view has no value). */
[[nodiscard]] Block blockFor (const std::vector<TrackView>& views, std::int32_t firstBar, std::size_t count);

/** Weighted overlap and closeness of two blocks of equal size; has is false when neither block holds any level. */
[[nodiscard]] Similarity blockSimilarity (const Block& a, const Block& b, const std::vector<double>& weights);

/** One case per pair of adjacent sections (not merged), in song order. */
[[nodiscard]] std::vector<NeighbourCase> neighbours (const std::vector<TrackView>& views, const std::vector<sections::Section>& sections, std::size_t bars);

/** Every later section compared with the first section of its name, grouped by name in order of first appearance. */
[[nodiscard]] std::vector<RepeatCase> repeats (const std::vector<TrackView>& views, const std::vector<sections::Section>& sections, std::size_t bars);

/** One case per boundary after a section of at least 3 bars whose last bar has bar features; kick tells whether a kick track is used. */
[[nodiscard]] std::vector<SeamCase> seams (const std::vector<sections::Section>& sections, const std::vector<sections::BarFeature>& barFeatures, bool kick);

/** How much a seam matters by the later section's name: 1 outro, 2 same name, 4 drop, 3 breakdown, else 2. */
[[nodiscard]] int seamWeight (const SeamCase& seam);

/** The seam to name: the weakest, or with prefer the most important unprepared one; null for no seams. */
[[nodiscard]] const SeamCase* namedSeam (const std::vector<SeamCase>& seams, bool prefer);

/** An anchor pause of this many bars or more counts as long. */
inline constexpr std::int32_t kLongPauseBars = 6;

/** The 0-based first bar of the song's second part, after the first 35 % of its bars. */
[[nodiscard]] std::int32_t secondPartStart (std::size_t bars);

/** The early ending window as 0-based bars [start, end): the 8 bars that end 8 bars before the last, shorter for short songs. */
struct EndingWindow
{
    std::size_t start = 0;
    std::size_t end = 1;
};

/** The early ending window of a song of the given bars; never empty. */
[[nodiscard]] EndingWindow endingWindow (std::size_t bars);

/** Mean number of sounding tracks over the early ending window; a bar past the end of perBar counts 0. */
[[nodiscard]] double endingMean (const std::vector<std::uint8_t>& perBar, std::size_t bars);

/** The early ending window is still at least 70 % as dense as the typical bar. */
[[nodiscard]] bool denseEnding (const std::vector<std::uint8_t>& perBar, std::int32_t typical, std::size_t bars);

/** Peak, density per bar, anchor pause, typical density, ending density, long runs and rarely used tracks. */
[[nodiscard]] Overview overview (const std::vector<StemView>& stems, const std::vector<TrackView>& views, std::size_t bars);
} // namespace kestro::diagnose
