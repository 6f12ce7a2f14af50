// The proposal engine's input made from a loaded and analysed song: one track view per used track
// pointing into the analysis' measurement, the song's grid, the template choice and the diagnosis
// facts. Plain C++ (the core-only tests make their inputs with it too); any thread. The returned
// Input points into the analysis, which must stay alive and unchanged while the Input is in use.
#pragma once

#include "core/ProposalTypes.h"
#include "core/Templates.h"
#include "core/Track.h"
#include "core/Vocabulary.h"
#include "pipeline/KesAnalysis.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KesProposal
{
/** The input of one build; the analysis holds a measurement per loaded track (a track it lacks gets a view without bars). */
[[nodiscard]] inline kestro::proposal::Input makeInput (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                                        const std::string& templateId, bool templateChosenByHand,
                                                        kestro::Vocabulary vocabulary, const kestro::proposal::Template& tmpl,
                                                        const std::vector<std::int32_t>& handPlan)
{
    const auto& measurement = analysis.measurement;
    kestro::proposal::Input input;
    for (const auto i : kestro::usedTrackIndices (tracks))
    {
        const auto& track = tracks[i];
        kestro::proposal::TrackView view;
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
        input.tracks.push_back (std::move (view));
    }
    input.trackCount = tracks.size();
    input.bars = static_cast<std::uint64_t> (measurement.bars);
    input.barSeconds = measurement.barSeconds;
    input.offsetSeconds = measurement.offsetSeconds;
    input.loop = analysis.loop.recommended;
    input.modeSource = "auto";

    input.templateId = templateId;
    input.templateChosenByHand = templateChosenByHand;
    input.vocabulary = vocabulary;
    input.template_ = tmpl;
    input.handPlan = handPlan;

    const auto& diagnosis = analysis.diagnosis;
    input.diagnosis.sections = analysis.sections.sections;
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
} // namespace KesProposal
