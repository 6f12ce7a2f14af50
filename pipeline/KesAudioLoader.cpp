#include "pipeline/KesAudioLoader.h"

#include "core/Bands.h"
#include "pipeline/Decoder.h"
#include "pipeline/KesAudioFolderFiles.h"
#include "pipeline/KesWorkPool.h"
#include "readers/AudioLimits.h"
#include "readers/KesAudioFormats.h"
#include "readers/KesAudioReader.h"
#include "storage/KesUtf8.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace
{
constexpr int kDefaultWorkers = 4;
constexpr std::int64_t kMaxSamples = std::int64_t{ 1 } << 31;
constexpr int kReadChunkSamples = 1 << 16;
constexpr double kTargetRate = 22050.0;
constexpr std::int64_t kFramesPerPiece = std::int64_t{ 1 } << 20; // frames one reader of a long file reads, about 24 s
// Outputs resampled as one piece of work: long enough that the pieces of a channel are few;
// a rate with many kernels builds its kernels once per piece, so its pieces are longer.
constexpr std::size_t kStretchOutputs = std::size_t{ 1 } << 19; // about 24 s
constexpr std::size_t kStretchOutputsManyKernels = std::size_t{ 1 } << 21;

std::runtime_error failure (const char* what, const juce::File& file)
{
    return std::runtime_error ((juce::String (what) + file.getFileName()).toStdString());
}

// Reads the whole file in chunks straight into the channels of decoded, whose memory is kept
// from an earlier file where it is large enough.
// Gives the memory of large buffers back on a thread of its own: that costs about as much as
// touching it for the first time, and a cancelled load need not wait for it. (Not for a load
// that goes on: giving memory back holds up the threads that touch new memory meanwhile.)
// Without a thread the buffers are freed here.
template <typename Owned>
void releaseInBackground (Owned&& owned)
{
    if (owned.empty())
        return;
    try
    {
        std::thread ([held = std::move (owned)]() mutable
                     { held = {}; })
            .detach();
    }
    catch (const std::exception&)
    {
        // The buffers went with the thread that could not start.
    }
}

// Runs its action when it goes out of scope.
struct ReleasedLater
{
    std::function<void()> action;
    ~ReleasedLater()
    {
        if (action)
            action();
    }
};

// Grows samples (with zeros) to length a stretch at a time inside reserved room: touching new
// memory for the first time is slow, and a cancel is seen between stretches.
void growTo (std::vector<float>& samples, std::size_t length, const std::atomic<bool>* cancel, const juce::File& file)
{
    samples.reserve (length);
    while (samples.size() < length)
    {
        if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
            throw failure ("cancelled while decoding ", file);
        samples.resize (std::min (length, samples.size() + static_cast<std::size_t> (kReadChunkSamples) * 16));
    }
}

// Whether several readers may read the frames of the file in pieces at once: uncompressed
// samples in a WAV or AIFF container, where a reader seeks to any frame exactly. (The readers
// report compressed kinds as 16 bits; those files are far smaller than their frames.)
bool readableInPieces (const juce::AudioFormatReader& reader, std::int64_t fileBytes, std::int64_t length)
{
    const auto format = reader.getFormatName();
    if (format != "WAV file" && format != "AIFF file")
        return false;
    if (reader.bitsPerSample >= 24)
        return true;
    return reader.bitsPerSample == 16 && fileBytes >= length * static_cast<std::int64_t> (reader.numChannels) * 2;
}

// A reader of the file of its own, for one piece of it; throws unless it reads what model does.
std::unique_ptr<juce::AudioFormatReader> readerLike (const juce::AudioFormatReader& model, const juce::File& file)
{
    juce::AudioFormatManager manager;
    KesAudioFormats::registerAll (manager);
    auto reader = KesAudioReader::open (manager, file);
    if (reader == nullptr || reader->numChannels != model.numChannels || reader->lengthInSamples != model.lengthInSamples
        || reader->sampleRate != model.sampleRate)
        throw failure ("could not read ", file);
    return reader;
}

// Frames from..to-1 of every channel read by a reader of the piece's own, chunk by chunk; the
// largest magnitude read goes to peak. Throws as decode does.
void readPiece (const juce::File& file, const juce::AudioFormatReader& model, std::int64_t from, std::int64_t to, const std::atomic<bool>* cancel,
                std::vector<std::vector<float>>& channels, double& peak, std::int64_t& silenced)
{
    const auto reader = readerLike (model, file);
    std::vector<float*> destinations (channels.size());
    for (std::int64_t start = from; start < to; start += kReadChunkSamples)
    {
        if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
            throw failure ("cancelled while decoding ", file);
        const auto count = static_cast<int> (std::min<std::int64_t> (to - start, kReadChunkSamples));
        for (std::size_t c = 0; c < channels.size(); ++c)
            destinations[c] = channels[c].data() + start;
        if (! reader->read (destinations.data(), static_cast<int> (destinations.size()), start, count))
            throw failure ("could not read ", file);
        for (const float* chunk : destinations)
            peak = std::max (peak, decoder::largestMagnitude (chunk, static_cast<std::size_t> (count)));
    }
    silenced = KesAudioReader::silencedSamples (*reader);
}

// A long uncompressed file read in pieces side by side on the work pool; the frames and the peak
// (a largest value, whatever the order) are those of one reading from the start.
void decodeInPieces (juce::AudioFormatReader& reader, const juce::File& file, const std::atomic<bool>* cancel, std::int64_t length,
                     KesAudioLoader::Decoded& decoded)
{
    // The channels' memory is first touched side by side too.
    KesWorkPool::forMachine().run (decoded.channels.size(), [&] (std::size_t c)
                                   {
                                       decoded.channels[c].clear();
                                       growTo (decoded.channels[c], static_cast<std::size_t> (length), cancel, file); });
    const auto pieces = static_cast<std::size_t> ((length + kFramesPerPiece - 1) / kFramesPerPiece);
    std::vector<double> peaks (pieces, 0.0);
    std::vector<std::int64_t> silenced (pieces, 0);
    KesWorkPool::forMachine().run (pieces, [&] (std::size_t piece)
                                   {
                                       const auto from = static_cast<std::int64_t> (piece) * kFramesPerPiece;
                                       readPiece (file, reader, from, std::min (length, from + kFramesPerPiece), cancel, decoded.channels, peaks[piece], silenced[piece]); });
    for (const double p : peaks)
        decoded.peak = std::max (decoded.peak, p);
    for (const auto count : silenced)
        decoded.silencedSamples += count;
}

void decode (juce::AudioFormatReader& reader, const juce::File& file, const std::atomic<bool>* cancel, std::int64_t maxFrames,
             bool mayReadInPieces, KesAudioLoader::Decoded& decoded)
{
    const auto channelCount = static_cast<int> (reader.numChannels);
    const auto length = std::min<std::int64_t> (std::max<std::int64_t> (reader.lengthInSamples, 0), std::max<std::int64_t> (maxFrames, 0));

    decoded.sampleRate = reader.sampleRate;
    decoded.peak = 0.0;
    decoded.cutShort = false;
    decoded.silencedSamples = 0;
    try
    {
        if (mayReadInPieces && length >= 2 * kFramesPerPiece && readableInPieces (reader, file.getSize(), length))
        {
            decoded.channels.resize (static_cast<std::size_t> (channelCount));
            decodeInPieces (reader, file, cancel, length, decoded);
            return;
        }
        // The channels grow chunk by chunk inside their reserved room, so that new memory is
        // first touched as it is read and a cancel is seen between chunks, not after a fill
        // of the whole length.
        decoded.channels.resize (static_cast<std::size_t> (channelCount));
        for (auto& channel : decoded.channels)
        {
            channel.clear();
            channel.reserve (static_cast<std::size_t> (length));
        }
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
                decoded.peak = std::max (decoded.peak, decoder::largestMagnitude (chunk, static_cast<std::size_t> (count)));
        }
        decoded.silencedSamples = KesAudioReader::silencedSamples (reader);
    }
    catch (const std::bad_alloc&)
    {
        throw failure ("could not read ", file);
    }
}

