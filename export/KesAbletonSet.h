// Writes the export layout as an Ableton Live set (.als): the Live 10 set among the resources is
// parsed, its audio track cloned once per layout track and filled with one arrangement clip per
// clip, locators added for the markers, the tempo set and the ids renumbered; the document goes
// gzip-compressed to a temporary file beside the target and is moved over it when complete.
// Audio is referenced relative to the set's folder and by absolute path hints, symbolic links
// resolved. Any thread that may read the process-wide translations.
#pragma once

#include "export/KesDawProject.h"
#include "export/KesExportLayout.h"

#include <juce_core/juce_core.h>

struct KesAbletonSet
{
    using Report = KesDawProject::Report;

    /** The set's XML text (CR LF line ends); empty when the layout is not ok or the template lacks what the writer needs.
        Names keep only characters XML can hold; a clip whose file's path XML cannot hold is left out, with a warning per
        clip in a given warning list and the file once in a given omitted list. */
    [[nodiscard]] static juce::String setXml (const KesExportLayout::Layout& layout, const juce::File& target, juce::StringArray* warnings = nullptr,
                                              juce::StringArray* omitted = nullptr);
    [[nodiscard]] static juce::String setXml (const KesExportLayout::Input& input, const juce::File& target);

    /** Writes a ready layout. */
    [[nodiscard]] static Report write (const KesExportLayout::Layout& layout, const juce::File& target);

    /** Builds the layout and writes it; tail clips of a built proposal are named in the warnings. */
    [[nodiscard]] static Report write (const KesExportLayout::Input& input, const juce::File& target);

    /** The folder steps from baseFolder to the file's folder, ".." written as an empty step; empty when none apply. */
    [[nodiscard]] static juce::StringArray relativeDirs (const juce::File& baseFolder, const juce::File& file);

    /** The file's real location: symbolic links and relative steps of its longest existing part resolved, the missing rest appended. */
    [[nodiscard]] static juce::File echterOrt (const juce::File& file);

    /** Six decimals, trailing zeros and point removed, "-0" as "0". */
    [[nodiscard]] static juce::String number (double value);
};
