// The warnings of a DAW export as a text file beside the project ("<name> - export notes.txt").
// Any thread; the caller passes the date text and the format name.
#pragma once

#include <juce_core/juce_core.h>

namespace KesExportNotes
{
struct Result
{
    bool ok = false; // the notes file is in the wanted state: written, or absent when there is nothing to note
    bool written = false;
    juce::File file;
    juce::String message; // why it failed
};

/** The notes file that belongs to a project file. */
[[nodiscard]] juce::File fileForTarget (const juce::File& target);

/** The notes text with LF line ends. */
[[nodiscard]] juce::String makeText (const juce::String& project, const juce::String& date, const juce::String& format,
                                     const juce::StringArray& warnings);

/** Writes the notes (CR LF line ends) when there are warnings, else removes an earlier notes file. */
[[nodiscard]] Result write (const juce::File& target, const juce::String& project, const juce::String& date,
                            const juce::String& format, const juce::StringArray& warnings);
} // namespace KesExportNotes
