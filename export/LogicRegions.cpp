/*
 * Adds audio regions to a Logic project by cloning blocks and one event record from a template.
 * fillLogicAudioRegions checks each input with usable, finds its track, patches copies of the
 * template blocks through the two patch functions and adds an event to the arrangement's list. The
 * number count * 4 ties an event to its blocks. A rejected input is counted and explained in the
 * result while the others go on. The project is replaced only at the end, from a working copy.
 */
#include "export/LogicRegions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace logicfmt
{
namespace
{
constexpr std::uint32_t kArrangementKey = 0x40000;
constexpr std::uint32_t kStereoOutKey = 0x500000;
// The key of audio track 1; fillLogicAudioRegions computes the same value as 1 * 0x40000 +
// 0x580000.
constexpr std::uint32_t kFirstAudioKey = 0x5C0000;
constexpr std::size_t kEventBytes = 80;
constexpr std::size_t kEndRecordBytes = 16;
constexpr std::uint32_t kRegionEvent = 36;
constexpr std::uint32_t kEventOffsetTicks = 34560; // 36 quarter notes
constexpr double kTicksPerQuarter = 960.0;
// This times 960 is 4294932735, which equals kLatestTicks; adding the 34560 offset gives exactly
// the largest 32-bit value.
constexpr double kLatestPosition = 4473888.265625; // ticks + offset still fit 32 bits
constexpr std::uint64_t kLatestTicks = 0xFFFF78FF;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kRegionName = 110;
constexpr std::size_t kFileNameCount = 44;
constexpr std::size_t kFileName = 46;
constexpr std::size_t kFolderField = 220;
constexpr std::uint32_t kReplacement = 0xFFFD;

// The UTF-16 code units of UTF-8 text, as Logic stores a file name (a malformed byte counts as U+FFFD).
std::vector<std::uint16_t> utf16Units (const std::string& text)
{
    std::vector<std::uint16_t> units;
    const auto byte = [&text] (std::size_t i)
    { return static_cast<std::uint8_t> (text[i]); };
    const auto continuation = [&] (std::size_t i)
    { return i < text.size() && (byte (i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = byte (i);
        // Unless a branch below matches, one byte is consumed and yields U+FFFD, so decoding
        // resumes at the very next byte.
        std::uint32_t code = kReplacement;
        std::size_t length = 1;
        if (lead < 0x80)
            code = lead;
        else if ((lead & 0xE0) == 0xC0 && continuation (i + 1))
        {
            code = ((lead & 0x1Fu) << 6) | (byte (i + 1) & 0x3Fu);
            length = 2;
            // A value that would fit a shorter form is rejected, but both bytes are consumed, so
            // the pair yields a single U+FFFD.
            code = code < 0x80 ? kReplacement : code;
        }
        else if ((lead & 0xF0) == 0xE0 && continuation (i + 1) && continuation (i + 2))
        {
            code = ((lead & 0x0Fu) << 12) | ((byte (i + 1) & 0x3Fu) << 6) | (byte (i + 2) & 0x3Fu);
            length = 3;
            // Surrogate values are refused too, since they would otherwise appear as lone halves
            // in the UTF-16 output.
            code = code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) ? kReplacement : code;
        }
        else if ((lead & 0xF8) == 0xF0 && continuation (i + 1) && continuation (i + 2) && continuation (i + 3))
        {
            code = ((lead & 0x07u) << 18) | ((byte (i + 1) & 0x3Fu) << 12) | ((byte (i + 2) & 0x3Fu) << 6) | (byte (i + 3) & 0x3Fu);
            length = 4;
            code = code < 0x10000 || code > 0x10FFFF ? kReplacement : code;
        }
        i += length;
        if (code < 0x10000)
            units.push_back (static_cast<std::uint16_t> (code));
        else
        {
            // Code points above U+FFFF become a surrogate pair: U+1F3B5 leaves 0xF3B5, which
            // splits into D83C and DFB5.
            code -= 0x10000;
            units.push_back (static_cast<std::uint16_t> (0xD800 + (code >> 10)));
            units.push_back (static_cast<std::uint16_t> (0xDC00 + (code & 0x3FF)));
        }
    }
    return units;
}

bool finite (double v)
{
    return std::isfinite (v);
}

// Rounds up to an even count: 5 gives 6, and 6 stays 6.
std::size_t even (std::size_t n)
{
    return (n + 1) / 2 * 2;
}

// The index means something only when ok is set.
struct Found
{
    bool ok = false;
    std::size_t index = 0;
};

// The arrangement's sequence and the event list that follows it.
Found arrangementEvents (const RawBlocks& blocks)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        const auto& b = blocks[i].second;
        if (blocks[i].first != "qeSM" || keyOf (b) != kArrangementKey || payloadSize (b) < 56)
            continue;
        // The fields after this variable-length part move with its even-rounded size. In a block
        // too short for them the reads give 0, and the next test passes over it.
        const auto o = even (read16 (b, 36 + 16));
        const auto rows = read16 (b, 36 + o + 28);
        if (payloadSize (b) < o + 30 || rows == 0 || rows % 60 != 0)
            continue;
        // Only an event list stored after the sequence counts. If none follows, the search goes on
        // with the next matching sequence.
        for (std::size_t j = i + 1; j < blocks.size(); ++j)
            if (blocks[j].first == "qSvE" && keyOf (blocks[j].second) == kArrangementKey)
                return { true, j };
    }
    return {};
}

std::ptrdiff_t songObject (const RawBlocks& blocks)
{
    // The result is where new blocks are inserted; -1 makes the caller append them at the end.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].first == "OgnS")
            return static_cast<std::ptrdiff_t> (i);
    return -1;
}

// The 1-based row of the track's arrangement row among the rows other than "Stereo Out"; 0 when it has none.
int rowOf (const RawBlocks& blocks, int track)
{
    // Two counts run side by side: row takes in every row except Stereo Out, audio just those
    // showing an audio track. With Stereo Out, one other row and two audio rows, track 2 is in row
    // 3.
    int row = 0;
    int audio = 0;
    for (const auto& [tag, b] : blocks)
    {
        if (tag != "karT" || payloadSize (b) != 57 || keyOf (b) != kArrangementKey)
            continue;
        const auto shows = read32 (b, 42);
        if (shows == kStereoOutKey)
            continue;
        ++row;
        // The increment stands last so that audio advances only for rows that pass both key tests.
        if (shows >= kFirstAudioKey && (shows & 0x3FFFF) == 0 && ++audio == track)
            return row;
    }
    return 0;
}
} // namespace

