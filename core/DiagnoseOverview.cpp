/*
 * Builds the findings that concern the whole song, each rule in its own function that either
 * returns early or pushes one item. The rules work on the shared inputs and do not depend on each
 * other's results, so their sequence in overviewItems matters for the order of the list alone.
 * Track lists in inputs.overview hold indices into inputs.views, which the helpers here turn into
 * names and per-track entries.
 */
#include "core/DiagnoseOverview.h"

#include "core/DiagnoseEnding.h"
#include "core/DiagnoseKickPause.h"
#include "core/DiagnosePhrases.h"
#include "core/DiagnoseTexts.h"
#include "core/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kestro::diagnose
{
namespace
{
constexpr std::int64_t kExportSlackBars = 2; // track ends this close together are not an export fault
// Linear amplitude, not decibels: 1.0 is digital full scale.
constexpr double kDigitalMaximum = 1.0;
// 6 minutes 20 seconds; a song of exactly this length is not yet long.
constexpr double kLongSongSeconds = 380.0;

std::string nameOf (const TrackView& view)
{
    return view.name != nullptr ? *view.name : std::string();
}

// Order follows the index list, not the track list. The indices are used unchecked and must be
// valid for views.
std::string joinedNames (const std::vector<TrackView>& views, const std::vector<std::size_t>& indices)
{
    std::string names;
    for (std::size_t k = 0; k < indices.size(); ++k)
    {
        if (k > 0)
            names += ", ";
        names += nameOf (views[indices[k]]);
    }
    return names;
}

// One entry per track, separated by ", " and closed by ".".
template <typename Entry>
std::vector<Phrase> listPhrases (const std::vector<std::size_t>& indices, Entry entry)
{
    // The entry callable receives the track index taken from the list, not the position within the
    // list. Separators are phrases of their own, so two tracks give four phrases: entry, ", ",
    // entry and ".".
    std::vector<Phrase> phrases;
    for (std::size_t k = 0; k < indices.size(); ++k)
    {
        if (k > 0)
            phrases.push_back (literal (", "));
        phrases.push_back (entry (indices[k]));
    }
    // The closing period is added even for an empty list; both callers return before that can
    // happen.
    phrases.push_back (literal ("."));
    return phrases;
}

// Compares the shortest track with the song length and reports a gap larger than the slack. With
// 128 bars, a shortest track of 126 bars passes, while one of 125 bars is reported with a
// difference of 3.
void exportCheck (const ItemInputs& inputs, std::vector<Item>& items)
{
    // The search for the minimum starts from the first view, so there has to be one.
    if (inputs.views.empty())
        return;
    std::int64_t shortest = inputs.views.front().bars;
    for (const auto& view : inputs.views)
        shortest = std::min<std::int64_t> (shortest, view.bars);
    const auto bars = static_cast<std::int64_t> (inputs.bars);
    if (bars <= shortest + kExportSlackBars)
        return;

    Item item;
    item.area = "ausrichtung";
    item.level = "warn";
    item.hasBar = true;
    // Points at the bar count of the shortest track, the lower end of the range named in the
    // observation.
    item.bar = static_cast<std::int32_t> (shortest);
    put (item.title, item.titlePhrases, { say (text::kExportTitle) });
    put (item.observation, item.observationPhrases, { say (text::kExportObservation, { literal (shortest), literal (bars) }) });
    put (item.evidence, item.evidencePhrases, { say (text::kExportEvidence, { literal (bars - shortest) }) });
    put (item.reading, item.readingPhrases, { say (text::kExportReading) });
    item.suggestion = text::kExportSuggestion + digits (bars) + ".";
    items.push_back (std::move (item));
}

// One finding covers all tracks listed in overview.endless: the observation names them together
// and the evidence gives each one's longest run. No bar is set because the finding belongs to no
// single place.
void longRuns (const ItemInputs& inputs, std::vector<Item>& items)
{
    const auto& endless = inputs.overview.endless;
    if (endless.empty())
        return;
    const auto& views = inputs.views;
    Item item;
    item.area = "struktur";
    item.level = "warn";
    put (item.title, item.titlePhrases, { say (text::kRunsTitle) });
    put (item.observation, item.observationPhrases, { say (text::kRunsObservation, { literal (joinedNames (views, endless)) }) });
    // The lambda may hold views by reference because listPhrases calls it before returning and
    // does not keep it.
    put (item.evidence, item.evidencePhrases, listPhrases (endless, [&views] (std::size_t i)
                                                           { return say (text::kRunsEntry, { literal (nameOf (views[i])), literal (views[i].longestRun) }); }));
    put (item.reading, item.readingPhrases, { say (text::kRunsReading) });
    item.suggestion = text::kRunsSuggestion;
    items.push_back (std::move (item));
}

// Same shape as longRuns, but the evidence sets each track's sounding bars against the length of
// the song.
void barelyUsed (const ItemInputs& inputs, std::vector<Item>& items)
{
    const auto& rare = inputs.overview.rare;
    if (rare.empty())
        return;
    const auto& views = inputs.views;
    const auto bars = static_cast<std::int64_t> (inputs.bars);
    Item item;
    item.area = "material";
    item.level = "warn";
    put (item.title, item.titlePhrases, { say (text::kRareTitle) });
    put (item.observation, item.observationPhrases, { say (text::kRareObservation, { literal (joinedNames (views, rare)) }) });
    put (item.evidence, item.evidencePhrases, listPhrases (rare, [&views, bars] (std::size_t i)
                                                           { return say (text::kRareEntry, { literal (nameOf (views[i])), literal (views[i].soundingBars), literal (bars) }); }));
    put (item.reading, item.readingPhrases, { say (text::kRareReading) });
    item.suggestion = text::kRareSuggestion;
    items.push_back (std::move (item));
}

// Pushes a finding in either case. hasMaster decides whether the texts speak of a mix file or of
// the sum of the tracks.
void peakLevel (const ItemInputs& inputs, std::vector<Item>& items)
{
    const double peak = inputs.overview.peak;
    const bool mix = inputs.overview.hasMaster;
    const double decibels = db (peak);
    Item item;
    item.area = "pegel";
    // Strictly above full scale; a peak of exactly 1.0 takes the "good" branch.
    if (peak > kDigitalMaximum)
    {
        item.level = "bad";
        put (item.title, item.titlePhrases, { say (text::kLevelTitleOver) });
        put (item.observation, item.observationPhrases, { say (mix ? text::kLevelObservationOverMix : text::kLevelObservationOverSum) });
        put (item.evidence, item.evidencePhrases, { say (text::kLevelEvidenceOver, { literal (jsToFixed (decibels, 1)) }) });
        put (item.reading, item.readingPhrases, { say (mix ? text::kLevelReadingOverMix : text::kLevelReadingOverSum) });
        // One decibel is added to the overshoot so that the lowered mix ends near minus 1 decibel,
        // as the text after the number says: 0.4 decibels over gives the advice to lower by 1.4.
        item.suggestion = text::kLevelSuggestionOverBefore + jsToFixed (decibels + 1.0, 1) + text::kLevelSuggestionOverAfter;
    }
    else
    {
        item.level = "good";
        put (item.title, item.titlePhrases, { say (text::kLevelTitleBelow) });
        put (item.observation, item.observationPhrases, { say (mix ? text::kLevelObservationBelowMix : text::kLevelObservationBelowSum) });
        put (item.evidence, item.evidencePhrases, { say (text::kLevelEvidenceBelow, { literal (jsToFixed (decibels, 1)) }) });
        put (item.reading, item.readingPhrases, { say (text::kLevelReadingBelow) });
        item.suggestion = text::kLevelSuggestionBelowBefore + digits (static_cast<std::int64_t> (inputs.bars)) + text::kLevelSuggestionBelowAfter;
    }
    items.push_back (std::move (item));
}

void songLength (const ItemInputs& inputs, std::vector<Item>& items)
{
    const auto bars = static_cast<std::int64_t> (inputs.bars);
    const double seconds = static_cast<double> (inputs.bars) * inputs.barSeconds;
    // Written as a negated comparison so that a NaN length also returns without a finding.
    if (! (seconds > kLongSongSeconds))
        return;
    Item item;
    item.area = "struktur";
    item.level = "warn";
    put (item.title, item.titlePhrases, { say (text::kLengthTitle) });
    // The start of the bar after the last one is the end of the song: 191 bars of 2 seconds give
    // barTime (192, 2.0), which is "6:22".
    put (item.observation, item.observationPhrases, { say (text::kLengthObservation, { literal (barTime (bars + 1, inputs.barSeconds)) }) });
    put (item.evidence, item.evidencePhrases, { say (text::kLengthEvidence, { literal (bars), literal (jsToFixed (seconds, 1)) }) });
    put (item.reading, item.readingPhrases, { say (text::kLengthReading) });
    item.suggestion = text::kLengthSuggestionBefore + digits (bars) + text::kLengthSuggestionAfter;
    items.push_back (std::move (item));
}
} // namespace

// The order of these calls is the order in which the findings appear, so moving a line changes the
// output.
void overviewItems (const ItemInputs& inputs, std::vector<Item>& items)
{
    exportCheck (inputs, items);
    kickPause (inputs, items);
    endingDensity (inputs, items);
    longRuns (inputs, items);
    barelyUsed (inputs, items);
    peakLevel (inputs, items);
    songLength (inputs, items);
}
} // namespace kestro::diagnose
