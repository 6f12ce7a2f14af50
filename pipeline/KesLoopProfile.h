// The profile of a loop read from its tracks and its analysis: the repeating phrase length, the job
// each used track does (carrier, addition, accent) and which tracks always sound in the same bars.
// A plain value record with static operations; no state; any thread. Results are values the caller owns.
#pragma once

#include "pipeline/KesAnalysis.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KesLoopProfile
{
    /** What a track does in the loop. */
    enum class Job : std::int32_t
    {
        None = 0, // not read
        Carrier = 1, // harmonic or vocal, plays in long stretches
        Addition = 2, // any other track that plays in long stretches
        Accent = 3 // short stretches of sound
    };

    /** Whether a track always plays together with another one. */
    enum class Binding : std::int32_t
    {
        None = 0, // not read, no pattern, or sounds in every bar
        Independent = 1, // a pattern of its own
        Bound = 2 // another track sounds in exactly the same bars
    };

    /** One used track of the loop. */
    struct TrackNote
    {
        std::size_t slot = 0; // position in the used-track list, the index of its proposal lane
        Job job = Job::None;
        Binding binding = Binding::None;
        std::size_t partner = 0; // bound: the smallest slot sharing its pattern (its own included); else 0
        std::int32_t period = 0; // repeat period of its per-bar levels, at most the bar count; 0 when not read
        bool varies = false; // its per-bar levels are not all the same
    };

    std::vector<TrackNote> notes; // one per used track, in track order
    std::int32_t loopBars = 0; // phrase length in bars; meaningful only when loopKnown
    bool loopKnown = false;
    std::size_t bound = 0; // tracks whose binding is Bound

    /** Profiles the used tracks over the analysis's measurement; without a valid measurement covering every track the notes carry only their slots. */
    [[nodiscard]] static KesLoopProfile read (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis);

    /** Smallest proper divisor j >= 2 of the length at which the values repeat with step j; the length itself when none or all values are equal (0 for empty). */
    [[nodiscard]] static std::size_t repeatPeriod (const std::vector<std::uint8_t>& values);

    /** True when the mean run in bars is below 4 or not finite. */
    [[nodiscard]] static bool isAccent (double meanRun);

    /** True for the roles "harm" and "vocal". */
    [[nodiscard]] static bool isMelodic (const std::string& role);

    /** "unknown", "carrier", "addition" or "accent"; "unknown" for values outside the enumeration. */
    [[nodiscard]] static std::string jobWord (Job job);

    /** "unknown", "independent" or "bound"; "unknown" for values outside the enumeration. */
    [[nodiscard]] static std::string bindingWord (Binding binding);
};
