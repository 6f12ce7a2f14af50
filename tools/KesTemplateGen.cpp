// Writes the DAW templates the project writers patch: a set in the Live 10 shape and the Logic
// ProjectData files and property lists. The hosts' own templates cannot be shipped, so these are
// ours: they hold exactly the elements, blocks and fields the writers locate and zeros elsewhere.
// Usage: kes_template_gen <output folder>. The output is committed under resources/templates; a
// test runs this program again and compares, so the committed files stay current.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Little-endian: the lowest byte goes first, so put (b, 4, 38400, 4) stores 00 96 00 00 at bytes 4
// to 7. The buffer must already reach at + size, since nothing here grows it, and bits above size
// bytes are dropped.
void put (Bytes& b, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + static_cast<std::size_t> (i)] = static_cast<std::uint8_t> (value >> (8 * i));
}

// Copies the characters only, with neither a length nor a terminator. Callers that need a length
// write it themselves, and the zeros the block was filled with follow the text.
void putText (Bytes& b, std::size_t at, const std::string& text)
{
    std::memcpy (b.data() + at, text.data(), text.size());
}

//==============================================================================
// The Live set.

struct Xml
{
    std::string text;
    // Two tabs, because liveSet() writes the declaration, Ableton and LiveSet tags by hand and
    // this helper starts with the children of LiveSet.
    int depth = 2;
    void line (const std::string& s) { text += std::string (static_cast<std::size_t> (depth), '\t') + s + "\n"; }
    // Takes the whole inside of the tag, attributes included, while close() takes the bare element
    // name: open ("AudioTrack Id=\"15\"") pairs with close ("AudioTrack"). Pairing is up to the
    // caller, and text is written without escaping.
    void open (const std::string& s)
    {
        line ("<" + s + ">");
        ++depth;
    }
    void close (const std::string& name)
    {
        // Step out before writing, so that the end tag gets the same indent as its start tag.
        --depth;
        line ("</" + name + ">");
    }
    void value (const std::string& name, const std::string& v) { line ("<" + name + " Value=\"" + v + "\" />"); }
};

// The mixer's parameters with an automation target and, some, a modulation target; and the
// modulation targets of the two sequencers: 27 targets a track.
void parameter (Xml& x, const std::string& name, bool modulated, int& id)
{
    x.open (name);
    // The counter is the caller's, so ids run on from one parameter to the next: a plain parameter
    // uses one id, a modulated one two in a row.
    x.line ("<AutomationTarget Id=\"" + std::to_string (id++) + "\" />");
    if (modulated)
        x.line ("<ModulationTarget Id=\"" + std::to_string (id++) + "\" />");
    x.close (name);
}

void sequencer (Xml& x, const std::string& name, int& id, bool withClip)
{
    // The order matters: each name takes the next id, so moving an entry changes the ids written
    // and with them the generated file.
    static const char* const modulations[] = { "VolumeModulationTarget", "TranspositionModulationTarget", "TransientEnvelopeModulationTarget",
                                               "GrainSizeModulationTarget", "FluxModulationTarget", "SampleOffsetModulationTarget",
                                               "ComplexProFormantsModulationTarget", "ComplexProEnvelopeModulationTarget" };
    x.open (name);
    x.open ("Sample");
    x.open ("ArrangerAutomation");
    if (! withClip)
        x.line ("<Events />");
    else
    {
        x.open ("Events");
        x.open ("AudioClip Id=\"0\" Time=\"0\"");
        x.value ("CurrentStart", "0");
        x.value ("CurrentEnd", "4");
        x.open ("Loop");
        // LoopOn is the one switch among these values and needs a boolean word; the others are
        // positions or markers and start at 0.
        for (const char* e : { "LoopStart", "LoopEnd", "StartRelative", "LoopOn", "OutMarker", "HiddenLoopStart", "HiddenLoopEnd" })
            x.value (e, std::strcmp (e, "LoopOn") == 0 ? "false" : "0");
        x.close ("Loop");
        x.value ("Name", "");
        x.value ("IsWarped", "true");
        x.value ("SampleVolume", "1");
        x.open ("SampleRef");
        x.open ("FileRef");
        x.value ("HasRelativePath", "true");
        x.value ("RelativePathType", "1");
        x.line ("<RelativePath />");
        x.value ("Name", "");
        x.open ("SearchHint");
        x.line ("<PathHint />");
        x.value ("FileSize", "0");
        x.close ("SearchHint");
        x.close ("FileRef");
        x.value ("LastModDate", "0");
        x.value ("DefaultDuration", "0");
        x.value ("DefaultSampleRate", "44100");
        x.close ("SampleRef");
        x.open ("WarpMarkers");
        x.line ("<WarpMarker Id=\"0\" SecTime=\"0\" BeatTime=\"0\" />");
        // The two markers set the clip's own tempo: 0.03125 beats in 0.015625 seconds is 2 beats a
        // second, the 120 bpm that the master track also holds.
        x.line ("<WarpMarker Id=\"1\" SecTime=\"0.015625\" BeatTime=\"0.03125\" />");
        x.close ("WarpMarkers");
        x.close ("AudioClip");
        x.close ("Events");
    }
    x.close ("ArrangerAutomation");
    x.close ("Sample");
    // Written for both sequencers, with or without a clip, so each call uses eight ids.
    for (const char* m : modulations)
        x.line (std::string ("<") + m + " Id=\"" + std::to_string (id++) + "\" />");
    x.close (name);
}

