/*
 * Adds audio tracks to a project by cloning the last audio track and renames them. A track is
 * spread over several blocks: an ivnE record, an OCuA channel strip joined to it by a 16-byte id,
 * karT rows for mixer and arrangement, and an entry in the drummer state text. addLightTrack makes
 * or claims these for one track and adjusts the counters elsewhere that go with it;
 * addLogicAudioTracks repeats it until the wanted number is reached. All work is done on a copy of
 * the blocks, which is stored only when every track succeeded.
 */
#include "export/LogicTracks.h"

#include <algorithm>
#include <cstdio>

namespace logicfmt
{
namespace
{
constexpr std::uint32_t kFirstAudioKey = 0x5C0000;
constexpr std::uint32_t kStereoOutKey = 0x500000;
constexpr std::uint32_t kArrangementRowKey = 0x40000;
constexpr std::uint32_t kMixerRowKey = 0x80000;
// The high 16 bits of a key are the object number, so one step raises that by 4: 0x5C0000 is
// followed by 0x600000.
constexpr std::uint32_t kTrackKeyStep = 0x40000;
constexpr std::uint32_t kFirstSlotObject = 0x48;
constexpr std::size_t kRowBytes = 93;
constexpr std::size_t kStripBytes = 205;
constexpr std::size_t kNameLength = 194;
constexpr std::size_t kName = 196;
// This offset and the next hold for an empty name; the name's length, rounded up to even, is added
// to them. They lie 16 bytes apart, so a record that reaches the second holds the whole id.
constexpr std::size_t kLinkAfterName = 483;
constexpr std::size_t kRecordAfterName = 499;
constexpr std::size_t kStripLink = 189;
constexpr std::size_t kIdBytes = 16;
constexpr std::size_t kMaxNameBytes = 255; // the name's count is one byte
constexpr std::size_t kRowsPerArrangementField = 60;
constexpr std::size_t kEventListBytes = 5332;
constexpr const char* kStatesEnd = "}},\"autoSelectRegions\"";
constexpr const char* kFirstEntry = "\":{\"keepDrumKit";

// Names are padded to an even size, so 7 counts as 8. Everything behind the name shifts by this
// amount. The record must reach past the length field.
std::size_t evenNameLength (const Bytes& env)
{
    return (read16 (env, kNameLength) + 1u) / 2u * 2u;
}

// Adds modulo 256 and does nothing when the block is too short, so blocks of other sizes pass
// through unchanged.
void addTo (Bytes& b, std::size_t at, int delta)
{
    if (at < b.size())
        b[at] = static_cast<std::uint8_t> (b[at] + delta);
}

void set (Bytes& b, std::size_t at, std::uint8_t value)
{
    if (at < b.size())
        b[at] = value;
}

bool sameId (const Bytes& a, std::size_t atA, const Bytes& b, std::size_t atB)
{
    return a.size() >= atA + kIdBytes && b.size() >= atB + kIdBytes && std::equal (a.begin() + static_cast<std::ptrdiff_t> (atA), a.begin() + static_cast<std::ptrdiff_t> (atA + kIdBytes), b.begin() + static_cast<std::ptrdiff_t> (atB));
}

bool isAudioStrip (const Bytes& strip)
{
    return strip.size() >= kStripBytes && strip[112] == 0xAB && strip[113] == 0xF7;
}

// Free means that the two bytes at 60 and the link id, the last 16 bytes of the strip, are all
// zero. addLightTrack fills them, which takes the strip out of later searches.
bool isFreeStrip (const RawBlock& block)
{
    const auto& s = block.second;
    return block.first == "OCuA" && s.size() == kStripBytes && isAudioStrip (s) && s[60] == 0 && s[61] == 0
           && std::all_of (s.begin() + kStripLink, s.end(), [] (std::uint8_t b)
                           { return b == 0; });
}

bool isRow (const RawBlock& block, std::uint32_t key)
{
    return block.first == "karT" && block.second.size() == kRowBytes && keyOf (block.second) == key;
}

int countRows (const RawBlocks& blocks, std::uint32_t key)
{
    return static_cast<int> (std::count_if (blocks.begin(), blocks.end(), [key] (const RawBlock& b)
                                            { return isRow (b, key); }));
}

std::ptrdiff_t firstEnvironment (const RawBlocks& blocks, std::uint32_t key)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].first == "ivnE" && keyOf (blocks[i].second) == key)
            return static_cast<std::ptrdiff_t> (i);
    return -1;
}

