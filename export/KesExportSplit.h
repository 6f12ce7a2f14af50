// Cutting export clips at the section markers they cross, so that every clip in a project carries
// the name of the section it starts in, and the clip name every project format shows.
// Pure functions; any thread; returned values are owned by the caller.
#pragma once

#include "export/KesExportLayout.h"

#include <vector>

struct KesExportSplit
{
    /** The name of the last marker at or before bar, counting only markers within 1..totalBars; empty when none. */
    [[nodiscard]] static juce::String sectionForBar (int bar, const std::vector<KesExportLayout::Marker>& markers, int totalBars);

    /** The track name, followed by " · " and the section name when that is not empty. */
    [[nodiscard]] static juce::String clipDisplayName (const juce::String& trackName, const juce::String& sectionName);

    /** The pieces of one clip cut at the markers within 1..totalBars, left to right, each named after the section it starts in;
        pieces shorter than 0.05 s are never made. Tails stay whole. */
    [[nodiscard]] static std::vector<KesExportLayout::Clip> splitAtMarkers (const KesExportLayout::Clip& clip,
                                                                            const std::vector<KesExportLayout::Marker>& markers,
                                                                            double secondsPerBar,
                                                                            int totalBars);
};
