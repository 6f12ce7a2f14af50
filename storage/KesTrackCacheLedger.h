// The bookkeeping interface of the track cache: which entry was used when and how large it is.
// The library database implements it; the cache calls it only from its sweep and its clearing,
// on the message thread. It lives here, below the pipeline, so the database can implement it.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace KesTrackCache
{
/** One booked entry: its fingerprint and its size in bytes. */
struct Eintrag
{
    juce::String fingerprint;
    std::int64_t bytes = 0;
};

class Ledger
{
public:
    virtual ~Ledger() = default;

    /** Sum of the bytes of all booked entries; 0 when none. */
    [[nodiscard]] virtual std::int64_t gesamtBytes() = 0;

    /** At most n entries, least recently used first (ties by booking order). */
    [[nodiscard]] virtual std::vector<Eintrag> aelteste (int n) = 0;

    /** Removes the booking of that fingerprint; nothing when it is not booked. */
    virtual void vergiss (const juce::String& fingerprint) = 0;
};
} // namespace KesTrackCache
