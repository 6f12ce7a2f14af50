/*
 * Tempo, time signature, markers and project end are set by patching raw event blocks in place.
 * Each editing function takes the blocks with rawBlocks, finds its targets by tag, class, object
 * and size, changes their bytes and hands them back with storeBlocks, so the next step sees the
 * change. setLogicTimeline runs tempo, signature and markers in that order, then serializes the
 * file to patch the tempo at fixed byte offsets and parses it again. The project end is handled
 * apart from that, by logicProjectEnd and extendLogicProjectEnd, which share the search for the
 * arrangement sequence.
 */
#include "export/LogicTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace logicfmt
{
namespace
{
constexpr std::uint32_t kEventOffsetTicks = 38400; // 40 quarter notes
constexpr double kTicksPerQuarter = 960.0;
constexpr std::uint32_t kBarTicks = 3840;
constexpr double kMaxBpm = 429496.7295; // bpm x 10000 fits 32 bits
// 4473884.265625 x 960 is 4294928895 ticks, and with the 38400 offset that makes 4294967295, the
// largest 32-bit value.
constexpr double kLatestMarker = 4473884.265625; // ticks + offset fit 32 bits
// Marker n gets the number 4 x n, so the last one allowed gets 65532, which still fits 16 bits.
constexpr int kMaxMarkers = 16383;
constexpr std::size_t kTempoEventBytes = 32;
constexpr std::size_t kMarkerEventBytes = 48;
constexpr std::size_t kEndRecordBytes = 16;
constexpr std::size_t kTextStart = 98;
constexpr std::uint32_t kMarkerTextClass = 0x20;
// Leaves room above the end, so that rounding it up to a bar and adding the event offset can't
// overflow 32 bits.
constexpr std::uint32_t kLatestEnd = 0xF0000000;
const std::uint8_t kEndRecord[kEndRecordBytes] = { 0xF1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0 };
// These count from the start of the serialized file, not of a block, so they apply only to the
// output of writeLogicFile.
const std::size_t kSongTempoOffsets[] = { 170, 258, 958 }; // file offsets

constexpr const char* kRtfHead = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2822\n"
                                 "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fnil\\fcharset0 HelveticaNeue;}\n"
                                 "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green255\\blue255;}\n"
                                 "{\\*\\expandedcolortbl;;\\cssrgb\\c100000\\c100000\\c100000\\c67000;}\n"
                                 "\\pard\\tx560\\tx1120\\tx1680\\tx2240\\tx2800\\tx3360\\tx3920\\tx4480\\tx5040\\tx5600\\tx6160\\tx6720"
                                 "\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf2 ";

std::size_t even (std::size_t n)
{
    return (n + 1) / 2 * 2;
}

// Returns the index of a matching event list, or -1. With exact set, the payload must have just
// minPayload bytes, otherwise at least that many; last picks the final match instead of the first.
// Callers rely on the size limit for the fixed offsets they use afterwards.
std::ptrdiff_t findList (const RawBlocks& blocks, std::uint32_t cls, std::uint32_t object, std::size_t minPayload, bool exact, bool last)
{
    std::ptrdiff_t found = -1;
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        const auto& b = blocks[i].second;
        if (blocks[i].first != "qSvE" || classOf (b) != cls || objectOf (b) != object)
            continue;
        const auto size = payloadSize (b);
        if (exact ? size != minPayload : size < minPayload)
            continue;
        found = static_cast<std::ptrdiff_t> (i);
        if (! last)
            break;
    }
    return found;
}

std::ptrdiff_t findSong (const RawBlocks& blocks, std::size_t minPayload, bool last)
{
    std::ptrdiff_t found = -1;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].first == "gnoS" && payloadSize (blocks[i].second) >= minPayload)
        {
            found = static_cast<std::ptrdiff_t> (i);
            if (! last)
                break;
        }
    return found;
}

// The arrangement sequence and the payload offset of its end field.
std::ptrdiff_t arrangement (const RawBlocks& blocks, std::size_t& endField)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        const auto& b = blocks[i].second;
        if (blocks[i].first != "qeSM" || keyOf (b) != 0x40000 || payloadSize (b) < 18)
            continue;
        // A field of variable length, padded to an even size, sits before the end field, so its
        // offset has to be computed. A stored length of 5 gives o = 6 and puts the end field at
        // byte 36 + 6 + 78 = 120. The test below needs o + 82 payload bytes, so the four bytes of
        // the field are there.
        const auto o = even (read16 (b, 36 + 16));
        if (payloadSize (b) >= o + 82 && read16 (b, 36 + o + 28) != 0)
        {
            endField = 36 + o + 78;
            return static_cast<std::ptrdiff_t> (i);
        }
    }
    return -1;
}

