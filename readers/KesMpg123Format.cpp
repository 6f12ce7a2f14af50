/*
 * Decodes MP3 streams to float samples, with libmpg123 pulling its bytes from a framework stream
 * through two callbacks. createReaderFor limits the output formats, opens the stream, scans it for
 * its length and rewinds it, so the reader it builds starts at frame 0. The reader seeks when a
 * request does not start at its position, decodes interleaved blocks and spreads them over the
 * caller's channels. Stream and decoder handle pass to the reader together.
 */
#include "readers/KesMpg123Format.h"

#include <mpg123.h>

#include <memory>
#include <vector>

namespace
{
// libmpg123's reader callbacks over a framework stream (the handle is the stream).
mpg123_ssize_t streamRead (void* user, void* dest, size_t count)
{
    auto* in = static_cast<juce::InputStream*> (user);
    // The cap of 2^30 bytes keeps the cast to int in range. A short count is passed on as it is, 0
    // meaning the end of the stream.
    const auto ask = static_cast<int> (std::min<size_t> (count, 1 << 30));
    const int got = in->read (dest, ask);
    return got < 0 ? -1 : got;
}

off_t streamSeek (void* user, off_t offset, int whence)
{
    auto* in = static_cast<juce::InputStream*> (user);
    juce::int64 target = offset;
    if (whence == SEEK_CUR)
        target += in->getPosition();
    else if (whence == SEEK_END)
        target += in->getTotalLength();
    if (target < 0 || ! in->setPosition (target))
        return -1;
    return static_cast<off_t> (in->getPosition());
}

// The static is initialised once even when several threads arrive together, and its result is
// kept: after a failed start every later call reports failure without another try.
bool libraryReady()
{
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

struct HandleDeleter
{
    void operator() (mpg123_handle* h) const { mpg123_delete (h); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

class Mpg123Reader : public juce::AudioFormatReader
{
public:
    Mpg123Reader (juce::InputStream* in, const juce::String& name, Handle h, long rate, int channels, juce::int64 length)
        : juce::AudioFormatReader (in, name)
        , handle (std::move (h))
    {
        sampleRate = static_cast<double> (rate);
        numChannels = static_cast<unsigned int> (channels);
        lengthInSamples = length;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    // The handle reads through the stream that the base class deletes, so it is closed here, while
    // that stream still exists.
    ~Mpg123Reader() override { mpg123_close (handle.get()); }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                      int numSamples) override
    {
        // Also lowers numSamples to what the file still holds: 4096 frames asked for at 9000 of
        // 10000 leave 1000 to decode and 3096 cleared. It is 0 or less when the start is at or
        // past the end.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples,
                                           lengthInSamples);
        if (numSamples <= 0)
            return true;
        // Consecutive reads go on without a seek. After a block that gave no frames position is
        // -1, which no valid start equals, so the next read seeks.
        if (startSampleInFile != position)
        {
            if (mpg123_seek (handle.get(), static_cast<off_t> (startSampleInFile), SEEK_SET) < 0)
                return false;
            position = startSampleInFile;
        }

        const auto channels = static_cast<int> (numChannels);
        for (int done = 0; done < numSamples;)
        {
            const int want = std::min (numSamples - done, kFramesPerBlock);
            block.resize (static_cast<std::size_t> (want) * static_cast<std::size_t> (channels));
            size_t bytes = 0;
            const int status = mpg123_read (handle.get(), block.data(), block.size() * sizeof (float), &bytes);
            const auto got = static_cast<int> (bytes / (sizeof (float) * static_cast<std::size_t> (channels)));
            for (int c = 0; c < numDestChannels; ++c)
            {
                if (destChannels[c] == nullptr)
                    continue;
                auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done;
                // A destination channel the file lacks repeats the last one it has, so a mono file
                // fills both sides of a stereo buffer.
                const float* src = block.data() + std::min (c, channels - 1);
                for (int k = 0; k < got; ++k)
                    dest[k] = src[static_cast<std::size_t> (k) * static_cast<std::size_t> (channels)];
                if (got == 0)
                    juce::FloatVectorOperations::clear (dest, numSamples - done);
            }
            if (got == 0)
            {
                // The stream ended before its scanned length or a frame would not decode: the
                // rest is silence, as the framework's decoder gives it.
                position = -1;
                return status == MPG123_DONE || status == MPG123_OK || status == MPG123_NEW_FORMAT;
            }
            done += got;
            position += got;
        }
        return true;
    }

private:
    static constexpr int kFramesPerBlock = 4608;
    Handle handle;
    juce::int64 position = 0;
    std::vector<float> block;
};
} // namespace

KesMpg123Format::KesMpg123Format()
    : juce::AudioFormat ("MP3 file", juce::StringArray{ ".mp3" })
{
}

juce::AudioFormatReader* KesMpg123Format::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    std::unique_ptr<juce::InputStream> owned (sourceStream);
    // The failure exits go through here: a stream the caller keeps is let go, else owned deletes
    // it on return. handle is declared after owned and so is destroyed before the stream.
    const auto fail = [&]() -> juce::AudioFormatReader*
    {
        if (! deleteStreamIfOpeningFails)
            owned.release();
        return nullptr;
    };
    if (sourceStream == nullptr || ! libraryReady())
        return fail();

    Handle handle (mpg123_new (nullptr, nullptr));
    if (handle == nullptr)
        return fail();
    auto* h = handle.get();
    // Raw decoder output from the first frame on, the Xing or Info frame skipped, as the
    // framework's decoder gives it: no gapless trimming of encoder delay and padding.
    mpg123_param (h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param (h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
    // Empties the table of output formats, so that the loop leaves float as the only encoding;
    // readSamples counts on samples of sizeof (float) bytes.
    mpg123_format_none (h);
    for (const long rate : { 8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L })
        mpg123_format (h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    if (mpg123_replace_reader_handle (h, streamRead, streamSeek, nullptr) != MPG123_OK
        || mpg123_open_handle (h, sourceStream) != MPG123_OK)
        return fail();

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Scanning every frame gives the exact length and an index for seeking.
    if (mpg123_getformat (h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0
        || mpg123_scan (h) != MPG123_OK)
    {
        mpg123_close (h);
        return fail();
    }
    const auto length = mpg123_length (h);
    // The reader takes it that frame 0 comes next, so a stream that does not rewind to exactly 0
    // after the scan is refused, as is one without samples.
    if (length <= 0 || mpg123_seek (h, 0, SEEK_SET) != 0)
    {
        mpg123_close (h);
        return fail();
    }
    return new Mpg123Reader (owned.release(), getFormatName(), std::move (handle), rate, channels, static_cast<juce::int64> (length));
}
