// The measurement strip between the version bar and the section ruler: per bar the energy against
// the template's curve, the texture (how many roles sound) or the roles, over the time axis.
// Message thread. This part holds the strip's value helpers.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

class KesEnergyStrip
{
public:
    static constexpr int kRoleCount = 7; // bits 0..6 of a role byte; bit 7 is ignored

    /** A curve's value at a 1-based bar, clamped to its first and last entry; 0 for an empty curve. */
    [[nodiscard]] static float valueAt (const std::vector<float>& curve, int bar);
    /** The y of a value in an area: 0 lies 5 % above the bottom, 1 lies 10 % below the top. */
    [[nodiscard]] static float yForValue (float value, juce::Rectangle<int> area);
    /** The role byte of a 1-based bar (clamped like valueAt; 0 without role bars). */
    [[nodiscard]] static int maskIn (const std::vector<std::uint8_t>& roleBars, int bar);
    /** The number of roles (bits 0..6) set in a role byte. */
    [[nodiscard]] static int roleCountOf (int mask);
};
