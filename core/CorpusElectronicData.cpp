// The electronic song-form corpus: 1423 songs. Lengths in bars; shares and places are fractions.
#include "core/CorpusData.h"

#include <iterator>

namespace kestro::corpus
{
namespace
{
// Share of the transitions out of `from` that go to `to`; "ende" is the end of the song.
constexpr ShareRow kShares[] = {
    { "intro", "buildup", 0.6842 },
    { "intro", "drop", 0.1508 },
    { "intro", "breakdown", 0.1642 },
    { "intro", "cooldown", 0.0007 },
    { "altintro", "intro", 0.5957 },
    { "altintro", "buildup", 0.1489 },
    { "altintro", "drop", 0.2021 },
    { "altintro", "breakdown", 0.0532 },
    { "buildup", "drop", 0.4503 },
    { "buildup", "breakdown", 0.5255 },
    { "buildup", "cooldown", 0.0242 },
    { "drop", "buildup", 0.0118 },
    { "drop", "breakdown", 0.5546 },
    { "drop", "cooldown", 0.2776 },
    { "drop", "bridge", 0.0003 },
    { "drop", "outro", 0.1275 },
    { "drop", "altoutro", 0.0152 },
    { "drop", "ende", 0.013 },
    { "breakdown", "buildup", 0.0464 },
    { "breakdown", "drop", 0.8593 },
    { "breakdown", "cooldown", 0.0561 },
    { "breakdown", "bridge", 0.0163 },
    { "breakdown", "outro", 0.0219 },
    { "cooldown", "buildup", 0.0143 },
    { "cooldown", "drop", 0.0319 },
    { "cooldown", "breakdown", 0.2819 },
    { "cooldown", "outro", 0.6636 },
    { "cooldown", "altoutro", 0.0084 },
    { "bridge", "buildup", 0.0189 },
    { "bridge", "drop", 0.0377 },
    { "bridge", "breakdown", 0.9434 },
    { "outro", "altoutro", 0.1272 },
    { "outro", "ende", 0.8728 },
    { "altoutro", "ende", 1.0 },
};

// Number of corpus transitions out of each key.
constexpr BasisRow kBases[] = {
    { "intro", 1346 },
    { "altintro", 188 },
    { "buildup", 1157 },
    { "drop", 3545 },
    { "breakdown", 3191 },
    { "cooldown", 1192 },
    { "bridge", 53 },
    { "outro", 1313 },
    { "altoutro", 231 },
};

// Section lengths in bars: min, max, median, lower quartile, upper quartile.
constexpr LengthRow kLengths[] = {
    { "intro", { 8.0, 112.0, 16.0, 16.0, 32.0 } },
    { "altintro", { 1.0, 128.0, 32.0, 16.0, 40.0 } },
    { "buildup", { 7.0, 138.0, 16.0, 16.0, 32.0 } },
    { "drop", { 8.0, 224.0, 32.0, 24.0, 48.0 } },
    { "breakdown", { 4.0, 96.0, 16.0, 8.0, 32.0 } },
    { "cooldown", { 6.0, 68.0, 16.0, 11.0, 17.0 } },
    { "bridge", { 8.0, 48.0, 16.0, 8.0, 16.0 } },
    { "outro", { 5.0, 84.0, 16.0, 16.0, 24.0 } },
    { "altoutro", { 3.0, 70.0, 16.0, 9.0, 22.5 } },
};

// Share of all corpus sections that carry each key.
constexpr FrequencyRow kFrequencies[] = {
    { "intro", 0.09817020040662214 },
    { "altintro", 0.013796108045309324 },
    { "buildup", 0.09984025559105432 },
    { "drop", 0.34461225675283186 },
    { "breakdown", 0.23177461516119663 },
    { "cooldown", 0.09047342433923904 },
    { "bridge", 0.003920999128666861 },
    { "outro", 0.10063897763578275 },
    { "altoutro", 0.016773162939297124 },
};

// Place in the song: lower quartile, median, upper quartile.
constexpr PositionRow kPositions[] = {
    { "intro", { 0.0, 0.0, 0.0 } },
    { "altintro", { 0.0, 0.0, 0.0 } },
    { "buildup", { 0.09090909090909091, 0.14285714285714285, 0.375 } },
    { "drop", { 0.25, 0.5384615384615384, 0.8181818181818182 } },
    { "breakdown", { 0.2, 0.5, 0.75 } },
    { "cooldown", { 0.42857142857142855, 0.8571428571428571, 0.9090909090909091 } },
    { "bridge", { 0.4444444444444444, 0.5555555555555556, 0.6666666666666666 } },
    { "outro", { 0.9, 1.0, 1.0 } },
    { "altoutro", { 1.0, 1.0, 1.0 } },
};

// These nine keys follow the row order of the tables above. The transition target "ende" is left
// out because it marks the end of the song and has no basis, length or place row.
constexpr const char* kNameOrderKeys[] = {
    "intro", "altintro", "buildup", "drop", "breakdown", "cooldown", "bridge", "outro", "altoutro"
};

// The field order is median, lower quartile, upper quartile, songs, so 0.239 is the median. The
// position rows above put the lower quartile first instead; using their order here would still
// compile and swap the numbers silently.
constexpr FirstDropStats kFirstDrop{ 0.239, 0.178, 0.304, 1423 };

// The same count is the last number of kFirstDrop, so a change of the corpus size touches both.
constexpr int kSongs = 1423;
// Adding or dropping a transition row stops the build until this number is adjusted. Only the rows
// are counted; the shares are not checked, and per source key they add up to 1 within rounding
// (intro: 0.6842 + 0.1508 + 0.1642 + 0.0007 = 0.9999).
static_assert (std::size (kShares) == 34);
} // namespace

const Tables& electronic()
{
    // The function-local static is built on the first call, once even if several threads arrive
    // together. Calling electronicEntries() here, and not in a namespace-scope initializer, keeps
    // the entry list independent of the order in which source files initialize. The values follow
    // the member order of Tables.
    static const Tables tables{ kShares, kBases, kLengths, kFrequencies, kPositions, electronicEntries(), kSongs };
    return tables;
}

FirstDropStats electronicFirstDrop()
{
    return kFirstDrop;
}

std::span<const char* const> electronicKeys()
{
    // The array converts to a span over static storage, so the result carries the length 9 and
    // outlives the call.
    return kNameOrderKeys;
}
} // namespace kestro::corpus
