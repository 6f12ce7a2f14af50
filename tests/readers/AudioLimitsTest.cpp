/*
 * Builds small WAV and AIFF files in memory and checks which headers and declared sizes
 * audioLimits refuses. The byte helpers make chunks, riff and aiff join them into files, and check
 * turns the outcome of the header walk into one string that a table can compare. The two later
 * tests need no bytes at all: a reader that merely declares its rate, channels and length is held
 * against a given file size or count of held bytes.
 */
#include "readers/AudioLimits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// WAV stores numbers with the low byte first, AIFF with the high byte first. For 0x01020304, big
// shifts by 24, 16, 8, 0 and writes 01 02 03 04; otherwise the order is 04 03 02 01.
void put32 (Bytes& b, std::uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i)
        b.push_back (static_cast<std::uint8_t> (v >> (big ? 24 - 8 * i : 8 * i)));
}

void put16 (Bytes& b, std::uint16_t v, bool big)
{
    b.push_back (static_cast<std::uint8_t> (big ? v >> 8 : v));
    b.push_back (static_cast<std::uint8_t> (big ? v : v >> 8));
}

// The default for declared means "the true size of the body"; another value is written as given,
// so a header can claim more than follows it. Exactly four characters of id are copied, which is
// why short names carry a space, as in "fmt ".
void chunk (Bytes& b, const char* id, const Bytes& body, bool big, std::uint32_t declared = 0xffffffffu)
{
    b.insert (b.end(), id, id + 4);
    put32 (b, declared == 0xffffffffu ? static_cast<std::uint32_t> (body.size()) : declared, big);
    b.insert (b.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        b.push_back (0);
}

// The 16-byte format chunk for 16-bit PCM. Byte rate and frame size follow from the channels, so
// the header agrees with itself: two channels give 176400 bytes a second and 4 bytes a frame.
Bytes fmt (std::uint16_t channels)
{
    Bytes f;
    put16 (f, 1, false);
    put16 (f, channels, false);
    put32 (f, 44100, false);
    put32 (f, 44100u * 2u * channels, false);
    put16 (f, static_cast<std::uint16_t> (2 * channels), false);
    put16 (f, 16, false);
    return f;
}

// A RIFF WAVE file of the given chunks (the RIFF size is not checked by the walk).
Bytes riff (const std::vector<Bytes>& chunks)
{
    Bytes b{ 'R', 'I', 'F', 'F' };
    put32 (b, 0, false);
    b.insert (b.end(), { 'W', 'A', 'V', 'E' });
    for (const auto& c : chunks)
        b.insert (b.end(), c.begin(), c.end());
    return b;
}

Bytes wavChunk (const char* id, const Bytes& body, std::uint32_t declared = 0xffffffffu)
{
    Bytes b;
    chunk (b, id, body, false, declared);
    return b;
}

// The SSND body is always 24 bytes: offset and block size of 4 bytes each, then 16 bytes of
// samples. A ssndDeclared of 24 is therefore true, and 4000 makes the sound look cut off.
Bytes aiff (std::uint16_t channels, std::uint32_t ssndOffset, std::uint32_t ssndDeclared)
{
    Bytes comm;
    put16 (comm, channels, true);
    put32 (comm, 4, true);
    put16 (comm, 16, true);
    comm.insert (comm.end(), { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 }); // 44100 as an 80-bit float
    Bytes ssnd;
    put32 (ssnd, ssndOffset, true);
    put32 (ssnd, 0, true);
    ssnd.resize (ssnd.size() + 16, 0);
    Bytes b{ 'F', 'O', 'R', 'M' };
    put32 (b, 0, true);
    b.insert (b.end(), { 'A', 'I', 'F', 'F' });
    chunk (b, "COMM", comm, true);
    chunk (b, "SSND", ssnd, true, ssndDeclared);
    return b;
}

// The refusal, or for sample data cut short "cut short, N bytes held".
std::string check (const Bytes& b)
{
    const auto found = audioLimits::checkHeaders (b.data(), b.size(), "x.wav");
    if (found.cutShort)
    {
        // Cut short and refused exclude each other, and a file that is not cut short must report 0
        // held bytes. Checking this here covers every case that goes through the helper.
        EXPECT_TRUE (found.refusal.isEmpty());
        return "cut short, " + std::to_string (found.heldBytes) + " bytes held";
    }
    EXPECT_EQ (found.heldBytes, 0);
    return found.refusal.toStdString();
}
} // namespace

