// Section analysis: turns the per-bar measurement of a song into its features, novelty curves,
// boundary candidates and partitions, chosen boundaries and named sections, all in one record.
// A pure function; any thread. The returned record is a value owned by the caller.
#pragma once

#include "core/SectionBoundaries.h"
#include "core/SectionFeatures.h"
#include "core/SectionNaming.h"
#include "core/Vocabulary.h"

#include <string>
#include <vector>

namespace kestro
{
struct Track;
}

namespace kestro::measure
{
struct Result;
}

namespace kestro::sections
{
/** One section of the song; sections tile the song in bar order. */
struct Section
{
    std::string name; // display word of the vocabulary entry, such as "Drop"
    int from = 0; // first bar, 1-based
    int to = 0; // last bar, inclusive
    double energy = 0.0; // mean normLevel over the section's bars
};

/** Three per-bar values the diagnosis reads at section seams. */
struct BarFeature
{
    double kickFlux = 0.0; // normKickFlux
    double flux = 0.0; // normFlux
    double fx = 0.0; // mean fx level
};

/** Everything the section analysis found. */
struct Analysis
{
    std::vector<Feature> features; // one per measured bar, bar 1 first
    std::vector<float> novelty2; // novelty with a window of 2 bars
    std::vector<float> novelty4;
    std::vector<float> novelty8;
    std::vector<Candidate> candidates;
    std::vector<int> dpBoundaries; // starts of the penalised optimal partition
    std::vector<int> dpAllBoundaries; // starts of the unpenalised partition (kept for inspection)
    std::vector<Boundary> boundaries; // chosen, in bar order
    std::vector<NamedSection> named;
    std::vector<Section> sections;
    std::vector<BarFeature> barFeatures; // one per feature
};

/** Sections of the song measured per track (measurement indexed like tracks), named in the vocabulary; empty for 0 bars. */
[[nodiscard]] Analysis analyze (const std::vector<Track>& tracks, const measure::Result& measurement, Vocabulary vocabulary);
} // namespace kestro::sections
