// The fixed three-band filter bank that splits one finished mix into "bass", "harm" and "perc"
// band signals at 22050 Hz. Pure functions over constant coefficients; any thread, also several
// at once. Returned lists belong to the caller.
#pragma once

#include "core/FilterSection.h"
#include "core/Parallel.h"
#include "core/Track.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace kestro::bands
{
inline constexpr std::size_t kBandCount = 3;
inline constexpr std::size_t kSectionsPerBand = 4;

/** One band of the fixed bank: an eight-pole band-pass run as four sections in stored order. */
struct Band
{
    std::string_view name;
    double lowHz = 0.0;
    double highHz = 0.0;
    std::array<Section, kSectionsPerBand> sections{};
};

/** The running state of one band's cascade; zero at the start. */
struct BandState
{
    std::array<SectionState, kSectionsPerBand> sections{};
};

/** The bank in band order: "bass" 20-180 Hz, "harm" 180-3000 Hz, "perc" 3000-10000 Hz. */
extern const std::array<Band, kBandCount> kBands;

/** One sample through the band's cascade; the state advances; a non-finite sample is taken as silence (0). */
[[nodiscard]] double filterSample (const Band& band, BandState& state, double x);

/** The samples through the band from a zero state; same length, non-finite samples taken as silence. */
[[nodiscard]] std::vector<float> filterBand (const Band& band, const std::vector<float>& samples);

/** The samples through each band of kBands, in band order; the bands are filtered through forEach (in order here when empty). */
[[nodiscard]] std::array<std::vector<float>, kBandCount> splitIntoBands (const std::vector<float>& samples, const ForEach& forEach = {});

/** The three band tracks of one mix, named after their bands, numbered 1 to 3, each with its own band signal's peak. */
[[nodiscard]] std::vector<Track> bandTracks (const std::vector<float>& mix, const ForEach& forEach = {});
} // namespace kestro::bands
