// Hand-built proposal track views for the proposal step tests: per-bar sound levels written as
// text ("0" silent, "1".."3" sounding; blanks are ignored), RMS derived from them or set by hand.
// Test-only; one thread. The bench owns the measurement lists its views point into.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::test
{
class TrackBench
{
public:
    /** RMS given to a bar of sound level 1; level 2 and 3 get twice and three times as much. */
    static constexpr float kRmsPerLevel = 0.01f;

    /** Adds a track with one bar per level digit; returns its index. */
    std::size_t add (const std::string& name, const std::string& role, std::string_view levels, const std::string& rank = {})
    {
        Material material;
        for (const char c : levels)
        {
            if (c == ' ')
                continue;
            const auto level = static_cast<std::uint8_t> (c - '0');
            material.sounds.push_back (level);
            material.rms.push_back (kRmsPerLevel * static_cast<float> (level));
        }
        materials.push_back (std::move (material));

        proposal::TrackView view;
        view.id = name + "#" + std::to_string (views.size() + 1);
        view.name = name;
        view.role = role;
        view.rank = rank;
        views.push_back (view);
        refresh (views.size() - 1);
        return views.size() - 1;
    }

    /** Replaces a track's RMS list (its sound levels stay) and updates the derived fields. */
    void setRms (std::size_t track, std::vector<float> rms)
    {
        materials[track].rms = std::move (rms);
        refresh (track);
    }

    /** The views, each pointing into this bench. */
    std::vector<proposal::TrackView> views;

private:
    struct Material
    {
        std::vector<float> rms;
        std::vector<std::uint8_t> sounds;
    };

    void refresh (std::size_t track)
    {
        auto& view = views[track];
        const auto& material = materials[track];
        view.rms = &material.rms;
        view.sounds = &material.sounds;
        view.bars = material.sounds.size();
        view.soundingBars = 0;
        view.level = 0.0;
        for (const auto level : material.sounds)
            if (level != 0)
                ++view.soundingBars;
        for (const auto rms : material.rms)
            if (rms > view.level)
                view.level = rms;
    }

    std::deque<Material> materials;
};

/** A text of n copies of c: the levels or gains of n bars alike. */
inline std::string repeatBars (char c, int n)
{
    return std::string (static_cast<std::size_t> (n > 0 ? n : 0), c);
}

/** The text with c written over the 1-based bars first..last (those inside the text). */
inline std::string withBars (std::string text, int first, int last, char c)
{
    const auto from = static_cast<std::size_t> (first > 1 ? first - 1 : 0);
    const auto to = std::min (text.size(), static_cast<std::size_t> (last > 0 ? last : 0));
    if (from < to)
        text.replace (from, to - from, to - from, c);
    return text;
}

/** A lane's gains as text: "1" for 1, "0" for 0, "h" for 0.5, "?" for anything else. */
inline std::string gainsText (const proposal::Lane& lane)
{
    std::string text;
    for (const auto gain : lane.gains)
        text += gain == 1.0f ? '1' : gain == 0.0f ? '0'
                                 : gain == 0.5f   ? 'h'
                                                  : '?';
    return text;
}

/** A lane whose gains are written as "1"/"0"/"h" digits over the given source bars (own bars when empty). */
inline proposal::Lane laneOf (std::string_view gains, std::vector<std::int32_t> sourceBars = {})
{
    proposal::Lane lane;
    for (const char c : gains)
        if (c != ' ')
            lane.gains.push_back (c == '1' ? 1.0f : c == 'h' ? 0.5f
                                                             : 0.0f);
    if (sourceBars.empty())
        for (std::size_t j = 0; j < lane.gains.size(); ++j)
            sourceBars.push_back (static_cast<std::int32_t> (j + 1));
    lane.sourceBars = std::move (sourceBars);
    return lane;
}

/** A build context over the given bar geometry. */
inline proposal::Context contextOf (std::int32_t sourceBars, bool loop, std::int32_t targetBars, bool mayMove)
{
    proposal::Context context;
    context.grid.sourceBars = sourceBars;
    context.grid.loop = loop;
    context.grid.targetBars = targetBars;
    context.mayMove = mayMove;
    return context;
}

/** A plan section over bars from..to (inclusive) at the given energy. */
inline proposal::PlanSection planSection (const std::string& name, std::int32_t from, std::int32_t to, double energy)
{
    proposal::PlanSection section;
    section.name = name;
    section.from = from;
    section.to = to;
    section.bars = to - from + 1;
    section.energy = energy;
    return section;
}

/** The gains of every lane as text, one string per lane. */
inline std::vector<std::string> gainsTexts (const std::vector<proposal::Lane>& lanes)
{
    std::vector<std::string> texts;
    for (const auto& lane : lanes)
        texts.push_back (gainsText (lane));
    return texts;
}
} // namespace kestro::test

namespace kestro::proposal
{
/** Change lines and section counts print as their fields in test failures. */
inline void PrintTo (const Change& change, std::ostream* os)
{
    *os << "{ \"" << change.status << "\", \"" << change.title << "\", \"" << change.text << "\" }";
}

inline void PrintTo (const SectionCount& count, std::ostream* os)
{
    *os << "{ \"" << count.name << "\", " << count.count << " }";
}
} // namespace kestro::proposal
