// libFuzzer target for the MP3 start reader: each input is the leading bytes of a file.
// Promise: a found header has one of the three MPEG-1 rates, a 12-bit encoder delay only with a
// LAME tag and only after an Info tag, and a start lag above 0 and at most the longest delay and frames at the lowest rate.
#include "export/KesMp3Start.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto header = KesMp3Start::parse ({ data, size });
    const double lag = KesMp3Start::reaperLagSeconds (header);
    if (! header.found)
    {
        KES_FUZZ_CHECK (lag == 0.0 && ! header.hasInfoTag && ! header.hasLameTag);
        return 0;
    }
    KES_FUZZ_CHECK (header.sampleRate == 44100.0 || header.sampleRate == 48000.0 || header.sampleRate == 32000.0);
    KES_FUZZ_CHECK (! header.hasLameTag || header.hasInfoTag);
    KES_FUZZ_CHECK (header.encoderDelay >= 0 && header.encoderDelay < 4096 && (header.hasLameTag || header.encoderDelay == 0));
    KES_FUZZ_CHECK (std::isfinite (lag) && lag > 0.0 && lag <= (4095.0 + 529.0 + 2304.0) / 32000.0);
    return 0;
}
