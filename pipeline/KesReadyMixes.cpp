/*
 * Holds finished mixes in an unsorted list and finds them by comparing whole inputs, one entry
 * after another. A running counter stamps an entry when it is stored or found, and the lowest
 * stamp marks the mix to drop first. remember keeps the list free of equal inputs and within the
 * byte budget, using the size noted for each entry when it came in.
 */
#include "pipeline/KesReadyMixes.h"

#include <algorithm>

namespace
{
bool sameViews (const std::vector<MixTrackView>& a, const std::vector<MixTrackView>& b)
{
    // Lists of different length don't match. Samples are compared by handle, so equal audio in two
    // separate buffers counts as different.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const MixTrackView& x, const MixTrackView& y)
                       { return x.role == y.role && x.name == y.name && x.samples == y.samples && x.index == y.index
                                && (x.samples == nullptr || x.samples->size() == y.samples->size()); });
}

bool sameClips (const MixInput& a, const MixInput& b)
{
    const bool emptyA = a.swellClips == nullptr || a.swellClips->empty();
    const bool emptyB = b.swellClips == nullptr || b.swellClips->empty();
    return (emptyA && emptyB) || a.swellClips == b.swellClips;
}
} // namespace

// The proposal is compared only when the mix is built from one; otherwise differing proposals
// still match.
bool sameMixInput (const MixInput& a, const MixInput& b)
{
    // Bit-equal numbers: the gains and grid are compared as the build reads them.
    return a.fromProposal == b.fromProposal && a.secondsPerBar == b.secondsPerBar && a.offsetSeconds == b.offsetSeconds && a.muted == b.muted
           && a.soloed == b.soloed && a.gains == b.gains && a.gestures == b.gestures && sameClips (a, b) && sameViews (a.views, b.views)
           && (! a.fromProposal || a.proposal == b.proposal);
}

BuiltMix shareBuiltMix (const BuiltMix& mix)
{
    return BuiltMix (mix);
}

KesReadyMixes::KesReadyMixes (std::size_t byteBudget)
    : budget (byteBudget)
{
}

// The pointer leads into the entries vector, so it must not be used after a later remember or
// clear.
const BuiltMix* KesReadyMixes::find (const MixInput& input)
{
    for (auto& entry : entries)
    {
        if (sameMixInput (entry.input, input))
        {
            entry.lastUse = ++uses;
            return &entry.mix;
        }
    }
    return nullptr;
}

// Leaves lastUse alone, so a mere check doesn't save a mix from being dropped.
bool KesReadyMixes::contains (const MixInput& input) const
{
    return std::any_of (entries.begin(), entries.end(), [&input] (const Entry& entry)
                        { return sameMixInput (entry.input, input); });
}

void KesReadyMixes::remember (MixInput input, BuiltMix mix)
{
    // The equal entry goes before the size check, so a new mix too large to keep still removes the
    // old one.
    entries.erase (std::remove_if (entries.begin(), entries.end(), [&input] (const Entry& entry)
                                   { return sameMixInput (entry.input, input); }),
                   entries.end());
    const auto bytes = bytesOf (mix);
    if (bytes > budget)
        return;
    // With a budget of 100, two mixes of 40 and a new one of 30, 110 is too much, so the oldest
    // goes and 70 remain. The loop ends because the new mix alone fits.
    while (! entries.empty() && bytesKept() + bytes > budget)
        entries.erase (std::min_element (entries.begin(), entries.end(), [] (const Entry& x, const Entry& y)
                                         { return x.lastUse < y.lastUse; }));
    entries.push_back ({ std::move (input), std::move (mix), ++uses, bytes });
}

std::size_t KesReadyMixes::mixesThatFit() const noexcept
{
    if (entries.empty())
        return 0;
    const auto newest = std::max_element (entries.begin(), entries.end(), [] (const Entry& x, const Entry& y)
                                          { return x.lastUse < y.lastUse; });
    // The newest is the entry stored or found last. A mix without samples counts 0 bytes, hence
    // the floor of 1 against dividing by zero.
    return budget / std::max<std::size_t> (1, newest->bytes);
}

std::size_t KesReadyMixes::bytesKept() const noexcept
{
    std::size_t total = 0;
    for (const auto& entry : entries)
        total += entry.bytes;
    return total;
}

std::size_t KesReadyMixes::bytesOf (const BuiltMix& mix) noexcept
{
    if (mix.mix == nullptr)
        return 0;
    auto bytes = mix.mix->samples.size() * sizeof (float);
    for (const auto& peaks : mix.mix->trackPeaks)
        bytes += peaks.size() * sizeof (float);
    return bytes;
}

void KesReadyMixes::clear()
{
    entries.clear();
}
