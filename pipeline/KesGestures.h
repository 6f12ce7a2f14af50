// Connects the gesture builder to a loaded song: the gesture tracks made from the decoded tracks
// and their measurement, and the gestures of one built proposal. Free of state; any thread. The
// returned gesture tracks point into the tracks' samples and the analysis' measurement, which
// must stay unchanged while they are in use; returned gestures are values the caller owns.
#pragma once

#include "core/GestureBuild.h"
#include "core/ProposalTypes.h"
#include "core/Track.h"
#include "pipeline/KesAnalysis.h"

#include <vector>

namespace KesGestures
{
/** One gesture track per used track (role not "off"), in track order; measurement lists stay null for a track the measurement lacks. */
[[nodiscard]] std::vector<kestro::gestures::Track> tracksFor (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis);

/** The gestures of a proposal built from these tracks and this analysis; empty gestures when the proposal is not built. */
[[nodiscard]] kestro::gestures::Gestures build (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                                const kestro::proposal::Result& proposal, const kestro::gestures::Settings& settings);

/** The source the gesture builder prefers for roll snippets of this song. */
[[nodiscard]] kestro::gestures::CutFrom preferredCutFrom (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis);
} // namespace KesGestures
