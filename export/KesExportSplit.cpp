/*
 * Cuts a clip at the section markers inside it and names the pieces by the section in force at
 * their first bar. Cutting and naming share one filtered and sorted marker list, so a marker
 * outside the song's bars affects neither. Positions are counted in bars while cutting and turned
 * into beats and source seconds at the end.
 */
#include "export/KesExportSplit.h"

#include <algorithm>

namespace
{
// Cuts that would leave a piece this short or shorter (in seconds) are not made.
constexpr double kShortestPieceSeconds = 0.05;

// The bars of the markers within 1..totalBars, ascending; markers on one bar keep their list order.
std::vector<const KesExportLayout::Marker*> keptMarkers (const std::vector<KesExportLayout::Marker>& markers, int totalBars)
{
    // The pointers refer into the caller's vector, so the result must not outlive it or be used
    // after it changes.
    std::vector<const KesExportLayout::Marker*> kept;
    for (const auto& marker : markers)
        if (marker.bar >= 1 && marker.bar <= totalBars)
            kept.push_back (&marker);
    std::stable_sort (kept.begin(), kept.end(), [] (const auto* a, const auto* b)
                      { return a->bar < b->bar; });
    return kept;
}
} // namespace

juce::String KesExportSplit::sectionForBar (int bar, const std::vector<KesExportLayout::Marker>& markers, int totalBars)
{
    juce::String name;
    for (const auto* marker : keptMarkers (markers, totalBars))
    {
        if (marker->bar > bar)
            break;
        // Later markers overwrite earlier ones, so of two markers on the same bar the later in the
        // list gives the name.
        name = marker->name;
    }
    return name;
}

juce::String KesExportSplit::clipDisplayName (const juce::String& trackName, const juce::String& sectionName)
{
    if (sectionName.isEmpty())
        return trackName;
    return trackName + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + sectionName;
}

std::vector<KesExportLayout::Clip> KesExportSplit::splitAtMarkers (const KesExportLayout::Clip& clip,
                                                                   const std::vector<KesExportLayout::Marker>& markers,
                                                                   double secondsPerBar,
                                                                   int totalBars)
{
    // These clips come back as one piece with a name. The negated tests also catch NaN, and the
    // division below needs a positive bar length.
    if (! (secondsPerBar > 0.0) || clip.tail || ! (clip.sourceLength > 0.0))
    {
        auto whole = clip;
        whole.section = sectionForBar (clip.bar, markers, totalBars);
        return { whole };
    }

    // The end is a fractional bar, exclusive: a clip at bar 1 with 5 s of audio and 2 s bars ends
    // at 3.5.
    const double end = clip.bar + clip.sourceLength / secondsPerBar;

    std::vector<int> candidates;
    // A marker on the clip's first bar or at its end would make an empty piece, so both
    // comparisons are strict. The list is sorted, so checking the last entry is enough to drop
    // duplicates.
    for (const auto* marker : keptMarkers (markers, totalBars))
        if (clip.bar < marker->bar && marker->bar < end && (candidates.empty() || candidates.back() != marker->bar))
            candidates.push_back (marker->bar);

    std::vector<double> bounds{ static_cast<double> (clip.bar) };
    int previous = clip.bar;
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        const int cut = candidates[i];
        const double next = i + 1 < candidates.size() ? static_cast<double> (candidates[i + 1]) : end;
        // With 2 s bars, a clip of 2.02 s from bar 1 ends at 2.01. A cut at bar 2 would leave 0.02
        // s, so it is skipped and the clip keeps the name of bar 1's section.
        if (static_cast<double> (cut - previous) * secondsPerBar >= kShortestPieceSeconds
            && (next - cut) * secondsPerBar >= kShortestPieceSeconds)
        {
            bounds.push_back (cut);
            previous = cut;
        }
    }
    bounds.push_back (end);

    std::vector<KesExportLayout::Clip> pieces;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
    {
        const double from = bounds[i];
        const double to = bounds[i + 1];
        auto piece = clip;
        piece.bar = static_cast<int> (from);
        piece.startBeats = (from - 1.0) * 4.0;
        // A piece skips as much source as it moves on the timeline. A 16 s clip at bar 1 with 2 s
        // bars, cut at bar 5, gives a second piece at beat 16 that starts 8 s further into the
        // file.
        piece.sourceStart = clip.sourceStart + (from - clip.bar) * secondsPerBar;
        piece.sourceLength = (to - from) * secondsPerBar;
        piece.lengthBeats = piece.sourceLength / secondsPerBar * 4.0;
        piece.section = sectionForBar (piece.bar, markers, totalBars);
        pieces.push_back (std::move (piece));
    }
    return pieces;
}