// Keeps the header and swaps all that follows it. The payload must be a separate buffer, because
// raw is cut before the copy.
void replacePayload (Bytes& raw, const Bytes& payload)
{
    raw.resize (kBlockHeaderBytes);
    raw.insert (raw.end(), payload.begin(), payload.end());
}

// Returns a copy, so raw may be cut afterwards. raw must hold at least n bytes, which callers get
// from the minimum size they pass to findList.
Bytes lastBytes (const Bytes& raw, std::size_t n)
{
    return Bytes (raw.end() - static_cast<std::ptrdiff_t> (n), raw.end());
}

// Builds a whole text block: header, 98 bytes of payload prefix, then the RTF without a
// terminator. The payload size is stored three times, in the header at 28 and in the payload at 0
// and 20, and these must agree: 400 bytes of RTF give 498 in each.
Bytes markerText (std::uint32_t object, const std::string& rtf)
{
    Bytes b (kBlockHeaderBytes + kTextStart + rtf.size(), 0);
    const char* tag = "qSxT";
    std::copy (tag, tag + 4, b.begin());
    b[4] = 1;
    write32 (b, 6, kMarkerTextClass);
    write32 (b, 10, object);
    std::fill (b.begin() + 14, b.begin() + 22, 0xFF);
    b[22] = 2;
    b[26] = 2;
    writeLE (b, 28, kTextStart + rtf.size(), 8);
    const auto size = kTextStart + rtf.size();
    write32 (b, 36 + 0, size);
    write32 (b, 36 + 16, kTextStart);
    write32 (b, 36 + 20, size);
    const std::uint8_t mark[8] = { 0x13, 0, 0, 0, 0x1B, 0x1B, 0x2F, 0x2F };
    std::copy (mark, mark + 8, b.begin() + 36 + 24);
    write16 (b, 36 + 32, 0x5252);
    std::copy (rtf.begin(), rtf.end(), b.begin() + static_cast<std::ptrdiff_t> (36 + kTextStart));
    return b;
}
} // namespace

Bytes encodeLogicTempo (const std::vector<LogicTempoPoint>& points, int& counter)
{
    counter = 0;
    std::vector<LogicTempoPoint> kept;
    for (const auto& p : points)
        if (std::isfinite (p.bpm) && p.bpm > 0.0 && p.bpm <= kMaxBpm)
            kept.push_back (p);
        else
            ++counter;
    // Time is summed from point to point below, so ticks must not fall. Points on the same tick
    // keep their input order and add no time.
    std::stable_sort (kept.begin(), kept.end(), [] (const auto& a, const auto& b)
                      { return a.tick < b.tick; });
    // Without a point at tick 0 the start of the project would have no tempo, so the whole map is
    // refused and each point counts as rejected.
    if (kept.empty() || kept.front().tick != 0)
    {
        counter = static_cast<int> (points.size());
        return {};
    }
    Bytes out;
    double time = 0.0;
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        Bytes e (kTempoEventBytes, 0);
        e[0] = 0x60;
        // The sum is taken in 64 bits and stored in five bytes, since a late tick plus the offset
        // can pass 32 bits.
        writeLE (e, 4, static_cast<std::uint64_t> (kept[i].tick) + kEventOffsetTicks, 5);
        e[12] = 0x7F;
        write32 (e, 16, static_cast<std::uint64_t> (std::llround (kept[i].bpm * 10000.0)));
        e[22] = 0x40;
        e[23] = 0x88;
        // Seconds become units of 1/2000 s on a base of 7200000. At 120 bpm a second point at tick
        // 1920 lies 1.0 s in and gets 7202000.
        write32 (e, 24, static_cast<std::uint64_t> (std::llround (time * 2000.0 + 7200000.0)));
        out.insert (out.end(), e.begin(), e.end());
        // The stretch up to the next point runs at this point's tempo: ticks to quarter notes,
        // then to seconds.
        if (i + 1 < kept.size())
            time += (kept[i + 1].tick - kept[i].tick) / kTicksPerQuarter * 60.0 / kept[i].bpm;
    }
    return out;
}