std::string liveSet()
{
    Xml x;
    x.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<Ableton MajorVersion=\"5\" MinorVersion=\"10.0_377\" SchemaChangeCount=\"3\" Creator=\"Kestrova template\" Revision=\"\">\n"
             "\t<LiveSet>\n";
    // Has to stay above the ids handed out below. These start at 16001 and, with 27 targets, end
    // at 16027.
    x.value ("NextPointeeId", "20342");
    x.open ("Tracks");
    // One counter for the whole track: the mixer takes 16001 to 16011, MainSequencer 16012 to
    // 16019 and FreezeSequencer 16020 to 16027. Changing the order of the calls renumbers the
    // targets.
    int id = 16001;
    x.open ("AudioTrack Id=\"15\"");
    x.open ("Name");
    x.value ("EffectiveName", "Track");
    x.value ("UserName", "Track");
    x.close ("Name");
    x.open ("DeviceChain");
    x.open ("Mixer");
    for (const auto& [name, modulated] : std::vector<std::pair<std::string, bool>>{
             { "On", false }, { "Speaker", false }, { "Volume", true }, { "Pan", true }, { "SplitStereoPanL", true }, { "SplitStereoPanR", true }, { "CrossFadeState", false } })
        parameter (x, name, modulated, id);
    x.close ("Mixer");
    // Only the main sequencer carries the prototype clip; the freeze sequencer gets an empty
    // Events element.
    sequencer (x, "MainSequencer", id, true);
    sequencer (x, "FreezeSequencer", id, false);
    x.close ("DeviceChain");
    x.close ("AudioTrack");
    for (const char* returnTrack : { "2", "3" })
    {
        x.open (std::string ("ReturnTrack Id=\"") + returnTrack + "\"");
        x.open ("Name");
        x.value ("EffectiveName", std::string (returnTrack) == "2" ? "A-Return" : "B-Return");
        x.value ("UserName", "");
        x.close ("Name");
        x.close ("ReturnTrack");
    }
    x.close ("Tracks");
    x.open ("MasterTrack");
    x.open ("AutomationEnvelopes");
    x.open ("Envelopes");
    x.open ("AutomationEnvelope Id=\"0\"");
    x.open ("EnvelopeTarget");
    // Points at the AutomationTarget with Id 8 inside Tempo further down. The two numbers must
    // stay equal, or the envelope no longer belongs to the tempo.
    x.value ("PointeeId", "8");
    x.close ("EnvelopeTarget");
    x.open ("Automation");
    x.open ("Events");
    // The envelope's single event repeats the tempo given in Manual, so both places say 120 and
    // must be changed together.
    x.line ("<FloatEvent Id=\"0\" Time=\"-63072000\" Value=\"120\" />");
    x.close ("Events");
    x.close ("Automation");
    x.close ("AutomationEnvelope");
    x.close ("Envelopes");
    x.close ("AutomationEnvelopes");
    x.open ("DeviceChain");
    x.open ("Mixer");
    x.open ("Tempo");
    x.value ("Manual", "120");
    x.line ("<AutomationTarget Id=\"8\" />");
    x.close ("Tempo");
    x.close ("Mixer");
    x.close ("DeviceChain");
    x.close ("MasterTrack");
    x.open ("Locators");
    // The nested element of the same name is intended: the outer Locators wraps an inner one,
    // which is empty here.
    x.line ("<Locators />");
    x.close ("Locators");
    // Closes the two elements opened by hand in the first text, which the depth counter knows
    // nothing about.
    x.text += "\t</LiveSet>\n</Ableton>\n";
    return x.text;
}

//==============================================================================
// Logic ProjectData: a 24-byte file header, then blocks of a 36-byte header and a payload.