// Sixteen bytes come out in the usual UUID form, capital hex digits in groups of 8, 4, 4, 4 and
// 12.
std::string hexId (const Bytes& id)
{
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < id.size(); ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        std::snprintf (digits, sizeof digits, "%02X", id[i]);
        text += digits;
    }
    return text;
}

// Turns an object number into a slot, so 0x5C gives (92 - 72) / 4 = 5. The arithmetic is signed so
// that numbers below the first slot don't wrap to huge values.
std::int64_t slotOf (std::int64_t object)
{
    return (object - static_cast<std::int64_t> (kFirstSlotObject)) / 4;
}

// The new track's mixer row moves right behind the last audio track's.
void rankAudioRow (RawBlocks& blocks, std::uint32_t newKey)
{
    // The new track is already in blocks and would count as audio here, so its key is left out;
    // otherwise its own row could set the rank below.
    std::vector<std::int64_t> slots;
    for (const auto& [key, index] : audioTracks (blocks))
        if (key != newKey)
            slots.push_back (slotOf (key >> 16));
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (isRow (blocks[i], kMixerRowKey))
            rows.push_back (i);
    int r = -1;
    for (auto i : rows)
        if (std::find (slots.begin(), slots.end(), slotOf (read32 (blocks[i].second, 44))) != slots.end())
            r = std::max (r, static_cast<int> (blocks[i].second[18]));
    if (r < 0)
        return;
    const auto newSlot = slotOf (newKey >> 16);
    // The new row takes rank r and the rows from 1 to r move up one place. With r = 3, ranks 1, 2
    // and 3 become 0, 1 and 2, and the new row gets 3. Rank 0 and the ranks above r stay.
    for (auto i : rows)
    {
        auto& row = blocks[i].second;
        if (slotOf (read32 (row, 44)) == newSlot)
            row[18] = static_cast<std::uint8_t> (r);
        else if (row[18] >= 1 && row[18] <= r)
            --row[18];
    }
    std::vector<RawBlock> sorted;
    for (auto i : rows)
        sorted.push_back (blocks[i]);
    std::stable_sort (sorted.begin(), sorted.end(), [] (const RawBlock& a, const RawBlock& b)
                      { return a.second[18] < b.second[18]; });
    // The sorted rows go back into the positions that rows held before, so the blocks between them
    // don't move.
    for (std::size_t n = 0; n < rows.size(); ++n)
        blocks[rows[n]] = std::move (sorted[n]);
}

