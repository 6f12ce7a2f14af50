// The Pop song-form corpus: 422 songs. Lengths in bars; shares and places are fractions.
#include "core/CorpusData.h"

#include <iterator>

namespace kestro::corpus
{
namespace
{
// Transitions out of each key; the shares below are counts divided by these.
constexpr double kIntro = 380.0;
constexpr double kVerse = 871.0;
constexpr double kPrechorus = 385.0;
constexpr double kChorus = 1087.0;
constexpr double kBridge = 325.0;

// From outro every key, outro itself included, has the same share.
constexpr double kFromOutro = 1.0 / 6.0;

constexpr ShareRow kPopShares[] = {
    { "intro", "verse", 301.0 / kIntro },
    { "intro", "prechorus", 6.0 / kIntro },
    { "intro", "chorus", 55.0 / kIntro },
    { "intro", "bridge", 3.0 / kIntro },
    { "verse", "prechorus", 340.0 / kVerse },
    { "verse", "chorus", 486.0 / kVerse },
    { "verse", "bridge", 14.0 / kVerse },
    { "verse", "outro", 3.0 / kVerse },
    { "prechorus", "verse", 12.0 / kPrechorus },
    { "prechorus", "chorus", 359.0 / kPrechorus },
    { "prechorus", "bridge", 6.0 / kPrechorus },
    { "chorus", "intro", 9.0 / kChorus },
    { "chorus", "verse", 340.0 / kChorus },
    { "chorus", "prechorus", 13.0 / kChorus },
    { "chorus", "bridge", 247.0 / kChorus },
    { "chorus", "outro", 140.0 / kChorus },
    { "bridge", "intro", 7.0 / kBridge },
    { "bridge", "verse", 33.0 / kBridge },
    { "bridge", "prechorus", 21.0 / kBridge },
    { "bridge", "chorus", 217.0 / kBridge },
    { "bridge", "outro", 10.0 / kBridge },
    { "outro", "intro", kFromOutro },
    { "outro", "verse", kFromOutro },
    { "outro", "prechorus", kFromOutro },
    { "outro", "chorus", kFromOutro },
    { "outro", "bridge", kFromOutro },
    { "outro", "outro", kFromOutro },
};

constexpr BasisRow kPopBasis[] = {
    { "intro", 380 },
    { "verse", 871 },
    { "prechorus", 385 },
    { "chorus", 1087 },
    { "bridge", 325 },
    { "outro", 3 },
};

// Section lengths in bars: min, max, median, lower quartile, upper quartile.
constexpr LengthRow kPopLengths[] = {
    { "intro", { 1.0, 30.0, 4.0, 4.0, 8.0 } },
    { "verse", { 3.0, 33.0, 9.0, 8.0, 16.0 } },
    { "prechorus", { 2.0, 17.0, 7.0, 4.0, 8.0 } },
    { "chorus", { 2.0, 53.0, 12.0, 8.0, 16.0 } },
    { "bridge", { 3.0, 46.0, 9.0, 8.0, 15.0 } },
    { "outro", { 1.0, 40.0, 8.0, 4.0, 10.75 } },
};

constexpr FrequencyRow kPopShares1[] = {
    { "intro", 0.09881320949432404 },
    { "verse", 0.22858617131062953 },
    { "prechorus", 0.10087719298245613 },
    { "chorus", 0.3194014447884417 },
    { "bridge", 0.08617131062951497 },
    { "outro", 0.04592363261093911 },
};

// Place in the song: lower quartile, median, upper quartile.
constexpr PositionRow kPopPlaces[] = {
    { "intro", { 0.0, 0.0, 0.0 } },
    { "verse", { 0.1, 0.3333333333333333, 0.6961538461538461 } },
    { "prechorus", { 0.18181818181818182, 0.4444444444444444, 0.7777777777777778 } },
    { "chorus", { 0.2222222222222222, 0.5833333333333334, 1.0 } },
    { "bridge", { 0.6, 0.75, 0.875 } },
    { "outro", { 1.0, 1.0, 1.0 } },
};

constexpr int kSongs = 422;
static_assert (std::size (kPopShares) == 27);
} // namespace

const Tables& pop()
{
    static const Tables tables{ kPopShares, kPopBasis, kPopLengths, kPopShares1, kPopPlaces, popEntries(), kSongs };
    return tables;
}
} // namespace kestro::corpus
