// Opens a document shipped with the program, or its copy on the web when the file is missing.
// Message thread (starts the system's default application or browser).
#pragma once

#include <juce_core/juce_core.h>

struct KesShippedDocument
{
    /** The file of that name in "Resources", two folders up from the application bundle; it may not exist. */
    [[nodiscard]] static juce::File find (const juce::String& name);

    /** Opens the shipped file when it exists, else webAddress; whether the opening succeeded. */
    static bool open (const juce::String& name, const juce::String& webAddress);
};
