// Reading JSON that comes from outside (settings, cache headers, stored session states) with the
// framework's parser, after the checks it does not make itself: its recursion has no depth bound,
// so nesting is measured first the way the parser will see it (strings in double or single quotes,
// backslash escapes), and numbers it would overflow on (whole parts beyond 64 bits, exponents
// beyond 32) are rewritten to the same value in a form it reads safely.
// Any thread; pure functions.
#pragma once

#include <juce_core/juce_core.h>

namespace KesJson
{
/** The deepest nesting of arrays and objects in the text as the framework's parser would walk it (0 for a bare value). */
[[nodiscard]] int nestingDepth (const juce::String& text);

/** The text with every number whose whole part does not fit 64 bits rewritten as d.ddd...eN (the
    same value, read as a double instead of wrapping) and every exponent beyond nine digits clamped
    to nine (still infinity or zero); else unchanged. */
[[nodiscard]] juce::String tameNumbers (const juce::String& text);

/** True when every minus sign outside strings (exponent signs aside) is followed, after blanks,
    by a digit; the parser takes whatever follows one as a digit and adds up garbage. */
[[nodiscard]] bool signsPrecedeDigits (const juce::String& text);

/** Parses the text when it nests at most maxDepth levels and its signs precede digits; fails with a message otherwise or when the parser refuses it. */
[[nodiscard]] juce::Result parse (const juce::String& text, int maxDepth, juce::var& out);

/** Reads the file (at most maxBytes, decoded as strict UTF-8) and parses it as parse does. */
[[nodiscard]] juce::Result parseFile (const juce::File& file, juce::int64 maxBytes, int maxDepth, juce::var& out);
} // namespace KesJson
