#include "tests/support/FormCheck.h"

#include <algorithm>
#include <map>

namespace kestro::test
{
std::vector<std::string> formMismatches (const std::vector<sections::Section>& found, const std::vector<SongSection>& form)
{
    // A build-up after a breakdown reads as that breakdown's end, as the genre's songs have it, so its name may be either.
    static const std::map<std::string, std::string> kNames{ { "intro", "Intro" }, { "drop", "Drop" }, { "breakdown", "Breakdown" }, { "outro", "Outro" } };
    std::vector<std::string> out;
    for (const auto& part : form)
    {
        const auto where = part.kind + " from bar " + std::to_string (part.firstBar);
        if (std::none_of (found.begin(), found.end(), [&part] (const auto& s)
                          { return s.from == part.firstBar; }))
            out.push_back ("no section starts the " + where);
        const auto name = kNames.find (part.kind);
        if (name == kNames.end())
            continue;
        for (const auto& s : found)
            if (s.from >= part.firstBar && s.to <= part.lastBar && s.name != name->second)
                out.push_back ("bars " + std::to_string (s.from) + "-" + std::to_string (s.to) + " of the " + where + " are named " + s.name);
    }
    return out;
}
} // namespace kestro::test
