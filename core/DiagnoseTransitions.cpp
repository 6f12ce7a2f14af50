/*
 * Turns measured song facts into findings. Three builders each read the shared ItemInputs and
 * append at most one Item to the caller's list, while sharedTrack picks one track from two level
 * blocks. Each builder selects its case first and leaves the list alone when there is none; then
 * it fills title, observation, evidence and reading through put and sets the suggestion as plain
 * text. No state is kept between calls, so their order decides only the order of the findings.
 */
#include "core/DiagnoseTransitions.h"

#include "core/DiagnoseCases.h"
#include "core/DiagnosePhrases.h"
#include "core/DiagnoseTexts.h"
#include "core/Numbers.h"

namespace kestro::diagnose
{
namespace
{
constexpr std::int32_t kEnoughBasis = 200; // corpus cases needed to judge a transition
// A share below this bound is rare; a share of exactly 0.02 is not.
constexpr double kRareTransitionShare = 0.02;
// The bound of kRareTransitionShare in percent, used for the evidence text. The two constants are
// independent, so change them as a pair.
constexpr double kRarePercent = 2.0;

std::string fix3 (double x)
{
    return jsToFixed (x, 3);
}

// The value of an optional number in the seam evidence.
Phrase valuePhrase (const Maybe& x)
{
    return x.has ? literal (fix3 (x.value)) : say (text::kNotAvailable);
}

// Reads at most n rows. A shorter block ends the search early, and a row without a column for the
// track counts as silent.
bool playsIn (const Block& block, std::size_t n, std::size_t track)
{
    for (std::size_t r = 0; r < n && r < block.size(); ++r)
        if (track < block[r].size() && block[r][track] > 0)
            return true;
    return false;
}
} // namespace

void emptyTracksItem (const ItemInputs& inputs, std::vector<Item>& items)
{
    std::string names;
    std::int64_t count = 0;
    for (const auto& stem : inputs.stems)
    {
        if (! stem.silent)
            continue;
        if (count > 0)
            names += ", ";
        names += stem.name;
        ++count;
    }
    // No silent track means no finding, so the texts below can rely on a count of at least 1.
    if (count == 0)
        return;

    Item item;
    item.area = "material";
    item.level = "warn";
    put (item.title, item.titlePhrases, { say (text::kEmptyTitle) });
    put (item.observation, item.observationPhrases, { say (text::kEmptyObservation, { literal (names) }) });
    put (item.evidence, item.evidencePhrases, { say (count == 1 ? text::kEmptyEvidenceOne : text::kEmptyEvidenceMany, { literal (count) }) });
    put (item.reading, item.readingPhrases, { say (text::kEmptyReading) });
    item.suggestion = text::kEmptySuggestion;
    items.push_back (std::move (item));
}

void rarestTransition (const ItemInputs& inputs, std::vector<Item>& items)
{
    const auto& cases = inputs.transitions;
    if (cases.empty())
        return;

    // The last case without a corpus share; otherwise the first found case of smallest share.
    const TransitionCase* chosen = &cases.front();
    // An unknown case blocks every later known one, because the share test also needs chosen to be
    // known. The comparison is strict: with shares 0.05, 0.01 and 0.01 the second case stays
    // chosen.
    for (const auto& c : cases)
    {
        if (! c.known)
            chosen = &c;
        else if (chosen->known && chosen->share > c.share)
            chosen = &c;
    }
    const auto& c = *chosen;

    const bool enough = c.basis >= kEnoughBasis;
    // A missing share proves rarity only on a large enough basis. A share of 0.015 with basis 250
    // is rare and warns; with basis 150 it stays "good" and gets the thin-basis texts.
    const bool rare = enough && (! c.known || c.share < kRareTransitionShare);
    const bool ending = c.to == "Outro" || c.to == "Outro (no beat)";
    // Stays empty for an unknown share; the evidence branch for that case does not use it.
    const std::string percent = c.known ? commaFixed (c.share * 100.0, 2) : std::string();
    const std::string rareBound = pointToComma (jsNumberToString (readDecimal (jsToFixed (kRarePercent, 2))));

    Item item;
    item.area = "struktur";
    item.level = rare ? "warn" : "good";
    item.hasBar = true;
    item.bar = c.bar;
    item.bar_before_title = true;
    put (item.title, item.titlePhrases, { say (rare ? text::kTransitionTitleRare : text::kTransitionTitleCommon) });
    if (rare)
        put (item.observation, item.observationPhrases, { say (text::kTransitionObservationRare, { literal (c.from), literal (c.to), literal (c.bar) }) });
    else
        put (item.observation, item.observationPhrases, { say (text::kTransitionObservationCommon, { literal (c.from), literal (c.fromFirst), literal (c.to), literal (c.bar) }) });

    // One phrase states the share, or that it is missing, and a thin basis adds a second one. A
    // known share with basis 150 gives the found text, a space and the thin text.
    std::vector<Phrase> evidence;
    if (enough && c.known)
        evidence.push_back (say (text::kTransitionEvidenceEnough, { literal (percent), literal (c.songs), literal (rareBound), literal (static_cast<std::int64_t> (cases.size())) }));
    else if (c.known)
        evidence.push_back (say (text::kTransitionEvidenceFound, { literal (percent), literal (c.songs) }));
    else
        evidence.push_back (say (text::kTransitionEvidenceMissing, { literal (c.songs) }));
    if (! enough)
    {
        evidence.push_back (literal (" "));
        evidence.push_back (say (text::kTransitionEvidenceThin, { literal (c.from), literal (c.basis) }));
    }
    put (item.evidence, item.evidencePhrases, std::move (evidence));

    // The template is named at the call, where the check of the translation tables reads it.
    put (item.reading, item.readingPhrases,
         { say (rare ? (ending ? text::kTransitionReadingRareEnding : text::kTransitionReadingRare)
                     : (enough ? text::kTransitionReadingFamiliar : text::kTransitionReadingThin)) });

    // Names the bars on both sides of the change: a section ending in bar 16 before one starting
    // in bar 17 gives 16 and 17.
    const std::string between = digits (c.fromLast) + text::kTransitionSuggestionAnd + digits (c.bar);
    if (rare && ending)
        item.suggestion = text::kTransitionSuggestionEndingBefore + between + text::kTransitionSuggestionEndingAfter;
    else if (rare)
        item.suggestion = text::kTransitionSuggestionRareBefore + between + text::kTransitionSuggestionRareAfter;
    else
        item.suggestion = enough ? text::kTransitionSuggestionKeep : text::kTransitionSuggestionListen;
    items.push_back (std::move (item));
}

// Leaves the choice of seam to namedSeam and words the finding by whether that seam is prepared.
// The unprepared count covers all seams, not just the chosen one.
void weakestSeamItem (const ItemInputs& inputs, std::vector<Item>& items)
{
    const bool named = inputs.preferNamedSeam;
    const SeamCase* found = namedSeam (inputs.seams, named);
    if (found == nullptr)
        return;
    const auto& seam = *found;
    std::int64_t unprepared = 0;
    for (const auto& s : inputs.seams)
        if (! s.prepared)
            ++unprepared;
    const auto total = static_cast<std::int64_t> (inputs.seams.size());
    // The stronger wording needs both the preference for named seams and an unprepared seam;
    // otherwise the weakest-seam wording is used.
    const bool important = named && ! seam.prepared;

    Item item;
    item.area = "struktur";
    item.level = seam.prepared ? "good" : "warn";
    item.hasBar = true;
    item.bar = seam.bar;
    item.bar_before_title = true;
    put (item.title, item.titlePhrases, { say (seam.prepared ? text::kSeamTitlePrepared : text::kSeamTitleUnprepared) });
    put (item.observation, item.observationPhrases,
         { say (important ? text::kSeamObservationImportant : text::kSeamObservationWeakest, { literal (seam.from), literal (seam.to), literal (seam.bar) }),
           literal (" "),
           say (text::kSeamObservationCount, { literal (unprepared), literal (total) }) });
    // The kick gap and the thresholds are optional and go through valuePhrase; the two rises are
    // plain numbers that are printed directly.
    put (item.evidence, item.evidencePhrases,
         { say (text::kSeamEvidenceValues, { valuePhrase (seam.kickGap), valuePhrase (seam.kickThreshold), literal (fix3 (seam.onsetRise)), valuePhrase (seam.onsetThreshold), literal (fix3 (seam.effectRise)), valuePhrase (seam.effectThreshold) }),
           literal (" "),
           say (text::kSeamEvidenceThresholds) });
    put (item.reading, item.readingPhrases, { say (seam.prepared ? text::kSeamReadingPrepared : text::kSeamReadingUnprepared) });
    // The suggestion points to the last bar before the boundary, so a seam at bar 17 gives 16.
    const std::string before = digits (static_cast<std::int64_t> (seam.bar) - 1);
    item.suggestion = seam.prepared ? text::kSeamSuggestionPreparedBefore + before + text::kSeamSuggestionPreparedAfter
                                    : text::kSeamSuggestionUnpreparedBefore + before + text::kSeamSuggestionUnpreparedAfter;
    items.push_back (std::move (item));
}

// The index i addresses views, weights and the columns of both blocks alike, so all of them must
// keep the same track order. On equal weights the earlier track wins.
SharedTrack sharedTrack (const std::vector<TrackView>& views, const std::vector<double>& weights, const Block& a, const Block& b, std::size_t n)
{
    SharedTrack best;
    if (n == 0)
        return best;
    for (std::size_t i = 0; i < views.size(); ++i)
    {
        const auto& view = views[i];
        // A track without a role gets an empty one and stays eligible.
        const std::string role = view.role != nullptr ? *view.role : std::string();
        if (role == "kick" || role == "bass")
            continue;
        if (! playsIn (a, n, i) || ! playsIn (b, n, i))
            continue;
        const double weight = i < weights.size() ? weights[i] : 0.0;
        // Testing found first lets a track of weight 0 be chosen, including one whose weight is
        // missing from the list.
        if (! best.found || weight > best.weight)
        {
            best.found = true;
            best.name = view.name != nullptr ? *view.name : std::string();
            best.weight = weight;
        }
    }
    return best;
}
} // namespace kestro::diagnose
