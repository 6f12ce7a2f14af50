/*
 * Reports on the pauses of the anchor track, using measurements already present in
 * inputs.overview. Three exclusive branches each fill and push one item: no usable anchor, a pause
 * of at least kLongPauseBars, or none that long. Sections named "Breakdown" do not influence which
 * branch is taken; their count only shapes the wording when no long pause was measured.
 */
#include "core/DiagnoseKickPause.h"

#include "core/DiagnoseCases.h"
#include "core/DiagnosePhrases.h"
#include "core/DiagnoseTexts.h"

namespace kestro::diagnose
{
void kickPause (const ItemInputs& inputs, std::vector<Item>& items)
{
    const auto& o = inputs.overview;
    Item item;
    item.area = "struktur";
    // The index test guards the access to inputs.views below, so a stale or out-of-range anchor
    // ends up in the "cannot be checked" finding. That finding carries no bar.
    if (! o.hasAnchor || o.anchor >= inputs.views.size())
    {
        item.level = "warn";
        put (item.title, item.titlePhrases, { say (text::kKickTitleUnchecked) });
        put (item.observation, item.observationPhrases, { say (text::kKickObservationUnchecked) });
        put (item.evidence, item.evidencePhrases, { say (text::kKickEvidenceUnchecked) });
        put (item.reading, item.readingPhrases, { say (text::kKickReadingUnchecked) });
        item.suggestion = text::kKickSuggestionUnchecked;
        items.push_back (std::move (item));
        return;
    }

    const auto& anchor = inputs.views[o.anchor];
    // A track without a name is printed as an empty text.
    const std::string name = anchor.name != nullptr ? *anchor.name : std::string();
    std::int64_t breakdowns = 0;
    for (const auto& s : inputs.sections)
        if (s.name == "Breakdown")
            ++breakdowns;

    item.hasBar = true;
    if (o.longestPause >= kLongPauseBars)
    {
        item.level = "good";
        item.bar = o.pauseBar;
        put (item.title, item.titlePhrases, { say (text::kKickTitleLong) });
        put (item.observation, item.observationPhrases, { say (text::kKickObservationLong, { literal (name), literal (o.pauseBar) }) });
        put (item.evidence, item.evidencePhrases, { say (text::kKickEvidenceLong, { literal (o.longestPause) }) });
        put (item.reading, item.readingPhrases, { say (text::kKickReadingLong) });
        // The last bar is inclusive, hence the minus 1: a pause of 8 bars from bar 65 is described
        // as bar 65 to bar 72.
        const std::int32_t lastBar = o.pauseBar + o.longestPause - 1;
        item.suggestion = text::kKickSuggestionLongBefore + digits (o.pauseBar) + text::kKickSuggestionLongMiddle + digits (lastBar) + text::kKickSuggestionLongAfter;
        items.push_back (std::move (item));
        return;
    }

    // Used twice, as the bar of the finding and in the sentence that says where the kick
    // measurement starts.
    const auto secondPart = secondPartStart (inputs.bars) + 1;
    item.level = "bad";
    item.bar = secondPart;
    put (item.title, item.titlePhrases, { say (text::kKickTitleNone) });
    // With Breakdown sections the observation is three phrases. They are joined without a
    // separator, so the literal space between the two sentences is required.
    if (breakdowns == 0)
        put (item.observation, item.observationPhrases, { say (text::kKickObservationNever, { literal (name) }) });
    else
        put (item.observation, item.observationPhrases,
             { say (breakdowns == 1 ? text::kKickObservationBreakdownOne : text::kKickObservationBreakdownMany, { literal (breakdowns) }),
               literal (" "),
               say (text::kKickObservationStart, { literal (secondPart) }) });
    // Singular for exactly 1; a longest pause of 0 takes the plural and reads "0 bars".
    put (item.evidence, item.evidencePhrases, { say (o.longestPause == 1 ? text::kKickEvidenceOne : text::kKickEvidenceMany, { literal (o.longestPause) }) });
    put (item.reading, item.readingPhrases, { say (text::kKickReadingNone) });
    item.suggestion = breakdowns == 0 ? std::string (text::kKickSuggestionNone)
                                      : text::kKickSuggestionBreakdownBefore + digits (breakdowns) + text::kKickSuggestionBreakdownAfter;
    items.push_back (std::move (item));
}
} // namespace kestro::diagnose
