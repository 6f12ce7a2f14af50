// Reading and comparing program version texts such as "1.10" or "v2.0.1". Pure; any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace VersionCompare
{
/** True for 1 to 4 dot-separated fields of 1 to 6 digits, after trimming and one leading "v" or "V". */
[[nodiscard]] bool readable (const juce::String& text);

/** True when both are readable and candidate's fields, compared as numbers (missing ones 0), are larger first. */
[[nodiscard]] bool isNewer (const juce::String& candidate, const juce::String& current);

/** The text trimmed and without one leading "v" or "V". */
[[nodiscard]] juce::String bare (const juce::String& text);
} // namespace VersionCompare
