// Writes the export layout as a REAPER project text (.rpp): tempo, section markers, one track per
// layout track and one item per clip, tails as items with a fade-out volume envelope. Audio is
// referenced by absolute path; MP3 items are shifted by the decoder's start lag. Any thread that may
// read the process-wide translations.
#pragma once

#include "export/KesDawProject.h"
#include "export/KesExportLayout.h"

#include <juce_core/juce_core.h>

namespace KesReaperProject
{
/** The .rpp text; empty when the layout is not ok. A given warning list is set to the layout's
    warnings and then receives this writer's own (possibly repeated); a given omitted list receives,
    once each, the audio files whose clips were left out because the project cannot hold their path. */
[[nodiscard]] juce::String projectText (const KesExportLayout::Layout& layout, juce::StringArray* warnings = nullptr,
                                        juce::StringArray* omitted = nullptr);
[[nodiscard]] juce::String projectText (const KesExportLayout::Input& input, juce::StringArray* warnings = nullptr,
                                        juce::StringArray* omitted = nullptr);

/** Writes the project through a temporary file beside target. */
[[nodiscard]] KesDawProject::Report write (const KesExportLayout::Layout& layout, const juce::File& target);
[[nodiscard]] KesDawProject::Report write (const KesExportLayout::Input& input, const juce::File& target);

/** "WAVE", "FLAC", "MP3" or empty, by the path's extension. */
[[nodiscard]] juce::String sourceType (const juce::String& path);

/** Whether quoted gives back text unchanged: no line break, and not all three of REAPER's quote characters. */
[[nodiscard]] bool storable (const juce::String& text);

/** A text value in REAPER's quoting: line breaks removed, enclosed in a quote character it does not contain. */
[[nodiscard]] juce::String quoted (const juce::String& text);
} // namespace KesReaperProject
