// libFuzzer target for one audio format: each input is written to a file with the format's
// extension and read by the loader's own reading path for one file (the same opener, limits and
// conversion to the decoded channels as a load; the resampler after it sees no file structure).
// KES_FUZZ_EXTENSION names the format (".wav", ".mp3", ...).
// KES_FUZZ_FRAMEWORK_READERS=1 in the environment swaps in the framework's own readers, to find
// files that break them (regression fixtures for the replacements).
#include "pipeline/KesAudioLoader.h"
#include "readers/KesAudioFormats.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <unistd.h>

namespace
{
// Frames decoded per input at most, as in the reference harnesses (65,536 frames): enough to
// cross every block join of the readers, few enough for thousands of inputs a second.
constexpr std::int64_t kMaxFrames = 65536;

const juce::File& inputFile()
{
    static const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                       .getChildFile ("kes-fuzz-" + juce::String (static_cast<int> (::getpid())) + KES_FUZZ_EXTENSION);
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static juce::AudioFormatManager manager;
    static const bool registered = []
    {
        if (juce::SystemStats::getEnvironmentVariable ("KES_FUZZ_FRAMEWORK_READERS", {}) == "1")
            manager.registerBasicFormats();
        else
            KesAudioFormats::registerAll (manager);
        return true;
    }();
    (void) registered;

    if (! inputFile().replaceWithData (data, size))
        return 0;
    try
    {
        const auto decoded = KesAudioLoader::readChannels (inputFile(), manager, nullptr, kMaxFrames);
        (void) decoded;
    }
    catch (const std::exception&)
    {
        // A message for the skipped list: the outcome a bad file should have.
    }
    return 0;
}
