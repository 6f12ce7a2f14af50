// Hand-built inputs for the diagnosis tests: used tracks with their per-bar activity, sections
// and cases, held in one place so the views' pointers stay valid.
#pragma once

#include "core/DiagnoseTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace diagtest
{
namespace dg = kestro::diagnose;

/** One used track with its own storage. */
struct TrackData
{
    std::string name;
    std::string role;
    std::string id;
    bool returnPath = false;
    std::vector<float> levels; // sustained level per song bar
    std::vector<std::uint8_t> sounding; // level class per song bar
    int bars = 0; // complete bars of the track's audio
    int soundingBars = 0;
    int longestRun = 0;
    std::vector<float> samples;
};

/** Per-bar activity as text: '0' silent, '1' to '3' the level class; the sustained level is the class / 3. */
inline TrackData track (std::string name, std::string role, const std::string& pattern)
{
    TrackData t;
    t.name = std::move (name);
    t.role = std::move (role);
    t.id = t.name + ".wav#1";
    t.bars = static_cast<int> (pattern.size());
    int run = 0;
    for (const char c : pattern)
    {
        const int level = c - '0';
        t.sounding.push_back (static_cast<std::uint8_t> (level));
        t.levels.push_back (static_cast<float> (level) / 3.0f);
        run = level != 0 ? run + 1 : 0;
        t.longestRun = run > t.longestRun ? run : t.longestRun;
        t.soundingBars += level != 0 ? 1 : 0;
    }
    return t;
}

/** n copies of a bar's class character. */
inline std::string bars (std::size_t n, char c)
{
    return std::string (n, c);
}

inline kestro::sections::Section section (std::string name, int from, int to, double energy = 0.5)
{
    kestro::sections::Section s;
    s.name = std::move (name);
    s.from = from;
    s.to = to;
    s.energy = energy;
    return s;
}

/** Everything a finding rule reads, owned. */
struct Song
{
    std::vector<dg::StemView> stems;
    std::deque<TrackData> data;
    std::vector<dg::TrackView> views;
    std::vector<kestro::sections::Section> sections;
    std::vector<dg::TransitionCase> transitions;
    std::vector<dg::SeamCase> seams;
    std::vector<dg::NeighbourCase> neighbours;
    std::vector<dg::RepeatCase> repeats;
    dg::Overview overview;
    std::size_t bars = 64;
    double barSeconds = 2.0;
    bool loop = false;
    bool preferNamedSeam = true;
    bool withFirstDrop = true;

    Song() = default;
    Song (const Song&) = delete;
    Song& operator= (const Song&) = delete;

    void add (TrackData t)
    {
        data.push_back (std::move (t));
        const auto& d = data.back();
        dg::TrackView v;
        v.name = &d.name;
        v.role = &d.role;
        v.returnPath = d.returnPath;
        v.soundingBars = d.soundingBars;
        v.levels = &d.levels;
        v.id = &d.id;
        v.bars = d.bars;
        v.longestRun = d.longestRun;
        v.sounding = &d.sounding;
        v.samples = &d.samples;
        views.push_back (v);
    }

    [[nodiscard]] dg::ItemInputs inputs() const
    {
        return { stems, views, sections, transitions, seams, neighbours, repeats, overview, bars, barSeconds, loop, preferNamedSeam, withFirstDrop };
    }
};

/** The text of every phrase of a list, template or literal, in order. */
inline std::vector<std::string> texts (const std::vector<dg::Phrase>& phrases)
{
    std::vector<std::string> out;
    for (const auto& p : phrases)
        out.push_back (p.text);
    return out;
}

/** The English texts of a phrase's arguments. */
inline std::vector<std::string> args (const dg::Phrase& phrase)
{
    std::vector<std::string> out;
    for (const auto& a : phrase.args)
        out.push_back (a.text);
    return out;
}
} // namespace diagtest
