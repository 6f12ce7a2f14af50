/*
 * Turns the neighbour cases into at most one finding about contrast between adjacent sections. One
 * pass picks the pair with the smallest energy jump and counts the flat pairs; that count sets the
 * level and wording, while the chosen pair supplies the names, bars and evidence. The pair's two
 * blocks and the track weights then go to sharedTrack, whose result decides the suggestion.
 */
#include "core/DiagnoseContrast.h"

#include "core/DiagnoseCases.h"
#include "core/DiagnosePhrases.h"
#include "core/DiagnoseTexts.h"
#include "core/DiagnoseTransitions.h"

namespace kestro::diagnose
{
namespace
{
constexpr int kGapDecimals = 3;

// Only a count of exactly 1 gets singular wording, so zero takes the plural text: 0 added and 1
// dropped yields kContrastManyAddedOneDrops with 0 and 1.
Phrase addedAndDropped (std::int64_t added, std::int64_t dropped)
{
    if (added == 1 && dropped == 1)
        return say (text::kContrastOneAddedOneDrops, { literal (dropped) });
    if (dropped == 1)
        return say (text::kContrastManyAddedOneDrops, { literal (added), literal (dropped) });
    if (added == 1)
        return say (text::kContrastOneAddedManyDrop, { literal (dropped) });
    return say (text::kContrastManyAddedManyDrop, { literal (added), literal (dropped) });
}
} // namespace

void adjacentContrast (const ItemInputs& inputs, const std::vector<double>& weights, std::vector<Item>& items)
{
    const auto& cases = inputs.neighbours;
    if (cases.empty())
        return;

    const NeighbourCase* chosen = &cases.front();
    std::int64_t flatCount = 0;
    for (const auto& c : cases)
    {
        // Strict comparison keeps the earliest pair in song order when several share the smallest
        // jump.
        if (c.energyJump < chosen->energyJump)
            chosen = &c;
        if (c.flat)
            ++flatCount;
    }
    const auto& c = *chosen;
    const auto total = static_cast<std::int64_t> (cases.size());

    std::vector<Phrase> evidence;
    evidence.push_back (say (text::kContrastEvidenceGap, { literal (commaFixed (c.roundedJump, kGapDecimals)), literal (flatCount), literal (total) }));
    if (c.similarity.has)
    {
        evidence.push_back (literal (" "));
        evidence.push_back (say (text::kContrastEvidenceSimilarity, { literal (static_cast<std::int64_t> (c.bars)), literal (commaFixed (c.similarity.similarity, kGapDecimals)) }));
    }
    evidence.push_back (literal (" "));
    evidence.push_back (addedAndDropped (c.entering, c.leaving));

    // Both blocks take the same bar count, so they have equal size and their rows can be compared
    // one to one.
    const auto a = blockFor (inputs.views, c.leftFrom, c.bars);
    const auto b = blockFor (inputs.views, c.rightFrom, c.bars);
    const auto shared = sharedTrack (inputs.views, weights, a, b, c.bars);

    // One flat pair anywhere in the song is enough for the warning; the chosen pair's own flat
    // flag is not consulted here.
    const bool little = flatCount >= 1;
    Item item;
    item.area = "struktur";
    item.level = little ? "warn" : "good";
    item.hasBar = true;
    item.bar = c.rightFrom;
    item.bar_before_title = true;
    put (item.title, item.titlePhrases, { say (little ? text::kContrastTitleLittle : text::kContrastTitleContrast) });
    // The argument order follows each text: the warning names the later section first, the
    // positive wording the earlier one.
    if (little)
        put (item.observation, item.observationPhrases, { say (text::kContrastObservationLittle, { literal (c.right), literal (c.rightFrom), literal (c.left), literal (c.leftFrom) }) });
    else
        put (item.observation, item.observationPhrases, { say (text::kContrastObservationContrast, { literal (c.left), literal (c.leftFrom), literal (c.right), literal (c.rightFrom) }) });
    put (item.evidence, item.evidencePhrases, std::move (evidence));
    put (item.reading, item.readingPhrases, { say (little ? text::kContrastReadingLittle : text::kContrastReadingContrast) });
    item.suggestion = shared.found ? text::kContrastSuggestionRemove + shared.name + text::kContrastSuggestionFrom + digits (c.rightFrom) + text::kContrastSuggestionAgain
                                   : std::string (text::kContrastSuggestionKeep);
    items.push_back (std::move (item));
}
} // namespace kestro::diagnose
