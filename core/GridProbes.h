// Numbers for the import assistant's grid check: the strongest onset of a beat and where in the
// beat it falls, the first bar where the music clearly starts, and the first bar of the picture.
// Pure functions; any thread.
#pragma once

#include <vector>

namespace kestro::tempo
{
/** The strongest onset of one beat and its place, in beats from the grid origin. */
struct PeakPlace
{
    float peak = 0.0f;
    double place = 0.0;
};

/** Strongest curve value in beat beatIndex of the grid (tempo bpm from offsetSeconds) and its place in beats; (0, beatIndex) for a negative beat, a tempo not above 0 or an empty curve. */
[[nodiscard]] PeakPlace peakWithPlaceInBeat (const std::vector<float>& curve, double offsetSeconds, double tempo, int beatIndex);

/** Strongest curve value in beat beatIndex (0 for a negative beat, a tempo not above 0, an empty curve or window). */
[[nodiscard]] float peakInBeat (const std::vector<float>& curve, double offsetSeconds, double tempo, int beatIndex);

/** First bar (1-based) with a hit followed by another within one bar's beats; else the first bar with a hit; 1 when nothing is found or the input is unusable. */
[[nodiscard]] int firstBarWithHits (const std::vector<float>& curve, double offsetSeconds, double tempo, int bars, int beatsPerBar);

/** First bar (1-based) of a picture width bars wide: the first hit bar, no later than the start of the last width bars, at least 1. */
[[nodiscard]] int pictureStartBar (int firstHitBar, int bars, int width);
} // namespace kestro::tempo
