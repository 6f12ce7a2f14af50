// The letter test of file-safe names: whether a code point is a letter, a mark or a number by the
// Unicode character database, the same in every locale. Pure; any thread.
#pragma once

namespace unicodeLetters
{
/** True for code points of the general categories letter, mark (accents and vowel signs) and number; false for all else, unassigned code points included. */
[[nodiscard]] bool isLetterMarkOrNumber (char32_t c);
} // namespace unicodeLetters
