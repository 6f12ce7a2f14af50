/*
 * Measures how far into the song the first section named "Drop" starts and compares that share
 * with the quartiles from firstDrop(). The share selects late, early or usual wording for title
 * and reading, and late alone raises the level to "warn" and changes the suggestion. Inputs that
 * allow no such share leave the list untouched.
 */
#include "core/DiagnoseFirstDrop.h"

#include "core/Corpus.h"
#include "core/DiagnosePhrases.h"
#include "core/DiagnoseTexts.h"
#include "core/Numbers.h"

namespace kestro::diagnose
{
namespace
{
constexpr double kPercent = 100.0;

// Whole percent without a sign, because the templates spell out the word: a share of 0.256 becomes
// "26".
Phrase percentPhrase (double share)
{
    return literal (jsNumberToString (jsRound (kPercent * share)));
}
} // namespace

void firstDropItem (const ItemInputs& inputs, std::vector<Item>& items)
{
    if (! inputs.withFirstDrop)
        return;
    const sections::Section* drop = nullptr;
    // The first match in list order wins, so the sections must come in song order.
    for (const auto& s : inputs.sections)
    {
        if (s.name == "Drop")
        {
            drop = &s;
            break;
        }
    }
    if (drop == nullptr)
        return;
    const std::int32_t from = drop->from;
    // The lower bound is tested first because a negative start would turn into a huge value in the
    // cast. Passing both tests also means inputs.bars is at least 1, so the division below cannot
    // be by zero.
    if (from < 1 || static_cast<std::size_t> (from) > inputs.bars)
        return;

    const auto corpus = firstDrop();
    // Bars before the drop over all bars: a drop at bar 33 of 128 gives 32 / 128 = 0.25.
    const double share = static_cast<double> (from - 1) / static_cast<double> (inputs.bars);
    // Both comparisons are strict, so a share exactly on a quartile counts as usual.
    const bool late = share > corpus.upperQuartile;
    const bool early = share < corpus.lowerQuartile;

    Item item;
    item.area = "struktur";
    item.level = late ? "warn" : "good";
    item.hasBar = true;
    item.bar = from;
    item.bar_before_title = true;
    put (item.title, item.titlePhrases, { say (late ? text::kDropTitleLate : early ? text::kDropTitleEarly : text::kDropTitleUsual) });
    put (item.observation, item.observationPhrases, { say (text::kDropObservation, { literal (from), percentPhrase (share) }) });
    put (item.evidence, item.evidencePhrases,
         { say (text::kDropEvidence, { literal (corpus.songs), percentPhrase (corpus.lowerQuartile), percentPhrase (corpus.upperQuartile), percentPhrase (corpus.median) }) });
    put (item.reading, item.readingPhrases, { say (late ? text::kDropReadingLate : early ? text::kDropReadingEarly : text::kDropReadingUsual) });
    item.suggestion = late ? text::kDropSuggestionLateBefore + digits (from) + text::kDropSuggestionLateAfter
                           : std::string (text::kDropSuggestionKeep);
    items.push_back (std::move (item));
}
} // namespace kestro::diagnose
