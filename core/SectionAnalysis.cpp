/*
 * Runs the whole section analysis in a fixed order, as each step reads what earlier steps stored
 * in the result. Used tracks are paired with their measurements and turned into per-bar features;
 * these give the novelty curves, then the candidates and two partitions. The boundaries come from
 * the curves, the candidates and the penalised partition, and their bars are the starts from which
 * the sections are named.
 */
#include "core/SectionAnalysis.h"

#include "core/Measure.h"
#include "core/Track.h"

namespace kestro::sections
{
namespace
{
// Window sizes of the three novelty curves, in bars.
constexpr int kShortWindow = 2;
constexpr int kMiddleWindow = 4;
constexpr int kLongWindow = 8;
} // namespace

Analysis analyze (const std::vector<Track>& tracks, const measure::Result& measurement, Vocabulary vocabulary)
{
    Analysis result;
    std::vector<FeatureSource> sources;
    for (const auto index : usedTrackIndices (tracks))
    {
        // A used track without a measurement reads as silence.
        static const measure::TrackMeasurement kUnmeasured;
        // Looked up by the track's own index, not by its position among the used tracks, so
        // skipped tracks don't shift the pairing.
        const auto* measured = index < measurement.measurements.size() ? &measurement.measurements[index] : &kUnmeasured;
        sources.push_back ({ &tracks[index], measured });
    }

    const Access access = [] (const FeatureSource& source, int bar) { return measuredAccess (*source.measurement, bar); };
    result.features = buildFeatures (measurement.bars, sources, access);
    if (result.features.empty())
        return result;

    result.novelty2 = noveltyCurve (result.features, kShortWindow);
    result.novelty4 = noveltyCurve (result.features, kMiddleWindow);
    result.novelty8 = noveltyCurve (result.features, kLongWindow);
    result.candidates = noveltyCandidates (result.features, result.novelty2, result.novelty4, result.novelty8);
    result.dpBoundaries = dynamicBoundaries (result.features, true);
    result.dpAllBoundaries = dynamicBoundaries (result.features, false);
    result.boundaries = buildBoundaries (result.features, result.novelty2, result.novelty4, result.novelty8, result.candidates, result.dpBoundaries);

    // Bar 1 is never among the starts, since buildBoundaries keeps only later bars; without any
    // boundary the list is empty.
    std::vector<int> starts;
    starts.reserve (result.boundaries.size());
    for (const auto& b : result.boundaries)
        starts.push_back (b.bar);
    result.named = nameSections (result.features, starts, vocabulary);

    result.sections.reserve (result.named.size());
    for (const auto& named : result.named)
        result.sections.push_back ({ named.name, named.from, named.to, named.energy });

    result.barFeatures.reserve (result.features.size());
    for (const auto& f : result.features)
        result.barFeatures.push_back ({ f.normKickFlux, f.normFlux, f.fx });
    return result;
}
} // namespace kestro::sections
