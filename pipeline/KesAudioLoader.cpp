#include "pipeline/KesAudioLoader.h"

#include "core/Bands.h"
#include "pipeline/Decoder.h"
#include "readers/AudioLimits.h"
#include "readers/KesAudioFormats.h"
#include "readers/KesAudioReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace
{
constexpr int kDefaultWorkers = 4;
constexpr std::int64_t kMaxSamples = std::int64_t{ 1 } << 31;
constexpr int kReadChunkSamples = 1 << 16;

std::runtime_error failure (const char* what, const juce::File& file)
{
    return std::runtime_error ((juce::String (what) + file.getFileName()).toStdString());
}

// Reads the whole file in chunks straight into the channels.
KesAudioLoader::Decoded decode (juce::AudioFormatReader& reader, const juce::File& file, const std::atomic<bool>* cancel, std::int64_t maxFrames)
{
    const auto channelCount = static_cast<int> (reader.numChannels);
    const auto length = std::min<std::int64_t> (std::max<std::int64_t> (reader.lengthInSamples, 0), std::max<std::int64_t> (maxFrames, 0));

    KesAudioLoader::Decoded decoded;
    decoded.sampleRate = reader.sampleRate;
    try
    {
        // The channels grow chunk by chunk inside their reserved room, so that the memory is
        // first touched as it is read and a cancel is seen between chunks, not after a fill
        // of the whole length.
        decoded.channels.resize (static_cast<std::size_t> (channelCount));
        for (auto& channel : decoded.channels)
            channel.reserve (static_cast<std::size_t> (length));
        std::vector<float*> destinations (static_cast<std::size_t> (channelCount));
        for (std::int64_t start = 0; start < length; start += kReadChunkSamples)
        {
            // A long file is left as soon as the load is cancelled, not only once it is read.
            if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
                throw failure ("cancelled while decoding ", file);
            const auto count = static_cast<int> (std::min<std::int64_t> (length - start, kReadChunkSamples));
            for (std::size_t c = 0; c < destinations.size(); ++c)
            {
                auto& channel = decoded.channels[c];
                channel.resize (static_cast<std::size_t> (start + count));
                destinations[c] = channel.data() + start;
            }
            if (! reader.read (destinations.data(), channelCount, start, count))
                throw failure ("could not read ", file);
            for (const float* chunk : destinations)
                for (int k = 0; k < count; ++k)
                    decoded.peak = std::max (decoded.peak, static_cast<double> (std::abs (chunk[k])));
        }
    }
    catch (const std::bad_alloc&)
    {
        throw failure ("could not read ", file);
    }
    return decoded;
}

void logLine (const juce::String& event, const juce::String& details)
{
    juce::Logger::writeToLog ("Load | " + event + " | " + details);
}
} // namespace

KesAudioLoader::Decoded KesAudioLoader::readChannels (const juce::File& file, juce::AudioFormatManager& formatManager,
                                                      const std::atomic<bool>* cancel, std::int64_t maxFrames)
{
    // Chunk sizes that overrun the file are refused before any reader parses them: libsndfile
    // too loops on a label sub-chunk of negative size. Only sample data cut short by the end of
    // the file is read, as far as it goes.
    const auto headers = audioLimits::checkHeaders (file);
    if (headers.refusal.isNotEmpty())
        throw std::runtime_error (headers.refusal.toStdString());
    auto reader = KesAudioReader::open (formatManager, file);
    if (reader == nullptr)
        throw failure ("no reader for ", file);
    // Before any sample is read: declared sizes beyond the limits or beyond what the file holds.
    if (! (reader->sampleRate > 0.0) || reader->numChannels == 0)
        throw failure ("invalid audio format in ", file);
    if (reader->lengthInSamples >= kMaxSamples)
        throw failure ("audio file is too long to decode: ", file);
    if (const auto message = audioLimits::checkReader (*reader, file.getSize(), file.getFileName()); message.isNotEmpty())
        throw std::runtime_error (message.toStdString());
    if (headers.cutShort)
        if (const auto message = audioLimits::checkCutShort (*reader, headers.heldBytes, file.getFileName()); message.isNotEmpty())
            throw std::runtime_error (message.toStdString());
    auto decoded = decode (*reader, file, cancel, maxFrames);
    decoded.cutShort = headers.cutShort;
    return decoded;
}

kestro::Track KesAudioLoader::loadOne (const juce::File& file, unsigned index, juce::AudioFormatManager& formatManager,
                                       Source& source, const std::atomic<bool>* cancel)
{
    auto decoded = readChannels (file, formatManager, cancel, std::numeric_limits<std::int64_t>::max());
    if (decoded.cutShort)
        logLine ("cut short", file.getFileName() + " ends inside its sample data; loaded the samples it holds");
    source.path = file.getFullPathName();
    source.sampleRate = decoded.sampleRate;
    source.channels = static_cast<int> (decoded.channels.size());
    source.seconds = static_cast<double> (decoded.channels.front().size()) / decoded.sampleRate;

    std::vector<std::vector<double>> resampled;
    resampled.reserve (decoded.channels.size());
    for (auto& channel : decoded.channels)
    {
        auto out = decoder::resampleSinc (channel, decoded.sampleRate, cancel);
        if (out.empty() && ! channel.empty())
        {
            // An empty result means either a cancel or a channel too short for one output sample.
            if (cancel != nullptr && cancel->load())
                throw failure ("cancelled while decoding ", file);
            throw failure ("audio file is too short to decode: ", file);
        }
        resampled.push_back (std::move (out));
        std::vector<float>().swap (channel);
    }

    auto mono = decoder::mixToMono (resampled);
    return kestro::buildTrack (file.getFileName().toStdString(), index, std::move (mono), decoded.peak);
}

