// A small song for the gesture tests: plan sections, per-track lanes, bar levels and samples made
// in code. Bars last one second at 22050 Hz unless a test says otherwise, so bar b starts at
// sample (b - 1) * 22050 plus the offset.
#pragma once

#include "core/Gestures.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kestro::gestures::testing
{
inline constexpr double kRate = 22050.0;

struct Song
{
    int bars = 0;
    double barSeconds = 1.0;
    double offsetSeconds = 0.0;
    std::vector<proposal::PlanSection> sections;
    std::vector<proposal::Lane> lanes;
    std::vector<Track> tracks;
    std::deque<std::vector<float>> lists; // stable storage behind the track pointers

    explicit Song (int barCount) : bars (barCount) {}

    /** Appends a section key over bars from..to. */
    Song& section (const std::string& key, int from, int to)
    {
        sections.push_back ({ key, from, to, to - from + 1, 0.0, {} });
        return *this;
    }

    /** Adds a track playing its own bar b at target bar b with gain 1 everywhere; level and share per bar are constant. */
    std::size_t track (const std::string& role, float barLevel, float lowShare = 0.5f, bool isFill = false)
    {
        auto& rms = lists.emplace_back (static_cast<std::size_t> (bars), barLevel);
        auto& share = lists.emplace_back (static_cast<std::size_t> (bars), lowShare);
        Track t;
        t.role = role;
        t.isFill = isFill;
        t.barRms = &rms;
        t.lowShare = &share;
        tracks.push_back (t);
        proposal::Lane lane;
        for (int b = 1; b <= bars; ++b)
        {
            lane.gains.push_back (1.0f);
            lane.sourceBars.push_back (b);
        }
        lanes.push_back (lane);
        return tracks.size() - 1;
    }

    /** Gives track k samples: silence over the whole song, to be shaped by the caller. */
    std::vector<float>& samples (std::size_t k)
    {
        auto& list = lists.emplace_back (static_cast<std::size_t> (sampleAt (bars + 1, 0)), 0.0f);
        tracks[k].samples = &list;
        return list;
    }

    /** Track k's samples for changing in place; they are the song's own lists, given out read-only to the tracks. */
    std::vector<float>& samplesOf (std::size_t k)
    {
        return const_cast<std::vector<float>&> (*tracks[k].samples);
    }

    /** The sample index of offset samples into bar b. */
    [[nodiscard]] std::int64_t sampleAt (int bar, std::int64_t offset) const
    {
        return static_cast<std::int64_t> ((offsetSeconds + (bar - 1) * barSeconds) * kRate) + offset;
    }

    /** Sets track k's gain over target bars from..to. */
    Song& gain (std::size_t k, int from, int to, float value)
    {
        for (int b = from; b <= to; ++b)
            lanes[k].gains[static_cast<std::size_t> (b - 1)] = value;
        return *this;
    }

    [[nodiscard]] Input input() const
    {
        Input in;
        in.sections = &sections;
        in.tracks = tracks;
        in.lanes = &lanes;
        in.sampleRate = kRate;
        in.barSeconds = barSeconds;
        in.offsetSeconds = offsetSeconds;
        return in;
    }
};

/** Writes a burst of constant amplitude into samples from first for count samples. */
inline void burst (std::vector<float>& samples, std::int64_t first, std::int64_t count, float amplitude)
{
    for (auto i = first; i < first + count && i < static_cast<std::int64_t> (samples.size()); ++i)
        samples[static_cast<std::size_t> (i)] = amplitude;
}
} // namespace kestro::gestures::testing
