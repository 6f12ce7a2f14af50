/*
 * Text helpers that join track names, word a count and search a name for keywords. The search
 * lowers the name through lowerAscii but takes the keywords as they come, so a keyword holding A
 * to Z never matches.
 */
#include "core/TrackNames.h"

namespace kestro::proposal
{
std::string namesOf (const std::vector<TrackView>& tracks, const std::vector<std::uint64_t>& indices)
{
    std::string text;
    bool first = true;
    for (const auto index : indices)
    {
        if (index >= tracks.size())
            continue;
        // Keyed to names already written, not to the loop position, so a skipped leading index
        // leaves no stray comma.
        if (! first)
            text += ", ";
        text += tracks[static_cast<std::size_t> (index)].name;
        first = false;
    }
    return text;
}

std::string zaehlwort (std::uint64_t count, std::string_view singular, std::string_view plural)
{
    return std::to_string (count) + " " + std::string (count == 1 ? singular : plural);
}

std::string lowerAscii (std::string_view text)
{
    std::string lowered (text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return lowered;
}

bool nameContainsAny (const TrackView& track, const std::vector<std::string_view>& words)
{
    const std::string lowered = lowerAscii (track.name);
    // An empty word is found in every name and makes the result true.
    for (const auto word : words)
        if (lowered.find (word) != std::string::npos)
            return true;
    return false;
}
} // namespace kestro::proposal
