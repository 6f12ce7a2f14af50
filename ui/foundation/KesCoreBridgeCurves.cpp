/*
 * Derives bar runs, per-bar curves and role bits from a proposal's clips and lanes and from the
 * measured level classes of the used tracks. Lane i is paired with the i-th used track, and
 * usedTrackIndices turns that position into the index in the loaded list by which the measurement
 * is addressed. The fractions are built from the changed runs and the energy curve from the
 * density, so a change to either base function carries over. Clip bars, source bars and runs count
 * from 1, while the gains and source bars of a lane are indexed from 0.
 */
#include "ui/foundation/KesCoreBridge.h"

#include "core/SectionFeatures.h"

#include <algorithm>

namespace
{
// Once this holds, endBar can be cast to an unsigned size and divided by without a further check.
bool hasBars (const kestro::proposal::Result& proposal)
{
    return proposal.built && proposal.endBar > 0;
}

// Whether the track at `index` of the loaded list sounds in 1-based song bar `bar`; false for a
// track or bar the measurement does not hold.
bool soundsIn (const kestro::measure::Result& measurement, std::size_t index, std::int32_t bar)
{
    if (index >= measurement.measurements.size() || bar < 1)
        return false;
    const auto& classes = measurement.measurements[index].levelClass;
    const auto at = static_cast<std::size_t> (bar - 1);
    // Any nonzero level class counts as sounding. A track whose class list is shorter than the
    // song is silent in the remaining bars.
    return at < classes.size() && classes[at] != 0;
}
} // namespace

std::vector<juce::Range<int>> KesCoreBridge::changedBars (const kestro::proposal::Result& proposal)
{
    std::vector<juce::Range<int>> runs;
    if (! hasBars (proposal))
        return runs;
    const int end = proposal.endBar;
    // The extra slot lets a 1-based bar be the index itself; slot 0 stays false.
    std::vector<bool> marked (static_cast<std::size_t> (end) + 1, false); // index = bar
    // A clip marks its whole span, cut to 1..end. Overlapping clips mark the same slots, so a bar
    // changed on several tracks still appears in one run only.
    for (const auto& clip : proposal.clips)
        if (clip.bar != clip.sourceBar || clip.moved)
            for (int bar = std::max (1, clip.bar); bar <= std::min (clip.lastBar, end); ++bar)
                marked[static_cast<std::size_t> (bar)] = true;

    int runStart = 0;
    // The loop goes one bar past the end, where on is false, so a run that reaches the last bar is
    // closed too. With end 8 and bars 3, 4 and 8 marked, the runs are (3, 5) and (8, 9).
    for (int bar = 1; bar <= end + 1; ++bar)
    {
        const bool on = bar <= end && marked[static_cast<std::size_t> (bar)];
        if (on && runStart == 0)
            runStart = bar;
        else if (! on && runStart != 0)
        {
            runs.emplace_back (runStart, bar);
            runStart = 0;
        }
    }
    return runs;
}

std::vector<juce::Range<float>> KesCoreBridge::changedFractions (const kestro::proposal::Result& proposal)
{
    std::vector<juce::Range<float>> fractions;
    if (! hasBars (proposal))
        return fractions;
    const auto length = static_cast<float> (proposal.endBar);
    // Subtracting 1 turns 1-based bars into distances from the start: in 8 bars the run (3, 5)
    // becomes 0.25 to 0.5, and a run ending at 9 ends at 1.
    for (const auto& run : changedBars (proposal))
        fractions.emplace_back (static_cast<float> (run.getStart() - 1) / length, static_cast<float> (run.getEnd() - 1) / length);
    return fractions;
}

std::vector<float> KesCoreBridge::proposalDensity (const kestro::proposal::Result& proposal)
{
    std::vector<float> density;
    if (! hasBars (proposal) || proposal.lanes.empty())
        return density;
    const auto lanes = static_cast<double> (proposal.lanes.size());
    density.reserve (static_cast<std::size_t> (proposal.endBar));
    for (std::size_t bar = 0; bar < static_cast<std::size_t> (proposal.endBar); ++bar)
    {
        double sum = 0.0;
        for (const auto& lane : proposal.lanes)
            if (bar < lane.gains.size() && lane.gains[bar] > 0.0f)
                sum += lane.gains[bar];
        // The divisor is the number of lanes, silent ones included: gains of 1, 0.5 and a missing
        // one give 0.5. Gains are not capped, so a value above 1 is possible.
        density.push_back (static_cast<float> (sum / lanes));
    }
    return density;
}

