// libFuzzer target for the gesture overrides kept in the session: each input is their JSON text.
// Promise: the list is replaced whole or left as it was, every entry read is a valid one, and a
// read list survives its own round trip.
#include "fuzz/FuzzSupport.h"
#include "pipeline/KesGestureOverrides.h"
#include "storage/KesJson.h"
#include "storage/KesUtf8.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
constexpr int kMaxNesting = 64;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::var parsed;
    if (KesJson::parse (KesUtf8::toString (data, size), kMaxNesting, parsed).failed())
        return 0;

    KesGestureOverrides overrides;
    KES_FUZZ_CHECK (overrides.toggleTrack (9, "sentinel.wav", "roll", true, 0.5, 0.5));
    const auto before = overrides.entries();
    if (! KesGestureOverrides::fromJson (parsed, overrides))
    {
        KES_FUZZ_CHECK (overrides.entries() == before);
        return 0;
    }

    KES_FUZZ_CHECK (parsed.isArray() && static_cast<int> (overrides.entries().size()) == parsed.size());
    for (const auto& entry : overrides.entries())
    {
        KES_FUZZ_CHECK (entry.drop > 0 && entry.track.isNotEmpty());
        KES_FUZZ_CHECK (entry.kind == "filter" || entry.kind == "roll" || entry.kind == "swell");
        KES_FUZZ_CHECK (std::isfinite (entry.peak) && entry.peak >= 0.1 && entry.peak <= 0.85);
        KES_FUZZ_CHECK (std::isfinite (entry.depth) && entry.depth >= 0.0 && entry.depth <= 1.0);
    }
    KesGestureOverrides again;
    KES_FUZZ_CHECK (KesGestureOverrides::fromJson (overrides.toJson(), again));
    KES_FUZZ_CHECK (again.entries() == overrides.entries());
    return 0;
}
