/*
 * Two entry points fill one Result step by step, and later steps read what earlier ones stored in
 * it. With run, tempo and offset come out of the detected hypotheses and the snap; runWithGrid
 * plants the caller's values as the single hypothesis and leaves snap at its defaults. Both end in
 * measureAndDiagnose, which needs bpm, offset and loop to be set already. One Laps object travels
 * through all steps, so each time begins where the one before ended.
 */
#include "pipeline/KesAnalysis.h"

#include "core/StemCurves.h"

#include <chrono>

namespace KesAnalysis
{
namespace
{
constexpr auto kGapRule = kestro::sections::GapRule::RepeatingGaps;

// Adds the seconds since the last lap to one step's time, when times are wanted.
class Laps
{
public:
    explicit Laps (StepSeconds* timesToFill) : times (timesToFill) {}

    void lap (double StepSeconds::*step)
    {
        if (times == nullptr)
            return;
        const auto now = std::chrono::steady_clock::now();
        // Added rather than assigned: a record passed to two runs whose step took 0.5 s and 0.7 s
        // ends at 1.2.
        times->*step += std::chrono::duration<double> (now - last).count();
        last = now;
    }

private:
    StepSeconds* times;
    // The clock starts at construction, so the object has to be built right before the first step
    // to be timed.
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

// The steps both variants share once tempo and offset are fixed.
void measureAndDiagnose (Result& result, const std::vector<kestro::Track>& tracks, kestro::Vocabulary vocabulary, Laps& laps,
                         const kestro::ForEach& forEach)
{
    // The order is fixed by the data: sections read the measurement, and the diagnosis reads both.
    result.measurement = kestro::measure::measureTracks (tracks, result.bpm, result.offset, forEach);
    laps.lap (&StepSeconds::measurement);
    result.sections = kestro::sections::analyze (tracks, result.measurement, vocabulary);
    laps.lap (&StepSeconds::sections);
    result.diagnosis = kestro::diagnose::analyze (tracks, result.measurement, result.sections, result.loop.recommended, vocabulary, true, true);
    laps.lap (&StepSeconds::diagnosis);
}
} // namespace

Result run (const std::vector<kestro::Track>& tracks, const std::string& name, kestro::Vocabulary vocabulary, bool allowLoop,
            StepSeconds* times, const kestro::ForEach& forEach)
{
    Laps laps (times);
    Result result;
    result.hypotheses = kestro::tempo::detectTempo (tracks, result.onset, forEach);
    laps.lap (&StepSeconds::tempo);

    const bool hasTempo = ! result.hypotheses.empty();
    // front() on an empty list is undefined, so without a hypothesis the probe gets false and a
    // tempo of 0.0.
    result.loop = kestro::sections::loopRecommendation (tracks, hasTempo, hasTempo ? result.hypotheses.front().bpm : 0.0, allowLoop, kGapRule,
                                                        forEach);
    laps.lap (&StepSeconds::loopProbe);

    kestro::NameCheck check; // only of interest while the decision is made
    // Takes the loop result as input, so the probe has to come first.
    result.snap = kestro::chooseSnap (tracks, name, result.hypotheses, result.onset, &result.loop, check);
    const auto choice = kestro::chooseTempo (result.hypotheses, result.snap);
    result.bpm = choice.bpm;
    result.offset = choice.offsetSeconds;
    laps.lap (&StepSeconds::snapAndChoice);

    measureAndDiagnose (result, tracks, vocabulary, laps, forEach);
    return result;
}

Result runWithGrid (const std::vector<kestro::Track>& tracks, const std::string& /*name*/, double bpm, double offset,
                    kestro::Vocabulary vocabulary, bool allowLoop, StepSeconds* times, const kestro::ForEach& forEach)
{
    Laps laps (times);
    Result result;
    kestro::tempo::Hypothesis given;
    given.bpm = bpm;
    given.offset = offset;
    given.is_base = true;
    result.hypotheses.push_back (given);
    // No detection runs here to supply the onset curve, so it is built directly from the used
    // tracks.
    result.onset = kestro::tempo::combinedOnsetCurve (kestro::tempo::buildStemCurves (kestro::usedTracks (tracks), forEach));
    laps.lap (&StepSeconds::tempo);

    result.loop = kestro::sections::loopRecommendation (tracks, true, bpm, allowLoop, kGapRule, forEach);
    laps.lap (&StepSeconds::loopProbe);

    result.bpm = bpm;
    result.offset = offset;
    measureAndDiagnose (result, tracks, vocabulary, laps, forEach);
    return result;
}
} // namespace KesAnalysis
