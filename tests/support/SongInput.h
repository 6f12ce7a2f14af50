// A synthetic song measured, cut into sections and diagnosed, with the proposal engine's input
// made from it the way the proposal service does, for proposal tests and benchmarks.
// Deterministic; any thread. The Input points into the record's own measurement, so the record
// is neither copied nor moved once made (it comes behind a unique pointer).
#pragma once

#include "core/Diagnose.h"
#include "core/Measure.h"
#include "core/ProposalTypes.h"
#include "core/SectionAnalysis.h"
#include "core/Track.h"
#include "tests/support/SongStems.h"

#include <memory>
#include <vector>

namespace kestro::test
{
struct AnalysedSong
{
    std::vector<Track> tracks;
    measure::Result measurement;
    sections::Analysis sections;
    diagnose::Analysis diagnosis;
    proposal::Input input; // points into measurement

    AnalysedSong() = default;
    AnalysedSong (const AnalysedSong&) = delete;
    AnalysedSong& operator= (const AnalysedSong&) = delete;
};

/** The proposal input of analysed tracks: one view per used track into its measurement, the diagnosis facts when the diagnosis is valid. */
[[nodiscard]] proposal::Input proposalInput (const std::vector<Track>& tracks, const measure::Result& measurement,
                                             const sections::Analysis& sections, const diagnose::Analysis& diagnosis, bool loop);

/** Stems (moved into the tracks) played at bpm from 0 seconds, measured at that grid with the electronic vocabulary, and their proposal input (loop as given). */
[[nodiscard]] std::unique_ptr<AnalysedSong> analysedSong (std::vector<SongStem> stems, double bpm, bool loop = false);
} // namespace kestro::test
