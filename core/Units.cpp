/*
 * Converts a tempo into bar lengths: 120 bpm gives 2 seconds, or 44100 samples.
 */
#include "core/Units.h"

namespace kestro
{
double barSeconds (double bpm)
{
    return 60.0 / bpm * kBeatsPerBar;
}

double barSamples (double bpm)
{
    return 60.0 / bpm * kBeatsPerBar * kSampleRate;
}
} // namespace kestro
