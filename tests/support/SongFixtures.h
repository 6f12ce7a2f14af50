// More synthetic songs with a known form beside the electronic song of SongStems.h: a pop-shaped
// song (verse, chorus, verse, chorus, bridge, chorus) and a steady loop, plus the step from stems
// to track records. Deterministic; any thread; every call builds new signals the caller owns.
#pragma once

#include "core/Track.h"
#include "tests/support/SongStems.h"

#include <vector>

namespace kestro::test
{
/** A synthetic song of any style: its grid, its form and its stems, every stem exactly bars long. */
struct SyntheticSong
{
    double bpm = 0.0;
    int bars = 0; // bar 1 starts at 0 seconds
    std::vector<SongSection> form; // in bar order, tiling bars 1 … bars
    std::vector<SongStem> stems;
};

/** The electronic song of SongStems.h with its sections at the levels a mixed arrangement gives them: intro 0.5,
    buildup rising from 0.4 to 0.8 over its bars, first drop 0.85, breakdowns 0.7, later drops 1, outro 0.55. */
[[nodiscard]] SyntheticSong dynamicElectronicSong (int bars = 120, int stemCount = 6);

/** 48 bars at 100 bpm: verse 1–8, chorus 9–16, verse 17–24, chorus 25–32, bridge 33–40, chorus 41–48; Drums, Bass,
    Keys and Lead Vocal play throughout (verses at 0.7, the bridge at 0.3 to 0.5), Guitar and Backing Vocals only in the choruses. */
[[nodiscard]] SyntheticSong popSong();

/** A steady loop at 126 bpm (42000 samples a bar): Kick, Hats and Bass repeat the very same bar bars times; one section of kind "loop". */
[[nodiscard]] SyntheticSong steadyLoop (int bars);

/** The stems as track records: buildTrack with the stem name plus ".wav", the 1-based position and the peak. */
[[nodiscard]] std::vector<Track> songTracks (const std::vector<SongStem>& stems);
} // namespace kestro::test
