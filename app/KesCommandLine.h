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
    juce::String usageError; // an option that needs a path was given none: the caller prints it with usageLine and ends
};

/** How the program is started, on one line; names a folder that looks like an option the way it is given. */
[[nodiscard]] juce::String usageLine();

/** Parses the arguments after the program's name; never fails: unknown arguments stay in the start input. */
[[nodiscard]] Parsed parse (const juce::StringArray& arguments);

/** Parses one joined command-line string; never fails: unknown options stay in the start input. */
[[nodiscard]] Parsed parse (const juce::String& commandLine);

/** The path made absolute against folder the way the system reads it: a "~" in front is a folder of that
    name, not the home folder (a shell has replaced it before the program sees it); empty stays empty. */
[[nodiscard]] juce::String absolutePath (const juce::String& path, const juce::File& folder);

/** Every path of the start values made absolute against folder by absolutePath. */
void makePathsAbsolute (KesStartValues& values, const juce::File& folder);

/** The start values that hold one of the arguments notUtf8 (their decoded forms): the start input gets
    its refusal (the load is refused with it); for any other value the returned text says why the run
    cannot start, for the caller to print before it ends. */
[[nodiscard]] juce::String refuseNotUtf8 (Parsed& parsed, const juce::StringArray& notUtf8);

/** A leading double or single quotation mark removed and, only then, a trailing one too. */
[[nodiscard]] juce::String unquote (const juce::String& text);
} // namespace KesCommandLine
