// libFuzzer target for the track cache's entry header: each input is kopf.json of an entry whose
// two sample files are intact. Promise: a damaged header is only a miss; a hit holds exactly the
// requested tracks in order, each with the samples of its own file.
#include "fuzz/FuzzSupport.h"
#include "pipeline/KesTrackCache.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace
{
const char* const kFingerprint = "0123456789abcdef";
constexpr std::array<int, 2> kSamples{ 8, 4 };
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    kesfuzz::silenceLog();
    static const auto folder = kesfuzz::freshFolder ("kopf");
    static const KesTrackCache::Access access{ folder, KesTrackCache::kDefaultBudget, false };
    static const auto entry = folder.getChildFile (kFingerprint);
    static const bool prepared = []
    {
        (void) entry.createDirectory();
        for (std::size_t i = 0; i < kSamples.size(); ++i)
        {
            std::vector<float> samples (static_cast<std::size_t> (kSamples[i]), 0.25f);
            (void) entry.getChildFile (KesTrackCache::spurDateiName (static_cast<int> (i + 1))).replaceWithData (samples.data(), samples.size() * sizeof (float));
        }
        return true;
    }();
    (void) prepared;

    if (! entry.getChildFile ("kopf.json").replaceWithData (data, size))
        return 0;
    const juce::StringArray files{ "/fuzz/song/Kick.wav", "/fuzz/song/Bass.wav" };
    const auto hit = KesTrackCache::lies (access, kFingerprint, files);
    if (! hit)
        return 0;

    KES_FUZZ_CHECK (hit->tracks.size() == kSamples.size() && hit->sources.size() == kSamples.size());
    for (std::size_t i = 0; i < kSamples.size(); ++i)
    {
        KES_FUZZ_CHECK (hit->sources[i].path == files[static_cast<int> (i)]);
        KES_FUZZ_CHECK (hit->tracks[i].samples.size() == static_cast<std::size_t> (kSamples[i]));
        KES_FUZZ_CHECK (hit->sources[i].channels >= 0);
    }
    return 0;
}
