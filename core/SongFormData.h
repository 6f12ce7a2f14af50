// The song-form table: template id, name and part letters of each form, and the section weights.
// Constant data; any thread.
#pragma once

#include <array>
#include <cstdint>

namespace kestro::proposal::data
{
struct SongFormRow
{
    const char* id;
    const char* name;
    const char* parts; // one letter per section between intro and outro
};

/** Indexed by the SongForm value. */
inline constexpr std::array<SongFormRow, 4> kSongForms { {
    { "form:aaba", "AABA", "AABA" },
    { "form:abab", "ABAB", "ABAB" },
    { "form:ababcb", "ABABCB", "ABABCB" },
    { "form:abcabc", "ABCABC", "ABCABC" },
} };

struct SongFormWeights
{
    std::int32_t intro = 1;
    std::int32_t a = 2;
    std::int32_t b = 2;
    std::int32_t c = 1;
    std::int32_t outro = 1;
};

inline constexpr SongFormWeights kSongFormWeights {};

/** Energies of the parts that the base template lacks. */
inline constexpr double kIntroEnergy = 25.0;
inline constexpr double kPartEnergy = 45.0;
inline constexpr double kOutroEnergy = 30.0;

/** Part words: A and B in the electronic vocabulary, A and B in the song vocabularies, and C everywhere. */
inline constexpr const char* kElectronicA = "breakdown";
inline constexpr const char* kElectronicB = "drop";
inline constexpr const char* kSongA = "verse";
inline constexpr const char* kSongB = "chorus";
inline constexpr const char* kPartC = "bridge";
} // namespace kestro::proposal::data
