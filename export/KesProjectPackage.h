// One DAW project export from start to end: the transitions printed into their own folder, the project
// written by one of the four writers, and files and folders published so that a failed or cancelled
// export never damages an earlier one (" (writing)" and " (old)" siblings). Runs on the export thread
// or in report mode; the cancel flag is only read; the progress function is called on this thread.
#pragma once

#include "export/KesTransitionPrint.h"

#include <juce_core/juce_core.h>

struct KesProjectPackage
{
    enum class Format
    {
        dawProject = 0, // .dawproject
        reaper = 1, // .rpp
        ableton = 2, // .als
        logic = 3 // .logicx package
    };

    struct Report
    {
        bool ok = false;
        juce::String message;
        int tracks = 0;
        int clips = 0; // the Logic project's regions
        int markers = 0;
        int transitionFiles = 0;
        juce::StringArray warnings;
        juce::StringArray omittedFiles; // audio files the project could not refer to (a REAPER project cannot hold every path)
        juce::File fxFolder; // where the transition files went; empty for Logic, whose files are inside the package
        juce::int64 bytes = 0; // size of the written Logic package; 0 otherwise
    };

    /** Where the transition files of a project at target go: empty for Logic, else beside the stems in "Kestrova FX". */
    [[nodiscard]] static juce::File fxFolder (Format format, const KesTransitionPrint::Input& input, const juce::File& target);

    /** Prints, writes and publishes with the program's own track render. */
    [[nodiscard]] static Report write (Format format, const KesTransitionPrint::Input& input, const juce::File& target,
                                       const KesTransitionPrint::CancelFlag& cancel, const KesTransitionPrint::Progress& progress);

    /** The same with the given render (tests hand in a stand-in). */
    [[nodiscard]] static Report write (Format format, const KesTransitionPrint::Input& input, const juce::File& target,
                                       const KesTransitionPrint::CancelFlag& cancel, const KesTransitionPrint::Progress& progress,
                                       const KesTransitionPrint::Renderer& renderer);
};