bool usable (const LogicAudioRegionInput& in, std::uint32_t projectRate, std::string& error)
{
    // The first failing test decides the message, and error is left alone on success. Order
    // matters: finite values are settled before the range tests, and a zero sample rate is refused
    // before the rate comparison, so the later division by projectRate can't be by zero.
    if (! finite (in.position) || ! finite (in.end) || ! finite (in.sourceStart) || ! finite (in.sourceEnd))
        error = "audio region has a non-finite time";
    else if (in.track < 1 || in.position < 0.0 || in.position >= in.end || in.sourceStart < 0.0 || in.sourceStart >= in.sourceEnd)
        error = "audio region has an invalid range";
    else if (in.container != "WAV" && in.container != "AIFF" && in.container != "CAF")
        error = "audio container is unsupported";
    else if (in.sampleRate == 0 || in.channels == 0 || in.bits == 0 || in.frames == 0 || in.bytes == 0 || in.fileName.empty())
        error = "audio file information is incomplete";
    else if (in.bytes > kMax32 || in.frames > kMax32 || in.channels > 65535 || in.bits > 65535)
        error = "audio file information exceeds Logic limits";
    else if (in.sampleRate != projectRate)
        error = "audio file sample rate differs from the project rate";
    else if (in.sourceEnd > static_cast<double> (in.frames) / projectRate)
        error = "audio region exceeds the source file";
    else if (projectRate != 48000 && projectRate != 44100)
        error = "project sample rate is unsupported";
    else if (in.position > kLatestPosition)
        error = "audio region time is out of range";
    else
        return true;
    return false;
}

