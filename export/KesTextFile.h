// Writes a UTF-8 text (no byte-order mark, line ends as given) through a temporary file beside the
// target and moves it over the target, so a failed write leaves an existing target as it was.
#pragma once

#include <juce_core/juce_core.h>

namespace KesTextFile
{
enum class Outcome
{
    written,
    couldNotWrite,
    couldNotReplace
};

[[nodiscard]] Outcome replace (const juce::File& target, const juce::String& text);
} // namespace KesTextFile