// Adds one track behind the audio track with the highest key. On failure blocks may be half
// changed, so the caller must throw them away. The order matters: indices and references are used
// up before each insertion, and looked up again after it.
bool addLightTrack (RawBlocks& blocks, std::uint64_t& counter, std::string& error)
{
    const auto tracks = audioTracks (blocks);
    const std::uint32_t m = tracks.empty() ? 0 : tracks.back().first;
    const auto sourceIndex = firstEnvironment (blocks, m);
    if (sourceIndex < 0)
    {
        error = "audio source track is missing";
        return false;
    }

    const auto& source = blocks[static_cast<std::size_t> (sourceIndex)].second;
    if (source.size() < kName)
    {
        error = "audio track record is incomplete";
        return false;
    }
    // Copied before the source is edited below, so those edits don't reach the new record.
    auto record = source;
    const std::uint32_t k = m + kTrackKeyStep;
    write32 (record, 8, k);
    write16 (record, 52, k >> 16);
    write16 (record, 54, 0);
    addTo (record, 118, 66);
    set (record, 132, 0x40);
    set (record, 122, 0x40);
    // link joins the new record to its channel strip; rowId goes into both the arrangement row and
    // the drummer entry.
    const auto link = makeId (counter);
    const auto rowId = makeId (counter);
    const auto L = evenNameLength (record);
    if (record.size() < L + kRecordAfterName)
    {
        error = "audio track record is incomplete";
        return false;
    }
    // The byte behind the name is one higher than in the source, and the source's value is kept at
    // 199 + L: a source with 5 gives 6 there and 5 here.
    record[kName + L] = static_cast<std::uint8_t> (source[kName + L] + 1);
    record[199 + L] = source[kName + L];
    std::copy (link.begin(), link.end(), record.begin() + static_cast<std::ptrdiff_t> (kLinkAfterName + L));

    {
        auto& src = blocks[static_cast<std::size_t> (sourceIndex)].second;
        set (src, 116, 0);
        addTo (src, 81, 2);
        set (src, 122, 0x40);
    }

    const auto& src = blocks[static_cast<std::size_t> (sourceIndex)].second;
    std::ptrdiff_t sourceStrip = -1;
    std::ptrdiff_t freeStrip = -1;
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        if (blocks[i].first != "OCuA")
            continue;
        // The source's strip is the one carrying the id found in its record. L was read from the
        // copy, but the name is the same in both.
        if (sourceStrip < 0 && blocks[i].second.size() >= kStripBytes && sameId (blocks[i].second, kStripLink, src, kLinkAfterName + L))
            sourceStrip = static_cast<std::ptrdiff_t> (i);
        if (freeStrip < 0 && isFreeStrip (blocks[i]))
            freeStrip = static_cast<std::ptrdiff_t> (i);
    }
    if (sourceStrip < 0 || freeStrip < 0)
    {
        error = "free audio channel strip is missing";
        return false;
    }
    {
        const auto from = blocks[static_cast<std::size_t> (sourceStrip)].second;
        auto& strip = blocks[static_cast<std::size_t> (freeStrip)].second;
        for (std::size_t at : { 114, 122, 159 })
            strip[at] = from[at];
        // With the same id in record and strip, isAudio will accept the new record once it is
        // inserted. The flags at 60 and 61 mark the strip as taken.
        std::copy (link.begin(), link.end(), strip.begin() + kStripLink);
        strip[61] = 1;
        strip[60] = 1;
        strip[130] = 0;
    }

    auto songAt = std::find_if (blocks.begin(), blocks.end(), [] (const RawBlock& b)
                                { return b.first == "gnoS"; });
    if (songAt == blocks.end())
    {
        error = "gnoS block is missing";
        return false;
    }
    {
        auto& song = songAt->second;
        write16 (song, 130, read16 (song, 130) + 4);
        const auto count = read16 (song, 246) + 1;
        write16 (song, 246, count);
        write16 (song, 244, 0);
        write16 (song, 248, 1);
        write16 (song, 250, count);
        addTo (song, 946, 1);
        addTo (song, 950, 1);
    }

    // The new record isn't in blocks yet and had its own 66 added in the copy, so it isn't raised
    // twice.
    for (auto& block : blocks)
        if (block.first == "ivnE" && keyOf (block.second) >= 0x480000 && keyOf (block.second) < k && ! isAudio (blocks, block.second))
            addTo (block.second, 118, 66);

    for (auto& [tag, b] : blocks)
    {
        if (tag == "qeSM" && b.size() >= 340 && classOf (b) == 0x17 && objectOf (b) == 4)
        {
            // The position again depends on a length padded to even: a length of 5 gives 64 + 6 =
            // 70.
            const auto at = 64 + (b[52] + 1u) / 2u * 2u;
            write32 (b, at, read32 (b, at) + kRowsPerArrangementField);
        }
        // The byte runs in a circle from 0xC0 to 0xFF; lower values are left alone.
        if (tag == "qeSM" && b.size() >= 279 && b[278] >= 0xC0)
            b[278] = b[278] == 0xFF ? 0xC0 : static_cast<std::uint8_t> (b[278] + 1);
        if (tag == "qSvE" && b.size() == kEventListBytes)
            for (std::size_t i = 0; i <= 30; ++i)
                for (std::size_t at : { 216 + 160 * i, 296 + 160 * i })
                    b[at] = b[at] < 2 ? 64 : static_cast<std::uint8_t> (b[at] - 1);
    }

    const auto again = firstEnvironment (blocks, m);
    if (again < 0)
    {
        error = "audio source track is missing";
        return false;
    }
    blocks.insert (blocks.begin() + again + 1, RawBlock{ "ivnE", record });

    // Only reorders mixer rows that exist; no mixer row is added for the track.
    rankAudioRow (blocks, k);

    std::ptrdiff_t pattern = -1;
    std::ptrdiff_t anchor = -1;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (isRow (blocks[i], kArrangementRowKey))
        {
            // The key at 42 tells which object a row shows. The row of the first audio track
            // serves as the pattern, and the stereo output's row marks where the new one goes.
            const auto shows = read32 (blocks[i].second, 42);
            if (pattern < 0 && shows == kFirstAudioKey)
                pattern = static_cast<std::ptrdiff_t> (i);
            if (anchor < 0 && shows == kStereoOutKey)
                anchor = static_cast<std::ptrdiff_t> (i);
        }
    if (pattern < 0 || anchor < 0)
    {
        error = "audio arrangement row is missing";
        return false;
    }
    // Clears these two bytes in the other track rows, so that apart from the stereo output's row
    // only the new row has them set.
    for (auto& block : blocks)
        if (isRow (block, kArrangementRowKey) && read32 (block.second, 42) != kStereoOutKey)
            block.second[76] = block.second[79] = 0;
    auto row = blocks[static_cast<std::size_t> (pattern)].second;
    auto& anchorRow = blocks[static_cast<std::size_t> (anchor)].second;
    write32 (row, 42, k);
    // The new row takes the rank of the stereo output's row, which moves one further. This must
    // come before the insertion, which would leave anchorRow dangling.
    row[18] = anchorRow[18];
    std::copy (rowId.begin(), rowId.end(), row.begin() + 60);
    row[76] = 0x20;
    row[79] = 0x40;
    ++anchorRow[18];
    blocks.insert (blocks.begin() + anchor, RawBlock{ "karT", row });

    auto drummer = std::find_if (blocks.begin(), blocks.end(), [] (const RawBlock& b)
                                 { return b.first == "MneG"; });
    if (drummer == blocks.end() || drummer->second.size() < kBlockHeaderBytes)
    {
        error = "drummer state block is missing";
        return false;
    }
    std::string text (drummer->second.begin() + kBlockHeaderBytes, drummer->second.end());
    // p1 is where the last state entry closes, p2 the quote that ends the first entry's id, and e
    // the first closing brace after that, so the copied entry must hold no nested object.
    const auto p1 = text.find (kStatesEnd);
    const auto p2 = text.find (kFirstEntry);
    const auto e = p2 == std::string::npos ? std::string::npos : text.find ('}', p2);
    if (p1 == std::string::npos || p2 == std::string::npos || e == std::string::npos)
    {
        error = "drummer state block is missing";
        return false;
    }
    // Going in between the two braces at p1 keeps the entry inside the list of states. It consists
    // of a comma, the new id and the first entry's settings from its closing quote on.
    text.insert (p1 + 1, ",\"" + hexId (rowId) + text.substr (p2, e - p2 + 1));
    Bytes updated (kBlockHeaderBytes + text.size());
    std::copy_n (drummer->second.begin(), kBlockHeaderBytes, updated.begin());
    std::copy (text.begin(), text.end(), updated.begin() + kBlockHeaderBytes);
    // Two length fields lie inside the copied bytes, so they are set after the copy; the second is
    // smaller by the header size.
    write32 (updated, 36, text.size());
    write32 (updated, 64, text.size() - kBlockHeaderBytes);
    drummer->second = std::move (updated);
    return true;
}

