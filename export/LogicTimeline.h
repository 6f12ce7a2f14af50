// Logic ProjectData editing, the timeline: a constant tempo, the time signature, one marker per
// section (an event plus a text block holding the name as RTF) and the project end behind the last
// region. Pure functions on values; any thread.
#pragma once

#include "export/LogicFile.h"

namespace logicfmt
{
struct LogicTempoPoint
{
    std::uint32_t tick = 0; // from the project start, 960 a quarter note
    double bpm = 120.0;
};

struct LogicMeter
{
    std::uint32_t tick = 0;
    int numerator = 4;
    int denominator = 4;
};

struct LogicTimelineResult
{
    int tempoEvents = 0;
    int invalidTempoPoints = 0;
    int markersWritten = 0;
    int markersSkipped = 0;
    std::string error; // empty on success
};

/** (position in quarter notes, name) */
using LogicMarkers = std::vector<std::pair<double, std::string>>;

/** Sets tempo, signature and markers; on an error the later steps are left undone. */
[[nodiscard]] LogicTimelineResult setLogicTimeline (LogicFile& file, double bpm, int numerator, int denominator, const LogicMarkers& markers);

/** The tempo events (32 bytes each) of the valid points; counter receives the points rejected (all of them when none starts at tick 0). */
[[nodiscard]] Bytes encodeLogicTempo (const std::vector<LogicTempoPoint>& points, int& counter);

/** Sets the signature event; false for a denominator that is no power of two up to 2^30, a numerator outside 1..255 or no signature list. */
[[nodiscard]] bool setLogicSignature (LogicFile& file, int numerator, int denominator);

/** Writes the markers; returns how many were left out, written receives how many were written. */
[[nodiscard]] int setLogicMarkers (LogicFile& file, const LogicMarkers& markers, int& written);

/** The RTF text of a marker's text block for name (UTF-8). */
[[nodiscard]] std::string markerRtf (const std::string& name);

/** The arrangement's end in ticks; 0 without an arrangement sequence. */
[[nodiscard]] std::uint32_t logicProjectEnd (const LogicFile& file);

/** Moves the project end behind end (ticks) by whole bars of the meters; true when set or already late enough. */
[[nodiscard]] bool extendLogicProjectEnd (LogicFile& file, std::uint32_t end, const std::vector<LogicMeter>& meters);
} // namespace logicfmt
