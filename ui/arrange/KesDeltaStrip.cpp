#include "ui/arrange/KesDeltaStrip.h"

#include <cmath>

juce::Range<int> KesDeltaStrip::columnOf (const KesTimeAxis& axis, int h0, int width, int index)
{
    const int well = width - h0;
    const auto pixel = [&] (double bar)
    {
        const double offset = axis.visibleBars <= 0 ? 0.0 : (bar - axis.firstBar) / axis.visibleBars * well;
        return static_cast<int> (std::lround (h0 + offset));
    };
    const int x0 = juce::jlimit (h0, width, pixel (index + 1));
    const int x1 = std::min (pixel (index + 2), width);
    if (x1 < h0 || x0 >= x1)
        return {};
    return { x0, x1 };
}

int KesDeltaStrip::barHeightFor (int count, int scaleMax, int halfHeight)
{
    if (count <= 0)
        return 0;
    const int scale = std::max (scaleMax, 1);
    return std::max (static_cast<int> (std::lround (static_cast<double> (count) / scale * halfHeight)), 1);
}
