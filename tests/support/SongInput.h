// A synthetic song measured, cut into sections and diagnosed, with the proposal engine's input
// made from it by the proposal service, for proposal tests and benchmarks.
// Deterministic; any thread. The Input points into the record's own analysis, so the record
// is neither copied nor moved once made (it comes behind a unique pointer).
#pragma once

#include "core/ProposalTypes.h"
#include "core/Track.h"
#include "pipeline/KesAnalysis.h"
#include "tests/support/SongStems.h"

#include <memory>
#include <vector>

namespace kestro::test
{
struct AnalysedSong
{
    std::vector<Track> tracks;
    KesAnalysis::Result analysis; // measured on the song's own grid; no tempo detection, no name-tempo decision
    proposal::Input input; // points into analysis.measurement

    AnalysedSong() = default;
    AnalysedSong (const AnalysedSong&) = delete;
    AnalysedSong& operator= (const AnalysedSong&) = delete;
};

/** Stems (moved into the tracks) played at bpm from 0 seconds, measured at that grid with the electronic vocabulary, and their
    proposal input with the default template choice (loop as given). */
[[nodiscard]] std::unique_ptr<AnalysedSong> analysedSong (std::vector<SongStem> stems, double bpm, bool loop = false);
} // namespace kestro::test
