/*
 * Runs the diagnosis in a fixed order: check the input, pair every used track with its measurement
 * in a view, build the cases, then derive the findings from them. The views hold pointers into
 * tracks and measurements, so both must stay unchanged while the call runs. The valid flag is set
 * at the very end, and the early returns leave before that point.
 */
#include "core/Diagnose.h"

#include "core/DiagnoseCases.h"
#include "core/DiagnoseItems.h"
#include "core/Track.h"

#include <algorithm>
#include <cstddef>

namespace kestro::diagnose
{
Analysis analyze (const std::vector<Track>& tracks, const measure::Result& measurement, const sections::Analysis& sectionAnalysis,
                  bool loop, Vocabulary vocabulary, bool preferNamedSeam, bool withFirstDrop)
{
    Analysis result;
    const auto& sectionList = sectionAnalysis.sections;
    if (measurement.valid != 1 || sectionList.empty())
        return result;

    std::vector<TrackView> views;
    for (const std::size_t index : usedTrackIndices (tracks))
    {
        // Tracks and measurements are matched by index alone, so a used track beyond the measured
        // ones ends the diagnosis.
        if (index >= measurement.measurements.size())
            return result;
        const auto& track = tracks[index];
        const auto& m = measurement.measurements[index];
        TrackView view;
        view.name = &track.name;
        view.role = &track.role;
        view.returnPath = track.returnPath;
        view.soundingBars = m.activeBars;
        view.levels = &m.sustainedLevel;
        view.id = &track.id;
        view.bars = m.bars;
        view.longestRun = m.longestRun;
        view.sounding = &m.levelClass;
        view.samples = &track.samples;
        views.push_back (view);
    }
    if (views.empty())
        return result;

    // A negative bar count becomes 0 first, since the unsigned cast would turn it into a huge
    // size.
    const auto bars = static_cast<std::size_t> (std::max (measurement.bars, 0));
    const bool kick = std::any_of (views.begin(), views.end(), [] (const TrackView& v) { return v.role != nullptr && *v.role == "kick"; });
    result.transitions = transitions (sectionList, vocabulary);
    result.seams = seams (sectionList, sectionAnalysis.barFeatures, kick);
    result.neighbours = neighbours (views, sectionList, bars);
    result.repeats = repeats (views, sectionList, bars);

    // Stems cover all tracks, not just the used ones, so a mix file outside the used set can still
    // supply the peak.
    std::vector<StemView> stems;
    stems.reserve (tracks.size());
    for (const auto& track : tracks)
        stems.push_back ({ track.name, track.peak, track.silent });
    result.overview = overview (stems, views, bars);

    const ItemInputs inputs { stems, views, sectionList, result.transitions, result.seams, result.neighbours, result.repeats, result.overview,
                              bars, measurement.barSeconds, loop, preferNamedSeam, withFirstDrop };
    result.items = items (inputs);
    result.valid = true;
    return result;
}
} // namespace kestro::diagnose
