// Reverse swells: for every drop, the source track and the first sound in its bar that a reversed
// swell should end on. The audio itself is rendered elsewhere. Pure functions; any thread.
#pragma once

#include "core/Gestures.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::gestures
{
/** Where a swell is cut: the track, the 1-based source position of its first sound and the clip length. */
struct SwellSource
{
    bool found = false;
    bool invalid = false; // some considered track had unusable samples or timing
    std::size_t track = 0;
    double sourceAt = 0.0;
    double clipLength = 0.0; // in bars, at most one beat (a little more when the next bar continues)
};

/** The first sound at target bar `bar` on a track of `role` (or, when role is empty, of the role `from` stands for). */
[[nodiscard]] SwellSource findForRole (const Input& input, int bar, CutFrom from, std::string_view role = {});

/** Appends a swell for every drop section whose source can be found, with a note for every one that cannot. */
void appendReverseSwells (const Input& input, CutFrom from, std::vector<Swell>& swells, std::vector<std::string>& notes);
} // namespace kestro::gestures
