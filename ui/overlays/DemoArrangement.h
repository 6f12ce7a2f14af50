// The built-in 128-bar example song the arrange screen shows before anything is loaded.
// No audio and no state: every call builds its values anew.
#pragma once

#include "core/SectionAnalysis.h"
#include "core/SectionFeatures.h"
#include "core/Track.h"

#include <vector>

namespace DemoArrangement
{
/** Eight sections tiling bars 1..128. */
[[nodiscard]] std::vector<kestro::sections::Section> sections();
/** Nine tracks without samples: eight that sound, one silent "Ref Mix". */
[[nodiscard]] std::vector<kestro::Track> tracks();
/** One feature per bar, bar 1 first, over eight lanes (the tracks without "Ref Mix"). */
[[nodiscard]] std::vector<kestro::sections::Feature> features();
} // namespace DemoArrangement
