// The pipeline's door to the proposal engine: one proposal or a set of version cards built from the
// loaded tracks and their analysis, the plan strips of a proposal and of the song as measured, the
// comparison of two proposals, and the translations between menu indices, option words and settings.
// No state; any thread, concurrent calls are independent. Tracks and analysis must stay alive and
// unchanged during a call (the engine's input points into the analysis); results are values the caller owns.
#pragma once

#include "core/ProposalTypes.h"
#include "core/Templates.h"
#include "core/Track.h"
#include "core/Versions.h"
#include "core/Vocabulary.h"
#include "pipeline/KesAnalysis.h"
#include "pipeline/KesProposalInput.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KesProposal
{
/** One version card: the selected candidate and the proposal built again for exactly that version. */
struct BuiltVersion
{
    kestro::proposal::Version version;
    kestro::proposal::Result result;
};

/** One section of a plan strip: its display word and its length in bars. */
struct StripSection
{
    juce::String name;
    std::int32_t bars = 0;
};

/** What a plan strip shows; the presentation's plan-strip record takes these fields as they are. */
struct Strip
{
    juce::String title;
    std::int32_t count = 0; // change lines of a proposal, findings of the "Original" plan
    std::vector<StripSection> sections;
};

/** One proposal built with these settings and this template choice; the empty result (built false) without used tracks or bars. */
[[nodiscard]] kestro::proposal::Result build (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                              const kestro::proposal::Settings& settings, const std::string& templateId,
                                              bool templateChosenByHand, kestro::Vocabulary vocabulary,
                                              const kestro::proposal::Template& tmpl, const std::vector<std::int32_t>& handPlan);

/** The id of the template that build with these arguments follows; empty where build comes back unbuilt. */
[[nodiscard]] std::string chosenTemplateId (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis, const std::string& templateId,
                                            bool templateChosenByHand, kestro::Vocabulary vocabulary, const kestro::proposal::Template& tmpl);

/** At most wanted version cards in selection order; candidateCount (may be null) receives the number of candidates.
    A selected version whose build comes back unbuilt is dropped with a "Proposal" log line. */
[[nodiscard]] std::vector<BuiltVersion> buildVersions (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                                       const kestro::proposal::Settings& settings, const std::string& templateId,
                                                       bool templateChosenByHand, kestro::Vocabulary vocabulary,
                                                       const kestro::proposal::Template& tmpl, const std::vector<std::int32_t>& handPlan,
                                                       std::size_t wanted, std::size_t* candidateCount = nullptr);

/** The template scaled to bars with the genre rules on: the plan of plan strips and template curves. */
[[nodiscard]] std::vector<kestro::proposal::PlanSection> appTemplatePlan (const kestro::proposal::Template& tmpl, std::int32_t bars);

/** The strip of a built proposal: template name, change count, one section per plan section; an empty strip when not built. */
[[nodiscard]] Strip toPlanStrip (const kestro::proposal::Result& result);

/** The strip "Original" of the song as measured: finding count and one section per detected section. */
[[nodiscard]] Strip originalPlan (const KesAnalysis::Result& analysis);

/** True when both play the same: equal plan sections (key, first, last bar), end bar and lanes (gains, and source bars where they sound). */
[[nodiscard]] bool sameResult (const kestro::proposal::Result& a, const kestro::proposal::Result& b);

/** The depth of a breakdown-depth menu index: 1 Percussion, 2 WithoutKick, anything else Carrier. */
[[nodiscard]] kestro::proposal::BreakdownDepth breakdownDepthForMenu (std::int32_t index);

/** The menu index of a depth: 1 for Percussion, 2 for WithoutKick, 0 for any other value. */
[[nodiscard]] std::int32_t breakdownDepthMenuIndex (kestro::proposal::BreakdownDepth depth);

/** Sets the section-thinning fields of settings for level 0 off, 1 light, 2 medium, 3 strong; other levels count as off with medium's entry step. */
void applySectionThinning (kestro::proposal::Settings& settings, std::int32_t level);

/** The level of a thinning word ("off", "light", "medium", "strong", trimmed, any case); -1 for any other word. */
[[nodiscard]] std::int32_t sectionThinningForKey (const juce::String& key);

/** The word of a thinning level; "medium" for any level other than 0 to 3. */
[[nodiscard]] juce::String sectionThinningWord (std::int32_t level);

/** The longest target in bars: 5.5 minutes of bars for a loop, else the song's bar count. */
[[nodiscard]] std::int32_t longestTarget (const KesAnalysis::Result& analysis);
} // namespace KesProposal