struct Opened
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    bool cutShort = false;
};

// A reader of the file once its declared sizes are checked; throws the refusal.
Opened openChecked (const juce::File& file, juce::AudioFormatManager& formatManager)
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
    return { std::move (reader), headers.cutShort };
}

// Whether a file is read and resampled stretch by stretch, without holding its channels whole.
bool streamable (const Opened& opened, const juce::File& file)
{
    const auto length = opened.reader->lengthInSamples;
    return ! opened.cutShort && length >= 2 * kFramesPerPiece && readableInPieces (*opened.reader, file.getSize(), length);
}

// The windows of the stretches being read, in one block taken once for a file: one per thread
// that may read at once, each holding every channel. The decode's memory in flight is that
// block, and it goes back whole when the file is done (windows allocated stretch by stretch
// would stay in the allocator's pools beside the tracks made next).
class Windows
{
public:
    Windows (std::size_t count, std::size_t channelCount, std::size_t frameCount)
        : frames (frameCount)
        , channels (channelCount)
        , block (std::make_unique_for_overwrite<float[]> (count * channelCount * frameCount))
    {
        for (std::size_t w = 0; w < count; ++w)
            unused.push_back (block.get() + w * channels * frames);
    }

    /** A window to read into until it is given back; one of its own when every window is in use. */
    float* take (std::unique_ptr<float[]>& own)
    {
        {
            const std::scoped_lock hold (lock);
            if (! unused.empty())
            {
                auto* window = unused.back();
                unused.pop_back();
                return window;
            }
        }
        own = std::make_unique_for_overwrite<float[]> (channels * frames);
        return own.get();
    }