constexpr std::uint32_t kArrangementRows = 4; // object number of the arrangement's track rows and sequence
// Object number of the mixer's row blocks. It is what tells them from the arrangement's rows, as
// both kinds are made by row().
constexpr std::uint32_t kMixerRows = 8;
// Object number of the first audio track. Tracks follow in steps of 4, so track t has 0x5C + 4 *
// t: 0x5C, 0x60, 0x64. The environment object, the channel strip and the rows of a track all use
// this number.
constexpr std::uint32_t kFirstAudio = 0x5C;
constexpr int kAudioSlots = 64; // channel strips for audio tracks, used or free
// 3840 ticks make a bar of four quarter notes, at 960 ticks a quarter; the end is therefore at
// 491520.
constexpr std::uint32_t kTemplateEndTicks = 128 * 3840; // the arrangement ends after 128 bars
// Added to stored positions, so the tempo and signature events at the start sit at 38400 rather
// than 0. It equals ten bars of 3840 ticks, and the song's end fields become 491520 + 38400 =
// 529920.
constexpr std::uint32_t kEventOffsetTicks = 38400;

// The bytes hold the header and the payload together, so a plain offset counts from the start of
// the header and an offset into the payload is written as 36 + n. Both styles occur below.
struct Block
{
    std::string tag;
    Bytes bytes;
};

// Makes a zeroed block with its header filled in. rawSize is the full size, header included, and
// must be at least 36, because the stored payload size is rawSize - 36: a row of 93 bytes stores
// 57.
Block block (const char* tag, std::uint32_t cls, std::uint32_t object, std::size_t rawSize)
{
    Block b{ tag, Bytes (rawSize, 0) };
    putText (b.bytes, 0, tag);
    put (b.bytes, 6, cls, 4);
    put (b.bytes, 10, object, 4);
    put (b.bytes, 28, rawSize - 36, 8);
    return b;
}

// Builds a 16-byte id from its arguments alone, so every run gives the same bytes and two blocks
// can refer to each other by calling this with the same kind and number. For 'L' and 1 the bytes
// are 4B 45 53 4C, then 14 to 1F.
Bytes identifier (std::uint8_t kind, int n)
{
    Bytes id (16, 0);
    const char* mark = "KES";
    for (int i = 0; i < 3; ++i)
        id[static_cast<std::size_t> (i)] = static_cast<std::uint8_t> (mark[i]);
    id[3] = kind;
    for (std::size_t i = 4; i < 16; ++i)
        id[i] = static_cast<std::uint8_t> (n * 16 + static_cast<int> (i));
    return id;
}

// Groups the 16 bytes as 8-4-4-4-12 upper-case hex digits. The id made from 'R' and 1 becomes
// 4B455352-1415-1617-1819-1A1B1C1D1E1F.
std::string hexId (const Bytes& id)
{
    std::string s;
    char digits[3];
    for (std::size_t i = 0; i < id.size(); ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            s += '-';
        std::snprintf (digits, sizeof digits, "%02X", id[i]);
        s += digits;
    }
    return s;
}

// The length takes two bytes at 194 and the text follows at 196. The block must be large enough
// for the name and whatever is placed after it.
void putName (Bytes& b, const std::string& name)
{
    put (b, 194, name.size(), 2);
    putText (b, 196, name);
}

// Rounds up to an even number of bytes: 7 for "Audio 1" gives 8, and 8 for "Audio 10" stays 8.
// Fields that follow a name are shifted by this padded length, not by the real one.
std::size_t evenLength (const std::string& name)
{
    return (name.size() + 1) / 2 * 2;
}

// The object number is stored twice, in the block header and again at byte 52, and both must
// agree.
Block environmentObject (std::uint32_t object, const std::string& name, std::size_t rawSize)
{
    auto b = block ("ivnE", 20, object, rawSize);
    put (b.bytes, 52, object, 2);
    putName (b.bytes, name);
    return b;
}

Block song (int audioTracks)
{
    auto b = block ("gnoS", 1, 0, 36 + 1096);
    const auto n = static_cast<std::uint32_t> (audioTracks);
    // The first object number after the used audio tracks: 0x60 with one track, 0x64 with two.
    // Offsets down to 950 count from the start of the block; those written as 36 + n count from
    // the payload.
    put (b.bytes, 130, kFirstAudio + 4 * n, 2);
    put (b.bytes, 246, n, 2);
    put (b.bytes, 248, 1, 2);
    put (b.bytes, 250, n, 2);
    b.bytes[946] = static_cast<std::uint8_t> (n);
    b.bytes[950] = static_cast<std::uint8_t> (n);
    // The tempo is stored as bpm times 10000 in three places, and again in the tempo event list of
    // project(), so a new tempo has to reach all of them.
    for (std::size_t p : { 110, 198, 898 })
        put (b.bytes, 36 + p, 1200000, 4); // 120 bpm
    put (b.bytes, 36 + 286, 0xE970, 2); // 44100 Hz
    put (b.bytes, 36 + 288, 0xE970, 2);
    put (b.bytes, 36 + 384, kTemplateEndTicks + kEventOffsetTicks, 4);
    put (b.bytes, 36 + 1084, kTemplateEndTicks + kEventOffsetTicks, 4);
    return b;
}

