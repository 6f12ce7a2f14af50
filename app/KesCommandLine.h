// Turns the command line, as the framework hands it over (arguments joined by blanks, those with a
// blank in double quotes), into the main window's start values. Options are found by plain text
// search, so an option name inside a path counts as the option. Pure function; any thread.
#pragma once

#include "window/KesStartValues.h"

#include <juce_core/juce_core.h>

namespace KesCommandLine
{
/** What the parser found; logLines are the lines it asks the caller to log, in order. */
struct Parsed
{
    KesStartValues values;
    juce::StringArray logLines;
};

/** Parses one command-line string; never fails: unknown options stay in the start input. */
[[nodiscard]] Parsed parse (const juce::String& commandLine);

/** A leading double or single quotation mark removed and, only then, a trailing one too. */
[[nodiscard]] juce::String unquote (const juce::String& text);
} // namespace KesCommandLine