    void giveBack (float* window, const std::unique_ptr<float[]>& own)
    {
        if (window == own.get())
            return;
        const std::scoped_lock hold (lock);
        unused.push_back (window);
    }

    /** Channel c of a window: frames floats. */
    float* channel (float* window, std::size_t c) const { return window + c * frames; }

private:
    std::size_t frames;
    std::size_t channels;
    std::unique_ptr<float[]> block;
    std::mutex lock;
    std::vector<float*> unused;
};

// Outputs per stretch when a file is read stretch by stretch: as many as fit a window of all
// channels in about kWindowBytes (the taps' margins come on top), so that the decode holds about
// that much per thread reading at once, whatever the rate and channels.
std::size_t streamedStretch (double rate, std::size_t channels)
{
    constexpr std::size_t kWindowBytes = std::size_t{ 4 } << 20;
    constexpr std::size_t kStep = 4096;
    const auto frames = static_cast<double> (kWindowBytes / (channels * sizeof (float)));
    const auto outputs = static_cast<std::size_t> (frames * kTargetRate / rate) / kStep * kStep;
    return std::clamp (outputs, kStep, kStretchOutputsManyKernels);
}

// The mono track of a long uncompressed file, each stretch of outputs from the frames it reaches:
// a reader of the stretch's own reads them, each channel is resampled over that window and added
// to the mix in channel order. The floats, peak and silenced count are those of reading the whole
// file and resampling whole channels (a window holds every input its outputs read; every frame
// belongs to one stretch, whose reader counts its silenced samples before it reads the margins).
std::vector<float> streamToMono (const juce::AudioFormatReader& model, const juce::File& file, const std::atomic<bool>* cancel, double& peak,
                                 std::int64_t& silenced)
{
    const auto length = static_cast<std::size_t> (model.lengthInSamples);
    const double rate = model.sampleRate;
    const auto outputs = decoder::resampledLength (length, rate);
    if (outputs == 0)
        throw failure ("audio file is too short to decode: ", file);
    auto& pool = KesWorkPool::forMachine();
    const auto threads = static_cast<std::size_t> (pool.threads());
    const auto channelCount = static_cast<std::size_t> (model.numChannels);
    const auto stretch = streamedStretch (rate, channelCount);
    std::vector<float> mono;
    growTo (mono, outputs, cancel, file);
    const auto pieces = (outputs + stretch - 1) / stretch;
    // Frames piece p owns: from where its first output's reach starts (the first piece from 0) to
    // where the next one's does (the last piece to the end).
    const auto ownedFrom = [&] (std::size_t piece)
    {
        if (piece == 0)
            return std::size_t{ 0 };
        return piece >= pieces ? length : std::max (decoder::resampleReach (length, rate, piece * stretch, piece * stretch + 1).first, std::size_t{ 1 });
    };
    // The frames each piece reads: the reach of its outputs and the frames it owns.
    std::vector<decoder::InputReach> reads (pieces);
    std::size_t widest = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece)
    {
        const auto reach = decoder::resampleReach (length, rate, piece * stretch, std::min (outputs, (piece + 1) * stretch));
        reads[piece] = { std::min (reach.first, ownedFrom (piece)), std::max (reach.end, ownedFrom (piece + 1)) };
        widest = std::max (widest, reads[piece].end - reads[piece].first);
    }
    Windows windows (std::min (pieces, threads), channelCount, widest);
    std::vector<double> peaks (pieces, 0.0);
    std::vector<std::int64_t> silencedIn (pieces, 0);
    std::atomic<bool> stopped{ false };
    pool.run (pieces, [&] (std::size_t piece)
              {
        const auto from = piece * stretch;
        const auto to = std::min (outputs, from + stretch);
        const auto ownFrom = ownedFrom (piece);
        const auto ownTo = ownedFrom (piece + 1);
        // Plain names rather than a structured binding, which older compilers cannot capture.
        const auto first = reads[piece].first;
        const auto end = reads[piece].end;
        std::unique_ptr<float[]> own;
        auto* const window = windows.take (own);
        const ReleasedLater givenBack{ [&]
                                       { windows.giveBack (window, own); } };
        const auto reader = readerLike (model, file);
        std::vector<float*> destinations (channelCount);
        const auto readFrames = [&] (std::size_t a, std::size_t b, bool owned)
        {
            for (std::size_t start = a; start < b; start += kReadChunkSamples)
            {
                if (cancel != nullptr && cancel->load (std::memory_order_relaxed))
                    throw failure ("cancelled while decoding ", file);
                const auto count = static_cast<int> (std::min<std::size_t> (b - start, kReadChunkSamples));
                for (std::size_t c = 0; c < channelCount; ++c)
                    destinations[c] = windows.channel (window, c) + (start - first);
                if (! reader->read (destinations.data(), static_cast<int> (channelCount), static_cast<std::int64_t> (start), count))
                    throw failure ("could not read ", file);
                if (owned)
                    for (const float* chunk : destinations)
                        peaks[piece] = std::max (peaks[piece], decoder::largestMagnitude (chunk, static_cast<std::size_t> (count)));
            }
        };
        // The owned frames first, so that the reader's silenced count is theirs alone.
        readFrames (ownFrom, ownTo, true);
        silencedIn[piece] = KesAudioReader::silencedSamples (*reader);
        readFrames (first, ownFrom, false);
        readFrames (ownTo, end, false);
        const decoder::OutputSink addToMix = [&mono, channelCount] (std::size_t at, const double* values, std::size_t count)
        { decoder::addToMono (mono.data() + at, values, count, channelCount); };
        for (std::size_t c = 0; c < channelCount; ++c)
            if (! decoder::resampleSincTo (windows.channel (window, c), end - first, first, length, rate, cancel, from, to, addToMix))
                stopped = true; });
    if (cancel != nullptr && cancel->load())
        throw failure ("cancelled while decoding ", file);
    if (stopped) // every window holds what its outputs reach: not met only by a fault
        throw failure ("could not resample ", file);
    for (std::size_t p = 0; p < pieces; ++p)
    {
        peak = std::max (peak, peaks[p]);
        silenced += silencedIn[p];
    }
    return mono;
}

