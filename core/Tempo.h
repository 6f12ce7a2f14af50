// Tempo and beat-grid detection: candidate tempos from the autocorrelation of the combined
// onset curve, refined by a comb search, each scored under the four bar phases with per-stem
// downbeat evidence. Pure functions; any thread; results are new values the caller owns.
#pragma once

#include "core/StemCurves.h"
#include "core/Track.h"

#include <string>
#include <vector>

namespace kestro::tempo
{
/** One refined candidate tempo. */
struct TempoCandidate
{
    double bpm = 0.0;
    double period = 0.0;
    double phase = 0.0;
    double score = 0.0;
    double tempoRefined = 0.0;
    double tempoRounded = 0.0;
    double fitRefined = 0.0;
    bool integerTried = false;
    double fitInteger = 0.0;
    bool integerTaken = false;
    bool isBase = false;
};

/** One stem's share in a hypothesis. */
struct TrackEvidence
{
    std::string id;
    std::string name;
    std::string role;
    double roleWeight = 0.0;
    double reliability = 0.0;
    double weight = 0.0;
};

/** One candidate tempo under one bar phase of its comb grid or of that grid moved by half a beat. */
struct Hypothesis
{
    double bpm = 0.0;
    double beat_offset = 0.0;
    int bar_phase = 0;
    double offset = 0.0;
    double value = 0.0;
    bool chosen = false;
    double confidence = 0.0;
    double tempo_raw = 0.0;
    double phase_raw = 0.0;
    double simultaneous_raw = 0.0;
    double grid_quality = 0.0;
    double beat_comb = 0.0; // comb response of every stem's onsets at the candidate's beats
    double bar_comb = 0.0; // strongest bar-start comb response of this grid, against the other grid of the candidate
    double bar_evidence = 0.0; // grid quality of this bar phase on the stems' onsets weighted by their role
    bool is_base = false;
    double tempo_refined = 0.0;
    double tempo_rounded = 0.0;
    double fit_refined = 0.0;
    bool integer_tried = false;
    double fit_integer = 0.0;
    bool integer_taken = false;
    std::vector<TrackEvidence> evidence;
    double tempo_score = 0.0;
    double phase_score = 0.0;
    double simultaneous_score = 0.0;
};

/** A response or quality with the start or offset (frames) where it was found. */
struct FitAt
{
    double quality = 0.0;
    double offset = 0.0;
};

// The functions taking a ForEach run their independent pieces (stems, candidate tempos, periods,
// offsets) through it, in order here when it is empty; the results are the same either way.

/** Hypotheses for the used tracks, best first (empty when nothing is found); onsetCurve is replaced by the combined onset curve (empty when no tempo lag was found). */
[[nodiscard]] std::vector<Hypothesis> detectTempo (const std::vector<Track>& tracks, std::vector<float>& onsetCurve, const ForEach& forEach = {});

/** Up to three autocorrelation peak lags (frames) between lowLag and highLag, strongest first. */
[[nodiscard]] std::vector<int> tempoBases (const std::vector<float>& curve, int lowLag, int highLag);

/** Base tempos with their doubles, halves and quadruples, kept within 60..200 bpm and 0.5 bpm apart. */
[[nodiscard]] std::vector<double> tempoCandidates (const std::vector<double>& bases);

/** The tempo refined by a comb search within 3 %, preferring the integer tempo when its grid fits as well (isBase left false). */
[[nodiscard]] TempoCandidate refineTempo (const std::vector<float>& curve, double bpm, const ForEach& forEach = {});

/** Mean comb response of the curve on the grid of period frames from start; 0 without comb points. */
[[nodiscard]] double combAt (const std::vector<float>& curve, double period, double start);

/** Best comb response over start phases base + 0, 0.5, 1, ... below base + period; (-1, 0) for a period that is not above 0. */
[[nodiscard]] FitAt combScore (const std::vector<float>& curve, double period, double base);

/** How strongly onsets gather at bar starts (offset in frames): 1 for an even spread, 0 for a silent curve. */
[[nodiscard]] double gridQuality (const std::vector<float>& curve, double period, double offset);

/** Best grid quality over bar offsets 0, 0.5, 1, ... frames and its offset; (-1, 0) for a period that is not above 0. */
[[nodiscard]] FitAt bestGridFit (const std::vector<float>& curve, double period, const ForEach& forEach = {});

/** How far (bpm) the chosen tempo may be off: the spread of the hypotheses within 2 % of it, at least one step of the comb
    search; negative (not known) without a hypothesis there or when one at another tempo scores within a tenth of the best. */
[[nodiscard]] double tempoSureWithin (const std::vector<Hypothesis>& hypotheses, double chosenBpm);

/** The offset, or 0 when it lies within the last 2 % of the bar. */
[[nodiscard]] double barOneToZero (double offset, double bar);
} // namespace kestro::tempo
