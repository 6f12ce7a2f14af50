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

/** 48 bars at 100 bpm: verse 1–8, chorus 9–16, verse 17–24, chorus 25–32, bridge 33–40 (no drums), chorus 41–48;
    stems Drums, Bass, Keys, Lead Vocal in the verses (quieter) and choruses, Guitar and Backing Vocals in the choruses only. */
[[nodiscard]] SyntheticSong popSong();

/** A steady loop at 124 bpm: Kick, Hats and Bass play the same bar for bars bars; one section of kind "loop". */
[[nodiscard]] SyntheticSong steadyLoop (int bars);

/** The stems as track records: buildTrack with the stem name plus ".wav", the 1-based position and the peak. */
[[nodiscard]] std::vector<Track> songTracks (const std::vector<SongStem>& stems);
} // namespace kestro::test