bool KesAudioLoader::ergaenzeAnalyseSpuren (Result& result, Mode mode)
{
    if (mode == Mode::fullMix && ! result.tracks.empty())
    {
        result.analysisTracks = kestro::bands::bandTracks (result.tracks.front().samples);
        result.analysisSources.assign (result.analysisTracks.size(), 0);
    }

    juce::String message;
    if (result.analysisSources.size() != result.analysisTracks.size())
    {
        message = "Analysis tracks and their sources came out at different lengths.";
    }
    else
    {
        for (const int entry : result.analysisSources)
        {
            if (entry < 0 || static_cast<std::size_t> (entry) >= result.sources.size())
            {
                message = "An analysis track points at source " + juce::String (entry) + ", and there are "
                          + juce::String (static_cast<int> (result.sources.size())) + ".";
                break;
            }
        }
    }
    if (message.isEmpty())
        return true;

    result.error = message;
    result.tracks.clear();
    result.sources.clear();
    result.analysisTracks.clear();
    result.analysisSources.clear();
    return false;
}

KesAudioLoader::Result KesAudioLoader::load (const juce::StringArray& files, const Progress& progress, int workers,
                                             const CancelFlag& cancel, Mode mode) const
{
    Result result;
    if (files.isEmpty())
    {
        result.error = "No audio files were selected.";
        return result;
    }
    const auto isCancelled = [&cancel]
    { return cancel != nullptr && cancel->load(); };
    if (isCancelled())
    {
        result.cancelled = true;
        return result;
    }
    const int n = files.size();
    if (mode == Mode::fullMix && n != 1)
    {
        result.error = "The full-mix path takes exactly one file, not " + juce::String (n) + ".";
        return result;
    }

    const int workerCount = std::min (n, workers > 0 ? workers : kDefaultWorkers);
    std::vector<kestro::Track> trackSlots (static_cast<std::size_t> (n));
    std::vector<Source> sourceSlots (static_cast<std::size_t> (n));
    std::vector<juce::String> messageSlots (static_cast<std::size_t> (n));
    std::mutex fatalLock;
    juce::String fatal;
    std::atomic<int> nextIndex{ 0 };
    std::atomic<int> finished{ 0 };
    const std::atomic<bool>* cancelFlag = cancel.get();

    const auto worker = [&]
    {
        try
        {
            juce::AudioFormatManager manager;
            KesAudioFormats::registerAll (manager);
            for (;;)
            {
                if (isCancelled())
                    return;
                const int i = nextIndex.fetch_add (1);
                if (i >= n)
                    return;
                const auto slot = static_cast<std::size_t> (i);
                // Relative paths are taken from the working folder rather than misread.
                const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (files[i]);
                bool counted = false;
                try
                {
                    if (! file.existsAsFile())
                        throw std::runtime_error (("missing " + file.getFullPathName()).toStdString());
                    trackSlots[slot] = loadOne (file, static_cast<unsigned> (i + 1), manager, sourceSlots[slot], cancelFlag);
                    const int done = ++finished;
                    counted = true;
                    if (progress)
                        progress (done, n, file.getFileName());
                }
                catch (const std::exception& e)
                {
                    messageSlots[slot] = juce::String::fromUTF8 (e.what());
                    if (messageSlots[slot].isEmpty())
                        messageSlots[slot] = "could not decode " + file.getFileName();
                    if (! counted)
                        ++finished;
                }
            }
        }
        catch (const std::exception& e)
        {
            const std::scoped_lock lock (fatalLock);
            if (fatal.isEmpty())
                fatal = juce::String::fromUTF8 (e.what());
        }
        catch (...)
        {
            const std::scoped_lock lock (fatalLock);
            if (fatal.isEmpty())
                fatal = "a worker failed for an unknown reason";
        }
    };

    std::vector<std::thread> threads;
    try
    {
        for (int t = 1; t < workerCount; ++t)
            threads.emplace_back (worker);
    }
    catch (const std::exception&)
    {
        // Work on with the threads already running.
    }
    worker();
    for (auto& t : threads)
        t.join();

    if (isCancelled())
    {
        result.cancelled = true;
        if (progress)
            progress (n, n, {});
        return result;
    }
    if (fatal.isNotEmpty())
    {
        result.error = fatal;
        return result;
    }

    for (std::size_t i = 0; i < static_cast<std::size_t> (n); ++i)
    {
        if (messageSlots[i].isNotEmpty())
        {
            result.skipped.add (messageSlots[i]);
            logLine ("skipped", messageSlots[i]);
            continue;
        }
        result.tracks.push_back (std::move (trackSlots[i]));
        result.sources.push_back (std::move (sourceSlots[i]));
    }

    if (result.tracks.empty())
    {
        result.error = result.skipped.isEmpty() ? juce::String ("No audio files could be decoded.") : result.skipped.joinIntoString ("\n");
        return result;
    }

    if (ergaenzeAnalyseSpuren (result, mode) && progress)
        progress (n, n, {});
    return result;
}
