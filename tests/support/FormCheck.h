// Compares the sections an analysis found with the form a synthetic song was made on. Plain C++;
// any thread; returns a new list the caller owns.
#pragma once

#include "core/SectionAnalysis.h"
#include "tests/support/SongStems.h"

#include <string>
#include <vector>

namespace kestro::test
{
/** What disagrees, one line each, empty when every part of the form starts a found section and every found section inside
    an intro, drop, breakdown or outro carries that part's name (a long part may be found as several sections of its name;
    a build-up's name is not checked). */
[[nodiscard]] std::vector<std::string> formMismatches (const std::vector<sections::Section>& found, const std::vector<SongSection>& form);
} // namespace kestro::test
