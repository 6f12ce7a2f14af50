#include "tests/support/SongInput.h"

#include <algorithm>
#include <cmath>

namespace kestro::test
{
proposal::Input proposalInput (const std::vector<Track>& tracks, const measure::Result& measurement,
                               const sections::Analysis& sections, const diagnose::Analysis& diagnosis, bool loop)
{
    proposal::Input input;
    for (const auto i : usedTrackIndices (tracks))
    {
        const auto& track = tracks[i];
        proposal::TrackView view;
        view.id = track.id;
        view.name = track.name;
        view.role = track.role;
        view.rank = track.rank.found ? track.rank.rank : std::string();
        if (i < measurement.measurements.size())
        {
            const auto& m = measurement.measurements[i];
            view.rms = &m.barRms;
            view.sounds = &m.levelClass;
            view.bars = static_cast<std::uint64_t> (m.bars);
            view.soundingBars = static_cast<std::uint64_t> (m.activeBars);
            view.level = m.levelHigh;
            view.meanRun = m.barsPerEntry;
            view.brightness = m.meanCentroid;
            view.onsetPerLevel = m.onsetDensity;
        }
        input.tracks.push_back (view);
    }
    input.trackCount = tracks.size();
    input.bars = static_cast<std::uint64_t> (measurement.bars);
    input.barSeconds = measurement.barSeconds;
    input.offsetSeconds = measurement.offsetSeconds;
    input.loop = loop;
    input.modeSource = "auto";

    input.diagnosis.sections = sections.sections;
    if (diagnosis.valid)
    {
        const auto& overview = diagnosis.overview;
        input.diagnosis.kickNeverPauses = overview.hasAnchor && overview.noLongPause;
        input.diagnosis.endingStaysFull = overview.denseEnding;
        for (const auto runner : overview.endless)
            input.diagnosis.runners.push_back (runner);
        for (const auto& seam : diagnosis.seams)
            input.diagnosis.seams.push_back ({ seam.bar, seam.to, seam.prepared, seam.strength });
    }
    return input;
}

std::unique_ptr<AnalysedSong> analysedSong (std::vector<SongStem> stems, double bpm, bool loop)
{
    auto song = std::make_unique<AnalysedSong>();
    // The samples move into the tracks: a long song of many stems is held once, not twice.
    for (std::size_t i = 0; i < stems.size(); ++i)
    {
        double peak = 0.0;
        for (const float s : stems[i].samples)
            peak = std::max (peak, static_cast<double> (std::abs (s)));
        song->tracks.push_back (buildTrack (stems[i].name + ".wav", i + 1, std::move (stems[i].samples), peak));
    }
    song->measurement = measure::measureTracks (song->tracks, bpm, 0.0);
    song->sections = sections::analyze (song->tracks, song->measurement, Vocabulary::electronic);
    song->diagnosis = diagnose::analyze (song->tracks, song->measurement, song->sections, loop, Vocabulary::electronic, true, true);
    song->input = proposalInput (song->tracks, song->measurement, song->sections, song->diagnosis, loop);
    return song;
}
} // namespace kestro::test
