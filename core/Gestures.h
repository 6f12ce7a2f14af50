// The records of the transition gestures laid over a built proposal at its drops: filter sweeps,
// roll pieces and reverse swells, the input they are chosen from and the options that steer them.
// Plain values; any thread. An Input borrows the proposal's sections and lanes and the tracks'
// measurement lists and samples (never owned); a Gestures record owns everything it holds.
// Positions are 1-based bar positions held as doubles: position n is the start of bar n.
#pragma once

#include "core/ProposalTypes.h"
#include "core/Templates.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestro::gestures
{
/** Where roll and swell snippets are cut from. */
enum class CutFrom : int
{
    VoiceOrHarmony = 0, // "vocal" tracks, then "harm" tracks
    Vocal = 1,
    Harmony = 2,
    Drums = 3 // "drums" tracks, then "perc" tracks
};

/** Which way a sweep filters. */
enum class SweepKind : int
{
    HighPass = 0,
    LowPass = 1
};

/** One used track as the gestures see it; a null or empty list reads as silent. */
struct Track
{
    std::string role;
    bool isFill = false; // the proposal's fill-track test
    const std::vector<float>* barRms = nullptr; // per source bar (index bar - 1)
    const std::vector<float>* lowShare = nullptr; // per source bar, share of the low band
    const std::vector<float>* samples = nullptr; // mono, at Input::sampleRate
};

/** Everything the gestures of one proposal are chosen from. */
struct Input
{
    const std::vector<proposal::PlanSection>* sections = nullptr; // the proposal's plan, in order
    std::vector<Track> tracks; // one per used track, in used-track order
    const std::vector<proposal::Lane>* lanes = nullptr; // lane k belongs to track k
    double sampleRate = 22050.0;
    double barSeconds = 0.0;
    double offsetSeconds = 0.0; // start of bar 1
};

/** The gesture options of one build. */
struct Settings
{
    bool roll = false;
    bool sweep = true;
    bool reverseSwell = false;
    CutFrom rollCutFrom = CutFrom::VoiceOrHarmony;
    CutFrom swellCutFrom = CutFrom::Vocal;
    int strength = 1; // index into the start-frequency tables, clamped to 0..2
    std::int64_t seed = 0; // 0: no random choice; only the low 32 bits are used
    int maxSweepBars = 8; // longest sweep before a drop that follows another drop
    int rollPieces = 12; // wanted number of roll pieces
};

/** One track filtered by a sweep. */
struct SweepLane
{
    std::size_t track = 0; // index into Input::tracks
    double peak = 0.0; // relative position 0..1 where the filter is strongest
    double depth = 0.0; // 0..1 scale of the filter strength
    bool on = true;

    bool operator== (const SweepLane&) const = default;
};

/** A filter sweep over the bars before a drop. */
struct Sweep
{
    double at = 0.0; // first bar
    double length = 0.0; // whole bars, at least 2; at + length is the drop's first bar
    SweepKind kind = SweepKind::HighPass;
    double startHz = 0.0; // cutoff at the strongest point
    double lowShare = 0.0; // the measured share that decided kind
    std::vector<SweepLane> lanes; // in track order

    bool operator== (const Sweep&) const = default;
};

/** One roll snippet. */
struct Piece
{
    std::size_t track = 0;
    double at = 0.0; // where it starts in the arrangement
    double sourceAt = 0.0; // 1-based bar position in the source where the cut starts
    double length = 0.0; // in bars
    float gain = 0.0f;

    bool operator== (const Piece&) const = default;
};

/** One reverse swell that ends on the first sound of a drop. */
struct Swell
{
    std::size_t track = 0;
    int dropBar = 0;
    double sourceAt = 0.0; // 1-based bar position in the source where the cut starts
    double clipLength = 0.0; // in bars, at most one beat
    double endAt = 0.0; // dropBar plus the fractional part of sourceAt
    double length = 1.0; // whole length in bars

    bool operator== (const Swell&) const = default;
};

/** One track tried for the roll snippet. */
struct SnippetCandidate
{
    std::size_t track = 0;
    bool attack = false;
    double value = 0.0; // the attack's score, 0 without one
    double meanRms = 0.0; // mean of the bar RMS values above 0
    bool chosen = false;

    bool operator== (const SnippetCandidate&) const = default;
};

/** The level decision of one roll. */
struct RollLevel
{
    int dropBar = 0;
    double mixRms = 0.0;
    double snippetRms = 0.0;
    double gainFrom = 0.0;
    double gainTo = 0.0; // twice gainFrom
    bool capped = false; // lowered to the clipping headroom

    bool operator== (const RollLevel&) const = default;
};

/** All gestures of one proposal with plain English notes on every decision; default = none. */
struct Gestures
{
    std::vector<Piece> pieces;
    std::vector<Sweep> sweeps;
    std::vector<Swell> swells;
    std::vector<SnippetCandidate> snippetSearch;
    std::vector<RollLevel> rollLevels;
    std::vector<std::string> notes;

    bool operator== (const Gestures&) const = default;
};

/** Low-pass cutoff at the strongest point of a sweep, by strength 0..2, in Hz. */
inline constexpr std::array<double, 3> kLowPassStartHz = { 100.0, 150.0, 250.0 };

/** High-pass cutoff at the strongest point of a sweep, by strength 0..2, in Hz. */
inline constexpr std::array<double, 3> kHighPassStartHz = { 200.0, 350.0, 700.0 };

/** Peak positions a seeded sweep lane draws from. */
inline constexpr std::array<double, 5> kPeaks = { 0.25, 0.35, 0.45, 0.55, 0.65 };
} // namespace kestro::gestures
