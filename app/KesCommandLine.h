// Turns the command line into the main window's start values. The argument list, as the operating
// system gives it, is parsed by whole arguments, so a path holding option words or quotation marks
// stays that path. The joined string the framework also offers (arguments joined by blanks, those
// with a blank in double quotes) is parsed by plain text search, for platforms without the list.
// Pure functions; any thread.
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

/** Parses the arguments after the program's name; never fails: unknown arguments stay in the start input. */
[[nodiscard]] Parsed parse (const juce::StringArray& arguments);

/** Parses one joined command-line string; never fails: unknown options stay in the start input. */
[[nodiscard]] Parsed parse (const juce::String& commandLine);

/** A leading double or single quotation mark removed and, only then, a trailing one too. */
[[nodiscard]] juce::String unquote (const juce::String& text);
} // namespace KesCommandLine
