// Reading JSON that comes from outside (settings, cache headers, stored session states) with the
// framework's parser, after the checks it does not make itself: its recursion has no depth bound,
// so nesting is measured first the way the parser will see it (strings in double or single quotes,
// backslash escapes), and whole numbers beyond 64 bits, which it would wrap, read as doubles.
// Any thread; pure functions.
#pragma once

#include <juce_core/juce_core.h>

namespace KesJson
{
/** The deepest nesting of arrays and objects in the text as the framework's parser would walk it (0 for a bare value). */
[[nodiscard]] int nestingDepth (const juce::String& text);

/** The text with every whole-number literal that does not fit 64 bits marked as a double (".0"
    appended), so the parser reads it as a large double instead of wrapping it; else unchanged. */
[[nodiscard]] juce::String widenHugeIntegers (const juce::String& text);

/** Parses the text when it nests at most maxDepth levels; fails with a message otherwise or when the parser refuses it. */
[[nodiscard]] juce::Result parse (const juce::String& text, int maxDepth, juce::var& out);

/** Reads the file (at most maxBytes, decoded as strict UTF-8) and parses it as parse does. */
[[nodiscard]] juce::Result parseFile (const juce::File& file, juce::int64 maxBytes, int maxDepth, juce::var& out);
} // namespace KesJson
