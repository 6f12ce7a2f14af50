/*
 * Turns files or already decoded tracks into one Result, reporting standard exceptions from the
 * analysis as error text in loaded.error. After a clean decode, load moves the tracks into
 * analysiere, which checks for cancelling, picks the analyser and sends the closing stage; after a
 * cancel or decode error load sends that stage itself and skips the analysis. Held tracks take the
 * separate path through reanalyze, which reports no stages.
 */
#include "pipeline/KesAnalysisJob.h"

#include <exception>

namespace KesAnalysisJob
{
namespace
{
// Returns a reference into loaded, which must therefore stay alive and unmoved while the tracks
// are in use.
const std::vector<kestro::Track>& tracksToAnalyse (const KesAudioLoader::Result& loaded)
{
    return loaded.analysisTracks.empty() ? loaded.tracks : loaded.analysisTracks;
}

juce::String failureText (const std::exception& e)
{
    return "Analysis failed: " + juce::String::fromUTF8 (e.what());
}

// An empty flag counts as not cancelled, so callers may pass none.
bool isSet (const KesAudioLoader::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}
} // namespace

const Analysers& realAnalysers()
{
    // Built once, on the first call, so the returned reference stays valid for later jobs. The
    // lambdas leave out times and forEach, which lets the default arguments apply.
    static const Analysers analysers{
        [] (const std::vector<kestro::Track>& tracks, const std::string& name, kestro::Vocabulary vocabulary, bool allowLoop)
        { return KesAnalysis::run (tracks, name, vocabulary, allowLoop); },
        [] (const std::vector<kestro::Track>& tracks, const std::string& name, double bpm, double offset, kestro::Vocabulary vocabulary,
            bool allowLoop)
        { return KesAnalysis::runWithGrid (tracks, name, bpm, offset, vocabulary, allowLoop); },
    };
    return analysers;
}

Result load (const juce::StringArray& files, const juce::String& name, const Progress& progress, const KesAudioLoader::CancelFlag& cancel,
             kestro::Vocabulary vocabulary, KesAudioLoader::Mode mode, double knownBpm, const Analysers& analysers)
{
    Result result;
    result.name = name;
    result.mode = mode;

    KesAudioLoader::Progress adapter;
    // Stays empty when the caller wants no progress. It holds progress by reference and drops the
    // file name.
    if (progress)
        adapter = [&progress] (int done, int total, const juce::String&)
        { progress (Stage::filesDecoded, done, total); };
    auto loaded = KesAudioLoader().load (files, adapter, 0, cancel, mode);

    // Read before loaded is moved away below.
    result.cancelled = loaded.cancelled;
    if (loaded.cancelled || loaded.error.isNotEmpty())
    {
        const int n = files.size();
        if (progress)
            progress (Stage::finished, n, n);
        result.loaded = std::move (loaded);
        return result;
    }
    return analysiere (std::move (loaded), name, mode, vocabulary, progress, cancel, knownBpm, analysers);
}

Result analysiere (KesAudioLoader::Result loaded, const juce::String& name, KesAudioLoader::Mode mode, kestro::Vocabulary vocabulary,
                   const Progress& progress, const KesAudioLoader::CancelFlag& cancel, double knownBpm, const Analysers& analysers)
{
    Result result;
    result.name = name;
    result.mode = mode;
    result.loaded = std::move (loaded);
    // Counted from result.loaded because the parameter has just been moved from.
    const int n = static_cast<int> (result.loaded.sources.size());
    const auto report = [&progress, n] (Stage stage)
    {
        if (progress)
            progress (stage, n, n);
    };

    report (Stage::analysing);
    // A cancel seen here still hands back the decoded tracks, with the analysis at its initial
    // values.
    if (isSet (cancel))
    {
        result.cancelled = true;
        report (Stage::finished);
        return result;
    }

    const auto& tracks = tracksToAnalyse (result.loaded);
    const bool allowLoop = mode != KesAudioLoader::Mode::fullMix;
    const auto songName = name.toStdString();
    try
    {
        // A knownBpm of 128.0 measures on that tempo from offset 0.0; 0 or a negative value leads
        // to detection.
        result.analysis = knownBpm > 0.0 ? analysers.runWithGrid (tracks, songName, knownBpm, 0.0, vocabulary, allowLoop)
                                         : analysers.run (tracks, songName, vocabulary, allowLoop);
    }
    catch (const std::exception& e)
    {
        // The analysis has ended by now, so the list that the tracks reference may point to can be
        // emptied.
        result.loaded.tracks.clear();
        result.loaded.error = failureText (e);
    }
    report (Stage::finished);
    return result;
}

Result reanalyze (KesAudioLoader::Result loaded, const juce::String& name, bool useGrid, double bpm, double offset, int downbeatShift,
                  kestro::Vocabulary vocabulary, const Analysers& analysers)
{
    Result result;
    result.name = name;
    result.reanalysed = true;
    result.withGrid = useGrid;
    // Only recorded for the caller; the offset is used as passed and is not shifted by it.
    result.downbeatShift = downbeatShift;
    result.loaded = std::move (loaded);
    // There is no mode parameter: held analysisTracks mark a full mix, which also turns loop
    // marking off below.
    const bool fullMix = ! result.loaded.analysisTracks.empty();
    result.mode = fullMix ? KesAudioLoader::Mode::fullMix : KesAudioLoader::Mode::stems;

    const auto& tracks = tracksToAnalyse (result.loaded);
    const auto songName = name.toStdString();
    try
    {
        // Without useGrid, bpm and offset are ignored and the tempo is detected afresh.
        result.analysis = useGrid ? analysers.runWithGrid (tracks, songName, bpm, offset, vocabulary, ! fullMix)
                                  : analysers.run (tracks, songName, vocabulary, ! fullMix);
    }
    catch (const std::exception& e)
    {
        // Only the error is set, so the held tracks survive, while the analysis keeps its initial
        // values.
        result.loaded.error = failureText (e);
    }
    return result;
}
} // namespace KesAnalysisJob
