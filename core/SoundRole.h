// The role a track's sound suggests (kick, bass, perc, vocal or harm), heard from up to eight
// audible bars: spectrum shares, onset rate, crest and level variation. A pure function; any
// thread. The record is returned by value; the bar measurement keeps it as shared constant data.
#pragma once

#include "core/Parallel.h"

#include <cstddef>
#include <string>

namespace kestro
{
struct Track;
}

namespace kestro::measure
{
struct TrackMeasurement;

/** What the sound of one track says about its role; found is false (all else empty) when nothing could be heard. */
struct SoundRole
{
    bool found = false;
    std::string role; // "kick", "bass", "perc", "vocal" or "harm"
    bool reliable = false; // the role is "kick", "bass" or "perc"
    double centroid = 0.0; // Hz
    double subShare = 0.0; // power below 120 Hz
    double lowMidShare = 0.0; // 120 Hz up to 500 Hz
    double midShare = 0.0; // 500 Hz up to 2000 Hz
    double upperMidShare = 0.0; // 2000 Hz up to 6000 Hz
    double highShare = 0.0; // 6000 Hz and up
    double bassShare = 0.0; // below 250 Hz
    double onsetRate = 0.0; // onsets per second of loud windows
    double crest = 0.0; // mean peak / RMS of the loud windows
    double activity = 0.0; // active bars / song bars
    double variation = 0.0; // standard deviation / mean of the window RMS
    std::string reason; // English sentence for the chosen role
};

/** The sound role of track from its measured bars (bar RMS and active bars filled) at the grid of secondsPerBar and offset (seconds); the empty record when silent or nothing is loud. Its windows' spectra are worked out through forEach (in order here when empty). */
[[nodiscard]] SoundRole soundRole (const Track& track, const TrackMeasurement& measurement, double secondsPerBar, double offset, std::size_t songBars,
                                   const ForEach& forEach = {});

/** True when the sound role clearly names "kick", "bass" or "perc" against a role that no name word chose (role not "off"). */
[[nodiscard]] bool soundRoleContradicts (const SoundRole& sound, const Track& track);
} // namespace kestro::measure
