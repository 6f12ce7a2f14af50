// The built-in genre templates as data, one list per vocabulary in menu order.
// Any thread; each call returns a fresh copy (section shapes not yet derived from the keys).
// Read once by core/Templates.cpp, which keeps the lists for the whole run.
#pragma once

#include "core/Templates.h"

#include <vector>

namespace kestro::proposal::data
{
/** The electronic templates: techno, trance, techhouse, dnb, mainstage, proghouse. */
[[nodiscard]] std::vector<Template> electronicTemplates();

/** The pop templates: pop (short), pop2 (long). */
[[nodiscard]] std::vector<Template> popTemplates();

/** The hip-hop templates: hiphop (long), hiphop2 (short). */
[[nodiscard]] std::vector<Template> hiphopTemplates();

/** The rock templates: rock (short), rock2 (long). */
[[nodiscard]] std::vector<Template> rockTemplates();
} // namespace kestro::proposal::data
