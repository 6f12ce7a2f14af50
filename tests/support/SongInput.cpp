/*
 * Takes stems through track building, measurement, section analysis and diagnosis, then makes the
 * proposal input from the results. Each step reads what earlier ones left in the same record, so
 * their order is fixed. The tempo comes from the caller and is not detected.
 */
#include "tests/support/SongInput.h"

#include "core/Diagnose.h"
#include "core/Measure.h"
#include "core/SectionAnalysis.h"
#include "pipeline/KesProposalInput.h"

#include <algorithm>
#include <cmath>

namespace kestro::test
{
std::unique_ptr<AnalysedSong> analysedSong (std::vector<SongStem> stems, double bpm, bool loop)
{
    // Allocated before anything is filled in, so the addresses the input will point to are already
    // final.
    auto song = std::make_unique<AnalysedSong>();
    // The samples move into the tracks: a long song of many stems is held once, not twice.
    for (std::size_t i = 0; i < stems.size(); ++i)
    {
        // The peak has to be taken before the samples are moved away below.
        double peak = 0.0;
        for (const float s : stems[i].samples)
            peak = std::max (peak, static_cast<double> (std::abs (s)));
        song->tracks.push_back (buildTrack (stems[i].name + ".wav", i + 1, std::move (stems[i].samples), peak));
    }
    auto& analysis = song->analysis;
    analysis.bpm = bpm;
    analysis.loop.recommended = loop;
    analysis.measurement = measure::measureTracks (song->tracks, bpm, 0.0);
    analysis.sections = sections::analyze (song->tracks, analysis.measurement, Vocabulary::electronic);
    analysis.diagnosis = diagnose::analyze (song->tracks, analysis.measurement, analysis.sections, loop, Vocabulary::electronic, true, true);
    // Lends its template and vocabulary fields, so the choice follows the defaults of the type
    // itself.
    const proposal::Input defaults;
    song->input = KesProposal::makeInput (song->tracks, analysis, defaults.templateId, defaults.templateChosenByHand,
                                          defaults.vocabulary, defaults.template_, defaults.handPlan);
    return song;
}
} // namespace kestro::test