// One line of a track list. The header's object number says which list the row belongs to, while
// the object it shows is in the payload. Rows of the same track in the two lists get different
// ids.
Block row (std::uint32_t rows, std::uint32_t object, int position, const Bytes& id)
{
    auto b = block ("karT", 0, rows, 93);
    b.bytes[18] = static_cast<std::uint8_t> (position);
    // The shift leaves the two bytes at 42 zero and puts the object number at 44 and 45.
    put (b.bytes, 42, object << 16, 4);
    std::memcpy (b.bytes.data() + 60, id.data(), 16);
    return b;
}

const std::uint8_t kEndRecord[16] = { 0xF1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0 };

// Wraps the events in a block and closes them with the end record, so callers pass the bare
// events. An empty list is valid and gives a block of 52 bytes: the header and the end record.
Block eventList (std::uint32_t cls, std::uint32_t object, const Bytes& events)
{
    auto b = block ("qSvE", cls, object, 36 + events.size() + 16);
    std::memcpy (b.bytes.data() + 36, events.data(), events.size());
    std::memcpy (b.bytes.data() + 36 + events.size(), kEndRecord, 16);
    return b;
}

Block arrangementSequence (int rows)
{
    auto b = block ("qeSM", 0x17, kArrangementRows, 340);
    // The offset is itself stored in the payload at 16, and the two fields after it are placed
    // relative to it. Changing it moves them along: the row total is now at byte 84 and the end at
    // 134.
    constexpr std::size_t o = 20;
    put (b.bytes, 36 + 16, o, 2);
    // The field grows by 60 for each row, so rows must count "Stereo Out" as well: one audio track
    // means 2 rows and a value of 120.
    put (b.bytes, 36 + o + 28, 60 * static_cast<std::uint32_t> (rows), 4);
    put (b.bytes, 36 + o + 78, kTemplateEndTicks, 4);
    b.bytes[278] = 0xC4;
    return b;
}

// Makes one 80-byte event that places a region. The position is quarterNotes * 960 + 34560, so 0,
// 4 and 8 quarters give 34560, 38400 and 42240, one bar apart. region is the object number of a
// region block.
Bytes regionEvent (std::uint32_t quarterNotes, std::uint32_t region, int rowNumber)
{
    Bytes e (80, 0);
    put (e, 0, 36, 4);
    put (e, 4, quarterNotes * 960 + 34560, 4);
    put (e, 16, kFirstAudio, 4);
    e[20] = static_cast<std::uint8_t> (rowNumber);
    put (e, 44, region, 4);
    return e;
}