void logLine (const juce::String& event, const juce::String& details)
{
    juce::Logger::writeToLog ("Load | " + event + " | " + details);
}

void logSilenced (const juce::File& file, std::int64_t count)
{
    if (count > 0)
        logLine ("silenced", file.getFileName() + " holds " + juce::String (count)
                                 + " samples that are not numbers, are infinite or lie beyond any sane level; read them as silence");
}
} // namespace

KesAudioLoader::Decoded KesAudioLoader::readChannels (const juce::File& file, juce::AudioFormatManager& formatManager,
                                                      const std::atomic<bool>* cancel, std::int64_t maxFrames)
{
    Decoded decoded;
    readInto (file, formatManager, cancel, maxFrames, decoded);
    return decoded;
}

void KesAudioLoader::readInto (const juce::File& file, juce::AudioFormatManager& formatManager, const std::atomic<bool>* cancel,
                               std::int64_t maxFrames, Decoded& decoded)
{
    const auto opened = openChecked (file, formatManager);
    // A file cut short is read from the start only, as far as it goes.
    decode (*opened.reader, file, cancel, maxFrames, ! opened.cutShort, decoded);
    decoded.cutShort = opened.cutShort;
}

kestro::Track KesAudioLoader::loadOne (const juce::File& file, unsigned index, juce::AudioFormatManager& formatManager,
                                       Source& source, const std::atomic<bool>* cancel)
{
    Scratch scratch;
    return loadOne (file, index, formatManager, source, cancel, scratch);
}

