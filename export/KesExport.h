// The arrangement plan of the shown version (or of the measured song) as readable text and as CSV,
// for the export menu. Free functions of values; any thread (section words are read through
// KesSectionWords, whose active words belong to the message thread); returned texts are the caller's.
#pragma once

#include "core/ProposalTypes.h"
#include "core/Vocabulary.h"
#include "pipeline/KesAnalysis.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace KesExport
{
/** One row of the plan: bars are 1-based, `to` is the bar after the last one. */
struct PlanRow
{
    juce::String section; // display word of the section
    int from = 0;
    int to = 0;
    int sourceBar = 0; // source bar played at the section's start; 0 when unknown or for the measured song
};

/** The rows of the built proposal's plan sections, or of the analysis sections when there are none. */
[[nodiscard]] std::vector<PlanRow> planRows (const KesAnalysis::Result& analysis, const kestro::proposal::Result& proposal,
                                             kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic);

/** Seconds as "m:ss", rounded to whole seconds (halves away from zero); negative values read 0:00. */
[[nodiscard]] juce::String clock (double seconds);

/** The plan text with CR LF line ends; an empty description adds nothing to the version line. */
[[nodiscard]] juce::String asText (const juce::String& songName,
                                   const juce::String& versionLabel,
                                   const juce::String& versionDescription,
                                   const KesAnalysis::Result& analysis,
                                   const kestro::proposal::Result& proposal,
                                   kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic);

/** The plan as CSV with CR LF line ends; section words are always quoted. */
[[nodiscard]] juce::String asCsv (const KesAnalysis::Result& analysis, const kestro::proposal::Result& proposal,
                                  kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic);
} // namespace KesExport