bool setLogicSignature (LogicFile& file, int numerator, int denominator)
{
    // The denominator is stored as its power of two, so 6/8 is written as 3 and 6. Zero, negative
    // and other values leave log2 at -1 and are refused.
    int log2 = -1;
    for (int p = 0; p <= 30; ++p)
        if (denominator == (1 << p))
            log2 = p;
    if (log2 < 0 || numerator < 1 || numerator > 255)
        return false;
    auto blocks = rawBlocks (file);
    const auto at = findList (blocks, 1, 0, 96, false, false);
    if (at < 0)
        return false;
    auto& raw = blocks[static_cast<std::size_t> (at)].second;
    raw[36 + 11] = static_cast<std::uint8_t> (log2);
    raw[36 + 12] = static_cast<std::uint8_t> (numerator);
    raw[36 + 15] = 0x80;
    // Only the first 80 payload bytes and the closing 16 are kept; anything between them is
    // dropped. The search asked for 96 bytes, so the two pieces can't overlap.
    Bytes payload (raw.begin() + 36, raw.begin() + 36 + 80);
    const auto end = lastBytes (raw, kEndRecordBytes);
    payload.insert (payload.end(), end.begin(), end.end());
    replacePayload (raw, payload);
    raw[36 + 15] = 0x80;
    storeBlocks (file, blocks);
    return true;
}

// Decodes the UTF-8 by hand and writes each character in a form that RTF can hold. Plain ASCII
// passes through, while backslash and braces are escaped, as they would otherwise end or open
// groups. Control characters and code points above 65535 are left out.
std::string markerRtf (const std::string& name)
{
    std::string text = kRtfHead;
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (name.data());
    char buffer[16];
    for (std::size_t i = 0; i < name.size();)
    {
        const auto lead = bytes[i++];
        std::uint32_t code = lead;
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2
                                  : lead >= 0xC0   ? 1
                                                   : 0;
        if (more > 0)
        {
            // The lead byte gives its low bits and each following byte six more. C3 A9 becomes 3 x
            // 64 + 41 = 233 and is written as \'e9. The length test in the loop stops a sequence
            // cut short at the end of the name.
            code = lead & (more == 1 ? 0x1Fu : more == 2 ? 0x0Fu
                                                         : 0x07u);
            for (; more > 0 && i < name.size(); --more)
                code = (code << 6) | (bytes[i++] & 0x3Fu);
        }
        if (code == '\\' || code == '{' || code == '}')
            text += '\\', text += static_cast<char> (code);
        else if (code >= 32 && code <= 126)
            text += static_cast<char> (code);
        else if (code >= 160 && code <= 255)
        {
            std::snprintf (buffer, sizeof buffer, "\\'%02x", code);
            text += buffer;
        }
        else if ((code >= 128 && code <= 159) || (code >= 256 && code <= 65535))
        {
            // RTF takes a signed 16-bit number here, so 65281 is written as -255. The question
            // mark is what a reader without Unicode support shows instead.
            std::snprintf (buffer, sizeof buffer, "\\u%d?", static_cast<int> (static_cast<std::int16_t> (code)));
            text += buffer;
        }
    }
    return text + "}";
}

