/*
 * Judges the early ending window and appends one finding, with no early exit. The dense flag
 * selects the level and every text, while an outro section changes only the observation. Window
 * bounds are 0-based and half-open, but the finding speaks in 1-based bars.
 */
#include "core/DiagnoseEnding.h"

#include "core/DiagnoseCases.h"
#include "core/DiagnosePhrases.h"
#include "core/DiagnoseTexts.h"
#include "core/Numbers.h"

namespace kestro::diagnose
{
void endingDensity (const ItemInputs& inputs, std::vector<Item>& items)
{
    const auto bars = inputs.bars;
    const auto window = endingWindow (bars);
    const double mean = endingMean (inputs.overview.perBar, bars);
    const bool dense = denseEnding (inputs.overview.perBar, inputs.overview.typical, bars);

    // There is no break, so the last matching section wins; the pointer refers into
    // inputs.sections and stays null without a match.
    const sections::Section* outro = nullptr;
    for (const auto& s : inputs.sections)
        if (s.name == "Outro" || s.name == "Outro (no beat)")
            outro = &s;

    // Only the start needs shifting, since an exclusive 0-based end equals the inclusive 1-based
    // last bar: [84, 92) reads as bars 85 to 92.
    const auto first = static_cast<std::int64_t> (window.start) + 1;
    const auto last = static_cast<std::int64_t> (window.end);

    Item item;
    item.area = "struktur";
    item.level = dense ? "bad" : "good";
    item.hasBar = true;
    item.bar = static_cast<std::int32_t> (first);
    put (item.title, item.titlePhrases, { say (dense ? text::kEndingTitleDense : text::kEndingTitleThins) });
    if (outro != nullptr)
        put (item.observation, item.observationPhrases,
             { say (text::kEndingObservationOutro, { literal (outro->name) }),
               literal (" "),
               say (dense ? text::kEndingObservationOutroDense : text::kEndingObservationOutroThins) });
    else
        put (item.observation, item.observationPhrases, { say (dense ? text::kEndingObservationDense : text::kEndingObservationThins) });
    // Rounded for display only. With typical 7 the 70 % limit is 4.9, so a mean of 4.875 prints as
    // 4.9 yet counts as thinning.
    const auto meanText = literal (jsToFixed (mean, 1));
    const auto typical = literal (inputs.overview.typical);
    if (dense)
        put (item.evidence, item.evidencePhrases,
             { say (text::kEndingEvidenceDense, { literal (static_cast<std::int64_t> (bars - window.start)), literal (static_cast<std::int64_t> (bars - window.end)), meanText, typical }) });
    else
        put (item.evidence, item.evidencePhrases, { say (text::kEndingEvidenceThins, { literal (first), literal (last), meanText, typical }) });
    put (item.reading, item.readingPhrases, { say (dense ? text::kEndingReadingDense : text::kEndingReadingThins) });
    // The parentheses matter: without them the bar range would be joined to the thinning text
    // alone.
    item.suggestion = (dense ? text::kEndingSuggestionDenseBefore : text::kEndingSuggestionThinsBefore) + digits (first)
                      + text::kEndingSuggestionMiddle + digits (last) + text::kEndingSuggestionAfter;
    items.push_back (std::move (item));
}
} // namespace kestro::diagnose
