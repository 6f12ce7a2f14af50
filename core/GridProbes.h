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

/** Bar one (seconds, within the first bar) when the user puts it on beat (0-based) of the grid of tempo bpm from gridOffsetSeconds:
    the picked beat taken back by whole bars into the first bar, as detection places bar one; gridOffsetSeconds for a tempo
    not above 0. */
[[nodiscard]] double pickedBarOne (double gridOffsetSeconds, double bpm, int beat);

/** The hits of a grid-check picture of beats beats from beat firstBeat: per beat with an onset, its strongest onset's place in
    beats from firstBeat and its strength against the strongest of the picture (0..1); beats without onset give no hit, and
    a picture without onsets none at all. */
struct PictureHits
{
    std::vector<float> places;
    std::vector<float> strengths;
};
[[nodiscard]] PictureHits pictureHits (const std::vector<float>& curve, double offsetSeconds, double tempo, int firstBeat, int beats);

/** First bar (1-based) of a picture width bars wide: the first hit bar, no later than the start of the last width bars, at least 1. */
[[nodiscard]] int pictureStartBar (int firstHitBar, int bars, int width);
} // namespace kestro::tempo
