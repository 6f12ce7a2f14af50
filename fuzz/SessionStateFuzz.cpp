// libFuzzer target for the stored session state: each input is the text of a folder's
// session_state column, parsed as the window parses it. Promise: the state is taken whole or not
// at all (a refused read leaves the record untouched), and a taken state survives its own round trip.
#include "fuzz/FuzzSupport.h"
#include "storage/KesJson.h"
#include "storage/KesSessionState.h"
#include "storage/KesUtf8.h"

#include <cstddef>
#include <cstdint>

namespace
{
constexpr int kMaxNesting = 64;

juce::String oneLine (const KesSessionState& state)
{
    return juce::JSON::toString (state.toJson(), true, 15);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::var parsed;
    if (KesJson::parse (KesUtf8::toString (data, size), kMaxNesting, parsed).failed())
        return 0;

    KesSessionState out;
    out.path = "/sentinel";
    out.targetBars = 77;
    const auto before = oneLine (out);
    if (! KesSessionState::fromJson (parsed, out))
    {
        KES_FUZZ_CHECK (oneLine (out) == before);
        return 0;
    }

    KES_FUZZ_CHECK (out.path.trim().isNotEmpty());
    KesSessionState again;
    KES_FUZZ_CHECK (KesSessionState::fromJson (out.toJson(), again));
    KES_FUZZ_CHECK (oneLine (again) == oneLine (out));
    return 0;
}
