/*
 * Builds a fixed example song from constant tables. The tables share indices: a row of kLevels is
 * a lane, which is a track of tracks() with "Ref Mix" left out, and a column is a section in the
 * order of sections(). features() walks the sections bar by bar and works out each bar's numbers
 * from its column.
 */
#include "ui/overlays/DemoArrangement.h"

#include <array>
#include <cstddef>
#include <string>

namespace DemoArrangement
{
namespace
{
constexpr std::size_t kLanes = 8;
constexpr std::size_t kSections = 8;

const std::array<const char*, kLanes> kLaneRoles { "kick", "bass", "perc", "drums", "harm", "vocal", "fx", "fx" };

// Rows are lanes, columns the sections in order.
constexpr std::array<std::array<double, kSections>, kLanes> kLevels { {
    { 0.35, 0.65, 0.0, 0.95, 0.0, 0.95, 0.45, 0.2 },
    { 0.0, 0.45, 0.15, 0.9, 0.15, 0.9, 0.3, 0.0 },
    { 0.0, 0.4, 0.0, 0.75, 0.0, 0.8, 0.25, 0.0 },
    { 0.25, 0.55, 0.2, 0.7, 0.2, 0.72, 0.4, 0.15 },
    { 0.3, 0.5, 0.55, 0.65, 0.55, 0.68, 0.5, 0.35 },
    { 0.0, 0.2, 0.6, 0.35, 0.65, 0.4, 0.55, 0.0 },
    { 0.1, 0.6, 0.1, 0.2, 0.1, 0.22, 0.1, 0.05 },
    { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 },
} };

// An index into sections(); it has to move along when a section is put in front of the buildup.
constexpr std::size_t kBuildup = 1; // the section whose lanes rise with the bar
constexpr std::size_t kFirstFxLane = 6;

// Averages the lanes that carry the role and gives 0 when none does. The two fx lanes in the intro
// hold 0.1 and 0.0, so fx is 0.05. The levels must hold kLanes values.
double roleMean (const std::vector<double>& levels, const std::string& role)
{
    double sum = 0.0;
    int count = 0;
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        if (role == kLaneRoles[lane])
        {
            sum += levels[lane];
            ++count;
        }
    return count > 0 ? sum / count : 0.0;
}
} // namespace

std::vector<kestro::sections::Section> sections()
{
    // Both ends of a range belong to the section, so each one starts a bar after the last one
    // ended.
    return { { "intro", 1, 16, 0.3 },      { "buildup", 17, 32, 0.55 }, { "breakdown", 33, 40, 0.22 },
             { "drop", 41, 64, 0.95 },     { "breakdown", 65, 80, 0.22 }, { "drop", 81, 104, 0.95 },
             { "cooldown", 105, 112, 0.45 }, { "outro", 113, 128, 0.3 } };
}

std::vector<kestro::Track> tracks()
{
    struct Row
    {
        const char* name;
        const char* role;
    };
    static constexpr std::array<Row, 9> rows { { { "Kick", "kick" }, { "Sub", "bass" }, { "Clap", "perc" },
                                                 { "Hats", "drums" }, { "Ref Mix", "off" }, { "Lead", "harm" },
                                                 { "Vox", "vocal" }, { "Riser", "fx" }, { "Verb", "fx" } } };
    std::vector<kestro::Track> result;
    result.reserve (rows.size());
    for (const auto& row : rows)
    {
        kestro::Track track;
        track.name = row.name;
        track.role = row.role;
        track.nameRole = row.role;
        track.silent = track.name == "Ref Mix";
        track.returnPath = track.name == "Verb";
        result.push_back (std::move (track));
    }
    return result;
}

std::vector<kestro::sections::Feature> features()
{
    std::vector<kestro::sections::Feature> result;
    const auto all = sections();
    for (std::size_t s = 0; s < all.size(); ++s)
    {
        const auto& section = all[s];
        if (section.to < section.from)
            continue;
        // The last bar lies to - from steps after the first, so bars 17 to 32 give a span of 15
        // and t runs from 0 to exactly 1. A section of one bar would divide by zero, hence the 1.
        const int span = section.from < section.to ? section.to - section.from : 1;
        for (int bar = section.from; bar <= section.to; ++bar)
        {
            const double t = static_cast<double> (bar - section.from) / span;
            kestro::sections::Feature feature;
            feature.bar = bar;
            feature.levels.resize (kLanes);
            double sum = 0.0;
            for (std::size_t lane = 0; lane < kLanes; ++lane)
            {
                double level = kLevels[lane][s];
                // In the buildup the first fx lane ignores its table value and climbs from 0.08 to
                // 1.0. The other lanes go from 40 to 100 percent of theirs, so the kick's 0.65
                // starts at 0.26.
                if (s == kBuildup)
                    level = lane == kFirstFxLane ? 0.08 + 0.92 * t : level * (0.4 + 0.6 * t);
                feature.levels[lane] = level;
                if (level > 0.08)
                    ++feature.active;
                sum += level;
            }
            // The factor is one eighth, the mean over kLanes; it must change with the lane count.
            feature.level = sum * 0.125;
            const auto& roles = kestro::sections::roleOrder();
            // Paired by position with roleOrder(), so both must list the roles in the same order.
            // The pointers lead into this feature and must be used before it is moved into the
            // result.
            double* perRole[] = { &feature.kick, &feature.drums, &feature.perc, &feature.bass,
                                  &feature.harm, &feature.vocal, &feature.fx };
            for (std::size_t r = 0; r < roles.size() && r < std::size (perRole); ++r)
                *perRole[r] = roleMean (feature.levels, roles[r]);
            result.push_back (std::move (feature));
        }
    }
    return result;
}
} // namespace DemoArrangement
