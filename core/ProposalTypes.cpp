/*
 * Maps the breakdown settings to a defined value and to fixed words. An enum variable can hold any
 * number of its integer type, so unlisted values fall out of each switch to the return below it.
 */
#include "core/ProposalTypes.h"

namespace kestro::proposal
{
const char* breakdownDepthWord (BreakdownDepth depth)
{
    // Normalised first: a stored 7 counts as Carrier and reads "traeger".
    switch (effectiveDepth (depth))
    {
        case BreakdownDepth::Percussion:
            return "percussion";
        case BreakdownDepth::WithoutKick:
            return "ohnekick";
        case BreakdownDepth::Carrier:
            break;
    }
    return "traeger";
}

BreakdownDepth effectiveDepth (BreakdownDepth depth)
{
    switch (depth)
    {
        case BreakdownDepth::Percussion:
        case BreakdownDepth::WithoutKick:
            return depth;
        case BreakdownDepth::Carrier:
            break;
    }
    return BreakdownDepth::Carrier;
}

const char* breakdownThinningWord (BreakdownThinning thinning)
{
    switch (thinning)
    {
        case BreakdownThinning::Drums:
            return "schlagzeug";
        case BreakdownThinning::Quiet:
            return "leise";
        case BreakdownThinning::Off:
            break;
    }
    return "aus";
}
} // namespace kestro::proposal
