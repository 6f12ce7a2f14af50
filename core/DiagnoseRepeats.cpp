/*
 * Walks the repeat cases in runs of equal keys and reduces each run to the one case worth
 * reporting. The similarity of that case decides level and wording, while a track shared by both
 * blocks, if one is found, makes the suggested edit concrete. Cases without a similarity are still
 * reported, as not comparable.
 */
#include "core/DiagnoseRepeats.h"

#include "core/DiagnoseCases.h"
#include "core/DiagnosePhrases.h"
#include "core/DiagnoseTexts.h"
#include "core/DiagnoseTransitions.h"

#include <algorithm>

namespace kestro::diagnose
{
namespace
{
constexpr double kSimilarFrom = 0.85;
// Shorter sections limit the edit to their own length.
constexpr std::size_t kEditBars = 8; // bars the suggested edit spans at most
constexpr int kSimilarityDecimals = 3;
} // namespace

void repeatedSections (const ItemInputs& inputs, const std::vector<double>& weights, std::vector<Item>& items)
{
    const auto& cases = inputs.repeats;
    std::size_t runStart = 0;
    while (runStart < cases.size())
    {
        std::size_t runEnd = runStart + 1;
        // Only neighbouring cases are grouped, so cases of one key must stand together in the
        // list; a key that returns later would start a second run and give a second finding.
        while (runEnd < cases.size() && cases[runEnd].key == cases[runStart].key)
            ++runEnd;

        // The most similar later occurrence among those that could be compared, earliest on ties.
        const RepeatCase* chosen = &cases[runStart];
        for (std::size_t k = runStart + 1; k < runEnd; ++k)
        {
            const auto& c = cases[k];
            // A comparable case replaces an incomparable one whatever its value. If none in the
            // run is comparable, the first case stays chosen.
            if (c.similarity.has && (! chosen->similarity.has || c.similarity.similarity > chosen->similarity.similarity))
                chosen = &c;
        }
        const auto& c = *chosen;

        SharedTrack shared;
        // Without a similarity no shared track is looked up, and the suggestion falls back to the
        // fixed text.
        if (c.similarity.has)
        {
            const auto a = blockFor (inputs.views, c.firstFrom, c.bars);
            const auto b = blockFor (inputs.views, c.laterFrom, c.bars);
            shared = sharedTrack (inputs.views, weights, a, b, c.bars);
        }

        const std::int64_t later = c.laterFrom;
        // With the later section at bar 65 and 16 bars compared, n is 8: the track is removed from
        // bar 65 to bar 72 and added from bar 73. With 4 bars, n is 4 and the numbers are 65, 68
        // and 69.
        const auto n = static_cast<std::int64_t> (std::min (c.bars, kEditBars));
        const std::string defaultSuggestion = shared.found
                                                  ? text::kRepeatSuggestionRemove + shared.name + text::kRepeatSuggestionFromBar + digits (later)
                                                        + text::kRepeatSuggestionToBar + digits (later + n - 1) + text::kRepeatSuggestionAddFrom + digits (later + n) + "."
                                                  : std::string (text::kRepeatSuggestionEnd);

        // Meaningful only when similarity.has is set, so it is used in the else branch alone.
        const double s = c.similarity.similarity;
        const auto bars = static_cast<std::int64_t> (c.bars);
        Item item;
        item.area = "struktur";
        item.hasBar = true;
        item.bar = c.laterFrom;
        item.bar_before_title = true;
        if (! c.similarity.has)
        {
            item.level = "warn";
            put (item.title, item.titlePhrases, { say (text::kRepeatTitleNone) });
            put (item.observation, item.observationPhrases, { say (text::kRepeatObservationNone, { literal (c.key), literal (c.firstFrom), literal (c.laterFrom) }) });
            put (item.evidence, item.evidencePhrases, { say (text::kRepeatEvidenceNone, { literal (bars) }) });
            put (item.reading, item.readingPhrases, { say (text::kRepeatReadingNone) });
            item.suggestion = defaultSuggestion;
        }
        else
        {
            // Inclusive, in line with the evidence text that says "From 0,85".
            const bool similar = s >= kSimilarFrom;
            item.level = similar ? "warn" : "good";
            put (item.title, item.titlePhrases, { say (similar ? text::kRepeatTitleSimilar : text::kRepeatTitleDifferent) });
            put (item.observation, item.observationPhrases,
                 { say (similar ? text::kRepeatObservationSimilar : text::kRepeatObservationDifferent, { literal (c.key), literal (c.laterFrom), literal (c.key), literal (c.firstFrom) }) });
            put (item.evidence, item.evidencePhrases, { say (text::kRepeatEvidence, { literal (bars), literal (commaFixed (s, kSimilarityDecimals)) }) });
            put (item.reading, item.readingPhrases, { say (similar ? text::kRepeatReadingSimilar : text::kRepeatReadingDifferent) });
            // Sections that differ keep their shared track as a link. Similar ones, and pairs
            // without a shared track, get the default edit.
            if (! similar && shared.found)
                item.suggestion = text::kRepeatSuggestionKeepShared + shared.name + ".";
            else
                item.suggestion = defaultSuggestion;
        }
        items.push_back (std::move (item));
        // runEnd is at least runStart + 1, so the loop always advances.
        runStart = runEnd;
    }
}
} // namespace kestro::diagnose
