// The user's language as the operating system reports it, read without changing the process
// locale. The framework answers on Linux by switching the whole process to the user's locale and
// does not switch it back, after which C number formatting writes decimal commas; these wrappers
// put the locale back. Message thread (the process locale is global).
#pragma once

#include <juce_core/juce_core.h>

namespace KesSystemLanguage
{
/** juce::SystemStats::getUserLanguage() (on Linux the language's English name, e.g. "German",
    "European Spanish"; elsewhere often a code such as "de"); empty when the system reports none. */
[[nodiscard]] juce::String user();

/** juce::SystemStats::getDisplayLanguage() (language and region, e.g. "German-Germany"). */
[[nodiscard]] juce::String display();
} // namespace KesSystemLanguage
