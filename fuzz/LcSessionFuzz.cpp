// libFuzzer target for the Loopcloud session reader: each input is a .lcsession file, read both
// from the file (its bytes as they are) and as decoded text. Promise: the reader answers within
// its bounds (libFuzzer's time-out), and a session it accepts holds what the reader promises:
// a tempo in range, named tracks with regions and a valid loop, and digests in hexadecimal.
#include "fuzz/FuzzSupport.h"
#include "services/KesLcSession.h"
#include "storage/KesUtf8.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
void checkPromises (const KesLcSession::Data& data)
{
    KES_FUZZ_CHECK (kesfuzz::isValidText (data.error) && kesfuzz::isValidText (data.key));
    if (data.error.isNotEmpty())
    {
        KES_FUZZ_CHECK (data.tracks.empty() && data.sources.empty() && data.warnings.isEmpty() && data.tempo == 0.0);
        return;
    }
    KES_FUZZ_CHECK (data.tempo >= 40.0 && data.tempo <= 300.0);
    KES_FUZZ_CHECK (! data.tracks.empty());
    for (const auto& track : data.tracks)
    {
        KES_FUZZ_CHECK (track.name.trim().isNotEmpty() && kesfuzz::isValidText (track.name));
        for (auto p = track.name.getCharPointer(); ! p.isEmpty(); ++p)
            KES_FUZZ_CHECK (*p >= 0x20 && ! (*p >= 0x7F && *p < 0xA0));
        KES_FUZZ_CHECK (! track.regions.empty() && track.loopEnd > track.loopStart);
        KES_FUZZ_CHECK (std::isfinite (track.tempoMultiplier) && track.tempoMultiplier > 0.0);
    }
    for (const auto& source : data.sources)
    {
        KES_FUZZ_CHECK (source.hash.isEmpty() || (source.hash.length() == 64 && source.hash.containsOnly ("0123456789abcdef")));
        KES_FUZZ_CHECK (source.bpm >= 0.0 && source.bpm <= 300.0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto file = kesfuzz::freshFolder ("lcsession").getChildFile ("input.lcsession");
    if (! file.replaceWithData (data, size))
        return 0;
    checkPromises (KesLcSession::parse (file));
    checkPromises (KesLcSession::parseXml (KesUtf8::toString (data, size), "input.lcsession"));
    return 0;
}
