// The analysis of one song: the core's tempo detection, loop probe, name-tempo decision, bar
// measurement, sections and diagnosis run in their fixed order over decoded tracks, collected in
// one record. Free of state; any thread; the returned record is a value the caller owns.
#pragma once

#include "core/Diagnose.h"
#include "core/LoopProbe.h"
#include "core/Measure.h"
#include "core/NameTempo.h"
#include "core/SectionAnalysis.h"
#include "core/Tempo.h"
#include "core/Track.h"
#include "core/Vocabulary.h"
#include "pipeline/KesWorkPool.h"

#include <string>
#include <vector>

namespace KesAnalysis
{
/** Everything the analysis found for one song; the defaults are the values before it ran. */
struct Result
{
    std::vector<kestro::tempo::Hypothesis> hypotheses; // best first
    std::vector<float> onset; // the song's combined onset curve
    kestro::sections::LoopRecommendation loop;
    kestro::TempoSnap snap;
    double bpm = 125.0; // chosen tempo
    double offset = 0.0; // chosen start of the first bar in seconds
    kestro::measure::Result measurement;
    kestro::sections::Analysis sections;
    kestro::diagnose::Analysis diagnosis;
};

/** Wall-clock seconds of each step of one run, for measuring; steps that did not run stay 0. */
struct StepSeconds
{
    double tempo = 0.0; // tempo detection, or the onset curve of a given grid
    double loopProbe = 0.0;
    double snapAndChoice = 0.0;
    double measurement = 0.0;
    double sections = 0.0;
    double diagnosis = 0.0;
};

/** Detects tempo and grid itself; name is the UTF-8 song name read for tempo words; allowLoop lets the loop probe mark a loop; times may be null; the per-track work runs through forEach (the machine's pool unless given; the result is the same with any). Standard exceptions of the core pass through. */
[[nodiscard]] Result run (const std::vector<kestro::Track>& tracks, const std::string& name, kestro::Vocabulary vocabulary,
                          bool allowLoop, StepSeconds* times = nullptr, const kestro::ForEach& forEach = KesWorkPool::forMachine().forEach());

/** Measures on the given grid (bpm > 0, offset in seconds) without tempo detection or name-tempo decision; times may be null; forEach as for run. */
[[nodiscard]] Result runWithGrid (const std::vector<kestro::Track>& tracks, const std::string& name, double bpm, double offset,
                                  kestro::Vocabulary vocabulary, bool allowLoop, StepSeconds* times = nullptr,
                                  const kestro::ForEach& forEach = KesWorkPool::forMachine().forEach());
} // namespace KesAnalysis
