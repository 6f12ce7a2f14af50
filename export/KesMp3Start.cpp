/*
 * Works out how far into an MP3 playback starts, from the first frame and its tags. read loads the
 * leading bytes and hands them to parse, which skips an ID3v2 tag, searches for a frame and looks
 * inside it for the Xing or Info tag and the LAME data. reaperLagSeconds turns the resulting
 * Header into seconds; a Header that was not found gives 0.
 */
#include "export/KesMp3Start.h"

#include <algorithm>
#include <vector>

namespace KesMp3Start
{
namespace
{
constexpr std::size_t kReadLimit = 262144;
constexpr int kBitrates[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
constexpr int kRates[] = { 44100, 48000, 32000 };
constexpr int kLameCrcOffset = 154; // the CRC covers the frame up to here from the tag start

// Eleven set bits mark a frame start. Neither this nor reads checks bounds, so callers must do so
// first.
bool isSync (std::span<const std::uint8_t> b, std::size_t p)
{
    return b[p] == 0xFF && b[p + 1] >= 0xE0;
}

bool reads (std::span<const std::uint8_t> b, std::size_t p, const char* word)
{
    for (std::size_t k = 0; k < 4; ++k)
        if (b[p + k] != static_cast<std::uint8_t> (word[k]))
            return false;
    return true;
}
} // namespace

std::uint16_t crc16 (std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0;
    for (const auto byte : bytes)
    {
        crc = static_cast<std::uint16_t> (crc ^ byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t> ((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t> (crc >> 1);
    }
    return crc;
}

Header parse (std::span<const std::uint8_t> b)
{
    Header header;
    const auto size = b.size();
    std::size_t p = 0;
    if (size >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
    {
        // The ID3v2 size holds seven bits per byte and leaves out the 10-byte header: bytes 0, 0,
        // 2, 1 mean 257, so the search starts at 267. The flag tested next adds a 10-byte footer.
        p = (static_cast<std::size_t> (b[6] & 0x7F) << 21 | static_cast<std::size_t> (b[7] & 0x7F) << 14
             | static_cast<std::size_t> (b[8] & 0x7F) << 7 | static_cast<std::size_t> (b[9] & 0x7F))
            + 10;
        if ((b[5] & 0x10) != 0)
            p += 10;
    }

    bool decided = false;
    // A tag longer than the bytes at hand puts p past the end; the loop is then skipped and
    // nothing is found.
    for (; p + 4 <= size; ++p)
    {
        if (! isSync (b, p))
            continue;
        const int bitrateIndex = b[p + 2] >> 4;
        const int rateIndex = (b[p + 2] >> 2) & 3;
        if ((b[p + 1] == 0xFA || b[p + 1] == 0xFB) && bitrateIndex >= 1 && bitrateIndex <= 14 && rateIndex != 3)
        {
            // Frame length in bytes: 128 kbit/s at 44100 Hz gives 417, or 418 with the padding
            // bit.
            const auto length = static_cast<std::size_t> (kBitrates[bitrateIndex] * 144000 / kRates[rateIndex] + ((b[p + 2] >> 1) & 1));
            // If the next frame would start beyond the bytes at hand, the sync is accepted without
            // this check.
            if (length != 0 && p + length + 2 <= size && ! isSync (b, p + length))
                continue; // no frame follows where this one would end: a false sync
        }
        // A sync of another kind ends the search as well; the test below then refuses it unless it
        // is MPEG-1 Layer III with a known rate.
        decided = true;
        break;
    }
    if (! decided || (b[p + 1] & 0x1E) != 0x1A || ((b[p + 2] >> 2) & 3) == 3)
        return header;

    header.found = true;
    header.sampleRate = kRates[(b[p + 2] >> 2) & 3];

    // The tag follows the 4-byte header and the side information, which takes 17 bytes in mono and
    // 32 otherwise.
    const std::size_t tag = p + 4 + (b[p + 3] >= 0xC0 ? 17 : 32);
    if (tag + 4 > size)
        return header;

    if (reads (b, tag, "Xing") || reads (b, tag, "Info"))
    {
        header.hasInfoTag = true;
        if (tag + kLameCrcOffset + 2 <= size)
        {
            const auto stored = static_cast<std::uint16_t> (b[tag + kLameCrcOffset] << 8 | b[tag + kLameCrcOffset + 1]);
            // The sum starts at the frame, not at the tag: 190 bytes in stereo, 175 in mono.
            if (crc16 (b.subspan (p, tag - p + kLameCrcOffset)) == stored)
            {
                header.hasLameTag = true;
                // A 12-bit value across two bytes: 0x24 and 0x05 give 0x240, which is 576 samples.
                header.encoderDelay = b[tag + 141] << 4 | b[tag + 142] >> 4;
            }
        }
    }
    else if (p + 40 <= size && reads (b, p + 36, "VBRI"))
    {
        header.found = false;
    }
    return header;
}

Header read (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    const auto wanted = static_cast<std::size_t> (std::min<juce::int64> (in.getTotalLength(), static_cast<juce::int64> (kReadLimit)));
    std::vector<std::uint8_t> bytes (wanted);
    const auto got = in.read (bytes.data(), static_cast<int> (wanted));
    // Keeps the bytes that arrived; max stops a negative count from becoming a huge size.
    bytes.resize (static_cast<std::size_t> (std::max (got, 0)));
    return parse (bytes);
}

double reaperLagSeconds (const Header& header)
{
    if (! header.found || ! (header.sampleRate > 0.0))
        return 0.0;
    // With a LAME delay of 576 and an Info tag at 44100 Hz: 576 + 529 + 2304 = 3409 samples, about
    // 0.077 seconds.
    const int delay = header.hasLameTag ? header.encoderDelay + 529 : 529;
    const int frame = header.hasInfoTag ? 2304 : 1152;
    return static_cast<double> (delay + frame) / header.sampleRate;
}
} // namespace KesMp3Start