std::vector<Block> project (int audioTracks)
{
    std::vector<Block> blocks;
    blocks.push_back (song (audioTracks));

    // 0x50 and 0x54 return below as the channel strips and rows of "Stereo Out" and "Master", so
    // these numbers cannot be changed here alone.
    for (const auto& [object, name] : std::vector<std::pair<std::uint32_t, std::string>>{
             { 0x48, "Click" }, { 0x4C, "Input" }, { 0x50, "Stereo Out" }, { 0x54, "Master" }, { 0x58, "Preview" } })
        blocks.push_back (environmentObject (object, name, 240));
    // Kept because the ids are needed twice more: for the arrangement rows and as the keys of the
    // JSON text near the end.
    std::vector<Bytes> rowIds;
    for (int t = 0; t < audioTracks; ++t)
    {
        const auto name = "Audio " + std::to_string (t + 1);
        // What follows the name moves with its padded length. The link id ends at 483 + L + 16,
        // which must stay within the 520 bytes, so L can be at most 21; "Audio 1" gives 8.
        const auto L = evenLength (name);
        auto b = environmentObject (kFirstAudio + 4 * static_cast<std::uint32_t> (t), name, 520);
        // Counts down in twos to 0x10 on the last track: with two tracks the first has 0x12 and
        // the second 0x10.
        b.bytes[81] = static_cast<std::uint8_t> (0x10 + 2 * (audioTracks - 1 - t));
        // Marks only the last audio track. The flag at 122 depends on there being several tracks,
        // and the one at 132 is set on all but the first.
        b.bytes[116] = t + 1 == audioTracks ? 1 : 0;
        b.bytes[118] = static_cast<std::uint8_t> (0x20 + 66 * t);
        b.bytes[122] = audioTracks > 1 ? 0x40 : 0;
        b.bytes[132] = t > 0 ? 0x40 : 0;
        b.bytes[196 + L] = static_cast<std::uint8_t> (1 + t);
        b.bytes[199 + L] = static_cast<std::uint8_t> (t);
        // The same id is built again for this track's channel strip below. Kind and number must
        // match there, or the track and its strip lose their link.
        const auto link = identifier ('L', t + 1);
        std::memcpy (b.bytes.data() + 483 + L, link.data(), 16);
        blocks.push_back (b);
        rowIds.push_back (identifier ('R', t + 1));
    }

    for (const char* strip : { "Stereo Out", "Master" })
    {
        auto b = block ("OCuA", 20, strip[0] == 'S' ? 0x50 : 0x54, 205);
        b.bytes[60] = b.bytes[61] = 1;
        blocks.push_back (b);
    }
    // All 64 slots get a strip, whatever the track count. A used one has the value at 130 cleared
    // and gains the link id, which fills the block exactly, from 189 to its end at 205.
    for (int s = 0; s < kAudioSlots; ++s)
    {
        auto b = block ("OCuA", 20, kFirstAudio + 4 * static_cast<std::uint32_t> (s), 205);
        b.bytes[112] = 0xAB;
        b.bytes[113] = 0xF7;
        b.bytes[130] = 1;
        if (s < audioTracks)
        {
            b.bytes[60] = b.bytes[61] = 1;
            b.bytes[114] = 0x11;
            b.bytes[122] = 0x22;
            b.bytes[159] = 0x33;
            b.bytes[130] = 0;
            const auto link = identifier ('L', s + 1);
            std::memcpy (b.bytes.data() + 189, link.data(), 16);
        }
        blocks.push_back (b);
    }

    // Arrangement rows: the audio tracks, then "Stereo Out", selected.
    for (int t = 0; t < audioTracks; ++t)
        blocks.push_back (row (kArrangementRows, kFirstAudio + 4 * static_cast<std::uint32_t> (t), t, rowIds[static_cast<std::size_t> (t)]));
    // The position after the last audio track, as positions start at 0. regions() gives its own
    // "Stereo Out" row the same id.
    auto stereoOut = row (kArrangementRows, 0x50, audioTracks, identifier ('R', 0));
    stereoOut.bytes[76] = 0x20;
    stereoOut.bytes[79] = 0x40;
    blocks.push_back (stereoOut);

    // Mixer rows: one per audio slot, used ones first (from position 1 with one track, the way the
    // mixer numbers them after an added track), then "Stereo Out", "Master" and the unused slots.
    for (int s = 0; s < kAudioSlots; ++s)
    {
        // With two tracks these take 0 and 1, "Stereo Out" 3, "Master" 4 and the first free slot 2
        // + 3 = 5. With one track it takes 1, the others 2 and 3, and the first free slot 4.
        const int position = s < audioTracks ? (audioTracks == 1 ? 1 : s) : s + 3;
        blocks.push_back (row (kMixerRows, kFirstAudio + 4 * static_cast<std::uint32_t> (s), position, identifier ('M', s + 1)));
    }
    blocks.push_back (row (kMixerRows, 0x50, audioTracks + 1, identifier ('M', 0x70)));
    blocks.push_back (row (kMixerRows, 0x54, audioTracks + 2, identifier ('M', 0x71)));

    // One more than the audio tracks, for the "Stereo Out" row added above.
    blocks.push_back (arrangementSequence (audioTracks + 1));
    // No regions are placed in a project template; the prototypes for them come from regions().
    blocks.push_back (eventList (0x17, kArrangementRows, {}));
    {
        // Sized so that header, events and end record add up to 5332 bytes. The offsets in the
        // loop count from the start of the block, hence the - 36; together they mark every 80th
        // byte from 216 to 5096.
        Bytes list (5332 - 36 - 16, 0);
        for (std::size_t i = 0; i <= 30; ++i)
        {
            list[216 + 160 * i - 36] = 40;
            list[296 + 160 * i - 36] = 40;
        }
        blocks.push_back (eventList (0x18, 8, list));
    }
    {
        Bytes tempo (32, 0);
        tempo[0] = 0x60;
        put (tempo, 4, kEventOffsetTicks, 4);
        tempo[12] = 0x7F;
        // 120 bpm times 10000, the same value that song() stores.
        put (tempo, 16, 1200000, 4);
        const std::uint8_t unit[4] = { 0, 0, 0x40, 0x88 };
        std::memcpy (tempo.data() + 20, unit, 4);
        put (tempo, 24, 7200000, 4);
        blocks.push_back (eventList (3, 0, tempo));
    }
    {
        Bytes signature (80, 0);
        signature[0] = 0x10;
        put (signature, 4, kEventOffsetTicks, 4);
        signature[11] = 2;
        signature[12] = 4;
        signature[15] = 0x80;
        blocks.push_back (eventList (1, 0, signature));
    }
    blocks.push_back (block ("qSvE", 22, 0, 36 + 80)); // the marker sequence's header record
    blocks.push_back (eventList (22, kArrangementRows, {}));
    blocks.push_back (block ("qSxT", 0x20, 0, 36 + 100));

    std::string json = "{\"drummerModelTrackStates\":{";
    // The keys are the arrangement rows' ids in hex form, so each entry belongs to a row written
    // above. The comma goes before every entry but the first.
    for (int t = 0; t < audioTracks; ++t)
        json += std::string (t > 0 ? "," : "") + "\"" + hexId (rowIds[static_cast<std::size_t> (t)]) + "\":{\"keepDrumKit\":true,\"complexity\":0.5}";
    json += "},\"autoSelectRegions\":true}";
    // The block header is followed by 36 more bytes and then the text at 72. The first size field
    // covers those 36 bytes plus the text, the second only the text.
    auto drummer = block ("MneG", 0, 0, 36 + 36 + json.size());
    put (drummer.bytes, 36, 36 + json.size(), 4);
    put (drummer.bytes, 36 + 28, json.size(), 4);
    putText (drummer.bytes, 72, json);
    blocks.push_back (drummer);

    blocks.push_back (block ("OgnS", 0, 0, 36 + 64));
    return blocks;
}