// A name cut to the one-byte count, at a character boundary.
std::string fitted (std::string name)
{
    if (name.size() <= kMaxNameBytes)
        return name;
    std::size_t cut = kMaxNameBytes;
    // Steps back over UTF-8 continuation bytes. If a two-byte character starts at byte 254, the
    // cut moves from 255 to 254 and the character is dropped whole.
    while (cut > 0 && (static_cast<std::uint8_t> (name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr (0, cut);
}

// Names go to the tracks in key order. An empty name leaves the track's own, and surplus names are
// ignored. Block sizes change here but not their number, so the indices from audioTracks stay
// valid.
void renameAudioTracks (RawBlocks& blocks, const std::vector<std::string>& names)
{
    const auto tracks = audioTracks (blocks);
    for (std::size_t j = 0; j < std::min (tracks.size(), names.size()); ++j)
    {
        if (names[j].empty())
            continue;
        const auto name = fitted (names[j]);
        auto& env = blocks[tracks[j].second].second;
        const auto oldEnd = kName + evenNameLength (env);
        Bytes field{ static_cast<std::uint8_t> (name.size()), 0 };
        field.insert (field.end(), name.begin(), name.end());
        // The padding byte isn't counted in the length: a five-letter name is stored as 5, 0, the
        // letters and a zero. Without it the id behind the name would not be where evenNameLength
        // puts it.
        if (name.size() % 2 == 1)
            field.push_back (0);
        env.erase (env.begin() + kNameLength, env.begin() + static_cast<std::ptrdiff_t> (oldEnd));
        env.insert (env.begin() + kNameLength, field.begin(), field.end());
    }
}
} // namespace

// Gives an empty string when the record ends before the name does.
std::string environmentName (const Bytes& env)
{
    const auto n = read16 (env, kNameLength);
    if (env.size() < kName + n)
        return {};
    return std::string (env.begin() + kName, env.begin() + static_cast<std::ptrdiff_t> (kName + n));
}

// A record is audio if its key is a multiple of the track step from the first audio key on, and
// the strip with its link id is an audio strip. The first strip with that id decides.
bool isAudio (const RawBlocks& blocks, const Bytes& env)
{
    const auto key = keyOf (env);
    const auto object = key >> 16;
    if ((key & 0xFFFF) != 0 || object < (kFirstAudioKey >> 16) || (object & 3) != 0 || env.size() < kName)
        return false;
    const auto L = evenNameLength (env);
    if (env.size() < L + kRecordAfterName)
        return false;
    for (const auto& [tag, strip] : blocks)
        if (tag == "OCuA" && strip.size() >= kStripBytes && sameId (strip, kStripLink, env, kLinkAfterName + L))
            return isAudioStrip (strip);
    return false;
}

// Sorted by key, so the last element is the newest track. The second value indexes blocks and goes
// stale as soon as a block is inserted.
std::vector<std::pair<std::uint32_t, std::size_t>> audioTracks (const RawBlocks& blocks)
{
    std::vector<std::pair<std::uint32_t, std::size_t>> tracks;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].first == "ivnE" && isAudio (blocks, blocks[i].second))
            tracks.emplace_back (keyOf (blocks[i].second), i);
    std::sort (tracks.begin(), tracks.end());
    return tracks;
}

