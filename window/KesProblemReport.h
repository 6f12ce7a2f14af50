// The problem-report mail: a mailto: link to the support address whose body carries the version,
// the system, the language and the home folder (shortened to "~"), kept short enough for mail
// handlers. Pure; any thread (the translated first line is looked up on the calling thread).
#pragma once

#include <juce_core/juce_core.h>

namespace KesProblemReport
{
/** The longest link, with its parameters written out, that the report keeps a body for. */
inline constexpr int kMaxLinkLength = 1800;

/** home with a leading home folder (userHome) replaced by "~"; a path that merely shares its first letters stays whole. */
[[nodiscard]] juce::String shortenedHome (const juce::String& home, const juce::String& userHome);
/** The link to address with subject and body; the body loses an eighth of its length per round until the link fits. */
[[nodiscard]] juce::URL build (const juce::String& address, const juce::String& version, const juce::String& system, const juce::String& language,
                               const juce::String& home, const juce::String& userHome);
/** The link to the build's support address, with the user's own home folder as the home to shorten. */
[[nodiscard]] juce::URL build (const juce::String& version, const juce::String& system, const juce::String& language, const juce::String& home);
} // namespace KesProblemReport
