// Genre templates and plans: the built-in templates of each vocabulary, look-up by id and by tempo,
// scaling a template to a target length on the four-bar grid, and hand-drawn section lengths.
// Pure functions; any thread. The built-in lists are process-wide constants (returned by reference,
// never changed); plans and guesses are returned by value and owned by the caller.
#pragma once

#include "core/Grid4.h"
#include "core/Vocabulary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::proposal
{
/** How a section's energy moves; stored as "flat", "rising", "falling". */
enum class SectionShape : int
{
    Flat = 0,
    Rising = 1,
    Falling = 2
};

/** One section of a template: its key, length in bars and energy on a 0..100 scale. */
struct TemplateSection
{
    std::string name;
    std::int32_t bars = 0;
    double energy = 0.0;
    SectionShape shape = SectionShape::Flat;
    bool shapeMeasured = false;

    bool operator== (const TemplateSection&) const = default;
};

/** One genre template. barsTotal is the denominator of plan scaling; it may differ from the sum of the sections. */
struct Template
{
    std::string id;
    std::string name;
    double bpm = 0.0;
    std::int32_t basedOn = 0;
    std::int32_t barsTotal = 0;
    std::vector<TemplateSection> sections;

    bool operator== (const Template&) const = default;
};

/** One section of a plan: bars from..to inclusive, 1-based; bars = to - from + 1. */
struct PlanSection
{
    std::string name;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t bars = 0;
    double energy = 0.0;
    std::vector<std::string> rolesAudible;

    bool operator== (const PlanSection&) const = default;
};

/** The template nearest to a tempo, with an English explanation. */
struct TemplateGuess
{
    bool found = false;
    std::string id;
    std::string name;
    double distance = 0.0;
    std::string explanation;

    bool operator== (const TemplateGuess&) const = default;
};

/** How hand-drawn section lengths were used. */
enum class HandPlanUse : int
{
    none = 0,
    exact = 1,
    stretched = 2,
    wrongCount = 3,
    tooShort = 4,
    tooLong = 5
};

/** Shortest hand-drawn section length in bars. */
inline constexpr std::int32_t kHandPlanMinBars = 4;

/** Longest hand-drawn section length in bars. */
inline constexpr std::int32_t kHandPlanMaxBars = 100000;

/** The report word of a use: "none", "exact", "stretched", "wrong_count", "too_short", "too_long"; "none" for unknown values. */
[[nodiscard]] const char* handPlanUseWord (HandPlanUse use);

/** The built-in templates of a vocabulary in menu order; any value other than pop, hiphop, rock gives the electronic list. */
[[nodiscard]] const std::vector<Template>& templates (Vocabulary vocabulary);

/** The built-in template with exactly this id; "techno" for an unknown id (also user and song-form ids). */
[[nodiscard]] const Template& templateWithId (std::string_view id);

/** True and sets vocabulary to the first list holding a built-in template with this id; false leaves it unchanged. */
[[nodiscard]] bool vocabularyOfTemplate (std::string_view id, Vocabulary& vocabulary);

/** The vocabulary's template nearest to bpm (beats per minute); not found when it is more than 15 BPM away. */
[[nodiscard]] TemplateGuess guessTemplate (double bpm, Vocabulary vocabulary);

/** The template's sections scaled to targetBars and laid end to end from bar 1; a target below four bars per section
    gives every section 4 bars. Empty when the template has no sections or no positive length to scale by, when the
    target is above 1000000 bars, or when the sections' first layout lies further beyond that than the adjustment reaches
    (a stored total that disagrees with its sections). */
[[nodiscard]] std::vector<PlanSection> templatePlan (const Template& tmpl, std::int32_t targetBars, bool genreRules);

/** The plan for hand-drawn lengths (one per template section); use says how they were taken; the template's own plan when they are refused. */
[[nodiscard]] std::vector<PlanSection> handPlanFor (const Template& tmpl, const std::vector<std::int32_t>& lengths, std::int32_t targetBars, HandPlanUse& use, bool genreRules);

/** The shape a section key implies: rising for buildups, falling for cooldowns and outros, otherwise flat (exact keys). */
[[nodiscard]] SectionShape shapeFromName (std::string_view key);

/** True for a peak section: the key contains "drop" anywhere or is exactly "chorus". */
[[nodiscard]] bool isDropSection (std::string_view key);
} // namespace kestro::proposal
