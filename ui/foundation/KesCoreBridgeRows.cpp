/*
 * Fills the header fields of a track row and picks the cells its picture is made from. Both
 * functions take a position among the used tracks; source paths and measurements are reached
 * through indices, while display waves are addressed by the position itself.
 */
#include "ui/foundation/KesCoreBridgeRows.h"

namespace kesBridgeRows
{
KesTrackArea::Track headerRow (const kestro::Track& track,
                               std::size_t a,
                               const std::vector<std::size_t>& indices,
                               const juce::StringArray* sourcePaths,
                               const char* returnPathNote)
{
    KesTrackArea::Track row;
    row.name = juce::String::fromUTF8 (track.name.c_str());
    row.role = KesCoreBridge::toRole (track.role);
    // If the used tracks are numbers 0, 2 and 3 of the loaded list, row 1 takes path 2.
    if (sourcePaths != nullptr && a < indices.size() && indices[a] < static_cast<std::size_t> (sourcePaths->size()))
        row.sourceFile = (*sourcePaths)[static_cast<int> (indices[a])];
    if (track.returnPath)
        row.note = returnPathNote;
    return row;
}

EnvelopeSource envelopeSourceFor (std::size_t a,
                                  const std::vector<std::size_t>& indices,
                                  const kestro::measure::Result* measurement,
                                  const std::vector<KesCoreBridge::DisplayWave>* waves)
{
    // The result points into the waves or the measurement, which must outlive it. A wave whose
    // cells are all 0 is not present, so the measured envelope is tried next.
    if (waves != nullptr && a < waves->size() && (*waves)[a].isPresent())
        return { &(*waves)[a].cells, (*waves)[a].columnsPerBar, (*waves)[a].peak };
    if (measurement != nullptr && a < indices.size() && indices[a] < measurement->measurements.size())
    {
        const auto& m = measurement->measurements[indices[a]];
        if (m.pointsPerBar != 0 && m.peakPoint > 0.0)
            return { &m.envelope, static_cast<int> (m.pointsPerBar), static_cast<float> (m.peakPoint) };
    }
    return {};
}
} // namespace kesBridgeRows