int logicAudioTrackLimit (const LogicFile& file)
{
    const auto blocks = rawBlocks (file);
    const auto free = std::count_if (blocks.begin(), blocks.end(), isFreeStrip);
    // Each added track uses up one free strip, so free strips and existing tracks together give
    // the limit: 2 tracks and 30 free strips allow 32.
    return static_cast<int> (free) + static_cast<int> (audioTracks (blocks).size());
}

bool addLogicAudioTracks (LogicFile& file, const LogicFile& twoTrackTemplate, int wanted, const std::vector<std::string>& names,
                          std::string& error)
{
    error.clear();
    auto blocks = rawBlocks (file);
    const auto existing = static_cast<int> (audioTracks (blocks).size());
    if (wanted < 1 || existing > wanted)
    {
        error = "target audio count is below the existing count";
        return false;
    }
    // One counter serves all tracks added by this call, so the ids go on from track to track
    // instead of starting again.
    std::uint64_t counter = 0;
    if (wanted >= 2 && existing == 1)
    {
        // A file with one audio track is replaced by the two-track template as a whole, which
        // loses earlier edits to it. The row count guards this: the file must have exactly one
        // arrangement row fewer than the template.
        if (countRows (blocks, kArrangementRowKey) + 1 != countRows (rawBlocks (twoTrackTemplate), kArrangementRowKey))
        {
            error = "audio tracks need the unchanged template";
            return false;
        }
        auto copy = twoTrackTemplate;
        auto templateBlocks = rawBlocks (copy);
        // Starts at 3 because the template brings the first two tracks; for two tracks only the
        // names are set.
        for (int n = 3; n <= wanted; ++n)
            if (! addLightTrack (templateBlocks, counter, error))
                return false;
        renameAudioTracks (templateBlocks, names);
        storeBlocks (copy, templateBlocks);
        file = std::move (copy);
        return true;
    }
    // When the file already has the wanted number, the loop doesn't run and only the names change.
    for (int n = existing + 1; n <= wanted; ++n)
        if (! addLightTrack (blocks, counter, error))
            return false;
    renameAudioTracks (blocks, names);
    storeBlocks (file, blocks);
    return true;
}
} // namespace logicfmt
