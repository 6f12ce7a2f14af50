// Decorates one built proposal with its transition gestures: at every drop a filter sweep over the
// bars before it and a snippet roll into it, and optionally reverse swells, each decision explained
// in a plain English note. A pure function; any thread. The result is owned by the caller.
#pragma once

#include "core/Gestures.h"

namespace kestro::gestures
{
/** All gestures of the proposal the input describes; an empty record when it has no sections, lanes or tracks. */
[[nodiscard]] Gestures buildGestures (const Input& input, const Settings& settings);
} // namespace kestro::gestures
