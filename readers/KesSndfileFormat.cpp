/*
 * Reads WAV and AIFF streams through libsndfile, which reaches the framework stream through a
 * table of callbacks. createReaderFor opens the stream, accepts it when the container found suits
 * this format object, and hands stream and handle to a reader. The reader fetches interleaved
 * floats in blocks, whatever sample type the file stores, and spreads them over the caller's
 * channels. It tracks the next frame in position, so consecutive reads need no seek.
 */
#include "readers/KesSndfileFormat.h"

#include <sndfile.h>

#include <memory>
#include <vector>

namespace
{
// libsndfile's virtual I/O over a framework stream.
sf_count_t streamLength (void* user)
{
    return static_cast<juce::InputStream*> (user)->getTotalLength();
}

sf_count_t streamSeek (sf_count_t offset, int whence, void* user)
{
    auto* in = static_cast<juce::InputStream*> (user);
    // SEEK_SET uses offset as it stands. With SEEK_END an offset of -100 in a 1000-byte stream
    // gives 900; a target before the start is refused before the stream moves.
    juce::int64 target = offset;
    if (whence == SEEK_CUR)
        target += in->getPosition();
    else if (whence == SEEK_END)
        target += in->getTotalLength();
    if (target < 0 || ! in->setPosition (target))
        return -1;
    return in->getPosition();
}

// Goes on until count bytes are in or the stream gives none, so a short total means the end or a
// failure. A request for 3 GiB takes at least three passes.
sf_count_t streamRead (void* dest, sf_count_t count, void* user)
{
    auto* in = static_cast<juce::InputStream*> (user);
    sf_count_t done = 0;
    // The framework reads at most an int's worth at once.
    while (done < count)
    {
        const auto ask = static_cast<int> (std::min<sf_count_t> (count - done, 1 << 30));
        const int got = in->read (static_cast<char*> (dest) + done, ask);
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

sf_count_t streamWrite (const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t streamTell (void* user)
{
    return static_cast<juce::InputStream*> (user)->getPosition();
}

// One table serves every reader, since the callbacks keep no state and get their stream through
// the user pointer.
SF_VIRTUAL_IO& virtualIo()
{
    static SF_VIRTUAL_IO io{ streamLength, streamSeek, streamRead, streamWrite, streamTell };
    return io;
}

// The sample size the file stores, as the framework's readers report it.
unsigned int bitsOf (int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 32;
        case SF_FORMAT_DOUBLE:
            return 64;
        default:
            return 16; // compressed kinds (ADPCM, GSM) decode to 16 bits
    }
}

class SndfileReader : public juce::AudioFormatReader
{
public:
    SndfileReader (juce::InputStream* in, const juce::String& name, SNDFILE* handle, const SF_INFO& info)
        : juce::AudioFormatReader (in, name)
        , file (handle)
    {
        sampleRate = info.samplerate;
        numChannels = static_cast<unsigned int> (info.channels);
        lengthInSamples = info.frames;
        // Describes the file and not the buffers: a 16-bit file reports 16 here, yet readSamples
        // delivers 32-bit floats, which is what usesFloatingPointData tells the caller.
        bitsPerSample = bitsOf (info.format);
        usesFloatingPointData = true;
    }

    // Closed here because the base class deletes the stream after this body, and the handle must
    // not outlive what it reads from.
    ~SndfileReader() override { sf_close (file); }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                      int numSamples) override
    {
        // Frames past the end, or lost to a failed read, come out as silence, as with the
        // framework's readers.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples,
                                           lengthInSamples);
        if (numSamples <= 0)
            return true;
        if (startSampleInFile != position)
        {
            // A successful sf_seek returns the very frame asked for; on any other result the read
            // fails and position keeps its old value.
            if (sf_seek (file, startSampleInFile, SEEK_SET) != startSampleInFile)
                return false;
            position = startSampleInFile;
        }
        const auto channels = static_cast<int> (numChannels);
        // The buffer depends on the channel count and not on the request, so a long read needs no
        // more memory: 10000 frames come as 4096, 4096 and 1808.
        constexpr int kFramesPerBlock = 4096;
        interleaved.resize (static_cast<std::size_t> (kFramesPerBlock) * static_cast<std::size_t> (channels));
        for (int done = 0; done < numSamples;)
        {
            const int ask = std::min (numSamples - done, kFramesPerBlock);
            const auto got = static_cast<int> (sf_readf_float (file, interleaved.data(), ask));
            if (got <= 0)
            {
                // Blocks already copied stay and the silence starts at done. Unlike a failed seek,
                // this still counts as a successful read.
                for (int c = 0; c < numDestChannels; ++c)
                    if (destChannels[c] != nullptr)
                        juce::FloatVectorOperations::clear (reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done, numSamples - done);
                position = -1; // unknown: the next read seeks
                return true;
            }
            for (int c = 0; c < numDestChannels; ++c)
            {
                if (destChannels[c] == nullptr)
                    continue;
                auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done;
                // Channel c starts c floats into the block and steps by channels. Destinations
                // beyond the file's channels repeat its last one, so mono reaches both sides of a
                // stereo buffer.
                const float* src = interleaved.data() + std::min (c, channels - 1);
                for (int k = 0; k < got; ++k)
                    dest[k] = src[static_cast<std::size_t> (k) * static_cast<std::size_t> (channels)];
            }
            done += got;
            position += got;
        }
        return true;
    }

private:
    SNDFILE* file;
    juce::int64 position = 0;
    std::vector<float> interleaved;
};
} // namespace

KesSndfileFormat::KesSndfileFormat (Container c)
    : juce::AudioFormat (c == Container::wav ? "WAV file" : "AIFF file",
                         c == Container::wav ? juce::StringArray{ ".wav", ".bwf", ".wave" } : juce::StringArray{ ".aiff", ".aif" })
    , container (c)
{
}

juce::AudioFormatReader* KesSndfileFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    std::unique_ptr<juce::InputStream> owned (sourceStream);
    if (sourceStream != nullptr)
    {
        SF_INFO info{};
        if (auto* handle = sf_open_virtual (&virtualIo(), SFM_READ, &info, sourceStream))
        {
            const auto major = info.format & SF_FORMAT_TYPEMASK;
            // libsndfile goes by the content and opens many kinds of file, so an AIFF stream
            // offered to the WAV format is turned away here. WAVEX and RF64 count as WAV.
            const bool fits = container == Container::wav ? (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64)
                                                          : major == SF_FORMAT_AIFF;
            if (fits && info.channels > 0 && info.samplerate > 0 && info.frames >= 0)
            {
                // Integers come out scaled to [-1, 1) exactly as the framework scales them.
                sf_command (handle, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
                return new SndfileReader (owned.release(), getFormatName(), handle, info);
            }
            // Must come before the return, where owned may delete the stream under the handle.
            sf_close (handle);
        }
    }
    if (! deleteStreamIfOpeningFails)
        owned.release();
    return nullptr;
}
