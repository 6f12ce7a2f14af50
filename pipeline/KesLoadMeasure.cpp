#include "pipeline/KesLoadMeasure.h"

#include "pipeline/KesAudioFolderFiles.h"
#include "readers/AudioLimits.h"
#include "readers/KesAudioFormats.h"
#include "readers/KesAudioReader.h"

#include <vector>

namespace KesLoadMeasure
{
kestro::load::Estimate decodedBytes (const juce::StringArray& files)
{
    juce::AudioFormatManager formats;
    KesAudioFormats::registerAll (formats);
    std::vector<double> seconds, rates;
    std::vector<std::int32_t> channels;
    for (const auto& path : files)
    {
        const juce::File file (path);
        // Opening a FIFO or a device would block or act on it; the loader names such files.
        if (KesAudioFolderFiles::whyUnreadable (file).isNotEmpty())
            continue;
        // The same walk the loader makes first: a file it refuses is not counted.
        const auto headers = audioLimits::checkHeaders (file);
        if (headers.refusal.isNotEmpty())
            continue;
        const auto reader = KesAudioReader::open (formats, file);
        if (reader == nullptr || audioLimits::checkReader (*reader, file.getSize(), file.getFileName()).isNotEmpty())
            continue;
        const auto frames = audioLimits::heldFrames (*reader, file.getSize(), headers);
        if (frames < 1)
            continue;
        seconds.push_back (static_cast<double> (frames) / reader->sampleRate);
        rates.push_back (reader->sampleRate);
        channels.push_back (static_cast<std::int32_t> (reader->numChannels));
    }
    return kestro::load::decodedLoadBytes (seconds.data(), rates.data(), channels.data(), static_cast<std::int32_t> (seconds.size()));
}
} // namespace KesLoadMeasure
