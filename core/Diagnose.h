// The diagnosis of one measured song: the cases (transitions, seams, neighbours, repeats,
// overview) and the findings with their English texts and phrase templates.
// Pure function over values; any thread; no state survives a call.
#pragma once

#include "core/DiagnoseTypes.h"
#include "core/Measure.h"
#include "core/Vocabulary.h"

#include <vector>

namespace kestro
{
struct Track;
}

namespace kestro::diagnose
{
/** The diagnosis; invalid and empty unless the measurement is valid, there is a section and every used track is measured.
    loop drops the structure findings; preferNamedSeam names the most important unprepared seam; withFirstDrop adds the first-drop finding. */
[[nodiscard]] Analysis analyze (const std::vector<Track>& tracks, const measure::Result& measurement, const sections::Analysis& sectionAnalysis,
                                bool loop, Vocabulary vocabulary, bool preferNamedSeam, bool withFirstDrop);
} // namespace kestro::diagnose