std::vector<float> KesCoreBridge::proposalEnergyCurve (const kestro::proposal::Result& proposal)
{
    auto curve = proposalDensity (proposal);
    if (curve.empty())
        return curve;
    const auto [low, high] = std::minmax_element (curve.begin(), curve.end());
    // Copied out before the loop, because low and high point into the curve that the loop
    // overwrites. A density of 0.25, 0.5, 0.75 becomes 0, 0.5, 1.
    const float m = *low;
    const float span = *high - m;
    for (auto& value : curve)
        value = span > 0.0f ? (value - m) / span : 0.5f;
    return curve;
}

std::vector<float> KesCoreBridge::originalDensity (const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement)
{
    std::vector<float> density;
    const auto used = kestro::usedTrackIndices (tracks);
    if (measurement.valid == 0 || measurement.bars <= 0 || used.empty())
        return density;
    // Used tracks that the measurement does not hold still count in the divisor and lower the
    // share.
    const auto count = static_cast<float> (used.size());
    density.reserve (static_cast<std::size_t> (measurement.bars));
    for (std::int32_t bar = 1; bar <= measurement.bars; ++bar)
    {
        int sounding = 0;
        for (const auto index : used)
            sounding += soundsIn (measurement, index, bar) ? 1 : 0;
        density.push_back (static_cast<float> (sounding) / count);
    }
    return density;
}

std::vector<float> KesCoreBridge::cardReference (bool loop, const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement,
                                                 const kestro::proposal::Result& proposal)
{
    // This path ignores the proposal, so the result has one value per measured bar, while the loop
    // path below gives one per proposal bar.
    if (! loop)
        return originalDensity (tracks, measurement);

    // A loop's bars repeat its few source bars: compare each bar with what its lanes play from.
    std::vector<float> reference;
    const auto used = kestro::usedTrackIndices (tracks);
    if (measurement.valid == 0 || ! hasBars (proposal) || used.empty() || proposal.lanes.size() != used.size())
        return reference;
    const auto lanes = static_cast<float> (proposal.lanes.size());
    reference.reserve (static_cast<std::size_t> (proposal.endBar));
    for (std::size_t bar = 0; bar < static_cast<std::size_t> (proposal.endBar); ++bar)
    {
        int sounding = 0;
        for (std::size_t j = 0; j < used.size(); ++j)
        {
            const auto& sources = proposal.lanes[j].sourceBars;
            // Without a source bar above 0 the lane is taken to play the song bar at its own
            // position: index 4 reads bar 5. Gains are not looked at, so a muted lane counts when
            // its source bar sounds.
            const auto source = bar < sources.size() && sources[bar] > 0 ? sources[bar] : static_cast<std::int32_t> (bar + 1);
            sounding += soundsIn (measurement, used[j], source) ? 1 : 0;
        }
        reference.push_back (static_cast<float> (sounding) / lanes);
    }
    return reference;
}

std::vector<std::uint8_t> KesCoreBridge::proposalRoleBars (const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement,
                                                           const kestro::proposal::Result& proposal, double threshold)
{
    if (! hasBars (proposal))
        return {};
    // The version's own bar features, read through its lanes the way the song's are read from the stems.
    static const kestro::measure::TrackMeasurement kUnmeasured;
    const auto used = kestro::usedTrackIndices (tracks);
    // Unlike cardReference, a mismatch between lanes and used tracks is not refused; the surplus
    // on either side is dropped.
    const auto count = std::min (proposal.lanes.size(), used.size());
    std::vector<kestro::sections::FeatureSource> sources;
    sources.reserve (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto index = used[i];
        sources.push_back ({ &tracks[index], index < measurement.measurements.size() ? &measurement.measurements[index] : &kUnmeasured });
    }
    const kestro::sections::Access access = [&sources, &proposal] (const kestro::sections::FeatureSource& source, int bar)
    {
        // Lane i belongs to used track i.
        std::size_t lane = 0;
        // The callback receives a source and not its position, so the lane is found by comparing
        // track addresses. The bound stops at the last source, which keeps the index within the
        // lanes as long as there is at least one source.
        while (lane + 1 < sources.size() && sources[lane].track != source.track)
            ++lane;
        const auto& gains = proposal.lanes[lane].gains;
        return kestro::sections::proposalAccess (*source.measurement, gains, proposal.lanes[lane].sourceBars, bar);
    };
    return roleBars (kestro::sections::buildFeatures (proposal.endBar, sources, access), threshold);
}
