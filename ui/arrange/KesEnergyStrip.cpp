#include "ui/arrange/KesEnergyStrip.h"

#include <bit>

namespace
{
constexpr float kZeroFromTop = 0.95f;
constexpr float kValueRange = 0.85f;

template <typename T>
T clampedEntry (const std::vector<T>& values, int bar)
{
    const int i = juce::jlimit (0, static_cast<int> (values.size()) - 1, bar - 1);
    return values[static_cast<std::size_t> (i)];
}
} // namespace

float KesEnergyStrip::valueAt (const std::vector<float>& curve, int bar)
{
    return curve.empty() ? 0.0f : clampedEntry (curve, bar);
}

float KesEnergyStrip::yForValue (float value, juce::Rectangle<int> area)
{
    const auto y = static_cast<float> (area.getY());
    const auto h = static_cast<float> (area.getHeight());
    if (value < 0.0f)
        return y + kZeroFromTop * h;
    return y + h * (kZeroFromTop - kValueRange * std::min (value, 1.0f));
}

int KesEnergyStrip::maskIn (const std::vector<std::uint8_t>& roleBars, int bar)
{
    return roleBars.empty() ? 0 : clampedEntry (roleBars, bar);
}

int KesEnergyStrip::roleCountOf (int mask)
{
    return std::popcount (static_cast<unsigned> (mask) & 0x7fu);
}
