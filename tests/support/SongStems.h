// A synthetic electronic song as named mono stems at 22050 Hz: a hats intro, a buildup, drops
// with kick, bass and lead, breakdowns without kick, and an outro, on a known tempo and grid.
// Plain C++, deterministic; any thread; the stems belong to the caller.
#pragma once

#include "tests/support/Signals.h"

#include <string>
#include <vector>

namespace kestro::test
{
/** One section of the song's form, bars 1-based and inclusive. */
struct SongSection
{
    std::string kind; // "intro", "buildup", "drop", "breakdown" or "outro"
    int firstBar = 0;
    int lastBar = 0;
};

struct SongStem
{
    std::string name; // file name without extension, such as "Kick"
    Signal samples;
};

struct ElectronicSong
{
    double bpm = 128.0;
    double offsetSeconds = 0.0; // start of bar one in seconds
    int bars = 0;
    std::vector<SongSection> form;
    std::vector<SongStem> stems;
};

/** The form for a number of bars: intro 16, buildup 8, then drops of 32 and breakdowns of 16 while they fit, the rest (at least 8) as outro. */
[[nodiscard]] std::vector<SongSection> electronicForm (int bars);

/** The song at 128 bpm from offset 0 with the given bars (120 gives intro 16, buildup 8, drop 32, breakdown 16, drop 32, outro 16)
    and 4 to 12 stems: Kick, Hats, Bass, Lead first, then Pad, Riser, Clap, Sub, Chords, Perc, Vox, FX. */
[[nodiscard]] ElectronicSong electronicSong (int bars = 120, int stemCount = 6);

/** The same song with bar one 0.25 s in, the kick louder on every downbeat and bass and lead changing note at every bar:
    its beats alike, the plain song leaves open which of them starts a bar, so a tempo detection may rightly pick another. */
[[nodiscard]] ElectronicSong electronicSongWithDownbeats (int bars = 120, int stemCount = 6);
} // namespace kestro::test