int setLogicMarkers (LogicFile& file, const LogicMarkers& markers, int& written)
{
    written = 0;
    if (markers.empty())
        return 0;
    auto blocks = rawBlocks (file);
    // This block only has to exist; it isn't changed.
    const auto check = findList (blocks, 22, 0, 80, true, true);
    const auto list = findList (blocks, 22, 4, kEndRecordBytes, false, true);
    std::ptrdiff_t textAt = -1;
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        const auto& b = blocks[i].second;
        if (blocks[i].first == "qSxT" && payloadSize (b) >= 80)
        {
            // The anchor is the last text block that doesn't hold RTF at the text offset. The
            // marker texts are inserted right behind it.
            const std::string rtf = "{\\rtf1";
            const bool holdsRtf = b.size() >= 36 + kTextStart + rtf.size() && std::equal (rtf.begin(), rtf.end(), b.begin() + 36 + kTextStart);
            if (! holdsRtf)
                textAt = static_cast<std::ptrdiff_t> (i);
        }
    }
    // 476 bytes are needed because the second marker field covers payload bytes 472 to 475.
    const auto song = findSong (blocks, 476, true);

    int skipped = 0;
    Bytes events;
    std::vector<std::string> names;
    for (const auto& [position, name] : markers)
    {
        // The cast matters: where char is signed, UTF-8 bytes from 128 up would be negative and
        // count as control characters.
        const bool badName = std::any_of (name.begin(), name.end(), [] (char c)
                                          { return static_cast<std::uint8_t> (c) < 32 || c == 127; });
        if (! std::isfinite (position) || position < 0.0 || position > kLatestMarker || badName || static_cast<int> (names.size()) == kMaxMarkers)
        {
            ++skipped;
            continue;
        }
        Bytes e (kMarkerEventBytes, 0);
        e[0] = 0x12;
        write32 (e, 4, (static_cast<std::uint64_t> (std::llround (position * kTicksPerQuarter)) + kEventOffsetTicks) & 0xFFFFFFFFu);
        // The number links the event to its text block, 4 for the first marker and 8 for the
        // second. It is taken before the name is added, and the loop that builds the texts must
        // count the same way, over written markers only.
        writeLE (e, 16, 4 * (names.size() + 1), 3);
        e[23] = 0x88;
        e[28] = 1;
        e[39] = 0x88;
        events.insert (events.end(), e.begin(), e.end());
        names.push_back (name);
    }
    // If a needed block is absent, all markers count as left out and file stays as it was.
    if (check < 0 || list < 0 || textAt < 0 || song < 0)
        return static_cast<int> (markers.size());
    if (names.empty())
        return skipped;

    // The new events replace the whole list, including any markers it had. If no marker was
    // usable, the old list was left alone above.
    Bytes payload = events;
    payload.insert (payload.end(), kEndRecord, kEndRecord + kEndRecordBytes);
    replacePayload (blocks[static_cast<std::size_t> (list)].second, payload);

    auto& songBytes = blocks[static_cast<std::size_t> (song)].second;
    // The song block repeats the tick fields of the first and the last event written. With a
    // single marker both copies are equal.
    std::copy (events.begin() + 4, events.begin() + 8, songBytes.begin() + 36 + 464);
    std::copy (events.end() - static_cast<std::ptrdiff_t> (kMarkerEventBytes) + 4, events.end() - static_cast<std::ptrdiff_t> (kMarkerEventBytes) + 8,
               songBytes.begin() + 36 + 472);

    RawBlocks texts;
    for (std::size_t i = 0; i < names.size(); ++i)
        texts.emplace_back ("qSxT", markerText (static_cast<std::uint32_t> (4 * (i + 1)), markerRtf (names[i])));
    // Inserting shifts the later indices and can invalidate references such as songBytes, so it
    // has to follow the edits made through them.
    blocks.insert (blocks.begin() + textAt + 1, texts.begin(), texts.end());
    storeBlocks (file, blocks);
    written = static_cast<int> (names.size());
    return skipped;
}

// Each step stores its result in file before the next begins, so a file that comes back with an
// error may already carry the new tempo. Markers left out are counted but are no error.
LogicTimelineResult setLogicTimeline (LogicFile& file, double bpm, int numerator, int denominator, const LogicMarkers& markers)
{
    LogicTimelineResult result;
    const auto tempo = encodeLogicTempo ({ { 0, bpm } }, result.invalidTempoPoints);
    result.tempoEvents = static_cast<int> (tempo.size() / kTempoEventBytes);
    if (tempo.empty())
    {
        result.error = "tempo map has no initial point";
        return result;
    }
    {
        auto blocks = rawBlocks (file);
        const auto at = findList (blocks, 3, 0, kEndRecordBytes, false, false);
        if (at < 0)
        {
            result.error = "tempo sequence is missing";
            return result;
        }
        auto& raw = blocks[static_cast<std::size_t> (at)].second;
        auto payload = tempo;
        // The list keeps its own closing record; only the events before it are replaced.
        const auto end = lastBytes (raw, kEndRecordBytes);
        payload.insert (payload.end(), end.begin(), end.end());
        replacePayload (raw, payload);
        storeBlocks (file, blocks);
    }
    if (! setLogicSignature (file, numerator, denominator))
    {
        result.error = "time signature sequence is missing or unsupported";
        return result;
    }
    result.markersSkipped = setLogicMarkers (file, markers, result.markersWritten);

    auto bytes = writeLogicFile (file);
    if (bytes.empty())
    {
        result.error = "timeline could not be serialized";
        return result;
    }
    // encodeLogicTempo has accepted bpm by now, so the product fits 32 bits. 120 bpm gives
    // 1200000, stored low byte first as 80 4F 12 00.
    const auto t = static_cast<std::uint32_t> (std::llround (bpm * 10000.0));
    for (auto offset : kSongTempoOffsets)
        if (bytes.size() > offset + 3)
            for (std::size_t i = 0; i < 4; ++i)
                bytes[offset + i] = static_cast<char> (t >> (8 * i));
    // Parsing the patched bytes brings file in line with them. If that fails, file keeps the edits
    // made before the patch.
    auto reread = parseLogicFile (bytes);
    if (! reread.error.empty())
        result.error = reread.error;
    else
        file = std::move (reread);
    return result;
}

