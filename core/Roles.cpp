/*
 * Reads a track's role and its take rank from the name through ordered word tests. roleDetails
 * cleans the name, then lets the part before a dash decide, then the word rules on the whole name,
 * then the fallback words; each stage runs only if the one before decided nothing. Within a stage
 * the first hit wins, so the order of the tests is part of the result. rankDetails works on a
 * cleaned form of its own and does not depend on the role.
 */
#include "core/Roles.h"

#include "core/NameText.h"
#include "core/RoleWords.h"

namespace kestro
{
namespace
{
constexpr bool kLetterAfterDigits = true;
constexpr bool kNoLetterAfterDigits = false;

// Repeats the tests of the first two rules in applyWordRules, so a change to either of those
// belongs here too.
bool hasReturnPathOrKick (std::u32string_view text)
{
    return containsAny (text, roleWords::returnPaths()) || containsAny (text, roleWords::kickWords())
           || matchesWord (text, roleWords::drumMachine(), kNoLetterAfterDigits);
}

/** The ordered word rules; the first that fires sets the role and matched. True when one fired. */
bool applyWordRules (std::u32string_view text, RoleDetails& details)
{
    const auto decide = [&details] (const char* role)
    {
        details.role = role;
        details.matched = true;
        return true;
    };

    // Comes before the kick rule, so that "kick reverb" is read as the return and not as the kick.
    if (containsAny (text, roleWords::returnPaths()))
    {
        details.returnPath = true;
        return decide ("fx");
    }
    if (containsAny (text, roleWords::kickWords()) || matchesWord (text, roleWords::drumMachine(), kNoLetterAfterDigits))
        return decide ("kick");
    if (containsAny (text, roleWords::bassWords()) || matchesWord (text, roleWords::bassSynth(), kLetterAfterDigits))
        return decide ("bass");
    if (matchesWord (text, roleWords::drums(), kLetterAfterDigits))
        return decide ("drums");
    if (containsAny (text, roleWords::percWords()) || matchesWord (text, roleWords::percussion(), kNoLetterAfterDigits))
        return decide ("perc");
    if (matchesWord (text, roleWords::vocals(), kLetterAfterDigits))
        return decide ("vocal");
    if (matchesWord (text, roleWords::effects(), kNoLetterAfterDigits))
        return decide ("fx");
    if (matchesWord (text, roleWords::harmony(), kLetterAfterDigits))
        return decide ("harm");
    return false;
}

/** The part of a dashed name before its first '-' decides alone when it is one word that a rule knows. */
bool applyFirstPartRule (std::string_view name, std::u32string_view cleaned, RoleDetails& details)
{
    const auto dash = name.find ('-');
    // A return-path or kick word anywhere in the name outranks the first part: "pad-reverb" goes
    // on to the word rules and becomes "fx".
    if (dash == std::string_view::npos || hasReturnPathOrKick (cleaned))
        return false;
    const auto firstPart = cleanRoleName (name.substr (0, dash));
    // "pad-bass" becomes "harm" through "pad", although the bass rule would fire first on the
    // whole name. With several words before the dash, the whole name is judged instead.
    if (firstPart.empty() || firstPart.find (U' ') != std::u32string::npos)
        return false;
    RoleDetails fromFirstPart;
    if (! applyWordRules (firstPart, fromFirstPart))
        return false;
    details.role = fromFirstPart.role;
    details.returnPath = fromFirstPart.returnPath;
    details.matched = true;
    return true;
}

/** The fallback words, only when no word rule fired: overheads, rooms and kits, sums and clicks. */
void applyFallbacks (std::u32string_view text, RoleDetails& details)
{
    const char* role = nullptr;
    if (matchesWord (text, roleWords::overhead(), kNoLetterAfterDigits))
        role = "perc";
    else if (matchesWord (text, roleWords::room(), kNoLetterAfterDigits))
        role = "drums";
    else if (matchesWord (text, roleWords::sumWords(), kNoLetterAfterDigits))
        role = "off";
    // Without a hit the default role stays and matched remains false.
    if (role == nullptr)
        return;
    details.role = role;
    details.matched = true;
}

/** The first word of the table that matches the rank form, or an empty view. */
template <std::size_t N>
std::u32string_view firstRankWord (std::u32string_view cleaned, const std::array<std::u32string_view, N>& words)
{
    for (const auto word : words)
        if (matchesRankKeyword (cleaned, word))
            return word;
    // The tables hold no empty word, so an empty view can only mean that none matched.
    return {};
}
} // namespace

RoleDetails roleDetails (std::string_view name)
{
    const auto cleaned = cleanRoleName (name);
    RoleDetails details;
    details.cleanedName = text::toUtf8 (cleaned);

    if (! applyFirstPartRule (name, cleaned, details))
        if (! applyWordRules (cleaned, details))
            applyFallbacks (cleaned, details);

    // Covers matched and default harmony alike: "lead voice" is flagged, while "backing voice" is
    // a vocal and is not.
    if (details.role == "harm" && matchesWord (cleaned, roleWords::voice(), kNoLetterAfterDigits))
        details.roleUnsure = true;
    return details;
}

RankDetails rankDetails (std::string_view name)
{
    const auto cleaned = cleanRankName (name);
    RankDetails details;
    if (const auto word = firstRankWord (cleaned, roleWords::rankMain()); ! word.empty())
    {
        details = { true, "haupt", text::toUtf8 (word) };
    }
    else if (const auto side = firstRankWord (cleaned, roleWords::rankSide()); ! side.empty())
    {
        details = { true, "neben", text::toUtf8 (side) };
    }
    return details;
}
} // namespace kestro
