#include "readers/AudioLimits.h"

#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace audioLimits
{
namespace
{
constexpr std::int64_t kBitsPerByte = 8;

enum class Verdict
{
    fits,
    cutShort,
    damaged,
    tooManyChannels
};

// A verdict, and for sample data cut short where the samples start.
struct Walk
{
    Walk (Verdict v = Verdict::fits, std::int64_t at = 0)
        : verdict (v)
        , samplesAt (at)
    {
    }

    Verdict verdict;
    std::int64_t samplesAt;
};

// Reads fixed-size fields at given offsets of a stream that may be shorter than asked.
class Fields
{
public:
    Fields (juce::InputStream& in, std::int64_t size, bool bigEndian)
        : stream (in)
        , total (size)
        , big (bigEndian)
    {
    }

    std::int64_t size() const { return total; }

    bool read (std::int64_t at, void* dest, int bytes)
    {
        if (at < 0 || at + bytes > total || ! stream.setPosition (at))
            return false;
        return stream.read (dest, bytes) == bytes;
    }

    std::optional<std::uint32_t> u32 (std::int64_t at)
    {
        std::array<std::uint8_t, 4> b{};
        if (! read (at, b.data(), 4))
            return std::nullopt;
        return big ? juce::ByteOrder::bigEndianInt (b.data()) : juce::ByteOrder::littleEndianInt (b.data());
    }

    std::optional<std::uint16_t> u16 (std::int64_t at)
    {
        std::array<std::uint8_t, 2> b{};
        if (! read (at, b.data(), 2))
            return std::nullopt;
        return big ? juce::ByteOrder::bigEndianShort (b.data()) : juce::ByteOrder::littleEndianShort (b.data());
    }

    std::optional<std::uint64_t> u64 (std::int64_t at)
    {
        std::array<std::uint8_t, 8> b{};
        if (! read (at, b.data(), 8))
            return std::nullopt;
        return big ? juce::ByteOrder::bigEndianInt64 (b.data()) : juce::ByteOrder::littleEndianInt64 (b.data());
    }

    bool tagIs (std::int64_t at, const char* tag)
    {
        std::array<char, 4> b{};
        return read (at, b.data(), 4) && std::memcmp (b.data(), tag, 4) == 0;
    }

private:
    juce::InputStream& stream;
    std::int64_t total;
    bool big;
};

// The sub-chunks of a LIST chunk (cue labels, notes and regions of adtl, the texts of INFO)
// must each fit their parent, and labels and notes hold at least their fixed fields, or
// readers compute negative text lengths.
Verdict checkList (Fields& f, std::int64_t start, std::int64_t end)
{
    int count = 0;
    for (std::int64_t pos = start; pos + 8 <= end; ++count)
    {
        if (count >= maxChunks)
            return Verdict::damaged;
        std::array<char, 4> id{};
        const auto size = f.u32 (pos + 4);
        if (! f.read (pos, id.data(), 4) || ! size)
            return Verdict::damaged;
        if (pos + 8 + *size > end)
            return Verdict::damaged;
        const bool text = std::memcmp (id.data(), "labl", 4) == 0 || std::memcmp (id.data(), "note", 4) == 0;
        if ((text && *size < 4) || (std::memcmp (id.data(), "ltxt", 4) == 0 && *size < 20))
            return Verdict::damaged;
        pos += 8 + *size + (*size & 1);
    }
    return Verdict::fits;
}

Walk checkRiff (Fields& f, bool rf64)
{
    std::optional<std::uint64_t> rf64DataSize;
    int count = 0;
    for (std::int64_t pos = 12; pos + 8 <= f.size(); ++count)
    {
        if (count >= maxChunks)
            return Verdict::damaged;
        std::array<char, 4> id{};
        const auto size32 = f.u32 (pos + 4);
        if (! f.read (pos, id.data(), 4) || ! size32)
            return Verdict::damaged;
        const auto is = [&id] (const char* tag)
        { return std::memcmp (id.data(), tag, 4) == 0; };
        const std::int64_t body = pos + 8;
        std::uint64_t size = *size32;

        if (is ("ds64"))
        {
            // Holds the real 64-bit sizes of an RF64 file: riff size, data size, sample count.
            if (! rf64 || size < 28 || body + 28 > f.size())
                return Verdict::damaged;
            rf64DataSize = f.u64 (body + 8);
        }
        if (is ("data"))
        {
            if (rf64 && size == 0xffffffffu)
            {
                if (! rf64DataSize)
                    return Verdict::damaged;
                size = *rf64DataSize;
            }
            // Cut short by the end of the file: the readers read the samples it holds.
            if (size > static_cast<std::uint64_t> (f.size() - body))
                return { Verdict::cutShort, body };
        }
        else if (size > static_cast<std::uint64_t> (f.size() - body))
        {
            // Even after the samples: libsndfile loops on a list chunk that runs past the end.
            return Verdict::damaged;
        }

        const auto end = body + static_cast<std::int64_t> (size);
        if (is ("fmt "))
        {
            const auto channels = f.u16 (body + 2);
            const auto bits = f.u16 (body + 14);
            if (size < 16 || ! channels || ! bits || *bits > 64)
                return Verdict::damaged;
            if (*channels > maxChannels)
                return Verdict::tooManyChannels;
        }
        else if (is ("cue "))
        {
            // A count, then 24 bytes per cue point.
            const auto cues = f.u32 (body);
            if (size < 4 || ! cues || 4 + std::uint64_t{ *cues } * 24 > size)
                return Verdict::damaged;
        }
        else if (is ("smpl"))
        {
            // Nine 32-bit fields (the loop count is the eighth), then 24 bytes per loop.
            const auto loops = f.u32 (body + 28);
            if (size < 36 || ! loops || 36 + std::uint64_t{ *loops } * 24 > size)
                return Verdict::damaged;
        }
        else if (is ("LIST"))
        {
            if (size < 4)
                return Verdict::damaged;
            if (const auto v = checkList (f, body + 4, end); v != Verdict::fits)
                return v;
        }
        pos = end + static_cast<std::int64_t> (size & 1);
    }
    return Verdict::fits;
}

Walk checkAiff (Fields& f)
{
    int count = 0;
    for (std::int64_t pos = 12; pos + 8 <= f.size(); ++count)
    {
        if (count >= maxChunks)
            return Verdict::damaged;
        std::array<char, 4> id{};
        const auto size32 = f.u32 (pos + 4);
        if (! f.read (pos, id.data(), 4) || ! size32)
            return Verdict::damaged;
        const auto is = [&id] (const char* tag)
        { return std::memcmp (id.data(), tag, 4) == 0; };
        const std::int64_t body = pos + 8;
        const std::uint64_t size = *size32;
        const auto held = static_cast<std::uint64_t> (f.size() - body);
        if (size > held)
        {
            // Sample data cut short by the end of the file is read as far as it goes, once its
            // offset to the first sample frame lies inside what the file holds.
            if (! is ("SSND"))
                return Verdict::damaged;
            const auto offset = f.u32 (body);
            if (held < 8 || ! offset || *offset > held - 8)
                return Verdict::damaged;
            return { Verdict::cutShort, body + 8 + static_cast<std::int64_t> (*offset) };
        }

        if (is ("COMM"))
        {
            // Channels (16 bits), frames (32), bits per sample (16), then the 80-bit rate.
            const auto channels = f.u16 (body);
            const auto bits = f.u16 (body + 6);
            if (size < 18 || ! channels || ! bits || *bits > 64)
                return Verdict::damaged;
            if (*channels > maxChannels)
                return Verdict::tooManyChannels;
        }
        else if (is ("SSND"))
        {
            // An offset to the first sample frame, and a block size, before the samples.
            const auto offset = f.u32 (body);
            if (size < 8 || ! offset || *offset > size - 8)
                return Verdict::damaged;
        }
        pos = body + static_cast<std::int64_t> (size + (size & 1));
    }
    return Verdict::fits;
}

HeaderCheck resultOf (const Walk& walk, std::int64_t size, const juce::String& fileName)
{
    HeaderCheck result;
    switch (walk.verdict)
    {
        case Verdict::fits:
            break;
        case Verdict::cutShort:
            result.cutShort = true;
            result.heldBytes = std::max<std::int64_t> (size - walk.samplesAt, 0);
            break;
        case Verdict::damaged:
            result.refusal = "audio file header is damaged: " + fileName;
            break;
        case Verdict::tooManyChannels:
            result.refusal = "audio file has too many channels: " + fileName;
            break;
    }
    return result;
}

HeaderCheck checkStream (juce::InputStream& in, std::int64_t size, const juce::String& fileName)
{
    std::array<char, 12> head{};
    if (size < 12 || in.read (head.data(), 12) != 12)
        return {};
    const auto tag = [&head] (int at, const char* t)
    { return std::memcmp (head.data() + at, t, 4) == 0; };
    if ((tag (0, "RIFF") || tag (0, "RF64")) && tag (8, "WAVE"))
    {
        Fields f (in, size, false);
        return resultOf (checkRiff (f, tag (0, "RF64")), size, fileName);
    }
    if (tag (0, "FORM") && (tag (8, "AIFF") || tag (8, "AIFC")))
    {
        Fields f (in, size, true);
        return resultOf (checkAiff (f), size, fileName);
    }
    return {};
}
} // namespace

HeaderCheck checkHeaders (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {}; // the opener reports files it cannot read
    return checkStream (in, in.getTotalLength(), file.getFileName());
}

HeaderCheck checkHeaders (const void* data, std::size_t size, const juce::String& fileName)
{
    juce::MemoryInputStream in (data, size, false);
    return checkStream (in, static_cast<std::int64_t> (size), fileName);
}

juce::String checkReader (const juce::AudioFormatReader& reader, std::int64_t fileSize, const juce::String& fileName)
{
    if (! (reader.sampleRate >= minSampleRate && reader.sampleRate <= maxSampleRate))
        return "invalid audio format in " + fileName;
    if (reader.numChannels > static_cast<unsigned> (maxChannels))
        return "audio file has too many channels: " + fileName;

    if (reader.numChannels == 0)
        return "invalid audio format in " + fileName;

    // Sample data cut short in WAV and AIFF files is found in the headers (the readers shorten
    // it to what the file holds, checkCutShort makes sure of it); here a compressed stream must
    // not claim more samples than its bytes can carry.
    const auto channels = static_cast<std::int64_t> (reader.numChannels);
    const auto length = std::max<std::int64_t> (reader.lengthInSamples, 0);
    const auto perByte = reader.getFormatName() == "MP3 file" ? maxSamplesPerByteMp3 : maxSamplesPerByteCompressed;
    if (length / perByte > fileSize / channels)
        return "audio file claims more samples than it holds: " + fileName;
    return {};
}

juce::String checkCutShort (const juce::AudioFormatReader& reader, std::int64_t heldBytes, const juce::String& fileName)
{
    // No codec of these containers packs a sample into less than one bit: a reader that
    // declares more would read past the end (as silence) instead of stopping there.
    const auto samples = std::max<std::int64_t> (reader.lengthInSamples, 0) * static_cast<std::int64_t> (std::max (reader.numChannels, 1u));
    if (samples > std::max<std::int64_t> (heldBytes, 0) * kBitsPerByte)
        return "audio file is truncated: " + fileName;
    return {};
}
std::int64_t heldFrames (const juce::AudioFormatReader& reader, std::int64_t fileSize, const HeaderCheck& headers)
{
    const auto length = std::max<std::int64_t> (reader.lengthInSamples, 0);
    const auto channels = static_cast<std::int64_t> (std::max (reader.numChannels, 1u));
    const auto name = reader.getFormatName();
    const auto bytes = std::max<std::int64_t> (headers.cutShort ? headers.heldBytes : fileSize, 0);
    const auto perByte = name == "WAV file" || name == "AIFF file" ? kBitsPerByte
                         : name == "MP3 file"                      ? maxSamplesPerByteMp3
                                                                   : maxSamplesPerByteCompressed;
    if (bytes > std::numeric_limits<std::int64_t>::max() / perByte)
        return length;
    return std::min (length, bytes * perByte / channels);
}
} // namespace audioLimits