TEST (AudioLimits, HeaderWalkFindsEveryDeclaredSizeThatDoesNotFit)
{
    const Bytes samples (16, 0);
    // A count of 1 and one point of 24 bytes fill the 28 bytes exactly.
    Bytes cueFits;
    put32 (cueFits, 1, false);
    cueFits.resize (4 + 24, 0);
    Bytes cueTooMany;
    // The count is chosen so that 0x20000000 * 24 is a multiple of 2^32: a product taken in 32
    // bits would wrap to 0 and seem to fit.
    put32 (cueTooMany, 0x20000000u, false); // 24-byte points, far beyond the chunk
    cueTooMany.resize (4 + 24, 0);
    // The loop count sits at byte 28 of a sampler chunk, behind seven 4-byte fields. It claims
    // 1000 loops, yet the chunk ends after the next field.
    Bytes smplTooMany (28, 0);
    put32 (smplTooMany, 1000, false);
    put32 (smplTooMany, 0, false);
    // The label declares 2 bytes but its cue id alone takes 4, so the length left for the text
    // would be 2 - 4 = -2.
    Bytes adtlNegative{ 'a', 'd', 't', 'l', 'l', 'a', 'b', 'l', 2, 0, 0, 0, 0, 0 }; // a label shorter than its cue id

    struct Case
    {
        const char* name;
        Bytes file;
        std::string message; // empty: fits
    };
    // Only sample data may run past the end, and only if no earlier chunk is damaged. The held
    // bytes are what remains after the chunk's own fields: for AIFF 24 - 8 = 16, and with an
    // offset of 6 only 10. An offset of 20 points beyond those 16, so that file counts as damaged.
    const std::vector<Case> cases = {
        { "plain", riff ({ wavChunk ("fmt ", fmt (2)), wavChunk ("data", samples) }), "" },
        { "cue that fits", riff ({ wavChunk ("fmt ", fmt (1)), wavChunk ("cue ", cueFits), wavChunk ("data", samples) }), "" },
        { "data cut off", riff ({ wavChunk ("fmt ", fmt (2)), wavChunk ("data", samples, 1000) }), "cut short, 16 bytes held" },
        { "data cut off after a damaged chunk", riff ({ wavChunk ("fmt ", fmt (2)), wavChunk ("cue ", cueTooMany), wavChunk ("data", samples, 1000) }),
          "audio file header is damaged: x.wav" },
        { "chunk past the end", riff ({ wavChunk ("fmt ", fmt (2)), wavChunk ("junk", samples, 0x7fffffff), wavChunk ("data", samples) }),
          "audio file header is damaged: x.wav" },
        // Even after the samples: libsndfile loops on a list chunk that runs past the end.
        { "chunk cut off after the samples", riff ({ wavChunk ("fmt ", fmt (2)), wavChunk ("data", samples), wavChunk ("LIST", samples, 5000) }),
          "audio file header is damaged: x.wav" },
        { "fmt too short", riff ({ wavChunk ("fmt ", Bytes (8, 0)), wavChunk ("data", samples) }), "audio file header is damaged: x.wav" },
        { "too many channels", riff ({ wavChunk ("fmt ", fmt (129)), wavChunk ("data", samples) }), "audio file has too many channels: x.wav" },
        { "cue count beyond its chunk", riff ({ wavChunk ("fmt ", fmt (1)), wavChunk ("cue ", cueTooMany), wavChunk ("data", samples) }),
          "audio file header is damaged: x.wav" },
        { "sampler loops beyond their chunk", riff ({ wavChunk ("fmt ", fmt (1)), wavChunk ("smpl", smplTooMany), wavChunk ("data", samples) }),
          "audio file header is damaged: x.wav" },
        { "label shorter than its fields", riff ({ wavChunk ("fmt ", fmt (1)), wavChunk ("LIST", adtlNegative), wavChunk ("data", samples) }),
          "audio file header is damaged: x.wav" },
        { "aiff", aiff (2, 0, 24), "" },
        { "aiff sound offset past its chunk", aiff (2, 100, 24), "audio file header is damaged: x.wav" },
        { "aiff sound cut off", aiff (2, 0, 4000), "cut short, 16 bytes held" },
        { "aiff sound cut off with an offset", aiff (2, 6, 4000), "cut short, 10 bytes held" },
        { "aiff sound cut off, offset past the end", aiff (2, 20, 4000), "audio file header is damaged: x.wav" },
        { "aiff too many channels", aiff (300, 0, 24), "audio file has too many channels: x.wav" },
        { "not a chunk file", Bytes{ 'f', 'L', 'a', 'C', 0, 0, 0, 34, 1, 2, 3, 4, 5 }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (check (c.file), c.message);
    }

    // Thousands of empty chunks are damage, not a file.
    std::vector<Bytes> many (5000, wavChunk ("junk", {}));
    // Each empty chunk is a well-formed 8-byte header, so no single size is wrong in this file.
    many.insert (many.begin(), wavChunk ("fmt ", fmt (1)));
    EXPECT_EQ (check (riff (many)), "audio file header is damaged: x.wav");
}

namespace
{
// A reader that only declares: no samples behind it.
class DeclaringReader : public juce::AudioFormatReader
{
public:
    // The null stream leaves the base class nothing to read or delete. The fields set below are
    // the ones a real reader fills in from its header.
    DeclaringReader (const juce::String& format, double rate, unsigned int channels, juce::int64 length)
        : juce::AudioFormatReader (nullptr, format)
    {
        sampleRate = rate;
        numChannels = channels;
        lengthInSamples = length;
        bitsPerSample = 16;
    }

    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }
};
} // namespace