bool patchLogicAudioFileRef (LogicBlock& block, const LogicAudioRegionInput& in, std::string& error)
{
    // Set in advance so that each early return reports it; success clears it. The work is done on
    // a joined copy, and block is assigned only at the end, so a failure leaves it as it was.
    error = "audio region file format is missing";
    Bytes raw = block.header;
    raw.insert (raw.end(), block.payload.begin(), block.payload.end());
    // The count is in UTF-16 units of two bytes: 10 units end at 46 + 20 = 66.
    const auto oldEnd = kFileName + 2 * static_cast<std::size_t> (read16 (raw, kFileNameCount));
    const auto units = utf16Units (in.fileName);
    if (raw.size() < oldEnd || units.size() > 65535)
        return false;
    Bytes name;
    for (const auto unit : units)
    {
        name.push_back (static_cast<std::uint8_t> (unit & 0xFF));
        name.push_back (static_cast<std::uint8_t> (unit >> 8));
    }
    // A name of another length shifts everything behind it. The marker must therefore be searched
    // for after this step, and the later fields are addressed relative to it.
    raw.erase (raw.begin() + kFileName, raw.begin() + static_cast<std::ptrdiff_t> (oldEnd));
    raw.insert (raw.begin() + kFileName, name.begin(), name.end());
    write16 (raw, kFileNameCount, units.size());
    write32 (raw, 28, raw.size() - kBlockHeaderBytes);

    if (payloadSize (raw) < 4)
        return false;
    // Zero can stand for "not found" because the scan starts at 36. Only "EVAW" is looked for, so
    // the block must come from a WAV prototype; one already patched to AIFF or CAF is refused.
    std::size_t m = 0;
    for (std::size_t at = kBlockHeaderBytes; at + 4 <= raw.size() && m == 0; ++at)
        if (raw[at] == 'E' && raw[at + 1] == 'V' && raw[at + 2] == 'A' && raw[at + 3] == 'W')
            m = at;
    // At least 86 keeps m - 50 within the payload, and 28 bytes from the marker on make room for
    // the last field at m + 26.
    if (m < 86 || raw.size() - m < 28)
        return false;
    const char* tag = in.container == "WAV" ? "EVAW" : in.container == "AIFF" ? "FFIA"
                                                                              : "ffac";
    for (std::size_t i = 0; i < 4; ++i)
        raw[m + i] = static_cast<std::uint8_t> (tag[i]);
    write32 (raw, m - 50, in.bytes);
    write32 (raw, m + 12, in.frames);
    write32 (raw, m + 20, in.sampleRate);
    write16 (raw, m + 24, in.channels);
    write16 (raw, m + 26, in.bits);
    // The folder field starts 318 bytes before the marker, and 354 - 318 = 36 is the first payload
    // byte.
    if (m < 354)
        return false;
    const std::string folder = "Audio Files";
    // The whole field is zeroed first so that no end of a longer old folder name remains behind
    // the new one.
    std::fill (raw.begin() + static_cast<std::ptrdiff_t> (m - 318), raw.begin() + static_cast<std::ptrdiff_t> (m - 318 + kFolderField), 0);
    std::copy (folder.begin(), folder.end(), raw.begin() + static_cast<std::ptrdiff_t> (m - 318));
    block.header.assign (raw.begin(), raw.begin() + kBlockHeaderBytes);
    block.payload.assign (raw.begin() + kBlockHeaderBytes, raw.end());
    error.clear();
    return true;
}

bool patchLogicAudioRegionName (Bytes& raw, const std::string& name, std::size_t& identifierAt)
{
    // Only the last path component is kept, without its final extension: "a/take.2.wav" becomes
    // "take.2". A leading dot is not taken for an extension, so ".wav" stays.
    auto base = name.substr (name.find_last_of ("/\\") == std::string::npos ? 0 : name.find_last_of ("/\\") + 1);
    const auto dot = base.rfind ('.');
    if (dot != std::string::npos && dot != 0)
        base = base.substr (0, dot);
    if (base.size() > 65535)
        return false;
    // A two-byte length comes before text padded to an even size, so an old name of 5 bytes ends
    // at 110 + 2 + 6 = 118.
    const auto oldEnd = kRegionName + 2 + even (read16 (raw, kRegionName));
    if (raw.size() < oldEnd)
        return false;
    // The stored length leaves out the padding byte. The name's bytes go in unchanged, unlike the
    // file name, which is converted to UTF-16.
    Bytes field{ static_cast<std::uint8_t> (base.size()), static_cast<std::uint8_t> (base.size() >> 8) };
    field.insert (field.end(), base.begin(), base.end());
    if (base.size() % 2 == 1)
        field.push_back (0);
    raw.erase (raw.begin() + kRegionName, raw.begin() + static_cast<std::ptrdiff_t> (oldEnd));
    raw.insert (raw.begin() + kRegionName, field.begin(), field.end());
    write32 (raw, 28, raw.size() - kBlockHeaderBytes);
    // The identifier moves with the name: "Bass" takes 6 bytes, so it lies at 202 and ends at 218.
    // The return value confirms that these 16 bytes exist. By then raw has already been changed,
    // so on false the caller must discard it.
    identifierAt = 196 + field.size();
    return raw.size() >= 212 + field.size();
}