// The region prototypes: three audio file entries and three regions with one event each.
std::vector<Block> regions()
{
    std::vector<Block> blocks;
    blocks.push_back (song (1));
    const char* const names[] = { "047", "048", "049" };
    for (std::uint32_t r = 0; r < 3; ++r)
    {
        const std::string file = std::string (names[r]) + ".wav";
        // Audio file entry and region r share the object number 4 * r, giving 0, 4 and 8, and the
        // events below name their region by it.
        auto b = block ("lFuA", 0, 4 * r, 430);
        put (b.bytes, 44, file.size(), 2);
        // Two bytes a character, of which only the low one is set, so the names must be plain
        // ASCII. The length at 44 counts characters, not bytes: 7 for "047.wav".
        for (std::size_t i = 0; i < file.size(); ++i)
            b.bytes[46 + 2 * i] = static_cast<std::uint8_t> (file[i]);
        // The fields of this part are placed relative to the "EVAW" mark; the folder name, for
        // instance, lands at 394 - 318 = 76.
        constexpr std::size_t m = 394;
        putText (b.bytes, m - 318, "Audio Files");
        put (b.bytes, m - 50, 88244, 4);
        putText (b.bytes, m, "EVAW");
        put (b.bytes, m + 12, 44100, 4);
        put (b.bytes, m + 20, 44100, 4);
        put (b.bytes, m + 24, 1, 2);
        put (b.bytes, m + 26, 16, 2);
        blocks.push_back (b);
    }
    for (std::uint32_t r = 0; r < 3; ++r)
    {
        auto b = block ("gRuA", 0, 4 * r, 230);
        put (b.bytes, 58, 44100, 4);
        // The length of the region's name, written as a constant: all three names have 3
        // characters, and a name of another length needs this changed too.
        put (b.bytes, 110, 3, 2);
        putText (b.bytes, 112, names[r]);
        for (std::size_t i = 0; i < 16; ++i)
            b.bytes[202 + i] = static_cast<std::uint8_t> ((17 + i) * (r + 1));
        blocks.push_back (b);
    }
    blocks.push_back (row (kArrangementRows, kFirstAudio, 0, identifier ('R', 1)));
    blocks.push_back (row (kArrangementRows, 0x50, 1, identifier ('R', 0)));
    blocks.push_back (arrangementSequence (2));
    Bytes events;
    for (std::uint32_t r = 0; r < 3; ++r)
    {
        const auto e = regionEvent (4 * r, 4 * r, 1);
        events.insert (events.end(), e.begin(), e.end());
    }
    blocks.push_back (eventList (0x17, kArrangementRows, events));
    blocks.push_back (block ("OgnS", 0, 0, 36 + 64));
    return blocks;
}

// Joins the blocks in the order given behind the 24-byte file header. The size at 16 leaves that
// header out and can only be filled in once all blocks are appended.
Bytes projectData (const std::vector<Block>& blocks)
{
    Bytes out = { 0x23, 0x47, 0xC0, 0xAB, 0xCF, 0x09, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0 };
    for (const auto& b : blocks)
        out.insert (out.end(), b.bytes.begin(), b.bytes.end());
    put (out, 16, out.size() - 24, 4);
    return out;
}

//==============================================================================
// Binary property lists (bplist00).

struct Value;
using Array = std::vector<Value>;
using Dict = std::vector<std::pair<std::string, Value>>;
// A reference inside a keyed archive, by place in its "$objects" array. It has its own type so
// that the writer can tell it from an ordinary integer.
struct Uid
{
    std::uint8_t index;
};
// One property list value. The constructors convert implicitly, which lets the lists below be
// written as nested braces. Arrays and dictionaries sit behind shared pointers because they
// contain Values themselves; copies of a Value share them.
struct Value
{
    std::variant<bool, std::int64_t, double, std::string, Uid, std::shared_ptr<Array>, std::shared_ptr<Dict>> v;
    Value (bool b)
        : v (b)
    {
    }
    Value (int i)
        : v (static_cast<std::int64_t> (i))
    {
    }
    Value (double d)
        : v (d)
    {
    }
    // Needed for string literals: without it a pointer would convert to bool, and every text would
    // be written as true.
    Value (const char* s)
        : v (std::string (s))
    {
    }
    Value (Uid u)
        : v (u)
    {
    }
    Value (Array a)
        : v (std::make_shared<Array> (std::move (a)))
    {
    }
    Value (Dict d)
        : v (std::make_shared<Dict> (std::move (d)))
    {
    }
};

