// The decoded size of a load from the files' headers alone, for the memory guard that runs before
// a load starts: every file counted at most at what its bytes can hold, so one header that claims
// gigabytes it does not carry cannot refuse a whole folder. Any thread; reads headers only.
#pragma once

#include "core/LoadEstimate.h"

#include <juce_core/juce_core.h>

namespace KesLoadMeasure
{
/** The estimate of kestro::load::decodedLoadBytes over the files (full paths) a reader opens;
    files that are not regular, cannot be read or have no audio are left out (ok with 0 bytes for none). */
[[nodiscard]] kestro::load::Estimate decodedBytes (const juce::StringArray& files);
} // namespace KesLoadMeasure
