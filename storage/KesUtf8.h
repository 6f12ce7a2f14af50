// The one way outside bytes (file contents, database rows, SQLite messages, XML attributes) become
// text: strict UTF-8 validation, every byte that does not start a well-formed character and every
// NUL becomes U+FFFD. The framework's own UTF-8 constructor trusts its input and can read or write
// past its buffer on invalid bytes, so it only ever sees the validated result. Any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace KesUtf8
{
/** The bytes as well-formed UTF-8 without NULs; invalid sequences and NULs become U+FFFD (EF BF BD). */
[[nodiscard]] std::string valid (std::string_view bytes);

/** The bytes as a string, decoded by `valid`; empty for none. */
[[nodiscard]] juce::String toString (const void* data, std::size_t size);

/** A NUL-terminated byte text (nullptr reads empty) decoded by `valid`. */
[[nodiscard]] juce::String toString (const char* nulTerminated);

/** A whole file as text decoded by `valid` (a leading UTF-8 byte-order mark dropped); false when it
    cannot be read or is larger than maxBytes, leaving `out` empty. */
[[nodiscard]] bool readFile (const juce::File& file, juce::int64 maxBytes, juce::String& out);
} // namespace KesUtf8
