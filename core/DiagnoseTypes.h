// The records of the diagnosis: findings with their phrase templates, the views of the tracks,
// the cases the findings rest on and the inputs every finding rule receives.
// Plain values; any thread. Views hold non-owning pointers into the tracks and the measurement
// handed to kestro::diagnose::analyze and are valid only during that call.
#pragma once

#include "core/SectionAnalysis.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestro::diagnose
{
/** One piece of a finding text: a template with numbered placeholders and its arguments, or a literal. */
struct Phrase
{
    static constexpr std::uint8_t kTemplate = 0;
    static constexpr std::uint8_t kLiteral = 1;

    std::string text;
    std::vector<Phrase> args;
    std::uint8_t kind = kTemplate;
};

/** One finding: area, level, an optional bar and its English texts with their phrase lists. */
struct Item
{
    std::string area; // "struktur", "pegel", "material" or "ausrichtung"
    std::string level; // "good", "warn" or "bad"
    bool hasBar = false;
    std::int32_t bar = 0; // 1-based
    bool bar_before_title = false;
    std::string title;
    std::string observation;
    std::string evidence;
    std::string reading;
    std::string suggestion; // plain English, no phrase list
    std::vector<Phrase> titlePhrases;
    std::vector<Phrase> observationPhrases;
    std::vector<Phrase> evidencePhrases;
    std::vector<Phrase> readingPhrases;
};

/** One used track as the rules see it. */
struct TrackView
{
    const std::string* name = nullptr;
    const std::string* role = nullptr;
    bool returnPath = false;
    int soundingBars = 0; // bars with a level class other than 0
    const std::vector<float>* levels = nullptr; // sustained level per song bar
    const std::string* id = nullptr;
    int bars = 0; // complete bars of the track's own audio
    int longestRun = 0; // longest run of sounding bars
    const std::vector<std::uint8_t>* sounding = nullptr; // level class per song bar; 0 is silent
    const std::vector<float>* samples = nullptr;
};

/** One input track, used or not. */
struct StemView
{
    std::string name;
    double peak = 0.0; // linear
    bool silent = false; // peak below -60 dB
};

/** Track-activity similarity of two blocks of bars. */
struct Similarity
{
    bool has = false;
    double similarity = 0.0;
    double overlap = 0.0;
    double closeness = 0.0;
    int bars = 0; // rows compared
};

/** An optional double. */
struct Maybe
{
    bool has = false;
    double value = 0.0;
};

/** The change from one section to the next (neighbouring sections of one name merged). */
struct TransitionCase
{
    std::string from;
    std::int32_t fromFirst = 0;
    std::int32_t fromLast = 0;
    std::string to;
    std::int32_t bar = 0; // first bar of the later section
    bool known = false;
    double share = 0.0;
    std::int32_t basis = 0;
    std::int32_t songs = 0;
};

/** How well the bars before one section boundary prepare it. */
struct SeamCase
{
    std::int32_t bar = 0; // first bar of the later section
    std::string from;
    std::string to;
    Maybe kickGap;
    double onsetRise = 0.0;
    double effectRise = 0.0;
    Maybe kickThreshold;
    Maybe onsetThreshold;
    Maybe effectThreshold;
    bool prepared = false;
    double strength = 0.0;
};

/** Two adjacent sections compared by energy and track activity. */
struct NeighbourCase
{
    std::string left;
    std::int32_t leftFrom = 0;
    double leftEnergy = 0.0;
    std::string right;
    std::int32_t rightFrom = 0;
    double rightEnergy = 0.0;
    double energyJump = 0.0;
    double roundedJump = 0.0;
    bool flat = false;
    std::size_t bars = 0; // the shorter section length
    Similarity similarity;
    std::int32_t entering = 0;
    std::int32_t leaving = 0;
};

/** A later section compared with the first section of the same name. */
struct RepeatCase
{
    std::string key;
    std::int32_t firstFrom = 0;
    std::int32_t laterFrom = 0;
    std::size_t bars = 0; // the shorter section length
    Similarity similarity;
};

/** Facts about the song as a whole. */
struct Overview
{
    double peak = 0.0; // linear
    bool hasMaster = false;
    std::vector<std::uint8_t> perBar; // used tracks sounding in each song bar
    bool hasAnchor = false;
    std::size_t anchor = 0; // index into the track views
    std::int32_t longestPause = 0;
    std::int32_t pauseBar = 0; // 1-based
    std::int32_t typical = 1; // upper median of perBar, at least 1
    bool noLongPause = false;
    bool denseEnding = false;
    std::vector<std::size_t> endless; // indices into the track views
    std::vector<std::size_t> rare; // indices into the track views
};

/** The whole diagnosis of one song. */
struct Analysis
{
    bool valid = false;
    std::vector<TransitionCase> transitions;
    std::vector<SeamCase> seams;
    std::vector<NeighbourCase> neighbours;
    std::vector<RepeatCase> repeats;
    Overview overview;
    std::vector<Item> items;
};

/** What every finding rule reads. */
struct ItemInputs
{
    const std::vector<StemView>& stems;
    const std::vector<TrackView>& views;
    const std::vector<sections::Section>& sections;
    const std::vector<TransitionCase>& transitions;
    const std::vector<SeamCase>& seams;
    const std::vector<NeighbourCase>& neighbours;
    const std::vector<RepeatCase>& repeats;
    const Overview& overview;
    std::size_t bars = 0;
    double barSeconds = 0.0;
    bool loop = false;
    bool preferNamedSeam = false;
    bool withFirstDrop = false;
};

/** Levels of the views, one row per bar and one value per view. */
using Block = std::vector<std::vector<double>>;
} // namespace kestro::diagnose