kestro::Track KesAudioLoader::loadOne (const juce::File& file, unsigned index, juce::AudioFormatManager& formatManager,
                                       Source& source, const std::atomic<bool>* cancel, Scratch& scratch)
{
    auto opened = openChecked (file, formatManager);
    if (streamable (opened, file))
    {
        // A long file is never held whole: its stereo floats alone would outweigh the track.
        const auto& reader = *opened.reader;
        double peak = 0.0;
        std::int64_t silenced = 0;
        std::vector<float> mono;
        try
        {
            mono = streamToMono (reader, file, cancel, peak, silenced);
        }
        catch (const std::bad_alloc&)
        {
            throw failure ("could not read ", file);
        }
        logSilenced (file, silenced);
        source.path = file.getFullPathName();
        source.sampleRate = reader.sampleRate;
        source.channels = static_cast<int> (reader.numChannels);
        source.seconds = static_cast<double> (reader.lengthInSamples) / reader.sampleRate;
        return kestro::buildTrack (file.getFileName().toStdString(), index, std::move (mono), peak);
    }

    auto& decoded = scratch.decoded;
    decode (*opened.reader, file, cancel, std::numeric_limits<std::int64_t>::max(), ! opened.cutShort, decoded);
    decoded.cutShort = opened.cutShort;
    if (decoded.cutShort)
        logLine ("cut short", file.getFileName() + " ends inside its sample data; loaded the samples it holds");
    logSilenced (file, decoded.silencedSamples);
    source.path = file.getFullPathName();
    source.sampleRate = decoded.sampleRate;
    source.channels = static_cast<int> (decoded.channels.size());
    source.seconds = static_cast<double> (decoded.channels.front().size()) / decoded.sampleRate;

    // The mono mix adds the channels one after the other in channel order, sample by sample, so
    // each stretch of outputs can be resampled and mixed on its own, channel after channel, and
    // the stretches side by side on the work pool: the same floats as mixing whole resampled
    // channels, without holding them.
    std::size_t longest = 0;
    bool tooShort = false;
    for (const auto& channel : decoded.channels)
    {
        const auto outputs = decoder::resampledLength (channel.size(), decoded.sampleRate);
        longest = std::max (longest, outputs);
        tooShort = tooShort || (outputs == 0 && ! channel.empty());
    }
    if (tooShort)
        throw failure ("audio file is too short to decode: ", file);
    std::vector<float> mono;
    growTo (mono, longest, cancel, file);
    const auto channelCount = decoded.channels.size();
    const decoder::OutputSink addToMix = [&mono, channelCount] (std::size_t first, const double* values, std::size_t count)
    { decoder::addToMono (mono.data() + first, values, count, channelCount); };
    const std::size_t stretch = decoded.sampleRate == 2.0 * kTargetRate ? kStretchOutputs : kStretchOutputsManyKernels;
    std::atomic<bool> stopped{ false };
    KesWorkPool::forMachine().run ((longest + stretch - 1) / stretch, [&] (std::size_t piece)
                                   {
                                       for (const auto& channel : decoded.channels)
                                           if (! channel.empty() && ! decoder::resampleSincTo (channel, decoded.sampleRate, cancel, piece * stretch, (piece + 1) * stretch, addToMix))
                                               stopped = true; });
    // With every channel long enough, a stretch stops early only when cancelled.
    if (stopped || (cancel != nullptr && cancel->load()))
        throw failure ("cancelled while decoding ", file);
    return kestro::buildTrack (file.getFileName().toStdString(), index, std::move (mono), decoded.peak);
}

bool KesAudioLoader::ergaenzeAnalyseSpuren (Result& result, Mode mode)
{
    if (mode == Mode::fullMix && ! result.tracks.empty())
    {
        result.analysisTracks = kestro::bands::bandTracks (result.tracks.front().samples, KesWorkPool::forMachine().forEach());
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
            Scratch scratch;
            // After a cancel the worker's room goes back in the background, so that the load returns at once.
            const ReleasedLater releaseRoom{ [&scratch, &isCancelled]
                                             {
                                                 if (isCancelled())
                                                     releaseInBackground (std::move (scratch.decoded.channels));
                                             } };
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
                    // Before any reader opens it: a FIFO would block, a file the user may not read
                    // would only be reported as having no reader.
                    if (const auto why = KesAudioFolderFiles::whyUnreadable (file); why.isNotEmpty())
                        throw std::runtime_error ((why + ": " + file.getFileName()).toStdString());
                    trackSlots[slot] = loadOne (file, static_cast<unsigned> (i + 1), manager, sourceSlots[slot], cancelFlag, scratch);
                    if (nextIndex.load() >= n)
                        scratch = Scratch(); // no further file will reuse the room
                    const int done = ++finished;
                    counted = true;
                    if (progress)
                        progress (done, n, file.getFileName());
                }
                catch (const std::exception& e)
                {
                    messageSlots[slot] = KesUtf8::toString (e.what());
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
                fatal = KesUtf8::toString (e.what());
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
        releaseInBackground (std::move (trackSlots)); // a cancelled load returns at once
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
