// The Rock song-form corpus: 124 songs. Lengths in bars; shares and places are fractions.
#include "core/CorpusData.h"

#include <iterator>

namespace kestro::corpus
{
namespace
{
// Transitions out of each key; the shares below are counts divided by these.
constexpr double kIntro = 117.0;
constexpr double kVerse = 320.0;
constexpr double kPrechorus = 95.0;
// kRockBasis holds the same divisors as integers, and both must agree for a share and its basis to
// describe the same transitions. Chorus to verse is 78 / 290, about 0.27.
constexpr double kChorus = 290.0;
constexpr double kBridge = 92.0;
// Of the four corpora, this one alone has rows for solo; asking the others for that key finds
// nothing.
constexpr double kSolo = 100.0;

// From outro every key, outro itself included, has the same share.
constexpr double kFromOutro = 1.0 / 7.0;

// The listed counts need not exhaust the divisor: from chorus they are 9 + 78 + 59 + 47 + 30 = 223
// of 290, about 0.77. No row leads from chorus to prechorus, so that lookup returns false and
// leaves the caller's value as it was.
constexpr ShareRow kRockShares[] = {
    { "intro", "verse", 88.0 / kIntro },
    { "intro", "chorus", 3.0 / kIntro },
    { "intro", "bridge", 1.0 / kIntro },
    { "intro", "solo", 4.0 / kIntro },
    { "verse", "intro", 1.0 / kVerse },
    { "verse", "prechorus", 86.0 / kVerse },
    { "verse", "chorus", 184.0 / kVerse },
    { "verse", "bridge", 11.0 / kVerse },
    { "verse", "solo", 16.0 / kVerse },
    { "verse", "outro", 2.0 / kVerse },
    { "prechorus", "intro", 1.0 / kPrechorus },
    { "prechorus", "verse", 11.0 / kPrechorus },
    { "prechorus", "chorus", 81.0 / kPrechorus },
    { "prechorus", "solo", 1.0 / kPrechorus },
    { "chorus", "intro", 9.0 / kChorus },
    { "chorus", "verse", 78.0 / kChorus },
    { "chorus", "bridge", 59.0 / kChorus },
    { "chorus", "solo", 47.0 / kChorus },
    { "chorus", "outro", 30.0 / kChorus },
    { "bridge", "intro", 1.0 / kBridge },
    { "bridge", "verse", 25.0 / kBridge },
    { "bridge", "prechorus", 3.0 / kBridge },
    { "bridge", "chorus", 32.0 / kBridge },
    { "bridge", "solo", 20.0 / kBridge },
    { "solo", "intro", 1.0 / kSolo },
    { "solo", "verse", 35.0 / kSolo },
    { "solo", "prechorus", 6.0 / kSolo },
    { "solo", "chorus", 16.0 / kSolo },
    { "solo", "bridge", 12.0 / kSolo },
    { "solo", "outro", 11.0 / kSolo },
    { "outro", "intro", kFromOutro },
    { "outro", "verse", kFromOutro },
    { "outro", "prechorus", kFromOutro },
    { "outro", "chorus", kFromOutro },
    { "outro", "bridge", kFromOutro },
    { "outro", "solo", kFromOutro },
    { "outro", "outro", kFromOutro },
};

// The basis of 2 for outro is not the divisor of its shares, which are 1/7 for each of the seven
// keys.
constexpr BasisRow kRockBasis[] = {
    { "intro", 117 },
    { "verse", 320 },
    { "prechorus", 95 },
    { "chorus", 290 },
    { "bridge", 92 },
    { "solo", 100 },
    { "outro", 2 },
};

// Section lengths in bars: min, max, median, lower quartile, upper quartile.
constexpr LengthRow kRockLengths[] = {
    { "intro", { 1.0, 76.0, 8.0, 4.0, 12.0 } },
    { "verse", { 2.0, 72.0, 12.0, 8.0, 16.0 } },
    { "prechorus", { 2.0, 21.0, 8.0, 5.0, 9.5 } },
    { "chorus", { 3.0, 76.0, 11.0, 8.0, 16.0 } },
    { "bridge", { 3.0, 77.0, 13.0, 8.0, 16.0 } },
    { "solo", { 4.0, 64.0, 16.0, 8.0, 24.0 } },
    { "outro", { 1.0, 62.0, 8.0, 6.0, 13.0 } },
};

// Share of all corpus sections per key, not of transitions. The seven values add up to about 0.88.
constexpr FrequencyRow kRockShares1[] = {
    { "intro", 0.09431021044427124 },
    { "verse", 0.2509742790335152 },
    { "prechorus", 0.0740452065471551 },
    { "chorus", 0.2572096648480125 },
    { "bridge", 0.07326578332034295 },
    { "solo", 0.08963367108339829 },
    { "outro", 0.041309431021044424 },
};

// Place in the song: lower quartile, median, upper quartile.
constexpr PositionRow kRockPlaces[] = {
    { "intro", { 0.0, 0.0, 0.3 } },
    { "verse", { 0.1, 0.375, 0.7777777777777778 } },
    { "prechorus", { 0.18181818181818182, 0.5, 0.8527472527472528 } },
    { "chorus", { 0.23076923076923078, 0.5714285714285714, 1.0 } },
    { "bridge", { 0.4285714285714285, 0.7, 0.8725 } },
    { "solo", { 0.34545454545454546, 0.7142857142857143, 1.0 } },
    { "outro", { 1.0, 1.0, 1.0 } },
};

constexpr int kSongs = 124;
// The rows per source key are 4 + 6 + 4 + 5 + 5 + 6 + 7 = 37, the last seven being the equal
// shares from outro. A changed row count fails the build here.
static_assert (std::size (kRockShares) == 37);
} // namespace

const Tables& rock()
{
    // Built once on the first call and kept until the program ends, so callers may hold on to the
    // reference and to the spans inside it.
    static const Tables tables{ kRockShares, kRockBasis, kRockLengths, kRockShares1, kRockPlaces, rockEntries(), kSongs };
    return tables;
}
} // namespace kestro::corpus
