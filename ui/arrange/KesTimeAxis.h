// The common horizontal scale of rulers, strips and rows. Plain value.
#pragma once

struct KesTimeAxis
{
    double firstBar = 1.0; // first visible bar, 1-based
    int visibleBars = 1;
    double barSeconds = 0.0;
};
