// Tempo written in folder and file names, the loop tempo of a loop's length, and the choice of
// the final tempo and first-bar offset (detected, from the name or from the loop; 125 bpm when
// nothing is found). Pure functions; any thread; results are new values the caller owns.
#pragma once

#include "core/LoopProbe.h"
#include "core/Tempo.h"
#include "core/Track.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro
{
namespace tempo
{
/** A tempo read from a folder or file name. */
struct NameTempo
{
    bool found = false;
    double bpm = 0.0;
    std::string source;
    std::string kind;
};

/** The tempo at which a loop length is a whole number of four-bar blocks, nearest the reference. */
struct LoopTempo
{
    bool ok = false;
    double bpm = 0.0;
    std::int64_t bars = 0;
    double referenceBpm = 0.0;
    double percent = 0.0;
};

/** The first tempo written as a number and "bpm" in the folder or file names (40..300), else a bare number ending the folder name (60..200); not found otherwise. */
[[nodiscard]] NameTempo tempoFromName (const std::string& folder, const std::vector<std::string>& files);

/** The tempo (60..200 bpm) giving a power-of-two-friendly whole number of four-bar blocks in seconds, near referenceBpm; not ok when none or the arguments are not finite and above 0. */
[[nodiscard]] LoopTempo loopTempo (double seconds, double referenceBpm);
} // namespace tempo

/** Whether the name tempo or the loop tempo replaces the detected one. */
struct TempoSnap
{
    bool active = false;
    bool fromName = false;
    double bpm = 0.0;
    std::int64_t bars = 0;
    double detectedBpm = 0.0;
    double percent = 0.0;
    double offset = 0.0;
    bool defaultOffset = true;
    double detectedOffset = 0.0;
    std::string source;
    std::string kind;
};

/** The numbers of the grid comparison between the detected and the name tempo (frames unless named seconds). */
struct NameCheck
{
    bool found = false;
    double bpm = 0.0;
    std::string source;
    std::string kind;
    double detectedFit = 0.0;
    double detectedFitOffset = 0.0;
    double nameFit = 0.0;
    double nameFitOffset = 0.0;
    double nameOffset = 0.0;
    double nameGridQuality = 0.0;
};

/** The tempo and first-bar offset that bar measurement uses. */
struct TempoChoice
{
    double bpm = 125.0;
    double offsetSeconds = 0.0;
};

/** The snap decision for the hypotheses (best first) and curve; loop may be null; check is filled when the name tempo's grid is compared. */
[[nodiscard]] TempoSnap chooseSnap (const std::vector<Track>& tracks, const std::string& folder,
                                    const std::vector<tempo::Hypothesis>& hypotheses, const std::vector<float>& curve,
                                    const sections::LoopRecommendation* loop, NameCheck& check);

/** The snapped tempo (2 decimals) and offset (3 decimals) when the snap is active, else the best hypothesis's; 125 bpm and 0 s without hypotheses. */
[[nodiscard]] TempoChoice chooseTempo (const std::vector<tempo::Hypothesis>& hypotheses, const TempoSnap& snap);
} // namespace kestro
