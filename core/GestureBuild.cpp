/*
 * Walks the plan once and decorates each drop that directly follows its preceding section. Swells
 * are appended first, from the whole input, then each drop gets its sweep before its roll, so the
 * notes come out in that order. All steps append to the same record.
 */
#include "core/GestureBuild.h"

#include "core/Rolls.h"
#include "core/Sweeps.h"
#include "core/Swells.h"

#include <algorithm>
#include <string>

namespace kestro::gestures
{
namespace
{
/** A sweep needs at least this many bars before its drop. */
constexpr int kMinSweepBars = 2;

void placeSweep (const Input& input, const Settings& settings, const proposal::PlanSection& before, const proposal::PlanSection& drop, int gap, Gestures& gestures)
{
    const int e = drop.from;
    const auto tag = "bar " + std::to_string (e) + ": ";
    // After another drop the sweep is capped at maxSweepBars; after any other section it spans
    // that whole section. For a drop at bar 33 after a section from bar 17, the gap is 16: with a
    // cap of 8 the sweep starts at 25, otherwise at 17.
    const int limit = proposal::isDropSection (before.name) ? settings.maxSweepBars : gap;
    const int g = std::min (gap, limit);
    if (g < kMinSweepBars)
    {
        gestures.notes.push_back (tag + "no sweep, fewer than two bars before it");
        return;
    }

    Sweep sweep;
    // The measured kind must be known before the start frequency is chosen, since each kind has
    // its own table.
    if (! sweepKindFor (input, e, drop.to, sweep.kind, &sweep.lowShare))
    {
        gestures.notes.push_back (tag + "no sweep, nothing sounds in the drop to measure");
        return;
    }
    sweep.at = e - g;
    sweep.length = g;
    (void) buildSweepLanes (input, sweep, settings.seed, gestures.notes); // a sweep without carrier still filters its lanes
    const auto strength = static_cast<std::size_t> (std::clamp (settings.strength, 0, 2));
    sweep.startHz = sweep.kind == SweepKind::LowPass ? kLowPassStartHz[strength] : kHighPassStartHz[strength];
    gestures.sweeps.push_back (std::move (sweep));

    // With a maximum of 8, a 4-bar section gets this note; a 16-bar sweep does not.
    if (g < settings.maxSweepBars)
        gestures.notes.push_back (tag + "sweep shortened to " + std::to_string (g) + " bars, the section is not longer");
}
} // namespace

namespace
{
bool nothingToDecorate (const Input& input)
{
    return input.sections == nullptr || input.sections->empty() || input.lanes == nullptr || input.lanes->empty() || input.tracks.empty();
}
} // namespace

Gestures buildGestures (const Input& input, const Settings& settings)
{
    if (nothingToDecorate (input))
        return {};
    return buildGestures (input, settings, searchSnippet (input, settings.rollCutFrom));
}

Gestures buildGestures (const Input& input, const Settings& settings, const SnippetSearch& search)
{
    Gestures gestures;
    if (nothingToDecorate (input))
        return gestures;

    if (settings.reverseSwell)
        appendReverseSwells (input, settings.swellCutFrom, gestures.swells, gestures.notes);

    gestures.snippetSearch = search.records;

    const auto& sections = *input.sections;
    // Starts at the second section because the loop reads the one before; a drop that opens the
    // plan gets no sweep or roll.
    for (std::size_t i = 1; i < sections.size(); ++i)
    {
        const auto& drop = sections[i];
        if (! proposal::isDropSection (drop.name))
            continue;
        const auto& before = sections[i - 1];
        const int e = drop.from;
        // The gap below equals the previous section's length only when the two sections touch.
        if (before.to != e - 1)
        {
            gestures.notes.push_back ("bar " + std::to_string (e) + ": nothing placed, the section before it ends at " + std::to_string (before.to));
            continue;
        }
        const int gap = e - before.from;
        if (settings.sweep)
            placeSweep (input, settings, before, drop, gap, gestures);
        if (settings.roll)
            placeRoll (input, settings, search, e, gap, gestures);
    }
    return gestures;
}
} // namespace kestro::gestures