class Plist
{
public:
    // Writes the magic, the objects, the table of their offsets and a 32-byte trailer, in that
    // order. Offsets count from the start of the output, so the first object is at 8.
    Bytes write (const Value& top)
    {
        objects.clear();
        add (top);
        Bytes out = { 'b', 'p', 'l', 'i', 's', 't', '0', '0' };
        std::vector<std::uint64_t> offsets;
        for (const auto& o : objects)
        {
            offsets.push_back (out.size());
            out.insert (out.end(), o.begin(), o.end());
        }
        const std::uint64_t tableOffset = out.size();
        for (auto o : offsets)
            bigEndian (out, o, 4);
        Bytes trailer (6, 0);
        trailer.push_back (4);
        trailer.push_back (kRefSize);
        out.insert (out.end(), trailer.begin(), trailer.end());
        bigEndian (out, objects.size(), 8);
        // The index of the top object. It is 0 because add() reserves the top value's place before
        // it visits the children.
        bigEndian (out, 0, 8);
        bigEndian (out, tableOffset, 8);
        return out;
    }

private:
    // Width of an object reference in bytes. The trailer announces it and add() writes with it, so
    // both must use this constant. Two bytes can number 65536 objects.
    static constexpr std::uint8_t kRefSize = 2;
    std::vector<Bytes> objects;

    static void bigEndian (Bytes& out, std::uint64_t value, int size)
    {
        for (int i = size - 1; i >= 0; --i)
            out.push_back (static_cast<std::uint8_t> (value >> (8 * i)));
    }

    // Counts below 15 fit into the low half of the marker byte; larger ones follow as a two-byte
    // integer. The 22 entries of metaData() give DF 11 00 16, while the 6 letters of "Tracks" need
    // only 56.
    static void marker (Bytes& out, std::uint8_t kind, std::size_t count)
    {
        if (count < 15)
            out.push_back (static_cast<std::uint8_t> (kind | count));
        else
        {
            out.push_back (static_cast<std::uint8_t> (kind | 0x0F));
            out.push_back (0x11);
            bigEndian (out, count, 2);
        }
    }

    std::size_t add (const Value& value)
    {
        const auto index = objects.size();
        // The place is reserved now and filled at the end. The bytes are built in a local, since
        // adding children grows the vector and would invalidate a reference into it.
        objects.emplace_back();
        Bytes out;
        if (const auto* b = std::get_if<bool> (&value.v))
            out.push_back (*b ? 0x09 : 0x08);
        else if (const auto* i = std::get_if<std::int64_t> (&value.v))
        {
            out.push_back (0x13);
            bigEndian (out, static_cast<std::uint64_t> (*i), 8);
        }
        else if (const auto* d = std::get_if<double> (&value.v))
        {
            // The double is copied bit for bit into an integer, so that its bytes can be written
            // highest first like the other numbers.
            std::uint64_t bits;
            std::memcpy (&bits, d, 8);
            out.push_back (0x23);
            bigEndian (out, bits, 8);
        }
        else if (const auto* s = std::get_if<std::string> (&value.v))
        {
            // This marker is the one for ASCII strings, and its count is in bytes, so keys and
            // texts have to stay ASCII.
            marker (out, 0x50, s->size());
            out.insert (out.end(), s->begin(), s->end());
        }
        else if (const auto* u = std::get_if<Uid> (&value.v))
        {
            out.push_back (0x80);
            out.push_back (u->index);
        }
        else if (const auto* a = std::get_if<std::shared_ptr<Array>> (&value.v))
        {
            std::vector<std::size_t> refs;
            for (const auto& item : **a)
                refs.push_back (add (item));
            marker (out, 0xA0, refs.size());
            for (auto r : refs)
                bigEndian (out, r, kRefSize);
        }
        else if (const auto* dict = std::get_if<std::shared_ptr<Dict>> (&value.v))
        {
            // The format wants all key references first and then all value references, in matching
            // order; the nth key belongs to the nth value. Equal strings are not merged, each gets
            // its own object.
            std::vector<std::size_t> keys, values;
            for (const auto& [key, item] : **dict)
                keys.push_back (add (Value (key.c_str())));
            for (const auto& [key, item] : **dict)
                values.push_back (add (item));
            marker (out, 0xD0, keys.size());
            for (auto r : keys)
                bigEndian (out, r, kRefSize);
            for (auto r : values)
                bigEndian (out, r, kRefSize);
        }
        objects[index] = std::move (out);
        return index;
    }
};

