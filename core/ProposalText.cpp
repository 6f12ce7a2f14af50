/*
 * Builds the phrase in one pass, with " and " before the last name and commas before the earlier
 * ones.
 */
#include "core/ProposalText.h"

namespace kestro::proposal
{
std::string joinNamesWithAnd (const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}
} // namespace kestro::proposal
