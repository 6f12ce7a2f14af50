// The value records that go into the proposal engine (input, settings, track and diagnosis views)
// and the records that come out of it (lanes, clips, tails, change lines, the note and the summary).
// Plain copyable values; any thread. An Input borrows the per-bar lists of the measurement it was
// made from (TrackView pointers, never owned); a Result owns everything it holds.
// Bars are 1-based and ranges inclusive; track indices count the used tracks (role not "off").
#pragma once

#include "core/SectionAnalysis.h"
#include "core/Templates.h"
#include "core/Vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::proposal
{
/** How much a built breakdown keeps; values other than 1 and 2 behave as Carrier. */
enum class BreakdownDepth : std::int32_t
{
    Carrier = 0, // only the carrying stems
    Percussion = 1, // carriers plus the percussion running through, at half gain
    WithoutKick = 2 // everything stays, only the kick goes
};

/** The log and report word of a depth: "traeger", "percussion" or "ohnekick"; "traeger" for other values. */
[[nodiscard]] const char* breakdownDepthWord (BreakdownDepth depth);

/** The depth a value stands for: Percussion for 1, WithoutKick for 2, Carrier otherwise. */
[[nodiscard]] BreakdownDepth effectiveDepth (BreakdownDepth depth);

/** Thinning of the built breakdowns. */
enum class BreakdownThinning : std::int32_t
{
    Off = 0,
    Drums = 1,
    Quiet = 2
};

/** The report word of a thinning: "aus", "schlagzeug" or "leise"; "aus" for other values. */
[[nodiscard]] const char* breakdownThinningWord (BreakdownThinning thinning);

/** One used track as the engine sees it. rms and sounds point into the analysis' measurement
    (indexed by source bar - 1); a null pointer or a short list reads as silent. */
struct TrackView
{
    std::string id;
    std::string name;
    std::string role;
    std::string rank; // "haupt", "neben" or empty
    const std::vector<float>* rms = nullptr;
    const std::vector<std::uint8_t>* sounds = nullptr; // 0 silent, 1..3 lower, middle, upper third
    std::uint64_t bars = 0;
    std::uint64_t soundingBars = 0;
    double level = 0.0; // top of the robust bar-RMS range
    double meanRun = 0.0; // sounding bars per sounding run
    double brightness = 0.0; // mean centroid / 11025 over sounding bars
    double onsetPerLevel = 0.0;
};

/** One diagnosed section boundary. */
struct SeamView
{
    std::int32_t bar = 0; // first bar of the section that begins here
    std::string section; // the detected name of that section, such as "Outro"
    bool marked = false; // the change already passes a diagnosis threshold
    double strength = 0.0; // larger = clearer
};

/** The diagnosis facts the steps read; the first four only from a valid diagnosis. */
struct DiagnosisView
{
    bool kickNeverPauses = false;
    bool endingStaysFull = false;
    std::vector<std::uint64_t> runners; // indices into Input::tracks
    std::vector<SeamView> seams;
    std::vector<kestro::sections::Section> sections; // always copied
};

/** The options of one build. The defaults are those of a plain build with section thinning off. */
struct Settings
{
    bool genreRules = true;
    bool rebuildFully = false;
    std::int32_t targetBars = 0; // 0 or less: none given
    bool variableLengths = false;
    std::int64_t seed = 0; // 0: the default build, not randomized
    BreakdownDepth breakdownDepth = BreakdownDepth::Carrier;
    bool fillFront = true;
    double entryStep = 10.0;
    bool thinSections = false;
    std::int32_t minAudible = 0;
    std::int32_t firstSectionMinAudible = 3;
    bool stagger = false;
    bool mayMove = true;
    bool announce = true;
    bool fillsBeforeDrops = false;
    BreakdownThinning breakdownThinning = BreakdownThinning::Off;
};

/** Everything one build reads. */
struct Input
{
    std::vector<TrackView> tracks; // one per used track, in track order
    std::uint64_t trackCount = 0; // all loaded tracks, "off" ones included
    std::uint64_t bars = 0; // source bars; 0: nothing can be built
    double barSeconds = 0.0;
    double offsetSeconds = 0.0; // start of bar 1
    bool loop = false;
    std::string modeSource; // "auto" when the loop/song mode was guessed
    std::string templateId = "techno";
    bool templateChosenByHand = false;
    Vocabulary vocabulary = Vocabulary::electronic;
    Template template_; // used instead of templateId when its id is not empty
    std::vector<std::int32_t> handPlan; // one length per template section; empty when none
    DiagnosisView diagnosis;
};

/** One lane: per target bar (index bar - 1) a linear gain and the 1-based source bar played there. */
struct Lane
{
    std::vector<float> gains;
    std::vector<std::int32_t> sourceBars;

    bool operator== (const Lane&) const = default;
};

/** One continuous stretch of a lane at one gain. */
struct Clip
{
    std::uint64_t track = 0;
    std::int32_t bar = 0;
    std::int32_t lastBar = 0;
    std::int32_t sourceBar = 0; // played at bar; the clip runs on through the source in order
    float gain = 0.0f;
    bool moved = false; // plays from a bar other than its own; never for a loop
    bool joinsPrevious = false;
    bool joinsNext = false;
    float nextGain = 0.0f; // the joined next clip's gain, else 0

    bool operator== (const Clip&) const = default;
};

/** The natural decay of a stem for one bar where its lane stops. */
struct Tail
{
    std::uint64_t track = 0;
    std::int32_t bar = 0; // first silent bar after a sounding one
    std::int32_t sourceBar = 0; // the source bar after the last one played (wrapped for loops)
    float gain = 0.0f; // the lane's gain in the bar before

    bool operator== (const Tail&) const = default;
};

/** One explanation line: status "good", "warn" or "bad", an English title and text (may be empty). */
struct Change
{
    std::string status;
    std::string title;
    std::string text;

    bool operator== (const Change&) const = default;
};

/** The number of lanes audible somewhere in one plan section. */
struct SectionCount
{
    std::string name; // the section key
    std::uint64_t count = 0;

    bool operator== (const SectionCount&) const = default;
};

/** A clip that plays material from another bar. */
struct MovedClip
{
    std::string name; // track name
    std::int32_t sourceBar = 0;
    std::int32_t bar = 0;
    std::int32_t bars = 0;

    bool operator== (const MovedClip&) const = default;
};

/** A clip above unity gain. */
struct RaisedClip
{
    std::string name;
    double decibels = 0.0; // rounded to one decimal
    std::int32_t bar = 0;
    std::int32_t bars = 0;

    bool operator== (const RaisedClip&) const = default;
};

/** The explanation block of a result. */
struct Note
{
    std::string modeText;
    std::string templateName;
    std::string templateId;
    bool templateChosenByHand = false;
    std::string templateGuessText;
    double bpm = 0.0;
    double offsetSeconds = 0.0;
    std::int32_t sourceBars = 0;
    std::uint64_t usedTracks = 0;
    std::uint64_t offTracks = 0;
    std::uint64_t allTracks = 0;
    std::int32_t targetBars = 0;
    std::uint64_t sectionCount = 0;
    std::vector<SectionCount> sectionCounts;
    std::int32_t breakdownStart = 0;
    std::int32_t outroStart = 0;
    std::vector<std::string> breakdownCarrierNames;
    std::vector<MovedClip> movedClipList;
    std::vector<RaisedClip> raisedClipList;
    std::string workMode;
    std::string versionText;
    std::vector<std::string> problemTitles;

    bool operator== (const Note&) const = default;
};

/** Where the build put a breakdown and an outro; 0 = none. */
struct Built
{
    std::int32_t breakdownStart = 0;
    std::int32_t breakdownEnd = 0;
    std::int32_t outroStart = 0;

    bool operator== (const Built&) const = default;
};

/** One proposal. Default-constructed it is the empty result (built false, everything empty or 0). */
struct Result
{
    bool built = false;
    std::vector<Clip> clips; // by track, then bar
    std::vector<Tail> tails; // by track, then bar
    std::int32_t endBar = 0;
    std::vector<Change> changes;
    std::vector<std::int32_t> announcementTargetBars; // seam bar - 1 per announced change
    std::vector<Lane> lanes; // one per Input::tracks entry, endBar entries each
    Note note;
    std::vector<PlanSection> planSections;
    HandPlanUse handPlanUse = HandPlanUse::none;
    Built summary;

    bool operator== (const Result&) const = default;
};
} // namespace kestro::proposal
