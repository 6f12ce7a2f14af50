// Writes an export layout as a DAWproject archive: a zip holding project.xml and metadata.xml.
// Audio is not copied; every clip names its file by absolute path. Any thread that may read the
// process-wide translations (the export task); the archive goes to a temporary file beside the
// target and replaces it only when complete.
#pragma once

#include "export/KesExportLayout.h"

#include <juce_core/juce_core.h>

struct KesDawProject
{
    /** The result of a project writer (this one, the REAPER and the Ableton Live writers). */
    struct Report
    {
        bool ok = false; // written and moved into place
        juce::String message; // why it failed; empty on success
        int tracks = 0;
        int clips = 0;
        int markers = 0;
        juce::StringArray warnings; // the layout's and the writer's own, without duplicates
        juce::StringArray omittedFiles; // audio files whose clips the project could not refer to, each once
    };

    /** Text safe for an XML attribute or element: control characters below U+0020 other than tab, LF and CR
        (and the non-characters U+FFFE, U+FFFF) dropped, malformed UTF-8 as U+FFFD, then & < > " ' escaped. */
    [[nodiscard]] static juce::String xmlText (const juce::String& text);

    /** True when every character of text is one XML 1.0 can hold (no control character other than tab, LF and CR,
        no U+FFFE or U+FFFF): a file path that is not cannot be referred to and its clips are left out. */
    [[nodiscard]] static bool xmlCanHold (const juce::String& text);

    /** The text of project.xml; empty when the layout is not ok. A given warning list receives a warning per clip
        left out because its file's path cannot be held, a given omitted list each such file once. */
    [[nodiscard]] static juce::String projectXml (const KesExportLayout::Input& input);
    [[nodiscard]] static juce::String projectXml (const KesExportLayout::Layout& layout, juce::StringArray* warnings = nullptr,
                                                  juce::StringArray* omitted = nullptr);

    /** The text of metadata.xml with the given title. */
    [[nodiscard]] static juce::String metadataXml (const juce::String& title);

    /** Builds the layout of the input and writes it with the input's name as the title. */
    [[nodiscard]] static Report write (const KesExportLayout::Input& input, const juce::File& target);

    /** Writes a ready layout. */
    [[nodiscard]] static Report write (const KesExportLayout::Layout& layout, const juce::String& title, const juce::File& target);
};
