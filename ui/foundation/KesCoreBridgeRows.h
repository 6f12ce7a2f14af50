// What the two ways of building track rows share: the row's header fields and where its picture comes from.
// Internal to the bridge; message thread.
#pragma once

#include "ui/foundation/KesCoreBridge.h"

#include <cstddef>
#include <vector>

namespace kesBridgeRows
{
// Where a row's picture comes from: a display wave or a measured envelope, with whole bars of cells.
// Null cells means the row has no picture.
struct EnvelopeSource
{
    const std::vector<float>* cells = nullptr;
    int columnsPerBar = 0;
    float peak = 0.0f;

    [[nodiscard]] std::size_t bars() const { return columnsPerBar > 0 && cells != nullptr ? cells->size() / static_cast<std::size_t> (columnsPerBar) : 0; }
};

/** Row a of the used tracks with its name, role, source file (where the paths reach its track) and, on a
    return path, the given note; no bars and no picture yet. */
[[nodiscard]] KesTrackArea::Track headerRow (const kestro::Track& track,
                                             std::size_t a,
                                             const std::vector<std::size_t>& indices,
                                             const juce::StringArray* sourcePaths,
                                             const char* returnPathNote);

/** Row a's picture: its display wave where one is present, else its track's measured envelope where that
    has points and a peak, else none. */
[[nodiscard]] EnvelopeSource envelopeSourceFor (std::size_t a,
                                                const std::vector<std::size_t>& indices,
                                                const kestro::measure::Result* measurement,
                                                const std::vector<KesCoreBridge::DisplayWave>* waves);
} // namespace kesBridgeRows
