// The background units of work behind a load: decode files and analyse them, analyse tracks
// decoded elsewhere, or analyse held tracks again with or without the user's grid. Run on a
// background thread of the caller's choice; progress may be called from several threads at once;
// the returned Result is a value the caller owns and applies on the message thread.
#pragma once

#include "pipeline/KesAnalysis.h"
#include "pipeline/KesAudioLoader.h"

#include <functional>
#include <string>
#include <vector>

namespace KesAnalysisJob
{
/** Where a load stands, passed to the progress callback with two numbers. */
enum class Stage : int
{
    filesDecoded = 1, // files finished so far, files requested
    analysing = 2, // decoded files twice
    finished = 3 // the same number twice; sent at the end of every load and analysis, also after an error or cancel
};

/** What a job hands back to the window. */
struct Result
{
    KesAudioLoader::Result loaded; // the decoded tracks; error holds the reason a load or analysis failed
    KesAnalysis::Result analysis; // initial values when the analysis did not run
    juce::String name;
    bool reanalysed = false;
    bool withGrid = false;
    bool cancelled = false;
    KesAudioLoader::Mode mode = KesAudioLoader::Mode::stems;
    int downbeatShift = -1; // beats the caller shifted bar one by; -1 for loads
};

using Progress = std::function<void (Stage, int, int)>;

/** The two analyses a job runs, passed in so that a test can put in one that throws. */
struct Analysers
{
    std::function<KesAnalysis::Result (const std::vector<kestro::Track>&, const std::string&, kestro::Vocabulary, bool allowLoop)> run;
    std::function<KesAnalysis::Result (const std::vector<kestro::Track>&, const std::string&, double bpm, double offset, kestro::Vocabulary,
                                       bool allowLoop)>
        runWithGrid;
};

/** KesAnalysis::run and KesAnalysis::runWithGrid: what every job runs outside tests. */
[[nodiscard]] const Analysers& realAnalysers();

/** Decodes files (full paths) and analyses them; knownBpm > 0 measures on that tempo from offset 0; progress and cancel may be empty. */
[[nodiscard]] Result load (const juce::StringArray& files, const juce::String& name, const Progress& progress,
                           const KesAudioLoader::CancelFlag& cancel, kestro::Vocabulary vocabulary, KesAudioLoader::Mode mode,
                           double knownBpm, const Analysers& analysers = realAnalysers());

/** Analyses tracks decoded elsewhere (taken over); cancel is checked once, before the analysis. */
[[nodiscard]] Result analysiere (KesAudioLoader::Result loaded, const juce::String& name, KesAudioLoader::Mode mode,
                                 kestro::Vocabulary vocabulary, const Progress& progress, const KesAudioLoader::CancelFlag& cancel,
                                 double knownBpm, const Analysers& analysers = realAnalysers());

/** Analyses held tracks again, on the given grid when useGrid; no progress, no cancel; a failure keeps the tracks. */
[[nodiscard]] Result reanalyze (KesAudioLoader::Result loaded, const juce::String& name, bool useGrid, double bpm, double offset,
                                int downbeatShift, kestro::Vocabulary vocabulary, const Analysers& analysers = realAnalysers());
} // namespace KesAnalysisJob
