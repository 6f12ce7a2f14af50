/*
 * Builds the export layout in a fixed order: tracks first, then clips and markers from the built
 * proposal or the measured song, and finally the cutting of clips at markers. Placing a clip needs
 * the finished track list, because it checks the track index and limits the clip to the file's
 * length. Clips that cannot be placed become warnings, and the layout stays ok.
 */
#include "export/KesExportLayout.h"

#include "export/KesExportSplit.h"
#include "storage/KesSectionWords.h"

#include <algorithm>

namespace
{
// Clips that would play this many seconds or fewer are left out.
constexpr double kShortestClipSeconds = 0.05;
constexpr double kDefaultSampleRate = 44100.0;
constexpr int kDefaultChannels = 2;

// The one-bar-or-longer stretch of source audio to place: bars 1-based, last bar inclusive.
struct Placement
{
    std::uint64_t track = 0;
    int firstBar = 0;
    int lastBar = 0;
    int sourceBar = 0;
    float gain = 1.0f;
    bool tail = false;
};

// The track number indexes layout.tracks, which holds just the used tracks, and not the input's
// track list. A number outside it is dropped without a warning.
void place (KesExportLayout::Layout& layout, const Placement& p, double offsetSeconds)
{
    if (p.track >= layout.tracks.size())
        return;
    const auto& track = layout.tracks[static_cast<std::size_t> (p.track)];

    // Source bar 5 with 2 s bars and an offset of 0.5 s starts 8.5 s into the file. A track of
    // unknown length has 0 seconds, so its clips are refused here.
    const double start = (p.sourceBar - 1) * layout.secondsPerBar + offsetSeconds;
    if (start < 0.0 || start >= track.seconds)
    {
        layout.warnings.add (juce::translate ("Clip was past the end of its audio file: TRACK").replace ("TRACK", track.name));
        return;
    }
    // The audio left in the file caps the clip: two 2 s bars starting at 8.5 s in a 10 s file play
    // 1.5 s, which becomes 3 beats below.
    const double length = std::min (track.seconds - start, (p.lastBar - p.firstBar + 1) * layout.secondsPerBar);
    if (length <= kShortestClipSeconds)
    {
        layout.warnings.add (juce::translate ("Clip was too short to export: TRACK").replace ("TRACK", track.name));
        return;
    }

    KesExportLayout::Clip clip;
    clip.track = static_cast<int> (p.track);
    clip.bar = p.firstBar;
    clip.startBeats = (p.firstBar - 1) * 4.0;
    clip.lengthBeats = length / layout.secondsPerBar * 4.0;
    clip.sourceStart = start;
    clip.sourceLength = length;
    clip.gain = p.gain;
    clip.tail = p.tail;
    layout.clips.push_back (std::move (clip));
}
} // namespace

KesExportLayout::Layout KesExportLayout::build (const Input& input)
{
    Layout layout;
    if (input.tracks == nullptr || input.sources == nullptr || input.analysis == nullptr)
        return layout;
    const auto& measurement = input.analysis->measurement;
    // Written as a negation so that NaN is refused too; the beat lengths are later divided by this
    // value.
    if (! (measurement.barSeconds > 0.0))
        return layout;

    layout.ok = true;
    layout.secondsPerBar = measurement.barSeconds;

    const auto& tracks = *input.tracks;
    const auto& sources = *input.sources;
    for (const auto c : kestro::usedTrackIndices (tracks))
    {
        Track track;
        track.name = c < tracks.size() ? juce::String::fromUTF8 (tracks[c].name.c_str()) : "track " + juce::String (static_cast<juce::int64> (c + 1));
        // A track without a matching source is still added, with an empty file and 0 seconds, so
        // that later tracks keep their positions in the list.
        if (c < sources.size())
        {
            const auto& source = sources[c];
            track.file = source.path;
            track.seconds = source.seconds;
            track.sampleRate = source.sampleRate > 0.0 ? source.sampleRate : kDefaultSampleRate;
            track.channels = source.channels >= 1 ? source.channels : kDefaultChannels;
        }
        layout.tracks.push_back (std::move (track));
    }

    const double offset = measurement.offsetSeconds;
    // Sections after the measured song's last bar still name and cut the clips of a longer version.
    int totalBars = measurement.bars;
    const auto* proposal = input.proposal;
    if (proposal != nullptr && proposal->built)
    {
        for (const auto& clip : proposal->clips)
            place (layout, { clip.track, clip.bar, clip.lastBar, clip.sourceBar, clip.gain, false }, offset);
        for (const auto& tail : proposal->tails)
            place (layout, { tail.track, tail.bar, tail.bar, tail.sourceBar, tail.gain, true }, offset);
        for (const auto& section : proposal->planSections)
            layout.markers.push_back ({ section.from, KesSectionWords::displayForKey (section.name, input.vocabulary) });
        // If the song has 64 bars and the proposal ends at bar 80, a marker at bar 72 still counts
        // when clips are cut and named.
        totalBars = std::max (totalBars, proposal->endBar);
    }
    else
    {
        // Even a measurement of zero bars places one bar per track. Longer files are cut at the
        // last measured bar, shorter ones at their own end.
        const int lastBar = std::max (1, measurement.bars);
        for (std::size_t i = 0; i < layout.tracks.size(); ++i)
            place (layout, { i, 1, lastBar, 1, 1.0f, false }, offset);
        for (const auto& section : input.analysis->sections.sections)
            layout.markers.push_back ({ section.from, KesSectionWords::display (section.name) });
    }

    // Cutting waits until the markers are complete, since they decide both the cuts and the
    // section names. Pieces of one clip stay together and clips keep their order.
    std::vector<Clip> pieces;
    pieces.reserve (layout.clips.size());
    for (const auto& clip : layout.clips)
        for (auto& piece : KesExportSplit::splitAtMarkers (clip, layout.markers, layout.secondsPerBar, totalBars))
            pieces.push_back (std::move (piece));
    layout.clips = std::move (pieces);
    return layout;
}