Bytes metaData()
{
    // Entries are written in the order listed, because Dict is a vector of pairs, so the output is
    // repeatable. 120.0 needs its decimal point: it selects the double constructor, where 120
    // would be stored as an integer.
    return Plist().write (Dict{ { "SampleRate", 44100 },
                                { "BeatsPerMinute", 120.0 },
                                { "SongSignatureNumerator", 4 },
                                { "SongSignatureDenominator", 4 },
                                { "SongKey", "C" },
                                { "SongGenderKey", "major" },
                                { "SignatureKey", 7 },
                                { "NumberOfTracks", 2 },
                                { "HasGrid", false },
                                { "isTimeCodeBased", false },
                                { "FrameRateIndex", 1 },
                                { "SurroundModeIndex", 0 },
                                { "SurroundFormatIndex", 5 },
                                { "HasARAPlugins", false },
                                { "Version", 3 },
                                { "AudioFiles", Array{} },
                                { "UnusedAudioFiles", Array{} },
                                { "PlaybackFiles", Array{} },
                                { "SamplerInstrumentsFiles", Array{} },
                                { "QuicksamplerFiles", Array{} },
                                { "UltrabeatFiles", Array{} },
                                { "ImpulsResponsesFiles", Array{} } });
}

Dict screenSet()
{
    // The slot matches screensetCurrSlot in displayState(). The window fills the 1440 by 900
    // screen given there below a strip of 25: 25 + 875 = 900.
    return Dict{ { "name", "Tracks" }, { "slot", 1 }, { "windows", Array{ Dict{ { "kind", "main" }, { "frame", "{{0, 25}, {1440, 875}}" } } } } };
}

Bytes displayState()
{
    return Plist().write (Dict{ { "displayDataVersion", 1 },
                                { "screensetCurrSlot", 1 },
                                { "screenFrames", Array{ "{{0, 0}, {1440, 900}}" } },
                                { "screensetLayouts", Array{ screenSet() } } });
}

Bytes displayStateArchive()
{
    // Each Uid is a place in "$objects", counted from 0: 1 is the root dictionary, 2 its class, 3
    // and 4 the keys, and 5 the number 1, which serves as the value of both. Inserting an entry
    // means renumbering the ones after it.
    return Plist().write (Dict{ { "$archiver", "NSKeyedArchiver" },
                                { "$version", 100000 },
                                { "$top", Dict{ { "root", Uid{ 1 } } } },
                                { "$objects",
                                  Array{ "$null",
                                         Dict{ { "NS.keys", Array{ Uid{ 3 }, Uid{ 4 } } },
                                               { "NS.objects", Array{ Uid{ 5 }, Uid{ 5 } } },
                                               { "$class", Uid{ 2 } } },
                                         Dict{ { "$classname", "NSMutableDictionary" },
                                               { "$classes", Array{ "NSMutableDictionary", "NSDictionary", "NSObject" } } },
                                         "displayDataVersion",
                                         "screensetCurrSlot",
                                         1 } } });
}

Bytes projectInformation()
{
    return Plist().write (Dict{ { "HasProjectFolder", false },
                                { "VariantNames", Dict{ { "0", "mixed_template" } } },
                                { "VariantNamesV2", Dict{ { "0", "{PROJECT_NAME}" } } },
                                { "LastSavedFrom", "Logic Pro 11.2.2 (6387)" },
                                { "WasOnceSavedFromLPX", true },
                                { "projectAssetFlags", 73 },
                                { "BundleVersion", 2.0 } });
}

// The folder must exist already, as opening a file does not create it. If the open fails, the
// stream stays in its failed state, the write does nothing and the result is false.
bool save (const std::string& folder, const char* name, const Bytes& bytes)
{
    std::ofstream out (folder + "/" + name, std::ios::binary);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: kes_template_gen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto live = liveSet();
    // The chain stops at the first file that fails, and files written before it stay in the
    // folder. The exit code is then 1; a wrong argument count gives 2.
    const bool ok = save (folder, "AbletonLive10Set.xml", Bytes (live.begin(), live.end()))
                    && save (folder, "LogicProjectOneTrack.projectdata", projectData (project (1)))
                    && save (folder, "LogicProjectTwoTracks.projectdata", projectData (project (2)))
                    && save (folder, "LogicRegions.projectdata", projectData (regions()))
                    && save (folder, "MetaData.plist", metaData()) && save (folder, "DisplayState.plist", displayState())
                    && save (folder, "DisplayStateArchive", displayStateArchive())
                    && save (folder, "ProjectInformation.plist", projectInformation());
    if (! ok)
    {
        std::fprintf (stderr, "kes_template_gen: could not write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
