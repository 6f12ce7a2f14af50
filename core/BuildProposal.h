// The one entry point of the proposal engine: a new arrangement version of the measured song after a
// genre template and the user's options, bar by bar, with its change lines and explanation block.
// A pure function of its arguments; any thread, concurrent calls are independent. The Input's track
// views must point into a measurement that stays unchanged during the call; the Result is owned by the caller.
#pragma once

#include "core/ProposalTypes.h"

namespace kestro::proposal
{
/** The template a build of this input follows: the input's own template when it has an id, else the built-in one of the
    tempo's guess (unless the template was chosen by hand) or of the input's id. guess (may be null) receives the guess. */
[[nodiscard]] const Template& chosenTemplate (const Input& input, TemplateGuess* guess);

/** Builds one proposal; the empty Result (built false) when the input has no tracks or no bars. */
[[nodiscard]] Result buildProposal (const Input& input, const Settings& settings);
} // namespace kestro::proposal
