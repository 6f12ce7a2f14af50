// The four classic song forms (AABA, ABAB, ABABCB, ABCABC) as templates whose section lengths are
// weights, with the part words of the vocabulary in use and energies borrowed from its first template.
// Pure functions; any thread. Templates are built anew on every call and owned by the caller.
#pragma once

#include "core/Templates.h"
#include "core/Vocabulary.h"

#include <string>
#include <string_view>

namespace kestro::proposal
{
/** The song forms; values outside 1..3 behave as AABA. */
enum class SongForm : int
{
    AABA = 0,
    ABAB = 1,
    ABABCB = 2,
    ABCABC = 3
};

/** The template id of a form: "form:aaba", "form:abab", "form:ababcb" or "form:abcabc"; "form:aaba" for unknown values. */
[[nodiscard]] std::string songFormId (SongForm form);

/** True and sets form when id is exactly one of the four form ids (case-sensitive); false leaves form unchanged. */
[[nodiscard]] bool songFormFromId (std::string_view id, SongForm& form);

/** The form as a template in the vocabulary: intro, one section per part letter, outro; bars are weights. */
[[nodiscard]] Template songFormTemplate (SongForm form, Vocabulary vocabulary);
} // namespace kestro::proposal