TEST (AudioLimits, DeclaredRateChannelsAndLengthMustFitTheLimitsAndTheFile)
{
    struct Case
    {
        const char* format;
        double rate;
        unsigned int channels;
        juce::int64 length;
        std::int64_t fileSize;
        bool fits;
    };
    // The format name picks the density allowed. Two channels of 2048 * 1000 frames are 4096
    // samples a byte in 1000 bytes, which FLAC may reach; for MP3 the edge is 2 * 48 * 1000 / 1000
    // = 96 samples a byte. The refused neighbours lie just above each edge.
    const Case cases[] = {
        { "FLAC file", 44100.0, 2, 44100, 100000, true },
        { "FLAC file", 999.0, 2, 100, 100000, false },
        { "FLAC file", 768000.0, 2, 100, 100000, true },
        { "FLAC file", 768001.0, 2, 100, 100000, false },
        { "Ogg-Vorbis file", 44100.0, 129, 100, 100000, false },
        { "Ogg-Vorbis file", 44100.0, 0, 100, 100000, false },
        // A thousand bytes can hold at most 4096 samples a byte, all channels counted.
        { "FLAC file", 44100.0, 2, 2048 * 1000, 1000, true },
        { "FLAC file", 44100.0, 2, 2048 * 1000 + 4096, 1000, false },
        { "MP3 file", 44100.0, 2, 48 * 1000, 1000, true },
        { "MP3 file", 44100.0, 2, 48 * 1000 + 96, 1000, false },
    };
    for (const auto& c : cases)
    {
        const DeclaringReader reader (c.format, c.rate, c.channels, c.length);
        const auto message = audioLimits::checkReader (reader, c.fileSize, "x");
        EXPECT_EQ (message.isEmpty(), c.fits) << c.format << " " << c.rate << " Hz, " << c.channels << " channels, " << c.length << ": " << message;
    }
}

TEST (AudioLimits, ACutShortFileMayDeclareNoMoreFramesThanItsBytesCarry)
{
    struct Case
    {
        unsigned int channels;
        // Frames, not samples: 4001 frames of two channels are 8002 samples, two too many for 1000
        // bytes. The largest length, 0x7fffffff, doubled for two channels no longer fits a signed
        // 32-bit number, so the product needs a wider type.
        juce::int64 length;
        std::int64_t heldBytes;
        bool fits;
    };
    // One bit a sample at the densest: 1000 bytes carry 8000 samples, all channels counted.
    const Case cases[] = {
        { 2, 4000, 1000, true },
        { 2, 4001, 1000, false },
        { 1, 8000, 1000, true },
        { 1, 0, 0, true },
        { 1, 8, 0, false },
        { 2, 0x7fffffff, 44, false },
    };
    for (const auto& c : cases)
    {
        const DeclaringReader reader ("WAV file", 44100.0, c.channels, c.length);
        const auto message = audioLimits::checkCutShort (reader, c.heldBytes, "x.wav");
        EXPECT_EQ (message.isEmpty(), c.fits) << c.channels << " channels, " << c.length << " frames, " << c.heldBytes << " bytes: " << message;
        if (! c.fits)
        {
            EXPECT_EQ (message, "audio file is truncated: x.wav");
        }
    }
}
