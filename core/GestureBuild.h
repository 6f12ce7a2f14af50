// Decorates one built proposal with its transition gestures: at every drop a filter sweep over the
// bars before it and a snippet roll into it, and optionally reverse swells, each decision explained
// in a plain English note. A pure function; any thread. The result is owned by the caller.
#pragma once

#include "core/Gestures.h"
#include "core/Rolls.h"

namespace kestro::gestures
{
/** All gestures of the proposal the input describes; an empty record when it has no sections, lanes or tracks. */
[[nodiscard]] Gestures buildGestures (const Input& input, const Settings& settings);

/** The same with the snippet search already made: search must be searchSnippet (input, settings.rollCutFrom) over
    the same tracks, lane count and timing. The search reads whole tracks and does not depend on the lanes, so a
    caller that decorates many proposals of one song searches once. */
[[nodiscard]] Gestures buildGestures (const Input& input, const Settings& settings, const SnippetSearch& search);
} // namespace kestro::gestures
