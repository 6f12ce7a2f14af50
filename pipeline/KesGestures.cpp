/*
 * Gathers decoded tracks, their measurement and a built proposal into the input the gesture
 * builder takes. Both build and preferredCutFrom start from inputFor, which calls tracksFor for
 * the per-track part, so the two see the same tracks, rate and bar grid. Only build adds sections
 * and lanes, as pointers into the caller's proposal. No audio or level list is copied here: the
 * input borrows them, so tracks, analysis and proposal have to outlive the builder call.
 */
#include "pipeline/KesGestures.h"

#include "core/Fills.h"
#include "core/Rolls.h"

#include <cstdint>

namespace KesGestures
{
namespace
{
/** The gesture input without sections and lanes, at the preview rate and the measurement's grid. */
kestro::gestures::Input inputFor (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis)
{
    kestro::gestures::Input input;
    input.tracks = tracksFor (tracks, analysis);
    input.sampleRate = 22050.0;
    input.barSeconds = analysis.measurement.barSeconds;
    input.offsetSeconds = analysis.measurement.offsetSeconds;
    return input;
}
} // namespace

std::vector<kestro::gestures::Track> tracksFor (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis)
{
    const auto& measurements = analysis.measurement.measurements;
    std::vector<kestro::gestures::Track> result;
    for (const auto a : kestro::usedTrackIndices (tracks))
    {
        // Here a is an index into the full track list, not a position among the used ones, and
        // measurements are looked up by that same index.
        const auto& track = tracks[a];
        kestro::gestures::Track gestureTrack;
        gestureTrack.role = track.role;
        gestureTrack.samples = &track.samples;
        // A track beyond the end of the measurements is still appended, so result positions keep
        // matching the used-track order.
        if (a < measurements.size())
        {
            // Must stay a reference: the addresses taken below have to point into the analysis,
            // not into a local copy that ends with this block.
            const auto& m = measurements[a];
            gestureTrack.barRms = &m.barRms;
            gestureTrack.lowShare = &m.lowShare;
            // The fill test reads only the name, the role and the sounding bars.
            kestro::proposal::TrackView view;
            view.name = track.name;
            view.role = track.role;
            view.sounds = &m.levelClass;
            view.bars = static_cast<std::uint64_t> (m.bars);
            view.soundingBars = static_cast<std::uint64_t> (m.activeBars);
            gestureTrack.isFill = kestro::proposal::isFillTrack (view);
        }
        result.push_back (std::move (gestureTrack));
    }
    return result;
}

kestro::gestures::Gestures build (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                  const kestro::proposal::Result& proposal, const kestro::gestures::Settings& settings)
{
    // An unbuilt proposal returns before its sections and lanes are touched.
    if (! proposal.built)
        return {};
    auto input = inputFor (tracks, analysis);
    input.sections = &proposal.planSections;
    input.lanes = &proposal.lanes;
    return kestro::gestures::buildGestures (input, settings);
}

kestro::gestures::CutFrom preferredCutFrom (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis)
{
    return kestro::gestures::preferredCutFrom (inputFor (tracks, analysis));
}
} // namespace KesGestures