std::uint32_t logicProjectEnd (const LogicFile& file)
{
    const auto blocks = rawBlocks (file);
    std::size_t field = 0;
    const auto at = arrangement (blocks, field);
    return at < 0 ? 0 : read32 (blocks[static_cast<std::size_t> (at)].second, field);
}

// The end is held in three places: the arrangement sequence, and twice in the song block with the
// event offset added. All three are checked and written together, and the end is never moved
// forward to an earlier tick.
bool extendLogicProjectEnd (LogicFile& file, std::uint32_t end, const std::vector<LogicMeter>& meters)
{
    auto blocks = rawBlocks (file);
    std::size_t field = 0;
    const auto sequence = arrangement (blocks, field);
    const auto song = findSong (blocks, 1088, false);
    if (sequence < 0 || song < 0 || end > kLatestEnd)
        return false;
    auto& seq = blocks[static_cast<std::size_t> (sequence)].second;
    auto& songBytes = blocks[static_cast<std::size_t> (song)].second;
    const auto current = read32 (seq, field);
    // If the copies disagree, these offsets can't be relied on for this file, so nothing is
    // written.
    if (read32 (songBytes, 36 + 384) != current + kEventOffsetTicks || read32 (songBytes, 36 + 1084) != current + kEventOffsetTicks)
        return false;

    auto sorted = meters;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b)
                      { return a.tick < b.tick; });
    // Ticks before the first meter count as 4/4, the default of LogicMeter.
    if (sorted.empty() || sorted.front().tick != 0)
        sorted.insert (sorted.begin(), LogicMeter{});

    // First candidate: the end rounded up to bars of 3840 ticks, plus one bar. An end of 10000
    // gives 3 + 1 bars, or 15360.
    const std::uint64_t a = (static_cast<std::uint64_t> ((end + kBarTicks - 1) / kBarTicks) + 1) * kBarTicks;
    double sum = 0.0;
    for (std::size_t i = 0; i < sorted.size(); ++i)
    {
        if (sorted[i].tick >= end)
            continue;
        const auto next = i + 1 < sorted.size() ? std::min (sorted[i + 1].tick, end) : end;
        // Second candidate: bars counted in the actual meters. In 3/4 a bar has 2880 ticks, so
        // 10000 ticks are 3.47 bars, which become 4 + 1 and, at 3840 ticks each, 19200. A meter
        // without positive values counts as 4/4.
        const double barTicks = sorted[i].numerator > 0 && sorted[i].denominator > 0 ? 3840.0 * sorted[i].numerator / sorted[i].denominator : 3840.0;
        sum += (static_cast<double> (next) - sorted[i].tick) / barTicks;
    }
    // The small amount taken off keeps a rounding error in the sum from turning a whole number of
    // bars into one more.
    const double bars = std::ceil (sum - 1e-9);
    // Beyond this limit the product could outgrow the field, so the count is dropped and the first
    // candidate decides.
    const std::uint64_t b = bars < 0xFFFFF ? static_cast<std::uint64_t> (bars + 1) * kBarTicks : 0;
    const auto wanted = std::max (a, b);
    if (wanted <= current)
        return true;
    write32 (seq, field, wanted);
    write32 (songBytes, 36 + 384, wanted + kEventOffsetTicks);
    write32 (songBytes, 36 + 1084, wanted + kEventOffsetTicks);
    storeBlocks (file, blocks);
    return true;
}
} // namespace logicfmt
