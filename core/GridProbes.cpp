/*
 * Maps a grid given in seconds and tempo onto the frames of an onset curve and reads peaks from
 * it. Both peak readers take the same path: usable rejects bad input, beatWindow picks the beat's
 * frames, and a loop finds the largest value there. firstBarWithHits and pictureHits build on
 * these readers, while pickedBarOne and pictureStartBar are plain arithmetic. Nothing is kept
 * between calls.
 */
#include "core/GridProbes.h"

#include "core/Units.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestro::tempo
{
namespace
{
// A beat is a hit when its peak reaches this share of the curve's largest value.
constexpr float kHitShare = 0.1f;

// Half-open frame range: end itself is not read, so equal bounds mean no frames.
struct Window
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Frames ceil(o0 + k g) .. ceil(o0 + k g + g) of beat k, clamped into the curve.
Window beatWindow (std::size_t frames, double originFrames, double beatFrames, int beatIndex)
{
    const double n = static_cast<double> (frames);
    const double at = originFrames + static_cast<double> (beatIndex) * beatFrames;
    const double from = std::ceil (at);
    // Neighbouring beats round their common border the same way, so they share no frame,
    // floating-point error aside. With origin 2.5 and 10 frames per beat, beat 1 covers frames 13
    // to 22.
    const double to = std::ceil (at + beatFrames);
    // Not-a-number bounds give an empty window.
    const double begin = from >= 0.0 ? std::min (from, n) : (from < 0.0 ? 0.0 : n);
    // A beat that ends before the curve starts has to below begin and becomes empty instead of
    // running backwards.
    const double end = to >= begin ? std::min (to, n) : begin;
    return { static_cast<std::size_t> (begin), static_cast<std::size_t> (end) };
}

bool usable (const std::vector<float>& curve, double tempo, int beatIndex)
{
    return beatIndex >= 0 && tempo > 0.0 && ! curve.empty();
}
} // namespace

PeakPlace peakWithPlaceInBeat (const std::vector<float>& curve, double offsetSeconds, double tempo, int beatIndex)
{
    PeakPlace out { 0.0f, static_cast<double> (beatIndex) };
    if (! usable (curve, tempo, beatIndex))
        return out;
    const double o0 = offsetSeconds * kTempoFramesPerSecond;
    const double g = 60.0 / tempo * kTempoFramesPerSecond;
    const auto w = beatWindow (curve.size(), o0, g, beatIndex);
    // The strict comparison keeps the earliest of equal peaks; a beat with no value above 0 leaves
    // out as it was set up.
    for (std::size_t i = w.begin; i < w.end; ++i)
        if (curve[i] > out.peak)
        {
            out.peak = curve[i];
            out.place = (static_cast<double> (i) - o0) / g;
        }
    return out;
}

float peakInBeat (const std::vector<float>& curve, double offsetSeconds, double tempo, int beatIndex)
{
    if (! usable (curve, tempo, beatIndex))
        return 0.0f;
    const double o0 = offsetSeconds * kTempoFramesPerSecond;
    const double g = 60.0 / tempo * kTempoFramesPerSecond;
    const auto w = beatWindow (curve.size(), o0, g, beatIndex);
    float peak = 0.0f;
    for (std::size_t i = w.begin; i < w.end; ++i)
        peak = std::max (peak, curve[i]);
    return peak;
}

int firstBarWithHits (const std::vector<float>& curve, double offsetSeconds, double tempo, int bars, int beatsPerBar)
{
    if (bars <= 0 || beatsPerBar <= 0 || ! (tempo > 0.0) || curve.empty())
        return 1;
    float largest = 0.0f;
    for (float v : curve)
        if (v > largest)
            largest = v;
    if (! (largest > 0.0f))
        return 1;
    // The share refers to the whole curve, including frames outside the given bars.
    const float threshold = kHitShare * largest;
    auto isHit = [&] (long long beat)
    { return peakInBeat (curve, offsetSeconds, tempo, static_cast<int> (beat)) >= threshold; };

    const long long lastBeat = static_cast<long long> (bars) * beatsPerBar - 1;
    int firstHitBar = 0;
    for (int bar = 0; bar < bars; ++bar)
    {
        const long long first = static_cast<long long> (bar) * beatsPerBar;
        for (long long beat = first; beat < first + beatsPerBar; ++beat)
        {
            if (! isHit (beat))
                continue;
            if (firstHitBar == 0)
                firstHitBar = bar + 1;
            // The search crosses the bar line: with 4 beats per bar, a hit on beat 2 looks at
            // beats 3 to 6. It covers the rest of its own bar, so the break below loses no hit.
            const long long until = std::min (beat + beatsPerBar, lastBeat);
            for (long long next = beat + 1; next <= until; ++next)
                if (isHit (next))
                    return bar + 1;
            break; // the rest of this bar is skipped
        }
    }
    return firstHitBar > 0 ? firstHitBar : 1;
}

PictureHits pictureHits (const std::vector<float>& curve, double offsetSeconds, double tempo, int firstBeat, int beats)
{
    PictureHits out;
    float largest = 0.0f;
    for (int b = 0; b < beats; ++b)
    {
        const auto p = peakWithPlaceInBeat (curve, offsetSeconds, tempo, firstBeat + b);
        // A beat where nothing sets in (a silent stem) shows no hit.
        if (! (p.peak > 0.0f))
            continue;
        out.places.push_back (static_cast<float> (p.place - firstBeat));
        out.strengths.push_back (p.peak);
        largest = std::max (largest, p.peak);
    }
    // Peaks 0.2 and 0.5 become 0.4 and 1. largest is above 0 whenever there is an entry to divide.
    for (auto& s : out.strengths)
        s /= largest;
    return out;
}

double pickedBarOne (double gridOffsetSeconds, double bpm, int beat)
{
    if (! (bpm > 0.0) || ! std::isfinite (bpm) || ! std::isfinite (gridOffsetSeconds))
        return gridOffsetSeconds;
    const double beatSeconds = 60.0 / bpm;
    const double bar = static_cast<double> (kBeatsPerBar) * beatSeconds;
    // This can be negative, and fmod keeps the sign, hence the added bar and second fmod below:
    // with 2-second bars, -0.5 gives 1.5.
    const double picked = gridOffsetSeconds + static_cast<double> (beat) * beatSeconds;
    // Whole bars exactly, so that the grid keeps its beats; a pick is the user's, not snapped to the bar end.
    return std::fmod (std::fmod (picked, bar) + bar, bar);
}

int pictureStartBar (int firstHitBar, int bars, int width)
{
    // With 40 bars and width 16 this is 25: a first hit at 9 moves the start to 9, one at 30
    // leaves it.
    int start = std::max (bars - width, 0) + 1;
    if (firstHitBar < start)
        start = firstHitBar;
    return std::max (start, 1);
}
} // namespace kestro::tempo
