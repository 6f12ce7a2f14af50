// Fills a Logic Pro project bundle folder from an export layout: the audio files copied or converted
// into "Media/Audio Files", the ProjectData edited from the resource templates (one audio track per
// exported track, one region per clip, tempo, markers and the project end) and the fixed property
// lists. The folder is the caller's: the project package creates it and publishes it. Runs on the
// calling export thread; the cancel flag is only read.
#pragma once

#include "export/KesExportLayout.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

struct KesLogicProject
{
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    struct Report
    {
        bool ok = false; // the bundle's contents are complete
        juce::String message; // why not; empty otherwise
        int tracks = 0;
        int regions = 0;
        int markers = 0;
        int convertedFiles = 0; // files that needed another format or rate
        juce::StringArray warnings; // translated, in the order they arose
    };

    /** Writes the bundle's contents below bundle (which should exist); files already placed stay when a later step fails. */
    [[nodiscard]] static Report write (const KesExportLayout::Layout& layout, const juce::File& bundle, const CancelFlag& cancel);
};
