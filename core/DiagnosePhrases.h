// Building finding texts: template and literal phrases, filling numbered placeholders, the
// English rendering of a phrase tree, and bar times and numbers as the findings print them.
// Pure functions; any thread. Returned texts and phrases are owned by the caller.
#pragma once

#include "core/DiagnoseTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::diagnose
{
/** A template phrase {text, args, kind 0}; both are moved in. */
[[nodiscard]] Phrase say (std::string text, std::vector<Phrase> args = {});

/** A literal phrase {text, no args, kind 1}: shown unchanged and never translated. */
[[nodiscard]] Phrase literal (std::string text);

/** A literal phrase holding the decimal digits of a whole number. */
[[nodiscard]] Phrase literal (std::int64_t number);

/** The template with every placeholder {0}..{99} whose index has a value replaced; anything else is copied as written. */
[[nodiscard]] std::string fill (std::string_view templateText, const std::vector<std::string>& values);

/** The phrase rendered as English: a literal is its text, a template is filled with its rendered arguments. */
[[nodiscard]] std::string english (const Phrase& phrase);

/** The phrases rendered as English and concatenated without separator; empty for no phrases. */
[[nodiscard]] std::string english (const std::vector<Phrase>& phrases);

/** Sets text to the English of source and moves source into phrases, replacing what both held. */
void put (std::string& text, std::vector<Phrase>& phrases, std::vector<Phrase> source);

/** Start of a 1-based bar as minutes, ":" and two-digit seconds (rounded half up); bar 1 gives 0:00. */
[[nodiscard]] std::string barTime (std::int64_t bar, double barSeconds);

/** The decimal digits of a whole number, with a "-" for negative numbers. */
[[nodiscard]] std::string digits (std::int64_t number);

/** The text with its first "." replaced by ",". */
[[nodiscard]] std::string pointToComma (std::string text);

/** x with the given decimals whose first "." is replaced by "," (0.9 with 3 gives 0,900; NaN stays NaN). */
[[nodiscard]] std::string commaFixed (double x, int decimals);
} // namespace kestro::diagnose
