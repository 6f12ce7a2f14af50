// Mixes built ahead for inputs that may be asked for next (the shelf's other cards), each kept with
// the whole input it was built from. A mix is handed out only for an input equal to its own in every
// value the build reads, so a change of gains, mutes, solos, gestures, swell clips or proposal can
// never be played from a stale mix. The samples kept stay within a byte budget, the least recently
// used mix going first. Used on the message thread only.
#pragma once

#include "pipeline/KesMixBuilder.h"

#include <cstdint>
#include <vector>

/** True when a build of a and of b gives the same mix; swell clip lists match when both are empty or are the same list. */
[[nodiscard]] bool sameMixInput (const MixInput& a, const MixInput& b);

/** Another handle on the same built samples, every field copied (BuiltMix is otherwise move-only). */
[[nodiscard]] BuiltMix shareBuiltMix (const BuiltMix& mix);

class KesReadyMixes
{
public:
    explicit KesReadyMixes (std::size_t byteBudget);

    /** The mix built for an input equal to input, or null; a hit counts as a use. */
    [[nodiscard]] const BuiltMix* find (const MixInput& input);

    [[nodiscard]] bool contains (const MixInput& input) const;

    /** Keeps mix for input, replacing one for an equal input and dropping the least recently used beyond the budget; a mix larger than the whole budget is not kept. */
    void remember (MixInput input, BuiltMix mix);

    void clear();
    [[nodiscard]] std::size_t size() const noexcept { return entries.size(); }
    /** How many mixes the size of the newest kept one fit in the budget (0 with none kept). */
    [[nodiscard]] std::size_t mixesThatFit() const noexcept;
    [[nodiscard]] std::size_t bytesKept() const noexcept;

    /** The memory a built mix holds: its samples and peak lists. */
    [[nodiscard]] static std::size_t bytesOf (const BuiltMix& mix) noexcept;

private:
    struct Entry
    {
        MixInput input;
        BuiltMix mix;
        std::uint64_t lastUse = 0;
        std::size_t bytes = 0;
    };
    std::vector<Entry> entries;
    std::size_t budget;
    std::uint64_t uses = 0;
};
