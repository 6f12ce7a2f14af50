// The program's arguments as text. The bytes the system passes are decoded strictly (storage's
// KesUtf8): the framework's own conversion trusts them and, on bytes that are not UTF-8, reads past
// the argument or decodes a path that names another folder. main decodes them once, before the
// framework starts, and keeps the result for the application object. Message thread (main).
#pragma once

#include <juce_core/juce_core.h>

namespace KesStartArguments
{
struct Decoded
{
    juce::String program; // the program's own name, argv[0]
    juce::StringArray arguments; // the arguments after it, every one kept (empty ones too)
    juce::StringArray notUtf8; // the decoded form of each argument whose bytes were not valid UTF-8
};

/** Decodes count NUL-terminated byte texts (a null pointer reads empty); the first is the program's name. */
[[nodiscard]] Decoded decode (int count, const char* const* bytes);

/** Keeps the process's decoded arguments for kept(). */
void keep (Decoded decoded);

/** What keep was given; empty before. */
[[nodiscard]] const Decoded& kept();
} // namespace KesStartArguments