LogicAudioWriteResult fillLogicAudioRegions (LogicFile& file, const LogicFile& regionTemplate, const std::vector<LogicAudioRegionInput>& inputs)
{
    LogicAudioWriteResult result;
    // A copy, because source ends may be adjusted below.
    auto regions = inputs;
    for (auto& in : regions)
        if (in.sampleRate != 0 && in.frames != 0 && finite (in.sourceEnd))
        {
            // With 48000 frames at 48000 Hz, an end of 1.00001 s is pulled back to 1.0, while
            // 1.0001 s stays and is later refused by usable.
            const double fileEnd = static_cast<double> (in.frames) / in.sampleRate;
            if (in.sourceEnd > fileEnd && in.sourceEnd - fileEnd <= 1.0 / in.sampleRate)
                in.sourceEnd = fileEnd; // a rounding overshoot of one sample
        }

    // For problems that stop the whole job: one message stands for all inputs, and the project
    // stays untouched because nothing has been stored yet.
    const auto skipAll = [&result, &regions] (const std::string& problem)
    {
        result.skipped = static_cast<int> (regions.size());
        result.problems = { problem };
        return result;
    };

    // Both kinds of block are needed, and their template order is also the order in which each
    // region's copies are inserted.
    RawBlocks prototypes;
    bool haveRegion = false, haveFile = false;
    for (const auto& raw : rawBlocks (regionTemplate))
        if ((raw.first == "gRuA" || raw.first == "lFuA") && keyOf (raw.second) == 0)
        {
            haveRegion = haveRegion || raw.first == "gRuA";
            haveFile = haveFile || raw.first == "lFuA";
            prototypes.push_back (raw);
        }
    Bytes event;
    for (const auto& block : regionTemplate.blocks)
        if (block.tag == "qSvE" && keyOf (block.header) == kArrangementKey && block.payload.size() >= kEventBytes)
        {
            // Records are searched in 4-byte steps for one that has the region type, a position
            // not below the offset and a row from 1 to 63. Only the first suitable list is
            // searched; if it holds no such record, the prototype counts as incomplete.
            const auto& p = block.payload;
            for (std::size_t at = 0; at + kEventBytes <= p.size() && event.empty(); at += 4)
                if (read32 (p, at) == kRegionEvent && (read32 (p, at + 4) & 0xFFFFFF00u) >= kEventOffsetTicks && p[at + 20] >= 1 && p[at + 20] <= 63)
                    event.assign (p.begin() + static_cast<std::ptrdiff_t> (at), p.begin() + static_cast<std::ptrdiff_t> (at + kEventBytes));
            break;
        }
    if (! haveRegion || ! haveFile || event.empty())
        return skipAll ("audio region prototype is incomplete");

    // The first usable input sets the project rate. Passing its own rate makes the rate comparison
    // pass here; in the main loop, inputs with another rate are skipped. After a 44100 Hz file, a
    // 48000 Hz file is refused.
    std::uint32_t rate = 0;
    std::string error;
    for (const auto& in : regions)
        if (usable (in, in.sampleRate, error))
        {
            rate = in.sampleRate;
            break;
        }
    if (rate == 0)
    {
        // No input was usable, so each gets its own reason, and the project keeps its rate. An
        // empty input list also ends here, with an empty result.
        for (const auto& in : regions)
        {
            (void) usable (in, in.sampleRate, error);
            ++result.skipped;
            result.problems.push_back (error);
        }
        return result;
    }

    auto blocks = rawBlocks (file);
    // The last write below touches payload bytes 288 and 289, hence the size above 289.
    auto song = std::find_if (blocks.begin(), blocks.end(), [] (const RawBlock& b)
                              { return b.first == "gnoS" && payloadSize (b.second) > 289; });
    if (song == blocks.end())
        return skipAll ("project sample rate could not be set");
    // usable lets through only 44100 and 48000, so the second value of each choice stands for
    // 48000.
    song->second[36 + 223] = rate == 44100 ? 0 : 22;
    write16 (song->second, 36 + 286, rate == 44100 ? 0xE970 : 0xF8AC);
    write16 (song->second, 36 + 288, rate == 44100 ? 0xE970 : 0xF8AC);

    // Advances only when a region is complete, so written regions are numbered 0, 4, 8 and so on.
    std::uint32_t count = 0;
    for (const auto& in : regions)
    {
        const auto skip = [&result] (const std::string& problem)
        {
            ++result.skipped;
            result.problems.push_back (problem);
        };
        if (! usable (in, rate, error))
        {
            skip (error);
            continue;
        }
        const int row = rowOf (blocks, in.track);
        // Track 1 gives 0x5C0000 and track 2 gives 0x600000. The upper half, 0x5C for track 1, is
        // what the event stores.
        const auto trackKey = static_cast<std::uint32_t> (in.track) * 0x40000u + 0x580000u;
        const bool hasTrack = std::any_of (blocks.begin(), blocks.end(), [trackKey] (const RawBlock& b)
                                           { return b.first == "ivnE" && keyOf (b.second) == trackKey; });
        if (! hasTrack || row == 0 || (trackKey >> 16) == 0)
        {
            skip ("audio track is missing");
            continue;
        }
        // Positions are in quarter notes but source times are in seconds: position 4 gives 3840
        // ticks, stored as 38400 with the offset.
        const auto ticks = std::llround (in.position * kTicksPerQuarter);
        const auto first = std::llround (in.sourceStart * rate);
        // The length is rounded by itself, not taken from two rounded ends. Less than half a frame
        // rounds to 0 and is refused below.
        const auto frames = std::llround ((in.sourceEnd - in.sourceStart) * rate);
        if (ticks < 0 || static_cast<std::uint64_t> (ticks) > kLatestTicks || first < 0 || first > static_cast<long long> (kMax32) || frames < 1
            || static_cast<std::uint64_t> (frames) > kMax32)
        {
            skip ("audio region time is out of range");
            continue;
        }

        // Starting from the template's record keeps the bytes that aren't set here.
        auto e = event;
        write32 (e, 0, kRegionEvent);
        write32 (e, 4, static_cast<std::uint64_t> (ticks) + kEventOffsetTicks);
        // Only the lowest bit carries the flag; the other seven keep the template's value.
        e[12] = static_cast<std::uint8_t> ((e[12] & ~1u) | (in.eventFlag ? 1u : 0u));
        write32 (e, 16, trackKey >> 16);
        e[20] = static_cast<std::uint8_t> (row);
        write32 (e, 44, count * 4);

        bool failed = false;
        for (const auto& [tag, prototype] : prototypes)
        {
            auto raw = prototype;
            // Together these two writes make the key count * 4 * 65536, so the second region's
            // blocks get 0x40000. The event holds the same count * 4 at offset 44.
            write16 (raw, 8, 0);
            write16 (raw, 10, count * 4);
            if (tag == "gRuA")
            {
                // Both fields lie before the name at 110, so resizing the name doesn't move them.
                write32 (raw, 42, static_cast<std::uint64_t> (first));
                write32 (raw, 58, static_cast<std::uint64_t> (frames));
                std::size_t at = 0;
                if (! patchLogicAudioRegionName (raw, in.fileName, at))
                {
                    skip ("audio region name is invalid");
                    failed = true;
                    break;
                }
                // The identifier is computed from the count, so equal input gives equal output:
                // the first region gets 17, 18 up to 32, the second 34, 36 up to 64.
                const auto v = (count + 1) % 256;
                for (std::size_t i = 0; i < 16; ++i)
                    raw[at + i] = static_cast<std::uint8_t> (((17 + i) * v) % 256);
            }
            else
            {
                LogicBlock block{ tag, Bytes (raw.begin(), raw.begin() + kBlockHeaderBytes), Bytes (raw.begin() + kBlockHeaderBytes, raw.end()) };
                if (! patchLogicAudioFileRef (block, in, error))
                {
                    skip (error);
                    failed = true;
                    break;
                }
                raw = block.header;
                raw.insert (raw.end(), block.payload.begin(), block.payload.end());
            }
            // Looked up again for each insertion, since the previous one moved the object.
            // Inserting in front of it keeps earlier regions first.
            const auto before = songObject (blocks);
            blocks.insert (before < 0 ? blocks.end() : blocks.begin() + before, RawBlock{ tag, std::move (raw) });
        }
        if (failed)
            continue;

        // Must come after the insertions above, which can shift the list's index.
        const auto list = arrangementEvents (blocks);
        if (! list.ok)
        {
            skip ("arrangement audio sequence is missing");
            continue;
        }
        auto& events = blocks[list.index].second;
        // The last 16 bytes close the list, so the new event goes in front of them and they stay
        // last. The block's length field isn't updated here; writeLogicFile does that.
        if (payloadSize (events) < kEndRecordBytes)
        {
            skip ("arrangement audio sequence is incomplete");
            continue;
        }
        events.insert (events.end() - static_cast<std::ptrdiff_t> (kEndRecordBytes), e.begin(), e.end());
        ++result.written;
        ++count;
    }
    // Also reached when some or all regions were skipped in the loop, so the new rate settings are
    // stored even then.
    storeBlocks (file, blocks);
    return result;
}
} // namespace logicfmt
