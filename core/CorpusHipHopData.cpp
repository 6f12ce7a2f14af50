// The HipHop song-form corpus: 140 songs. Lengths in bars; shares and places are fractions.
#include "core/CorpusData.h"

#include <iterator>

namespace kestro::corpus
{
namespace
{
// Transitions out of each key; the shares below are counts divided by these.
constexpr double kIntro = 121.0;
// kHipHopBasis repeats these divisors as integers, so a new count has to go into both places.
// Verse to chorus is 250 / 329, about 0.76.
constexpr double kVerse = 329.0;
constexpr double kPrechorus = 74.0;
constexpr double kChorus = 395.0;
constexpr double kBridge = 80.0;

// From outro every key, outro itself included, has the same share.
constexpr double kFromOutro = 1.0 / 6.0;

// The counts of one source key may add up to less than its divisor: chorus lists 6 + 215 + 3 + 52
// + 56 = 332 of 395, about 0.84. A reader of these shares cannot assume a sum of 1, and a pair
// without a row, such as intro to intro, is reported as not found instead of as 0.
constexpr ShareRow kHipHopShares[] = {
    { "intro", "verse", 57.0 / kIntro },
    { "intro", "prechorus", 6.0 / kIntro },
    { "intro", "chorus", 52.0 / kIntro },
    { "intro", "bridge", 2.0 / kIntro },
    { "intro", "outro", 1.0 / kIntro },
    { "verse", "prechorus", 56.0 / kVerse },
    { "verse", "chorus", 250.0 / kVerse },
    { "verse", "bridge", 13.0 / kVerse },
    { "verse", "outro", 3.0 / kVerse },
    { "prechorus", "verse", 3.0 / kPrechorus },
    { "prechorus", "chorus", 67.0 / kPrechorus },
    { "prechorus", "bridge", 2.0 / kPrechorus },
    { "prechorus", "outro", 1.0 / kPrechorus },
    { "chorus", "intro", 6.0 / kChorus },
    { "chorus", "verse", 215.0 / kChorus },
    { "chorus", "prechorus", 3.0 / kChorus },
    { "chorus", "bridge", 52.0 / kChorus },
    { "chorus", "outro", 56.0 / kChorus },
    { "bridge", "verse", 17.0 / kBridge },
    { "bridge", "prechorus", 6.0 / kBridge },
    { "bridge", "chorus", 46.0 / kBridge },
    { "bridge", "outro", 2.0 / kBridge },
    { "outro", "intro", kFromOutro },
    { "outro", "verse", kFromOutro },
    { "outro", "prechorus", kFromOutro },
    { "outro", "chorus", kFromOutro },
    { "outro", "bridge", kFromOutro },
    { "outro", "outro", kFromOutro },
};

// Outro has a basis of 1 while its six shares are fixed at 1/6 each, so the basis shows how little
// lies behind them.
constexpr BasisRow kHipHopBasis[] = {
    { "intro", 121 },
    { "verse", 329 },
    { "prechorus", 74 },
    { "chorus", 395 },
    { "bridge", 80 },
    { "outro", 1 },
};

// Section lengths in bars: min, max, median, lower quartile, upper quartile.
constexpr LengthRow kHipHopLengths[] = {
    { "intro", { 1.0, 32.0, 5.0, 4.0, 8.0 } },
    { "verse", { 4.0, 85.0, 13.0, 8.0, 16.0 } },
    { "prechorus", { 3.0, 17.0, 7.5, 4.0, 8.0 } },
    { "chorus", { 2.0, 24.0, 8.0, 8.0, 12.0 } },
    { "bridge", { 2.0, 40.0, 8.0, 7.0, 15.0 } },
    { "outro", { 1.0, 31.0, 7.0, 4.0, 8.0 } },
};

// Share of all corpus sections per key, unlike kHipHopShares, which holds transitions. The six
// values add up to about 0.93, not 1.
constexpr FrequencyRow kHipHopShares1[] = {
    { "intro", 0.10231023102310231 },
    { "verse", 0.2739273927392739 },
    { "prechorus", 0.06105610561056106 },
    { "chorus", 0.36633663366336633 },
    { "bridge", 0.07013201320132013 },
    { "outro", 0.057755775577557754 },
};

// Place in the song: lower quartile, median, upper quartile.
constexpr PositionRow kHipHopPlaces[] = {
    { "intro", { 0.0, 0.0, 0.0 } },
    { "verse", { 0.14285714285714285, 0.42857142857142855, 0.7777777777777778 } },
    { "prechorus", { 0.15000000000000002, 0.4444444444444444, 0.7933333333333334 } },
    { "chorus", { 0.14285714285714285, 0.5714285714285714, 1.0 } },
    { "bridge", { 0.5714285714285714, 0.75, 0.8900000000000002 } },
    { "outro", { 1.0, 1.0, 1.0 } },
};

constexpr int kSongs = 140;
// A transition row added or removed fails the build until 28 is updated.
static_assert (std::size (kHipHopShares) == 28);
} // namespace

const Tables& hipHop()
{
    // Each of the five arrays has its own row type, so two of them swapped in this list would not
    // compile.
    static const Tables tables{ kHipHopShares, kHipHopBasis, kHipHopLengths, kHipHopShares1, kHipHopPlaces, hipHopEntries(), kSongs };
    return tables;
}
} // namespace kestro::corpus
